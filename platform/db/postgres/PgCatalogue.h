#pragma once

#include "../oracle/SelectList.h"

#include <optional>

namespace vdb::postgres {

class PgSession;

// A table column's type as the server's catalogue declares it.
struct DeclaredColumn {
    unsigned int type = 0; // pg_type.oid
    int modifier = -1; // atttypmod: a width or a precision, with its header
};

// The column that a source names, in the first of its tables that holds
// it (an unquoted name, in capitals as Oracle keeps it, is the server's in
// lower case); none when no table of the source holds it.
std::optional<DeclaredColumn> declaredColumn(PgSession& session, const oracle::ColumnSource& source);

} // namespace vdb::postgres
