/*
 * Asks the server's catalogue for the type of a column that an Oracle select list names, trying
 * its candidate tables in order until one has it.
 */
#include "PgCatalogue.h"

#include "PgSession.h"

#include <libpq-fe.h>

namespace vdb::postgres {

std::optional<DeclaredColumn> declaredColumn(PgSession& session, const oracle::ColumnSource& source)
{
    // to_regclass gives NULL for a table that does not exist, so the query finds no row and the
    // loop goes on.
    static const QByteArray sql = "SELECT atttypid, atttypmod FROM pg_catalog.pg_attribute "
                                  "WHERE attrelid = pg_catalog.to_regclass($1) AND attname = $2 AND NOT attisdropped";
    static const QStringList names = {QStringLiteral("t"), QStringLiteral("c")};
    // CIDADE is looked up as cidade, while a name with any lower-case letter keeps its case.
    const QString column = source.column == source.column.toUpper() ? source.column.toLower() : source.column;
    for (const QString& table : source.tables) {
        const BoundValues values = boundValues(names, {{names[0], Variant(table)}, {names[1], Variant(column)}});
        const Result found = session.run(sql, &values);
        if (PQntuples(found.get()) > 0)
            return DeclaredColumn{QByteArray(PQgetvalue(found.get(), 0, 0)).toUInt(),
                QByteArray(PQgetvalue(found.get(), 0, 1)).toInt()};
    }
    return std::nullopt;
}

} // namespace vdb::postgres
