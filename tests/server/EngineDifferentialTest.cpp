// Both engines side by side: the same demo database built as an SQLite file
// and on the PostgreSQL server (MIXCORTE_PG), the module's own statements
// and the Oracle statements users meet run on each, and the two answers
// compared: the same rows in the same order, the same column names, field
// kinds and sizes, and for a statement that fails the same worded error.

#include "QuerySupport.h"
#include "ScratchDatabase.h"
#include "mixcorte/MixCorteModel.h"

#include "Errors.h"
#include "TDatabase.h"
#include "TQuery.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

using testsupport::Params;
using testsupport::Row;

const QString kEmbeddedAlias = QStringLiteral("EMBEDDED_SIDE");
const QString kServerAlias = QStringLiteral("SERVER_SIDE");

// A scratch database on the engine chosen here, whatever MIXCORTE_ENGINE
// says for the rest of the run.
std::unique_ptr<mixcorte::server::ScratchDatabase> scratchOn(bool server, const QString& alias)
{
    const QByteArray before = qgetenv("MIXCORTE_ENGINE");
    qputenv("MIXCORTE_ENGINE", server ? "postgresql" : "sqlite");
    std::unique_ptr<mixcorte::server::ScratchDatabase> db;
    try {
        db = std::make_unique<mixcorte::server::ScratchDatabase>(mixcorte::server::Content::DemoData, alias);
    } catch (...) {
        qputenv("MIXCORTE_ENGINE", before);
        throw;
    }
    qputenv("MIXCORTE_ENGINE", before);
    return db;
}

struct Column {
    QString name;
    vdb::TFieldType type;
    int size;
};

bool operator==(const Column& a, const Column& b)
{
    return a.name == b.name && a.type == b.type && a.size == b.size;
}

// What one engine answered: the columns and rows, or the error.
struct Answer {
    std::vector<Column> columns;
    std::vector<Row> rows;
    QString error;   // a failure as the user reads it
};

void PrintTo(const Answer& a, std::ostream* os)
{
    if (!a.error.isEmpty()) {
        *os << "error " << a.error.toStdString();
        return;
    }
    *os << a.columns.size() << " columns (";
    for (const Column& c : a.columns) *os << c.name.toStdString() << ":" << int(c.type) << "/" << c.size << " ";
    *os << "), " << a.rows.size() << " rows";
    for (size_t i = 0; i < a.rows.size() && i < 5; ++i) {
        *os << "\n  ";
        for (const vdb::Variant& v : a.rows[i]) *os << v.toString().toStdString() << " | ";
    }
}

bool operator==(const Answer& a, const Answer& b)
{
    return a.columns == b.columns && a.rows == b.rows && a.error == b.error;
}

// What the user reads of an engine's error: its text as the message table
// of the same database words it. An error the table does not word reaches
// the user as Oracle's text, to which the server adds its own detail: it is
// compared by its Oracle number. The online accounting's refusal, which the
// error dialog tells by its mark, is that mark.
QString wordedError(const QString& alias, const QString& message)
{
    static const QString accountingMark = QStringLiteral("CTB_ONLINE");
    if (message.contains(accountingMark)) return accountingMark;
    vdb::TQuery q;
    q.DatabaseName = alias;
    q.SetSQL(QStringLiteral("SELECT vorta.pkg_erro.mensagem_erro(:texto) FROM DUAL"));
    q.ParamByName(QStringLiteral("texto")).SetAsString(message);
    q.Open();
    const QString worded = q.Fields(0)->AsString();
    return worded.startsWith(QLatin1String("ORA-")) ? worded.left(9) : worded;
}

Answer ask(const QString& alias, const QStringList& sql, const Params& params)
{
    vdb::TQuery q;
    q.DatabaseName = alias;
    q.SetSQL(sql);
    for (const auto& [name, value] : params) q.ParamByName(name).SetValue(value);
    Answer answer;
    try {
        q.Open();
        for (int i = 0; i < q.FieldCount(); ++i) {
            const vdb::TField* f = q.Fields(i);
            answer.columns.push_back({f->FieldName(), f->DataType(), f->Size()});
        }
        for (q.First(); !q.Eof(); q.Next()) {
            Row row;
            for (int i = 0; i < q.FieldCount(); ++i) row.push_back(q.Fields(i)->Value());
            answer.rows.push_back(std::move(row));
        }
    } catch (const vdb::Exception& e) {
        answer.error = wordedError(alias, e.message());
    }
    return answer;
}

