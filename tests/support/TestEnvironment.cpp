// Reads the test command's environment.
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <QtGlobal>

QString postgresOdbcConnectionString()
{
    return qEnvironmentVariable("KAVO_PG_ODBC");
}

QString mariadbOdbcConnectionString()
{
    return qEnvironmentVariable("KAVO_MY_ODBC");
}

QString withDatabase(const QString &connectionString, const QString &database)
{
    QString out = connectionString;
    out.replace(QRegularExpression(QStringLiteral("Database=[^;]*"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("Database=") + database);
    return out;
}
