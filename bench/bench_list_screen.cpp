// Host start to the list screen shown and painted, beside a bare Qt program.
//
// Both sides are whole processes started and timed the same way, on the
// same database file (1,000 mixes and 100,000 mixes):
// - the host: mixcorte-host --database <file> --exit-when-painted, which
//   opens its session, loads libmixcorte.so, calls DBSync and Ex_F_MixCorte
//   (modal) and ends once the list screen has been painted;
// - the bare program: bare_list, which opens the file with raw SQLite as the
//   engine opens its own connection, prepares the list's statement as the
//   engine translates it, shows its first 20 rows in a QTableView and ends
//   once painted.
// With MIXCORTE_PG naming a PostgreSQL server, the host also starts on a
// database of that server holding the same mixes, beside the host on the
// SQLite file, in alternating pairs (goal: at most 1.5 times as long).
// Each process ends at its first paint, so the time of a run is the time
// from its start to the painted list. Runs go in alternating pairs (bare,
// host, host, bare, ...); the goal is judged on the median of the pairs'
// ratios of elapsed time, with the processor time of the same runs beside
// it. The instruction counts come from one run of each side under valgrind's
// callgrind, which do not move with the machine's load.
//
//   bench_list_screen [--pairs N] [--no-instructions | --instructions-only]
//                     [--profiles DIR]
//
// --profiles keeps the callgrind profiles in DIR (host-<mixes>.out,
// bare-<mixes>.out) for callgrind_annotate.

#include "ScratchDatabase.h"
#include "mixcorte/MixCorteModel.h"

#include "Driver.h"
#include "TDatabase.h"
#include "TQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultPairs = 31;   // a median of this many pairs moves little with the machine's load
constexpr double kGoal = 1.30;
constexpr double kServerGoal = 1.50;   // the host on PostgreSQL beside the host on SQLite
const std::vector<int> kSizes = {1000, 100000};

// Scratch databases made while it lives are made on the PostgreSQL server
// (MIXCORTE_ENGINE=postgresql), or as SQLite files when `onServer` is false.
class EngineChoice {
public:
    explicit EngineChoice(bool onServer) : previous_(qgetenv("MIXCORTE_ENGINE"))
    {
        if (onServer)
            qputenv("MIXCORTE_ENGINE", "postgresql");
        else
            qunsetenv("MIXCORTE_ENGINE");
    }
    ~EngineChoice()
    {
        if (previous_.isEmpty())
            qunsetenv("MIXCORTE_ENGINE");
        else
            qputenv("MIXCORTE_ENGINE", previous_);
    }
    EngineChoice(const EngineChoice&) = delete;
    EngineChoice& operator=(const EngineChoice&) = delete;

private:
    QByteArray previous_;
};

// A schema with `mixes` cut mixes, in a folder of its own with the
// configuration that names it; on the PostgreSQL server when `onServer`.
class ListDatabase {
public:
    ListDatabase(int mixes, bool onServer)
        : engine_(onServer)
        , scratch_(mixcorte::server::Content::SchemaOnly, onServer ? QStringLiteral("bench_fill_server") : QStringLiteral("bench_fill"))
    {
        vdb::TDatabase& fill = scratch_.database();
        vdb::TQuery insert;
        insert.DatabaseName = fill.DatabaseName();
        insert.SetSQL(mixcorte::mixInsertSql());
        fill.StartTransaction();
        for (int id = 1; id <= mixes; ++id) {
            insert.ParamByName(QStringLiteral("ID_MIX_CORTE")).SetAsInteger(id);
            insert.ParamByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("MIX DE CORTE %1").arg(id));
            insert.ParamByName(QStringLiteral("FORMA_PESAGEM")).SetAsString(QStringLiteral("BVT").mid(id % 3, 1));
            insert.ExecSQL();
        }
        fill.Commit();
        translatedList_ = fill.connection()->translate(mixcorte::mixListSql().join(u'\n'));
    }

    QString path() const { return scratch_.path(); }
    QString config() const { return QDir(scratch_.folder()).filePath(QStringLiteral("mixcorte.conf")); }
    const QString& translatedList() const { return translatedList_; }

private:
    EngineChoice engine_;
    mixcorte::server::ScratchDatabase scratch_;
    QString translatedList_;
};

// How one side is started.
struct Program {
    QString path;
    QStringList arguments;
    QProcessEnvironment environment;
};

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
};

