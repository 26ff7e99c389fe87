// The cut-mix module's own statements, the texts of the mix model as the
// module sends them, on a small copy of the host database.

#include "../db_sqlite/SqliteTestSupport.h"

#include "mixcorte/MixCorteModel.h"

namespace vdb::test {
namespace {

// Runs the module's SQL, written in the host's dialect, against a small SQLite-backed schema and
// compares the rows, column descriptions and affected-row counts. SetUp runs before each test and
// creates the schemas and tables, then registers SQL bodies for the packaged routines, then
// inserts the sample rows that the expected values rely on. The routines share state through
// VORTA.ESTADO, where a setter leaves a named value and a getter reads it. Statements of the mix
// model come from its own functions as lists of lines, while the others are spelled out in the
// tests.
class ModuleStatementsTest : public SqliteTest {
protected:
    void SetUp() override
    {
        // Schemas come before the tables in them, and MIX_CORTE before MIX_CORTE_ORIGEM, which
        // references it. The VDB$TEMP_TABLE rows describe VORTA_SESSION, ESTADO and PENDENTE by
        // name and column list instead of creating them with CREATE TABLE. The sequence starts at
        // 100, well above the sample mix ids 1 to 3.
        run({
            QStringLiteral("CREATE SCHEMA VORTA"),
            QStringLiteral("CREATE SCHEMA VORTA_FIS"),
            QStringLiteral("CREATE SCHEMA VORTA_VEN"),
            QStringLiteral("CREATE SCHEMA VORTA_PCP"),
            QStringLiteral("CREATE TABLE VORTA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, "
                           "RAZAO_SOCIAL VARCHAR2(60), LOGOTIPO BLOB)"),
            QStringLiteral(
                "CREATE TABLE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA NUMBER(4), DATA DATE, "
                "CHAVE NUMBER(12), ESPECIE VARCHAR2(40), DOCUMENTO VARCHAR2(40), DESCRICAO_ERRO VARCHAR2(4000))"),
            QStringLiteral("CREATE TABLE VORTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO NUMBER(10) PRIMARY KEY, "
                           "CODIGO_PRODUTO VARCHAR2(20), DESCRICAO VARCHAR2(100), TIPO_CLASSIFICACAO VARCHAR2(3))"),
            QStringLiteral("CREATE TABLE VORTA_PCP.MODELO_PALLET (ID_MODELO_PALLET NUMBER(10) PRIMARY KEY, "
                           "DESCRICAO VARCHAR2(60), TIPO CHAR(1), ATIVO NUMBER(1))"),
            QStringLiteral("CREATE TABLE VORTA_PCP.MIX_CORTE (ID_MIX_CORTE NUMBER(10) PRIMARY KEY, "
                           "DESCRICAO VARCHAR2(100) NOT NULL, FORMA_PESAGEM CHAR(1))"),
            QStringLiteral("CREATE TABLE VORTA_PCP.MIX_CORTE_ORIGEM (ID_MIX_CORTE_ORIGEM NUMBER(10) PRIMARY KEY, "
                           "ID_MIX_CORTE NUMBER(10) REFERENCES VORTA_PCP.MIX_CORTE (ID_MIX_CORTE), SEQUENCIAL_PRODUTO "
                           "NUMBER(10))"),
            QStringLiteral("CREATE TABLE VORTA_PCP.MIX_CORTE_DERIVADO (ID_MIX_CORTE_DERIVADO NUMBER(10) PRIMARY KEY, "
                           "ID_MIX_CORTE NUMBER(10), SEQUENCIAL_PRODUTO NUMBER(10), REUTILIZA_ETIQUETA NUMBER(1), "
                           "PERCENTUAL_PESO_ENTRADA NUMBER(5,2), PALETIZAR NUMBER(1), ID_MODELO_PALLET NUMBER(10))"),
            QStringLiteral("CREATE TABLE VORTA.MENSAGEM_ERRO (PADRAO VARCHAR2(100), MENSAGEM VARCHAR2(400))"),
            QStringLiteral("INSERT INTO \"VDB$TEMP_TABLE\" (NAME, COLUMNS) VALUES ('VORTA.VORTA_SESSION', "
                           "'NAME VARCHAR2(200), C_VALUE VARCHAR2(4000), N_VALUE NUMBER')"),
            QStringLiteral("INSERT INTO \"VDB$TEMP_TABLE\" (NAME, COLUMNS) VALUES ('VORTA.ESTADO', "
                           "'NAME VARCHAR2(60), N_VALUE NUMBER')"),
            QStringLiteral("INSERT INTO \"VDB$TEMP_TABLE\" (NAME, COLUMNS) VALUES ('VORTA_FIS.PENDENTE', "
                           "'CODIGO_EMPRESA NUMBER, DATA DATE, ESPECIE VARCHAR2(40), DESCRICAO_ERRO VARCHAR2(4000)')"),
            QStringLiteral("CREATE SEQUENCE VORTA_PCP.SQ_MIX_CORTE START WITH 100"),
        });
        // A function body is an expression, here a subquery in parentheses. With no EMPRESA row in
        // ESTADO it yields null, and the permission getters below behave the same way, which is
        // why their callers wrap them in NVL.
        routine("VORTA.PKG_VORTA.GET_EMPRESA", "FUNCTION",
            "(SELECT E.N_VALUE FROM VORTA.ESTADO E WHERE E.NAME = 'EMPRESA')");
        routine("VORTA.PKG_VORTA.GET_NO_INSERT", "FUNCTION",
            "(SELECT E.N_VALUE FROM VORTA.ESTADO E WHERE E.NAME = 'NO_INSERT')");
        routine("VORTA.PKG_VORTA.GET_NO_UPDATE", "FUNCTION",
            "(SELECT E.N_VALUE FROM VORTA.ESTADO E WHERE E.NAME = 'NO_UPDATE')");
        routine("VORTA.PKG_VORTA.GET_NO_DELETE", "FUNCTION",
            "(SELECT E.N_VALUE FROM VORTA.ESTADO E WHERE E.NAME = 'NO_DELETE')");
        // A procedure body is a list of statements parted by semicolons, with :1 standing for the
        // first argument. The old EMPRESA row is deleted first, so that a second call replaces the
        // company; otherwise two rows would be left for the getter's subquery.
        routine("VORTA.PKG_VORTA.SET_EMPRESA", "PROCEDURE",
            "DELETE VORTA.ESTADO WHERE NAME = 'EMPRESA'; INSERT INTO VORTA.ESTADO (NAME, N_VALUE) VALUES ('EMPRESA', "
            ":1)");
        routine("VORTA.SET_NLS_PARAMETERS", "PROCEDURE", "INSERT INTO VORTA.ESTADO (NAME, N_VALUE) VALUES ('NLS', 1)");
        // The argument is used twice: as the text matched against the stored patterns, and as the
        // fallback. MAX reduces several matches to one value and gives null for no match, and NVL
        // then returns the text unchanged.
        routine("VORTA.PKG_ERRO.MENSAGEM_ERRO", "FUNCTION",
            "NVL((SELECT MAX(M.MENSAGEM) FROM VORTA.MENSAGEM_ERRO M WHERE :1 LIKE M.PADRAO), :1)");
        // Copies the pending rows without removing them; ZERA_INCONSISTENCIA is what empties
        // PENDENTE. CHAVE and DOCUMENTO are not in the column list, so they stay null.
        routine("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "PROCEDURE",
            "INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, ESPECIE, DESCRICAO_ERRO) "
            "SELECT CODIGO_EMPRESA, DATA, ESPECIE, DESCRICAO_ERRO FROM VORTA_FIS.PENDENTE");
        routine("VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", "PROCEDURE", "DELETE VORTA_FIS.PENDENTE");
        // The rows include the odd cases the tests need: a company without a logo, an inactive
        // pallet model (3), a pallet type other than P and M (4), a mix with the unknown weighing
        // code 'Z' (3), and a derived line (20) whose flags and pallet model are null. Changing or
        // adding rows here shifts counts and row positions expected further down.
        run({
            QStringLiteral("INSERT INTO VORTA_FIS.EMPRESA VALUES (1, 'Frigorífico Ágil Ltda', x'424d00')"),
            QStringLiteral("INSERT INTO VORTA_FIS.EMPRESA VALUES (2, 'SEM LOGO', NULL)"),
            QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO VALUES (1, '1001', 'TRASEIRO BOI', 'CCO')"),
            QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO VALUES (2, '1002', 'DIANTEIRO BOI', 'CCO')"),
            QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO VALUES (7, '2001', 'PICANHA', 'COR')"),
            QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO VALUES (9, '2003', 'CONTRA FILÉ', 'COR')"),
            QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO VALUES (11, '2005', 'FILÉ MIGNON', 'COR')"),
            QStringLiteral("INSERT INTO VORTA_PCP.MODELO_PALLET VALUES (1, 'PBR', 'P', 1)"),
            QStringLiteral("INSERT INTO VORTA_PCP.MODELO_PALLET VALUES (2, 'MISTO', 'M', 1)"),
            QStringLiteral("INSERT INTO VORTA_PCP.MODELO_PALLET VALUES (3, 'VELHO', 'P', 0)"),
            QStringLiteral("INSERT INTO VORTA_PCP.MODELO_PALLET VALUES (4, 'OUTRO', 'X', 1)"),
            QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE VALUES (1, 'DESOSSA TRASEIRO', 'V')"),
            QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE VALUES (2, 'DESOSSA DIANTEIRO', 'B')"),
            QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE VALUES (3, 'ANTIGO', 'Z')"),
            QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE_ORIGEM VALUES (10, 1, 1)"),
            QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO VALUES (20, 1, 9, NULL, 60, NULL, NULL)"),
            QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE_DERIVADO VALUES (21, 1, 7, 1, 40, 1, 1)"),
        });
    }

