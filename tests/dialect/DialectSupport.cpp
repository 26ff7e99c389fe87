/*
 * Runs single statements on a scratch database and parses the file of translation cases. A
 * statement is translated, then opened or executed inside a transaction that is rolled back, with
 * database errors turned into text for the caller. The case reader goes line by line and collects
 * text for the current part until a marker or title changes it; a misplaced marker ends the
 * reading with an exception.
 */
#include "DialectSupport.h"

#include "Errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <stdexcept>

namespace dialecttest {

// The session is opened from scratch_, which is declared first in the class and so is built before
// connection_ and destroyed after it.
SchemaDatabase::SchemaDatabase()
    : scratch_(mixcorte::server::Content::SchemaOnly, QStringLiteral("Dialect_Test"))
    , connection_(scratch_.openSession())
{
}

QString tryStatement(vdb::Connection& connection, const QString& sql)
{
    try {
        connection.translate(sql);
    } catch (const vdb::DatabaseError& e) {
        return e.message();
    }
    QString error;
    try {
        if (!connection.inTransaction()) connection.startTransaction();
        try {
            auto cursor = connection.open(sql, {});
            const int columns = int(cursor->columns().size());
            // Reading each value lets conversion errors show; the limit of 1000 rows keeps a huge
            // result from being read to its end.
            for (int row = 0; row < 1000 && cursor->next(); ++row)
                for (int i = 0; i < columns; ++i) cursor->value(i);
        } catch (const vdb::DatabaseError& e) {
            // The exact text of this error tells that the statement has no result set, so it is
            // executed instead. Any other error goes on to the outer handler, as does one from
            // execute.
            if (e.message() != QLatin1String("The statement returns no rows")) throw;
            connection.execute(sql, {});
        }
    } catch (const vdb::DatabaseError& e) {
        error = e.message();
    }
    try {
        if (connection.inTransaction()) connection.rollback();
    } catch (const vdb::DatabaseError&) {
        // A statement that ended the transaction itself leaves none to roll back.
    }
    return error;
}

namespace {

enum class Part { Outside, Oracle, Expected, Postgres };

QString joinedLines(QStringList lines)
{
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    return lines.join(u'\n');
}

} // namespace

std::vector<PassCase> readPassCases(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString());
    QTextStream in(&file);
    std::vector<PassCase> cases;
    Part part = Part::Outside;
    QStringList oracle, expected, postgres;
    // Stores the collected lines in the last case, so it must run before the next case is added
    // and once more at the end of the file.
    const auto finish = [&] {
        if (cases.empty() || part == Part::Outside) return;
        if (part == Part::Oracle)
            throw std::runtime_error("case without an expectation: " + cases.back().title.toStdString());
        cases.back().oracle = joinedLines(oracle);
        cases.back().expected = joinedLines(expected).trimmed();
        cases.back().postgres = joinedLines(postgres).trimmed();
    };
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine();
        // These markers are tested before the general title branch, which would otherwise take
        // them as titles. The engine part may follow only the Oracle text, so it comes before any
        // PostgreSQL part; the check also keeps cases.back() from running on an empty list.
        if (line.startsWith(QLatin1String("@@ engine")) || line.startsWith(QLatin1String("@@ error"))) {
            if (part != Part::Oracle) throw std::runtime_error("misplaced marker at line " + std::to_string(number));
            cases.back().hasEngine = true;
            cases.back().expectsError = line.startsWith(QLatin1String("@@ error"));
            part = Part::Expected;
        } else if (line.trimmed() == QLatin1String("@@ postgresql") || line.trimmed() == QLatin1String("@@ postgresql error")) {
            if (part != Part::Oracle && part != Part::Expected)
                throw std::runtime_error("misplaced marker at line " + std::to_string(number));
            cases.back().hasPostgres = true;
            cases.back().postgresExpectsError = line.trimmed().endsWith(QLatin1String("error"));
            part = Part::Postgres;
        } else if (line.startsWith(QLatin1String("@@ "))) {
            finish();
            PassCase next;
            next.title = line.mid(3).trimmed();
            next.line = number;
            cases.push_back(next);
            oracle.clear();
            expected.clear();
            postgres.clear();
            part = Part::Oracle;
        } else if (part == Part::Oracle) {
            oracle << line;
        } else if (part == Part::Expected && !line.startsWith(u'#')) {
            expected << line;
        } else if (part == Part::Postgres && !line.startsWith(u'#')) {
            postgres << line;
        }
    }
    finish();
    return cases;
}

QString collapsedBlanks(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

} // namespace dialecttest
