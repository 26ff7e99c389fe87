// Reading through the dataset layer (TQuery) beside reading the very same
// translated statement through the raw SQLite C API, in one run. The raw
// connections are opened exactly as the engine opens its own (the engine's
// own opening routine, its functions registered) and each raw statement is
// prepared once, as the engine keeps its own prepared.
//
// - Reading every row: 100,000 cut mixes, 200,000 derived rows over 4,000
//   mixes (one mix's 50 read per reading), 100,000 products. TQuery reads
//   every field of every row; the raw side steps the statement, keeps each
//   row in typed arrays as a dataset must (numbers inline, text as bytes)
//   and reads the values from that copy. The raw side reads its cells two
//   ways (sqlite3_column_value with sqlite3_value_*, or sqlite3_column_type
//   with sqlite3_column_*); both are measured and the cheaper one is the
//   yardstick.
// - First page (open + 20 rows) of the list statement at 1,000 and at
//   1,000,000 mixes: warm, and in fresh processes timed from the process's
//   start (opening the connection included).
// - Peak memory of a fresh process reading the 1,000,000 list rows whole,
//   and reading only the first page.
// Values read are the ones a screen works with: numbers as doubles, texts as
// QStrings. The statements are the mix model's own, as the screens send them.
// Every ratio is the median of the ratios of alternating pairs (one side,
// then the other, the order turned at every pair), timed in processor time
// of this process with the elapsed time beside it.
//
// `bench_vdb --make-databases DIR` builds the reading database in DIR, and
// `bench_vdb --instructions DIR WORKLOAD SIDE READINGS` reads it with only
// the readings collected under callgrind: callgrind_ratios.sh runs both and
// prints instruction-count ratios.

#include "Driver.h"
#include "PgReadings.h"
#include "RawConnection.h"
#include "TDatabase.h"
#include "TQuery.h"
#include "mixcorte/MixCorteModel.h"
#include "sqlite/SqliteDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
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
constexpr int kFreshPairs = 7;          // pairs of fresh processes per figure
constexpr int kPairs = 31;              // alternating pairs per workload: a median that moves little with the load
constexpr double kPairSideMs = 20;      // a side of a pair reads for about this long
constexpr double kFullReadGoal = 1.15;
constexpr double kFirstPageGoal = 1.5;
constexpr double kPgFullReadGoal = 1.3;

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

// The reading database in `folder`, built there unless a former run left it.
class BenchDatabase {
public:
    explicit BenchDatabase(const QString& folder) : path_(folder + QStringLiteral("/bench.db"))
    {
        const bool made = QFile::exists(path_);
        database_.DriverName = QStringLiteral("SQLITE");
        database_.Params = {QStringLiteral("SERVER NAME=") + path_};
        database_.SetDatabaseName(kAlias);
        if (!made) {
            Filler filler(kAlias);
            for (const QString& ddl : kDdl) filler.exec(ddl);
            database_.StartTransaction();
            fill(filler);
            database_.Commit();
            filler.exec(QStringLiteral("ANALYZE"));
        }
        raw_ = openRaw(path_);
    }

    const QString& path() const { return path_; }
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

    QString path_;
    vdb::TDatabase database_;
    std::shared_ptr<vdb::sqlite::Database> raw_;
};

// Where the reading database lies: a folder given on the command line, else
// a temporary one.
QString& benchFolder()
{
    static QString folder;
    return folder;
}

BenchDatabase& benchDatabase()
{
    static QTemporaryDir temporary;
    static BenchDatabase db(benchFolder().isEmpty() ? temporary.path() : benchFolder());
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
    }

    const QString& alias() const { return alias_; }
    QString path() const { return dir_.filePath(QStringLiteral("list.db")); }
    QString translate(const QString& sql) { return database_.connection()->translate(sql); }

private:
    QString alias_;
    QTemporaryDir dir_;
    vdb::TDatabase database_;
};

ListDatabase& listDatabase(int mixes)
{
    static std::map<int, std::unique_ptr<ListDatabase>> made;
    auto& db = made[mixes];
    if (!db) db = std::make_unique<ListDatabase>(mixes);
    return *db;
}

// --- clocks ------------------------------------------------------------------------

double msOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Processor time of this process since it started, both the engine's work
// and the kernel's on its behalf.
double processorMs()
{
    return msOf(CLOCK_PROCESS_CPUTIME_ID);
}

// The system-wide monotonic clock: the same in a parent and its child.
double monotonicMs()
{
    return msOf(CLOCK_MONOTONIC);
}

struct Timing {
    double processorMs = 0;
    double elapsedMs = 0;
};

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

// How the raw side takes a cell from the statement.
enum class RawWay {
    ValueCalls,    // sqlite3_column_value, then sqlite3_value_type / _int64 / _double / _text / _bytes
    ColumnCalls,   // sqlite3_column_type / _int64 / _double / _text / _bytes
};

const char* nameOf(RawWay way)
{
    return way == RawWay::ValueCalls ? "rawValueCalls" : "rawColumnCalls";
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

    template <RawWay way>
    void keep(sqlite3_stmt* stmt, int width)
    {
        for (int i = 0; i < width; ++i) {
            if constexpr (way == RawWay::ValueCalls) {
                sqlite3_value* v = sqlite3_column_value(stmt, i);
                keepCell(sqlite3_value_type(v), [v] { return sqlite3_value_int64(v); },
                         [v] { return sqlite3_value_double(v); }, [v] { return sqlite3_value_text(v); },
                         [v] { return sqlite3_value_bytes(v); });
            } else {
                keepCell(sqlite3_column_type(stmt, i), [=] { return sqlite3_column_int64(stmt, i); },
                         [=] { return sqlite3_column_double(stmt, i); }, [=] { return sqlite3_column_text(stmt, i); },
                         [=] { return sqlite3_column_bytes(stmt, i); });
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
    template <typename Int, typename Real, typename Text, typename Size>
    void keepCell(int type, Int integer, Real real, Text text, Size size)
    {
        tags_.push_back(quint8(type));
        switch (type) {
        case SQLITE_INTEGER: cells_.push_back(std::bit_cast<quint64>(double(integer()))); break;
        case SQLITE_FLOAT: cells_.push_back(std::bit_cast<quint64>(real())); break;
        case SQLITE_TEXT: {
            const auto* bytes = reinterpret_cast<const char*>(text());
            const int length = size();
            cells_.push_back((quint64(bytes_.size()) << 32) | quint64(length));
            bytes_.insert(bytes_.end(), bytes, bytes + length);
            break;
        }
        default: cells_.push_back(0); break;
        }
    }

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

// Steps `stmt` from its start for at most `limit` rows, keeping each row in
// `kept` and reading its values from there; the rows read.
template <RawWay way>
std::int64_t stepKeeping(sqlite3_stmt* stmt, KeptRows& kept, std::int64_t limit)
{
    const int width = sqlite3_column_count(stmt);
    kept.clear();
    std::int64_t row = 0;
    while (row < limit && sqlite3_step(stmt) == SQLITE_ROW) {
        kept.keep<way>(stmt, width);
        kept.read(size_t(row), width);
        ++row;
    }
    sqlite3_reset(stmt);
    return row;
}

std::int64_t stepKeeping(RawWay way, sqlite3_stmt* stmt, KeptRows& kept, std::int64_t limit)
{
    return way == RawWay::ValueCalls ? stepKeeping<RawWay::ValueCalls>(stmt, kept, limit)
                                     : stepKeeping<RawWay::ColumnCalls>(stmt, kept, limit);
}

constexpr std::int64_t kEveryRow = std::numeric_limits<std::int64_t>::max();

// One reading of every row of a workload through TQuery, as a screen reads.
class QueryReading {
public:
    // On the SQLite reading database, or on the database of `alias`.
    explicit QueryReading(const Workload& w, const QString& alias = QString())
    {
        if (alias.isEmpty()) benchDatabase();
        q_.DatabaseName = alias.isEmpty() ? kAlias : alias;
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

// One reading of every row of a workload through the raw API, each row kept
// as a dataset keeps it and read from that copy.
class RawReading {
public:
    RawReading(const Workload& w, RawWay way) : withMixParameter_(w.withMixParameter), way_(way)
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
        if (withMixParameter_) sqlite3_bind_int64(stmt_, 1, sqlite3_int64(kSampleMix));
        return stepKeeping(way_, stmt_, kept_, kEveryRow);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    std::string error_;
    bool withMixParameter_;
    RawWay way_;
    KeptRows kept_;
};

// --- readings in pairs ----------------------------------------------------------------

// The two sides of a ratio read in alternation, one right after the other
// and the order turned at every pair, so that both sides of each pair meet
// the same state of the machine, whose speed drifts over seconds. A side of
// a pair reads `batch` times; the figures are medians over pairs.
struct PairedFigures {
    Timing first;    // per reading
    Timing second;
    Timing ratio;    // median of the pairs' ratios, first over second
    bool made() const { return ratio.processorMs > 0; }
};

template <typename Reading>
Timing timePerReading(Reading& reading, int batch)
{
    const double processor = processorMs();
    const double elapsed = monotonicMs();
    for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(reading.once());
    return {(processorMs() - processor) / batch, (monotonicMs() - elapsed) / batch};
}

double median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

// Pairs of `first` and `second`, each side reading for about kPairSideMs.
template <typename First, typename Second>
PairedFigures inPairs(First& first, Second& second, int pairs)
{
    first.once();   // both warm before the first pair
    second.once();
    const int batch = std::max(1, int(kPairSideMs / std::max(1e-3, timePerReading(first, 1).processorMs)));
    std::vector<double> firstCpu, secondCpu, cpuRatios, firstElapsed, secondElapsed, elapsedRatios;
    for (int i = 0; i < pairs; ++i) {
        Timing a;
        Timing b;
        if (i % 2 == 0) {
            a = timePerReading(first, batch);
            b = timePerReading(second, batch);
        } else {
            b = timePerReading(second, batch);
            a = timePerReading(first, batch);
        }
        firstCpu.push_back(a.processorMs);
        secondCpu.push_back(b.processorMs);
        cpuRatios.push_back(a.processorMs / b.processorMs);
        firstElapsed.push_back(a.elapsedMs);
        secondElapsed.push_back(b.elapsedMs);
        elapsedRatios.push_back(a.elapsedMs / b.elapsedMs);
    }
    return {{median(firstCpu), median(firstElapsed)},
            {median(secondCpu), median(secondElapsed)},
            {median(cpuRatios), median(elapsedRatios)}};
}

// A workload's three readings in pairs: the raw side's two ways against each
// other, and TQuery against the cheaper of them.
struct WorkloadFigures {
    PairedFigures rawWays;   // value calls over column calls
    RawWay fairWay = RawWay::ValueCalls;
    PairedFigures query;     // TQuery over the fair raw side
};

WorkloadFigures readInPairs(const Workload& w)
{
    WorkloadFigures figures;
    RawReading byValue(w, RawWay::ValueCalls);
    RawReading byColumn(w, RawWay::ColumnCalls);
    if (!byValue.error().empty()) return figures;
    figures.rawWays = inPairs(byValue, byColumn, kPairs);
    figures.fairWay = figures.rawWays.ratio.processorMs <= 1 ? RawWay::ValueCalls : RawWay::ColumnCalls;
    QueryReading query(w);
    figures.query = inPairs(query, figures.fairWay == RawWay::ValueCalls ? byValue : byColumn, kPairs);
    return figures;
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

// --- fresh processes ----------------------------------------------------------------

double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// What a fresh process measured of itself.
struct FreshFigures {
    Timing sinceStart;   // processor time since the process started; elapsed since its parent started it
    double peakMiB = 0;  // the process's peak resident memory
};

// One reading in this fresh process: the list statement through TQuery or on
// the raw API ("query", "raw"; "pgquery", "pgraw" on a PostgreSQL server),
// its first page or every row, on the database at `path` (for PostgreSQL
// its connection text); the
// connection is opened here. Prints processor and elapsed milliseconds since
// the start (`startedMs` is the parent's monotonic clock as it started this
// process) and the peak memory in MiB.
int runChild(const std::string& side, const std::string& extent, const QString& path, const QString& translated,
             double startedMs)
{
    const std::int64_t limit = extent == "page" ? kPageRows : kEveryRow;
    if (side == "pgraw") {
        benchpg::RawSession raw(path);
        if (!raw.error().empty() || raw.read(translated.toStdString(), nullptr, limit) < 0) return 1;
    } else if (side == "raw") {
        std::shared_ptr<vdb::sqlite::Database> raw = openRaw(path);
        sqlite3_stmt* stmt = prepareRaw(raw->handle(), translated);
        if (!stmt) return 1;
        KeptRows kept;
        stepKeeping(RawWay::ValueCalls, stmt, kept, limit);
        sqlite3_finalize(stmt);
    } else {
        vdb::TDatabase database;
        database.DriverName = side == "pgquery" ? QStringLiteral("POSTGRESQL") : QStringLiteral("SQLITE");
        database.Params = {QStringLiteral("SERVER NAME=") + path};
        database.SetDatabaseName(kAlias);
        database.Open();
        vdb::TQuery q;
        q.DatabaseName = kAlias;
        q.SetSQL(mixcorte::mixListSql());
        q.Open();
        const int width = q.FieldCount();
        std::int64_t n = 0;
        for (q.First(); !q.Eof() && n < limit; q.Next(), ++n) readFields(q, width);
    }
    std::printf("%.3f %.3f %.1f\n", processorMs(), monotonicMs() - startedMs, peakMiB());
    return 0;
}

QString selfPath()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

FreshFigures inFreshProcess(const char* side, const char* extent, const QString& path, const QString& translated)
{
    QProcess child;
    const QString started = QString::number(monotonicMs(), 'f', 3);
    child.start(selfPath(), {QStringLiteral("--child"), QString::fromLatin1(side), QString::fromLatin1(extent), path,
                             translated, started});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) return {{-1, -1}, -1};
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    return {{figures.value(0).toDouble(), figures.value(1).toDouble()}, figures.value(2).toDouble()};
}

// Fresh processes of `first` and `second` in alternating pairs.
struct FreshSide {
    const char* side;
    QString path;
    QString translated;
};

PairedFigures freshInPairs(const FreshSide& first, const FreshSide& second, int pairs)
{
    std::vector<double> firstCpu, secondCpu, cpuRatios, firstElapsed, secondElapsed, elapsedRatios;
    for (int i = 0; i < pairs; ++i) {
        FreshFigures a;
        FreshFigures b;
        if (i % 2 == 0) {
            a = inFreshProcess(first.side, "page", first.path, first.translated);
            b = inFreshProcess(second.side, "page", second.path, second.translated);
        } else {
            b = inFreshProcess(second.side, "page", second.path, second.translated);
            a = inFreshProcess(first.side, "page", first.path, first.translated);
        }
        if (a.peakMiB < 0 || b.peakMiB < 0) return {};
        firstCpu.push_back(a.sinceStart.processorMs);
        secondCpu.push_back(b.sinceStart.processorMs);
        cpuRatios.push_back(a.sinceStart.processorMs / b.sinceStart.processorMs);
        firstElapsed.push_back(a.sinceStart.elapsedMs);
        secondElapsed.push_back(b.sinceStart.elapsedMs);
        elapsedRatios.push_back(a.sinceStart.elapsedMs / b.sinceStart.elapsedMs);
    }
    return {{median(firstCpu), median(firstElapsed)},
            {median(secondCpu), median(secondElapsed)},
            {median(cpuRatios), median(elapsedRatios)}};
}

// --- instruction counts ----------------------------------------------------------------

// Reads a workload `readings` times with only those readings collected by
// callgrind (run under --collect-atstart=no); one reading before, uncollected,
// warms the statement and the pages as the paired readings are warmed.
template <typename Reading>
int collectReadings(Reading& reading, int readings)
{
    reading.once();
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < readings; ++i) benchmark::DoNotOptimize(reading.once());
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}

int runInstructions(const std::vector<Workload>& workloads, const std::string& name, const std::string& side,
                    int readings)
{
    const auto w = std::find_if(workloads.begin(), workloads.end(), [&](const Workload& x) { return name == x.name; });
    if (w == workloads.end()) return 2;
    if (side == "TQuery") {
        QueryReading reading(*w);
        return collectReadings(reading, readings);
    }
    for (const RawWay way : {RawWay::ValueCalls, RawWay::ColumnCalls}) {
        if (side != nameOf(way)) continue;
        RawReading reading(*w, way);
        if (!reading.error().empty()) return 1;
        return collectReadings(reading, readings);
    }
    return 2;
}

// --- the table -----------------------------------------------------------------------

const char* verdict(double ratio, double limit)
{
    return limit <= 0 ? "" : ratio <= limit ? "met" : "MISSED";
}

// A paired row: both sides in processor time, the ratio of processor time
// and the ratio of elapsed time beside it.
void printPaired(const std::string& what, const PairedFigures& f, const char* goal, double limit)
{
    if (!f.made()) {
        std::printf("  %-40s %12s\n", what.c_str(), "not run");
        return;
    }
    std::printf("  %-40s %10.3f ms %10.3f ms %7.2f %9.2f  %-8s %s\n", what.c_str(), f.first.processorMs,
                f.second.processorMs, f.ratio.processorMs, f.ratio.elapsedMs, goal,
                verdict(f.ratio.processorMs, limit));
}

void printFigure(const char* what, double value, const char* unit, const char* goal, double limit)
{
    std::printf("  %-40s %10.1f %s %38s %-8s %s\n", what, value, unit, "", goal,
                value < 0 ? "not run" : verdict(value, limit));
}

// --- on a PostgreSQL server ----------------------------------------------------------

// The rows of the reading database, generated on the server: the same rows
// the SQLite reading database holds.
QStringList pgReadingRows()
{
    return {
        QStringLiteral("INSERT INTO vorta_ven.produto SELECT g, 'P' || lpad(g::text, 6, '0'), "
                       "'CORTE BOVINO NUMERO ' || g, CASE WHEN g % 10 = 0 THEN 'CCO' ELSE 'DER' END "
                       "FROM generate_series(1, %1) g").arg(kProducts),
        QStringLiteral("INSERT INTO vorta_pcp.modelo_pallet SELECT g, 'PALLET ' || g, "
                       "CASE WHEN g % 2 = 1 THEN 'P' ELSE 'M' END, 1 FROM generate_series(1, %1) g").arg(kPallets),
        QStringLiteral("INSERT INTO vorta_pcp.mix_corte SELECT g, 'MIX DE CORTE ' || g, "
                       "(ARRAY['B', 'V', 'T', 'X'])[g % 4 + 1] FROM generate_series(1, %1) g").arg(kMixes),
        QStringLiteral("INSERT INTO vorta_pcp.mix_corte_derivado SELECT (m - 1) * %1 + j + 1, m, "
                       "(m * 37 + j * 101) % %2 + 1, CASE WHEN j = 0 THEN 1 END, 2.0, j % 2, "
                       "CASE WHEN j % 2 = 1 THEN j % %3 + 1 END "
                       "FROM generate_series(1, %4) m, generate_series(0, %1 - 1) j")
            .arg(kLinesPerMix).arg(kProducts).arg(kPallets).arg(kMixesWithLines),
    };
}

std::unique_ptr<benchpg::ServerDatabase> pgListDatabase(int mixes)
{
    return std::make_unique<benchpg::ServerDatabase>(
        QStringLiteral("mixcorte_bench_list_%1").arg(mixes), QStringList{kDdl[1], kDdl[4]},
        QStringList{QStringLiteral("INSERT INTO vorta_pcp.mix_corte SELECT g, 'MIX DE CORTE ' || g, "
                                   "(ARRAY['B', 'V', 'T', 'X'])[g % 4 + 1] FROM generate_series(1, %1) g")
                        .arg(mixes)});
}

// One reading of every row of a workload on raw libpq, as the driver reads.
class PgRawReading {
public:
    PgRawReading(const Workload& w, const benchpg::ServerDatabase& db)
        : session_(db.connection())
        , translated_(db.translate(w.sql.join(u'\n')).toStdString())
        , withMixParameter_(w.withMixParameter)
    {
    }

    const std::string& error() const { return session_.error(); }

    std::int64_t once() { return session_.read(translated_, withMixParameter_ ? &mix_ : nullptr, kEveryRow); }

private:
    benchpg::RawSession session_;
    std::string translated_;
    bool withMixParameter_;
    std::string mix_ = std::to_string(std::int64_t(kSampleMix));
};

struct PgFigures {
    bool made = false;
    std::string error;
    std::map<std::string, PairedFigures> reads;   // TQuery over raw libpq
    PairedFigures freshPages;                     // 1,000,000 over 1,000 mixes
    PairedFigures freshQueryRaw;
};

PgFigures measurePostgres(const std::vector<Workload>& workloads)
{
    PgFigures figures;
    if (benchpg::serverText().isEmpty()) return figures;
    try {
        std::fprintf(stderr, "building the PostgreSQL databases...\n");
        const benchpg::ServerDatabase reading(QStringLiteral("mixcorte_bench_read"), kDdl, pgReadingRows());
        const auto small = pgListDatabase(kSmallList);
        const auto large = pgListDatabase(kLargeList);
        std::fprintf(stderr, "reading on PostgreSQL in pairs...\n");
        for (const Workload& w : workloads) {
            try {
                PgRawReading raw(w, reading);
                QueryReading query(w, reading.alias());
                if (!raw.error().empty()) throw std::runtime_error(raw.error());
                figures.reads[w.name] = inPairs(query, raw, kPairs);
            } catch (const std::exception& e) {
                throw std::runtime_error(std::string(w.name) + ": " + e.what());
            }
        }
        std::fprintf(stderr, "measuring fresh processes on PostgreSQL...\n");
        const QString translated = large->translate(mixcorte::mixListSql().join(u'\n'));
        const FreshSide queryLarge{"pgquery", large->connection(), translated};
        const FreshSide querySmall{"pgquery", small->connection(), translated};
        const FreshSide rawLarge{"pgraw", large->connection(), translated};
        figures.freshPages = freshInPairs(queryLarge, querySmall, kFreshPairs);
        figures.freshQueryRaw = freshInPairs(queryLarge, rawLarge, kFreshPairs);
        figures.made = true;
    } catch (const std::exception& e) {
        figures.error = e.what();
    }
    return figures;
}

// `--pg-instructions WORKLOAD SIDE READINGS`: as runInstructions, on the
// server named by MIXCORTE_PG; SIDE is TQuery or rawLibpq.
int runPgInstructions(const std::vector<Workload>& workloads, const std::string& name, const std::string& side,
                      int readings)
{
    const auto w = std::find_if(workloads.begin(), workloads.end(), [&](const Workload& x) { return name == x.name; });
    if (w == workloads.end() || benchpg::serverText().isEmpty()) return 2;
    const benchpg::ServerDatabase reading(QStringLiteral("mixcorte_bench_read"), kDdl, pgReadingRows());
    if (side == "TQuery") {
        QueryReading query(*w, reading.alias());
        return collectReadings(query, readings);
    }
    if (side != "rawLibpq") return 2;
    PgRawReading raw(*w, reading);
    if (!raw.error().empty()) return 1;
    return collectReadings(raw, readings);
}

void printPostgres(const std::vector<Workload>& workloads, const PgFigures& f)
{
    std::printf("On PostgreSQL (MIXCORTE_PG), %d rows a fetch on both sides\n", benchpg::kFetchRows);
    if (!f.made) {
        std::printf("  %s\n", f.error.empty() ? "not run: MIXCORTE_PG names no server" : ("not run: " + f.error).c_str());
        return;
    }
    std::printf("Reading every row, median of %d alternating pairs\n", kPairs);
    for (const Workload& w : workloads)
        printPaired(std::string(w.name) + ", TQuery / raw libpq", f.reads.at(w.name), "<= 1.30", kPgFullReadGoal);
    std::printf("First page in fresh processes from their start, median of %d pairs\n", kFreshPairs);
    printPaired("TQuery: 1,000,000 / 1,000 mixes", f.freshPages, "<= 1.50", kFirstPageGoal);
    printPaired("1,000,000 mixes: TQuery / raw libpq", f.freshQueryRaw, "", 0);
}

int run(int argc, char** argv)
{
    const std::vector<Workload> workloads = {
        {"MixList", mixcorte::mixListSql(), false},
        {"DerivedRows", mixcorte::derivedReadSql(), true},
        {"ProductSearch", productSearch(), false},
    };
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 6 && args[0] == "--child")
        return runChild(args[1], args[2], QString::fromLocal8Bit(args[3].c_str()), QString::fromUtf8(args[4].c_str()),
                        std::stod(args[5]));
    if (args.size() == 2 && args[0] == "--make-databases") {
        benchFolder() = QString::fromLocal8Bit(args[1].c_str());
        benchDatabase();
        return 0;
    }
    if (args.size() == 5 && args[0] == "--instructions") {
        benchFolder() = QString::fromLocal8Bit(args[1].c_str());
        return runInstructions(workloads, args[2], args[3], std::stoi(args[4]));
    }
    if (args.size() == 4 && args[0] == "--pg-instructions")
        return runPgInstructions(workloads, args[1], args[2], std::stoi(args[3]));
    if (!args.empty()) {
        std::fprintf(stderr, "usage: bench_vdb [--make-databases DIR | --instructions DIR WORKLOAD SIDE READINGS"
                             " | --pg-instructions WORKLOAD SIDE READINGS]\n");
        return 2;
    }

    std::fprintf(stderr, "building the databases...\n");
    benchDatabase();
    listDatabase(kSmallList);
    ListDatabase& large = listDatabase(kLargeList);

    std::fprintf(stderr, "reading in pairs...\n");
    std::map<std::string, WorkloadFigures> read;
    for (const Workload& w : workloads) read[w.name] = readInPairs(w);
    FirstPageReading largePage(kLargeList);
    FirstPageReading smallPage(kSmallList);
    const PairedFigures warmPages = inPairs(largePage, smallPage, kPairs);

    std::fprintf(stderr, "measuring fresh processes...\n");
    const QString translated = large.translate(mixcorte::mixListSql().join(u'\n'));
    ListDatabase& small = listDatabase(kSmallList);
    const FreshSide queryLarge{"query", large.path(), translated};
    const FreshSide querySmall{"query", small.path(), translated};
    const FreshSide rawLarge{"raw", large.path(), translated};
    const PairedFigures freshPages = freshInPairs(queryLarge, querySmall, kFreshPairs);
    const PairedFigures freshQueryRaw = freshInPairs(queryLarge, rawLarge, kFreshPairs);
    const double memoryAll = inFreshProcess("query", "all", large.path(), translated).peakMiB;
    const double memoryPage = inFreshProcess("query", "page", large.path(), translated).peakMiB;
    const double memoryRaw = inFreshProcess("raw", "all", large.path(), translated).peakMiB;
    const PgFigures postgres = measurePostgres(workloads);

    std::printf("\n%-42s %13s %13s %7s %9s  %s\n", "", "first", "second", "ratio", "elapsed", "goal");
    std::printf("%-42s %13s %13s %7s %9s\n", "", "(processor)", "(processor)", "", "ratio");
    std::printf("Reading every row, median of %d alternating pairs\n", kPairs);
    for (const Workload& w : workloads) {
        const WorkloadFigures& f = read[w.name];
        printPaired(std::string(w.name) + ", TQuery / fair raw side", f.query, "<= 1.15", kFullReadGoal);
    }
    std::printf("The fair raw side: the cheaper of its two ways of reading cells (kept in the goal column)\n");
    for (const Workload& w : workloads) {
        const WorkloadFigures& f = read[w.name];
        printPaired(std::string(w.name) + ", value calls / column calls", f.rawWays,
                    f.fairWay == RawWay::ValueCalls ? "value" : "column", 0);
    }
    std::printf("First page, open + %d rows of the list, median of %d pairs\n", kPageRows, kPairs);
    printPaired("warm, TQuery: 1,000,000 / 1,000 mixes", warmPages, "", 0);
    std::printf("First page in fresh processes from their start, median of %d pairs\n", kFreshPairs);
    printPaired("TQuery: 1,000,000 / 1,000 mixes", freshPages, "<= 1.50", kFirstPageGoal);
    printPaired("1,000,000 mixes: TQuery / raw", freshQueryRaw, "", 0);
    std::printf("Peak memory of a fresh process, 1,000,000 mixes\n");
    printFigure("TQuery, every row read", memoryAll, "MiB", "<= 100", 100);
    printFigure("TQuery, first page only", memoryPage, "MiB", "<= 30", 30);
    printFigure("raw keeping rows, every row read", memoryRaw, "MiB", "", 0);
    printPostgres(workloads, postgres);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_vdb: %s\n", e.what());
        return 1;
    }
}