double cpuMsOfChildren()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Starts the program and waits for its end; fails unless it painted its
// window and ended well.
std::optional<Run> runOnce(const Program& program, const QStringList& prefix = {}, const QString& via = {})
{
    QProcess child;
    child.setProcessEnvironment(program.environment);
    child.setProgram(via.isEmpty() ? program.path : via);
    child.setArguments(via.isEmpty() ? program.arguments : prefix + QStringList{program.path} + program.arguments);
    const double cpuBefore = cpuMsOfChildren();
    const auto start = std::chrono::steady_clock::now();
    child.start();
    const bool finished = child.waitForFinished(-1);
    const auto end = std::chrono::steady_clock::now();
    const QByteArray out = child.readAllStandardOutput();
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || !out.contains("painted: ")) {
        std::fprintf(stderr, "%s did not paint its window: %s%s\n", qPrintable(program.path), out.constData(),
                     child.readAllStandardError().constData());
        return std::nullopt;
    }
    return Run{std::chrono::duration<double, std::milli>(end - start).count(), cpuMsOfChildren() - cpuBefore};
}

double median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Paired {
    double hostMs = -1;       // medians of the sides
    double bareMs = -1;
    double ratio = -1;        // median of the pairs' ratios host / bare
    double hostCpuMs = -1;
    double bareCpuMs = -1;
    double cpuRatio = -1;
};

// Alternating pairs: bare then host, host then bare, and so on.
Paired inPairs(const Program& host, const Program& bare, int pairs)
{
    // Warms the file cache for both, and keeps the host's translations.
    if (!runOnce(host) || !runOnce(bare)) return {};
    std::vector<double> hostMs, bareMs, ratios, hostCpu, bareCpu, cpuRatios;
    for (int pair = 0; pair < pairs; ++pair) {
        std::optional<Run> h, b;
        if (pair % 2 == 0) {
            b = runOnce(bare);
            h = runOnce(host);
        } else {
            h = runOnce(host);
            b = runOnce(bare);
        }
        if (!h || !b) return {};
        hostMs.push_back(h->wallMs);
        bareMs.push_back(b->wallMs);
        ratios.push_back(h->wallMs / b->wallMs);
        hostCpu.push_back(h->cpuMs);
        bareCpu.push_back(b->cpuMs);
        cpuRatios.push_back(h->cpuMs / b->cpuMs);
    }
    return {median(hostMs), median(bareMs), median(ratios), median(hostCpu), median(bareCpu), median(cpuRatios)};
}

// The instructions of one run under callgrind (its "summary:" line), -1 when
// the run fails.
double instructions(const QString& valgrind, const Program& program, const QString& profile)
{
    const QStringList options{QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + profile};
    if (!runOnce(program, options, valgrind)) return -1;
    QFile file(profile);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith("summary:")) return line.mid(8).trimmed().toDouble();
    }
    return -1;
}

// A row of the table; `goal` 0 when the row is not judged.
void printRow(const char* what, double host, double bare, const char* unit, double ratio, double goal)
{
    if (ratio < 0) {
        std::printf("  %-44s %12s\n", what, "not run");
        return;
    }
    std::printf("  %-44s %9.1f %-3s %9.1f %-3s %7.2f", what, host, unit, bare, unit, ratio);
    if (goal > 0) std::printf("  <= %.2f  %s", goal, ratio <= goal ? "met" : "MISSED");
    std::printf("\n");
}

// How the host is started on a database.
Program hostOn(const QString& bin, const ListDatabase& database)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIXCORTE_CONFIG"), database.config());
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return {bin + QStringLiteral("/mixcorte-host"),
            {QStringLiteral("--database"), database.path(), QStringLiteral("--exit-when-painted")}, environment};
}

struct Options {
    int pairs = kDefaultPairs;
    bool wallTime = true;
    bool instructions = true;
    QString profiles;
};

bool parseOptions(const QStringList& arguments, Options& options)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1StringView("--pairs") && i + 1 < arguments.size()) {
            options.pairs = std::max(1, arguments[++i].toInt());
        } else if (a == QLatin1StringView("--no-instructions")) {
            options.instructions = false;
        } else if (a == QLatin1StringView("--instructions-only")) {
            options.wallTime = false;
        } else if (a == QLatin1StringView("--profiles") && i + 1 < arguments.size()) {
            options.profiles = arguments[++i];
        } else {
            return false;
        }
    }
    return true;
}

