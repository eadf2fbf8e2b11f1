// A repository holding the schema of many tables (five columns and a schema error each), as a
// large project leaves it: its checks and its copy take long enough to look at the time often.
#pragma once

#include "generator/ui/app/modMain.h"
#include "platform/ado/Connection.h"

#include <QString>

inline void fillWithTables(const QString &path, int tables)
{
    ado::Connection connection;
    connection.setCommandTimeout(0);
    connection.open(BuildInternalConnectionString(path));
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(tables);
    connection.execute(numbers
                       + QStringLiteral("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) "
                                        "SELECT 'Big', 'Db', 'table' || i, 'TABLE' FROM n"));
    connection.execute(QStringLiteral(
        "WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 5) "
        "INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type) "
        "SELECT 'Big', 'Db', TableName, j, 'column' || j, 'int' FROM tblTable, k WHERE ProjectName = 'Big'"));
    connection.execute(QStringLiteral("INSERT INTO tblSchemaError (ProjectName, [Connection], TableName, ErrorType, "
                                      "ErrorDescription) SELECT 'Big', 'Db', TableName, 'Warning', 'checked' "
                                      "FROM tblTable WHERE ProjectName = 'Big'"));
    connection.close();
}
