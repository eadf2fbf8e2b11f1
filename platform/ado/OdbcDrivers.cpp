// Listing ODBC drivers and data sources through the driver manager.
#include "platform/ado/OdbcDrivers.h"

#include "platform/ado/OdbcHandle.h"

namespace ado {

// Asks the ODBC driver manager for what is installed, one entry per call, into plain lists. Both
// functions share the process's environment handle and walk it with a first-then-next direction
// until a call does not succeed. The end of the list and an error both stop the walk, so a failure
// gives a shorter or empty list instead of an exception.
QList<OdbcDriver> odbcDrivers()
{
    QList<OdbcDriver> drivers;
    SQLHENV env = odbcEnvironment();
    SQLWCHAR name[512], attributes[4096];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength, attributes,
                                     SQLSMALLINT(std::size(attributes)), &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        OdbcDriver driver;
        // The reported length is that of the whole name even where it was cut to the buffer, so it
        // is held to 511 characters here.
        driver.name = fromOdbc(name, qMin<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
        // The attributes come as "Key=Value\0Key=Value\0\0".
        const qsizetype total = qMin<qsizetype>(attributesLength, qsizetype(std::size(attributes)) - 1);
        qsizetype start = 0;
        // Position total counts as a separator, which closes a last entry without its zero; empty
        // entries are skipped.
        for (qsizetype i = 0; i <= total; ++i) {
            if (i == total || attributes[i] == 0) {
                if (i > start)
                    driver.attributes << fromOdbc(attributes + start, i - start);
                start = i + 1;
            }
        }
        drivers.append(driver);
    }
    return drivers;
}

QList<OdbcDataSource> odbcDataSources()
{
    QList<OdbcDataSource> sources;
    SQLHENV env = odbcEnvironment();
    for (const bool system : {false, true}) {
        SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1], description[512];
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        // Starting with the user or system variant keeps the following SQL_FETCH_NEXT calls to
        // that kind, which is how the system flag is known.
        SQLUSMALLINT direction = system ? SQL_FETCH_FIRST_SYSTEM : SQL_FETCH_FIRST_USER;
        while (SQL_SUCCEEDED(SQLDataSourcesW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                                             description, SQLSMALLINT(std::size(description)), &descriptionLength))) {
            direction = SQL_FETCH_NEXT;
            sources.append({fromOdbc(name, qMin<qsizetype>(nameLength, SQL_MAX_DSN_LENGTH)),
                            fromOdbc(description, qMin<qsizetype>(descriptionLength, 511)), system});
        }
    }
    return sources;
}

} // namespace ado
