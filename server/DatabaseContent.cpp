/*
 * Adds to a new database what depends on its rows or on computed values: the logo, the key
 * sequences and the salted password hashes. The functions run SQL on the caller's connection and
 * leave transactions to the caller. createSequences reads its start values through readRows, so it
 * has to run after the rows are loaded.
 */
#include "DatabaseContent.h"

#include "DemoLogo.h"
#include "DemoDatabase.h"
#include "Driver.h"
#include "sqlite/Catalogue.h"

namespace mixcorte::server {

namespace {

// Each sequence draws the keys of one table.
struct KeySequence {
    const char* sequence;
    const char* table;
    const char* key;
};
const KeySequence keySequences[] = {
    {"VORTA_PCP.SQ_MIX_CORTE", "VORTA_PCP.MIX_CORTE", "ID_MIX_CORTE"},
    {"VORTA_PCP.SQ_MIX_CORTE_ORIGEM", "VORTA_PCP.MIX_CORTE_ORIGEM", "ID_MIX_CORTE_ORIGEM"},
    {"VORTA_PCP.SQ_MIX_CORTE_DERIVADO", "VORTA_PCP.MIX_CORTE_DERIVADO", "ID_MIX_CORTE_DERIVADO"},
};

const QString hexDigits = QStringLiteral("0123456789abcdef");
constexpr int saltLength = 32;

} // namespace

const QString roleName = QStringLiteral("VORTA_USER");

std::vector<Row> readRows(vdb::Connection& connection, const QString& sql, const vdb::ParamList& params)
{
    std::vector<Row> rows;
    // The rows are copied out and the cursor goes with this function, so callers can run other
    // statements while they walk the result.
    auto cursor = connection.open(sql, params);
    const int columnCount = int(cursor->columns().size());
    while (cursor->next()) {
        Row row;
        for (int i = 0; i < columnCount; ++i) row.push_back(cursor->value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

void storeDemoLogo(vdb::Connection& connection)
{
    connection.execute(QStringLiteral("UPDATE VORTA_FIS.EMPRESA SET LOGOTIPO = :LOGOTIPO"),
                       {{QStringLiteral("LOGOTIPO"), toBmp(demoLogo())}});
}

void createSequences(vdb::Connection& connection)
{
    for (const KeySequence& s : keySequences) {
        // MAX over an empty table is NULL, which NVL turns into 0, so the sequence starts at 1; a
        // highest key of 7 gives 8. An aggregate without GROUP BY returns one row, so front() has
        // something to read.
        const auto rows = readRows(connection, QStringLiteral("SELECT NVL(MAX(%1), 0) + 1 FROM %2")
                                                   .arg(QLatin1String(s.key), QLatin1String(s.table)));
        const int start = rows.front().front().toInt();
        connection.execute(QStringLiteral("CREATE SEQUENCE %1 START WITH %2").arg(QLatin1String(s.sequence)).arg(start),
                           {});
    }
}

void storeSaltedHash(vdb::Connection& connection, const QString& table, const QString& name, const QString& password)
{
    // A new salt for each call gives equal passwords different hashes; it is stored beside the
    // hash because checking a password needs it again.
    const QString salt = randomPassword(saltLength, hexDigits);
    connection.execute(QStringLiteral("INSERT INTO %1 (NAME, SALT, PASSWORD_HASH) VALUES (:NAME, :SALT, :HASH)").arg(table),
                       {{QStringLiteral("NAME"), name},
                        {QStringLiteral("SALT"), salt},
                        {QStringLiteral("HASH"), vdb::passwordHash(salt, password)}});
}

} // namespace mixcorte::server
