#pragma once

#include <QString>
#include <stdexcept>

namespace vdb {

// Base of every failure the data engine reports; the message is what a user
// or the error dialog sees.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The database refused a statement or a connection; the message is the
// engine's own text.
class DatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A modify or delete sent by key that did not change exactly one row: the
// record was changed or deleted by another user since it was read. The
// message begins "Update failed", which the message table words for users.
class UpdateFailed : public DatabaseError {
public:
    explicit UpdateFailed(int changedRows);
};

// A value that cannot be turned into the requested type.
class ConversionError : public Exception {
public:
    using Exception::Exception;
};

// Sets the message that vdb_last_error() returns on the calling thread; an
// empty text clears it. A module that reports its own failures to a C host
// through the engine's last error sets it here.
void SetLastError(const QString& message);

// Wrong use of a dataset: a field or parameter that does not exist, a
// dataset not open, not in edit state, and so on.
class DataSetError : public Exception {
public:
    using Exception::Exception;
};

} // namespace vdb
