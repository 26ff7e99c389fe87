/*
 * Builds a temporary PostgreSQL database for a benchmark and measures reading from it with plain
 * libpq. ServerDatabase creates the database over an administrative connection, runs the table
 * statements through the engine and fills the tables over a raw connection; its destructor closes
 * the engine before dropping the database. RawSession then runs a translated query through a
 * cursor, and each fetched row passes through KeptRows, which copies the cells and reads them
 * back. Setup failures throw, while a RawSession records its failure in error_, so callers check
 * error() after constructing one.
 */
#include "PgReadings.h"

#include "TDatabase.h"
#include "TQuery.h"

#include <QString>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <bit>
#include <charconv>
#include <stdexcept>

namespace benchpg {

namespace {

// Type oids of the numbers the driver reads as floats.
constexpr Oid kNumberTypes[] = {16 /* bool */, 20, 21, 23 /* integers */, 700, 701 /* floats */, 1700 /* numeric */};

// A type outside the list, such as a date, counts as not a number, so KeptRows::keep stores its
// text unchanged.
bool isNumber(Oid type)
{
    for (Oid t : kNumberTypes)
        if (t == type) return true;
    return false;
}

// The server text with its database replaced by `database`, as
// key='value' pairs (the server text may be a URI).
QString withDatabase(const QString& server, const QString& database)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(server.toUtf8().constData(), &error);
    if (!options) {
        const std::string why = error ? error : "cannot read the connection text";
        PQfreemem(error);
        throw std::runtime_error(why);
    }
    // The option array ends at an entry with a null keyword. Options without a value are left out,
    // and dbname is skipped because the new one is appended last.
    QStringList parts;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val || qstrcmp(o->keyword, "dbname") == 0) continue;
        QString value = QString::fromUtf8(o->val);
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added for a quote would itself be doubled. For example, a'b\c becomes a\'b\\c.
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        // Both places are filled by one arg call, so a value that itself contains %1 or %2 is not
        // substituted again.
        parts << QStringLiteral("%1='%2'").arg(QString::fromUtf8(o->keyword), value);
    }
    PQconninfoFree(options);
    parts << QStringLiteral("dbname=%1").arg(database);
    return parts.join(QLatin1Char(' '));
}

// A statement on a raw connection that must succeed.
void run(pg_conn* conn, const QString& sql)
{
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // The message belongs to the result, so it is copied before PQclear frees it.
    const std::string why = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql.left(60).toStdString() + ": " + why);
}

// A raw connection to `connection` that must open.
pg_conn* connectOrThrow(const QString& connection)
{
    pg_conn* conn = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        // A failed attempt still returns a connection object that has to be finished, and its
        // message has to be copied before that.
        const std::string why = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot connect: " + why);
    }
    // Drops server notices, such as the one DROP DATABASE IF EXISTS raises when there is nothing
    // to drop, which libpq would otherwise print to stderr among the results.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return conn;
}

// Rows kept as a dataset keeps them: per cell a tag and eight bytes (a
// number inline, a text as an offset and length into one byte area); the
// memory is kept for the next reading.
class KeptRows {
public:
    enum Tag : quint8 { Null, Number, Text };

    void clear()
    {
        // Clearing a vector leaves its capacity in place, so later readings of a similar size need
        // few or no allocations.
        tags_.clear();
        cells_.clear();
        bytes_.clear();
    }

    // Appends exactly one tag and one cell per column, nulls included. read() depends on this to
    // find a row by arithmetic alone.
    void keep(const PGresult* chunk, int row, const std::vector<bool>& numbers)
    {
        const int width = int(numbers.size());
        for (int column = 0; column < width; ++column) {
            const int length = PQgetlength(chunk, row, column);
            if (length == 0) {   // null, or '' which Oracle reads as null
                tags_.push_back(Null);
                cells_.push_back(0);
                continue;
            }
            const char* text = PQgetvalue(chunk, row, column);
            if (numbers[size_t(column)]) {
                double value = 0;
                std::from_chars(text, text + length, value);
                tags_.push_back(Number);
                cells_.push_back(std::bit_cast<quint64>(value));
            } else {
                tags_.push_back(Text);
                // The offset goes in the high 32 bits and the length in the low 32: a 5-byte text
                // starting at byte 3000 is stored as (3000 << 32) | 5. An offset stays valid when
                // bytes_ reallocates, which a pointer would not, but it must fit in 32 bits.
                cells_.push_back((quint64(bytes_.size()) << 32) | quint64(length));
                bytes_.insert(bytes_.end(), text, text + length);
            }
        }
    }

