#pragma once

#include "Catalogue.h"
#include "../oracle/SelectList.h"

#include <QList>
#include <functional>
#include <QString>
#include <QStringList>
#include <vector>

namespace vdb::sqlite {

// One statement as the engine runs it: SQL for SQLite, or a command the
// driver carries out itself.
struct EngineStatement {
    enum class Kind { Sql, CreateSequence, DropSequence, CreateSchema, SetRole };
    Kind kind = Kind::Sql;
    QString text; // Sql: the SQLite text, parameters as ?1, ?2, ...
    QStringList paramNames; // Sql: name of ?1, ?2, ... as first written
    std::vector<oracle::ColumnSource> columnSources; // Sql: where each select-list item comes from
    // Sql: where the widths come from, when they are not those of
    // columnSources (stored functions put in place); empty otherwise.
    std::vector<oracle::ColumnSource> widthSources;
    QString name; // sequence, schema or role (upper case)
    qint64 start = 1; // CreateSequence
    qint64 increment = 1; // CreateSequence
    QString password; // SetRole; never shown
};

// The result of translating one statement text.
struct Translation {
    std::vector<EngineStatement> statements;
    bool atomic = false; // an anonymous block or procedure call: all or nothing
    bool touchesCatalogue = false; // names a "VDB$" table or creates a schema or sequence
    bool changesTables = false; // CREATE, DROP or ALTER: translations made before may read old column types
    QString text() const; // for diagnostics; never holds a password
};

// Rewrites a statement text in the Oracle dialect into what the engine runs:
// schema-qualified names, sequence draws, inlined routines, anonymous
// blocks, DELETE without FROM, the (+) outer-join mark, '' as NULL, the ||
// operator that skips NULLs, division that keeps fractions, DATE arithmetic
// in days, and named parameters. Strings, quoted names and comments are never touched.
// Raises DatabaseError for constructs it cannot translate.
// `columnKind` tells the declared kind of a table column (Unknown when it
// cannot); without it a number column compared with text is not checked
// and a DATE column is no date to + and -.
Translation translateOracle(
    const QString& sql, const CatalogueSnapshot& catalogue, const oracle::ColumnKindLookup& columnKind = {});

} // namespace vdb::sqlite
