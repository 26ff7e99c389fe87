// What the database itself refuses, and what it lets through, on a fresh
// demo database.

#include "ScratchDatabase.h"

#include "QuerySupport.h"
#include "mixcorte/MixCorteModel.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;
using vdb::Variant;

class SchemaConstraints : public ::testing::Test {
protected:
    mixcorte::server::ScratchDatabase db;
};

struct RefusalCase {
    const char* name;
    const char* statement;
    const char* engineText;
    const char* serverText; // the server's refusal is worded as Oracle's
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public SchemaConstraints, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, TheDatabaseRefusesTheRowAndKeepsWhatItHad)
{
    const QString error = databaseErrorOf([] { execSql({QString::fromUtf8(GetParam().statement)}); });
    const char* expected = mixcorte::server::ScratchDatabase::onServer() ? GetParam().serverText : GetParam().engineText;
    EXPECT_TRUE(error.contains(QLatin1String(expected))) << error.toStdString();
}

// Demo facts used below: mix 1 takes product 1 as origin and product 7 as
// derived; products 1 to 31 and pallet models 1 to 6 exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"origin_of_unknown_mix", "INSERT INTO VORTA_PCP.MIX_CORTE_ORIGEM VALUES (90, 99, 1)",
                    "FOREIGN KEY constraint failed", "ORA-02291"},
        RefusalCase{"origin_of_unknown_product", "INSERT INTO VORTA_PCP.MIX_CORTE_ORIGEM VALUES (90, 1, 999)",
                    "FOREIGN KEY constraint failed", "ORA-02291"},
        RefusalCase{"derived_of_unknown_mix",
                    "INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO VALUES (90, 99, 7, 0, 10, 0, NULL)",
                    "FOREIGN KEY constraint failed", "ORA-02291"},
        RefusalCase{"derived_on_unknown_pallet_model",
                    "INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO VALUES (90, 1, 12, 0, 10, 1, 77)",
                    "FOREIGN KEY constraint failed", "ORA-02291"},
        RefusalCase{"product_still_in_a_mix", "DELETE FROM VORTA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1",
                    "FOREIGN KEY constraint failed", "ORA-02292"},
        RefusalCase{"pallet_model_still_in_use", "DELETE FROM VORTA_PCP.MODELO_PALLET WHERE ID_MODELO_PALLET = 1",
                    "FOREIGN KEY constraint failed", "ORA-02292"},
        RefusalCase{"origin_product_twice_in_a_mix", "INSERT INTO VORTA_PCP.MIX_CORTE_ORIGEM VALUES (90, 1, 1)",
                    "UNIQUE constraint failed", "ORA-00001"},
        RefusalCase{"derived_product_twice_in_a_mix",
                    "INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO VALUES (90, 1, 7, 0, 5, 0, NULL)",
                    "UNIQUE constraint failed", "ORA-00001"},
        RefusalCase{"mix_key_taken", "INSERT INTO VORTA_PCP.MIX_CORTE VALUES (1, 'OUTRA', 'B')",
                    "UNIQUE constraint failed", "ORA-00001"},
        RefusalCase{"product_code_taken",
                    "INSERT INTO VORTA_VEN.PRODUTO VALUES (90, '1001', 'OUTRO TRASEIRO', 'CCO')",
                    "UNIQUE constraint failed", "ORA-00001"},
        RefusalCase{"mix_without_description", "INSERT INTO VORTA_PCP.MIX_CORTE VALUES (90, '', 'B')",
                    "NOT NULL constraint failed", "ORA-01400"},
        RefusalCase{"origin_without_product", "INSERT INTO VORTA_PCP.MIX_CORTE_ORIGEM VALUES (90, 1, NULL)",
                    "NOT NULL constraint failed", "ORA-01400"},
        RefusalCase{"text_as_percentage",
                    "INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO VALUES (90, 1, 12, 0, 'dez', 0, NULL)",
                    "CHECK constraint failed", "ORA-01722"},
        RefusalCase{"text_as_mix_key", "UPDATE VORTA_PCP.MIX_CORTE SET ID_MIX_CORTE = 'A1' WHERE ID_MIX_CORTE = 3",
                    "CHECK constraint failed", "ORA-01722"},
        RefusalCase{"text_as_company_code", "INSERT INTO VORTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES ('UM', 'X')",
                    "CHECK constraint failed", "ORA-01722"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AcceptCase {
    const char* name;
    const char* statement;
};

void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }

