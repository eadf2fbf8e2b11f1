// What the test command provides: the ODBC connection strings of its private PostgreSQL and
// MariaDB servers.
#pragma once

#include <QString>

// The ODBC connection string of the test command's PostgreSQL database, or empty text
// when the tests run without it (the caller then skips).
QString postgresOdbcConnectionString();
// The ODBC connection string of the test command's MariaDB database (the same empty-text rule).
QString mariadbOdbcConnectionString();
// The same connection string naming another database of that server.
QString withDatabase(const QString &connectionString, const QString &database);
