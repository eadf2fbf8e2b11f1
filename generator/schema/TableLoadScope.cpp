// The objects a load reads and the conditions that pick their rows.
#include "generator/schema/TableLoadScope.h"

#include "generator/core/modKavoGenGeneral.h"

namespace {

QString tableLoadScopeFold(const QString &name)
{
    QString key = name;
    for (QChar &c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return key;
}

QString tableLoadScopeLiteral(const Variant &value)
{
    return QLatin1Char('\'') + SQLQuote(value) + QLatin1Char('\'');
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

TableLoadScope TableLoadScope::objects(const QString &projectName, const QString &objectsSql)
{
    TableLoadScope scope;
    scope.m_projectName = projectName;
    scope.m_objectsSql = objectsSql;
    return scope;
}

QString TableLoadScope::where(const QString &projectColumn, const QString &connectionColumn,
                              const QString &tableColumn) const
{
    const QString project = projectColumn + QStringLiteral(" = ") + tableLoadScopeLiteral(m_projectName);
    if (isSingle())
        return project + QStringLiteral(" AND ") + connectionColumn + QStringLiteral(" = ")
               + tableLoadScopeLiteral(m_connection) + QStringLiteral(" AND ") + tableColumn + QStringLiteral(" = ")
               + tableLoadScopeLiteral(m_tableName);
    return project + QStringLiteral(" AND (") + connectionColumn + QStringLiteral(", ") + tableColumn
           + QStringLiteral(") IN (SELECT [Connection], TableName FROM (") + m_objectsSql + QStringLiteral("))");
}

QString TableLoadScope::rowsSql(const QString &columns, const QString &table, const QString &thenOrderBy) const
{
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
           + where(QStringLiteral("ProjectName"), QStringLiteral("[Connection]"), QStringLiteral("TableName"))
           + QStringLiteral(" ORDER BY [Connection], TableName, ") + thenOrderBy;
}

QString TableLoadScope::objectsWithConnection() const
{
    if (isSingle())
        return QStringLiteral("SELECT ") + tableLoadScopeLiteral(m_connection) + QStringLiteral(" AS [Connection], ")
               + tableLoadScopeLiteral(m_tableName) + QStringLiteral(" AS TableName WHERE ")
               + tableLoadScopeLiteral(m_connection) + QStringLiteral(" <> ''");
    return QStringLiteral("SELECT DISTINCT [Connection], TableName FROM (") + m_objectsSql
           + QStringLiteral(") WHERE [Connection] <> ''");
}

QString TableLoadScope::objectKey(const QString &connection, const QString &tableName)
{
    return tableLoadScopeFold(connection) + QChar(0x1f) + tableLoadScopeFold(tableName);
}
