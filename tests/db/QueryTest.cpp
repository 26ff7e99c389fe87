/*
 * Exercises TQuery against the fixture's database: how parameters are found and kept, how the
 * statement text is edited, what Open and ExecSQL report, and how errors surface. A case makes a
 * closed query with query(), gives its parameters values, then opens it to read rows or executes
 * it to change them. The cases count on T.ITEM starting with the rows 1 ONE, 2 TWO and 3 THREE.
 * Changing the statement closes the query and matches the old parameters to the new ones by name.
 */
#include "DbTestSupport.h"

using namespace dbtest;

namespace {

using QueryTest = DbTest;

// The query comes back closed, so the caller can still set parameters or another alias before
// opening it. The caller owns it.
std::unique_ptr<vdb::TQuery> query(const QString& sql)
{
    auto q = std::make_unique<vdb::TQuery>();
    q->DatabaseName = kAlias;
    q->SetSQL(sql);
    return q;
}

// Walks the whole dataset, which must be open and have a NAME column, and leaves it at the end.
QStringList namesOf(vdb::TDataSet& ds)
{
    QStringList names;
    for (ds.First(); !ds.Eof(); ds.Next()) names << ds.FieldByName(QStringLiteral("NAME"))->AsString();
    return names;
}

// Two spellings of one name make one parameter, which keeps the first spelling, so ":Id" and ":id"
// count once. For an unknown name FindParam returns null while ParamByName throws.
TEST_F(QueryTest, ParametersAreFoundWithoutRegardToCase)
{
    auto q = query(QStringLiteral("SELECT NAME FROM T.ITEM WHERE ID = :Id OR ID = :id + :Step ORDER BY ID"));
    ASSERT_EQ(q->ParamCount(), 2);
    EXPECT_EQ(q->Params(0).Name(), QStringLiteral("Id"));
    EXPECT_EQ(&q->ParamByName(QStringLiteral("ID")), &q->Params(0));
    EXPECT_EQ(q->FindParam(QStringLiteral("nope")), nullptr);
    EXPECT_THROW(q->ParamByName(QStringLiteral("nope")), vdb::DataSetError);

    // The one value of Id fills both of its places: ID = 1 OR ID = 1 + 1 finds ONE and TWO.
    q->ParamByName(QStringLiteral("iD")).SetAsInteger(1);
    q->ParamByName(QStringLiteral("STEP")).SetAsFloat(1);
    q->Open();
    EXPECT_EQ(namesOf(*q), (QStringList{"ONE", "TWO"}));
}

// A colon inside a text, a quoted name or a comment starts no parameter; a
// text without any colon has none at all.
TEST_F(QueryTest, OnlyAColonBeforeANameOutsideTextsStartsAParameter)
{
    struct Case {
        const char* sql;
        QStringList names;
    };
    // In the fourth case ':b' is part of a text and ":A" repeats ":a", which leaves one name. The
    // last shows that the plus sign ends a name even without a blank.
    const Case cases[] = {
        {"SELECT NAME FROM T.ITEM", {}},
        {"SELECT NAME FROM T.ITEM WHERE NAME = 'a:b'", {}},
        {"SELECT NAME \"X:Y\" FROM T.ITEM -- :not", {}},
        {"SELECT NAME FROM T.ITEM WHERE ID = :a OR NAME = ':b' OR ID = :A", {"a"}},
        {"SELECT NAME FROM T.ITEM WHERE ID = :a+:b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        auto q = query(QLatin1String(c.sql));
        QStringList names;
        for (int i = 0; i < q->ParamCount(); ++i) names << q->Params(i).Name();
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

// Open refuses before anything is read, so the query stays closed and can be opened once the value
// is there.
TEST_F(QueryTest, AParameterNeverSetIsReportedByName)
{
    auto q = query(QStringLiteral("SELECT NAME FROM T.ITEM WHERE ID = :ID_ITEM"));
    try {
        q->Open();
        FAIL() << "opened without a parameter value";
    } catch (const vdb::DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No value for parameter 'ID_ITEM'"));
    }
    EXPECT_FALSE(q->Active());
    // A null set on purpose is a value.
    q->ParamByName(QStringLiteral("ID_ITEM")).Clear();
    // Comparing with NULL is true for no row in SQL, so the query opens but is empty.
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
}

TEST_F(QueryTest, NewStatementKeepsTheValuesOfParametersThatKeepTheirName)
{
    auto q = query(QStringLiteral("SELECT NAME FROM T.ITEM WHERE ID = :ID AND NAME <> :SKIP"));
    q->ParamByName(QStringLiteral("ID")).SetAsInteger(2);
    q->ParamByName(QStringLiteral("SKIP")).SetAsString(QStringLiteral("X"));
    q->Open();
    ASSERT_TRUE(q->Active());

    // The new statement spells the name in lower case and its value 2 is still kept. SKIP has no
    // place in it and is gone; OTHER is new and has no value yet.
    q->SetSQL(QStringList{QStringLiteral("SELECT NAME FROM T.ITEM"), QStringLiteral("WHERE ID = :id OR ID = :other")});
    EXPECT_FALSE(q->Active());
    ASSERT_EQ(q->ParamCount(), 2);
    EXPECT_TRUE(q->ParamByName(QStringLiteral("ID")).Bound());
    EXPECT_EQ(q->ParamByName(QStringLiteral("ID")).Value(), vdb::Variant(2));
    EXPECT_FALSE(q->ParamByName(QStringLiteral("OTHER")).Bound());
    EXPECT_EQ(q->FindParam(QStringLiteral("SKIP")), nullptr);
}

// A value is kept from one statement to the next only while each statement
// in between has a parameter of that name, however soon the parameters are
// asked for.
TEST_F(QueryTest, AParameterValueDoesNotSkipAStatementWithoutItsName)
{
    // The middle statement has no :ID, so the 2 is lost there, even though nothing asks for the
    // parameters between the two SetSQL calls. An implementation that matches names only when
    // asked would wrongly carry it over.
    auto q = query(QStringLiteral("SELECT NAME FROM T.ITEM WHERE ID = :ID"));
    q->ParamByName(QStringLiteral("ID")).SetAsInteger(2);
    q->SetSQL(QStringLiteral("SELECT NAME FROM T.ITEM WHERE NAME = :NAME"));
    q->SetSQL(QStringLiteral("SELECT NAME FROM T.ITEM WHERE ID = :ID OR NAME = :NAME"));
    EXPECT_FALSE(q->ParamByName(QStringLiteral("ID")).Bound());
    EXPECT_FALSE(q->ParamByName(QStringLiteral("NAME")).Bound());

    // The opposite case: both later statements have the name, in other spellings, so the value
    // lives through them.
    q->ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("TWO"));
    q->SetSQL(QStringLiteral("SELECT NAME FROM T.ITEM WHERE NAME = :name"));
    q->SetSQL(QStringLiteral("SELECT NAME FROM T.ITEM WHERE NAME = :Name AND ID > :ID"));
    EXPECT_EQ(q->ParamByName(QStringLiteral("NAME")).Value(), vdb::Variant(QStringLiteral("TWO")));
    EXPECT_FALSE(q->ParamByName(QStringLiteral("ID")).Bound());
    q->ParamByName(QStringLiteral("ID")).SetAsInteger(0);
    q->Open();
    EXPECT_EQ(namesOf(*q), (QStringList{"TWO"}));
}

// The text is split into lines at "\r\n" and joined again with "\n". Adding a line closes the
// query, since its rows belong to the old statement.
TEST_F(QueryTest, StatementLinesAreEditedAsAList)
{
    auto q = query(QStringLiteral("SELECT ID, NAME FROM T.ITEM\r\nWHERE ID > :LOW"));
    EXPECT_EQ(q->SQL(), (QStringList{"SELECT ID, NAME FROM T.ITEM", "WHERE ID > :LOW"}));
    q->ParamByName(QStringLiteral("LOW")).SetAsInteger(1);
    q->Open();
    q->AddSQL(QStringLiteral("/* Clausula ORDER BY */"));
    EXPECT_FALSE(q->Active());
    q->AddSQL(QStringLiteral("ORDER BY ID DESC"));
    EXPECT_EQ(q->SQLText(), QStringLiteral("SELECT ID, NAME FROM T.ITEM\nWHERE ID > :LOW\n/* Clausula ORDER BY */\nORDER BY ID DESC"));
    // LOW was not set again: its value 1 outlived both added lines, so the rows 2 and 3 come back,
    // now in descending order.
    q->Open();
    EXPECT_EQ(rowsOf(*q), (QStringList{"3:THREE", "2:TWO"}));
    q->ClearSQL();
    EXPECT_TRUE(q->SQL().isEmpty());
    EXPECT_EQ(q->ParamCount(), 0);
}

// The condition ID >= 2 holds for two of the three rows; the first must keep its capitals.
TEST_F(QueryTest, ExecSQLReportsTheRowsItChanged)
{
    auto q = query(QStringLiteral("UPDATE T.ITEM SET NAME = LOWER(NAME) WHERE ID >= :FROM_ID"));
    q->ParamByName(QStringLiteral("FROM_ID")).SetAsInteger(2);
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 2);
    EXPECT_EQ(stored(), (QStringList{"1:ONE", "2:two", "3:three"}));
}

// The alias is looked up only when the query needs its database, so setting a wrong name raises
// nothing until Open or ExecSQL.
TEST_F(QueryTest, AnUnknownAliasIsNamedInTheError)
{
    auto q = query(QStringLiteral("SELECT 1 X FROM DUAL"));
    q->DatabaseName = QStringLiteral("Nowhere");
    try {
        q->Open();
        FAIL() << "opened without a database";
    } catch (const vdb::DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Database 'Nowhere' not found"));
    }
    EXPECT_THROW(q->ExecSQL(), vdb::DataSetError);
}

TEST_F(QueryTest, TheAliasMatchesWithoutRegardToCase)
{
    auto q = query(QStringLiteral("SELECT NAME FROM T.ITEM WHERE ID = 3"));
    q->DatabaseName = kAlias.toLower();
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("THREE"));
    EXPECT_EQ(q->Database(), database.get());
}

// The wording, and the case in which the column is named, depend on the engine, so only the name
// is looked for, without regard to case.
TEST_F(QueryTest, ADatabaseErrorCarriesTheEngineText)
{
    auto q = query(QStringLiteral("SELECT NOPE FROM T.ITEM"));
    try {
        q->Open();
        FAIL() << "opened a wrong statement";
    } catch (const vdb::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("NOPE"), Qt::CaseInsensitive)) << e.message().toStdString();
    }
    EXPECT_FALSE(q->Active());
}

