// Which objects of a project a load reads: one object named by its connection and stored name,
// or every object a query lists. Each repository table is then read with one statement for the
// whole scope, and its rows are handed to their objects by name.
#pragma once

#include "generator/core/RepositoryStatement.h"
#include "platform/com/Variant.h"

#include <QString>

class TableLoadScope
{
public:
    static TableLoadScope single(const QString &projectName, const Variant &connection, const Variant &tableName);
    // objects: a query whose rows are the objects, with the columns [Connection] and TableName,
    // each object once.
    static TableLoadScope objects(const QString &projectName, const RepositoryStatement &objects);

    const QString &projectName() const { return m_projectName; }
    bool isSingle() const { return m_objects.sql.isEmpty(); }

    // The condition that picks the scope's rows of a repository table whose project, connection
    // and object are in the columns named.
    RepositoryStatement where(const QString &projectColumn, const QString &connectionColumn,
                              const QString &tableColumn) const;
    // The scope's rows of a repository table keyed by ProjectName, [Connection] and TableName,
    // grouped by object ("ORDER BY [Connection], TableName") and then by thenOrderBy.
    RepositoryStatement rowsSql(const QString &columns, const QString &table, const QString &thenOrderBy) const;
    // A query listing the scope's objects with a connection (columns [Connection], TableName).
    RepositoryStatement objectsWithConnection() const;

    // The key an object is found by: its connection and name as the repository compares them
    // (ASCII letters without case).
    static QString objectKey(const QString &connection, const QString &tableName);

private:
    QString m_projectName;
    Variant m_connection;
    Variant m_tableName;
    RepositoryStatement m_objects;
};
