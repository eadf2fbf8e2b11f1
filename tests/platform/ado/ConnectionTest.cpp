// Connections: choosing the provider, running statements, transactions, properties and errors.
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/SqliteFixture.h"

#include <QFile>

#include <sqlite3.h>

using namespace ado;

// Checks connection strings as plain text first, without a database: reading, writing back and
// hiding passwords. The later tests open SQLite files through the fixture and judge a connection
// by its state, affected counts, rows read back, error numbers and descriptions. Masking has an
// order to keep: maskPasswords fills a HiddenPasswords store, and unmaskPasswords needs that store
// to put the values back. The lock test also uses the sqlite3 library directly, to play a second
// user of the same file.
TEST(ConnectionStringTest, KeysIgnoreCaseAndValuesMayBeQuoted)
{
    // Inside braces a semicolon belongs to the value and a doubled closing brace stands for one,
    // so {x;}}y} reads as x;}y. Inside single quotes a doubled quote stands for one, so 'k''v'
    // reads as k'v. Bare values lose the spaces around them but keep those within.
    const ConnectionString cs(QStringLiteral(
        "provider=SQLite; DATA SOURCE = /tmp/a b.db ;Driver={PostgreSQL Unicode};Pwd={x;}}y};Uid='k''v'"));
    EXPECT_EQ(cs.value(QStringLiteral("Provider")), QStringLiteral("SQLite"));
    EXPECT_EQ(cs.value(QStringLiteral("Data Source")), QStringLiteral("/tmp/a b.db"));
    EXPECT_EQ(cs.value(QStringLiteral("driver")), QStringLiteral("PostgreSQL Unicode"));
    EXPECT_EQ(cs.value(QStringLiteral("PWD")), QStringLiteral("x;}y"));
    EXPECT_EQ(cs.value(QStringLiteral("uid")), QStringLiteral("k'v"));
    EXPECT_FALSE(cs.contains(QStringLiteral("Server")));
    // Writing has to quote the value again: bare, the semicolon would cut the password to x.
    EXPECT_EQ(ConnectionString(cs.toString()).value(QStringLiteral("pwd")), QStringLiteral("x;}y"));
}

TEST(ConnectionStringTest, WrittenStringReadsBackTheSameKeysAndValues)
{
    // Some of these are malformed on purpose: an unclosed brace, empty clauses, an x with no
    // equals sign. The loop does not fix how each is read, only that writing and reading again
    // gives the same pairs.
    const char *texts[] = {
        "PWD={\"abc};UID=u", "PWD={'abc};UID=u", "PWD={\"a\"};UID=u", "A={ x };B={\tx\n};C=", "Pwd={a}}b;c};Uid={{x}",
        "Driver={SQL Server};Server=.;Database=Orders", "PWD={abc;UID=u", "k=v=w;;  ;x ; y=1",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const ConnectionString read(QString::fromUtf8(text));
        const ConnectionString again(read.toString());
        EXPECT_EQ(again.pairs(), read.pairs()) << read.toString().toStdString();
    }
    // Written bare, the leading quote would open a quoted value and swallow the UID clause. The
    // loop above would also pass if both readings were wrong in the same way, so the exact values
    // are checked here.
    const ConnectionString quoted(QStringLiteral("PWD={\"abc};UID=u"));
    EXPECT_EQ(quoted.value(QStringLiteral("PWD")), QStringLiteral("\"abc"));
    EXPECT_EQ(ConnectionString(quoted.toString()).value(QStringLiteral("UID")), QStringLiteral("u"));
}

