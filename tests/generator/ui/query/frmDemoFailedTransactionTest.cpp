// An error inside the user's transaction in the query window on PostgreSQL, with the driver set to
// end or to keep the transaction on an error: the window says that the transaction failed, nothing
// typed or edited afterwards reaches another session, and a COMMIT that the server turned into a
// rollback is reported as not committed.
#include "generator/ui/query/QueryReconnect.h"
#include "platform/ado/OdbcConnection.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using QueryFailedTransaction = QueryChildFixture;

TEST_F(QueryFailedTransaction, NothingAfterTheErrorIsCommittedBehindTheUsersBack)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    const QString suffix = QString::number(QRandomGenerator::global()->generate(), 16);
    const QString acct = QStringLiteral("acct_") + suffix, one = QStringLiteral("one_") + suffix;
    const auto seenByOthers = [&] {
        return rawOdbcRows(pg, QStringLiteral("SELECT bal FROM %1 ORDER BY id").arg(acct))
             + rawOdbcRows(pg, QStringLiteral("SELECT b FROM ") + one);
    };
    const QStringList before{"100", "200", "x"};

    struct Case
    {
        const char *protocol;
        const char *grid;     // the rows shown before the error, one of them edited after it
        const char *edit;
        const char *lastWord;
    };
    const Case cases[] = {
        {"7.4-1", "SELECT id, bal FROM {acct} WHERE id = 2", "7", "COMMIT"},
        {"7.4-1", "SELECT a, b FROM {one}", "edited", "ROLLBACK"},
        {"7.4-0", "SELECT a, b FROM {one}", "edited", "COMMIT"},
        {"7.4-0", "SELECT id, bal FROM {acct} WHERE id = 2", "7", "ROLLBACK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("Protocol=%1, %2, %3").arg(c.protocol, c.grid, c.lastWord).toStdString());
        ado::Connection server;
        server.open(pg);
        for (const QString &sql : {QStringLiteral("DROP TABLE IF EXISTS %1").arg(acct),
                                   QStringLiteral("DROP TABLE IF EXISTS %1").arg(one),
                                   QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(acct),
                                   QStringLiteral("INSERT INTO %1 VALUES (1, 100), (2, 200)").arg(acct),
                                   QStringLiteral("CREATE TABLE %1 (a INT, b VARCHAR(10))").arg(one),
                                   QStringLiteral("INSERT INTO %1 VALUES (1, 'x')").arg(one)})
            server.execute(sql);

        frmDemo *child = openChild(pg + QStringLiteral("Protocol=") + QLatin1String(c.protocol) + QLatin1Char(';'));
        ASSERT_TRUE(child);
        QTableView *grid = child->resultsGrid();
        const auto run = [&](const QString &sql) {
            clickDesignTab(child);
            typeSql(child, sql);
            messages.clear();
            pressToolButton(child, "execute_query");
            return messages.messages().isEmpty() ? QString() : messages.lastPrompt();
        };
        EXPECT_EQ(run(QStringLiteral("BEGIN")), "Query executed successfully.");
        EXPECT_EQ(run(QStringLiteral("UPDATE %1 SET bal = 1 WHERE id = 1").arg(acct)), "1 record(s) affected.");
        EXPECT_EQ(run(QString::fromLatin1(c.grid).replace(QLatin1String("{acct}"), acct).replace(QLatin1String("{one}"), one)), QString());
        ASSERT_TRUE(grid->model());

        const QString error = run(QStringLiteral("SELECT 1/0"));
        EXPECT_TRUE(error.contains(QLatin1String("division by zero"))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QueryReconnect::TransactionFailedMessage)) << error.toStdString();
        const QString refused = run(QStringLiteral("UPDATE %1 SET bal = 5 WHERE id = 1").arg(acct));
        EXPECT_TRUE(refused.endsWith(QueryReconnect::TransactionFailedMessage)) << refused.toStdString();
        QTabBar *tabs = child->tabs()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        messages.clear();
        typeInCell(grid, 0, 1, QString::fromLatin1(c.edit));
        settleWindow();
        ASSERT_EQ(messages.messages().size(), 1) << "the edit was taken";
        EXPECT_TRUE(messages.lastPrompt().contains(QLatin1String("25P02"))) << messages.lastPrompt().toStdString();
        EXPECT_EQ(seenByOthers(), before);

        const QString end = run(QString::fromLatin1(c.lastWord));
        EXPECT_EQ(end, QLatin1String(c.lastWord) == QLatin1String("COMMIT") ? ado::FailedTransactionRolledBackMessage
                                                                               : QStringLiteral("Query executed successfully."));
        EXPECT_EQ(seenByOthers(), before);

        // Afterwards statements commit one by one, as the user expects outside a transaction.
        EXPECT_EQ(run(QStringLiteral("UPDATE %1 SET bal = 3 WHERE id = 1").arg(acct)), "1 record(s) affected.");
        EXPECT_EQ(seenByOthers(), (QStringList{"3", "200", "x"}));
        for (const QString &table : {acct, one})
            server.execute(QStringLiteral("DROP TABLE ") + table);
    }
}

// On every setting of the driver's error handling, the window's words after an error inside the
// user's transaction say what the server did with it, and the user's COMMIT then commits what the
// words said: the statement alone undone and the rest committed (the driver's default), or nothing.
TEST_F(QueryFailedTransaction, AfterAnErrorTheWordsSayWhatTheCommitThenCommits)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    const QString acct = QStringLiteral("acct_") + QString::number(QRandomGenerator::global()->generate(), 16);
    ado::Connection server;
    server.open(pg);
    server.execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(acct));

    struct Case
    {
        const char *protocol;
        QString words;    // what the error's message ends with
        QString commit;   // what the COMMIT says
        const char *kept; // what the table then holds
    };
    const Case cases[] = {
        {"", QueryReconnect::TransactionGoesOnMessage, QStringLiteral("Query executed successfully."), "205"},
        {"Protocol=7.4-2;", QueryReconnect::TransactionGoesOnMessage, QStringLiteral("Query executed successfully."), "205"},
        {"Protocol=7.4-1;", QueryReconnect::TransactionFailedMessage, ado::FailedTransactionRolledBackMessage, "200"},
        {"Protocol=7.4-0;", QueryReconnect::TransactionFailedMessage, ado::FailedTransactionRolledBackMessage, "200"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.protocol);
        server.execute(QStringLiteral("DELETE FROM ") + acct);
        server.execute(QStringLiteral("INSERT INTO %1 VALUES (2, 200)").arg(acct));
        frmDemo *child = openChild(pg + QLatin1String(c.protocol));
        ASSERT_TRUE(child);
        const auto run = [&](const QString &sql) {
            clickDesignTab(child);
            typeSql(child, sql);
            messages.clear();
            pressToolButton(child, "execute_query");
            return messages.messages().isEmpty() ? QString() : messages.lastPrompt();
        };
        EXPECT_EQ(run(QStringLiteral("BEGIN")), "Query executed successfully.");
        EXPECT_EQ(run(QStringLiteral("UPDATE %1 SET bal = bal + 5 WHERE id = 2").arg(acct)), "1 record(s) affected.");
        const QString error = run(QStringLiteral("SELECT 1/0"));
        EXPECT_TRUE(error.contains(QLatin1String("division by zero"))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(c.words)) << error.toStdString();
        EXPECT_EQ(run(QStringLiteral("COMMIT")), c.commit);
        EXPECT_EQ(rawOdbcRows(pg, QStringLiteral("SELECT bal FROM ") + acct), QStringList{c.kept});
    }
    server.execute(QStringLiteral("DROP TABLE ") + acct);
}
