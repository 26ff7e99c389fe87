/*
 * Loads SQL scripts from the library's resources, cuts them into statements and runs these one by
 * one. Splitting works on the lexer's tokens rather than on raw text, so a ';' within a string or
 * comment token does not end a statement.
 */
#include "SqlScript.h"

#include "Driver.h"
#include "Errors.h"
#include "SqlLexer.h"

#include <QFile>

namespace mixcorte::server {

namespace {

bool isStatementEnd(const vdb::SqlToken& token)
{
    return token.kind == vdb::SqlToken::Kind::Symbol && token.text == u';';
}

bool carriesCode(const vdb::SqlToken& token)
{
    return token.kind != vdb::SqlToken::Kind::Whitespace && token.kind != vdb::SqlToken::Kind::Comment;
}

QString firstLine(const QString& statement)
{
    return statement.section(u'\n', 0, 0).trimmed();
}

} // namespace

QStringList splitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    bool hasCode = false;
    // Closes the statement gathered so far; without code, as after ";;", nothing is added.
    const auto finish = [&] {
        if (hasCode) statements << current.trimmed();
        current.clear();
        hasCode = false;
    };
    for (const vdb::SqlToken& token : vdb::tokenizeSql(script)) {
        if (isStatementEnd(token)) {
            finish();
            continue;
        }
        // Comments between statements are dropped; inside one they stay.
        if (!hasCode && !carriesCode(token)) continue;
        hasCode = true;
        current += token.text;
    }
    finish();
    return statements;
}

QString serverScript(const QString& fileName)
{
    QFile file(QStringLiteral(":/mixcorte/server/sql/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw vdb::Exception(QStringLiteral("Script do servidor não encontrado: ") + fileName);
    return QString::fromUtf8(file.readAll());
}

void runSqlScript(vdb::Connection& connection, const QString& script)
{
    for (const QString& statement : splitSqlScript(script)) {
        try {
            connection.execute(statement, {});
        } catch (const vdb::DatabaseError& e) {
            // Statements before the failing one have already run; this function opens no
            // transaction and undoes nothing.
            throw vdb::DatabaseError(e.message() + QStringLiteral("\n(") + firstLine(statement) + u')');
        }
    }
}

} // namespace mixcorte::server