    // Reads the values of kept row `row` as a screen would.
    void read(size_t row, size_t width) const
    {
        // With a width of 3, row 2 occupies cells 6 to 8. The width must be the one the rows were
        // kept with.
        for (size_t i = row * width; i < (row + 1) * width; ++i) {
            if (tags_[i] == Text) {
                QString s = QString::fromUtf8(bytes_.data() + (cells_[i] >> 32), qsizetype(cells_[i] & 0xFFFFFFFFu));
                benchmark::DoNotOptimize(s);
            } else if (tags_[i] == Number) {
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

} // namespace

QString serverText()
{
    return qEnvironmentVariable("MIXCORTE_PG");
}

// --- the databases ---------------------------------------------------------------

class ServerDatabase::Engine {
public:
    Engine(const QString& alias, const QString& connection)
    {
        database.DriverName = QStringLiteral("POSTGRESQL");
        database.Params = {QStringLiteral("SERVER NAME=") + connection};
        database.SetDatabaseName(alias);
        database.Open();
    }

    vdb::TDatabase database;
};

ServerDatabase::ServerDatabase(const QString& name, const QStringList& ddl, const QStringList& fill)
    : name_(name)
    , connection_(withDatabase(serverText(), name))
    , alias_(QStringLiteral("PG_") + name.toUpper())
{
    // Connects with the server's own text, since the new database does not exist yet. DROP and
    // CREATE DATABASE cannot run inside a transaction block, so each is sent as a separate
    // command.
    pg_conn* admin = connectOrThrow(serverText());
    try {
        run(admin, QStringLiteral("DROP DATABASE IF EXISTS ") + name_);
        run(admin, QStringLiteral("CREATE DATABASE ") + name_);
    } catch (...) {
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);

    // The engine's database must be open under its alias before the table statements, because each
    // query refers to it by that alias.
    engine_ = std::make_unique<Engine>(alias_, connection_);
    for (const QString& statement : ddl) {
        vdb::TQuery q;
        q.DatabaseName = alias_;
        q.SetSQL(statement);
        q.ExecSQL();
    }
    pg_conn* raw = connectOrThrow(connection_);
    try {
        run(raw, QStringLiteral("BEGIN"));
        for (const QString& statement : fill) run(raw, statement);
        run(raw, QStringLiteral("COMMIT"));
        // Gives the planner statistics on the rows just loaded, so plans do not depend on whether
        // autovacuum has reached the tables yet.
        run(raw, QStringLiteral("ANALYZE"));
    } catch (...) {
        PQfinish(raw);
        throw;
    }
    PQfinish(raw);
}

ServerDatabase::~ServerDatabase()
{
    // PostgreSQL refuses to drop a database that still has sessions, so the engine's connection
    // closes first. A RawSession still open on it would block the drop in the same way.
    engine_.reset();
    PGconn* admin = PQconnectdb(serverText().toUtf8().constData());
    // The outcome is ignored because a destructor should not throw; if the drop fails, the
    // database stays until the next construction under the same name drops it.
    if (PQstatus(admin) == CONNECTION_OK) PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS " + name_).toUtf8()));
    PQfinish(admin);
}

QString ServerDatabase::translate(const QString& sql) const
{
    return engine_->database.connection()->translate(sql);
}

// --- the raw side ------------------------------------------------------------------

RawSession::RawSession(const QString& connection)
{
    // The driver's own settings: texts in UTF-8, dates in ISO layout.
    const QByteArray text = connection.toUtf8();
    const char* keys[] = {"dbname", "client_encoding", "application_name", nullptr};
    const char* values[] = {text.constData(), "UTF8", "mixcorte", nullptr};
    // The final 1 makes libpq expand the dbname value as a whole connection text. The keywords
    // after it override the same settings inside that text.
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        error_ = PQerrorMessage(conn_);
        return;
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    exec("SET DateStyle = ISO, YMD");
}

RawSession::~RawSession()
{
    PQfinish(conn_);
}

bool RawSession::exec(const char* sql)
{
    PGresult* result = PQexec(conn_, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // Keeps the first error, so a ROLLBACK after a failed statement cannot replace the message
    // that explains the failure.
    if (!ok && error_.empty()) error_ = PQresultErrorMessage(result);
    PQclear(result);
    return ok;
}

// BEGIN, DECLARE and the first FETCH in one round trip (pipeline mode), as
// the driver sends them: the FETCH's result, or null with error_ set.
PGresult* RawSession::declareAndFetch(const std::string& declare, const char* value, const std::string& fetch)
{
    PQenterPipelineMode(conn_);
    PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
    // Without a value the parameter count is 0 and the values array is not read. The null type
    // array leaves the server to infer the type of $1.
    PQsendQueryParams(conn_, declare.c_str(), value ? 1 : 0, nullptr, &value, nullptr, nullptr, 0);
    PQsendQueryParams(conn_, fetch.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    // Ends the batch and flushes the queued statements. If one fails, the server skips the rest up
    // to this point, and they come back as aborted.
    PQpipelineSync(conn_);
    PGresult* chunk = nullptr;
    for (int statement = 0; statement < 3; ++statement) {
        PGresult* result = PQgetResult(conn_);
        while (PGresult* end = PQgetResult(conn_)) PQclear(end);   // each statement's results end with a null
        const ExecStatusType status = PQresultStatus(result);
        // Aborted statements also arrive here with a failing status, so only the first error, the
        // real cause, is recorded.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && error_.empty())
            error_ = PQresultErrorMessage(result);
        if (statement == 2 && status == PGRES_TUPLES_OK)
            chunk = result;
        else
            PQclear(result);
    }
    // Pipeline mode can be left only once all results, including this sync marker, have been
    // consumed.
    PQclear(PQgetResult(conn_));   // the pipeline's end
    PQexitPipelineMode(conn_);
    return chunk;
}

std::int64_t RawSession::read(const std::string& translated, const std::string* parameter, std::int64_t limit)
{
    // Shared by all readings on a thread, so its buffers survive from one call to the next; each
    // call starts by emptying it.
    static thread_local KeptRows kept;
    kept.clear();
    const std::string declare = "DECLARE bench_cursor NO SCROLL CURSOR FOR " + translated;
    const std::string fetch = "FETCH FORWARD " + std::to_string(kFetchRows) + " FROM bench_cursor";
    PGresult* chunk = declareAndFetch(declare, parameter ? parameter->c_str() : nullptr, fetch);
    if (!chunk) {
        // Ends the transaction the failed batch may have left open, so that the session can be
        // used for another reading.
        exec("ROLLBACK");
        return -1;
    }
    std::vector<bool> numbers;
    for (int c = 0; c < PQnfields(chunk); ++c) numbers.push_back(isNumber(PQftype(chunk, c)));
    std::int64_t rows = 0;
    for (;;) {
        const int count = PQntuples(chunk);
        for (int r = 0; r < count && rows < limit; ++r, ++rows) {
            kept.keep(chunk, r, numbers);
            kept.read(size_t(rows), numbers.size());
        }
        PQclear(chunk);
        // A short chunk means the cursor is exhausted: 1,200 rows arrive as 500, 500 and 200.
        // Exactly 1,000 rows need a third, empty fetch, unless the limit stops the loop first.
        if (count < kFetchRows || rows >= limit) break;
        chunk = PQexec(conn_, fetch.c_str());
        if (PQresultStatus(chunk) != PGRES_TUPLES_OK) {
            // A failure after the first chunk does not return -1: the rows read so far are
            // returned and only error_ shows that the reading is incomplete.
            error_ = PQresultErrorMessage(chunk);
            PQclear(chunk);
            break;
        }
    }
    exec("COMMIT");   // which closes the cursor
    return rows;
}

} // namespace benchpg
