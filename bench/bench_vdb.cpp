// Reading through the dataset layer (TQuery) beside stepping the very same
// translated statement through the raw SQLite C API, in one run over one
// database file: 100,000 cut mixes, 200,000 derived rows over 4,000 mixes and
// 100,000 products. Prints each ratio TQuery time / raw time at the end.
//
// Both sides read every column of every row into a C++ value: the raw side
// turns numbers into doubles and texts into QStrings (the values a screen
// works with); the dataset side reads each field's value. The statements are
// the mix model's own, as the screens send them.

#include "Driver.h"
#include "TDatabase.h"
#include "TQuery.h"
#include "mixcorte/MixCorteModel.h"
#include "sqlite/SqlFunctions.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kMixes = 100000;
constexpr int kProducts = 100000;
constexpr int kMixesWithLines = 4000;
constexpr int kLinesPerMix = 50;   // 200,000 derived rows
constexpr int kPallets = 20;
constexpr double kSampleMix = 1234;

const QString kAlias = QStringLiteral("BENCH");

const QStringList kDdl = {
    QStringLiteral("CREATE SCHEMA VORTA_VEN"),
    QStringLiteral("CREATE SCHEMA VORTA_PCP"),
    QStringLiteral("CREATE TABLE VORTA_VEN.PRODUTO (\n"
                   "  SEQUENCIAL_PRODUTO NUMBER(10)    NOT NULL,\n"
                   "  CODIGO_PRODUTO     VARCHAR2(20)  NOT NULL,\n"
                   "  DESCRICAO          VARCHAR2(100) NOT NULL,\n"
                   "  TIPO_CLASSIFICACAO VARCHAR2(3),\n"
                   "  CONSTRAINT PK_PRODUTO PRIMARY KEY (SEQUENCIAL_PRODUTO),\n"
                   "  CONSTRAINT UK_PRODUTO_CODIGO UNIQUE (CODIGO_PRODUTO)\n"
                   ")"),
    QStringLiteral("CREATE TABLE VORTA_PCP.MODELO_PALLET (\n"
                   "  ID_MODELO_PALLET NUMBER(10)   NOT NULL,\n"
                   "  DESCRICAO        VARCHAR2(60) NOT NULL,\n"
                   "  TIPO             CHAR(1),\n"
                   "  ATIVO            NUMBER(1)    DEFAULT 1 NOT NULL,\n"
                   "  CONSTRAINT PK_MODELO_PALLET PRIMARY KEY (ID_MODELO_PALLET)\n"
                   ")"),
    QStringLiteral("CREATE TABLE VORTA_PCP.MIX_CORTE (\n"
                   "  ID_MIX_CORTE  NUMBER(10)    NOT NULL,\n"
                   "  DESCRICAO     VARCHAR2(100) NOT NULL,\n"
                   "  FORMA_PESAGEM CHAR(1),\n"
                   "  CONSTRAINT PK_MIX_CORTE PRIMARY KEY (ID_MIX_CORTE)\n"
                   ")"),
    QStringLiteral("CREATE TABLE VORTA_PCP.MIX_CORTE_DERIVADO (\n"
                   "  ID_MIX_CORTE_DERIVADO   NUMBER(10)  NOT NULL,\n"
                   "  ID_MIX_CORTE            NUMBER(10)  NOT NULL,\n"
                   "  SEQUENCIAL_PRODUTO      NUMBER(10)  NOT NULL,\n"
                   "  REUTILIZA_ETIQUETA      NUMBER(1),\n"
                   "  PERCENTUAL_PESO_ENTRADA NUMBER(9,4),\n"
                   "  PALETIZAR               NUMBER(1),\n"
                   "  ID_MODELO_PALLET        NUMBER(10),\n"
                   "  CONSTRAINT PK_MIX_CORTE_DERIVADO PRIMARY KEY (ID_MIX_CORTE_DERIVADO),\n"
                   "  CONSTRAINT UK_MIX_CORTE_DERIVADO_PRODUTO UNIQUE (ID_MIX_CORTE, SEQUENCIAL_PRODUTO),\n"
                   "  CONSTRAINT FK_MIX_CORTE_DERIVADO_MIX FOREIGN KEY (ID_MIX_CORTE)\n"
                   "    REFERENCES VORTA_PCP.MIX_CORTE (ID_MIX_CORTE) ON DELETE CASCADE,\n"
                   "  CONSTRAINT FK_MIX_CORTE_DERIVADO_PRODUTO FOREIGN KEY (SEQUENCIAL_PRODUTO)\n"
                   "    REFERENCES VORTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO),\n"
                   "  CONSTRAINT FK_MIX_CORTE_DERIVADO_PALLET FOREIGN KEY (ID_MODELO_PALLET)\n"
                   "    REFERENCES VORTA_PCP.MODELO_PALLET (ID_MODELO_PALLET)\n"
                   ")"),
    QStringLiteral("CREATE INDEX IX_MIX_CORTE_DERIVADO_PRODUTO\n"
                   "  ON VORTA_PCP.MIX_CORTE_DERIVADO (SEQUENCIAL_PRODUTO)"),
    QStringLiteral("CREATE INDEX IX_MIX_CORTE_DERIVADO_PALLET\n"
                   "  ON VORTA_PCP.MIX_CORTE_DERIVADO (ID_MODELO_PALLET)"),
};

