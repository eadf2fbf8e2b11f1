// Where PostgreSQL cannot be asked from aside about the user's session's transaction (the session's
// activity is not tracked, or the program's question session is refused), the user's COMMIT still
// runs and says what could not be known, no statement of the program's own runs in the user's
// session in place of the question (only after a failed statement is the session itself asked,
// so that a failed transaction is not taken for a lost session), and a refused question session
// is tried again later.
#include "generator/ui/query/QueryReconnect.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcConnection.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/PostgresServerLog.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QRandomGenerator>

#include <algorithm>
#include <functional>

namespace {

// A login role of the test's own, dropped at the end (after the database that granted it rights).
class UnansweredStateRole
{
public:
    UnansweredStateRole(const QString &server, const QString &name) : m_name(name)
    {
        m_admin.open(server);
        m_admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(name));
    }
    ~UnansweredStateRole() { m_admin.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_name)); }
    UnansweredStateRole(const UnansweredStateRole &) = delete;
    UnansweredStateRole &operator=(const UnansweredStateRole &) = delete;

private:
    QString m_name;
    ado::Connection m_admin;
};

} // namespace

class QueryUnansweredState : public QueryChildFixture
{
};

TEST_F(QueryUnansweredState, OnPostgresACommitSaysWhatCouldNotBeAsked)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    const QString role = QStringLiteral("kavo_us_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    UnansweredStateRole login(pg, role);
    ServerTestDatabase database(pg, QStringLiteral("kavo_us_"), true);
    ado::Connection server;
    server.open(database.connection());
    server.execute(QStringLiteral("CREATE TABLE t (a INT)"));
    server.execute(QStringLiteral("CREATE TABLE k (id INT, v TEXT)"));
    server.execute(QStringLiteral("INSERT INTO k VALUES (1, 'x')"));
    server.execute(QStringLiteral("GRANT ALL ON t, k TO %1").arg(role));
    ado::ConnectionString asRole(database.connection());
    asRole.set(QStringLiteral("Uid"), role);
    PostgresServerLog log(pg, ado::ConnectionString(database.connection()).value(QStringLiteral("Database")));
    log.start();

    const QString done = QStringLiteral("Query executed successfully.");
    const QString notAsked = done + QStringLiteral("\r\n") + ado::UnansweredFailedCommitMessage;
    const auto stored = [&] { return rawOdbcRows(database.connection(), QStringLiteral("SELECT COUNT(*) FROM t")); };
    // The user's transaction, asked about at its SAVEPOINT and at its COMMIT; what the COMMIT says.
    const auto transaction = [&](frmDemo *child) {
        EXPECT_EQ(runTyped(child, QStringLiteral("BEGIN")), done);
        EXPECT_EQ(runTyped(child, QStringLiteral("SAVEPOINT a")), done);
        EXPECT_EQ(runTyped(child, QStringLiteral("INSERT INTO t VALUES (1)")), "1 record(s) affected.");
        return runTyped(child, QStringLiteral("COMMIT"));
    };

    struct Case
    {
        const char *name;
        QString connection;
        std::function<void(frmDemo *)> cannotAsk;
        bool errorFailsTransaction; // the driver does not undo a failed statement alone
    };
    const auto untracked = [&](frmDemo *child) {
        EXPECT_EQ(runTyped(child, QStringLiteral("SET track_activities = off")), done);
    };
    const Case cases[] = {
        {"activity not tracked", database.connection(), untracked, false},
        {"activity not tracked, an error fails the transaction", database.connection() + QStringLiteral("Protocol=7.4-0;"),
         untracked, true},
        {"question session refused", asRole.toString(),
         [&](frmDemo *child) {
             // The role's sessions the window holds now are all it may hold: a question session
             // opened later is refused (one opened already goes).
             EXPECT_EQ(runTyped(child, QStringLiteral("SELECT pg_backend_pid()")), QString());
             const QString user = gridRows(child->resultsGrid()).value(0);
             ASSERT_FALSE(user.isEmpty());
             server.execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1' "
                                           "AND backend_start > (SELECT backend_start FROM pg_stat_activity WHERE pid = %2)")
                                .arg(role, user));
             const QStringList held = rawOdbcRows(
                 database.connection(), QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = '%1'").arg(role));
             ASSERT_EQ(held.size(), 1);
             server.execute(QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT %2").arg(role, held[0]));
         },
         false},
    };
    int rows = 0;
    qsizetype failures = 0;
    frmDemo *child = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        child = openChild(c.connection);
        ASSERT_TRUE(child);
        c.cannotAsk(child);
        EXPECT_EQ(transaction(child), notAsked);
        EXPECT_EQ(stored(), QStringList{QString::number(++rows)});
        // A failed statement leaves the live session and its transaction, failed or going on.
        EXPECT_EQ(runTyped(child, QStringLiteral("BEGIN")), done);
        EXPECT_EQ(runTyped(child, QStringLiteral("INSERT INTO t VALUES (1)")), "1 record(s) affected.");
        const QString failed = runTyped(child, QStringLiteral("SELECT 1/0"));
        EXPECT_TRUE(failed.endsWith(c.errorFailsTransaction ? QueryReconnect::TransactionFailedMessage
                                                            : QueryReconnect::TransactionGoesOnMessage))
            << failed.toStdString();
        EXPECT_EQ(runTyped(child, QStringLiteral("COMMIT")), c.errorFailsTransaction ? ado::FailedTransactionRolledBackMessage : done);
        if (!c.errorFailsTransaction)
            ++rows;
        failures += c.errorFailsTransaction ? 2 : 1; // the SELECT, and the COMMIT turned rollback

        // Outside a transaction, with the state unknown again (LISTEN may end one), a grid edit of
        // a table without a key, which the program writes in a transaction of its own, is written
        // and committed.
        EXPECT_EQ(runTyped(child, QStringLiteral("LISTEN kavo_us")), done);
        EXPECT_EQ(runTyped(child, QStringLiteral("SELECT id, v FROM k")), QString());
        const QString edited = QStringLiteral("v%1").arg(rows);
        typeInCell(child->resultsGrid(), 0, 1, edited);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT v FROM k")), QStringList{edited});
        EXPECT_EQ(stored(), QStringList{QString::number(rows)});
    }
    // Once the server lets the question session in, the question is answered again.
    server.execute(QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT -1").arg(role));
    EXPECT_EQ(transaction(child), done);
    EXPECT_EQ(stored(), QStringList{QString::number(++rows)});

    // The savepoint by which the program asks the session itself reached it once after each failed
    // statement, and never else.
    if (log.available()) {
        const QStringList logged = log.statements();
        const qsizetype asked = std::count_if(logged.begin(), logged.end(), [](const QString &statement) {
            return statement.startsWith(QLatin1String("SAVEPOINT kavo_state"));
        });
        EXPECT_EQ(asked, failures) << logged.join(QLatin1Char('\n')).toStdString();
    }
}
