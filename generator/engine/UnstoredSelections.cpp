// Finding the selections that name no stored object.
#include "generator/engine/UnstoredSelections.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/Recordset.h"

// Compares a project's selections with its stored tables inside the database and returns one
// entry, with a message for the user, for each selection without a match. A match needs the same
// project, connection and table name. The list is ordered by connection and then name, and is
// empty when nothing is missing.
QList<RefusedObject> unstoredSelections(const QString &projectName)
{
    QList<RefusedObject> out;
    // A null connection or name equals nothing in SQL, so such a selection is listed too.
    ado::Recordset selections = KavoGenGetRecordSet(
        {QStringLiteral("SELECT s.[Connection], s.TableName FROM tblSelectedTable s WHERE s.ProjectName = ?"
                        " AND NOT EXISTS (SELECT 1 FROM tblTable t WHERE t.ProjectName = s.ProjectName"
                        " AND t.[Connection] = s.[Connection] AND t.TableName = s.TableName)"
                        " ORDER BY s.[Connection], s.TableName"),
         {projectName}});
    for (; !selections.eof(); selections.moveNext()) {
        const QString connection = selections.field(QStringLiteral("Connection")).toString();
        const QString name = selections.field(QStringLiteral("TableName")).toString();
        out.append({connection, name,
                    QStringLiteral("'") + name + QStringLiteral("' of the connection '") + connection
                        + QStringLiteral("' is not generated: it is selected, but the repository holds no object of "
                                         "that name. Extract the connection again, or clear its selection.")});
    }
    selections.close();
    return out;
}
