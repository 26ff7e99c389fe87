// Opening a connection: driver names, parameters, the catalogue tables, the
// user check and role passwords.

#include "SqliteTestSupport.h"
#include "sqlite/Catalogue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include <sys/stat.h>

#include <map>

namespace vdb::test {
namespace {

struct ParamCase {
    const char* name;
    QString expected;
};

TEST(ParamValue, MatchesNamesWithoutRegardToCase)
{
    // The entries differ in the case of the name, hold a second equals sign, end in a carriage
    // return or have no value.
    const QStringList params{QStringLiteral("SERVER NAME=/tmp/a.db"), QStringLiteral("user name=vorta"),
        QStringLiteral("PASSWORD=a=b"), QStringLiteral("LANGUAGE=2\r"), QStringLiteral("EMPTY=")};
    // Only the first equals sign divides, so PASSWORD gives a=b, and the carriage return is
    // dropped from 2. SERVER finds nothing, since a name has to match whole and not as the start
    // of SERVER NAME. An empty and a missing value compare equal as QString.
    const ParamCase cases[] = {
        {"SERVER NAME", QStringLiteral("/tmp/a.db")},
        {"server name", QStringLiteral("/tmp/a.db")},
        {"USER NAME", QStringLiteral("vorta")},
        {"password", QStringLiteral("a=b")},
        {"Language", QStringLiteral("2")},
        {"EMPTY", QString()},
        {"MISSING", QString()},
        {"SERVER", QString()},
    };
    for (const ParamCase& c : cases) EXPECT_EQ(paramValue(params, QLatin1String(c.name)), c.expected) << c.name;
}

TEST(ParamValue, ReadsLinesOfOneText)
{
    // A single list entry holding three lines, ended in both the Windows and the Unix manner.
    const QStringList params{QStringLiteral("SERVER NAME=/x.db\r\nUSER NAME=ana\nPASSWORD=s")};
    EXPECT_EQ(paramValue(params, QStringLiteral("USER NAME")), QStringLiteral("ana"));
    EXPECT_EQ(paramValue(params, QStringLiteral("PASSWORD")), QStringLiteral("s"));
}

// In these tests db() is the main session, opened on first use and kept in main_, and connect()
// opens further sessions on the same file.
class ConnectionTest : public SqliteTest { };

TEST_F(ConnectionTest, BothDriverNamesOpenTheEmbeddedEngineInAnyCase)
{
    // ORACLE also leads to the embedded engine, and the one row of dual shows that the session
    // answers Oracle's statements.
    for (const char* driver : {"ORACLE", "SQLITE", "oracle", "Sqlite"}) {
        auto c = connect({}, QLatin1String(driver));
        EXPECT_EQ(scalar(*c, QStringLiteral("select dummy from dual")), Variant("X")) << driver;
    }
}

TEST_F(ConnectionTest, UnknownDriverOrMissingFileNameIsRefused)
{
    // The first has an unknown driver; the second has a known one but no SERVER NAME, hence no
    // file to open.
    EXPECT_THROW(connect({}, QStringLiteral("PARADOX")), DatabaseError);
    EXPECT_THROW(openConnection(QStringLiteral("ORACLE"), {QStringLiteral("USER NAME=x")}), DatabaseError);
}

TEST_F(ConnectionTest, CreatesTheFileAndTheCatalogueTables)
{
    // Opening is enough to create the file and its tables; no statement has to run first.
    db();
    EXPECT_TRUE(QFile::exists(databasePath()));
    for (const char* table : {"VDB$SCHEMA", "VDB$ROUTINE", "VDB$TEMP_TABLE", "VDB$USER", "VDB$ROLE", "VDB$SETTING"})
        EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), Variant(0))
            << table;
    // The kind is checked by the table itself, so a wrong one is refused even when written by a
    // plain insert.
    EXPECT_EQ(errorOf(db(), QStringLiteral("insert into vdb$routine (name, kind, body) values ('X', 'TRIGGER', '1')")),
        QStringLiteral("CHECK constraint failed: KIND IN ('FUNCTION','PROCEDURE')"));
}

