// The Oracle dialect as the engine runs it: each case is a statement text
// and what it must do on a real database.

#include "SqliteTestSupport.h"

namespace vdb::test {
namespace {

// Both schemas hold a table named cliente, with three rows in loja and one in outra, so a
// statement that loses or mixes up its schema gives a different count or name. The expected values
// in the DialectTest cases are worked out from exactly these rows.
class DialectTest : public SqliteTest {
protected:
    void SetUp() override
    {
        // Schemas come first, then the tables in them, then the rows. Bruno is the one row with a
        // null cidade, which the NULL cases rely on, and outra's id 10 lies above those of loja,
        // so a union of the two shows in max(id).
        run({QStringLiteral("create schema loja"), QStringLiteral("CREATE SCHEMA Outra"),
            QStringLiteral("create table loja.cliente (id number primary key, nome varchar2(40), cidade varchar2(40))"),
            QStringLiteral("create table outra.cliente (id number primary key, nome varchar2(40))"),
            QStringLiteral("insert into loja.cliente values (1, 'Ana', 'Porto')"),
            QStringLiteral("insert into loja.cliente values (2, 'Bruno', null)"),
            QStringLiteral("insert into loja.cliente values (3, 'Carla', 'Lisboa')"),
            QStringLiteral("insert into outra.cliente values (10, 'Zé')")});
    }

