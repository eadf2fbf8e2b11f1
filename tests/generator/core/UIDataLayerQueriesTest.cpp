// Stored queries: the saved-query text, the column rows taken from the statement's result on the
// user's own database (a SQLite file here, PostgreSQL through ODBC when the test command has one),
// the duplicate-name check and the main window's redisplay.
#include "RepositoryFixture.h"
#include "platform/ado/SqliteConnection.h"

#include "generator/core/MainWindowServices.h"
#include "platform/ado/Connection.h"
#include "tests/support/HeldLock.h"
#include "tests/support/KilledChild.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// Records how often the tables page was redisplayed.
class TablesPageRecorder : public MainWindowServices
{
public:
    void Show() override {}
    void setCurrentProject(const QString &) override {}
    void PageDisplay_Tables() override { ++redisplays; }
    int redisplays = 0;
};

// The designer's saved-query text with the statement in its SQLData block.
QString savedQuery(const QString &statement)
{
    return QStringLiteral("Begin Diagram\r\nZoom=100\r\nEnd Diagram\r\nBegin SQLData\r\nSQLStatement=") + statement
           + QStringLiteral("\r\nGroupBy=False\r\nEnd SQLData\r\n");
}

const QString connection = QStringLiteral("Shop DB");

class StoredQueryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        makeProject(QStringLiteral("Shop"));
        setMainWindow(&window);
    }

    void TearDown() override
    {
        setMainWindow(nullptr);
        if (user.isOpen())
            user.close();
        RepositoryTest::TearDown();
    }

    // A user's SQLite database with two related tables, registered as the project's connection.
    void useSqliteDatabase()
    {
        const QString userConnection =
            QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("shop.db"));
        ado::createSqliteDatabase(dir.filePath(QStringLiteral("shop.db")));
        user.open(userConnection);
        user.execute(QStringLiteral("CREATE TABLE orders (order_id INTEGER PRIMARY KEY, customer VARCHAR(40) NOT NULL,"
                                    " code CHAR(5))"));
        user.execute(QStringLiteral("CREATE TABLE order_lines (order_id INTEGER NOT NULL, line INTEGER NOT NULL,"
                                    " qty INTEGER)"));
        user.execute(QStringLiteral("INSERT INTO orders VALUES (1, 'Ann', 'A1')"));
        user.execute(QStringLiteral("INSERT INTO order_lines VALUES (1, 1, 3)"));
        data.SetConnection(connection, userConnection, QStringLiteral("OLEDB"));
    }

    QStringList storedColumns(const QString &query)
    {
        return rows(QStringLiteral("SELECT Sequence, ColumnName, SQLColumnFullName, Type, Fixed, AllowNull,"
                                   " [AutoIncrement], PrimaryKeyField, [Decimal] FROM tblColumn WHERE TableName = '")
                    + query + QStringLiteral("' ORDER BY Sequence"));
    }

    QStringList userRows(const QString &sql)
    {
        ado::Recordset records;
        records.open(sql, user, ado::adOpenStatic, ado::adLockReadOnly);
        QStringList out;
        for (; !records.eof(); records.moveNext()) {
            QStringList cells;
            for (int i = 0; i < records.fields().count(); ++i)
                cells << records.field(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    TablesPageRecorder window;
    ado::Connection user;
};

TEST_F(StoredQueryTest, StoresTheQueryObjectAndOneColumnRowPerResultField)
{
    useSqliteDatabase();
    const QString text = savedQuery(QStringLiteral(
        "SELECT o.order_id, o.customer AS buyer, l.qty, o.code FROM orders o JOIN order_lines l ON l.order_id = o.order_id"));
    data.SetTableQuery(connection, QStringLiteral("Order lines"), text);

    EXPECT_EQ(rows("SELECT ProjectName, Connection, TableType, RootObject FROM tblTable WHERE TableName = 'Order lines'"),
              QStringList{"Shop|Shop DB|QUERY|False"});
    EXPECT_EQ(data.GetTableQuery(connection, QStringLiteral("Order lines")), text);
    EXPECT_EQ(storedColumns(QStringLiteral("Order lines")),
              (QStringList{"1|order_id|order_id|int|True|False|False|False|False",
                           "2|buyer|o.customer|nvarchar|False|False|False|False|False",
                           "3|qty|qty|int|True|True|False|False|False",
                           "4|code|code|nchar|True|True|False|False|False"}));
    EXPECT_EQ(window.redisplays, 1);
}

TEST_F(StoredQueryTest, StoringAgainReplacesTheTextAndTheColumnsButKeepsTheObject)
{
    useSqliteDatabase();
    data.SetTableQuery(connection, "Q", savedQuery("SELECT order_id, customer, code FROM orders"));
    run("UPDATE tblTable SET RootObject = True WHERE TableName = 'Q'");

    const QString text = savedQuery("SELECT qty FROM order_lines");
    data.SetTableQuery(connection, "Q", text);
    EXPECT_EQ(rows("SELECT TableType, RootObject, QueryText FROM tblTable WHERE TableName = 'Q'"),
              QStringList{"QUERY|True|" + text});
    EXPECT_EQ(storedColumns("Q"), QStringList{"1|qty|qty|int|True|True|False|False|False"});
    EXPECT_EQ(window.redisplays, 2);
}

TEST_F(StoredQueryTest, AFailingStatementLeavesTheStoredColumnsAsTheyWere)
{
    useSqliteDatabase();
    data.SetTableQuery(connection, "Q", savedQuery("SELECT order_id, customer FROM orders"));
    const QStringList before = storedColumns("Q");

    const QString broken = savedQuery("SELECT missing FROM nowhere");
    try {
        data.SetTableQuery(connection, "Q", broken);
        FAIL() << "a statement the database refuses must fail";
    } catch (const ComError &e) {
        EXPECT_TRUE(e.source().endsWith(" UIDataLayer.SetTableQuery")) << e.source().toStdString();
    }
    EXPECT_EQ(storedColumns("Q"), before);
    // The design itself is kept, so the user can correct it.
    EXPECT_EQ(data.GetTableQuery(connection, "Q"), broken);
    EXPECT_EQ(window.redisplays, 1);

    // Two fields of one name cannot both be stored: nothing of the new result is kept either.
    EXPECT_THROW(data.SetTableQuery(connection, "Q", savedQuery("SELECT qty, qty FROM order_lines")), ComError);
    EXPECT_EQ(storedColumns("Q"), before);
}

// Column names are told apart without their case: two that differ only in case (or not at all)
// are refused in a sentence naming them, the text kept for the user to correct and the old
// columns left as they were.
TEST_F(StoredQueryTest, ColumnsNamedAlikeAreRefusedInASentenceAndTheTextIsKept)
{
    useSqliteDatabase();
    data.SetTableQuery(connection, "Q", savedQuery("SELECT order_id, customer FROM orders"));
    const QStringList before = storedColumns("Q");
    struct Case
    {
        const char *statement, *words;
    };
    const Case cases[] = {
        {"SELECT code, customer AS \"CODE\" FROM orders",
         "The columns of the saved query 'Q' cannot be stored: 'code' and 'CODE' differ only in case, and column names are "
         "told apart without their case. Give each column a name of its own with AS."},
        {"SELECT qty, qty FROM order_lines",
         "The columns of the saved query 'Q' cannot be stored: two of them are named 'qty'. Give each column a name of its "
         "own with AS."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        const QString text = savedQuery(QString::fromUtf8(c.statement));
        try {
            data.SetTableQuery(connection, "Q", text);
            ADD_FAILURE() << "columns named alike must be refused";
        } catch (const ComError &e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.words));
        }
        EXPECT_EQ(storedColumns("Q"), before);
        EXPECT_EQ(data.GetTableQuery(connection, "Q"), text);
    }
}

TEST_F(StoredQueryTest, AFailureWhileTheColumnRowsAreWrittenKeepsTheOldTextWithItsRows)
{
    useSqliteDatabase();
    const QString old = savedQuery("SELECT order_id, customer, code FROM orders");
    data.SetTableQuery(connection, "Q", old);
    const QStringList before = storedColumns("Q");
    ASSERT_EQ(before.size(), 3);

    // The repository refuses one column row, as a full disk or a killed program would stop the
    // save after the text was written.
    run("CREATE TRIGGER fail_column BEFORE INSERT ON tblColumn WHEN NEW.ColumnName = 'qty'"
        " BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    EXPECT_THROW(data.SetTableQuery(connection, "Q", savedQuery("SELECT line, qty FROM order_lines")), ComError);
    EXPECT_EQ(data.GetTableQuery(connection, "Q"), old);
    EXPECT_EQ(storedColumns("Q"), before);

    // A query saved for the first time leaves no object without its columns either.
    EXPECT_THROW(data.SetTableQuery(connection, "New", savedQuery("SELECT qty FROM order_lines")), ComError);
    EXPECT_EQ(rows("SELECT count(*) FROM tblTable WHERE TableName = 'New'"), QStringList{"0"});
    EXPECT_EQ(window.redisplays, 1);
}

TEST_F(StoredQueryTest, AKillAtAnyPointOfASaveLeavesEachTextWithItsOwnColumnRows)
{
    useSqliteDatabase();
    user.close();
    // Two versions of one query with different columns, saved in turn; the first save adds it.
    struct Version
    {
        QString text;
        QStringList columns;
    };
    const Version versions[] = {
        {savedQuery("SELECT order_id, customer, code FROM orders"), {"order_id", "customer", "code"}},
        {savedQuery("SELECT qty FROM order_lines"), {"qty"}},
    };
    constexpr int rounds = 3;
    // The query's text and column names as stored once `round` was saved; nothing before round 0.
    auto savedBy = [&](int round) {
        if (round < 0)
            return QStringList();
        const Version &version = versions[round % 2];
        return QStringList{version.text} + version.columns;
    };
    auto stored = [&] {
        return rows("SELECT QueryText FROM tblTable WHERE TableName = 'Q'")
               + rows("SELECT ColumnName FROM tblColumn WHERE TableName = 'Q' ORDER BY Sequence");
    };

    RepositorySession::closeAll();
    const QString before = dir.filePath(QStringLiteral("before.dat"));
    ASSERT_TRUE(QFile::copy(path, before));

    // The child is killed just before its first, second, ... change to a file on disk, each time
    // from the same repository, until the saves get through unkilled: every state kill -9 can
    // leave, whatever the machine's speed.
    int killsInRound[rounds] = {};
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE(killAt);
        ASSERT_LT(killAt, 10000) << "the saves never finish";
        RepositorySession::closeAll();
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        ASSERT_TRUE(QFile::copy(before, path));

        const KilledChild child = runKilledAtDiskChange(killAt, [&](const std::function<void(char)> &report) {
            for (int round = 0; round < rounds; ++round) {
                report(char('0' + round));
                data.SetTableQuery(connection, QStringLiteral("Q"), versions[round % 2].text);
            }
        });
        const int round = int(child.reported.size()) - 1;
        if (!child.killed) {
            ASSERT_EQ(child.exitCode, 0);
            ASSERT_EQ(round, rounds - 1);
            EXPECT_EQ(stored(), savedBy(round));
            break;
        }
        ASSERT_GE(round, 0);
        ++killsInRound[round];
        // Opening rolls back what the killed save left half done; the file passes the start-up check.
        ASSERT_EQ(RepositorySchema::whyNotRepository(path), QString());
        const QStringList now = stored();
        ASSERT_TRUE(now == savedBy(round - 1) || now == savedBy(round))
            << "killed in save " << round << ", the repository holds:\n"
            << now.join(QLatin1Char('\n')).toStdString();
    }
    for (int round = 0; round < rounds; ++round)
        EXPECT_GT(killsInRound[round], 1) << "save " << round << " was never stopped on its way";
}

TEST_F(StoredQueryTest, AStatementThatChangesRowsLeavesTheUsersDatabaseAsItWas)
{
    useSqliteDatabase();
    EXPECT_ANY_THROW(data.SetTableQuery(connection, "Q", savedQuery("UPDATE orders SET customer = 'Changed'")));
    EXPECT_FALSE(data.CheckHasDuplicates(connection, "DELETE FROM order_lines RETURNING qty"));
    EXPECT_EQ(userRows("SELECT customer FROM orders"), QStringList{"Ann"});
    EXPECT_EQ(userRows("SELECT count(*) FROM order_lines"), QStringList{"1"});
    EXPECT_TRUE(storedColumns("Q").isEmpty());
}

TEST_F(StoredQueryTest, TheStatementIsDescribedWithoutRunningIt)
{
    useSqliteDatabase();
    // Running this statement fails (integer overflow) and would write a row: preparing it only
    // reads its columns.
    data.SetTableQuery(connection, "Q",
                       savedQuery("INSERT INTO orders (customer) VALUES ('Bob') RETURNING order_id, customer"));
    EXPECT_EQ(storedColumns("Q"), (QStringList{"1|order_id|order_id|int|True|False|False|False|False",
                                               "2|customer|customer|nvarchar|False|False|False|False|False"}));
    data.SetTableQuery(connection, "R", savedQuery("SELECT abs(-9223372036854775807 - 1) AS big"));
    EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = 'R'"), QStringList{"big"});
    EXPECT_EQ(userRows("SELECT customer FROM orders"), QStringList{"Ann"});
}

TEST_F(StoredQueryTest, ATextWithoutAStatementIsStoredAndKeepsTheColumns)
{
    useSqliteDatabase();
    data.SetTableQuery(connection, "Q", savedQuery("SELECT order_id FROM orders"));
    const QStringList before = storedColumns("Q");

    for (const QString &text : {QStringLiteral("Begin Diagram\r\nZoom=100\r\nEnd Diagram\r\n"),
                                savedQuery(QStringLiteral("   ")), QStringLiteral("  \r\n ")}) {
        data.SetTableQuery(connection, "Q", text);
        EXPECT_EQ(storedColumns("Q"), before);
        const QString stored = rows("SELECT QueryText FROM tblTable WHERE TableName = 'Q'").value(0);
        EXPECT_EQ(stored, text.trimmed().isEmpty() ? QStringLiteral("<null>") : text);
    }
    EXPECT_EQ(window.redisplays, 1);
}

TEST_F(StoredQueryTest, GetTableQueryReadsOnlyTheNamedQueryOfTheConnection)
{
    useSqliteDatabase();
    data.SetConnection("Other", "Provider=SQLite;Data Source=" + dir.filePath("other.db"), "OLEDB");
    data.SetTableQuery("Other", "It's", "Begin Diagram\r\nEnd Diagram\r\n");
    data.SetTableQuery(connection, "Blank", "");

    EXPECT_EQ(data.GetTableQuery("Other", "It's"), "Begin Diagram\r\nEnd Diagram\r\n");
    EXPECT_EQ(data.GetTableQuery(connection, "It's"), "");
    EXPECT_EQ(data.GetTableQuery(connection, "Blank"), "");
    EXPECT_EQ(data.GetTableQuery(connection, "None"), "");
}

TEST_F(StoredQueryTest, DuplicateCheckComparesNamesExactlyAndHasNoFieldLimit)
{
    useSqliteDatabase();
    struct Case { const char *statement; bool duplicates; };
    const Case cases[] = {
        {"SELECT order_id, order_id AS order_id FROM orders", true},
        {"SELECT o.order_id, l.order_id FROM orders o JOIN order_lines l ON l.order_id = o.order_id", true},
        {"SELECT order_id AS ID, customer AS id FROM orders", false},
        {"SELECT order_id, customer, code FROM orders", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(data.CheckHasDuplicates(connection, c.statement), c.duplicates) << c.statement;

    QStringList many;
    for (int i = 1; i <= 250; ++i)
        many << QStringLiteral("%1 AS c%1").arg(i);
    EXPECT_FALSE(data.CheckHasDuplicates(connection, "SELECT " + many.join(", ")));
    EXPECT_TRUE(data.CheckHasDuplicates(connection, "SELECT " + many.join(", ") + ", 0 AS c250"));
}

TEST_F(StoredQueryTest, ABlankStatementNeedsNoConnection)
{
    // The connection does not exist: any attempt to open it would fail.
    EXPECT_FALSE(data.CheckHasDuplicates("No such connection", ""));
    EXPECT_FALSE(data.CheckHasDuplicates("No such connection", " \t "));
    EXPECT_THROW(data.CheckHasDuplicates("No such connection", "SELECT 1"), ComError);
}

// While another session holds a lock on the table a saved query reads, its save waits for the lock
// no longer than generation's check of the query does, then keeps the text and says in words why
// the statement was not checked. MariaDB describes the statement from the table's definition
// without waiting: the query is saved with its columns at once. The holder lets the lock go by
// itself after a long while, so that a save without a bound shows as a failure, not a hang.
TEST_F(StoredQueryTest, ASaveWaitsForAHeldLockNoLongerThanGenerationsCheckAndSaysSo)
{
    MissingServers missing;
    for (const LockServer &engine : lockServers(missing)) {
        SCOPED_TRACE(engine.name);
        ServerTestDatabase database(engine.server, QStringLiteral("kavo_save_"), engine.postgres);
        {
            ado::Connection owner;
            owner.open(database.connection());
            owner.execute(QStringLiteral("CREATE TABLE kv_held (id INTEGER PRIMARY KEY, label VARCHAR(20))"));
        }
        data.SetConnection(connection, database.connection(), QStringLiteral("ODBC"));
        const QString text = savedQuery(QStringLiteral("SELECT id, label FROM kv_held"));
        QString words;
        {
            HeldLock lock(database.connection(), QStringLiteral("kv_held"), engine.postgres);
            try {
                data.SetTableQuery(connection, QStringLiteral("Held"), text);
            } catch (const ComError &e) {
                words = e.description();
            }
            EXPECT_FALSE(lock.release()) << "the save waited until the lock was let go";
        }
        EXPECT_EQ(rows("SELECT QueryText FROM tblTable WHERE TableName = 'Held'"), QStringList{text});
        if (engine.preparingWaits) {
            EXPECT_TRUE(words.startsWith(QStringLiteral(
                "The query's statement could not be checked: another session holds a lock on what it reads, and the check "
                "waits for a lock no longer than 10 seconds (")))
                << words.toStdString();
            EXPECT_TRUE(words.endsWith(QStringLiteral("). Save the query again once the other session has let the lock go.")))
                << words.toStdString();
            // Once the lock is gone, the same save stores its columns.
            data.SetTableQuery(connection, QStringLiteral("Held"), text);
        } else {
            EXPECT_EQ(words, QString());
        }
        EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = 'Held' ORDER BY Sequence"),
                  (QStringList{"id", "label"}));
        run("DELETE FROM tblColumn WHERE TableName = 'Held'");
        run("DELETE FROM tblTable WHERE TableName = 'Held'");
    }
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}

// The same store against a server database through ODBC.
class StoredQueryPostgresTest : public StoredQueryTest
{
protected:
    void SetUp() override
    {
        StoredQueryTest::SetUp();
        odbc = postgresOdbcConnectionString();
        if (odbc.isEmpty())
            GTEST_SKIP() << "no PostgreSQL test database (KAVO_PG_ODBC)";
        const QString suffix = QString::number(QCoreApplication::applicationPid()) + "_"
                               + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                     .toLower();
        orders = "sq_orders_" + suffix;
        lines = "sq_lines_" + suffix;
        try {
            user.open(odbc);
        } catch (const ComError &e) {
            // 3706: this build has no ODBC provider yet.
            if (e.number() == 3706)
                GTEST_SKIP() << "no ODBC provider in this build";
            throw;
        }
        dropTables();
        user.execute("CREATE TABLE " + orders + " (order_id integer PRIMARY KEY, customer varchar(40) NOT NULL)");
        user.execute("CREATE TABLE " + lines + " (order_id integer NOT NULL, line integer NOT NULL, qty integer)");
        user.execute("INSERT INTO " + orders + " VALUES (1, 'Ann')");
        user.execute("INSERT INTO " + lines + " VALUES (1, 1, 3)");
        data.SetConnection(connection, odbc, QStringLiteral("ODBC"));
    }

    void TearDown() override
    {
        if (user.isOpen())
            dropTables();
        StoredQueryTest::TearDown();
    }

    void dropTables()
    {
        user.execute("DROP TABLE IF EXISTS " + lines);
        user.execute("DROP TABLE IF EXISTS " + orders);
    }

    QString odbc, orders, lines;
};

TEST_F(StoredQueryPostgresTest, StoresTheJoinedQueryWithItsTypes)
{
    data.SetTableQuery(connection, "Order lines",
                       savedQuery("SELECT o.order_id, o.customer, l.qty FROM " + orders + " o JOIN " + lines
                                  + " l ON l.order_id = o.order_id"));
    EXPECT_EQ(rows("SELECT TableType FROM tblTable WHERE TableName = 'Order lines'"), QStringList{"QUERY"});
    const QStringList columns = rows("SELECT Sequence, ColumnName, Type, Fixed, DefinedSize FROM tblColumn"
                                     " WHERE TableName = 'Order lines' ORDER BY Sequence");
    EXPECT_EQ(columns, (QStringList{"1|order_id|int|True|4", "2|customer|nvarchar|False|40", "3|qty|int|True|4"}));
    EXPECT_EQ(window.redisplays, 1);
}

// The expression a column renames is read past a clause keyword inside a dollar-quoted text, as
// PostgreSQL reads it.
TEST_F(StoredQueryPostgresTest, AColumnsSourceIsFoundPastAKeywordInsideADollarQuotedText)
{
    data.SetTableQuery(connection, "Tagged", savedQuery("SELECT $$ FROM $$ AS tag, o.customer AS buyer FROM " + orders + " o"));
    EXPECT_EQ(rows("SELECT SQLColumnFullName FROM tblColumn WHERE TableName = 'Tagged' AND ColumnName = 'buyer'"),
              QStringList{"o.customer"});
}

TEST_F(StoredQueryPostgresTest, ChecksNamesAndNeverChangesTheServersRows)
{
    EXPECT_TRUE(data.CheckHasDuplicates(connection, "SELECT order_id, order_id AS order_id FROM " + orders));
    EXPECT_FALSE(data.CheckHasDuplicates(connection, "SELECT order_id AS \"ID\", customer AS id FROM " + orders));

    EXPECT_ANY_THROW(data.SetTableQuery(connection, "Q", savedQuery("UPDATE " + orders + " SET customer = 'Changed'")));
    EXPECT_FALSE(data.CheckHasDuplicates(connection, "DELETE FROM " + lines + " RETURNING qty"));
    EXPECT_ANY_THROW(data.CheckHasDuplicates(connection, "SELECT nothing FROM " + lines));
    EXPECT_EQ(userRows("SELECT customer FROM " + orders), QStringList{"Ann"});
    EXPECT_EQ(userRows("SELECT count(*) FROM " + lines), QStringList{"1"});
}

TEST_F(StoredQueryPostgresTest, ASequenceIsNotAdvancedByStoringAQueryThatUsesIt)
{
    // A sequence moves on even when the transaction around it is rolled back: only a statement
    // that is described, never run, leaves it alone.
    const QString sequence = "sq_seq_" + QString::number(QCoreApplication::applicationPid());
    user.execute("DROP SEQUENCE IF EXISTS " + sequence);
    user.execute("CREATE SEQUENCE " + sequence);
    data.SetTableQuery(connection, "Q", savedQuery("SELECT nextval('" + sequence + "') AS next_id"));
    EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = 'Q'"), QStringList{"next_id"});
    EXPECT_EQ(userRows("SELECT nextval('" + sequence + "')"), QStringList{"1"});
    user.execute("DROP SEQUENCE " + sequence);
}

} // namespace