// A write run on one engine inside a transaction that is rolled back, so
// every case meets the demo data as built; its error, or empty.
QString writeErrorOf(const mixcorte::server::ScratchDatabase& db, const QStringList& sql, const Params& params)
{
    vdb::TDatabase& database = db.database();
    vdb::TQuery q;
    q.DatabaseName = database.DatabaseName();
    q.SetSQL(sql);
    for (const auto& [name, value] : params) q.ParamByName(name).SetValue(value);
    database.StartTransaction();
    QString error;
    try {
        q.ExecSQL();
    } catch (const vdb::Exception& e) {
        error = wordedError(q.DatabaseName, e.message());
    }
    database.Rollback();
    return error;
}

class EngineDifferential : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("MIXCORTE_PG")) return;
        embedded_ = scratchOn(false, kEmbeddedAlias).release();
        server_ = scratchOn(true, kServerAlias).release();
    }

    static void TearDownTestSuite()
    {
        delete server_;
        delete embedded_;
        server_ = embedded_ = nullptr;
    }

    void SetUp() override
    {
        if (!server_) GTEST_SKIP() << "MIXCORTE_PG names no PostgreSQL server (scripts/test.sh starts one)";
    }

    // Each suite's two databases live as long as the suite.
    static inline mixcorte::server::ScratchDatabase* embedded_ = nullptr;
    static inline mixcorte::server::ScratchDatabase* server_ = nullptr;
};

struct ReadCase {
    const char* name;
    QStringList sql;
    Params params;
    // The statement orders its rows only partly: rows that tie come in each
    // engine's own order, so they are compared as sets.
    bool partlyOrdered = false;
};

Answer withRowsSorted(Answer a)
{
    std::sort(a.rows.begin(), a.rows.end(), [](const Row& x, const Row& y) {
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
            [](const vdb::Variant& l, const vdb::Variant& r) { return l.toString() < r.toString(); });
    });
    return a;
}

// The product searches as the lookup dialog opens and narrows them.
QStringList searched(const QString& statement, const QString& condition)
{
    return {QStringLiteral("SELECT * FROM ("), statement, QStringLiteral(")"), condition,
            QStringLiteral("/* Clausula ORDER BY */")};
}

