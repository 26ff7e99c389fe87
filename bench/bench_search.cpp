// The detail screen's derived-product search as a user runs it, beside the
// raw engine on the same statements, in one run over one database file of
// 100,000 products (the real schema). Prints the ratio dialog time / raw time.
//
// Dialog side: F_PesquisaGlobal5.Open with the derived-product search, a word
// typed into the search box, Enter, the one-hit rule closing the dialog with
// the product. Raw side, on a connection opened as the engine opens its own:
// the statement the dialog opens first, stepped for the rows a dataset reads
// at its opening (a grid asks for more only as it scrolls), and the statement
// of the search, stepped to the end (the one-hit rule counts its rows); each
// prepared, every value read, finalised, through the SQLite C API.
//
// `bench_search --postgresql` runs the dialog side on a PostgreSQL server
// (MIXCORTE_PG) over 1,000,000 products, where the search is served by the
// index of the descriptions' trigrams: it prints the server's plan of the
// search statement and the time against its goal.

#include "RawConnection.h"
#include "ScratchDatabase.h"

#include "Driver.h"
#include "TApplication.h"
#include "TDatabase.h"
#include "TQuery.h"
#include "ModalDriver.h"
#include "framework/C_PesquisaGlobal5.h"
#include "mixcorte/MixCorteModel.h"
#include "sqlite/SqlFunctions.h"

#include <QApplication>
#include <QtTest/QTest>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double kMixKey = 1;
constexpr double kServerGoalMs = 20;

// How many products the database holds and the word that names only one.
struct SearchSize {
    int products;
    int target;        // "NUMERO <target>" is in this product's description only
    QString word;
};
const SearchSize kEmbedded{100000, 99999, QStringLiteral("numero 99999")};
const SearchSize kOnServer{1000000, 999999, QStringLiteral("numero 999999")};

bool& onServer()
{
    static bool server = false;
    return server;
}

const SearchSize& searchSize()
{
    return onServer() ? kOnServer : kEmbedded;
}

// The statements the dialog opens: the caller's statement wrapped, and the
// same with the search for the word.
QStringList openedStatement()
{
    return {QStringLiteral("SELECT * FROM ("), mixcorte::derivedProductSearchSql(kMixKey), QStringLiteral(")"),
            QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")};
}

QStringList searchedStatement()
{
    QStringList searched = openedStatement();
    searched.insert(4, SearchConditionLine(QStringLiteral("Descrição"), TCaseMode::Maiusculas,
                                           QStringLiteral("Contendo"), searchSize().word));
    return searched;
}

// The products of the server's database, made on the server in one go.
void fillOnServer(vdb::TDatabase& db)
{
    db.connection()->executeNative(
        QStringLiteral("INSERT INTO vorta_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_classificacao) "
                       "SELECT g, 'P' || lpad(g::text, 7, '0'), 'CORTE BOVINO NUMERO ' || g, "
                       "CASE WHEN g % 10 = 0 THEN 'CCO' ELSE 'COR' END FROM generate_series(1, %1) g;"
                       "ANALYZE vorta_ven.produto")
            .arg(kOnServer.products));
}

class SearchDatabase {
public:
    SearchDatabase() : scratch_(mixcorte::server::Content::SchemaOnly)
    {
        vdb::TDatabase& db = scratch_.database();
        if (onServer()) {
            fillOnServer(db);
            return;
        }
        vdb::TQuery insert;
        insert.DatabaseName = QStringLiteral("Data_Base");
        insert.SetSQL(QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                                     "TIPO_CLASSIFICACAO) VALUES (:S, :C, :D, :T)"));
        db.StartTransaction();
        for (int i = 1; i <= kEmbedded.products; ++i) {
            insert.ParamByName(QStringLiteral("S")).SetAsInteger(i);
            insert.ParamByName(QStringLiteral("C")).SetAsString(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
            insert.ParamByName(QStringLiteral("D")).SetAsString(QStringLiteral("CORTE BOVINO NUMERO %1").arg(i));
            insert.ParamByName(QStringLiteral("T")).SetAsString(i % 10 == 0 ? QStringLiteral("CCO") : QStringLiteral("COR"));
            insert.ExecSQL();
        }
        db.Commit();
        vdb::TQuery analyze;
        analyze.DatabaseName = QStringLiteral("Data_Base");
        analyze.SetSQL(QStringLiteral("ANALYZE"));
        analyze.ExecSQL();

        raw_ = benchsupport::openRaw(scratch_.path());
    }
    sqlite3* raw() const { return raw_->handle(); }
    QString translate(const QString& sql) const { return scratch_.database().connection()->translate(sql); }
    // The server's plan of a statement, on a connection of the server's
    // login to the scratch database.
    QStringList serverPlan(const QString& sql) const;

private:
    mixcorte::server::ScratchDatabase scratch_;
    std::shared_ptr<vdb::sqlite::Database> raw_;
};

// The value of `key` in a libpq connection text.
QByteArray connectionPart(const QByteArray& text, const char* key)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.constData(), &error);
    PQfreemem(error);
    QByteArray value;
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, key) == 0 && o->val) value = o->val;
    PQconninfoFree(options);
    return value;
}

