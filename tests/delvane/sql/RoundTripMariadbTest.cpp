// The round-trip table on MariaDB, in a database of the test's own; statements MariaDB itself
// refuses are left out there.
#include "RoundTripCases.h"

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
