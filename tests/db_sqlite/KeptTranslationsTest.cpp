// Translations kept between processes: what a connection translated, the
// next process's connection reads back instead of translating again, for
// as long as the catalogue and the tables are what they were; a torn or
// foreign file costs nothing but the translating.

#include "SqliteTestSupport.h"
#include "KeptTranslations.h"
#include "OwnCacheFolder.h"
#include "sqlite/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <tuple>

namespace vdb::test {
namespace {

// The address is only used to say whose translations are kept; nothing is called through it.
const void* const translator = reinterpret_cast<const void*>(&openConnection);
// Any bytes will do as a fingerprint here, and the "forms" kept below are plain text too: these
// tests look at keeping and finding, without a database.
const QByteArray fingerprint = QByteArrayLiteral("catalogue A");
const QString first = QStringLiteral("SELECT 1 FROM DUAL");
const QString second = QStringLiteral("SELECT 2 FROM DUAL");

// Besides listing a folder, this function lends its address to the first test below, as a
// translator other than the usual one.
QStringList filesIn(const QString& folder)
{
    QStringList paths;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) paths << info.absoluteFilePath();
    return paths;
}

TEST(KeptTranslationsTest, WhatOneProcessKeepsTheNextFindsUnderTheSameFingerprintOnly)
{
    const OwnCacheFolder cache;
    // Each object is gone at the end of its statement, so whatever the next one finds must have
    // come from the files. That is how one process after another is played within a single test.
    KeptTranslations(translator, fingerprint).keep(first, QByteArrayLiteral("form 1"));
    KeptTranslations(translator, fingerprint).keep(second, QByteArrayLiteral("form 2"));

    const KeptTranslations next(translator, fingerprint);
    EXPECT_EQ(next.find(first), QByteArrayLiteral("form 1"));
    EXPECT_EQ(next.find(second), QByteArrayLiteral("form 2"));
    EXPECT_EQ(next.find(QStringLiteral("SELECT 3 FROM DUAL")), std::nullopt);
    // Neither another fingerprint nor another translator may find the statement, though its text
    // is the same.
    EXPECT_EQ(KeptTranslations(translator, QByteArrayLiteral("catalogue B")).find(first), std::nullopt);
    EXPECT_EQ(KeptTranslations(reinterpret_cast<const void*>(&filesIn), fingerprint).find(first), std::nullopt)
        << "a translator of another build read what this one kept";

    const QStringList files = filesIn(next.fingerprintFolder());
    // Each statement has its own file. The count is asserted because front() below needs a file to
    // look at.
    ASSERT_EQ(files.size(), 2);
    const auto othersMayRead = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Statements may hold private data, so neither the group nor others may read the file, the
    // folder of its fingerprint or the folder above that.
    EXPECT_EQ(QFileInfo(files.front()).permissions() & othersMayRead, 0);
    EXPECT_EQ(QFileInfo(next.fingerprintFolder()).permissions() & othersMayRead, 0);
    EXPECT_EQ(QFileInfo(KeptTranslations::folder()).permissions() & othersMayRead, 0);
}

// The file of the first statement is damaged, or holds what another
// statement's file holds: it is as good as none.
TEST(KeptTranslationsTest, AFileThatDoesNotReadBackWholeAndOfItsOwnStatementIsNone)
{
    // Each case changes the bytes of the first statement's file; apply is also given the second
    // statement's file to copy from. The first case changes nothing and must still be found, which
    // shows that rewriting the file is not itself the damage.
    struct Case {
        const char* damage;
        std::function<void(QByteArray& contents, const QByteArray& otherFile)> apply;
        bool found;
    } const cases[] = {
        {"none", [](QByteArray&, const QByteArray&) {}, true},
        {"cut short", [](QByteArray& d, const QByteArray&) { d.chop(3); }, false},
        {"a byte of the form changed", [](QByteArray& d, const QByteArray&) { d[d.indexOf("form 1") + 2] = 'X'; },
            false},
        {"a byte of the text changed", [](QByteArray& d, const QByteArray&) { d[d.size() - 20] ^= 0x01; }, false},
        {"rubbish after it", [](QByteArray& d, const QByteArray&) { d += "abc"; }, false},
        {"the header changed", [](QByteArray& d, const QByteArray&) { d[0] = 'X'; }, false},
        {"a foreign file", [](QByteArray& d, const QByteArray&) { d = "not a kept translation"; }, false},
        {"an empty file", [](QByteArray& d, const QByteArray&) { d.clear(); }, false},
        {"another statement's file", [](QByteArray& d, const QByteArray& other) { d = other; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        const OwnCacheFolder cache;
        KeptTranslations kept(translator, fingerprint);
        kept.keep(first, QByteArrayLiteral("form 1"));
        // Nothing in a file's name is relied on to tell whose it is. The first statement's file is
        // the one present before the second is kept, and the second's is what remains once that
        // one is taken off the list.
        const QStringList firstOnly = filesIn(kept.fingerprintFolder());
        ASSERT_EQ(firstOnly.size(), 1);
        kept.keep(second, QByteArrayLiteral("form 2"));
        QStringList both = filesIn(kept.fingerprintFolder());
        both.removeAll(firstOnly.front());
        ASSERT_EQ(both.size(), 1);
        QFile otherFile(both.front());
        ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));

        QFile file(firstOnly.front());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray contents = file.readAll();
        c.apply(contents, otherFile.readAll());
        // Reading has left the position at the end. Emptying the file keeps an old tail from
        // surviving behind shorter contents, and going back to 0 keeps the write from starting
        // after a gap.
        file.resize(0);
        file.seek(0);
        file.write(contents);
        // Closing puts the bytes on disk before the fresh objects below read them.
        file.close();

        EXPECT_EQ(KeptTranslations(translator, fingerprint).find(first).has_value(), c.found);
        // Damage to one file must not cost the other statement its translation.
        EXPECT_EQ(KeptTranslations(translator, fingerprint).find(second), QByteArrayLiteral("form 2"));
    }
}

class KeptTranslationConnectionTest : public SqliteTest {
protected:
    // This count compares column A with a text. With A a number column, 'x' has to be converted
    // and the statement fails with the error below; with A a text column it simply counts. So the
    // outcome tells which form of the table a translation was made for.
    const QString countOfX = QStringLiteral("SELECT COUNT(*) FROM T.ITEM WHERE A = 'x'");
    const QString selectValue = QStringLiteral("SELECT T.PKG.VALOR FROM DUAL");
    const QString invalidNumber = QStringLiteral("ORA-01722: invalid number");
    // It lives as long as the fixture, so connections opened one after another in a test meet the
    // same kept files.
    const OwnCacheFolder cache_;
};

// The next process reads the same rows, column names, kinds and sizes, its
// parameters bound by name, from the kept translation.
TEST_F(KeptTranslationConnectionTest, TheNextProcessReadsWhatTheFirstTranslatedInsteadOfTranslatingAgain)
{
    run({QStringLiteral("CREATE SCHEMA T"), QStringLiteral("CREATE TABLE T.ITEM (A NUMBER(5), B VARCHAR2(10))"),
        QStringLiteral("INSERT INTO T.ITEM (A, B) VALUES (1, 'x')")});
    const QString select = QStringLiteral(
        "SELECT A, B, RPAD(B, 30) C, A * 2 D, NVL(B, 'none') E FROM T.ITEM WHERE B = :b OR A = :a ORDER BY A");
    // The values are listed in the other order than the statement uses them, so binding by
    // position instead of by name would read different rows.
    const ParamList params{{QStringLiteral("a"), Variant(7.0)}, {QStringLiteral("b"), Variant(QStringLiteral("x"))}};
    // Opens the query and notes what its columns look like from outside. The statement mixes plain
    // columns with computed ones, whose kind and size have to come back from the kept form too.
    const auto described = [&](Connection& c) {
        std::vector<std::tuple<QString, ColumnKind, int>> columns;
        const std::unique_ptr<Cursor> cursor = c.open(select, params);
        for (const ColumnInfo& column : cursor->columns())
            columns.emplace_back(column.name, column.kind, column.size);
        return columns;
    };
    const QString translated = db().translate(select);
    const auto columns = described(db());
    const Rows read = rows(db(), select, params);
    const qsizetype kept = OwnCacheFolder::filesKept();
    // Without a file kept here, the equal counts at the end would prove nothing.
    ASSERT_GT(kept, 0);
    // Closing the connection stands for the end of the first process.
    main_.reset();

    auto next = connect();
    EXPECT_EQ(next->translate(select), translated);
    EXPECT_EQ(described(*next), columns);
    EXPECT_EQ(rows(*next, select, params), read);
    // A statement translated again under another fingerprint would have added a file, so the count
    // must stay the same.
    EXPECT_EQ(OwnCacheFolder::filesKept(), kept) << "the next process translated the statement again";
}

// What a translation depends on changes between two processes: the next
// process translates anew and reads what the tables and routines are now.
// (A number column compared with text is checked as Oracle converts the
// text; a text column is not.)
TEST_F(KeptTranslationConnectionTest, ATableOrRoutineChangedSinceIsTranslatedAnew)
{
    // An empty errorBefore means the statement works before the change and gives the value in
    // before; otherwise that error is expected and before is not looked at.
    struct Case {
        const char* change;
        QStringList statements;
        QString sql;
        QString errorBefore;
        Variant before;
        Variant after;
    };
    // The cases run in this order on one database. The second reads only the routine, so it does
    // not matter that the first has made T.ITEM again.
    const Case cases[] = {
        {"a table made again with a text column",
            {QStringLiteral("DROP TABLE T.ITEM"), QStringLiteral("CREATE TABLE T.ITEM (A VARCHAR2(10))"),
                QStringLiteral("INSERT INTO T.ITEM (A) VALUES ('x')")},
            countOfX, invalidNumber, Variant(), Variant(1.0)},
        {"a routine's body changed",
            {QStringLiteral("UPDATE \"VDB$ROUTINE\" SET BODY = '2' WHERE NAME = 'T.PKG.VALOR'")}, selectValue,
            QString(), Variant(1.0), Variant(2.0)},
    };
    run({QStringLiteral("CREATE SCHEMA T"), QStringLiteral("CREATE TABLE T.ITEM (A NUMBER(5))"),
        QStringLiteral("INSERT INTO T.ITEM (A) VALUES (1)"),
        QStringLiteral("INSERT INTO \"VDB$ROUTINE\" (NAME, KIND, BODY) VALUES ('T.PKG.VALOR', 'FUNCTION', '1')")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        if (c.errorBefore.isEmpty())
            EXPECT_EQ(scalar(db(), c.sql), c.before);
        else
            EXPECT_EQ(openErrorOf(db(), c.sql), c.errorBefore);
        // The connection that translated is closed before another one makes the change, so the
        // reading afterwards starts from the files and not from anything held in memory.
        main_.reset();
        auto changer = connect();
        for (const QString& sql : c.statements) changer->execute(sql, {});
        changer.reset();
        // After the reset, db() gives a connection opened anew, which must see the change: the
        // text 'x' is counted once, or the routine gives 2.
        EXPECT_EQ(scalar(db(), c.sql), c.after);
        main_.reset();
    }
}

// Another connection changes a table while this one translates: what this
// one then translates is not kept as if the tables were as they had been,
// so a later process on tables made as they were again reads them right.
TEST_F(KeptTranslationConnectionTest, ATranslationMadeAfterAnotherConnectionChangedTheTablesIsNotKept)
{
    // Makes the table and its one row with the column type and value given, so that it can later
    // be made again just as it first was.
    const auto makeItem = [](Connection& c, const char* column, const char* value) {
        c.execute(QStringLiteral("CREATE TABLE T.ITEM (A %1)").arg(QLatin1String(column)), {});
        c.execute(QStringLiteral("INSERT INTO T.ITEM (A) VALUES (%1)").arg(QLatin1String(value)), {});
    };
    run({QStringLiteral("CREATE SCHEMA T")});
    makeItem(db(), "NUMBER(5)", "1");
    // An unrelated statement, so that this connection has already looked at the tables while A was
    // a number.
    db().translate(QStringLiteral("SELECT 1 FROM DUAL"));

    auto other = connect();
    other->execute(QStringLiteral("DROP TABLE T.ITEM"), {});
    makeItem(*other, "VARCHAR2(10)", "'x'");
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT A FROM T.ITEM")), (Rows{{Variant(QStringLiteral("x"))}}));
    // Translated by the first connection while A is a text column, so it counts one row. Kept
    // under the fingerprint of the number column, this form would be wrong for any later process.
    EXPECT_EQ(scalar(db(), countOfX), Variant(1.0));
    // The table goes back to what it was at the start, so that a process opening it now looks
    // under the same fingerprint as the first one did.
    other->execute(QStringLiteral("DROP TABLE T.ITEM"), {});
    makeItem(*other, "NUMBER(5)", "1");
    other.reset();
    main_.reset();

    // A new connection must get the conversion error again. Finding the text column's form here
    // would give a count and no error.
    EXPECT_EQ(openErrorOf(*connect(), countOfX), invalidNumber);
}

// A connection whose tables another connection changed looks for kept
// translations of the tables as they are now, not as they were when it
// first looked.
TEST_F(KeptTranslationConnectionTest, AfterAnotherConnectionChangedTheTablesTheKeptTranslationsOfTheOldOnesAreNotRead)
{
    run({QStringLiteral("CREATE SCHEMA T"), QStringLiteral("CREATE TABLE T.ITEM (A NUMBER(5))"),
        QStringLiteral("INSERT INTO T.ITEM (A) VALUES (1)")});
    // Runs the count on the number column first, so that a form made for that table can be there
    // for the reader to find.
    EXPECT_EQ(openErrorOf(db(), countOfX), invalidNumber);
    main_.reset();

    auto reader = connect();
    // Makes the reader look for kept translations while the old table still stands; only then does
    // the other connection replace it.
    reader->translate(QStringLiteral("SELECT 1 FROM DUAL"));
    auto changer = connect();
    changer->execute(QStringLiteral("DROP TABLE T.ITEM"), {});
    changer->execute(QStringLiteral("CREATE TABLE T.ITEM (A VARCHAR2(10))"), {});
    changer->execute(QStringLiteral("INSERT INTO T.ITEM (A) VALUES ('x')"), {});
    changer.reset();

    EXPECT_EQ(rows(*reader, QStringLiteral("SELECT A FROM T.ITEM")), (Rows{{Variant(QStringLiteral("x"))}}));
    // Still taking the number column's form, the reader would fail on converting 'x'; it must
    // count the one row instead.
    EXPECT_EQ(scalar(*reader, countOfX), Variant(1.0));
}

TEST_F(KeptTranslationConnectionTest, ARolesPasswordNeverReachesTheFile)
{
    // The role is stored with a salt and a hash, so the password itself stands only in the two SET
    // ROLE statements below.
    run({QStringLiteral("insert into \"VDB$ROLE\" (name, salt, password_hash) values ('VORTA_USER', '77aa', '%1')")
            .arg(passwordHash(QStringLiteral("77aa"), QStringLiteral("K9X2M4P7Q1")))});
    // An empty error text means the role was accepted. The statement is tried on its own and
    // inside a block, as both carry the password in their text.
    EXPECT_EQ(errorOf(db(), QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY K9X2M4P7Q1")), QString());
    EXPECT_EQ(errorOf(db(), QStringLiteral("BEGIN SET ROLE VORTA_USER IDENTIFIED BY K9X2M4P7Q1; END;")), QString());
    // An ordinary statement makes sure that something is kept; with no files at all, the search
    // for the password would pass without having looked at anything.
    db().translate(QStringLiteral("SELECT 1 FROM DUAL"));
    ASSERT_FALSE(OwnCacheFolder::files().isEmpty());
    EXPECT_FALSE(OwnCacheFolder::anyFileHolds(QStringLiteral("K9X2M4P7Q1")));
}

} // namespace
} // namespace vdb::test
