// Reading through the dataset layer (TQuery) beside stepping the very same
// translated statement through the raw SQLite C API, in one run. The raw
// connections are opened exactly as the engine opens its own (the engine's
// own opening routine, its functions registered).
//
// - Reading every row: 100,000 cut mixes, 200,000 derived rows over 4,000
//   mixes, 100,000 products. TQuery reads every field of every row; "raw
//   keeping rows" steps the statement, keeps each row in typed arrays as a
//   dataset must (numbers inline, text as bytes) and reads the values from
//   that copy; "raw" only steps and reads the values.
// - First page (open + 20 rows) of the list statement at 1,000 and at
//   1,000,000 mixes, warm, and the first open in a fresh process.
// - Peak memory of a fresh process reading the 1,000,000 list rows whole,
//   and reading only the first page.
// Values read are the ones a screen works with: numbers as doubles, texts as
// QStrings. The statements are the mix model's own, as the screens send them.
// The goals for reading every row are judged on readings in alternating
// pairs (TQuery, then the raw side keeping rows, or the other way round),
// the median of the pairs' ratios; the first-page goal likewise on pairs of
// the two list sizes. The other figures are medians of
// repetitions interleaved at random with those of the other benchmarks. The
// table of ratios at the end is what to quote.

#include "Driver.h"
#include "RawConnection.h"
#include "TDatabase.h"
#include "TQuery.h"
#include "mixcorte/MixCorteModel.h"
#include "sqlite/SqlFunctions.h"
#include "sqlite/SqliteDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using benchsupport::openRaw;

constexpr int kMixes = 100000;
constexpr int kProducts = 100000;
constexpr int kMixesWithLines = 4000;
constexpr int kLinesPerMix = 50;   // 200,000 derived rows
constexpr int kPallets = 20;
constexpr double kSampleMix = 1234;

constexpr int kPageRows = 20;
constexpr int kSmallList = 1000;
constexpr int kLargeList = 1000000;
constexpr int kFreshRuns = 5;           // fresh processes per figure; the median is kept
constexpr int kPairs = 15;              // alternating pairs per workload
constexpr double kPairSideMs = 20;      // a side of a pair reads for about this long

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

// --- the databases -------------------------------------------------------------

// Runs statements through the engine on one database file.
class Filler {
public:
    explicit Filler(const QString& alias) : alias_(alias) {}

    void exec(const QString& sql, const std::vector<std::pair<const char*, vdb::Variant>>& params = {})
    {
        auto& q = statements_[sql];
        if (!q) {
            q = std::make_unique<vdb::TQuery>();
            q->DatabaseName = alias_;
            q->SetSQL(sql);
        }
        for (const auto& [name, value] : params) q->ParamByName(QString::fromLatin1(name)).SetValue(value);
        q->ExecSQL();
    }

private:
    QString alias_;
    std::map<QString, std::unique_ptr<vdb::TQuery>> statements_;
};

const QString kMixInsert = QStringLiteral(
    "INSERT INTO VORTA_PCP.MIX_CORTE (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM) VALUES (:I, :D, :F)");
const char* const kModes[] = {"B", "V", "T", "X"};

class BenchDatabase {
public:
    BenchDatabase()
    {
        database_.DriverName = QStringLiteral("SQLITE");
        database_.Params = {QStringLiteral("SERVER NAME=") + path()};
        database_.SetDatabaseName(kAlias);
        Filler filler(kAlias);
        for (const QString& ddl : kDdl) filler.exec(ddl);
        database_.StartTransaction();
        fill(filler);
        database_.Commit();
        filler.exec(QStringLiteral("ANALYZE"));
        raw_ = openRaw(path());
    }

