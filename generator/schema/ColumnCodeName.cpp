// Code names of columns read from the repository.
#include "generator/schema/ColumnCodeName.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/Recordset.h"

// Works out a column's code name when only the repository can tell which other names it has to
// stay distinct from. ColumnCodeName settles a name that depends on itself alone, and for the rest
// has ObjectColumnCodeNames read all names of the object in Sequence order.
DistinctCodeNames ObjectColumnCodeNames(const QString &projectName, const Variant &connection, const Variant &tableName,
                                        bool parameters)
{
    // Parameters have a table of their own, so they are kept distinct from each other and not from
    // columns.
    const QString table = parameters ? QStringLiteral("tblProcedureParameter") : QStringLiteral("tblColumn");
    QStringList names;
    for (ado::Recordset rows = KavoGenGetRecordSet(
             {QStringLiteral("SELECT ColumnName FROM ") + table
                  + QStringLiteral(" WHERE ProjectName = ? AND [Connection] = ? AND TableName = ? ORDER BY Sequence"),
              {projectName, connection, tableName}});
         !rows.eof(); rows.moveNext())
        names << rows.field(QStringLiteral("ColumnName")).toString();
    return DistinctCodeNames(names);
}

QString ColumnCodeName(const QString &projectName, const Variant &connection, const Variant &tableName,
                       const QString &columnName, bool parameter)
{
    if (!CodeNameDependsOnOthers(columnName))
        return DistinctCodeNames().of(columnName);
    return ObjectColumnCodeNames(projectName, connection, tableName, parameter).of(columnName);
}
