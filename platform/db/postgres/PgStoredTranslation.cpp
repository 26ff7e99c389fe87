/*
 * Writes a translation to bytes and reads it back through QDataStream, with one stream operator
 * pair for a statement and a list of statements plus the atomic flag around it. Translations with
 * role changes, secrets or own values are turned away before anything is written.
 */
#include "PgStoredTranslation.h"

#include "../StoredForm.h"

#include <algorithm>

namespace vdb::postgres {

// Found by argument-dependent lookup from the lists of statements, so not
// in the unnamed namespace.
QDataStream& operator<<(QDataStream& out, const PgStatement& st)
{
    // ownValues is not written; mayBeKept has made sure that it is empty. The reading operator
    // must take the fields in this same order.
    out << st.text << st.paramNames << st.returnsRows;
    writeList(out, st.columnSources);
    return out;
}

QDataStream& operator>>(QDataStream& in, PgStatement& st)
{
    in >> st.text >> st.paramNames >> st.returnsRows;
    readList(in, st.columnSources);
    return in;
}

namespace {

constexpr qint32 formVersion = 1;

bool mayBeKept(const PgTranslation& translation)
{
    return !translation.setsRole && translation.secrets.isEmpty()
        && std::all_of(translation.statements.begin(), translation.statements.end(),
            [](const PgStatement& st) { return st.ownValues.empty(); });
}

} // namespace

QByteArray storedForm(const PgTranslation& translation)
{
    if (!mayBeKept(translation)) return {};
    return writeStoredForm(formVersion, [&](QDataStream& out) {
        writeList(out, translation.statements);
        out << translation.atomic;
    });
}

std::optional<PgTranslation> translationFromStoredForm(const QByteArray& form)
{
    PgTranslation translation;
    const bool whole = readStoredForm(form, formVersion, [&](QDataStream& in) {
        readList(in, translation.statements);
        in >> translation.atomic;
    });
    // A form that was not read whole may have filled part of the translation, so all of it is
    // dropped.
    if (!whole) return std::nullopt;
    return translation;
}

} // namespace vdb::postgres
