// The round-trip table on MariaDB, in a database of the test's own; statements MariaDB itself
// refuses are left out there.
#include "RoundTripScripts.h"
#include "tests/support/MariadbRoads.h"

using namespace roundtrip;

TEST(SqlRoundTripMariadb, TypedStatementsOnMariaDB)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerDatabase db(server, false);
    fill(db.connection, MariaDB);
    checkStatements(MariaDB, db.connection);
}

// The same table with ANSI_QUOTES in the session's sql_mode, set by the connection's first
// statement: "..." is then a name, as elsewhere.
TEST(SqlRoundTripMariadb, TypedStatementsOnMariaDBWithAnsiQuotes)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerDatabase db(server, false);
    fill(db.connection, MariaDBAnsi);
    const QString ansi = db.connection + QStringLiteral(";InitStmt={SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')}");
    ado::Connection cn;
    cn.open(ansi);
    QString error;
    const std::optional<QStringList> mode = rowsOf(cn, QStringLiteral("SELECT @@SESSION.sql_mode"), error);
    ASSERT_TRUE(mode && mode->size() == 1 && mode->first().contains(QLatin1String("ANSI_QUOTES"))) << error.toStdString();
    cn.close();
    EXPECT_TRUE(Designer(ansi).designer.SqlMode().contains(QLatin1String("ANSI_QUOTES")));
    checkStatements(MariaDBAnsi, ansi);
}

namespace {

// The connection with m's word added to the sql_mode of every session opened on it, once the
// session is seen to hold it (and ANSI_QUOTES where "..." is then a name).
QString connectionInMode(const QString &connection, const MariadbMode &m)
{
    const QString moded = m.mode ? withSqlMode(connection, QLatin1String(m.mode)) : connection;
    ado::Connection cn;
    cn.open(moded);
    QString error;
    const std::optional<QStringList> mode = roundtrip::rowsOf(cn, QStringLiteral("SELECT @@SESSION.sql_mode"), error);
    cn.close();
    EXPECT_TRUE(mode && mode->size() == 1) << error.toStdString();
    const QStringList words = mode.value_or(QStringList{QString()}).value(0).split(QLatin1Char(','));
    if (m.mode) {
        EXPECT_TRUE(words.contains(QLatin1String(m.mode))) << words.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(words.contains(QLatin1String("ANSI_QUOTES")), (m.server & kCasing) != 0);
    EXPECT_EQ(words.contains(QLatin1String("NO_BACKSLASH_ESCAPES")), m.server == MariaDBNoBackslash);
    EXPECT_EQ(Designer(moded).designer.SqlMode().contains(QLatin1String("ANSI_QUOTES")), (m.server & kCasing) != 0);
    return moded;
}

} // namespace

// Criteria cells in each sql_mode, set by the connection: a backslash escapes a quote unless
// NO_BACKSLASH_ESCAPES makes it an ordinary sign.
TEST(SqlRoundTripMariadb, CriteriaCellsInEachSqlMode)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerDatabase db(server, false);
    fill(db.connection, MariaDB);
    for (const MariadbMode &m : kMariadbModes) {
        SCOPED_TRACE(m.mode ? m.mode : "default");
        checkCriteria(m.server, connectionInMode(db.connection, m));
    }
}

// Names of every script and signs in comments and literals, in each sql_mode set by the
// connection; the typed text's rows are those of a second session in the same mode.
TEST(SqlRoundTripMariadb, NamesOfEveryScriptAndSignsInCommentsInEachSqlMode)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    for (const MariadbMode &m : kMariadbModes) {
        SCOPED_TRACE(m.mode ? m.mode : "default");
        ServerDatabase db(server, false);
        fill(db.connection, m.server);
        checkScripts(m.server, connectionInMode(db.connection, m));
    }
}
