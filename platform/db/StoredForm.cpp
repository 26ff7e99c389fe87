/*
 * Streams a column source as kind, tables, column and width, in the same order both ways; a kind
 * read outside the enum's range marks the stream corrupt.
 */
#include "StoredForm.h"

namespace vdb::oracle {

QDataStream& operator<<(QDataStream& out, const ColumnSource& source)
{
    return out << qint32(source.kind) << source.tables << source.column << qint32(source.width);
}

QDataStream& operator>>(QDataStream& in, ColumnSource& source)
{
    qint32 kind = 0;
    qint32 width = 0;
    in >> kind >> source.tables >> source.column >> width;
    requireRead(in, kind >= int(ColumnKind::Unknown) && kind <= int(ColumnKind::Blob));
    source.kind = ColumnKind(kind);
    source.width = width;
    return in;
}

} // namespace vdb::oracle