// The detail screen's search for derived products, wrapped as the search
// dialog wraps a caller's statement.
QStringList productSearch()
{
    return {QStringLiteral("SELECT * FROM ("), mixcorte::derivedProductSearchSql(kSampleMix),
            QStringLiteral(")"), QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")};
}

// --- the database ------------------------------------------------------------------

class BenchDatabase {
public:
    BenchDatabase()
    {
        database_.DriverName = QStringLiteral("SQLITE");
        database_.Params = {QStringLiteral("SERVER NAME=") + dir_.filePath(QStringLiteral("bench.db"))};
        database_.SetDatabaseName(kAlias);
        for (const QString& ddl : kDdl) exec(ddl, {});
        database_.StartTransaction();
        fill();
        database_.Commit();
        exec(QStringLiteral("ANALYZE"), {});

        if (sqlite3_open_v2(dir_.filePath(QStringLiteral("bench.db")).toUtf8().constData(), &raw_,
                            SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the raw connection");
        vdb::sqlite::registerFunctions(raw_, std::make_shared<vdb::sqlite::SessionState>());
    }

    ~BenchDatabase() { sqlite3_close_v2(raw_); }

    sqlite3* raw() const { return raw_; }
    QString translate(const QString& sql) { return database_.connection()->translate(sql); }

private:
    void exec(const QString& sql, const std::vector<std::pair<const char*, vdb::Variant>>& params)
    {
        vdb::TQuery& q = statement(sql);
        for (const auto& [name, value] : params) q.ParamByName(QString::fromLatin1(name)).SetValue(value);
        q.ExecSQL();
    }

    vdb::TQuery& statement(const QString& sql)
    {
        auto& q = statements_[sql];
        if (!q) {
            q = std::make_unique<vdb::TQuery>();
            q->DatabaseName = kAlias;
            q->SetSQL(sql);
        }
        return *q;
    }

    void fill()
    {
        for (int i = 1; i <= kProducts; ++i)
            exec(QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                                "TIPO_CLASSIFICACAO) VALUES (:S, :C, :D, :T)"),
                 {{"S", i},
                  {"C", QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'))},
                  {"D", QStringLiteral("CORTE BOVINO NUMERO %1").arg(i)},
                  {"T", i % 10 == 0 ? "CCO" : "DER"}});
        for (int i = 1; i <= kPallets; ++i)
            exec(QStringLiteral("INSERT INTO VORTA_PCP.MODELO_PALLET (ID_MODELO_PALLET, DESCRICAO, TIPO, ATIVO) "
                                "VALUES (:I, :D, :T, 1)"),
                 {{"I", i}, {"D", QStringLiteral("PALLET %1").arg(i)}, {"T", i % 2 ? "P" : "M"}});
        static const char* const modes[] = {"B", "V", "T", "X"};
        for (int i = 1; i <= kMixes; ++i)
            exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) "
                                "VALUES (:I, :D, :F)"),
                 {{"I", i}, {"D", QStringLiteral("MIX DE CORTE %1").arg(i)}, {"F", modes[i % 4]}});
        int id = 0;
        for (int mix = 1; mix <= kMixesWithLines; ++mix) {
            for (int j = 0; j < kLinesPerMix; ++j) {
                const bool palletised = j % 2 == 1;
                exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO (ID_MIX_CORTE_DERIVADO, ID_MIX_CORTE, "
                                    "SEQUENCIAL_PRODUTO, REUTILIZA_ETIQUETA, PERCENTUAL_PESO_ENTRADA, PALETIZAR, "
                                    "ID_MODELO_PALLET) VALUES (:I, :M, :P, :R, :PCT, :PAL, :MP)"),
                     {{"I", ++id},
                      {"M", mix},
                      {"P", (mix * 37 + j * 101) % kProducts + 1},
                      {"R", j == 0 ? vdb::Variant(1) : vdb::Variant()},
                      {"PCT", 2.0},
                      {"PAL", palletised ? 1 : 0},
                      {"MP", palletised ? vdb::Variant(j % kPallets + 1) : vdb::Variant()}});
            }
        }
    }

    QTemporaryDir dir_;
    vdb::TDatabase database_;
    std::map<QString, std::unique_ptr<vdb::TQuery>> statements_;
    sqlite3* raw_ = nullptr;
};