TEST_F(QueryTest, DatesReadAsTextThroughTheDatabaseFormat)
{
    exec(QStringLiteral("UPDATE T.ITEM SET BORN = TO_DATE('05-03-2024 14:30:00', 'DD-MM-YYYY HH24:MI:SS') WHERE ID = 1"));
    // The format belongs to the database component, and its fields read their text through it. The
    // separator replaces the slashes of the pattern, giving 2024-03-05, while AsDateTime is not
    // affected by either setting.
    database->Format.shortDateFormat = QStringLiteral("yyyy/mm/dd");
    database->Format.dateSeparator = u'-';
    auto q = query(QStringLiteral("SELECT BORN FROM T.ITEM WHERE ID = 1"));
    q->Open();
    vdb::TField* born = q->FieldByName(QStringLiteral("BORN"));
    EXPECT_EQ(born->AsString(), QStringLiteral("2024-03-05 14:30:00"));
    EXPECT_DOUBLE_EQ(born->AsDateTime(), vdb::encodeDateTime(2024, 3, 5, 14, 30));
}

// The date is written through a parameter and looked up through a literal, so the row is found
// only if the bound value arrives as exactly midnight of that day.
TEST_F(QueryTest, ADateParameterReachesTheDatabase)
{
    auto set = query(QStringLiteral("UPDATE T.ITEM SET BORN = :BORN WHERE ID = 2"));
    set->ParamByName(QStringLiteral("BORN")).SetAsDateTime(vdb::encodeDateTime(1999, 12, 31));
    set->ExecSQL();
    auto q = query(QStringLiteral("SELECT ID FROM T.ITEM WHERE BORN = TO_DATE('31/12/1999', 'DD/MM/YYYY')"));
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
}

