// The child window on the test PostgreSQL server: running statements with their counts, checking
// without changing data, and one table name in two schemas shown and added as two objects.
#include "tests/generator/ui/query/QueryChildFixture.h"

#include <QTableView>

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
};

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
            for (const char *sql : {"DROP SCHEMA qrun_a CASCADE", "DROP SCHEMA qrun_b CASCADE", "DROP TABLE qrun_items"})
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
    EXPECT_EQ(messages.lastPrompt(), "3 record(s) effected.");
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
