#pragma once

#include "../Driver.h"
#include "../oracle/SelectList.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace vdb::postgres {

struct PgColumns;

// One statement as the server runs it.
struct PgStatement {
    QString text; // parameters as $1, $2, ...
    QStringList paramNames; // name of $1, $2, ... as first written
    bool returnsRows = false; // a query (SELECT, WITH, VALUES)
    ParamList ownValues; // values the translation binds itself, ahead of the caller's
    // A query's select list as the Oracle text gives it, for the widths of
    // its computed text columns (oracle/SelectList.h).
    std::vector<oracle::ColumnSource> columnSources;
    // How its last opening described its columns, for the next one to take
    // again (PostgresCursor); the translation is otherwise never changed.
    mutable std::shared_ptr<const PgColumns> lastColumns;

    // The text as the server receives it (UTF-8), made at its first sending.
    const QByteArray& sentText() const
    {
        if (sentText_.isEmpty()) sentText_ = text.toUtf8();
        return sentText_;
    }

private:
    mutable QByteArray sentText_;
};

// The result of translating one statement text.
struct PgTranslation {
    std::vector<PgStatement> statements;
    bool atomic = false; // an anonymous block: all or nothing
    bool setsRole = false; // SET ROLE: the session runs it again when it connects again
    QStringList secrets; // values no message may show (a role's password)
    QString text() const;
};

// Rewrites a statement text in the Oracle dialect into PostgreSQL's.
// Names: Oracle folds unquoted names to upper case, PostgreSQL to lower
// case. Statements keep unquoted names unquoted, so the server folds them
// (objects are made by the same statements, so their names fold alike);
// a quoted name all in capitals is Oracle's spelling of an unquoted one and
// is written in lower case; result column names come back in upper case
// (the cursor turns a name all in lower case to upper case).
// `columnKind`, when given, tells the declared kind of a table's column: a
// text written for a DATE column in an INSERT's VALUES or an UPDATE's SET
// must then be a date in the layout dates are stored in, 'YYYY-MM-DD
// HH24:MI:SS', as the embedded engine's DATE columns take no other (ORA-01861).
// Raises DatabaseError for constructs it cannot translate.
PgTranslation translateForPostgres(const QString& sql, const oracle::ColumnKindLookup& columnKind = {});

} // namespace vdb::postgres
