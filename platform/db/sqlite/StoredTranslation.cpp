/*
 * Turns a Translation into bytes and back through QDataStream, so that it can outlive the process.
 * Both directions handle the same fields in the same order, and each statement passes through the
 * stream operators here. Passwords are not written by those operators, and a translation that has
 * one is refused in either direction.
 */
#include "StoredTranslation.h"

#include "../StoredForm.h"

#include <algorithm>

namespace vdb::sqlite {

// Found by argument-dependent lookup from the lists of statements, so not
// in the unnamed namespace.
QDataStream& operator<<(QDataStream& out, const EngineStatement& st)
{
    out << qint32(st.kind) << st.text << st.paramNames;
    writeList(out, st.columnSources);
    writeList(out, st.widthSources);
    return out << st.name << st.start << st.increment;
}

QDataStream& operator>>(QDataStream& in, EngineStatement& st)
{
    qint32 kind = 0;
    in >> kind >> st.text >> st.paramNames;
    readList(in, st.columnSources);
    readList(in, st.widthSources);
    in >> st.name >> st.start >> st.increment;
    // The bounds are the two ends of the accepted range, so a kind added outside Sql to SetRole
    // needs them changed too.
    requireRead(in, kind >= int(EngineStatement::Kind::Sql) && kind <= int(EngineStatement::Kind::SetRole));
    st.kind = EngineStatement::Kind(kind);
    return in;
}

namespace {

// Must change whenever the fields or their order change, so that forms in the old layout can be
// told apart.
constexpr qint32 formVersion = 1;

bool holdsPassword(const Translation& translation)
{
    return std::any_of(translation.statements.begin(), translation.statements.end(), [](const EngineStatement& st) {
        // SetRole counts even with an empty password: the stream leaves the password out, so after
        // reading only the kind can reveal such a statement.
        return st.kind == EngineStatement::Kind::SetRole || !st.password.isEmpty();
    });
}

} // namespace

QByteArray storedForm(const Translation& translation)
{
    if (holdsPassword(translation)) return {};
    return writeStoredForm(formVersion, [&](QDataStream& out) {
        writeList(out, translation.statements);
        out << translation.atomic << translation.touchesCatalogue << translation.changesTables;
    });
}

std::optional<Translation> translationFromStoredForm(const QByteArray& form)
{
    Translation translation;
    const bool whole = readStoredForm(form, formVersion, [&](QDataStream& in) {
        readList(in, translation.statements);
        in >> translation.atomic >> translation.touchesCatalogue >> translation.changesTables;
    });
    if (!whole || holdsPassword(translation)) return std::nullopt;
    return translation;
}

} // namespace vdb::sqlite
