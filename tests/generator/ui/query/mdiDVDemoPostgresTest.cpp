// The query frame on the test PostgreSQL server: opening, and a query saved, checked and opened
// again on the server's own tables.
#include "generator/ui/query/frmDemo.h"
#include "tests/generator/ui/query/QueryFrameFixture.h"
#include "tests/generator/ui/query/SavedQueryFixture.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/HeldLock.h"

#include <QPlainTextEdit>

// Drives the query frame against a live PostgreSQL server; the tests skip when the connection
// string is empty. The first test only opens a child window and reads its caption, status and
// menu. The others share a fixture that builds two related tables and a sequence through its own
// connection, then registers the server under the name the frame uses. They put statements into
// the child's SQL pane and judge the check or the save by the recorded messages, the repository's
// rows and the server's own state.
class QueryFramePostgres : public QueryFrameFixture
{
};

TEST_F(QueryFramePostgres, OpensOnTheServer)
{
    const QString connection = postgresOdbcConnectionString();
    if (connection.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ASSERT_TRUE(frame->MakeConnection(connection)) << messages.lastPrompt().toStdString();
    frmDemo *child = frame->children().first();
    EXPECT_TRUE(child->windowTitle().contains("PostgreSQL")) << child->windowTitle().toStdString();
    EXPECT_TRUE(child->windowTitle().endsWith(" - kavotest")) << child->windowTitle().toStdString();
    EXPECT_EQ(frame->statusText(), "Ready");
    EXPECT_TRUE(enabled("mnuAddTable"));
}

// With no server, SetUp returns before creating tables or registering the connection, so a test on
// this fixture has to look at server before it opens a query.
class SavedQueryPostgres : public SavedQueryFixture
{
protected:
    void SetUp() override
    {
        SavedQueryFixture::SetUp();
        server = postgresOdbcConnectionString();
        if (server.isEmpty())
            return;
        database.open(server);
        // The drops clear what an interrupted run left behind. Orders goes before customers
        // because PostgreSQL refuses to drop a table that a foreign key still references; creation
        // runs the other way round.
        for (const char *sql : {"DROP TABLE IF EXISTS qwsave_orders", "DROP TABLE IF EXISTS qwsave_customers",
                                "DROP SEQUENCE IF EXISTS qwsave_numbers",
                                "CREATE TABLE qwsave_customers (id INTEGER PRIMARY KEY, name VARCHAR(40))",
                                "CREATE TABLE qwsave_orders (id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL "
                                "REFERENCES qwsave_customers(id), placed DATE)",
                                "CREATE SEQUENCE qwsave_numbers"})
            database.execute(QString::fromLatin1(sql));
        // The name is stored with a saved query: the repository lookup in the save test filters on
        // [Connection] = 'Server'.
        gUIDataLayer->SetConnection("Server", server, "ODBC");
        frame->ConnectionName = "Server";
        connectionOfFrame = server;
    }
    void TearDown() override
    {
        SavedQueryFixture::TearDown();
        // The connection was never opened if SetUp found no server, and then there is nothing to
        // drop.
        if (database.isOpen()) {
            for (const char *sql : {"DROP TABLE IF EXISTS qwsave_orders", "DROP TABLE IF EXISTS qwsave_customers",
                                    "DROP SEQUENCE IF EXISTS qwsave_numbers"})
                database.execute(QString::fromLatin1(sql));
            database.close();
        }
    }
    QString server;
    ado::Connection database;
};

TEST_F(SavedQueryPostgres, SavesChecksAndReopensAQueryOnTheServer)
{
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    auto *sql = qobject_cast<dvSQLPane *>(child->pane(2));
    ASSERT_NE(sql, nullptr);

    // Checking a statement that draws from a sequence does not draw from it.
    sql->textBox()->setPlainText("SELECT nextval('qwsave_numbers') AS n");
    EXPECT_TRUE(child->CheckQuery()) << messages.lastPrompt().toStdString();
    ado::Recordset drawn;
    // A sequence keeps its advance even after a rollback, so is_called reveals a draw that a
    // transaction had tried to undo. last_value would not do: it is 1 both before and after the
    // first nextval.
    drawn.open("SELECT is_called FROM qwsave_numbers", database, ado::adOpenStatic, ado::adLockReadOnly);
    EXPECT_FALSE(drawn.field(0).toBool());
    drawn.close();

    // The checked statement was typed and never read: the host's statement replaces it once asked.
    messages.answer(vb::OK);
    sql->ParseSQLStatement("SELECT qwsave_customers.name, qwsave_orders.placed FROM qwsave_customers INNER JOIN "
                           "qwsave_orders ON qwsave_customers.id = qwsave_orders.customer_id");
    EXPECT_EQ(messages.messages().size(), 1);
    // Forgets the replacement prompt, so that the empty list expected after the save speaks for
    // the save alone.
    messages.clear();
    // Read back from the pane, not copied from the literal above, because the reopened query is
    // compared with what the pane itself gives.
    const QString statement = sql->SQLStatement();
    ScriptedModal dialogs(typeNames({"CustomerOrders"}));
    ASSERT_TRUE(child->ProcessSave()) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    const QString object = " WHERE TableName = 'CustomerOrders' AND [Connection] = 'Server'";
    EXPECT_EQ(repositoryColumn("SELECT ColumnName FROM tblColumn" + object + " ORDER BY Sequence"),
              (QStringList{"name", "placed"}));
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();

    frmDemo *again = open("CustomerOrders");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FileName(), "CustomerOrders");
    EXPECT_EQ(again->designer()->Entities()->Count(), 2);
    EXPECT_EQ(qobject_cast<dvSQLPane *>(again->pane(2))->SQLStatement(), statement);
    EXPECT_EQ(again->windowTitle(), "CustomerOrders") << "a saved query is titled with its name";
}

// While another session holds a lock on a table the statement reads, the check before a save waits
// for it no longer than generation's check of a saved query does, and says so in words; the user's
// session is left with no bound of the check's own.
TEST_F(SavedQueryPostgres, TheCheckBeforeASaveWaitsForAHeldLockNoLongerThanGenerationsCheck)
{
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    frmDemo *child = open();
    ASSERT_NE(child, nullptr);
    auto *sql = qobject_cast<dvSQLPane *>(child->pane(2));
    ASSERT_NE(sql, nullptr);
    sql->textBox()->setPlainText("SELECT name FROM qwsave_customers");
    messages.clear();
    {
        // The block confines the lock to the first check; the same statement is checked again
        // after it.
        HeldLock lock(server, QStringLiteral("qwsave_customers"), true);
        EXPECT_FALSE(child->CheckQuery());
        EXPECT_FALSE(lock.release()) << "the check waited until the lock was let go";
    }
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith(
        "The query's statement could not be checked: another session holds a lock on what it reads, and the check waits "
        "for a lock no longer than 10 seconds ("))
        << messages.lastPrompt().toStdString();
    ado::Recordset setting;
    // Has to run on the child's own session, since lock_timeout is kept per session. PostgreSQL
    // shows 0 for no limit; a leftover bound of 10 seconds would read "10s".
    setting.open("SHOW lock_timeout", child->userSession(), ado::adOpenStatic, ado::adLockReadOnly);
    EXPECT_EQ(setting.field(0).toString(), "0");
    setting.close();
    messages.clear();
    // The unchanged statement now passes, which pins the earlier refusal on the lock and not on
    // the SQL.
    EXPECT_TRUE(child->CheckQuery()) << messages.lastPrompt().toStdString();
}