TEST_F(EngineDifferential, TheModulesStatementsGiveTheSameRowsColumnsKindsAndSizes)
{
    using mixcorte::derivedProductSearchSql;
    using mixcorte::originProductSearchSql;
    const std::vector<ReadCase> cases = {
        {"mix list", mixcorte::mixListSql(), {}},
        {"stored mix", mixcorte::mixStoredSql(), {{QStringLiteral("id_mix_corte"), 1.0}}},
        {"origin lines", mixcorte::originReadSql(), {{QStringLiteral("id_mix_corte"), 1.0}}},
        {"derived lines with and without a pallet", mixcorte::derivedReadSql(), {{QStringLiteral("id_mix_corte"), 1.0}}},
        {"derived lines of another mix", mixcorte::derivedReadSql(), {{QStringLiteral("id_mix_corte"), 2.0}}},
        {"pallet models", mixcorte::palletModelListSql(), {}, true},
        {"label options, by scale", mixcorte::labelOptionListSql(), {{QStringLiteral("forma_pesagem"), QStringLiteral("B")}}},
        {"label options, by piece", mixcorte::labelOptionListSql(), {{QStringLiteral("forma_pesagem"), QStringLiteral("V")}}},
        {"origin product search", searched(originProductSearchSql(1), QStringLiteral("/* Clausula WHERE */")), {}},
        {"derived product search, a word",
         searched(derivedProductSearchSql(1), QStringLiteral("WHERE Upper(\"Descrição\") LIKE '%BOI%' ")), {}},
        {"the session's company", {QStringLiteral("SELECT VORTA.PKG_VORTA.GET_EMPRESA FROM DUAL")}, {}},
        {"a raw error worded", {QStringLiteral("SELECT vorta.pkg_erro.mensagem_erro(:t) texto FROM DUAL")},
         {{QStringLiteral("t"), QStringLiteral("ORA-00001: unique constraint (VORTA_PCP.PK_MIX_CORTE) violated")}}},
        {"'' is null and NULLs sort last",
         {QStringLiteral("SELECT M.ID_MIX_CORTE, NVL('', 'vazio') V, DECODE(M.FORMA_PESAGEM, 'B', NULL, M.FORMA_PESAGEM) F"),
          QStringLiteral("  FROM VORTA_PCP.MIX_CORTE M ORDER BY 3, 1")},
         {}},
        {"NVL of a text column and a number, of the text's kind and size",
         {QStringLiteral("SELECT D.ID_MIX_CORTE_DERIVADO, NVL(MP.DESCRICAO, 0) MODELO, NVL(D.ID_MODELO_PALLET, '0') ID"),
          QStringLiteral("  FROM VORTA_PCP.MIX_CORTE_DERIVADO D, VORTA_PCP.MODELO_PALLET MP"),
          QStringLiteral(" WHERE MP.ID_MODELO_PALLET(+) = D.ID_MODELO_PALLET ORDER BY 1")},
         {}},
        {"a text that is no number", {QStringLiteral("SELECT TO_NUMBER('doze') FROM DUAL")}, {}},
        {"a division by zero", {QStringLiteral("SELECT 1 / 0 FROM DUAL")}, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Answer embedded = ask(kEmbeddedAlias, c.sql, c.params);
        Answer server = ask(kServerAlias, c.sql, c.params);
        EXPECT_FALSE(embedded.rows.empty() && embedded.error.isEmpty() && embedded.columns.empty())
            << "the case reads nothing on the embedded engine";
        if (c.partlyOrdered) {
            embedded = withRowsSorted(std::move(embedded));
            server = withRowsSorted(std::move(server));
        }
        EXPECT_EQ(server, embedded);
    }
}

struct DateCase {
    const char* name;
    const char* expression; // of d, 31/01/2024 06:00:00
    const char* oracle; // Oracle's answer, written out
};

// Oracle's DATE arithmetic counts in days: a date plus or minus a number is
// a date, a date minus a date the days between them, a number.
TEST_F(EngineDifferential, DateArithmeticCountsInDaysAsOracleDoes)
{
    const DateCase cases[] = {
        {"a day and a half later", "d + 1.5", "to_date('01/02/2024 18:00:00', 'DD/MM/YYYY HH24:MI:SS')"},
        {"half a day earlier", "d - 0.5", "to_date('30/01/2024 18:00:00', 'DD/MM/YYYY HH24:MI:SS')"},
        {"the days first", "2 + d", "to_date('02/02/2024 06:00:00', 'DD/MM/YYYY HH24:MI:SS')"},
        {"an hour as a fraction of a day", "d + 1/24", "to_date('31/01/2024 07:00:00', 'DD/MM/YYYY HH24:MI:SS')"},
        {"a third of a day, to the second", "d + 1/3", "to_date('31/01/2024 14:00:00', 'DD/MM/YYYY HH24:MI:SS')"},
        {"whole days across a month's end", "d + 30", "to_date('01/03/2024 06:00:00', 'DD/MM/YYYY HH24:MI:SS')"},
        {"the days between two dates", "date '2024-03-01' - d", "29.75"},
        {"the days between a date and one before it", "d - (d - 2.5)", "2.5"},
        {"a sum read left to right", "d - 1 - to_date('29/01/2024', 'DD/MM/YYYY')", "1.25"},
        {"the days since a date, a number again", "(d + 1) - d + 1", "2"},
        {"SYSDATE less days", "sysdate - (sysdate - 3)", "3"},
        {"in a call", "nvl(d - 1, d)", "to_date('30/01/2024 06:00:00', 'DD/MM/YYYY HH24:MI:SS')"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList sql = {QStringLiteral("SELECT %1 V, %2 ORACLE").arg(QLatin1String(c.expression), QLatin1String(c.oracle)),
            QStringLiteral("  FROM (SELECT TO_DATE('31/01/2024 06:00:00', 'DD/MM/YYYY HH24:MI:SS') D FROM DUAL) X")};
        const Answer embedded = ask(kEmbeddedAlias, sql, {});
        ASSERT_EQ(embedded.rows.size(), 1u) << embedded.error.toStdString();
        EXPECT_EQ(embedded.rows[0][0], embedded.rows[0][1]);
        EXPECT_EQ(embedded.columns[0].type, embedded.columns[1].type);
        EXPECT_EQ(ask(kServerAlias, sql, {}), embedded);
    }

    // A DATE column changed by an UPDATE, read in the select list and in a
    // condition, in a transaction that each engine then rolls back.
    const QStringList written = {
        QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE)"),
        QStringLiteral("VALUES (1, TO_DATE('31/01/2024 06:00:00', 'DD/MM/YYYY HH24:MI:SS') - 0.25, 7)")};
    const QStringList moved = {QStringLiteral("UPDATE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO SET DATA = DATA + 0.25"),
        QStringLiteral(" WHERE DATA - 7 < SYSDATE AND CHAVE = 7")};
    const QStringList read = {
        QStringLiteral("SELECT I.DATA + 1 AMANHA, TO_DATE('01/02/2024 06:00:00', 'DD/MM/YYYY HH24:MI:SS') ORACLE,"),
        QStringLiteral("       I.DATA - I.DATA DIAS, 1 + I.DATA - 1 HOJE"),
        QStringLiteral("  FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO I WHERE I.CHAVE = 7")};
    const auto answerAfterWrites = [&](const mixcorte::server::ScratchDatabase& db) {
        vdb::TDatabase& database = db.database();
        database.StartTransaction();
        Answer answer;
        try {
            for (const QStringList& sql : {written, moved}) {
                vdb::TQuery q;
                q.DatabaseName = database.DatabaseName();
                q.SetSQL(sql);
                q.ExecSQL();
            }
            answer = ask(database.DatabaseName(), read, {});
        } catch (const vdb::Exception& e) {
            answer.error = e.message();
        }
        database.Rollback();
        return answer;
    };
    const Answer embedded = answerAfterWrites(*embedded_);
    ASSERT_EQ(embedded.rows.size(), 1u) << embedded.error.toStdString();
    EXPECT_EQ(embedded.rows[0][0], embedded.rows[0][1]);
    EXPECT_EQ(embedded.rows[0][2], vdb::Variant(0.0));
    ASSERT_EQ(embedded.columns.size(), 4u);
    EXPECT_EQ(embedded.columns[0].type, vdb::TFieldType::ftDateTime);
    EXPECT_EQ(embedded.columns[2].type, vdb::TFieldType::ftFloat);
    EXPECT_EQ(embedded.columns[3].type, vdb::TFieldType::ftDateTime);
    EXPECT_EQ(answerAfterWrites(*server_), embedded);
}

struct WriteCase {
    const char* name;
    QStringList sql;
    Params params;
};

TEST_F(EngineDifferential, WritesThatTheTablesRefuseFailWithTheSameWordedError)
{
    const QStringList mixInsert = mixcorte::mixInsertSql();
    const auto mix = [](double id, const QString& description, const QString& mode) {
        return Params{{QStringLiteral("ID_MIX_CORTE"), id}, {QStringLiteral("DESCRICAO"), description},
                      {QStringLiteral("FORMA_PESAGEM"), mode}};
    };
    const std::vector<WriteCase> cases = {
        {"a key already used", mixInsert, mix(1, QStringLiteral("DE NOVO"), QStringLiteral("B"))},
        {"a required column left empty", mixInsert, mix(90, QString(), QStringLiteral("B"))},
        {"a text longer than its column", mixInsert, mix(91, QString(101, u'X'), QStringLiteral("B"))},
        {"a number with more digits than its column", mixInsert, mix(1e12, QStringLiteral("GRANDE"), QStringLiteral("B"))},
        {"a line of a product that does not exist", mixcorte::originInsertSql(),
         {{QStringLiteral("ID_MIX_CORTE_ORIGEM"), 900.0}, {QStringLiteral("ID_MIX_CORTE"), 1.0},
          {QStringLiteral("SEQUENCIAL_PRODUTO"), 987654.0}}},
        {"a mix that still has lines", {QStringLiteral("DELETE FROM VORTA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO IN "
                                                       "(SELECT SEQUENCIAL_PRODUTO FROM VORTA_PCP.MIX_CORTE_ORIGEM)")},
         {}},
        {"a mix the online accounting refuses", mixInsert, mix(92, QStringLiteral("CONTABILIZAR TESTE"), QStringLiteral("B"))},
        {"a date column given a text that is no date as dates are stored",
         {QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE)"),
          QStringLiteral("VALUES (1, '2023-12-31', 8)")},
         {}},
        {"a date column given a date as dates are stored",
         {QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE)"),
          QStringLiteral("VALUES (1, '2023-12-31 08:30:00', 8)")},
         {}},
        {"a write that is allowed", mixInsert, mix(93, QStringLiteral("NOVO MIX"), QStringLiteral("V"))},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString embedded = writeErrorOf(*embedded_, c.sql, c.params);
        EXPECT_EQ(writeErrorOf(*server_, c.sql, c.params), embedded);
    }
}

} // namespace
