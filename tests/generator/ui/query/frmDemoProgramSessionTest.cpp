// The query window asks its own questions (table lists, the designer's questions about words, the
// keys of tables whose rows the grid edits) in a session of its own, outside the user's: typing a
// statement never fails the user's transaction, a table's key is asked again for every result, and
// the rows of a table only the user's session sees are shown read-only, saying why.
#include "generator/ui/query/QueryResultsModel.h"
#include "platform/ado/ConnectionString.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/EngineDatabases.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/PostgresServerLog.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QLabel>
#include <QTableView>

namespace {

const QString ranWithoutRows = QStringLiteral("Query executed successfully.");

} // namespace

class QueryProgramSession : public QueryChildFixture
{
protected:
    // Runs sql from the design tab as a user does, who then moves between the panes.
    QString run(frmDemo *child, const QString &sql) { return runMovingAround(child, sql); }
    // Whether the grid lets the user type into a cell of its first row.
    static bool editable(frmDemo *child, int column)
    {
        QAbstractItemModel *model = child->resultsGrid()->model();
        return model && model->rowCount() > 0 && (model->flags(model->index(0, column)) & Qt::ItemIsEditable);
    }
};

// Inside the user's transaction the user types words the server reserves into the SQL pane and
// moves between the panes: the designer's questions about them fail in the program's session, if
// anywhere, and the user's COMMIT keeps the user's UPDATE, on every error handling of PostgreSQL's
// driver.
TEST_F(QueryProgramSession, OnPostgresTypingInsideTheUsersTransactionNeverFailsIt)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ServerTestDatabase database(pg, QStringLiteral("kavo_ps_"), true);
    {
        ado::Connection server;
        server.open(database.connection());
        server.execute(QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY, bal INT)"));
        server.execute(QStringLiteral("INSERT INTO r VALUES (1, 0)"));
    }
    const auto stored = [&] { return rawOdbcRows(database.connection(), QStringLiteral("SELECT bal FROM r")); };
    int expected = 0;
    for (const char *protocol : {"", "Protocol=7.4-0;", "Protocol=7.4-1;", "Protocol=7.4-2;"}) {
        SCOPED_TRACE(protocol);
        frmDemo *child = openChild(database.connection() + QLatin1String(protocol));
        ASSERT_TRUE(child);
        EXPECT_EQ(run(child, QStringLiteral("BEGIN")), ranWithoutRows);
        EXPECT_EQ(run(child, QStringLiteral("UPDATE r SET bal = bal + 1 WHERE id = 1")), "1 record(s) affected.");
        ++expected;
        for (const char *word : {"both", "verbose", "freeze", "analyse"}) {
            SCOPED_TRACE(word);
            clickDesignTab(child);
            clickSqlPane(child);
            sqlPane(child)->textBox()->clear();
            QTest::keyClicks(sqlPane(child)->textBox(), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(word)));
            settleWindow();
            // Reading the typed text into the design asks the designer's questions about it.
            messages.clear();
            pressToolButton(child, "parse_sql");
            settleWindow();
            clickAround(child);
        }
        EXPECT_EQ(run(child, QStringLiteral("SELECT bal FROM r")), QString::number(expected));
        EXPECT_EQ(stored(), QStringList{QString::number(expected - 1)}) << "not committed yet";
        EXPECT_EQ(run(child, QStringLiteral("COMMIT")), ranWithoutRows);
        EXPECT_EQ(stored(), QStringList{QString::number(expected)});
    }
}

