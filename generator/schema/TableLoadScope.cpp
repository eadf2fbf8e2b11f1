// The objects a load reads and the conditions that pick their rows.
#include "generator/schema/TableLoadScope.h"

namespace {

// Builds the SQL that selects the repository rows of one object, or of all the objects a query
// lists. A scope comes from single or objects, and an empty or filled m_objects then decides which
// form each statement takes. rowsSql wraps where for tables with the usual key columns, while
// objectKey gives the in-memory match for the names in those rows. The fold shifts only A to Z by
// 32, so 'T' (84) becomes 't' (116) and accented letters stay as they are.
QString tableLoadScopeFold(const QString &name)
{
    QString key = name;
    for (QChar &c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return key;
}

} // namespace

TableLoadScope TableLoadScope::single(const QString &projectName, const Variant &connection, const Variant &tableName)
{
    TableLoadScope scope;
    scope.m_projectName = projectName;
    scope.m_connection = connection;
    scope.m_tableName = tableName;
    return scope;
}

TableLoadScope TableLoadScope::objects(const QString &projectName, const RepositoryStatement &objects)
{
    TableLoadScope scope;
    scope.m_projectName = projectName;
    scope.m_objects = objects;
    return scope;
}

RepositoryStatement TableLoadScope::where(const QString &projectColumn, const QString &connectionColumn,
                                          const QString &tableColumn) const
{
    const RepositoryStatement project = projectColumn + QStringLiteral(" = ") + boundValue(m_projectName);
    if (isSingle())
        return project + QStringLiteral(" AND ") + connectionColumn + QStringLiteral(" = ") + boundValue(m_connection)
               + QStringLiteral(" AND ") + tableColumn + QStringLiteral(" = ") + boundValue(m_tableName);
    // Connection and name are compared as a pair: with C1/Orders and C2/Items listed, a row for
    // C1/Items is not picked.
    return project + QStringLiteral(" AND (") + connectionColumn + QStringLiteral(", ") + tableColumn
           + QStringLiteral(") IN (SELECT [Connection], TableName FROM (") + m_objects + QStringLiteral("))");
}

RepositoryStatement TableLoadScope::rowsSql(const QString &columns, const QString &table,
                                            const QString &thenOrderBy) const
{
    // thenOrderBy follows a comma, so it must not be empty.
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
           + where(QStringLiteral("ProjectName"), QStringLiteral("[Connection]"), QStringLiteral("TableName"))
           + QStringLiteral(" ORDER BY [Connection], TableName, ") + thenOrderBy;
}

RepositoryStatement TableLoadScope::objectsWithConnection() const
{
    // The single form gives one row, or none when the connection is empty.
    if (isSingle())
        return QStringLiteral("SELECT ") + boundValue(m_connection) + QStringLiteral(" AS [Connection], ")
               + boundValue(m_tableName) + QStringLiteral(" AS TableName WHERE ") + boundValue(m_connection)
               + QStringLiteral(" <> ''");
    return QStringLiteral("SELECT DISTINCT [Connection], TableName FROM (") + m_objects
           + QStringLiteral(") WHERE [Connection] <> ''");
}

QString TableLoadScope::objectKey(const QString &connection, const QString &tableName)
{
    // The separator keeps pairs apart that would otherwise join to the same text, such as "ab"
    // with "c" and "a" with "bc".
    return tableLoadScopeFold(connection) + QChar(0x1f) + tableLoadScopeFold(tableName);
}
