// What the test command provides: the ODBC connection strings of its private PostgreSQL and
// MariaDB servers, and which of them it was to start.
#pragma once

#include <QString>

// The ODBC connection string of the test command's PostgreSQL database, or empty text
// when the tests run without it (the caller then skips).
// Where the test command was to start that server (KAVO_SERVERS_REQUIRED names it) and the string
// is empty all the same, the server did not start: the test calling this fails, saying so, so
// that what it then skips does not pass as run.
QString postgresOdbcConnectionString();
// The ODBC connection string of the test command's MariaDB database (the same rules).
QString mariadbOdbcConnectionString();
// The same connection string naming another database of that server.
QString withDatabase(const QString &connectionString, const QString &database);