class Acceptance : public SchemaConstraints, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(Acceptance, TheDatabaseTakesTheRow)
{
    EXPECT_EQ(databaseErrorOf([] { execSql({QString::fromUtf8(GetParam().statement)}); }), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Acceptance,
    ::testing::Values(
        // Nothing stops a product from going in and coming out of one mix.
        AcceptCase{"origin_product_also_derived", "INSERT INTO VORTA_PCP.MIX_CORTE_ORIGEM VALUES (90, 1, 7)"},
        AcceptCase{"same_product_in_another_mix", "INSERT INTO VORTA_PCP.MIX_CORTE_ORIGEM VALUES (90, 3, 1)"},
        AcceptCase{"number_written_as_text_digits", "INSERT INTO VORTA_PCP.MIX_CORTE VALUES ('90', 'NOVO', 'B')"},
        AcceptCase{"weighing_mode_outside_the_codes", "INSERT INTO VORTA_PCP.MIX_CORTE VALUES (90, 'NOVO', 'X')"},
        AcceptCase{"derived_without_codes",
                   "INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO VALUES (90, 1, 12, NULL, NULL, NULL, NULL)"}),
    [](const auto& info) { return std::string(info.param.name); });

double linesOf(double mix)
{
    return selectValue("SELECT (SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_ORIGEM WHERE ID_MIX_CORTE = :M) + "
                       "(SELECT COUNT(*) FROM VORTA_PCP.MIX_CORTE_DERIVADO WHERE ID_MIX_CORTE = :M) FROM DUAL",
                       {{"M", mix}})
        .toFloat();
}

TEST_F(SchemaConstraints, DeletingAMixTakesItsLinesAlongAndNoOtherMixLines)
{
    const double otherMixLines = linesOf(3);
    ASSERT_GT(linesOf(2), 0);

    execSql(mixcorte::mixDeleteSql(), {{"OLD_id_mix_corte", 2.0}});

    EXPECT_EQ(linesOf(2), 0);
    EXPECT_EQ(linesOf(3), otherMixLines);
}

// Read from the engine's own catalogue: a foreign key counts as indexed when
// some index starts with its column.
TEST_F(SchemaConstraints, EveryForeignKeyLeadsAnIndex)
{
    const QStringList embeddedCatalogue = {
        "SELECT T.NAME, F.\"from\", (SELECT COUNT(*) FROM PRAGMA_INDEX_LIST(T.NAME) I, PRAGMA_INDEX_INFO(I.NAME) C",
        "                          WHERE C.SEQNO = 0 AND C.NAME = F.\"from\") INDEXES",
        "FROM SQLITE_MASTER T, PRAGMA_FOREIGN_KEY_LIST(T.NAME) F WHERE T.TYPE = 'table'"};
    // The server's catalogue names the same: each single-column foreign key and the indexes its column leads.
    const QStringList serverCatalogue = {
        "SELECT K.TABLE_NAME, K.COLUMN_NAME, (SELECT COUNT(*) FROM PG_INDEXES I WHERE I.SCHEMANAME = K.TABLE_SCHEMA",
        "   AND I.TABLENAME = K.TABLE_NAME AND (I.INDEXDEF LIKE '%(' || K.COLUMN_NAME || ')%'",
        "     OR I.INDEXDEF LIKE '%(' || K.COLUMN_NAME || ',%')) INDEXES",
        "FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS T, INFORMATION_SCHEMA.KEY_COLUMN_USAGE K",
        "WHERE T.CONSTRAINT_TYPE = 'FOREIGN KEY' AND K.CONSTRAINT_NAME = T.CONSTRAINT_NAME",
        "  AND K.CONSTRAINT_SCHEMA = T.CONSTRAINT_SCHEMA AND K.ORDINAL_POSITION = 1"};
    const auto foreignKeys
        = rowsOf(*openQuery(mixcorte::server::ScratchDatabase::onServer() ? serverCatalogue : embeddedCatalogue));

    ASSERT_GE(foreignKeys.size(), 5u);
    for (const Row& key : foreignKeys)
        EXPECT_GE(key[2].toFloat(), 1) << key[0].toString().toStdString() << "." << key[1].toString().toStdString();
}

} // namespace
