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
#include <sqlite3.h>

#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kProducts = 100000;
constexpr int kTarget = 99999;            // "NUMERO 99999" names only this product
constexpr double kMixKey = 1;
const QString kWord = QStringLiteral("numero 99999");

class SearchDatabase {
public:
    SearchDatabase() : scratch_(mixcorte::server::Content::SchemaOnly)
    {
        vdb::TDatabase& db = scratch_.database();
        vdb::TQuery insert;
        insert.DatabaseName = QStringLiteral("Data_Base");
        insert.SetSQL(QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                                     "TIPO_CLASSIFICACAO) VALUES (:S, :C, :D, :T)"));
        db.StartTransaction();
        for (int i = 1; i <= kProducts; ++i) {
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
    QString translate(const QString& sql) { return scratch_.database().connection()->translate(sql); }

private:
    mixcorte::server::ScratchDatabase scratch_;
    std::shared_ptr<vdb::sqlite::Database> raw_;
};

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
            QTest::keyClicks(form.Word_Search, kWord);
            QTest::keyClick(form.Word_Search, Qt::Key_Return);
        });
        const vdb::Variant chosen = form.Open(sql, 1, 3, 3, pgWordSearch, QString());
        if (chosen.toInt() != kTarget) {
            state.SkipWithError("the search did not return the product");
            return;
        }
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
    const QString sql = mixcorte::derivedProductSearchSql(kMixKey);
    const QStringList opened{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"),
                             QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")};
    QStringList searched = opened;
    searched.insert(4, SearchConditionLine(QStringLiteral("Descrição"), TCaseMode::Maiusculas,
                                           QStringLiteral("Contendo"), kWord));
    const QByteArray first = db.translate(opened.join(u'\n')).toUtf8();
    const QByteArray second = db.translate(searched.join(u'\n')).toUtf8();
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
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("ProductSearch/dialog", searchThroughDialog)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductSearch/raw", searchRaw)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::fprintf(stderr, "building the database...\n");
    searchDatabase();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    DestroyApplication();
    return 0;
}
