#pragma once

#include "PostgresDialect.h"

#include <QByteArray>
#include <optional>

namespace vdb::postgres {

// The form a translation is kept in between processes (see KeptTranslations),
// and the translation it gives back. One that binds values of its own or
// holds a secret (SET ROLE and its password) has no stored form (empty).
QByteArray storedForm(const PgTranslation& translation);
std::optional<PgTranslation> translationFromStoredForm(const QByteArray& form);

} // namespace vdb::postgres
