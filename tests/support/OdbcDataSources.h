// Roads to a test server's database other than a driver named by its registered name: data
// sources of the test's own (an odbc.ini of its own, made the user's data-source file of the
// process and the programs it starts through ODBCINI) and the driver named by its file.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The shared-library file of the ODBC driver the test command's odbcinst.ini registers under
// that name (braces allowed): the path written there, or, for a bare file name, the library the
// loader finds for it. Empty when the driver is not registered or its library is not found.
QString odbcDriverFile(const QString &driverName);

// A data source: its name and its keywords in order.
struct OwnDataSource
{
    QString name;
    QList<QPair<QString, QString>> keywords;
};

// Adds the data source (replacing one of its name) to the odbc.ini of the process's own, a file in
// a temporary folder that is made the data-source file of this process and of the programs it
// starts.
void addOwnDataSource(const OwnDataSource &source);
