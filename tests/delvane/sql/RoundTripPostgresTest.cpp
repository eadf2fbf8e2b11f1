// The round-trip table on the test PostgreSQL, in a database of the test's own.
#include "RoundTripScripts.h"

using namespace roundtrip;

TEST(SqlRoundTripPostgres, TypedStatementsOnPostgreSQL)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerDatabase db(server, true);
    fill(db.connection, Postgres);
    checkStatements(Postgres, db.connection);
}

// standard_conforming_strings is on, as by default: a backslash in '...' is an ordinary sign.
TEST(SqlRoundTripPostgres, CriteriaCellsOnPostgreSQL)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerDatabase db(server, true);
    fill(db.connection, Postgres);
    ado::Connection cn;
    cn.open(db.connection);
    QString error;
    ASSERT_EQ(rowsOf(cn, QStringLiteral("SHOW standard_conforming_strings"), error).value_or(QStringList{error}),
              QStringList{QStringLiteral("on")});
    cn.close();
    checkCriteria(Postgres, db.connection);
}

TEST(SqlRoundTripPostgres, NamesOfEveryScriptAndSignsInCommentsOnPostgreSQL)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerDatabase db(server, true);
    fill(db.connection, Postgres);
    checkScripts(Postgres, db.connection);
}
