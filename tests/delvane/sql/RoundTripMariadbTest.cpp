// The round-trip table on MariaDB, in a database of the test's own; statements MariaDB itself
// refuses are left out there.
#include "RoundTripScripts.h"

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

// Criteria cells in the default sql_mode (a backslash escapes a quote), with ANSI_QUOTES, and with
// NO_BACKSLASH_ESCAPES (a backslash is an ordinary sign), each mode set by the connection.
TEST(SqlRoundTripMariadb, CriteriaCellsInEachSqlMode)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerDatabase db(server, false);
    fill(db.connection, MariaDB);
    struct Mode { Server server; const char *mode; };
    for (const Mode &m : {Mode{MariaDB, nullptr}, Mode{MariaDBAnsi, "ANSI_QUOTES"}, Mode{MariaDBNoBackslash, "NO_BACKSLASH_ESCAPES"}}) {
        SCOPED_TRACE(m.mode ? m.mode : "default");
        QString connection = db.connection;
        if (m.mode)
            connection += QStringLiteral(";InitStmt={SET SESSION sql_mode = CONCAT(@@sql_mode, ',%1')}").arg(QLatin1String(m.mode));
        ado::Connection cn;
        cn.open(connection);
        QString error;
        const std::optional<QStringList> mode = rowsOf(cn, QStringLiteral("SELECT @@SESSION.sql_mode"), error);
        ASSERT_TRUE(mode && mode->size() == 1) << error.toStdString();
        EXPECT_EQ(mode->first().contains(QLatin1String("ANSI_QUOTES")), m.server == MariaDBAnsi);
        EXPECT_EQ(mode->first().contains(QLatin1String("NO_BACKSLASH_ESCAPES")), m.server == MariaDBNoBackslash);
        cn.close();
        checkCriteria(m.server, connection);
    }
}

// In the default sql_mode and with ANSI_QUOTES, each set by the connection.
TEST(SqlRoundTripMariadb, NamesOfEveryScriptAndSignsInCommentsInEachSqlMode)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    for (const Server mode : {MariaDB, MariaDBAnsi}) {
        SCOPED_TRACE(mode == MariaDB ? "default" : "ANSI_QUOTES");
        ServerDatabase db(server, false);
        fill(db.connection, mode);
        const QString connection = mode == MariaDB ? db.connection
                                                   : db.connection + QStringLiteral(";InitStmt={SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')}");
        checkScripts(mode, connection);
    }
}