    // The table name is pasted into the statement, since a name cannot be bound as a parameter;
    // pass it as it would be written in SQL, schema included.
    int count(const QString& table) { return scalar(db(), QStringLiteral("select count(*) from ") + table).toInt(); }
};

// One statement and the single value it must give. An expected Variant() stands for NULL. The
// routine tests further down use the same struct.
struct QueryCase {
    const char* sql;
    Variant expected;
};

TEST_F(DialectTest, QueriesReadAsOracleWouldAnswerThem)
{
    // Some values are chosen to tell two readings apart. With fractions kept, 1 + 6 / 4 * 2 is 1 +
    // 1.5 * 2 = 4, while whole-number division would give 3. Comparing cidade with '' compares it
    // with NULL, which is true for no row, hence 0, while "is null" finds Bruno. The minus case
    // takes 2 from {1, 2, 3} and leaves two rows. The case ordered by position reads Carla and
    // then Bruno inside, and the outer condition drops Carla.
    const QueryCase cases[] = {
        // schema.table in any case, alias.column left alone
        {"select nome from LOJA.CLIENTE where id = 1", "Ana"},
        {"select c.nome from loja.cliente c where c.id = 2", "Bruno"},
        {"select loja.cliente.nome from loja.cliente where loja.cliente.id = 3", "Carla"},
        {"select \"NOME\" from \"LOJA\".\"CLIENTE\" where id = 1", "Ana"},
        {"select nome from outra.cliente", QStringLiteral("Zé")},
        // strings, quoted names and comments are never rewritten
        {"select 'loja.cliente' from dual", "loja.cliente"},
        {"select ':id' from dual /* :nada */ -- :nada\n", ":id"},
        {"select 'it''s' from dual", "it's"},
        // '' is NULL
        {"select nvl('', 'vazio') from dual", "vazio"},
        {"select count(*) from loja.cliente where cidade = ''", 0},
        {"select count(*) from loja.cliente where cidade is null", 1},
        // division keeps the fraction
        {"select 7/2 from dual", 3.5},
        {"select 1 + 6 / 4 * 2 from dual", 4},
        // || reads NULL as an empty text
        {"select 'a' || null || 'b' from dual", "ab"},
        {"select nome || ' - ' || cidade from loja.cliente where id = 2", "Bruno - "},
        {"select null || null from dual", Variant()},
        {"select upper(nome) || '/' || (select count(*) from loja.cliente) from loja.cliente where id = 1", "ANA/3"},
        {"select case when id > 1 then 'x' else 'y' end || '!' from loja.cliente where id = 1", "y!"},
        // MINUS, subqueries in FROM without alias, ORDER BY position
        {"select count(*) from (select id from loja.cliente minus select 2 from dual)", 2},
        {"select max(id) from (select id from loja.cliente union select id from outra.cliente)", 10},
        {"select nome from (select nome, id from loja.cliente where id > 1 order by 2 desc) where nome <> 'Carla'",
            "Bruno"},
        // DATE literal
        {"select count(*) from dual where date '2024-01-31' = to_date('31/01/2024', 'DD/MM/YYYY')", 1},
    };
    for (const QueryCase& c : cases) {
        const Variant got = scalar(db(), QString::fromUtf8(c.sql));
        // The kind of the expected value picks the comparison: a Float is compared within a few
        // units of rounding, everything else by Variant's own equality.
        if (c.expected.kind() == Variant::Kind::Float)
            EXPECT_DOUBLE_EQ(got.toFloat(), c.expected.toFloat()) << c.sql;
        else
            EXPECT_EQ(got, c.expected) << c.sql;
    }
}

TEST_F(DialectTest, DeleteWithoutFrom)
{
    // Oracle lets FROM be left out of a delete. The steps build on each other: three rows, then
    // two once Ana is gone, then none.
    db().execute(QStringLiteral("DELETE loja.cliente WHERE id = 1"), {});
    EXPECT_EQ(count(QStringLiteral("loja.cliente")), 2);
    // A line break between the keyword and the table must do as well as a blank. With no WHERE the
    // statement removes both remaining rows, and that is the number it reports.
    EXPECT_EQ(db().execute(QStringLiteral("delete\n  loja.cliente"), {}), 2);
    EXPECT_EQ(count(QStringLiteral("loja.cliente")), 0);
    // The table of the same name in the other schema must keep its row.
    EXPECT_EQ(count(QStringLiteral("outra.cliente")), 1);
}

TEST_F(DialectTest, ExecuteReportsTheRowsChanged)
{
    // Ids 2 and 3 match, so two rows are reported; an update that matches nothing, and a create
    // table, both report 0.
    EXPECT_EQ(db().execute(QStringLiteral("update loja.cliente set cidade = 'Faro' where id >= 2"), {}), 2);
    EXPECT_EQ(db().execute(QStringLiteral("update loja.cliente set cidade = 'Faro' where id = 99"), {}), 0);
    EXPECT_EQ(db().execute(QStringLiteral("create table loja.vazia (id number)"), {}), 0);
}

TEST_F(DialectTest, EmptyBoundTextIsNull)
{
    // An empty bound text is stored as NULL, just like the literal ''. Ana's city joins Bruno's,
    // which was null from the start, so the count of null cities becomes 2.
    db().execute(
        QStringLiteral("update loja.cliente set cidade = :c where id = 1"), {{QStringLiteral("c"), QString()}});
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from loja.cliente where cidade is null")), Variant(2));
    run({QStringLiteral("create table loja.obrig (id number, nome varchar2(10) not null)")});
    // The not null column shows the same rule from the other side: an empty text is refused there,
    // whether it is bound or, in the next check, written as ''. The message spells schema, table
    // and column in upper case although the statements are in lower case.
    EXPECT_EQ(
        errorOf(db(), QStringLiteral("insert into loja.obrig values (1, :n)"), {{QStringLiteral("n"), QString()}}),
        QStringLiteral("NOT NULL constraint failed: LOJA.OBRIG.NOME"));
    EXPECT_EQ(errorOf(db(), QStringLiteral("insert into loja.obrig values (1, '')")),
        QStringLiteral("NOT NULL constraint failed: LOJA.OBRIG.NOME"));
}

// A statement with the values bound to it by name. As the test reads the result, an expected
// Variant() covers both a NULL and no row at all.
struct ParameterCase {
    const char* sql;
    ParamList params;
    Variant expected;
};

TEST_F(DialectTest, ParametersAreNamedWithoutRegardToCase)
{
    // One value serves each spelling of its name: :a + :A * 10 with 2 is 2 + 20 = 22. Digits are
    // names too and not positions, so :2 || :1 puts the value named 2 first and gives "yx". A
    // value the statement never mentions is ignored. Only names disregard case: 'ana' does not
    // equal the stored 'Ana', so the last case finds no row.
    const ParameterCase cases[] = {
        {"select nome from loja.cliente where id = :ID", {{QStringLiteral("id"), 2}}, "Bruno"},
        {"select nome from loja.cliente where id = :id", {{QStringLiteral("ID"), 3}}, "Carla"},
        {"select :a + :A * 10 from dual", {{QStringLiteral("a"), 2}}, 22},
        {"select :2 || :1 from dual", {{QStringLiteral("1"), "x"}, {QStringLiteral("2"), "y"}}, "yx"},
        {"select :x from dual", {{QStringLiteral("x"), 1}, {QStringLiteral("unused"), 5}}, 1},
        {"select nome from loja.cliente where nome = :n", {{QStringLiteral("n"), "ana"}}, Variant()},
    };
    for (const ParameterCase& c : cases) {
        const Rows r = rows(db(), QString::fromUtf8(c.sql), c.params);
        // The emptiness check has to come first, since front() on an empty result is undefined.
        EXPECT_EQ(r.empty() ? Variant() : r.front().front(), c.expected) << c.sql;
    }
}

TEST_F(DialectTest, MissingParameterIsNamed)
{
    // Only nome is given, so the message must name the other parameter, without its colon. The
    // same holds below for a numbered parameter in a statement that is executed instead of opened.
    EXPECT_EQ(openErrorOf(db(), QStringLiteral("select nome from loja.cliente where id = :ID_CLIENTE and nome = :nome"),
                  {{QStringLiteral("nome"), "Ana"}}),
        QStringLiteral("No value for parameter 'ID_CLIENTE'"));
    EXPECT_EQ(errorOf(db(), QStringLiteral("delete loja.cliente where id = :1")),
        QStringLiteral("No value for parameter '1'"));
    // The refused delete must not have touched a row.
    EXPECT_EQ(count(QStringLiteral("loja.cliente")), 3);
}

TEST_F(DialectTest, TranslationGivesTheTextTheEngineRuns)
{
    // Schema and table become one quoted name with the dot inside it. Names outside quotes are put
    // in upper case, the text literal stays as written although it looks like a table name, and
    // :id becomes the numbered ?1. As id is a number column, the parameter compared with it is
    // wrapped in TO_NUMBER.
    const QString text = db().translate(
        QStringLiteral("select c.nome from loja.cliente c where c.id = :id and c.nome <> 'loja.cliente'"));
    EXPECT_EQ(
        text, QStringLiteral("SELECT C.NOME FROM \"LOJA.CLIENTE\" C WHERE C.ID = TO_NUMBER(?1) AND C.NOME <> 'loja.cliente'"));
    // The missing FROM is added here, and the literal 1 needs no conversion, unlike the parameter
    // above.
    EXPECT_EQ(db().translate(QStringLiteral("delete loja.cliente where id = 1")),
        QStringLiteral("DELETE FROM \"LOJA.CLIENTE\" WHERE ID = 1"));
}

// --- the (+) outer-join mark --------------------------------------------------

class OuterJoinTest : public SqliteTest {
protected:
    void SetUp() override
    {
        // The tables declare no foreign keys, which is what lets rows 4 and 5 of derivado name
        // model 999 and product 77 although neither exists.
        run({QStringLiteral("create schema pcp"), QStringLiteral("create schema ven"),
            QStringLiteral(
                "create table ven.produto (seq number primary key, codigo varchar2(10), descricao varchar2(40))"),
            QStringLiteral("create table pcp.modelo (id number primary key, descricao varchar2(40), ativo number)"),
            QStringLiteral(
                "create table pcp.derivado (id number primary key, mix number, seq number, id_modelo number, "
                "paletizar number)"),
            QStringLiteral("insert into ven.produto values (1, 'B20', 'PICANHA')"),
            QStringLiteral("insert into ven.produto values (2, 'A10', 'ALCATRA')"),
            QStringLiteral("insert into ven.produto values (3, 'C30', 'CUPIM')"),
            QStringLiteral("insert into ven.produto values (4, 'D40', 'OSSO')"),
            QStringLiteral("insert into pcp.modelo values (100, 'PALLET PBR', 1)"),
            QStringLiteral("insert into pcp.modelo values (200, 'PALLET VELHO', 0)"),
            // mix 1: a row with an active model, one with none, one with an
            // inactive model, one naming a model that does not exist, and
            // one whose product is gone; mix 2 must never show.
            QStringLiteral("insert into pcp.derivado values (1, 1, 1, 100, 1)"),
            QStringLiteral("insert into pcp.derivado values (2, 1, 2, null, null)"),
            QStringLiteral("insert into pcp.derivado values (3, 1, 3, 200, 1)"),
            QStringLiteral("insert into pcp.derivado values (4, 1, 4, 999, 1)"),
            QStringLiteral("insert into pcp.derivado values (5, 1, 77, 100, 1)"),
            QStringLiteral("insert into pcp.derivado values (6, 2, 1, 100, 1)")});
    }
};

// The mark stands on mp.id, so modelo is the side that may be missing, while produto is joined
// plainly and drops row 5, whose product 77 does not exist. The mark comes first in the WHERE here
// and on the left of its condition; the next test has it on the right.
TEST_F(OuterJoinTest, DerivedRowsKeepTheirLineWhenTheModelIsMissing)
{
    // The shape of the cut mix's derived-products read.
    const Rows got = rows(db(),
        QStringLiteral("select m.id,\n"
                       "       nvl(m.paletizar,0) paletizar,\n"
                       "       p.codigo,\n"
                       "       mp.descricao descricao_modelo\n"
                       "  from pcp.derivado m,\n"
                       "       ven.produto p,\n"
                       "       pcp.modelo mp\n"
                       " where mp.id(+) = m.id_modelo\n"
                       "   and p.seq   = m.seq\n"
                       "   and m.mix   = :mix\n"
                       " order by p.codigo"),
        {{QStringLiteral("mix"), 1.0}});
    // The order is that of p.codigo and not of the ids. Row 2 has a null paletizar, which nvl
    // turns into 0, and rows 2 and 4 have no model to describe. The inactive model still shows, as
    // nothing here asks for ativo.
    const Rows expected = {
        {2, 0, "A10", Variant()},
        {1, 1, "B20", "PALLET PBR"},
        {3, 1, "C30", "PALLET VELHO"},
        {4, 1, "D40", Variant()},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(OuterJoinTest, ConditionsOnTheMarkedTableJoinInsteadOfFiltering)
{
    // mp.ativo(+) = 1 belongs to the join: the inactive model's row stays,
    // without a model; a plain mp.ativo = 1 would drop it.
    const QString sql
        = QStringLiteral("select m.id, mp.descricao from pcp.derivado m, pcp.modelo mp "
                         "where m.id_modelo = mp.id(+) and mp.ativo(+) = 1 and m.mix = 1 and m.id <= 3 order by m.id");
    // Row 1 meets both marked conditions. Row 2 names no model and row 3 names model 200, whose
    // ativo is 0, so both stay with a NULL description. The conditions on m carry no mark and
    // filter as usual.
    const Rows expected = {{1, "PALLET PBR"}, {2, Variant()}, {3, Variant()}};
    EXPECT_EQ(rows(db(), sql), expected);
    // The plain condition is applied after the join, where a missing model has a NULL ativo, so
    // rows 2 and 4 fall out along with row 3 and its inactive model. Row 5 appears because this
    // statement neither joins produto nor limits the id.
    const Rows filtered = rows(db(),
        QStringLiteral("select m.id from pcp.derivado m, pcp.modelo mp "
                       "where m.id_modelo = mp.id(+) and mp.ativo = 1 and m.mix = 1 order by m.id"));
    EXPECT_EQ(filtered, (Rows{{1}, {5}}));
}

TEST_F(OuterJoinTest, MarkInsideASubqueryAndAfterAnotherClause)
{
    // The mark must be resolved within the subquery's own FROM and WHERE, with a group by right
    // behind it and another WHERE outside. All five rows of mix 1 must be counted; a plain join
    // would keep only rows 1, 3 and 5, the ones whose model exists.
    const QString sql = QStringLiteral("select count(*) from (select m.id from pcp.derivado m, pcp.modelo mp "
                                       "where mp.id(+) = m.id_modelo and m.mix = 1 group by m.id) "
                                       "where 1 = 1");
    EXPECT_EQ(scalar(db(), sql), Variant(5));
}

TEST_F(OuterJoinTest, MarkThatCannotBeJoinedIsAnError)
{
    // Each statement must give some error text; its wording is left open. Here the mark sits under
    // an OR, so its condition cannot be taken out of the WHERE and made part of the join without
    // changing what the OR means.
    EXPECT_NE(
        openErrorOf(db(),
            QStringLiteral("select 1 from pcp.derivado m, pcp.modelo mp where mp.id(+) = m.id_modelo or m.id = 1")),
        QString());
    // The marked column carries no alias, and both tables have an id, so nothing says which of
    // them is the optional side.
    EXPECT_NE(
        openErrorOf(db(), QStringLiteral("select 1 from pcp.derivado m, pcp.modelo mp where id(+) = m.id_modelo")),
        QString());
    // A mark on a literal names no table that could be joined.
    EXPECT_NE(openErrorOf(db(), QStringLiteral("select 1 from dual where 1(+) = 1")), QString());
    // A mark outside the WHERE conditions cannot be joined either.
    EXPECT_NE(openErrorOf(db(), QStringLiteral("select 1 from pcp.derivado m, pcp.modelo mp where m.id = 1 order by mp.id(+)")),
        QString());
}

// --- stored routines and anonymous blocks -----------------------------------

class RoutineTest : public SqliteTest {
protected:
    void SetUp() override
    {
        // The temporary table is not created but described: its name and column list go into
        // vdb$temp_table, and the routines below then use pkg.estado like an ordinary table.
        run({QStringLiteral("create schema pkg"), QStringLiteral("create schema dados"),
            QStringLiteral("create table dados.log (id number primary key, texto varchar2(40))"),
            QStringLiteral("insert into vdb$temp_table (name, columns) values ('PKG.ESTADO', 'NOME VARCHAR2(20), VALOR "
                           "NUMBER')")});
        // Within a body, :1 and :2 stand for the arguments by position. A function's body is an
        // expression, a procedure's is one or more statements separated by semicolons.
        addRoutine("PKG.UTIL.DOBRO", "FUNCTION", "(:1) * 2");
        addRoutine("PKG.UTIL.SOMA", "FUNCTION", ":1 + :2");
        // This body calls another routine inside itself, so what is inlined has to be searched for
        // calls again: 5 becomes 10 and then 20.
        addRoutine("PKG.UTIL.QUADRUPLO", "FUNCTION", "pkg.util.dobro(pkg.util.dobro(:1))");
        addRoutine("PKG.UTIL.EMPRESA", "FUNCTION", "(select e.valor from pkg.estado e where e.nome = 'EMPRESA')");
        // Deleting before inserting keeps a single EMPRESA row, so the subquery of the EMPRESA
        // function has one value to read however often this is called.
        addRoutine("PKG.UTIL.SET_EMPRESA", "PROCEDURE",
            "delete pkg.estado where nome = 'EMPRESA'; insert into pkg.estado (nome, valor) values ('EMPRESA', :1)");
        // Each call writes two rows, the second with its id raised by 1000. That gives the failing
        // block below more than one finished insert to undo.
        addRoutine("PKG.UTIL.REGISTRA", "PROCEDURE",
            "insert into dados.log values (:1, :2); insert into dados.log values (:1 + 1000, 'eco ' || :2)");
        addRoutine("PKG.UTIL.NADA", "PROCEDURE", "NULL");
        // The body calls itself with nothing to stop it, so inlining it would go on for ever.
        addRoutine("PKG.UTIL.SEM_FIM", "FUNCTION", "pkg.util.sem_fim + 1");
    }

    // Names are stored in upper case, while the statements in the tests call the routines in any
    // case.
    void addRoutine(const char* name, const char* kind, const char* body)
    {
        // The body is bound and not pasted in, so its quotes, semicolons and own :1 are stored as
        // plain text instead of being read as part of this insert.
        db().execute(QStringLiteral("insert into vdb$routine (name, kind, body) values (:n, :k, :b)"),
            {{QStringLiteral("n"), name}, {QStringLiteral("k"), kind}, {QStringLiteral("b"), QString::fromUtf8(body)}});
    }

    int logRows() { return scalar(db(), QStringLiteral("select count(*) from dados.log")).toInt(); }
};

TEST_F(RoutineTest, FunctionsAreInlinedWithTheirArguments)
{
    // Arguments may be expressions, other calls or parenthesised: soma(1, dobro(3)) is 1 + 6 = 7.
    // An argument left out counts as NULL, which makes the whole sum NULL. The function empresa is
    // called without parentheses and finds no row yet, so nvl gives 0. A call inside a text
    // literal stays text.
    const QueryCase cases[] = {
        {"select pkg.util.dobro(21) from dual", 42},
        {"select PKG.Util.Soma(1, pkg.util.dobro(3)) total from dual", 7},
        {"select pkg.util.soma(2 + 3, (4)) from dual", 9},
        {"select pkg.util.quadruplo(5) from dual", 20},
        {"select pkg.util.soma(1) from dual", Variant()},
        {"select nvl(pkg.util.empresa, 0) from dual", 0},
        {"select 'pkg.util.dobro(1)' from dual", "pkg.util.dobro(1)"},
    };
    for (const QueryCase& c : cases) EXPECT_EQ(scalar(db(), QString::fromUtf8(c.sql)), c.expected) << c.sql;
    // The caller's :v is passed in where the body has :1, so named and positional parameters must
    // not get mixed up: 4 * 2 = 8.
    EXPECT_EQ(
        scalar(db(), QStringLiteral("select pkg.util.dobro(:v) from dual"), {{QStringLiteral("v"), 4}}), Variant(8));
}

TEST_F(RoutineTest, ProceduresRunInBlocksWithOrWithoutParentheses)
{
    // The block's own parameter travels through the call into the second statement of the
    // procedure's body, and the query after it reads it back from the temporary table.
    db().execute(QStringLiteral("BEGIN pkg.util.set_empresa(:empresa); END;"), {{QStringLiteral("empresa"), 7.0}});
    EXPECT_EQ(scalar(db(), QStringLiteral("select pkg.util.empresa empresa from dual")), Variant(7));
    // The calls run one after another, the one without parentheses and the bare null included. The
    // 8 replaces the 7, as set_empresa deletes the old row first.
    db().execute(QStringLiteral("begin\n  pkg.util.set_empresa(8);\n  pkg.util.nada;\n  null;\nend;"), {});
    EXPECT_EQ(scalar(db(), QStringLiteral("select pkg.util.empresa from dual")), Variant(8));
    EXPECT_EQ(db().execute(QStringLiteral("BEGIN PKG.UTIL.NADA; END;"), {}), 0);
    // The session's state is its own.
    EXPECT_EQ(scalar(*connect(), QStringLiteral("select pkg.util.empresa from dual")), Variant());
}

TEST_F(RoutineTest, FailingBlockUndoesWhatItDid)
{
    // Row 5 is there beforehand so that the last insert of the block collides with it, after
    // registra has already written rows 1 and 1001.
    run({QStringLiteral("insert into dados.log values (5, 'existente')")});
    struct Case {
        const char* name;
        bool inTransaction;
    } const cases[] = {{"on its own", false}, {"inside a transaction", true}};
    for (const Case& c : cases) {
        if (c.inTransaction) {
            db().startTransaction();
            // Row 50 is work done before the block; it must outlive the block's failure and go
            // only with the rollback at the end of the round.
            db().execute(QStringLiteral("insert into dados.log values (50, 'antes')"), {});
        }
        const QString error = errorOf(
            db(), QStringLiteral("BEGIN pkg.util.registra(1, 'um'); insert into dados.log values (5, 'dup'); END;"));
        EXPECT_EQ(error, QStringLiteral("UNIQUE constraint failed: DADOS.LOG.ID")) << c.name;
        // Both rows written by registra must be gone, although those inserts had succeeded.
        EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from dados.log where id in (1, 1001)")), Variant(0))
            << c.name;
        // The failure must leave the connection as it was: no transaction left open when there was
        // none, and the caller's still open when there was one.
        EXPECT_EQ(db().inTransaction(), c.inTransaction) << c.name;
        if (c.inTransaction) {
            // The transaction goes on with what it did before the block.
            EXPECT_EQ(scalar(db(), QStringLiteral("select texto from dados.log where id = 50")), Variant("antes"));
            db().rollback();
        }
    }
    // Only row 5 is left after both rounds. The block that follows shows that the connection still
    // runs blocks after two failures: registra(2, 'dois') writes rows 2 and 1002.
    EXPECT_EQ(logRows(), 1);
    db().execute(QStringLiteral("BEGIN pkg.util.registra(2, 'dois'); END;"), {});
    EXPECT_EQ(scalar(db(), QStringLiteral("select texto from dados.log where id = 1002")), Variant("eco dois"));
}

TEST_F(RoutineTest, RoutineThatNeverEndsIsRefused)
{
    // The endless inlining must be cut off and reported as an error when the query is opened, in
    // Oracle's words.
    EXPECT_EQ(openErrorOf(db(), QStringLiteral("select pkg.util.sem_fim from dual")),
        QStringLiteral("ORA-00036: maximum number of recursive SQL levels exceeded"));
}

TEST_F(RoutineTest, RoutinesAddedLaterAreFound)
{
    // The same text fails first and works once the routine exists, so neither the failure nor the
    // routine's absence may be remembered. The second reading gives 2 * 3 = 6.
    const QString sql = QStringLiteral("select pkg.util.triplo(2) from dual");
    EXPECT_NE(openErrorOf(db(), sql), QString());
    addRoutine("PKG.UTIL.TRIPLO", "FUNCTION", ":1 * 3");
    EXPECT_EQ(scalar(db(), sql), Variant(6));
}

} // namespace
} // namespace vdb::test
