// The round-trip table on the test PostgreSQL, in a database of the test's own.
#include "RoundTripCases.h"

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