QStringList SearchDatabase::serverPlan(const QString& sql) const
{
    const QByteArray server = qgetenv("MIXCORTE_PG");
    const QByteArray database = scratch_.path().toUtf8();
    const QByteArray user = connectionPart(server, "user");
    const QByteArray password = connectionPart(server, "password");
    const char* keys[] = {"dbname", "user", "password", nullptr};
    const char* values[] = {database.constData(), user.constData(), password.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    QStringList plan;
    PGresult* result = PQexec(conn, ("EXPLAIN " + translate(sql)).toUtf8().constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        plan << QString::fromUtf8(PQstatus(conn) == CONNECTION_OK ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    for (int row = 0; row < PQntuples(result); ++row) plan << QString::fromUtf8(PQgetvalue(result, row, 0));
    PQclear(result);
    PQfinish(conn);
    return plan;
}

SearchDatabase& searchDatabase()
{
    static SearchDatabase db;
    return db;
}

TF_PesquisaGlobal5& dialog()
{
    static TF_PesquisaGlobal5* form = CreateForm<TF_PesquisaGlobal5>(&Application());
    return *form;
}

void searchThroughDialog(benchmark::State& state)
{
    searchDatabase();
    TF_PesquisaGlobal5& form = dialog();
    const QString sql = mixcorte::derivedProductSearchSql(kMixKey);
    for (auto _ : state) {
        ModalDriver::Enqueue([&form](QWidget*) {
            form.Word_Search->SetText(QString());
            QTest::keyClicks(form.Word_Search, searchSize().word);
            QTest::keyClick(form.Word_Search, Qt::Key_Return);
        });
        const vdb::Variant chosen = form.Open(sql, 1, 3, 3, pgWordSearch, QString());
        if (chosen.toInt() != searchSize().target) {
            state.SkipWithError("the search did not return the product");
            return;
        }
    }
}

// One statement of the dialog opened through TQuery and read as the
// dialog reads it: the first rows only, or to the end.
void openThroughQuery(benchmark::State& state, const QStringList& sql, bool toTheEnd)
{
    searchDatabase();
    vdb::TQuery q;
    q.DatabaseName = QStringLiteral("Data_Base");
    q.SetSQL(sql);
    for (auto _ : state) {
        q.Open();
        int rows = 0;
        for (q.First(); !q.Eof() && (toTheEnd || rows < vdb::TDataSet::FetchBatch); q.Next()) ++rows;
        q.Close();
        benchmark::DoNotOptimize(rows);
    }
}

std::int64_t stepRows(sqlite3* db, const QByteArray& sql, std::int64_t limit)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    std::int64_t rows = 0;
    while (rows < limit && sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_TEXT) {
                QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                              sqlite3_column_bytes(stmt, i));
                benchmark::DoNotOptimize(s);
            } else {
                double d = sqlite3_column_double(stmt, i);
                benchmark::DoNotOptimize(d);
            }
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

void searchRaw(benchmark::State& state)
{
    SearchDatabase& db = searchDatabase();
    const QByteArray first = db.translate(openedStatement().join(u'\n')).toUtf8();
    const QByteArray second = db.translate(searchedStatement().join(u'\n')).toUtf8();
    for (auto _ : state) {
        benchmark::DoNotOptimize(stepRows(db.raw(), first, vdb::TDataSet::FetchBatch));
        if (stepRows(db.raw(), second, std::numeric_limits<std::int64_t>::max()) != 1) {
            state.SkipWithError("the raw search did not find one row");
            return;
        }
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times_[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }

    // The server's search against its goal, with the plan that serves it.
    void printServerSearch(const QStringList& plan) const
    {
        const auto searchTimes = times_.find("ProductSearch/one-hit search");
        if (searchTimes == times_.end()) return;
        std::printf("\nThe server's plan of the search statement:\n");
        for (const QString& line : plan) std::printf("  %s\n", line.toUtf8().constData());
        const bool indexed = plan.join(u'\n').contains(QLatin1String("ix_produto_descricao_trigramas"));
        const double ms = searchTimes->second.first;
        std::printf("\nOn PostgreSQL, %d products                    elapsed  goal\n", kOnServer.products);
        std::printf("  %-40s %7.2f ms  <= %.0f ms %s, %s\n", "the one-hit search", ms, kServerGoalMs,
                    ms <= kServerGoalMs ? "met" : "MISSED", indexed ? "served by the index" : "NOT served by the index");
    }

    void printRatio() const
    {
        const auto dialogTimes = times_.find("ProductSearch/dialog");
        const auto rawTimes = times_.find("ProductSearch/raw");
        if (dialogTimes == times_.end() || rawTimes == times_.end()) return;
        std::printf("\ndialog time / raw time      elapsed  processor\n");
        std::printf("  %-24s %7.2f %10.2f\n", "ProductSearch", dialogTimes->second.first / rawTimes->second.first,
                    dialogTimes->second.second / rawTimes->second.second);
    }

private:
    std::map<std::string, std::pair<double, double>> times_;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--postgresql") == 0) {
        if (qEnvironmentVariableIsEmpty("MIXCORTE_PG")) {
            std::fprintf(stderr, "bench_search --postgresql: MIXCORTE_PG names no server\n");
            return 2;
        }
        onServer() = true;
        qputenv("MIXCORTE_ENGINE", "postgresql");
        std::copy(argv + 2, argv + argc, argv + 1);
        --argc;
    }
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("ProductSearch/dialog", searchThroughDialog)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductSearch/dialog's opening", [](benchmark::State& state) {
        openThroughQuery(state, openedStatement(), false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductSearch/one-hit search", [](benchmark::State& state) {
        openThroughQuery(state, searchedStatement(), true);
    })->Unit(benchmark::kMillisecond);
    if (!onServer()) benchmark::RegisterBenchmark("ProductSearch/raw", searchRaw)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::fprintf(stderr, "building the database...\n");
    try {
        searchDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (onServer())
        reporter.printServerSearch(searchDatabase().serverPlan(searchedStatement().join(u'\n')));
    else
        reporter.printRatio();
    benchmark::Shutdown();
    DestroyApplication();
    return 0;
}