std::string withThousands(int n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parseOptions(QCoreApplication::arguments(), options)) {
        std::fprintf(stderr, "usage: bench_list_screen [--pairs N] [--no-instructions | --instructions-only] "
                             "[--profiles DIR]\n");
        return 2;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    QTemporaryDir profilesTemp;
    const QString profiles = options.profiles.isEmpty() ? profilesTemp.path() : options.profiles;
    if (!options.profiles.isEmpty()) QDir().mkpath(profiles);

    const bool withServer = !qEnvironmentVariableIsEmpty("MIXCORTE_PG");
    std::map<int, Paired> paired;
    std::map<int, Paired> pairedOnServer;   // "host" on PostgreSQL, "bare" the host on SQLite
    std::map<int, std::pair<double, double>> counted;   // host, bare
    for (const int mixes : kSizes) {
        std::fprintf(stderr, "building a database of %d mixes...\n", mixes);
        const ListDatabase database(mixes, false);
        const Program host = hostOn(bin, database);
        const Program bare{bin + QStringLiteral("/bare_list"), {database.path(), database.translatedList()},
                           host.environment};
        if (options.wallTime) {
            std::fprintf(stderr, "timing %d pairs...\n", options.pairs);
            paired[mixes] = inPairs(host, bare, options.pairs);
        }
        if (options.wallTime && withServer) {
            std::fprintf(stderr, "building a database of %d mixes on PostgreSQL...\n", mixes);
            const ListDatabase onServer(mixes, true);
            std::fprintf(stderr, "timing %d pairs of the host on PostgreSQL and on SQLite...\n", options.pairs);
            pairedOnServer[mixes] = inPairs(hostOn(bin, onServer), host, options.pairs);
        }
        if (options.instructions && !valgrind.isEmpty()) {
            std::fprintf(stderr, "counting instructions under callgrind...\n");
            // As before the pairs: the file cache warm for both, and the
            // host's translations kept by a start before, as at every start
            // of a workstation but its first.
            runOnce(host);
            runOnce(bare);
            const QString size = QString::number(mixes);
            counted[mixes] = {instructions(valgrind, host, profiles + QStringLiteral("/host-") + size + ".out"),
                              instructions(valgrind, bare, profiles + QStringLiteral("/bare-") + size + ".out")};
        }
    }

    std::printf("\n%-46s %13s %13s %7s  %s\n", "", "host", "bare Qt", "ratio", "goal");
    if (options.wallTime) {
        std::printf("Host start to the list painted, elapsed, alternating pairs (median of %d pair ratios)\n",
                    options.pairs);
        for (const int mixes : kSizes) {
            const Paired& p = paired[mixes];
            printRow((withThousands(mixes) + " mixes").c_str(), p.hostMs, p.bareMs, "ms", p.ratio, kGoal);
        }
        std::printf("Host start to the list painted, processor time of the same runs\n");
        for (const int mixes : kSizes) {
            const Paired& p = paired[mixes];
            printRow((withThousands(mixes) + " mixes").c_str(), p.hostCpuMs, p.bareCpuMs, "ms", p.cpuRatio, 0);
        }
    }
    if (options.instructions) {
        std::printf("Host start to the list painted, instructions (callgrind%s)\n",
                    valgrind.isEmpty() ? ": valgrind not found" : "");
        for (const int mixes : kSizes) {
            const auto [host, bare] = counted.count(mixes) ? counted[mixes] : std::pair<double, double>{-1, -1};
            printRow((withThousands(mixes) + " mixes").c_str(), host / 1e6, bare / 1e6, "M",
                     host > 0 && bare > 0 ? host / bare : -1, kGoal);
        }
    }
    if (options.wallTime) {
        std::printf("\n%-46s %13s %13s %7s  %s\n", "", "PostgreSQL", "SQLite", "ratio", "goal");
        std::printf("The host's start to the list painted on PostgreSQL (MIXCORTE_PG) and on SQLite, elapsed pairs\n");
        if (!withServer) std::printf("  not run: MIXCORTE_PG names no server\n");
        for (const auto& [mixes, p] : pairedOnServer)
            printRow((withThousands(mixes) + " mixes").c_str(), p.hostMs, p.bareMs, "ms", p.ratio, kServerGoal);
    }
    return 0;
}
