// The staging of columns into tblWorkColumn, one row per column: the columns of a table or view,
// and the columns a procedure declares or returns, each read from its own source.
#pragma once

#include "generator/extract/StagingRows.h"
#include "platform/com/Variant.h"

#include <QString>

// One column as it is staged; its type is staged as both Type and NativeType.
struct WorkColumn
{
    Variant sequence;
    bool autoIncrement = false;
    QString columnName;
    QString type;
    bool fixed = false;
    bool allowNull = false;
    Variant definedSize;
    Variant numericScale;
    Variant precision;
    // Whether the database is known to order the column's type as it is (false where not asked).
    bool orderable = false;
};

// The rows of the columns of one object (TableName, owner-qualified where it has an owner) of one
// connection of a project.
class WorkColumnRows
{
public:
    WorkColumnRows(const QString &projectName, const QString &connectionName, const QString &tableName);
    void add(const WorkColumn &column);

private:
    StagingRows m_staging;
    QString m_projectName;
    QString m_connectionName;
    QString m_tableName;
};
