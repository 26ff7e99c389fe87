/*
 * Implements the C interface on top of the C++ session and connections. Each call that does work
 * runs inside a guard that turns exceptions into a failure value and a message kept per thread.
 * Opening hands the new connection to the default session, and the other calls look the handle up
 * there before using it.
 */
#include "vdb.h"

#include "Driver.h"
#include "Errors.h"
#include "TDatabase.h"

#include <string>

namespace {

// Successful calls do not clear this, so it is meaningful only after a failure. The pointer
// vdb_last_error returns is into this string and holds until the thread's next failure.
thread_local std::string lastError;

void fail(const QString& message)
{
    vdb::SetLastError(message);
}

// Runs `body` and turns every exception into the thread's last error, so that
// nothing is thrown across the C boundary.
template <class R, class F> R guarded(R onFailure, F body)
{
    try {
        return body();
    } catch (const vdb::Exception& e) {
        fail(e.message());
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    } catch (...) {
        fail(QStringLiteral("Unknown failure in the data engine"));
    }
    return onFailure;
}

QStringList paramLines(const char* params)
{
    QStringList lines;
    for (QString line : QString::fromUtf8(params).split(u'\n')) {
        // Accepts "\r\n" line ends as well. Blank lines are dropped, but other lines keep their
        // spaces, which may belong to a value.
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.trimmed().isEmpty()) lines << line;
    }
    return lines;
}

} // namespace

void vdb::SetLastError(const QString& message)
{
    lastError = message.toStdString();
}

extern "C" {

vdb_handle vdb_open(const char* driver, const char* params)
{
    return guarded<vdb_handle>(nullptr, [&]() -> vdb_handle {
        if (!driver || !*driver) {
            fail(QStringLiteral("vdb_open: no driver name given"));
            return nullptr;
        }
        auto connection = vdb::openConnection(QString::fromUtf8(driver), paramLines(params ? params : ""));
        return vdb::Session::Default().AddHandle(std::move(connection));
    });
}

int vdb_exec(vdb_handle handle, const char* sql)
{
    return guarded(-1, [&]() {
        vdb::Connection* connection = vdb::Session::Default().ConnectionOf(handle);
        if (!connection) {
            fail(QStringLiteral("vdb_exec: invalid database handle"));
            return -1;
        }
        if (!sql) {
            fail(QStringLiteral("vdb_exec: no statement given"));
            return -1;
        }
        connection->execute(QString::fromUtf8(sql), {});
        return 0;
    });
}

void vdb_close(vdb_handle handle)
{
    // The result is dropped because vdb_close returns nothing, so a bad handle shows only through
    // vdb_last_error.
    guarded(0, [&]() {
        if (!vdb::Session::Default().ConnectionOf(handle)) {
            fail(QStringLiteral("vdb_close: invalid database handle"));
            return 0;
        }
        vdb::Session::Default().CloseHandle(handle);
        return 0;
    });
}

const char* vdb_last_error(void)
{
    return lastError.c_str();
}

} // extern "C"
