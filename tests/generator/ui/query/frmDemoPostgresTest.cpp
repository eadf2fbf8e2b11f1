// The child window on the test PostgreSQL server: running statements with their counts, checking
// without changing data, one table name in two schemas shown and added as two objects, a table
// outside the default schema dragged onto the diagram, and a session the server ended.
#include "generator/ui/query/QueryReconnect.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

const char *const postgresRunSetup[] = {
    "DROP SCHEMA IF EXISTS qrun_a CASCADE",
    "DROP SCHEMA IF EXISTS qrun_b CASCADE",
    "DROP TABLE IF EXISTS qrun_items",
    "CREATE SCHEMA qrun_a",
    "CREATE SCHEMA qrun_b",
    "CREATE TABLE qrun_a.twin (a_id INTEGER PRIMARY KEY, a_text VARCHAR(20))",
    "CREATE TABLE qrun_b.twin (b_id INTEGER PRIMARY KEY)",
    "CREATE TABLE qrun_items (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)",
    "INSERT INTO qrun_items VALUES (1, 10), (2, 20), (3, 30), (4, 40)",
    "DROP SCHEMA IF EXISTS qrun_old CASCADE",
    "CREATE SCHEMA qrun_old",
    "CREATE TABLE qrun_old.old_books (book_id INTEGER PRIMARY KEY, title VARCHAR(40))",
    "INSERT INTO qrun_old.old_books VALUES (1, 'Emma'), (2, 'Persuasion')",
};

// The server process that serves the child's session.
QString backendOf(frmDemo *child)
{
    ado::Recordset rs;
    rs.open("SELECT pg_backend_pid()", child->userSession(), ado::adOpenStatic);
    const QString pid = rs.field(0).toString();
    rs.close();
    return pid;
}

} // namespace

class QueryPostgres : public QueryChildFixture
{
protected:
    void SetUp() override
    {
        QueryChildFixture::SetUp();
        connection = postgresOdbcConnectionString();
        if (connection.isEmpty())
            GTEST_SKIP() << "no PostgreSQL server";
        server.open(connection);
        for (const char *sql : postgresRunSetup)
            server.execute(QString::fromLatin1(sql));
    }
    void TearDown() override
    {
        if (server.isOpen()) {
            for (const char *sql : {"DROP SCHEMA qrun_a CASCADE", "DROP SCHEMA qrun_b CASCADE", "DROP TABLE qrun_items",
                                    "DROP SCHEMA qrun_old CASCADE"})
                server.execute(QString::fromLatin1(sql));
            server.close();
        }
        QueryChildFixture::TearDown();
    }
    qint64 sum()
    {
        ado::Recordset rs;
        rs.open("SELECT SUM(n) FROM qrun_items", server, ado::adOpenStatic);
        const qint64 total = rs.field(0).toLongLong();
        rs.close();
        return total;
    }

    QString connection;
    ado::Connection server;
};

TEST_F(QueryPostgres, StatementsRunWithTheirCountsAndChecksChangeNothing)
{
    frmDemo *child = openChild(connection);
    ASSERT_TRUE(child);
    typeSql(child, "UPDATE qrun_items SET n = n + 1 WHERE n > 15");
    child->ExecuteQuery();
    EXPECT_EQ(messages.lastPrompt(), "3 record(s) affected.");
    EXPECT_EQ(sum(), 103);

    messages.clear();
    for (const char *sql : {"UPDATE qrun_items SET n = 0", "DELETE FROM qrun_items", "SELECT * FROM qrun_items"}) {
        typeSql(child, QString::fromLatin1(sql));
        EXPECT_TRUE(child->CheckQuery()) << sql;
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(sum(), 103);
    typeSql(child, "UPDATE no_such_table SET n = 0");
    EXPECT_FALSE(child->CheckQuery());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().contains("no_such_table")) << messages.lastPrompt().toStdString();
    EXPECT_EQ(messages.messages().last().title, "Error in query....");

    typeSql(child, "SELECT id, n FROM qrun_items ORDER BY id");
    child->ExecuteQuery();
    ASSERT_TRUE(child->resultsGrid()->model());
    EXPECT_EQ(child->resultsGrid()->model()->rowCount(), 4);
    EXPECT_EQ(child->resultsGrid()->model()->index(3, 1).data().toString(), "41");
}

TEST_F(QueryPostgres, OneNameInTwoSchemasGivesTwoNodes)
{
    frmDemo *child = openChild(connection);
    ASSERT_TRUE(child);
    QTreeWidgetItem *a = objectNode(child, "tables", "qrun_a.twin");
    QTreeWidgetItem *b = objectNode(child, "tables", "qrun_b.twin");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a->data(0, Qt::UserRole), b->data(0, Qt::UserRole));
    ASSERT_EQ(a->childCount(), 2);
    ASSERT_EQ(b->childCount(), 1);
    EXPECT_TRUE(b->child(0)->text(0).startsWith("b_id (")) << b->child(0)->text(0).toStdString();
    // A name held by one schema only keeps its plain text.
    EXPECT_TRUE(objectNode(child, "tables", "qrun_items"));

    drop(child, b);
    dvEntity *table = child->designer()->Entities()->Item(Variant(1));
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->Items()->Item(Variant(QStringLiteral("b_id"))));
    EXPECT_FALSE(table->Items()->Item(Variant(QStringLiteral("a_id"))));
}