TEST_F(QueryTest, ReadsEveryRowOfALargerResult)
{
    // The fixture's rows would clash with the IDs from 1 up and spoil the count and the sum.
    exec(QStringLiteral("DELETE FROM T.ITEM"));
    // One transaction for all the inserts spares a commit for each of the 2500 rows.
    database->StartTransaction();
    auto insert = query(QStringLiteral("INSERT INTO T.ITEM (ID, NAME) VALUES (:ID, :NAME)"));
    // The same query is executed again and again with new values; only its parameters change.
    for (int i = 1; i <= 2500; ++i) {
        insert->ParamByName(QStringLiteral("ID")).SetAsInteger(i);
        insert->ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("N%1").arg(i));
        insert->ExecSQL();
    }
    database->Commit();
    auto q = query(QStringLiteral("SELECT ID, NAME FROM T.ITEM ORDER BY ID"));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2500);
    q->Last();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("N2500"));
    // The sum of 1 to 2500 is 2500 * 2501 / 2 = 3126250. A row read twice in place of another
    // would keep the count right but not the sum.
    double sum = 0;
    for (q->First(); !q->Eof(); q->Next()) sum += q->FieldByName(QStringLiteral("ID"))->AsFloat();
    EXPECT_EQ(sum, 2500.0 * 2501 / 2);
}

} // namespace