// --- the database file ----------------------------------------------------------------

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives a marker text instead of no bytes, so that it cannot pass for an
    // empty file in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST_F(ConnectionTest, NewFilesAreReadableByTheirOwnerOnly)
{
    // The files beside the database have to exist before their rights can be checked, so the
    // session is given a sequence and a schema to store. It stays open, as closing the last
    // session would remove the log.
    db().execute(QStringLiteral("CREATE SEQUENCE T_SEQ"), {});
    db().execute(QStringLiteral("CREATE SCHEMA T"), {});

    for (const QString& file : {databasePath(), databasePath() + QStringLiteral("-seq"),
                                databasePath() + QStringLiteral("-wal")}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFile::exists(file));
        // The word struct is needed because a function of the same name hides the type.
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(file).constData(), &status), 0);
        // The mask drops the bits for the type of file; what remains must be read and write for
        // the owner and nothing for group or others.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

TEST_F(ConnectionTest, CommitsAreWrittenThroughToTheDisk)
{
    // FULL (2): a commit that returned survives a power loss, also in WAL.
    EXPECT_EQ(scalar(db(), QStringLiteral("PRAGMA synchronous")), Variant(2.0));
    // The two settings are checked together because in write-ahead mode a lower level of
    // synchronous lets a power loss take back the last commits.
    EXPECT_EQ(scalar(db(), QStringLiteral("PRAGMA journal_mode")), Variant("wal"));
}

TEST_F(ConnectionTest, ADatabaseOfThisSystemOpensAgain)
{
    db().execute(QStringLiteral("CREATE SCHEMA T"), {});
    // Closes the only session, so that the next one starts from what is stored in the file.
    // Creating a table in T then works only if the schema was read back.
    main_.reset();

    auto again = connect();
    EXPECT_NO_THROW(again->execute(QStringLiteral("CREATE TABLE T.X (ID NUMBER)"), {}));
}

struct ForeignFileCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ within the suite.
    const char* name;
    // A plain function pointer, so a lambda given here cannot capture anything.
    void (*make)(const QString& path);
};

// GoogleTest finds this by the type's namespace and would otherwise print the bytes of the struct
// when a case fails.
void PrintTo(const ForeignFileCase& c, std::ostream* os) { *os << c.name; }

class ForeignFile : public SqliteTest, public ::testing::WithParamInterface<ForeignFileCase> {};

