// An error whose words quote a connection failure's code ("[08S01]", "[08003]", a driver's own
// bracketed name after it), in a table name, a value or a column name the user typed, inside an
// open transaction: the window keeps the live session and its transaction, says only that the
// statement was undone, and the user's COMMIT stores what the transaction wrote before. A grid
// write refused with such words keeps them too.
#include "generator/ui/query/QueryReconnect.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace {

// One entry holds what differs between the servers here: the statement that opens a transaction,
// the question that identifies the session, and the quote that turns a bracketed code into a name.
struct QuotingServer
{
    const char *name;
    QString connection;
    QString begin;
    QString idQuestion;
    QChar quote; // how the user quotes a name on that server
};

// A server whose connection string is empty is left out, so the list may hold none, one or both;
// the test skips itself on an empty list.
QList<QuotingServer> quotingServers()
{
    QList<QuotingServer> servers;
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty())
        servers.append({"MariaDB", my, QStringLiteral("START TRANSACTION"), QStringLiteral("SELECT CONNECTION_ID()"),
                        QLatin1Char('`')});
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty())
        servers.append({"PostgreSQL", pg, QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_backend_pid()"),
                        QLatin1Char('"')});
    return servers;
}

// Each text serves as a key stored beforehand and as a name that does not exist, so the same words
// come back in duplicate-key errors and in unknown-name errors.
const QStringList quotedCodes{QStringLiteral("[08S01]"), QStringLiteral("[08003]"), QStringLiteral("[08S01] [ma-3.1.15]")};

} // namespace

class QueryQuotedCodes : public QueryChildFixture
{
};

TEST_F(QueryQuotedCodes, AnErrorQuotingAConnectionCodeKeepsTheSessionAndItsTransaction)
{
    const QList<QuotingServer> servers = quotingServers();
    if (servers.isEmpty())
        GTEST_SKIP() << "no database server";
    for (const QuotingServer &server : servers) {
        SCOPED_TRACE(server.name);
        const bool postgres = QLatin1String(server.name) == QLatin1String("PostgreSQL");
        ServerTestDatabase database(server.connection, QStringLiteral("kavo_qc_"), postgres);
        {
            // These rows are written on a connection of their own before the window opens, so the
            // duplicate keys have something to collide with that the window's transaction does not
            // own.
            ado::Connection setup;
            setup.open(database.connection());
            setup.execute(QStringLiteral("CREATE TABLE rc_t (k VARCHAR(60) PRIMARY KEY, note VARCHAR(20))"));
            for (const QString &code : quotedCodes)
                setup.execute(QStringLiteral("INSERT INTO rc_t VALUES ('%1', 'kept')").arg(code));
        }
        // Reads through the connection string and not the window's session, so uncommitted rows
        // stay out of sight. The filter drops the rows noted 'kept', which leaves what the window
        // wrote.
        const auto stored = [&] {
            return rawOdbcRows(database.connection(), QStringLiteral("SELECT k FROM rc_t WHERE note <> 'kept' ORDER BY k"));
        };
        const auto name = [&](const QString &text) { return server.quote + text + server.quote; };

        frmDemo *child = openChild(database.connection());
        ASSERT_TRUE(child);
        // Read before the transaction opens; the same number after an error proves that the window
        // has not connected anew.
        const QString session = userSessionValue(child, server.idQuestion);
        EXPECT_EQ(runTyped(child, server.begin), "Query executed successfully.");
        // This row is the witness: it is lost if a later error ends the transaction or the
        // session.
        EXPECT_EQ(runTyped(child, QStringLiteral("INSERT INTO rc_t VALUES ('earlier', 'new')")), "1 record(s) affected.");

        for (const QString &code : quotedCodes) {
            // For [08S01] on MariaDB these are SELECT * FROM `[08S01]`, an INSERT of the key
            // '[08S01]' that the setup already stored, and SELECT `[08S01]` FROM rc_t.
            const struct
            {
                const char *place;
                QString sql;
            } places[] = {
                {"a table name", QStringLiteral("SELECT * FROM %1").arg(name(code))},
                {"a value", QStringLiteral("INSERT INTO rc_t VALUES ('%1', 'dup')").arg(code)},
                {"a column name", QStringLiteral("SELECT %1 FROM rc_t").arg(name(code))},
            };
            for (const auto &place : places) {
                SCOPED_TRACE((code + QStringLiteral(" in ") + QLatin1String(place.place)).toStdString());
                const QString said = runTyped(child, place.sql);
                EXPECT_TRUE(said.contains(code)) << "the error does not quote the code: " << said.toStdString();
                EXPECT_TRUE(said.endsWith(QueryReconnect::TransactionGoesOnMessage)) << said.toStdString();
                EXPECT_FALSE(said.contains(QueryReconnect::NewSessionMessage)) << said.toStdString();
                EXPECT_EQ(userSessionValue(child, server.idQuestion), session) << "the live session was closed";
            }
        }

        // A grid write refused with the same words: the row's key made a key another row has.
        EXPECT_EQ(runTyped(child, QStringLiteral("SELECT k, note FROM rc_t WHERE k = 'earlier'")), QString());
        ASSERT_TRUE(child->resultsGrid()->model());
        QTabBar *tabs = child->tabs()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        // Drops earlier messages, so the count of one below belongs to the grid write alone.
        messages.clear();
        // Cell (0, 0) is k of the single row 'earlier'; [08S01] is a key the setup gave to another
        // row.
        typeInCell(child->resultsGrid(), 0, 0, quotedCodes.first());
        settleWindow();
        ASSERT_EQ(messages.messages().size(), 1) << "the duplicate key was taken";
        const QString refused = messages.lastPrompt();
        EXPECT_TRUE(refused.contains(quotedCodes.first())) << refused.toStdString();
        EXPECT_FALSE(refused.contains(QueryReconnect::NewSessionMessage)) << refused.toStdString();
        EXPECT_FALSE(refused.contains(QueryReconnect::LostTransactionMessage)) << refused.toStdString();
        EXPECT_EQ(userSessionValue(child, server.idQuestion), session) << "the live session was closed";

        EXPECT_EQ(stored(), QStringList()) << "another session sees the uncommitted row";
        EXPECT_EQ(runTyped(child, QStringLiteral("COMMIT")), "Query executed successfully.");
        // The failed inserts and the refused key change stored nothing, and 'earlier' kept its
        // key.
        EXPECT_EQ(stored(), QStringList{"earlier"});
    }
}
