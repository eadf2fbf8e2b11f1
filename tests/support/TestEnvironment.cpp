// Reads the test command's environment.
#include "tests/support/TestEnvironment.h"

#include <QtGlobal>

QString postgresOdbcConnectionString()
{
    return qEnvironmentVariable("KAVO_PG_ODBC");
}
