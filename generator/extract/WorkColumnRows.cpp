// Staging one column row.
#include "generator/extract/WorkColumnRows.h"

// Holds the project, connection and object names given at construction and puts them in front of
// each column passed to add, which hands the full row to StagingRows. The field list is the same
// on each call, so the INSERT is prepared with the first column and reused for the others.
WorkColumnRows::WorkColumnRows(const QString &projectName, const QString &connectionName, const QString &tableName)
    : m_staging(QStringLiteral("tblWorkColumn")), m_projectName(projectName), m_connectionName(connectionName),
      m_tableName(tableName)
{
}

void WorkColumnRows::add(const WorkColumn &column)
{
    m_staging.add({{"ProjectName", m_projectName},
                   {"Connection", m_connectionName},
                   {"TableName", m_tableName},
                   {"Sequence", column.sequence},
                   {"AutoIncrement", column.autoIncrement},
                   {"ColumnName", column.columnName},
                   {"Type", column.type},
                   {"NativeType", column.type},
                   {"Fixed", column.fixed},
                   {"AllowNull", column.allowNull},
                   {"DefinedSize", column.definedSize},
                   {"NumericScale", column.numericScale},
                   {"Precision", column.precision},
                   {"Orderable", column.orderable}});
}
