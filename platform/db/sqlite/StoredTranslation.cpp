#include "StoredTranslation.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace vdb::sqlite {

namespace {

constexpr qint32 formVersion = 1;

QDataStream& operator<<(QDataStream& out, const EngineStatement& st);
QDataStream& operator>>(QDataStream& in, EngineStatement& st);

QDataStream& operator<<(QDataStream& out, const oracle::ColumnSource& source)
{
    return out << qint32(source.kind) << source.tables << source.column << qint32(source.width);
}

QDataStream& operator>>(QDataStream& in, oracle::ColumnSource& source)
{
    qint32 kind = 0;
    qint32 width = 0;
    in >> kind >> source.tables >> source.column >> width;
    if (kind < int(ColumnKind::Unknown) || kind > int(ColumnKind::Blob)) in.setStatus(QDataStream::ReadCorruptData);
    source.kind = ColumnKind(kind);
    source.width = width;
    return in;
}

template <typename T> QDataStream& operator<<(QDataStream& out, const std::vector<T>& items)
{
    out << qint32(items.size());
    for (const T& item : items) out << item;
    return out;
}

template <typename T> QDataStream& operator>>(QDataStream& in, std::vector<T>& items)
{
    qint32 count = 0;
    in >> count;
    if (count < 0) in.setStatus(QDataStream::ReadCorruptData);
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) in >> items.emplace_back();
    return in;
}

QDataStream& operator<<(QDataStream& out, const EngineStatement& st)
{
    return out << qint32(st.kind) << st.text << st.paramNames << st.columnSources << st.widthSources << st.name
               << st.start << st.increment;
}

QDataStream& operator>>(QDataStream& in, EngineStatement& st)
{
    qint32 kind = 0;
    in >> kind >> st.text >> st.paramNames >> st.columnSources >> st.widthSources >> st.name >> st.start
        >> st.increment;
    if (kind < int(EngineStatement::Kind::Sql) || kind > int(EngineStatement::Kind::SetRole))
        in.setStatus(QDataStream::ReadCorruptData);
    st.kind = EngineStatement::Kind(kind);
    return in;
}

bool holdsPassword(const Translation& translation)
{
    return std::any_of(translation.statements.begin(), translation.statements.end(), [](const EngineStatement& st) {
        return st.kind == EngineStatement::Kind::SetRole || !st.password.isEmpty();
    });
}

} // namespace

QByteArray storedForm(const Translation& translation)
{
    if (holdsPassword(translation)) return {};
    QByteArray form;
    QDataStream out(&form, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << formVersion << translation.statements << translation.atomic << translation.touchesCatalogue
        << translation.changesTables;
    return form;
}

std::optional<Translation> translationFromStoredForm(const QByteArray& form)
{
    QDataStream in(form);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0;
    in >> version;
    if (version != formVersion) return std::nullopt;
    Translation translation;
    in >> translation.statements >> translation.atomic >> translation.touchesCatalogue >> translation.changesTables;
    if (in.status() != QDataStream::Ok || !in.atEnd() || holdsPassword(translation)) return std::nullopt;
    return translation;
}

} // namespace vdb::sqlite
