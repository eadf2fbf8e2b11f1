// What the test command provides: the private PostgreSQL server's ODBC connection string.
#pragma once

#include <QString>

// The ODBC connection string of the test command's PostgreSQL database, or empty text
// when the tests run without it (the caller then skips).
QString postgresOdbcConnectionString();