    // Registers a routine by inserting its name, kind and SQL body into VDB$ROUTINE. The values
    // are bound, so quotes inside a body need no escaping.
    void routine(const char* name, const char* kind, const char* body)
    {
        db().execute(QStringLiteral("INSERT INTO \"VDB$ROUTINE\" (NAME, KIND, BODY) VALUES (:N, :K, :B)"),
            {{QStringLiteral("N"), name}, {QStringLiteral("K"), kind}, {QStringLiteral("B"), QString::fromUtf8(body)}});
    }

    // Joins the parts with line feeds and adds none at either end. A caller that appends the
    // result to another statement therefore passes "" as the first part, which puts a line break
    // between the two.
    static QString lines(std::initializer_list<const char*> parts)
    {
        QStringList out;
        for (const char* p : parts) out << QString::fromUtf8(p);
        return out.join(u'\n');
    }

    // A statement of the mix model as one text, its lines joined as a query
    // joins them.
    static QString statementText(const QStringList& statement) { return statement.join(u'\n'); }
};

TEST_F(ModuleStatementsTest, SessionAndCompanyRoutines)
{
    db().execute(QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;"), {});
    // The company is bound as the floating-point value 1.0, yet the getter must give a value equal
    // to the integer 1.
    db().execute(
        QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 1.0}});
    EXPECT_EQ(scalar(db(), QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual")), Variant(1));
    EXPECT_EQ(
        scalar(db(), QStringLiteral("select RAZAO_SOCIAL NOME from VORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"),
            {{QStringLiteral("empresa"), 1.0}}),
        Variant(QStringLiteral("Frigorífico Ágil Ltda")));
    // The logo query takes its company from the session routine, not from a parameter, so it
    // depends on the SET_EMPRESA call above. The explicit length 3 keeps the trailing zero byte of
    // x'424d00', which a plain C string would lose.
    EXPECT_EQ(
        scalar(db(),
            lines({"SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA", " WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA"})),
        Variant(QByteArray("BM\0", 3)));
    // Switching to company 2 must take effect for the same query text, and its null logo must
    // arrive as a null value, not as an empty byte array.
    db().execute(
        QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 2.0}});
    EXPECT_EQ(
        scalar(db(),
            lines({"SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA", " WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA"})),
        Variant());
}

TEST_F(ModuleStatementsTest, PermissionFlags)
{
    // The getters are written in mixed case here but registered in upper case, so the lookup has
    // to ignore case.
    const QString sql = QStringLiteral(
        "SELECT NVL(vorta.pkg_vorta.get_NO_INSERT,0) NO_INSERT, NVL(vorta.pkg_vorta.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(vorta.pkg_vorta.get_NO_DELETE,0) NO_DELETE from DUAL");
    // ESTADO has no permission rows yet, so the getters give null and NVL turns that into 0. Once
    // the NO_DELETE row is inserted, only the third flag changes to 1.
    EXPECT_EQ(rows(db(), sql), (Rows{{0, 0, 0}}));
    run({QStringLiteral("INSERT INTO VORTA.ESTADO VALUES ('NO_DELETE', 1)")});
    const auto cursor = db().open(sql, {});
    EXPECT_EQ(cursor->columns()[0].name, QStringLiteral("NO_INSERT"));
    EXPECT_EQ(rows(db(), sql), (Rows{{0, 0, 1}}));
}

TEST_F(ModuleStatementsTest, SequenceAndServerClock)
{
    // The first NEXTVAL gives the START WITH value itself, not the one after it.
    EXPECT_EQ(scalar(db(), QStringLiteral("SELECT VORTA_PCP.SQ_MIX_CORTE.NEXTVAL SEQUENCIAL FROM DUAL")), Variant(100));
    const auto clock = db().open(QStringLiteral("select sysdate \"Data\" from dual"), {});
    // A quoted alias keeps its spelling, "Data" and not "DATA". The kind must be DateTime although
    // the value comes from an expression and not from a declared column.
    EXPECT_EQ(clock->columns()[0].name, QStringLiteral("Data"));
    EXPECT_EQ(clock->columns()[0].kind, ColumnKind::DateTime);
}

TEST_F(ModuleStatementsTest, SessionParametersAreReadOnce)
{
    // The third row differs only in the case of its prefix. LIKE has to be case-sensitive, so this
    // row is neither read nor deleted.
    run({QStringLiteral("insert into vorta.vorta_session values ('*BDE*LANGUAGE', '2', 2)"),
        QStringLiteral("insert into vorta.vorta_session values ('*BDE*SERVER NAME', 'demo', 1)"),
        QStringLiteral("insert into vorta.vorta_session values ('*bde*X', 'x', 0)")});
    const QString read = QStringLiteral("select * from vorta.vorta_session where name like '*BDE*%' order by n_value");
    // The rows come back by n_value, so SERVER NAME (1) precedes LANGUAGE (2) although it was
    // inserted later.
    EXPECT_EQ(rows(db(), read), (Rows{{"*BDE*SERVER NAME", "demo", 1}, {"*BDE*LANGUAGE", "2", 2}}));
    // The count is 2 because the '*bde*X' row does not match. The following read is empty for the
    // same reason, even though that row is still in the table.
    EXPECT_EQ(db().execute(QStringLiteral("delete vorta.vorta_session where name like '*BDE*%'"), {}), 2);
    EXPECT_TRUE(rows(db(), read).empty());
}

TEST_F(ModuleStatementsTest, ErrorWordingAndAccountingBlocks)
{
    // The two pending rows are inserted with the later date first, so the report's ordering by
    // date has to reverse them.
    run({QStringLiteral("INSERT INTO VORTA.MENSAGEM_ERRO VALUES ('%UNIQUE constraint failed%', 'Registro duplicado.')"),
        QStringLiteral("INSERT INTO VORTA_FIS.PENDENTE VALUES (1, '2024-01-02 00:00:00', 'NF', 'CTB_ONLINE: conta')"),
        QStringLiteral("INSERT INTO VORTA_FIS.PENDENTE VALUES (1, '2024-01-01 00:00:00', 'NF', 'outra')")});
    const QString wording = QStringLiteral("select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual");
    EXPECT_EQ(scalar(db(), wording, {{QStringLiteral("1"), "UNIQUE constraint failed: X.Y"}}),
        Variant("Registro duplicado."));
    // No pattern matches this text, so it must come back unchanged, including its accented letter.
    EXPECT_EQ(scalar(db(), wording, {{QStringLiteral("1"), "Sequence X não existe!"}}),
        Variant(QStringLiteral("Sequence X não existe!")));

    // The block names the routine in lower case with no space before END, and the parser has to
    // accept both.
    db().execute(QStringLiteral("BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"), {});
    // i.* brings the six columns of the table at positions 0 to 5, which puts the shortened
    // description at position 6. The last part is a single blank, so the statement ends in a line
    // break and a space.
    const QString report = lines({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
        "  from vorta_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie", " "});
    const Rows listed = rows(db(), report);
    // Asserted, not merely expected, because the next lines index into the rows.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0][6], Variant("outra"));
    EXPECT_EQ(listed[1][6], Variant("CTB_ONLINE: conta"));
    // Unlike a quoted alias, the unquoted "descricao" is reported in upper case.
    EXPECT_EQ(db().open(report, {})->columns()[6].name, QStringLiteral("DESCRICAO"));

    // One block mixes a routine call with a plain DELETE. The routine clears the pending rows and
    // the DELETE clears the stored ones, and the two checks after it cover one table each.
    db().execute(QStringLiteral("BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                                "DELETE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"),
        {});
    EXPECT_TRUE(rows(db(), report).empty());
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from vorta_fis.pendente")), Variant(0));
}

TEST_F(ModuleStatementsTest, MixListWithItsSortingAndFilterParts)
{
    const QString base = statementText(mixcorte::mixListSql());
    // Mix 3 has the code 'Z', which has no option, so its text is null while the row itself stays
    // listed.
    EXPECT_EQ(rows(db(), base),
        (Rows{{1, "DESOSSA TRASEIRO", "V", QStringLiteral("Virtual na Saída")},
            {2, "DESOSSA DIANTEIRO", "B", QStringLiteral("Balança")}, {3, "ANTIGO", "Z", Variant()}}));
    // The sorting and filter parts are appended straight to the base statement, with comment lines
    // marking their places even when a part is empty. By description ANTIGO comes before both
    // DESOSSA rows, so mix 3 moves to the front.
    const QString sorted
        = base + lines({"", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""});
    EXPECT_EQ(rows(db(), sorted).front().front(), Variant(3));
    // The pattern finds mixes 1 and 2 and the OR adds mix 3, hence three rows.
    const QString filtered = base
        + lines({"", "/* Clausula WHERE */", "WHERE ", "  \"DESCRICAO\" LIKE '%DESOSSA%' ", "OR  \"ID_MIX_CORTE\" = 3",
            "/* Clausula ORDER BY */", "ORDER BY \"ID_MIX_CORTE\" DESC"});
    EXPECT_EQ(rows(db(), filtered).size(), 3u);
    // A trial adds AND 1 = 0, so the statement is parsed and its columns are resolved without
    // returning rows. The empty result says nothing about the pattern; what counts is that opening
    // it succeeds.
    const QString trial
        = base + lines({"", "/* Clausula WHERE */", "WHERE ", "  \"DESCRICAO\" LIKE '%desossa%' ", "AND 1 = 0"});
    EXPECT_TRUE(rows(db(), trial).empty());
    // A number field filtered with a text that is no literal fails the trial.
    const QString invalid
        = base + lines({"", "/* Clausula WHERE */", "WHERE ", "  \"ID_MIX_CORTE\" LIKE %5% ", "AND 1 = 0"});
    EXPECT_NE(openErrorOf(db(), invalid), QString());
}

TEST_F(ModuleStatementsTest, MixRowWrites)
{
    // One list serves both the insert and the modify. OLD_ID_MIX_CORTE carries the key under which
    // the row is stored, apart from the new ID_MIX_CORTE.
    const ParamList mix = {{QStringLiteral("ID_MIX_CORTE"), 4.0}, {QStringLiteral("DESCRICAO"), "NOVO"},
        {QStringLiteral("FORMA_PESAGEM"), "B"}, {QStringLiteral("OLD_ID_MIX_CORTE"), 4.0}};
    EXPECT_EQ(db().execute(statementText(mixcorte::mixInsertSql()), mix), 1);
    ParamList changed = mix;
    // The positions refer to the order of the list above: 0 is the new key and 2 the weighing
    // mode. The old key stays 4, so the update finds row 4 and renumbers it to 5.
    changed[0].value = 5.0;
    changed[2].value = "T";
    EXPECT_EQ(db().execute(statementText(mixcorte::mixModifySql()), changed), 1);
    EXPECT_EQ(scalar(db(), QStringLiteral("select forma_pesagem from vorta_pcp.mix_corte where id_mix_corte = 5")),
        Variant("T"));
    // The parameter name is given in another mix of upper and lower case than in the list above
    // and must still bind. Deleting row 5 leaves the three sample mixes.
    EXPECT_EQ(db().execute(statementText(mixcorte::mixDeleteSql()), {{QStringLiteral("old_ID_MIX_CORTE"), 5.0}}), 1);
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from vorta_pcp.mix_corte")), Variant(3));
}

TEST_F(ModuleStatementsTest, OriginRowsReadAndWritten)
{
    const QString read = statementText(mixcorte::originReadSql());
    const ParamList mix1 = {{QStringLiteral("id_mix_corte"), 1.0}};
    db().execute(statementText(mixcorte::originInsertSql()),
        {{QStringLiteral("ID_MIX_CORTE_ORIGEM"), 11.0}, {QStringLiteral("ID_MIX_CORTE"), 1.0},
            {QStringLiteral("SEQUENCIAL_PRODUTO"), 2.0}});
    // A line whose product is gone is not listed.
    run({QStringLiteral("insert into vorta_pcp.mix_corte_origem values (12, 1, 99)")});
    EXPECT_EQ(rows(db(), read, mix1), (Rows{{10, 1, 1, "1001", "TRASEIRO BOI"}, {11, 1, 2, "1002", "DIANTEIRO BOI"}}));
    const auto columns = db().open(read, mix1)->columns();
    EXPECT_EQ(columns[4].name, QStringLiteral("DESCRICAO_PRODUTO"));
    // The size comes from the declared VARCHAR2(100) of the product's description, not from the
    // length of the values.
    EXPECT_EQ(columns[4].size, 100);
    db().execute(statementText(mixcorte::originModifySql()),
        {{QStringLiteral("ID_MIX_CORTE_ORIGEM"), 11.0}, {QStringLiteral("ID_MIX_CORTE"), 2.0},
            {QStringLiteral("SEQUENCIAL_PRODUTO"), 2.0}, {QStringLiteral("OLD_ID_MIX_CORTE_ORIGEM"), 11.0}});
    db().execute(statementText(mixcorte::originDeleteSql()),
        {{QStringLiteral("OLD_ID_MIX_CORTE_ORIGEM"), 10.0}});
    EXPECT_TRUE(rows(db(), read, mix1).empty());
    EXPECT_EQ(rows(db(), read, {{QStringLiteral("id_mix_corte"), 2.0}}).size(), 1u);
}

TEST_F(ModuleStatementsTest, DerivedRowsWithTheOuterJoinOnPalletModels)
{
    const QString read = statementText(mixcorte::derivedReadSql());
    const ParamList mix1 = {{QStringLiteral("id_mix_corte"), 1.0}};
    EXPECT_EQ(rows(db(), read, mix1),
        (Rows{{21, 1, 7, 1, "2001", "PICANHA", 40, 1, 1, "PBR"},
            {20, 1, 9, 0, "2003", QStringLiteral("CONTRA FILÉ"), 60, 0, Variant(), Variant()}}));
    const auto columns = db().open(read, mix1)->columns();
    EXPECT_EQ(columns[3].kind, ColumnKind::Float);
    EXPECT_EQ(columns[9].kind, ColumnKind::String);
    EXPECT_EQ(columns[9].name, QStringLiteral("DESCRICAO_MODELO_PALLET"));

    const QString update = statementText(mixcorte::derivedModifySql());
    db().execute(update,
        {{QStringLiteral("ID_MIX_CORTE_DERIVADO"), 20.0}, {QStringLiteral("ID_MIX_CORTE"), 1.0},
            {QStringLiteral("SEQUENCIAL_PRODUTO"), 9.0}, {QStringLiteral("REUTILIZA_ETIQUETA"), 0.0},
            {QStringLiteral("PERCENTUAL_PESO_ENTRADA"), 59.5}, {QStringLiteral("PALETIZAR"), 0.0},
            {QStringLiteral("ID_MODELO_PALLET"), Variant()}, {QStringLiteral("OLD_ID_MIX_CORTE_DERIVADO"), 20.0}});
    // Looks at the table itself, because the read statement shows 0 for a stored null as well and
    // could not tell whether the update wrote the flag.
    EXPECT_EQ(scalar(db(),
                  QStringLiteral(
                      "select reutiliza_etiqueta from vorta_pcp.mix_corte_derivado where id_mix_corte_derivado = 20")),
        Variant(0));
    EXPECT_EQ(rows(db(), read, mix1)[1][6], Variant(59.5));
    EXPECT_EQ(db().execute(statementText(mixcorte::derivedDeleteSql()),
                  {{QStringLiteral("old_id_mix_corte_derivado"), 21.0}}),
        1);
    EXPECT_EQ(rows(db(), read, mix1).size(), 1u);
}

TEST_F(ModuleStatementsTest, PalletAndLabelOptionLists)
{
    const QString pallets = statementText(mixcorte::palletModelListSql());
    const Rows listed = rows(db(), pallets);
    ASSERT_EQ(listed.size(), 4u);
    // The list opens with a blank choice whose ORDEM is 0, ahead of the models with ORDEM 1. Of
    // the four models the inactive number 3 is left out, which makes four rows with the blank one.
    EXPECT_EQ(listed[0], (Row{Variant(), Variant(), Variant(), 0}));
    Rows models(listed.begin() + 1, listed.end());
    // Sorted here by id so that the comparison does not depend on the order among the models. The
    // blank row was left out above, so the ids compared are not null.
    std::sort(models.begin(), models.end(), [](const Row& a, const Row& b) { return a[0].toFloat() < b[0].toFloat(); });
    // Type P reads as "Produto" and M as "Misto"; the type 'X' of model 4 has no wording and gives
    // null, but the model stays selectable.
    EXPECT_EQ(models, (Rows{{1, "PBR", "Produto", 1}, {2, "MISTO", "Misto", 1}, {4, "OUTRO", Variant(), 1}}));
    const auto columns = db().open(pallets, {})->columns();
    EXPECT_EQ(columns[0].kind, ColumnKind::Float);
    EXPECT_EQ(columns[3].name, QStringLiteral("ORDEM"));

    const QString labels = statementText(mixcorte::labelOptionListSql());
    // The number of label options depends on the weighing mode: the scale mode B offers two and
    // the virtual modes V and T three. A missing mode, given either as a null string or as a null
    // value, counts like B.
    const struct {
        Variant mode;
        size_t options;
    } cases[] = {{"B", 2}, {"V", 3}, {"T", 3}, {QString(), 2}, {Variant(), 2}};
    for (const auto& c : cases)
        EXPECT_EQ(rows(db(), labels, {{QStringLiteral("forma_pesagem"), c.mode}}).size(), c.options)
            << c.mode.toString();
    // The third row, present for V but not for B, is the option not to print.
    EXPECT_EQ(
        rows(db(), labels, {{QStringLiteral("FORMA_PESAGEM"), "V"}})[2][1], Variant(QStringLiteral("Não Imprimir")));
}

TEST_F(ModuleStatementsTest, ProductSearchWrappedWithSearchAndOrder)
{
    // The argument is the mix whose derived products are left out of the search. The statement is
    // wrapped as a subquery, so that the outer filter and order can use its quoted, accented
    // column names.
    const QString statement = mixcorte::derivedProductSearchSql(1);
    const QString wrapped = QStringLiteral("SELECT * FROM (\n") + statement
        + QStringLiteral("\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"Código\"");
    const auto cursor = db().open(wrapped, {});
    ASSERT_EQ(cursor->columns().size(), 3u);
    EXPECT_EQ(cursor->columns()[1].name, QStringLiteral("Código"));
    EXPECT_EQ(cursor->columns()[2].name, QStringLiteral("Descrição"));
    EXPECT_EQ(rows(db(), wrapped).size(), 3u); // products 7 and 9 are already derived products of mix 1

    const QString searched = QStringLiteral("SELECT * FROM (\n") + statement
        + QStringLiteral("\n)\n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE '%FILÉ%' \n/* Clausula ORDER BY "
                         "*/\nORDER BY \"Código\"");
    // Both CONTRA FILÉ and FILÉ MIGNON contain the searched word, but product 9 already belongs to
    // mix 1, so only product 11 remains.
    EXPECT_EQ(rows(db(), searched), (Rows{{11, "2005", QStringLiteral("FILÉ MIGNON")}}));
    // Without Upper on the column and with a lower-case pattern nothing matches, since LIKE
    // compares case exactly.
    const QString lowerCase = QStringLiteral("SELECT * FROM (\n") + statement
        + QStringLiteral("\n)\n/* Clausula WHERE */\nWHERE \"Descrição\" LIKE '%filé%' \n/* Clausula ORDER BY */");
    EXPECT_TRUE(rows(db(), lowerCase).empty());
    // An empty quoted name stands for a search with no column chosen. It has to fail on opening
    // rather than be taken as an empty text and return no rows.
    const QString noColumn = QStringLiteral("SELECT * FROM (\n") + statement
        + QStringLiteral("\n)\n/* Clausula WHERE */\nWHERE Upper(\"\") LIKE '%A%' \n/* Clausula ORDER BY */");
    EXPECT_NE(openErrorOf(db(), noColumn), QString());
}

TEST_F(ModuleStatementsTest, FilterOnADateColumn)
{
    // The dates use slashes while the format has hyphens, and the conversion must accept that. The
    // first value has no time part and the second is at 08:00.
    run({QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, ESPECIE) "
                        "VALUES (1, TO_DATE('31/12/2023', 'DD-MM-YYYY'), 'NF')"),
        QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, ESPECIE) "
                       "VALUES (1, TO_DATE('01/01/2024 08:00:00', 'DD-MM-YYYY HH24:MI:SS'), 'NF')")});
    // The equality finds the first row. The second, 1 January at 08:00, lies before the range that
    // starts on 2 January, so exactly one row is left. Read month first, 02/01 would be 1
    // February, so the format's day-first order matters.
    const QString filtered = lines({"SELECT * FROM (select i.* from vorta_fis.inconsistencia_contabilizacao i)",
        "/* Clausula WHERE */", "WHERE ", "  \"DATA\" = TO_DATE('31/12/2023', 'DD-MM-YYYY') ",
        "OR  \"DATA\" BETWEEN TO_DATE('02/01/2024', 'DD-MM-YYYY') AND TO_DATE('03/01/2024', 'DD-MM-YYYY') "});
    EXPECT_EQ(rows(db(), filtered).size(), 1u);
}

} // namespace
} // namespace vdb::test
