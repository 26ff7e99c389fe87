/*
 * Raises the abort exception and extracts message text from exceptions, preferring
 * vdb::Exception's own QString to decoding what() as UTF-8.
 */
#include "EAbort.h"

EAbort::EAbort() : EAbort(QStringLiteral("Operation aborted")) {}

EAbort::EAbort(const QString& message) : vdb::Exception(message) {}

void Abort()
{
    throw EAbort();
}

QString ExceptionMessage(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const vdb::Exception*>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}
