#pragma once

#include "OracleDialect.h"

#include <QByteArray>
#include <optional>

namespace vdb::sqlite {

// The form a translation is kept in between processes (see KeptTranslations),
// and the translation it gives back: the same statements, parameters,
// column sources and flags. A translation that holds a role's password has
// no stored form (empty), so no password ever reaches a file. A form that
// does not read back whole gives nothing.
QByteArray storedForm(const Translation& translation);
std::optional<Translation> translationFromStoredForm(const QByteArray& form);

} // namespace vdb::sqlite