TEST_P(ForeignFile, IsRefusedAndLeftByteForByteAsItWas)
{
    GetParam().make(databasePath());
    // The bytes and the list of files are taken after the file is made and before the connection,
    // so any difference later comes from the attempt to open it.
    const QByteArray before = fileBytes(databasePath());
    const QStringList beside = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);

    try {
        connect();
        // Leaves the test at once, so the comparisons at the end run only after a refusal.
        FAIL() << "opened";
    } catch (const DatabaseError& e) {
        // The message has to give both the reason and the path of the file that was refused.
        EXPECT_EQ(e.message().contains(QStringLiteral("not a database of this system")), true)
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(databasePath())) << e.message().toStdString();
    }

    EXPECT_EQ(fileBytes(databasePath()), before);
    // Hidden files are listed too, so a log, journal or index left behind by the attempt would
    // show up here.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), beside);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignFile,
    ::testing::Values(ForeignFileCase{"sqlite_file_of_another_program",
                                      [](const QString& path) {
                                          sqlite3* db = nullptr;
                                          sqlite3_open(path.toUtf8().constData(), &db);
                                          // A sound SQLite database that merely lacks this
                                          // system's own tables: being readable is not enough to
                                          // be accepted.
                                          sqlite3_exec(db, "CREATE TABLE notas (texto TEXT); "
                                                           "INSERT INTO notas VALUES ('minhas notas');",
                                                       nullptr, nullptr, nullptr);
                                          sqlite3_close(db);
                                      }},
                      ForeignFileCase{"sqlite_file_in_wal_mode",
                                      [](const QString& path) {
                                          sqlite3* db = nullptr;
                                          sqlite3_open(path.toUtf8().constData(), &db);
                                          // Write-ahead mode is recorded in the file and outlasts
                                          // the close, while the log itself is removed. Simply
                                          // reading such a file in the ordinary way can create a
                                          // log and an index beside it.
                                          sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t (x);",
                                                       nullptr, nullptr, nullptr);
                                          sqlite3_close(db);
                                      }},
                      ForeignFileCase{"empty_file",
                                      [](const QString& path) {
                                          QFile file(path);
                                          // Opening for writing creates a file of no bytes. SQLite
                                          // itself takes such a file for a new database, so the
                                          // refusal has to come from this system.
                                          file.open(QIODevice::WriteOnly);
                                      }},
                      ForeignFileCase{"text_file",
                                      [](const QString& path) {
                                          QFile file(path);
                                          file.open(QIODevice::WriteOnly);
                                          // Not SQLite's format at all, yet the refusal must be
                                          // worded like the others.
                                          file.write("not a database\n");
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program's SQLite file with the files its engine keeps beside it:
// the file is refused, and it and every file beside it are left byte for
// byte as they were, none added or removed.
struct FilesBesideCase {
    const char* name;
    // Has to leave at least one more file beside the one at path, which the test checks before it
    // connects.
    void (*make)(const QString& path);
};

void PrintTo(const FilesBesideCase& c, std::ostream* os) { *os << c.name; }

// A file in write-ahead mode whose last rows are still in its log, as its
// program leaves it while it has the file open.
void makeWithRowsInItsLog(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE notas (texto TEXT);", nullptr, nullptr, nullptr);
    // Closing the last connection would normally copy the log into the file and delete it. With
    // this set the log stays, and the row inserted next exists only there.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "INSERT INTO notas VALUES ('ainda no registo');", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A file in rollback mode whose program stopped in the middle of a
// transaction that had already written pages to the file: the journal
// beside it holds the pages as they were.
void makeWithAJournalToReplay(const QString& path)
{
    // The transaction runs on a working file and its state is copied away, because closing the
    // connection would undo it and remove the journal.
    const QString working = path + QStringLiteral(".working");
    sqlite3* db = nullptr;
    sqlite3_open(working.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE notas (texto TEXT); INSERT INTO notas VALUES ('antes');", nullptr, nullptr, nullptr);
    // The 200 rows of 4000 hex digits each, some 800,000 bytes, do not fit a cache of one page, so
    // pages are written to the file before any commit. Their earlier contents go to the journal
    // first.
    sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; INSERT INTO notas SELECT hex(zeroblob(2000)) FROM "
                     "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) SELECT i FROM n);",
                 nullptr, nullptr, nullptr);
    // Copied while the transaction is open. The journal has to be named after the copy, or the
    // engine would not connect the two.
    QFile::copy(working, path);
    QFile::copy(working + QStringLiteral("-journal"), path + QStringLiteral("-journal"));
    // Ends the transaction on the working file, which also removes that file's journal. With the
    // working file deleted, only the copy and its journal remain in the folder.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(working);
}

class ForeignFileWithFilesBeside : public SqliteTest, public ::testing::WithParamInterface<FilesBesideCase> {
protected:
    // The files beside the database by name, with their bytes; the log's
    // shared index only by name, as every reader of the log, however it
    // reads, marks its place in the index.
    std::map<QString, QByteArray> folderBytes() const
    {
        // Keyed by name, so comparing two of these shows a file added or removed as well as one
        // whose bytes changed.
        std::map<QString, QByteArray> bytes;
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
            bytes[name] = name.endsWith(QLatin1String("-shm")) ? QByteArray() : fileBytes(dir_.filePath(name));
        return bytes;
    }
};

TEST_P(ForeignFileWithFilesBeside, IsRefusedAndEveryFileIsLeftAsItWas)
{
    GetParam().make(databasePath());
    const std::map<QString, QByteArray> before = folderBytes();
    // Without a second file the case would only repeat the simpler test above, so it stops here.
    ASSERT_GT(before.size(), 1u) << "nothing beside the file";

    EXPECT_THROW(connect(), DatabaseError);

    EXPECT_EQ(folderBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignFileWithFilesBeside,
    ::testing::Values(FilesBesideCase{"log_and_its_index", makeWithRowsInItsLog},
                      FilesBesideCase{"log_without_its_index",
                                      [](const QString& path) {
                                          // SQLite can rebuild the index from the log, so an
                                          // ordinary open would put the missing file back, and its
                                          // name alone would make the folders differ.
                                          makeWithRowsInItsLog(path);
                                          QFile::remove(path + QStringLiteral("-shm"));
                                      }},
                      FilesBesideCase{"journal_to_replay", makeWithAJournalToReplay}),
    [](const auto& info) { return std::string(info.param.name); });

// A session that opens the file while another has it open finds its log
// beside it; once the last session closes, the log is folded into the file
// and removed as usual.
TEST_F(ConnectionTest, TheLastSessionToCloseFoldsTheLogIntoTheFile)
{
    db().execute(QStringLiteral("CREATE SCHEMA T"), {});
    db().execute(QStringLiteral("CREATE TABLE T.X (ID NUMBER)"), {});
    auto second = connect();
    // The row is committed by the second session while the first is still open, so both are using
    // the same log.
    second->execute(QStringLiteral("INSERT INTO T.X (ID) VALUES (7)"), {});
    // Closing the first session must leave the log alone, as the second still needs it; only the
    // close after it may fold the log in.
    main_.reset();
    second.reset();

    EXPECT_FALSE(QFile::exists(databasePath() + QStringLiteral("-wal")));
    // The log is gone by now, so finding the 7 shows that it was written into the file and not
    // just deleted.
    EXPECT_EQ(scalar(*connect(), QStringLiteral("SELECT ID FROM T.X")), Variant(7));
}

TEST(PasswordHash, IsLowerCaseHexSha256OfSaltAndPassword)
{
    // SHA-256("abc"), the standard's own test vector.
    EXPECT_EQ(passwordHash(QStringLiteral("a"), QStringLiteral("bc")),
        QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // The same password under two salts must give two hashes.
    EXPECT_NE(passwordHash(QStringLiteral("s1"), QStringLiteral("pw")),
        passwordHash(QStringLiteral("s2"), QStringLiteral("pw")));
}

class SecurityTest : public SqliteTest {
protected:
    // Records an account with the hash the logon or role check will compute again. The table's
    // name is put into the text because a name cannot be bound; the values are bound. Names are
    // stored as given, so the tests pass them in upper case.
    void addAccount(const char* table, const QString& name, const QString& salt, const QString& password)
    {
        db().execute(QStringLiteral("insert into \"%1\" (name, salt, password_hash) values (:n, :s, :h)")
                         .arg(QLatin1String(table)),
            {{QStringLiteral("n"), name}, {QStringLiteral("s"), salt},
                {QStringLiteral("h"), passwordHash(salt, password)}});
    }
};

TEST_F(SecurityTest, WithoutRecordedUsersAnyLogonIsAccepted)
{
    // Creates the file with its user table still empty, the state in which a logon is accepted
    // with any name or none.
    db();
    EXPECT_NO_THROW(connect({QStringLiteral("USER NAME=whoever"), QStringLiteral("PASSWORD=anything")}));
    EXPECT_NO_THROW(connect());
}

TEST_F(SecurityTest, RecordedUsersMustGiveTheirPassword)
{
    // One recorded user is enough to have every later logon checked. The session that adds it is
    // already open and goes on working.
    addAccount("VDB$USER", QStringLiteral("VORTA"), QStringLiteral("9f1c"), QStringLiteral("Segredo1"));
    // The user's name is compared without regard to case, the password with it. An unknown user
    // and an empty logon are refused as well.
    struct Case {
        const char* user;
        const char* password;
        bool accepted;
    } const cases[] = {
        {"VORTA", "Segredo1", true},
        {"vorta", "Segredo1", true},
        {"VORTA", "segredo1", false},
        {"VORTA", "", false},
        {"OUTRO", "Segredo1", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const QStringList params{QStringLiteral("USER NAME=") + QLatin1String(c.user),
            QStringLiteral("PASSWORD=") + QLatin1String(c.password)};
        if (c.accepted) {
            EXPECT_NO_THROW(connect(params)) << c.user << "/" << c.password;
            continue;
        }
        try {
            connect(params);
            ADD_FAILURE() << "accepted " << c.user << "/" << c.password;
        } catch (const DatabaseError& e) {
            // The same words for a wrong password and an unknown user, so the answer does not tell
            // which names exist.
            EXPECT_EQ(e.message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
            // Every text contains the empty one, so the case with an empty password is left out of
            // this check.
            EXPECT_FALSE(e.message().contains(QLatin1String(c.password)) && *c.password);
        }
    }
}

TEST_F(SecurityTest, SetRoleChecksThePassword)
{
    // The role's name is found in any case, while a password that differs in its last character is
    // refused.
    addAccount("VDB$ROLE", QStringLiteral("VORTA_USER"), QStringLiteral("77aa"), QStringLiteral("K9X2M4P7Q1"));
    EXPECT_EQ(errorOf(db(), QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY K9X2M4P7Q1")), QString());
    EXPECT_EQ(errorOf(db(), QStringLiteral("set role vorta_user identified by K9X2M4P7Q1")), QString());
    // One wording covers a wrong password, a missing one and, with its own name in it, a role that
    // does not exist.
    const QString wrong = QStringLiteral("ORA-01979: missing or invalid password for role 'VORTA_USER'");
    EXPECT_EQ(errorOf(db(), QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY K9X2M4P7Q2")), wrong);
    EXPECT_EQ(errorOf(db(), QStringLiteral("SET ROLE VORTA_USER")), wrong);
    EXPECT_EQ(errorOf(db(), QStringLiteral("SET ROLE OUTRO IDENTIFIED BY K9X2M4P7Q1")),
        QStringLiteral("ORA-01979: missing or invalid password for role 'OUTRO'"));
    // The translated statement must not carry the password; looking for its first four characters
    // would also find a part of it.
    EXPECT_FALSE(
        db().translate(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY K9X2M4P7Q1")).contains(QLatin1String("K9X2")));
}

TEST_F(ConnectionTest, ServerClockOffsetMovesSysdate)
{
    // The hours by which the session's sysdate is ahead of this machine's clock. Both are day
    // numbers, so the difference is multiplied by 24: five hours behind is about -0.2083 days, or
    // -5. The local time is sent as text and read by to_date, which puts both in the same
    // calendar.
    const auto hoursAhead = [&] {
        return (scalar(db(), QStringLiteral("select sysdate from dual")).toDateTime().days
                   - scalar(db(), QStringLiteral("select to_date(:now, 'YYYY-MM-DD HH24:MI:SS') from dual"),
                       {{QStringLiteral("now"),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}})
                         .toDateTime()
                         .days)
            * 24.0;
    };
    // The tolerance of 0.05 hours is three minutes, ample for the time that passes between the two
    // readings.
    EXPECT_NEAR(hoursAhead(), 0.0, 0.05);
    db().execute(
        QStringLiteral("insert into vdb$setting (name, value) values ('SERVER_CLOCK_OFFSET_HOURS', '-5')"), {});
    // The offset was stored by this same session, so it has to take effect without connecting
    // again.
    EXPECT_NEAR(hoursAhead(), -5.0, 0.05);
    // sysdate must still come back as a date when it has a quoted alias.
    EXPECT_EQ(scalar(db(), QStringLiteral("select sysdate \"Data\" from dual")).kind(), Variant::Kind::DateTime);
}

TEST_F(ConnectionTest, TemporaryTablesAreCreatedPerConnection)
{
    // The table is described by a row in the catalogue, not created by a statement, and the
    // session that wrote the row can use it at once.
    run({QStringLiteral("create schema vorta"),
        QStringLiteral(
            "insert into vdb$temp_table (name, columns) values ('VORTA.SESSAO', 'NOME VARCHAR2(30), VALOR NUMBER')"),
        QStringLiteral("insert into vorta.sessao (nome, valor) values ('EMPRESA', 7)")});
    EXPECT_EQ(scalar(db(), QStringLiteral("select valor from vorta.sessao")), Variant(7));
    auto other = connect();
    // The other session gets an empty table of its own from the same description; the 9 it inserts
    // leaves the first session's 7 as it was.
    EXPECT_EQ(scalar(*other, QStringLiteral("select count(*) from vorta.sessao")), Variant(0));
    other->execute(QStringLiteral("insert into vorta.sessao (nome, valor) values ('EMPRESA', 9)"), {});
    EXPECT_EQ(scalar(db(), QStringLiteral("select valor from vorta.sessao")), Variant(7));
}

TEST_F(ConnectionTest, NewSchemaIsKnownToStatementsTranslatedBefore)
{
    const QString query = QStringLiteral("select count(*) from novo.tabela");
    // Fails at first because the schema does not exist, and in doing so has the session translate
    // the text once.
    EXPECT_NE(openErrorOf(db(), query), QString());
    run({QStringLiteral("create schema novo"), QStringLiteral("create table novo.tabela (id number)"),
        QStringLiteral("insert into novo.tabela values (1)")});
    // The same text on the same connection must now work, so what was made of it before the schema
    // existed may not be used again.
    EXPECT_EQ(scalar(db(), query), Variant(1));
    // Another connection opened later reads the catalogue afresh.
    EXPECT_EQ(scalar(*connect(), query), Variant(1));
}

} // namespace
} // namespace vdb::test