BenchDatabase& benchDatabase()
{
    static BenchDatabase db;
    return db;
}

// --- the two ways of reading ----------------------------------------------------------

struct Workload {
    const char* name;
    QStringList sql;
    bool withMixParameter;
};

void readThroughQuery(benchmark::State& state, const Workload& w)
{
    benchDatabase();
    vdb::TQuery q;
    q.DatabaseName = kAlias;
    q.SetSQL(w.sql);
    if (w.withMixParameter) q.ParamByName(QStringLiteral("id_mix_corte")).SetAsFloat(kSampleMix);
    std::int64_t rows = 0;
    for (auto _ : state) {
        q.Open();
        const int width = q.FieldCount();
        for (q.First(); !q.Eof(); q.Next()) {
            for (int i = 0; i < width; ++i) {
                vdb::Variant v = q.Fields(i)->Value();
                benchmark::DoNotOptimize(v);
            }
            ++rows;
        }
        q.Close();
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}

void readRaw(benchmark::State& state, const Workload& w)
{
    BenchDatabase& db = benchDatabase();
    const QByteArray sql = db.translate(w.sql.join(u'\n')).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db.raw(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db.raw()));
        return;
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_reset(stmt);
        if (w.withMixParameter) sqlite3_bind_int64(stmt, 1, sqlite3_int64(kSampleMix));
        const int width = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < width; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: {
                    double d = double(sqlite3_column_int64(stmt, i));
                    benchmark::DoNotOptimize(d);
                    break;
                }
                case SQLITE_FLOAT: {
                    double d = sqlite3_column_double(stmt, i);
                    benchmark::DoNotOptimize(d);
                    break;
                }
                case SQLITE_TEXT: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    QString s = QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
                    benchmark::DoNotOptimize(s);
                    break;
                }
                default: break;
                }
            }
            ++rows;
        }
    }
    sqlite3_finalize(stmt);
    state.counters["rows"] = double(rows) / double(state.iterations());
}

// Collects each run's time per iteration so that the ratios can be printed
// after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark; else its one run.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians_.count(name)) {
                times_[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios(const std::vector<Workload>& workloads) const
    {
        // Elapsed time is what a user waits; processor time is steadier on a
        // machine that other work shares.
        std::printf("\nTQuery time / raw time      elapsed  processor\n");
        for (const Workload& w : workloads) {
            const auto query = times_.find(std::string(w.name) + "/TQuery");
            const auto raw = times_.find(std::string(w.name) + "/raw");
            if (query == times_.end() || raw == times_.end()) continue;
            std::printf("  %-24s %7.2f %10.2f\n", w.name, query->second.real / raw->second.real,
                        query->second.cpu / raw->second.cpu);
        }
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> times_;
    std::set<std::string> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    const std::vector<Workload> workloads = {
        {"MixList", mixcorte::mixListSql(), false},
        {"DerivedRows", mixcorte::derivedReadSql(), true},
        {"ProductSearch", productSearch(), false},
    };
    for (const Workload& w : workloads) {
        const benchmark::TimeUnit unit = w.withMixParameter ? benchmark::kMicrosecond : benchmark::kMillisecond;
        benchmark::RegisterBenchmark((std::string(w.name) + "/TQuery").c_str(),
                                     [&w](benchmark::State& s) { readThroughQuery(s, w); })
            ->Unit(unit);
        benchmark::RegisterBenchmark((std::string(w.name) + "/raw").c_str(),
                                     [&w](benchmark::State& s) { readRaw(s, w); })
            ->Unit(unit);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::fprintf(stderr, "building the database...\n");
    benchDatabase();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(workloads);
    benchmark::Shutdown();
    return 0;
}
