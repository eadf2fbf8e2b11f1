// The ODBC drivers and data sources installed with the driver manager, for the windows
// that let the user choose one.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ado {

struct OdbcDriver
{
    QString name;           // as used in "Driver={name}"
    QStringList attributes; // "Key=Value" pairs the driver manager lists for it
};

struct OdbcDataSource
{
    QString name;           // as used in "DSN=name"
    QString driver;         // the driver's description
    bool system = false;    // a system data source rather than the user's
};

QList<OdbcDriver> odbcDrivers();
QList<OdbcDataSource> odbcDataSources();

} // namespace ado