// A table of a schema the bare name does not reach is listed, dragged and added with its schema,
// as the Add Tables dialog does; its columns come along and the statement runs.
TEST_F(QueryPostgres, ATableOfAnotherSchemaKeepsItsSchemaWhenDragged)
{
    frmDemo *child = openChild(connection);
    ASSERT_TRUE(child);
    EXPECT_FALSE(objectNode(child, "tables", "old_books"));
    QTreeWidgetItem *node = objectNode(child, "tables", "qrun_old.old_books");
    ASSERT_TRUE(node);
    ASSERT_EQ(node->childCount(), 2);
    // A table the bare name reaches keeps its plain name.
    QTreeWidgetItem *items = objectNode(child, "tables", "qrun_items");
    ASSERT_TRUE(items);

    QTreeWidget *tree = child->browserTree();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    EXPECT_EQ(tree->currentItem(), node);
    child->dvDiagramPane1_DragDrop(tree, 100, 100);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    dvEntity *books = child->designer()->Entities()->Item(Variant(1));
    ASSERT_TRUE(books);
    EXPECT_EQ(books->TagVariant().toString(), "qrun_old.old_books");
    ASSERT_TRUE(books->Items()->Item(Variant(QStringLiteral("title"))));
    clickTick(child, books, "title");
    EXPECT_TRUE(sqlPane(child)->SQLStatement().contains("qrun_old.old_books")) << sqlPane(child)->SQLStatement().toStdString();
    pressToolButton(child, "execute_query");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    ASSERT_TRUE(child->resultsGrid()->model());
    EXPECT_EQ(child->resultsGrid()->model()->rowCount(), 2);
    QStringList titles;
    for (int r = 0; r < 2; ++r)
        titles << child->resultsGrid()->model()->index(r, 0).data().toString();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Emma", "Persuasion"}));

    // A table the bare name reaches is added by it.
    drop(child, items);
    dvEntity *plain = child->designer()->Entities()->Item(Variant(2));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->TagVariant().toString(), "qrun_items");
}

// The server ends the window's session (as a restart does): the next command says that the session
// was lost and a new one opened, and is not run again; the command after it runs in the new session.
TEST_F(QueryPostgres, TheNextCommandAfterALostSessionReconnects)
{
    frmDemo *child = openChild(connection);
    ASSERT_TRUE(child);
    auto endSession = [&] {
        server.execute("SELECT pg_terminate_backend(" + backendOf(child) + ")");
    };
    const QString lost = QueryReconnect::NewSessionMessage + QStringLiteral("\r\n") + QueryReconnect::LostSessionStateMessage;
    typeSql(child, "SELECT id, n FROM qrun_items ORDER BY id");
    endSession();
    messages.clear();
    pressToolButton(child, "execute_query");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastPrompt(), lost);
    EXPECT_FALSE(child->resultsGrid()->model());
    messages.clear();
    clickDesignTab(child);
    pressToolButton(child, "execute_query");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    ASSERT_TRUE(child->resultsGrid()->model());
    EXPECT_EQ(child->resultsGrid()->model()->rowCount(), 4);
    EXPECT_EQ(child->gridInfo()->text(), "Record 1");

    // The check before a save says the same, and passes once the user checks again.
    clickDesignTab(child);
    endSession();
    messages.clear();
    EXPECT_FALSE(child->CheckQuery());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastPrompt(), lost);
    messages.clear();
    EXPECT_TRUE(child->CheckQuery());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();

    // An action statement: the connection comes back, the statement is not run twice.
    typeSql(child, "UPDATE qrun_items SET n = n + 1");
    endSession();
    messages.clear();
    pressToolButton(child, "execute_query");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastPrompt(), lost);
    EXPECT_EQ(sum(), 100);
    messages.clear();
    clickDesignTab(child);
    pressToolButton(child, "execute_query");
    EXPECT_EQ(messages.lastPrompt(), "4 record(s) affected.");
    EXPECT_EQ(sum(), 104);
}

// A database that is gone when the session was lost: each command tries once more and says why.
TEST_F(QueryPostgres, ASessionThatCannotBeOpenedAgainIsReportedAsLost)
{
    const QRegularExpressionMatch named = QRegularExpression("Database=([^;]*)").match(connection);
    ASSERT_TRUE(named.hasMatch());
    const QString lostDatabase = named.captured(1) + "_lost";
    server.execute("DROP DATABASE IF EXISTS " + lostDatabase);
    server.execute("CREATE DATABASE " + lostDatabase);
    frmDemo *child = openChild(withDatabase(connection, lostDatabase));
    ASSERT_TRUE(child);
    typeSql(child, "SELECT 1 AS one");
    pressToolButton(child, "execute_query");
    ASSERT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    clickDesignTab(child);

    server.execute("DROP DATABASE " + lostDatabase + " WITH (FORCE)");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        messages.clear();
        pressToolButton(child, "execute_query");
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.lastPrompt().startsWith(QueryReconnect::LostMessage)) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.lastPrompt().contains(lostDatabase)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(frame->statusText(), "Ready");
    }
}