// A table the user's session alone sees (a temporary table) is asked about in that session, where
// that changes nothing the user reads there afterwards, and written there as the database's own
// client writes it; the rows of a table every session sees are asked about beside it.
TEST_F(QueryProgramSession, ATemporaryTablesRowsAreWrittenInTheUsersSession)
{
    const EngineDatabases databases(QStringLiteral("kavo_ps_"));
    for (const EngineDatabases::Engine &s : databases.engines) {
        SCOPED_TRACE(s.name);
        frmDemo *child = s.connection.isEmpty() ? openSample() : openChild(s.connection);
        ASSERT_TRUE(child);
        EXPECT_EQ(run(child, QStringLiteral("CREATE TABLE kept_rows (id INT PRIMARY KEY, s VARCHAR(5))")), ranWithoutRows);
        EXPECT_EQ(run(child, QStringLiteral("INSERT INTO kept_rows VALUES (1, 'a')")), "1 record(s) affected.");
        EXPECT_EQ(run(child, QStringLiteral("CREATE TEMPORARY TABLE own_rows (id INT PRIMARY KEY, s VARCHAR(5))")), ranWithoutRows);
        EXPECT_EQ(run(child, QStringLiteral("INSERT INTO own_rows VALUES (1, 'a')")), "1 record(s) affected.");

        EXPECT_EQ(run(child, QStringLiteral("SELECT id, s FROM own_rows")), "1|a");
        EXPECT_TRUE(editable(child, 1));
        EXPECT_FALSE(child->gridInfo()->text().contains(QLatin1String("Read-only")))
            << child->gridInfo()->text().toStdString();
        messages.clear();
        clickResultsTab(child);
        typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("b"));
        screenshotIfAsked(*child, QStringLiteral("query-temporary-table-edited-") + QLatin1String(s.name));
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(run(child, QStringLiteral("SELECT id, s FROM own_rows")), "1|b");

        EXPECT_EQ(run(child, QStringLiteral("SELECT id, s FROM kept_rows")), "1|a");
        EXPECT_TRUE(editable(child, 1));
        EXPECT_FALSE(child->gridInfo()->text().contains(QLatin1String("Read-only")));
        messages.clear();
        clickResultsTab(child);
        typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("b"));
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(run(child, QStringLiteral("SELECT id, s FROM kept_rows")), "1|b");
    }
}

// A table the user made in their open transaction is seen by no other session: its rows are asked
// about and written in the user's session, inside that transaction (the driver undoes a failed
// question alone), and once committed asked about beside it. Its key is asked for every result: the
// same table queried again is asked about again, since another client may have changed its key.
TEST_F(QueryProgramSession, OnPostgresATableMadeInTheOpenTransactionIsWrittenInItAndAskedBesideOnceCommitted)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ServerTestDatabase database(pg, QStringLiteral("kavo_ps_"), true);
    PostgresServerLog log(pg, ado::ConnectionString(database.connection()).value(QStringLiteral("Database")));
    log.start();
    frmDemo *child = openChild(database.connection());
    ASSERT_TRUE(child);
    const QString program = log.sessions().value(0);
    EXPECT_EQ(run(child, QStringLiteral("BEGIN")), ranWithoutRows);
    EXPECT_EQ(run(child, QStringLiteral("CREATE TABLE fresh (id INT PRIMARY KEY, s TEXT)")), ranWithoutRows);
    EXPECT_EQ(run(child, QStringLiteral("INSERT INTO fresh VALUES (1, 'a'), (2, 'b')")), "2 record(s) affected.");
    EXPECT_EQ(run(child, QStringLiteral("SELECT id, s FROM fresh ORDER BY id")), "1|a; 2|b");
    EXPECT_TRUE(editable(child, 1)) << child->gridInfo()->text().toStdString();
    clickResultsTab(child);
    messages.clear();
    typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("x"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(run(child, QStringLiteral("SELECT id, s FROM fresh ORDER BY id")), "1|x; 2|b");
    EXPECT_EQ(run(child, QStringLiteral("COMMIT")), ranWithoutRows);
    EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT s FROM fresh ORDER BY id")),
              (QStringList{"x", "b"}));

    // The questions about the table in the program's session (its list of tables, asked on
    // every click into the SQL pane, names none; the plan's catalogue question names the table by
    // a bound value).
    const auto askedAboutFresh = [&] {
        QStringList about = log.statements(program);
        about.removeIf([](const QString &text) {
            return !text.contains(QLatin1String("'fresh'")) && !text.contains(QLatin1String("json_build_object('oid'"));
        });
        return about.size();
    };
    const qsizetype before = askedAboutFresh();
    EXPECT_EQ(run(child, QStringLiteral("SELECT id, s FROM fresh ORDER BY id")), "1|x; 2|b");
    EXPECT_TRUE(editable(child, 1));
    clickResultsTab(child);
    typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("c"));
    EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT s FROM fresh ORDER BY id")),
              (QStringList{"c", "b"}));
    const qsizetype asked = askedAboutFresh();
    if (log.available()) {
        EXPECT_GT(asked, before);
    }

    // Asked again for the next result, in the program's session still.
    EXPECT_EQ(run(child, QStringLiteral("SELECT id, s FROM fresh ORDER BY id")), "1|c; 2|b");
    clickResultsTab(child);
    typeInCell(child->resultsGrid(), 1, 1, QStringLiteral("d"));
    EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT s FROM fresh ORDER BY id")),
              (QStringList{"c", "d"}));
    if (log.available()) {
        EXPECT_GT(askedAboutFresh(), asked);
    }
}
