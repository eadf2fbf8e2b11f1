// A results-grid edit made while the user's session holds uncommitted work, or no longer commits
// each statement itself (MariaDB's SET autocommit = 0, a transaction begun by a typed BEGIN), goes
// into the user's transaction as the database's own client would put it there: another session
// sees nothing of it until the user's COMMIT, the user's ROLLBACK undoes it with the rest, and the
// session's autocommit stays as the user set it.
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QMdiArea>
#include <QTableView>


class QuerySessionAutocommit : public QueryChildFixture
{
protected:
    // Runs sql from the design tab as a user does; the one message it raised, or empty text.
    QString run(frmDemo *child, const QString &sql)
    {
        const QString said = runTyped(child, sql);
        clickAround(child);
        return said;
    }
    // Runs a query from the design tab; the rows the grid then shows, on the results tab.
    QStringList rows(frmDemo *child, const QString &sql)
    {
        EXPECT_EQ(runTyped(child, sql), QString()) << sql.toStdString();
        return child->resultsGrid()->model() ? gridRows(child->resultsGrid()) : QStringList();
    }
};

TEST_F(QuerySessionAutocommit, AGridEditJoinsTheUsersTransactionAndLeavesTheSessionAsTheUserSetIt)
{
    struct Case
    {
        const char *name;
        QStringList typed;        // what the user runs before the edit
        QStringList storedBefore; // what another session then reads: acct's bal, kv's v, twins' b
        QString session;          // the user's session's own answer after the edit, where it has one
    };
    struct Database
    {
        const char *name;
        QString server;
        bool postgres;
        QString sessionQuestion;
        QList<Case> cases;
    };
    const QStringList untouched{"100", "x", "y", "y"};
    QList<Database> databases;
    if (const QString my = mariadbOdbcConnectionString(); !missingServers.leftOut(QStringLiteral("MariaDB"), my))
        databases.append(
            {"MariaDB", my, false, QStringLiteral("SELECT @@autocommit, @@in_transaction"),
             {{"autocommit off, a change not committed", {"SET autocommit = 0", "UPDATE acct SET bal = 0 WHERE id = 1"},
               untouched, "0|1"},
              {"autocommit off, nothing changed yet", {"SET autocommit = 0"}, untouched, "0|1"},
              {"autocommit switched off by a procedure, a change not committed",
               {"CALL manual_commits()", "UPDATE acct SET bal = 0 WHERE id = 1"}, untouched, "0|1"},
              {"autocommit off, after the user's COMMIT",
               {"SET autocommit = 0", "UPDATE acct SET bal = 0 WHERE id = 1", "COMMIT"},
               {"0", "x", "y", "y"}, "0|1"},
              {"a transaction begun, a change not committed",
               {"START TRANSACTION", "UPDATE acct SET bal = 0 WHERE id = 1"}, untouched, "1|1"}}});
    if (const QString pg = postgresOdbcConnectionString(); !missingServers.leftOut(QStringLiteral("PostgreSQL"), pg))
        databases.append({"PostgreSQL", pg, true, QString(),
                          {{"BEGIN, nothing changed yet", {"BEGIN"}, untouched, QString()},
                           {"BEGIN, a change not committed", {"BEGIN", "UPDATE acct SET bal = 0 WHERE id = 1"}, untouched,
                            QString()}}});

    for (const Database &db : databases) {
        ServerTestDatabase database(db.server, QStringLiteral("kavo_ac_"), db.postgres);
        const QString connection = database.connection();
        const auto stored = [&] {
            return rawOdbcRows(connection, QStringLiteral("SELECT bal FROM acct"))
                 + rawOdbcRows(connection, QStringLiteral("SELECT v FROM kv"))
                 + rawOdbcRows(connection, QStringLiteral("SELECT b FROM twins"));
        };
        frmDemo *child = openChild(connection);
        ASSERT_TRUE(child);
        QTableView *grid = child->resultsGrid();
        for (const Case &c : db.cases) {
            for (const char *lastWord : {"ROLLBACK", "COMMIT"}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3").arg(QLatin1String(db.name), QLatin1String(c.name),
                                                               QLatin1String(lastWord)).toStdString());
                {
                    ado::Connection server;
                    server.open(connection);
                    if (!db.postgres)
                        server.execute(QStringLiteral("CREATE PROCEDURE IF NOT EXISTS manual_commits() SET autocommit = 0"));
                    for (const char *sql : {"DROP TABLE IF EXISTS acct", "DROP TABLE IF EXISTS kv", "DROP TABLE IF EXISTS twins",
                                            "CREATE TABLE acct (id INT PRIMARY KEY, bal INT)", "INSERT INTO acct VALUES (1, 100)",
                                            "CREATE TABLE kv (id INT PRIMARY KEY, v VARCHAR(10))", "INSERT INTO kv VALUES (1, 'x')",
                                            "CREATE TABLE twins (a INT, b VARCHAR(10))", "INSERT INTO twins VALUES (2, 'y'), (2, 'y')"})
                        server.execute(QString::fromLatin1(sql));
                }
                for (const QString &sql : c.typed) {
                    const QString said = run(child, sql);
                    EXPECT_TRUE(said == QLatin1String("Query executed successfully.") || said.endsWith(QLatin1String("record(s) affected.")))
                        << sql.toStdString() << ": " << said.toStdString();
                }
                EXPECT_EQ(stored(), c.storedBefore);

                // A keyed row is written, into the user's transaction.
                ASSERT_EQ(rows(child, QStringLiteral("SELECT id, v FROM kv")), QStringList{"1|x"});
                messages.clear();
                typeInCell(grid, 0, 1, QStringLiteral("edited"));
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
                EXPECT_EQ(gridRows(grid), QStringList{"1|edited"});
                EXPECT_EQ(stored(), c.storedBefore);

                // A write that would reach two rows is refused, and undoes nothing of the user's.
                ASSERT_EQ(rows(child, QStringLiteral("SELECT a, b FROM twins")), (QStringList{"2|y", "2|y"}));
                messages.clear();
                typeInCell(grid, 0, 1, QStringLiteral("z"));
                ASSERT_EQ(messages.messages().size(), 1);
                EXPECT_TRUE(messages.lastPrompt().startsWith(tooManyRows(QStringLiteral("b"), QStringLiteral("z"))))
                    << messages.lastPrompt().toStdString();
                EXPECT_EQ(stored(), c.storedBefore);
                if (!db.sessionQuestion.isEmpty()) {
                    EXPECT_EQ(rows(child, db.sessionQuestion), QStringList{c.session});
                }
                EXPECT_EQ(rows(child, QStringLiteral("SELECT bal FROM acct")), QStringList{c.typed.size() > 1 ? "0" : "100"});

                EXPECT_EQ(run(child, QString::fromLatin1(lastWord)), "Query executed successfully.");
                QStringList committed = c.storedBefore;
                if (c.typed.size() > 1)
                    committed[0] = QStringLiteral("0");
                committed[1] = QStringLiteral("edited");
                EXPECT_EQ(stored(), QLatin1String(lastWord) == QLatin1String("COMMIT") ? committed : c.storedBefore);
                if (!db.sessionQuestion.isEmpty()) {
                    // The session still does not commit each statement where the user said so.
                    EXPECT_EQ(rows(child, QStringLiteral("SELECT @@autocommit")),
                              QStringList{c.session.section(QLatin1Char('|'), 0, 0)});
                    EXPECT_EQ(run(child, QStringLiteral("SET autocommit = 1")), "Query executed successfully.");
                }
            }
        }
        messages.answer(vb::No);
        frame->area()->closeAllSubWindows();
        settleWindow();
    }
}
