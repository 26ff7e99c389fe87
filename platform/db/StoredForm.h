#pragma once

#include "oracle/SelectList.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <vector>

// What the stored forms of both drivers' translations (KeptTranslations.h)
// are made of: a stream of one format, a version ahead of the rest, the
// select list's column sources, and lists of pieces.
namespace vdb {

// Writes a stored form: `write(out)` after the form's version.
template <typename Write> QByteArray writeStoredForm(qint32 version, Write write)
{
    QByteArray form;
    QDataStream out(&form, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << version;
    write(out);
    return form;
}

// Reads a stored form of that version with `read(in)`; false when it is of
// another version or does not read back whole.
template <typename Read> bool readStoredForm(const QByteArray& form, qint32 version, Read read)
{
    QDataStream in(form);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 formVersion = 0;
    in >> formVersion;
    if (formVersion != version) return false;
    read(in);
    return in.status() == QDataStream::Ok && in.atEnd();
}

// Marks the stream as not reading back whole unless `valid`.
inline void requireRead(QDataStream& in, bool valid)
{
    if (!valid) in.setStatus(QDataStream::ReadCorruptData);
}

namespace oracle {
QDataStream& operator<<(QDataStream& out, const ColumnSource& source);
QDataStream& operator>>(QDataStream& in, ColumnSource& source);
} // namespace oracle

template <typename T> void writeList(QDataStream& out, const std::vector<T>& items)
{
    out << qint32(items.size());
    for (const T& item : items) out << item;
}

template <typename T> void readList(QDataStream& in, std::vector<T>& items)
{
    qint32 count = 0;
    in >> count;
    requireRead(in, count >= 0);
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) in >> items.emplace_back();
}

} // namespace vdb
