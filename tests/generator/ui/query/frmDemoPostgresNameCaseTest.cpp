// The query window on the test PostgreSQL server with a table of two columns whose names differ
// only in case ("Y" and y): the table's box holds one row for both. A typed statement naming the
// column the box does not hold is refused in one message when a tick applies to it, and stays as
// typed to run; one naming the box's own column takes the tick.
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/TestEnvironment.h"

#include <QListWidget>

namespace {

const char *const nameCaseSetup[] = {
    "DROP TABLE IF EXISTS qcase_cased",
    "CREATE TABLE qcase_cased (id INTEGER PRIMARY KEY, \"Y\" INTEGER, y INTEGER)",
    "INSERT INTO qcase_cased VALUES (1, 10, 1), (2, 20, 1)",
};

} // namespace

class QueryPostgresNameCase : public MaximizedQueryFixture
{
protected:
    void SetUp() override
    {
        MaximizedQueryFixture::SetUp();
        connection = postgresOdbcConnectionString();
        if (connection.isEmpty())
            GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
        server.open(connection);
        for (const char *sql : nameCaseSetup)
            server.execute(QString::fromLatin1(sql));
    }
    void TearDown() override
    {
        if (server.isOpen()) {
            server.execute(QStringLiteral("DROP TABLE IF EXISTS qcase_cased"));
            server.close();
        }
        MaximizedQueryFixture::TearDown();
    }
    QStringList runRows(frmDemo *child)
    {
        messages.clear();
        pressKey(Qt::Key_F5);
        if (!messages.messages().isEmpty())
            return {QStringLiteral("message: ") + messages.lastPrompt()};
        return child->resultsGrid()->model() ? gridRows(child->resultsGrid()) : QStringList();
    }

    QString connection;
    ado::Connection server;
};

TEST_F(QueryPostgresNameCase, ATickOnAStatementNamingTheColumnTheBoxDoesNotHoldIsRefusedOnce)
{
    const struct Case
    {
        const char *typed;
        bool refused;
        QStringList rows; // what the run shows afterwards
    } cases[] = {
        {"SELECT y FROM qcase_cased ORDER BY id", true, {"1", "1"}},
        {"SELECT \"Y\" FROM qcase_cased ORDER BY id", false, {"10|1", "20|2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        frmDemo *child = openMaximized(connection);
        ASSERT_TRUE(child);
        QTreeWidgetItem *node = objectNode(child, "tables", "qcase_cased");
        ASSERT_TRUE(node) << "the Browser lists no qcase_cased";
        drop(child, node);
        dvEntity *table = child->designer()->Entities()->Item(Variant(1));
        ASSERT_TRUE(table);
        const QString typed = QString::fromLatin1(c.typed);
        typeStatement(child, typed);
        ASSERT_EQ(sqlPane(child)->SQLStatement(), typed);
        messages.clear();

        clickTick(child, table, "id");
        settleWindow();
        // The box as the diagram shows it now (a refusal puts the query's tables back as they were).
        dvEntity *shown = child->designer()->Entities()->Item(Variant(QStringLiteral("qcase_cased")));
        ASSERT_TRUE(shown && diagram(child)->boxOf(shown));
        QListWidget *list = diagram(child)->boxOf(shown)->ListView();
        if (c.refused) {
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
            EXPECT_TRUE(messages.lastPrompt().contains("y, Y")) << messages.lastPrompt().toStdString();
            EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
            EXPECT_EQ(list->findItems("id", Qt::MatchExactly).value(0)->checkState(), Qt::Unchecked);
        } else {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            EXPECT_EQ(list->findItems("id", Qt::MatchExactly).value(0)->checkState(), Qt::Checked);
        }
        EXPECT_EQ(runRows(child), c.rows) << sqlPane(child)->SQLStatement().toStdString();
        closeAll();
    }
}