TEST(ConnectionStringTest, PasswordsAreMaskedWholeAndComeBackAsWritten)
{
    struct Case { const char *text, *masked; };
    // The mask replaces the whole value with its braces or quotes. In {p;w}}=x} the doubled brace
    // does not end the value, so stopping there would leave =x} showing. Text after a closing
    // brace, as in {ab}junk, is hidden too. Empty passwords stay as written, XPWD and PWDS are not
    // password keys, and PWD= inside a braced DSN is part of that value.
    const Case cases[] = {
        {"Driver={PostgreSQL};UID=u;PWD={p;w}}=x};Server=h", "Driver={PostgreSQL};UID=u;PWD=********;Server=h"},
        {"DSN=a;Password={}}}", "DSN=a;Password=********"},
        {"DSN=a;pwd = plain ;UID=u", "DSN=a;pwd = ********;UID=u"},
        {"DSN=a;PWD='it''s';Password=\"x;\"\"y\"", "DSN=a;PWD=********;Password=********"},
        {"DSN=a;PWD={ab}junk;UID=u", "DSN=a;PWD=********;UID=u"},
        {"DSN=a;Password=\"\";PWD={};pwd=", "DSN=a;Password=\"\";PWD={};pwd="},
        {"DSN=a;XPWD=x;PWDS=y", "DSN=a;XPWD=x;PWDS=y"},
        {"DSN={PWD=x};UID=u", "DSN={PWD=x};UID=u"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        HiddenPasswords hidden;
        const QString masked = maskPasswords(text, &hidden);
        EXPECT_EQ(masked, QString::fromUtf8(c.masked));
        // Starts as true so that the check below proves the call cleared it.
        bool maskLeft = true;
        EXPECT_EQ(unmaskPasswords(masked, hidden, &maskLeft), text);
        EXPECT_FALSE(maskLeft);
        // A password typed over the mask is taken as typed.
        if (masked.contains(PasswordMask)) {
            EXPECT_FALSE(unmaskPasswords(QString(masked).replace(PasswordMask, QStringLiteral("new")), hidden)
                             .contains(PasswordMask));
        }
    }
}

TEST(ConnectionStringTest, AMaskComesBackByItsKeyAndAMaskForNoStoredPasswordIsLeftAndTold)
{
    const QString stored = QStringLiteral("DSN=a;UID=u;Pwd=old;Password={p;w}");
    HiddenPasswords hidden;
    const QString masked = maskPasswords(stored, &hidden);
    ASSERT_EQ(masked, "DSN=a;UID=u;Pwd=********;Password=********");
    struct Case { const char *name; QString edited, unmasked; bool left; };
    // A mask takes the password hidden under its own key, in any letter case, wherever the clause
    // now stands. Each hidden password goes back once: in the fourth case the first Pwd takes old,
    // so the later pwd finds nothing left, keeps its mask and sets the flag.
    const Case cases[] = {
        {"a password typed in front of a mask", "Password=new;DSN=a;UID=u;Pwd=********",
         "Password=new;DSN=a;UID=u;Pwd=old", false},
        {"the masks swapped round", "DSN=a;Password=********;UID=u;PWD=********",
         "DSN=a;Password={p;w};UID=u;PWD=old", false},
        {"a second clause of a key before its mask", "DSN=a;Password=x;Password=********",
         "DSN=a;Password=x;Password={p;w}", false},
        {"a mask typed for a key with none stored", "DSN=a;UID=u;Pwd=********;Password=********;pwd=********",
         "DSN=a;UID=u;Pwd=old;Password={p;w};pwd=********", true},
        {"a mask whose key was renamed", "DSN=a;UID=u;Pass=x;Password=********;Pwd=new",
         "DSN=a;UID=u;Pass=x;Password={p;w};Pwd=new", false},
        {"a key written in other letters", "DSN=a;UID=u;Pwd=new;Password=new;PWD=********",
         "DSN=a;UID=u;Pwd=new;Password=new;PWD=old", false},
        {"a typed mask without any hidden", "DSN=a;Password=********", "DSN=a;Password=********", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected value, so a call that never sets it fails.
        bool left = !c.left;
        const HiddenPasswords none;
        // The store is chosen by the start of the case's name, so rewording that name would
        // silently switch the case to the filled store.
        const HiddenPasswords &from = QString(c.name).startsWith("a typed mask without") ? none : hidden;
        EXPECT_EQ(unmaskPasswords(c.edited, from, &left), c.unmasked);
        EXPECT_EQ(left, c.left);
    }
}

using SqliteConnectionTest = SqliteFixture;

TEST_F(SqliteConnectionTest, StatementsOnOneConnectionSeeEachOther)
{
    Connection cn = open();
    EXPECT_EQ(cn.state(), adStateOpen);
    // -1 means that the statement has no row count, as for the SELECT below; an UPDATE that
    // matches nothing gives 0 instead.
    EXPECT_EQ(cn.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)")), -1);
    // Both statements in the text run and their counts are added: 1 + 1 = 2.
    EXPECT_EQ(cn.execute(QStringLiteral("INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b')")), 2);
    EXPECT_EQ(cn.execute(QStringLiteral("UPDATE t SET name = name || 'x'")), 2);
    EXPECT_EQ(cn.execute(QStringLiteral("UPDATE t SET name = 'none' WHERE id = 99")), 0);
    EXPECT_EQ(cn.execute(QStringLiteral("SELECT * FROM t")), -1);
    Recordset rs;
    rs.open(QStringLiteral("SELECT name FROM t ORDER BY id"), cn);
    EXPECT_EQ(rs.field("name").toString(), QStringLiteral("ax"));
    cn.close();
    EXPECT_EQ(cn.state(), adStateClosed);
    // 3704 is ADO's error for an operation on a closed object.
    EXPECT_EQ(errorNumber([&] { cn.execute(QStringLiteral("SELECT 1")); }), 3704);
}

TEST_F(SqliteConnectionTest, TransactionsCommitAndRollBackNested)
{
    Connection cn = open(QStringLiteral("CREATE TABLE t (v INTEGER)"));
    auto count = [&] {
        Recordset rs;
        rs.open(QStringLiteral("SELECT count(*) AS n FROM t"), cn);
        return rs.field("n").toLong();
    };
    cn.beginTrans();
    cn.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    cn.rollbackTrans();
    EXPECT_EQ(count(), 0);

    // The inner rollback may undo only the 2, and the outer commit then keeps the 1, so one row
    // remains. SQLite refuses a BEGIN inside a transaction, so the inner level cannot be a second
    // plain BEGIN.
    cn.beginTrans();
    cn.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    cn.beginTrans();
    cn.execute(QStringLiteral("INSERT INTO t VALUES (2)"));
    cn.rollbackTrans();
    cn.commitTrans();
    EXPECT_EQ(count(), 1);
    // Both levels have ended by now, so one more commit has no transaction to close and must
    // raise.
    EXPECT_NE(errorNumber([&] { cn.commitTrans(); }), 0);
}

TEST_F(SqliteConnectionTest, FailingStatementRaisesTheDatabaseMessage)
{
    Connection cn = open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"));
    QString description;
    // This is 0x80040E14, the OLE DB code for errors in the command text. The description has to
    // be SQLite's own message, unchanged.
    EXPECT_EQ(errorNumber([&] { cn.execute(QStringLiteral("SELECT * FROM missing")); }, &description), -2147217900);
    EXPECT_EQ(description, QStringLiteral("no such table: missing"));
    cn.execute(QStringLiteral("INSERT INTO t (name) VALUES ('a')"));
    // A broken constraint has its own code, 0x80040E2F, so callers can tell it from a faulty
    // statement.
    EXPECT_EQ(errorNumber([&] { cn.execute(QStringLiteral("INSERT INTO t (name) VALUES ('a')")); }, &description),
              -2147217873);
    EXPECT_TRUE(description.contains(QStringLiteral("UNIQUE constraint failed")));
}

TEST_F(SqliteConnectionTest, UnknownProviderRaises3706)
{
    Connection cn;
    QString description;
    EXPECT_EQ(errorNumber([&] { cn.open(QStringLiteral("Provider=Nothing.4.0;Data Source=x")); }, &description),
              3706);
    EXPECT_EQ(description, QStringLiteral("Provider cannot be found. It may not be properly installed."));
    // A failed open has to leave the connection closed, not half open.
    EXPECT_EQ(cn.state(), adStateClosed);
}

TEST_F(SqliteConnectionTest, UnusableFilesRaiseClearErrors)
{
    QFile junk(path(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A SQLite file begins with a fixed header, which this lacks. sqlite3_open does not read the
    // file, so the connection has to touch its content while opening for the error to appear there
    // and not at the first statement.
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    struct Case
    {
        const char *file;
        const char *reason;
    };
    // The last two differ in the folder: mistyped.db would lie in an existing one, where
    // sqlite3_open by default would create the file.
    const Case cases[] = {
        {"junk.db", "file is not a database"},
        {"no/such/folder/missing.db", "the file does not exist"},
        {"mistyped.db", "the file does not exist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Connection cn;
        QString description;
        EXPECT_NE(errorNumber([&] { cn.open(connectionString(QString::fromLatin1(c.file))); }, &description), 0);
        EXPECT_TRUE(description.contains(QString::fromLatin1(c.reason))) << description.toStdString();
        EXPECT_TRUE(description.contains(path(QString::fromLatin1(c.file)))) << description.toStdString();
        EXPECT_EQ(cn.state(), adStateClosed);
    }
    // Opening never makes a database; making one is asked for, and only where no file is.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("mistyped.db"))));
    createSqliteDatabase(path(QStringLiteral("made.db")));
    Connection made;
    made.open(connectionString(QStringLiteral("made.db")));
    made.execute(QStringLiteral("CREATE TABLE t (v INTEGER)"));
    made.close();
    QString description;
    // Creating over an existing file must fail and name its path. The count afterwards shows that
    // table t survived: had the file been replaced by an empty one, the SELECT would raise.
    EXPECT_NE(errorNumber([&] { createSqliteDatabase(path(QStringLiteral("made.db"))); }, &description), 0);
    EXPECT_TRUE(description.contains(path(QStringLiteral("made.db")))) << description.toStdString();
    made.open(connectionString(QStringLiteral("made.db")));
    Recordset rs;
    rs.open(QStringLiteral("SELECT COUNT(*) FROM t"), made);
    EXPECT_EQ(rs.field(0).toString(), QStringLiteral("0")) << "left as it was";
}

TEST_F(SqliteConnectionTest, LockedDatabaseRaisesAfterTheTimeout)
{
    // Makes the table, then closes at once so that this connection holds no lock when the second
    // handle asks for its own.
    open(QStringLiteral("CREATE TABLE t (v INTEGER)")).close();
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &holder), SQLITE_OK);
    // The transaction is left open so that its lock lasts through the attempt below; the ROLLBACK
    // at the end releases it.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);

    Connection cn;
    // Has to be set before open, which is where the wait for the lock happens. One second keeps
    // the test short.
    cn.setConnectionTimeout(1);
    QString description;
    EXPECT_NE(errorNumber([&] { cn.open(connectionString()); }, &description), 0);
    EXPECT_TRUE(description.contains(QStringLiteral("database is locked"))) << description.toStdString();
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

TEST_F(SqliteConnectionTest, DynamicProperties)
{
    Connection cn = open();
    EXPECT_EQ(cn.property(QStringLiteral("DBMS Name")).toString(), QStringLiteral("SQLite"));
    // SQLite has no server, so the version reported is that of the linked library. The lower-case
    // name shows that property lookup ignores letter case.
    EXPECT_EQ(cn.property(QStringLiteral("dbms version")).toString(), QString::fromUtf8(sqlite3_libversion()));
    EXPECT_EQ(cn.property(QStringLiteral("Data Source")).toString(), path());
    // SQLite itself gives the name main to the database a connection was opened on.
    EXPECT_EQ(cn.property(QStringLiteral("Current Catalog")).toString(), QStringLiteral("main"));
    EXPECT_EQ(cn.property(QStringLiteral("Provider Name")).toString(), QStringLiteral("SQLite"));
    // 3265 is ADO's error for an item not found in a collection.
    EXPECT_EQ(errorNumber([&] { cn.property(QStringLiteral("No Such Property")); }), 3265);

    // A setting made before opening (the login prompt) is kept, though no provider here prompts.
    Connection other;
    other.setProperty(QStringLiteral("Prompt"), Variant(2));
    other.open(connectionString());
    EXPECT_EQ(other.property(QStringLiteral("prompt")).toLong(), 2);
}
