// Opening the cut-mix list screen as a host does (Ex_F_MixCorte, non-modal)
// until its first rows are painted, beside opening the list's statement on
// the raw SQLite C API and reading the 20 rows a screen shows, in one run,
// on a database of 100,000 mixes and on one of 1,000. Prints each ratio
// screen time / raw time at the end.

#include "MixCorte.h"
#include "RawConnection.h"
#include "ScratchDatabase.h"
#include "mixcorte/MixCorteModel.h"
#include "mixcorte/U_MixCorte.h"

#include "Config.h"
#include "Driver.h"
#include "TDatabase.h"
#include "TQuery.h"
#include "data/U_Datamodule_Library.h"
#include "sqlite/SqlFunctions.h"
#include "vdb.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kRowsShown = 20;

// A demo schema with `mixes` cut mixes, the host's session on it, and a
// read-only raw connection to the same file.
class ListDatabase {
public:
    explicit ListDatabase(int mixes) : scratch_(mixcorte::server::Content::SchemaOnly, QStringLiteral("bench_fill"))
    {
        vdb::TDatabase& fill = scratch_.database();
        vdb::TQuery insert;
        insert.DatabaseName = QStringLiteral("bench_fill");
        insert.SetSQL(mixcorte::mixInsertSql());
        fill.StartTransaction();
        for (int id = 1; id <= mixes; ++id) {
            insert.ParamByName(QStringLiteral("ID_MIX_CORTE")).SetAsInteger(id);
            insert.ParamByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("MIX DE CORTE %1").arg(id));
            insert.ParamByName(QStringLiteral("FORMA_PESAGEM")).SetAsString(QStringLiteral("BVT").mid(id % 3, 1));
            insert.ExecSQL();
        }
        fill.Commit();

        const QByteArray params = scratch_.params().join(u'\n').toUtf8();
        handle_ = vdb_open("ORACLE", params.constData());
        if (!handle_) throw std::runtime_error(vdb_last_error());
        const QByteArray role = "SET ROLE VORTA_USER IDENTIFIED BY " + vdb::configValue(QStringLiteral("ROLE_PASSWORD")).toUtf8();
        if (vdb_exec(handle_, role.constData()) != 0 || vdb_exec(handle_, "BEGIN VORTA.PKG_VORTA.SET_EMPRESA(1); END;") != 0)
            throw std::runtime_error(vdb_last_error());

        raw_ = benchsupport::openRaw(scratch_.path());
    }

    ~ListDatabase()
    {
        vdb_close(handle_);
    }

    vdb_handle handle() const { return handle_; }
    sqlite3* raw() const { return raw_->handle(); }

private:
    mixcorte::server::ScratchDatabase scratch_;
    vdb_handle handle_ = nullptr;
    std::shared_ptr<vdb::sqlite::Database> raw_;
};

void showListScreen(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Ex_F_MixCorte(0, 0);
        QCoreApplication::processEvents();
        const QPixmap painted = F_MixCorte->grab();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        F_MixCorte->Free();
        F_MixCorte = nullptr;
    }
}

void readRaw(benchmark::State& state, sqlite3* raw)
{
    const QString translated =
        DataModule_Library->Database1->connection()->translate(mixcorte::mixListSql().join(u'\n'));
    const QByteArray sql = translated.toUtf8();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(raw));
            return;
        }
        for (int row = 0; row < kRowsShown && sqlite3_step(stmt) == SQLITE_ROW; ++row) {
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 0));
            QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                                             sqlite3_column_bytes(stmt, 1));
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 3));
        }
        sqlite3_finalize(stmt);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// Keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    double time(const std::string& name) const
    {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    mixcorte::StartUp();
    RatioReporter reporter;
    std::map<int, double> ratios;
    for (const int mixes : {100000, 1000}) {
        std::fprintf(stderr, "building a database of %d mixes...\n", mixes);
        ListDatabase database(mixes);
        DBSync(0, database.handle(), 0);
        const std::string size = std::to_string(mixes);
        // Both in one unit: the ratio is taken from the reported times.
        benchmark::RegisterBenchmark(("ListScreen/" + size + "/screen").c_str(), showListScreen)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ListScreen/" + size + "/raw").c_str(),
                                     [&database](benchmark::State& s) { readRaw(s, database.raw()); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::ClearRegisteredBenchmarks();
        const double raw = reporter.time("ListScreen/" + size + "/raw/manual_time");
        if (raw > 0)
            ratios[mixes] = reporter.time("ListScreen/" + size + "/screen/manual_time") / raw;
    }
    LibExit();
    std::printf("\nlist screen until painted / raw open and 20 rows\n");
    for (const auto& [mixes, ratio] : ratios)
        std::printf("  %7d mixes %10.1f\n", mixes, ratio);
    benchmark::Shutdown();
    return 0;
}