    QString path() const { return dir_.filePath(QStringLiteral("bench.db")); }
    sqlite3* raw() const { return raw_->handle(); }
    QString translate(const QString& sql) { return database_.connection()->translate(sql); }

private:
    static void fill(Filler& f)
    {
        for (int i = 1; i <= kProducts; ++i)
            f.exec(QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                                  "TIPO_CLASSIFICACAO) VALUES (:S, :C, :D, :T)"),
                   {{"S", i},
                    {"C", QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'))},
                    {"D", QStringLiteral("CORTE BOVINO NUMERO %1").arg(i)},
                    {"T", i % 10 == 0 ? "CCO" : "DER"}});
        for (int i = 1; i <= kPallets; ++i)
            f.exec(QStringLiteral("INSERT INTO VORTA_PCP.MODELO_PALLET (ID_MODELO_PALLET, DESCRICAO, TIPO, ATIVO) "
                                  "VALUES (:I, :D, :T, 1)"),
                   {{"I", i}, {"D", QStringLiteral("PALLET %1").arg(i)}, {"T", i % 2 ? "P" : "M"}});
        for (int i = 1; i <= kMixes; ++i)
            f.exec(kMixInsert, {{"I", i}, {"D", QStringLiteral("MIX DE CORTE %1").arg(i)}, {"F", kModes[i % 4]}});
        int id = 0;
        for (int mix = 1; mix <= kMixesWithLines; ++mix) {
            for (int j = 0; j < kLinesPerMix; ++j) {
                const bool palletised = j % 2 == 1;
                f.exec(QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO (ID_MIX_CORTE_DERIVADO, ID_MIX_CORTE, "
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
    std::shared_ptr<vdb::sqlite::Database> raw_;
};

BenchDatabase& benchDatabase()
{
    static BenchDatabase db;
    return db;
}

// A database holding only `mixes` cut mixes, for the first page at a size.
class ListDatabase {
public:
    explicit ListDatabase(int mixes) : alias_(QStringLiteral("LIST%1").arg(mixes))
    {
        database_.DriverName = QStringLiteral("SQLITE");
        database_.Params = {QStringLiteral("SERVER NAME=") + path()};
        database_.SetDatabaseName(alias_);
        Filler filler(alias_);
        filler.exec(QStringLiteral("CREATE SCHEMA VORTA_PCP"));
        filler.exec(kDdl[4]);
        database_.StartTransaction();
        for (int i = 1; i <= mixes; ++i)
            filler.exec(kMixInsert, {{"I", i}, {"D", QStringLiteral("MIX DE CORTE %1").arg(i)}, {"F", kModes[i % 4]}});
        database_.Commit();
        filler.exec(QStringLiteral("ANALYZE"));
        raw_ = openRaw(path());
    }

    const QString& alias() const { return alias_; }
    QString path() const { return dir_.filePath(QStringLiteral("list.db")); }
    sqlite3* raw() const { return raw_->handle(); }
    QString translate(const QString& sql) { return database_.connection()->translate(sql); }

private:
    QString alias_;
    QTemporaryDir dir_;
    vdb::TDatabase database_;
    std::shared_ptr<vdb::sqlite::Database> raw_;
};

ListDatabase& listDatabase(int mixes)
{
    static std::map<int, std::unique_ptr<ListDatabase>> made;
    auto& db = made[mixes];
    if (!db) db = std::make_unique<ListDatabase>(mixes);
    return *db;
}

// --- the ways of reading -------------------------------------------------------------

struct Workload {
    const char* name;
    QStringList sql;
    bool withMixParameter;
};

// Reads every field of the current row as a screen would.
void readFields(vdb::TDataSet& q, int width)
{
    for (int i = 0; i < width; ++i) {
        vdb::Variant v = q.Fields(i)->Value();
        benchmark::DoNotOptimize(v);
    }
}

// Reads every field of the statement's current row into C++ values.
void readColumns(sqlite3_stmt* stmt, int width)
{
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
}

// Rows kept as a dataset must keep them: a tag and eight bytes per cell,
// texts as bytes in one area; the memory is kept for the next reading.
class KeptRows {
public:
    void clear()
    {
        tags_.clear();
        cells_.clear();
        bytes_.clear();
    }

    void keep(sqlite3_stmt* stmt, int width)
    {
        for (int i = 0; i < width; ++i) {
            const int type = sqlite3_column_type(stmt, i);
            tags_.push_back(quint8(type));
            switch (type) {
            case SQLITE_INTEGER: cells_.push_back(std::bit_cast<quint64>(double(sqlite3_column_int64(stmt, i)))); break;
            case SQLITE_FLOAT: cells_.push_back(std::bit_cast<quint64>(sqlite3_column_double(stmt, i))); break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                const int size = sqlite3_column_bytes(stmt, i);
                cells_.push_back((quint64(bytes_.size()) << 32) | quint64(size));
                bytes_.insert(bytes_.end(), text, text + size);
                break;
            }
            default: cells_.push_back(0); break;
            }
        }
    }

    // Reads the values of the row kept `row` as a screen would.
    void read(size_t row, int width) const
    {
        for (size_t i = row * size_t(width); i < (row + 1) * size_t(width); ++i) {
            if (tags_[i] == SQLITE_TEXT) {
                QString s = QString::fromUtf8(bytes_.data() + (cells_[i] >> 32), qsizetype(cells_[i] & 0xFFFFFFFFu));
                benchmark::DoNotOptimize(s);
            } else if (tags_[i] != SQLITE_NULL) {
                double d = std::bit_cast<double>(cells_[i]);
                benchmark::DoNotOptimize(d);
            }
        }
    }

private:
    std::vector<quint8> tags_;
    std::vector<quint64> cells_;
    std::vector<char> bytes_;
};

sqlite3_stmt* prepareRaw(sqlite3* db, const QString& translated)
{
    const QByteArray sql = translated.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    return stmt;
}

// One reading of every row of a workload through TQuery, as a screen reads.
class QueryReading {
public:
    explicit QueryReading(const Workload& w)
    {
        benchDatabase();
        q_.DatabaseName = kAlias;
        q_.SetSQL(w.sql);
        if (w.withMixParameter) q_.ParamByName(QStringLiteral("id_mix_corte")).SetAsFloat(kSampleMix);
    }

    // Rows read.
    std::int64_t once()
    {
        std::int64_t rows = 0;
        q_.Open();
        const int width = q_.FieldCount();
        for (q_.First(); !q_.Eof(); q_.Next()) {
            readFields(q_, width);
            ++rows;
        }
        q_.Close();
        return rows;
    }

private:
    vdb::TQuery q_;
};

// One reading of every row of a workload stepped through the raw API; when
// `keep`, each row is kept as a dataset keeps it and read from that copy.
class RawReading {
public:
    RawReading(const Workload& w, bool keep) : withMixParameter_(w.withMixParameter), keep_(keep)
    {
        BenchDatabase& db = benchDatabase();
        stmt_ = prepareRaw(db.raw(), db.translate(w.sql.join(u'\n')));
        if (!stmt_) error_ = sqlite3_errmsg(db.raw());
    }
    ~RawReading() { sqlite3_finalize(stmt_); }
    RawReading(const RawReading&) = delete;
    RawReading& operator=(const RawReading&) = delete;

    // Empty when the statement was prepared.
    const std::string& error() const { return error_; }

    std::int64_t once()
    {
        sqlite3_reset(stmt_);
        if (withMixParameter_) sqlite3_bind_int64(stmt_, 1, sqlite3_int64(kSampleMix));
        const int width = sqlite3_column_count(stmt_);
        kept_.clear();
        size_t row = 0;
        while (sqlite3_step(stmt_) == SQLITE_ROW) {
            if (keep_) {
                kept_.keep(stmt_, width);
                kept_.read(row, width);
            } else {
                readColumns(stmt_, width);
            }
            ++row;
        }
        return std::int64_t(row);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    std::string error_;
    bool withMixParameter_;
    bool keep_;
    KeptRows kept_;
};

template <typename Reading>
void readEveryRow(benchmark::State& state, Reading& reading)
{
    std::int64_t rows = 0;
    for (auto _ : state) rows += reading.once();
    state.counters["rows"] = double(rows) / double(state.iterations());
}

void readThroughQuery(benchmark::State& state, const Workload& w)
{
    QueryReading reading(w);
    readEveryRow(state, reading);
}

void readRaw(benchmark::State& state, const Workload& w, bool keep)
{
    RawReading reading(w, keep);
    if (!reading.error().empty()) {
        state.SkipWithError(reading.error().c_str());
        return;
    }
    readEveryRow(state, reading);
}

// --- readings in pairs ----------------------------------------------------------------

// The two sides of a ratio (TQuery and the raw side keeping rows, or the
// first page at two list sizes) read in alternation, one right after the
// other and the order turned at every pair, so that both sides of each pair
// meet the same state of the machine, whose speed drifts over seconds. A
// side of a pair reads `batch` times; the figures are medians over pairs.
struct PairedFigures {
    double firstMs = -1;   // per reading
    double secondMs = -1;
    double ratio = -1;     // median of the pairs' ratios
};

template <typename Reading>
double msPerReading(Reading& reading, int batch)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(reading.once());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / batch;
}

double median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

// `first` and `second` read in alternating pairs; `first` over `second`.
template <typename First, typename Second>
PairedFigures inPairs(First& first, Second& second, int pairs, int batch)
{
    first.once();   // both warm before the first pair
    second.once();
    std::vector<double> firstMs, secondMs, ratios;
    for (int i = 0; i < pairs; ++i) {
        double a = 0;
        double b = 0;
        if (i % 2 == 0) {
            a = msPerReading(first, batch);
            b = msPerReading(second, batch);
        } else {
            b = msPerReading(second, batch);
            a = msPerReading(first, batch);
        }
        firstMs.push_back(a);
        secondMs.push_back(b);
        ratios.push_back(a / b);
    }
    return {median(firstMs), median(secondMs), median(ratios)};
}

PairedFigures readInPairs(const Workload& w, int pairs, int batch)
{
    QueryReading query(w);
    RawReading raw(w, true);
    if (!raw.error().empty()) return {};
    return inPairs(query, raw, pairs, batch);
}

// One opening of the list statement through TQuery reading its first page.
class FirstPageReading {
public:
    explicit FirstPageReading(int mixes)
    {
        q_.DatabaseName = listDatabase(mixes).alias();
        q_.SetSQL(mixcorte::mixListSql());
    }

    // Rows read.
    int once()
    {
        q_.Open();
        const int width = q_.FieldCount();
        int n = 0;
        for (q_.First(); !q_.Eof() && n < kPageRows; q_.Next(), ++n) readFields(q_, width);
        q_.Close();
        return n;
    }

private:
    vdb::TQuery q_;
};

void firstPageThroughQuery(benchmark::State& state, int mixes)
{
    FirstPageReading reading(mixes);
    for (auto _ : state) benchmark::DoNotOptimize(reading.once());
}

void firstPageRaw(benchmark::State& state, int mixes)
{
    ListDatabase& db = listDatabase(mixes);
    sqlite3_stmt* stmt = prepareRaw(db.raw(), db.translate(mixcorte::mixListSql().join(u'\n')));
    if (!stmt) {
        state.SkipWithError(sqlite3_errmsg(db.raw()));
        return;
    }
    for (auto _ : state) {
        const int width = sqlite3_column_count(stmt);
        for (int n = 0; n < kPageRows && sqlite3_step(stmt) == SQLITE_ROW; ++n) readColumns(stmt, width);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// --- fresh processes ----------------------------------------------------------------

double kibOf(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// One measurement in this fresh process; prints one number.
//   first-query|first-raw <db> <translated list>: first page, microseconds
//   memory-query-all|memory-query-page|memory-raw-all <db> <translated list>:
//     peak memory over the memory before the read, MiB
int runChild(const std::string& mode, const QString& path, const QString& translated)
{
    const bool raw = mode == "first-raw" || mode == "memory-raw-all";
    const bool whole = mode != "first-query" && mode != "first-raw" && mode != "memory-query-page";
    std::unique_ptr<vdb::TDatabase> database;
    std::shared_ptr<vdb::sqlite::Database> rawDb;
    if (raw) {
        rawDb = openRaw(path);
    } else {
        database = std::make_unique<vdb::TDatabase>();
        database->DriverName = QStringLiteral("SQLITE");
        database->Params = {QStringLiteral("SERVER NAME=") + path};
        database->SetDatabaseName(kAlias);
        database->Open();
    }
    const double rssBefore = kibOf("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    if (raw) {
        sqlite3_stmt* stmt = prepareRaw(rawDb->handle(), translated);
        if (!stmt) return 1;
        const int width = sqlite3_column_count(stmt);
        KeptRows kept;
        size_t row = 0;
        while ((whole || int(row) < kPageRows) && sqlite3_step(stmt) == SQLITE_ROW) {
            if (whole) {
                kept.keep(stmt, width);
                kept.read(row, width);
            } else {
                readColumns(stmt, width);
            }
            ++row;
        }
        sqlite3_finalize(stmt);
    } else {
        vdb::TQuery q;
        q.DatabaseName = kAlias;
        q.SetSQL(mixcorte::mixListSql());
        q.Open();
        const int width = q.FieldCount();
        int n = 0;
        for (q.First(); !q.Eof() && (whole || n < kPageRows); q.Next(), ++n) readFields(q, width);
        if (mode.rfind("memory", 0) == 0) std::printf("%.1f\n", (kibOf("VmHWM:") - rssBefore) / 1024.0);
    }
    const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (mode.rfind("first", 0) == 0) std::printf("%.1f\n", micros);
    else if (raw) std::printf("%.1f\n", (kibOf("VmHWM:") - rssBefore) / 1024.0);
    return 0;
}

QString selfPath()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// The median of a child's figure over `runs` fresh processes.
double inFreshProcesses(const char* mode, const QString& path, const QString& translated, int runs)
{
    std::vector<double> figures;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(selfPath(), {QStringLiteral("--child"), QString::fromLatin1(mode), path, translated});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) return -1;
        figures.push_back(child.readAllStandardOutput().trimmed().toDouble());
    }
    return median(figures);
}

// --- the table -----------------------------------------------------------------------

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
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedRealTime() * toMs, run.GetAdjustedCPUTime() * toMs};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = times;
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians_.count(name)) {
                times_[name] = times;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Milliseconds per iteration (elapsed), -1 when the benchmark did not run.
    double ms(const std::string& name) const
    {
        const auto found = times_.find(name);
        return found == times_.end() ? -1 : found->second.real;
    }
    double cpuMs(const std::string& name) const
    {
        const auto found = times_.find(name);
        return found == times_.end() ? -1 : found->second.cpu;
    }

private:
    struct Times {
        double real = 0;   // milliseconds per iteration
        double cpu = 0;
    };
    std::map<std::string, Times> times_;
    std::set<std::string> medians_;
};

void printRow(const char* what, double ours, double theirs, const char* unit, const char* goal, double limit)
{
    if (ours < 0 || theirs <= 0) {
        std::printf("  %-46s %12s\n", what, "not run");
        return;
    }
    const double ratio = ours / theirs;
    std::printf("  %-46s %10.3f %s %10.3f %s %7.2f  %-8s %s\n", what, ours, unit, theirs, unit, ratio, goal,
                limit <= 0 ? "" : ratio <= limit ? "met" : "MISSED");
}

// A row whose ratio is the median of the pairs' ratios, not the ratio of the medians.
void printPaired(const char* what, double ours, double theirs, double ratio, const char* goal, double limit)
{
    if (ratio < 0) {
        std::printf("  %-46s %12s\n", what, "not run");
        return;
    }
    std::printf("  %-46s %10.3f ms %10.3f ms %7.2f  %-8s %s\n", what, ours, theirs, ratio, goal,
                ratio <= limit ? "met" : "MISSED");
}

void printFigure(const char* what, double value, const char* unit, const char* goal, double limit)
{
    std::printf("  %-46s %10.1f %s %26s %-8s %s\n", what, value, unit, "", goal,
                value < 0 ? "not run" : value <= limit ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2], QString::fromLocal8Bit(argv[3]), QString::fromUtf8(argv[4]));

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
        benchmark::RegisterBenchmark((std::string(w.name) + "/rawKeepingRows").c_str(),
                                     [&w](benchmark::State& s) { readRaw(s, w, true); })
            ->Unit(unit);
        benchmark::RegisterBenchmark((std::string(w.name) + "/raw").c_str(),
                                     [&w](benchmark::State& s) { readRaw(s, w, false); })
            ->Unit(unit);
    }
    for (const int mixes : {kSmallList, kLargeList}) {
        benchmark::RegisterBenchmark(("FirstPage/" + std::to_string(mixes) + "/TQuery").c_str(),
                                     [mixes](benchmark::State& s) { firstPageThroughQuery(s, mixes); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("FirstPage/" + std::to_string(mixes) + "/raw").c_str(),
                                     [mixes](benchmark::State& s) { firstPageRaw(s, mixes); })
            ->Unit(benchmark::kMicrosecond);
    }
    // This machine's speed drifts over seconds, so the two sides of a ratio
    // must meet the same drift: each benchmark runs in repetitions, the
    // repetitions of all benchmarks interleaved at random, and the median of
    // each stands for it. Flags given on the command line win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    const auto given = [&](const char* flag) {
        return std::any_of(args.begin() + 1, args.end(),
                           [flag](const char* arg) { return std::strncmp(arg, flag, std::strlen(flag)) == 0; });
    };
    if (!given("--benchmark_repetitions")) args.push_back(repetitions);
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleaving);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());
    if (benchmark::ReportUnrecognizedArguments(argCount, args.data())) return 1;
    std::fprintf(stderr, "building the databases...\n");
    benchDatabase();
    listDatabase(kSmallList);
    ListDatabase& large = listDatabase(kLargeList);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::fprintf(stderr, "reading in pairs...\n");
    std::map<std::string, PairedFigures> paired;
    for (const Workload& w : workloads) {
        const double ms = reporter.ms(std::string(w.name) + "/TQuery");
        if (ms > 0) paired[w.name] = readInPairs(w, kPairs, std::max(1, int(kPairSideMs / ms)));
    }

    PairedFigures firstPages;
    const std::string small = "FirstPage/" + std::to_string(kSmallList);
    const std::string big = "FirstPage/" + std::to_string(kLargeList);
    if (const double ms = reporter.ms(big + "/TQuery"); ms > 0 && reporter.ms(small + "/TQuery") > 0) {
        FirstPageReading large(kLargeList);
        FirstPageReading smallList(kSmallList);
        firstPages = inPairs(large, smallList, kPairs, std::max(1, int(kPairSideMs / ms)));
    }

    std::fprintf(stderr, "measuring fresh processes...\n");
    const QString translated = large.translate(mixcorte::mixListSql().join(u'\n'));
    const double freshQuery = inFreshProcesses("first-query", large.path(), translated, kFreshRuns) / 1e3;
    const double freshRaw = inFreshProcesses("first-raw", large.path(), translated, kFreshRuns) / 1e3;
    const double memoryAll = inFreshProcesses("memory-query-all", large.path(), translated, 1);
    const double memoryPage = inFreshProcesses("memory-query-page", large.path(), translated, 1);
    const double memoryRaw = inFreshProcesses("memory-raw-all", large.path(), translated, 1);

    std::printf("\n%-48s %13s %13s %7s  %s\n", "", "TQuery", "raw side", "ratio", "goal");
    std::printf("Reading every row in alternating pairs (TQuery / raw keeping rows, elapsed, median of %d)\n", kPairs);
    for (const Workload& w : workloads) {
        const PairedFigures& f = paired[w.name];
        printPaired(w.name, f.firstMs, f.secondMs, f.ratio, "<= 1.30", 1.3);
    }
    std::printf("Reading every row (TQuery / raw keeping rows, elapsed)\n");
    for (const Workload& w : workloads)
        printRow(w.name, reporter.ms(std::string(w.name) + "/TQuery"),
                 reporter.ms(std::string(w.name) + "/rawKeepingRows"), "ms", "", 0);
    std::printf("Reading every row (TQuery / raw keeping rows, processor)\n");
    for (const Workload& w : workloads)
        printRow(w.name, reporter.cpuMs(std::string(w.name) + "/TQuery"),
                 reporter.cpuMs(std::string(w.name) + "/rawKeepingRows"), "ms", "", 0);
    std::printf("Reading every row (TQuery / raw stepping only, elapsed)\n");
    for (const Workload& w : workloads)
        printRow(w.name, reporter.ms(std::string(w.name) + "/TQuery"), reporter.ms(std::string(w.name) + "/raw"),
                 "ms", "", 0);
    std::printf("First page, open + %d rows of the list (warm)\n", kPageRows);
    printRow("1,000 mixes, TQuery / raw", reporter.ms(small + "/TQuery"), reporter.ms(small + "/raw"), "ms", "", 0);
    printRow("1,000,000 mixes, TQuery / raw", reporter.ms(big + "/TQuery"), reporter.ms(big + "/raw"), "ms", "", 0);
    printRow("TQuery: 1,000,000 mixes / 1,000 mixes", reporter.ms(big + "/TQuery"), reporter.ms(small + "/TQuery"),
             "ms", "", 0);
    printPaired("TQuery: 1,000,000 / 1,000 mixes, in pairs", firstPages.firstMs, firstPages.secondMs, firstPages.ratio,
                "<= 1.50", 1.5);
    printRow("raw: 1,000,000 mixes / 1,000 mixes", reporter.ms(big + "/raw"), reporter.ms(small + "/raw"), "ms", "", 0);
    std::printf("First page in a fresh process, 1,000,000 mixes (median of %d)\n", kFreshRuns);
    printRow("fresh, TQuery / raw", freshQuery, freshRaw, "ms", "", 0);
    printRow("TQuery, fresh / warm", freshQuery, reporter.ms(big + "/TQuery"), "ms", "", 0);
    printRow("raw, fresh / warm", freshRaw, reporter.ms(big + "/raw"), "ms", "", 0);
    std::printf("Peak memory of a fresh process over its memory before the read, 1,000,000 mixes\n");
    printFigure("TQuery, every row read", memoryAll, "MiB", "<= 100", 100);
    printFigure("TQuery, first page only", memoryPage, "MiB", "<= 30", 30);
    printFigure("raw keeping rows, every row read", memoryRaw, "MiB", "", 1e9);
    benchmark::Shutdown();
    return 0;
}
