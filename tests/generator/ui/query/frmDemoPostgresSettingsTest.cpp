// PostgreSQL in the query window: the user's session keeps the user's settings. After the user's
// own SET statement_timeout, the session answers that value after statements, grid edits and the
// designer's questions; a statement longer than the window's limit is stopped by the program, which
// says so, and the transaction it ran in goes on. A session that could never be opened says so with
// the server's words, not as a lost one.
#include "generator/ui/query/QueryReconnect.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

class QueryPostgresSettings : public QueryChildFixture
{
protected:
    void SetUp() override
    {
        QueryChildFixture::SetUp();
        if (postgresOdbcConnectionString().isEmpty())
            GTEST_SKIP() << "no PostgreSQL server";
    }
    // The session's statement_timeout as the window shows it.
    QString shownTimeout(frmDemo *child) { return runMovingAround(child, QStringLiteral("SHOW statement_timeout")); }
};

TEST_F(QueryPostgresSettings, TheUsersStatementTimeoutStaysAfterStatementsGridEditsAndTheDesignersQuestions)
{
    ServerTestDatabase database(postgresOdbcConnectionString(), QStringLiteral("kavo_st_"), true);
    ado::Connection setup;
    setup.open(database.connection());
    setup.execute(QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY, bal INT)"));
    setup.execute(QStringLiteral("INSERT INTO r VALUES (1, 1)"));
    const struct
    {
        const char *set;
        const char *shown;
    } settings[] = {{"'5min'", "5min"}, {"0", "0"}};
    for (const auto &setting : settings) {
        SCOPED_TRACE(setting.set);
        setup.execute(QStringLiteral("UPDATE r SET bal = 1"));
        frmDemo *child = openChild(database.connection());
        ASSERT_TRUE(child);
        EXPECT_EQ(runMovingAround(child, QStringLiteral("SET statement_timeout = ") + QLatin1String(setting.set)),
                  "Query executed successfully.");
        EXPECT_EQ(shownTimeout(child), setting.shown);
        EXPECT_EQ(runMovingAround(child, QStringLiteral("UPDATE r SET bal = bal + 1 WHERE id = 1")), "1 record(s) affected.");
        EXPECT_EQ(shownTimeout(child), setting.shown);

        // A grid edit, then the designer's questions as the user moves between the panes.
        EXPECT_EQ(runMovingAround(child, QStringLiteral("SELECT id, bal FROM r")), QStringLiteral("1|2"));
        QTabBar *tabs = child->tabs()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        messages.clear();
        typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("7"));
        settleWindow();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT bal FROM r")), QStringList{"7"});
        clickAround(child);
        EXPECT_EQ(shownTimeout(child), setting.shown);
    }
}

TEST_F(QueryPostgresSettings, AStatementLongerThanTheWindowsLimitIsStoppedByTheProgram)
{
    ServerTestDatabase database(postgresOdbcConnectionString(), QStringLiteral("kavo_st_"), true);
    {
        ado::Connection setup;
        setup.open(database.connection());
        setup.execute(QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY)"));
    }
    frmDemo *child = openChild(database.connection());
    ASSERT_TRUE(child);
    EXPECT_EQ(runTyped(child, QStringLiteral("SET statement_timeout = '5min'")), "Query executed successfully.");
    // The window's limit, one second here instead of its thirty.
    child->userSession().setCommandTimeout(1);
    const QString stopped = QStringLiteral("The program stopped the statement after it had run for 1 second");

    const QString alone = runTyped(child, QStringLiteral("SELECT pg_sleep(20)"));
    EXPECT_TRUE(alone.startsWith(stopped)) << alone.toStdString();
    EXPECT_EQ(shownTimeout(child), "5min");

    EXPECT_EQ(runTyped(child, QStringLiteral("BEGIN")), "Query executed successfully.");
    EXPECT_EQ(runTyped(child, QStringLiteral("INSERT INTO r VALUES (1)")), "1 record(s) affected.");
    const QString inTransaction = runTyped(child, QStringLiteral("SELECT pg_sleep(20)"));
    EXPECT_TRUE(inTransaction.startsWith(stopped)) << inTransaction.toStdString();
    EXPECT_TRUE(inTransaction.endsWith(QueryReconnect::TransactionGoesOnMessage)) << inTransaction.toStdString();
    EXPECT_EQ(runTyped(child, QStringLiteral("COMMIT")), "Query executed successfully.");
    EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT id FROM r")), QStringList{"1"});
    EXPECT_EQ(shownTimeout(child), "5min");

    // Where the window has no limit, the statement runs to its end.
    child->userSession().setCommandTimeout(0);
    EXPECT_EQ(runTyped(child, QStringLiteral("SELECT pg_sleep(1.2)")), QString());
}

// The role may hold one session at a time: the window's own session for the user's statements
// cannot open beside the designer's. Each statement says so with the server's words, and none says
// that a session was lost or what went with it; once the server allows it, the session opens.
TEST_F(QueryPostgresSettings, ASessionThatCouldNeverOpenSaysSoWithTheServersWords)
{
    ServerTestDatabase database(postgresOdbcConnectionString(), QStringLiteral("kavo_st_"), true);
    const QString role = QStringLiteral("kavo_one_") + QString::number(QRandomGenerator::global()->generate(), 16);
    ado::Connection admin;
    admin.open(database.connection());
    admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN CONNECTION LIMIT 1").arg(role));
    const QString asRole = QString(database.connection()).replace(QStringLiteral("Uid=kavo;"), QStringLiteral("Uid=%1;").arg(role));
    ASSERT_NE(asRole, database.connection());

    frmDemo *child = openChild(asRole);
    ASSERT_TRUE(child);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString said = runTyped(child, QStringLiteral("SELECT 1"));
        EXPECT_TRUE(said.startsWith(QueryReconnect::NotOpenedMessage)) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("too many connections for role"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QueryReconnect::LostMessage)) << said.toStdString();
        EXPECT_FALSE(said.contains(QueryReconnect::LostSessionStateMessage)) << said.toStdString();
    }
    admin.execute(QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT -1").arg(role));
    EXPECT_EQ(runTyped(child, QStringLiteral("SELECT 1 AS one")), QString());
    EXPECT_EQ(gridRows(child->resultsGrid()), QStringList{"1"});
    // A role owning nothing is dropped while its sessions are still open.
    admin.execute(QStringLiteral("DROP ROLE %1").arg(role));
}
