#pragma once

#include "Errors.h"

#include <QString>
#include <exception>

// The silent abort: ends an operation without any further message. The
// application object swallows it; every other exception is shown.
class EAbort : public vdb::Exception {
public:
    EAbort();
    explicit EAbort(const QString& message);
};

// Throws EAbort.
[[noreturn]] void Abort();

// The text an exception carries: the message of our own exceptions, what()
// of any other standard exception.
QString ExceptionMessage(const std::exception& e);
