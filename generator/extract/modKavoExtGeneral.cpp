// Staging-table life cycle.
#include "generator/extract/modKavoExtGeneral.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/com/ComError.h"

namespace {

// Takes schema rows from the tblWork staging tables into the main tables with set-based SQL. The
// staging tables are emptied before a new load, primary-key columns are flagged once indexes,
// index columns and columns are staged, and a project's old rows are removed before the staged
// ones are appended. Flagging has to precede the merge, because the merge copies the flag along
// with the row. Each name in this list stands for a pair, such as tblWorkIndex and tblIndex, so
// clearing and merging cover the same tables.
const char *const schemaTables[] = {"Table", "Index", "IndexColumn", "Key", "KeyColumn", "Column",
                                    "ProcedureParameter", "Hierarchy"};

// The condition that spares the rows of stored queries in an object table.
QString notAStoredQuery(const QString &table)
{
    // The text begins with And, so it must follow a Where clause. Every %1 becomes the table being
    // deleted from, which ties the subquery to the outer row: for tblIndex it tests q.TableName =
    // tblIndex.TableName.
    return QStringLiteral(" And Not Exists (Select 1 From tblTable q Where q.TableType = 'QUERY'"
                          " And q.ProjectName = %1.ProjectName And q.[Connection] = %1.[Connection]"
                          " And q.TableName = %1.TableName)")
        .arg(table);
}

} // namespace

void KavoExtClearAllWorkTables()
{
    withTrail(QStringLiteral("KavoExtGeneral.KavoExtClearAllWorkTables"), [] {
        // There is no project filter: staged rows of all projects go.
        for (const char *t : schemaTables)
            KavoGenExecuteSQL(QStringLiteral("Delete From tblWork") + QLatin1String(t));
    });
}

void KavoExtFlagPKFields()
{
    withTrail(QStringLiteral("KavoExtGeneral.KavoExtFlagPKFields"), [] {
        // The columns are found from the primary keys' index columns (a few per table) instead of
        // looking for an index column of every staged column.
        KavoGenExecuteSQL(QStringLiteral(
            "UPDATE tblWorkColumn SET PrimaryKeyField = True WHERE rowid IN (SELECT c.rowid FROM tblWorkIndex"
            " INNER JOIN tblWorkIndexColumn"
            " ON tblWorkIndex.ProjectName = tblWorkIndexColumn.ProjectName"
            " AND tblWorkIndex.[Connection] = tblWorkIndexColumn.[Connection]"
            " AND tblWorkIndex.TableName = tblWorkIndexColumn.TableName"
            " AND tblWorkIndex.IndexName = tblWorkIndexColumn.IndexName"
            " INNER JOIN tblWorkColumn c"
            " ON tblWorkIndexColumn.ProjectName = c.ProjectName"
            " AND tblWorkIndexColumn.[Connection] = c.[Connection]"
            " AND tblWorkIndexColumn.TableName = c.TableName"
            " AND tblWorkIndexColumn.ColumnName = c.ColumnName"
            " WHERE tblWorkIndex.PrimaryKey = True)"));
    });
}

void KavoExtClearProjectFromMainTables(const QString &projectName, bool clearAttributes, bool clearProject,
                                       bool clearSelections, const QString &connectionName,
                                       const QString &tableName)
{
    withTrail(QStringLiteral("KavoExtGeneral.KavoExtClearProjectFromMainTables"), [&] {
        // Every delete below starts from this Where clause. narrow holds only And conditions, so
        // it has to come after it; with both names empty it adds nothing and the whole project is
        // affected.
        const RepositoryStatement project = QStringLiteral(" Where ProjectName = ") + boundValue(projectName);
        RepositoryStatement narrow;
        if (!tableName.isEmpty())
            narrow += QStringLiteral(" And TableName = ") + boundValue(tableName);
        if (!connectionName.isEmpty())
            narrow += QStringLiteral(" And [Connection] = ") + boundValue(connectionName);

        // The QUERY rows must survive this delete, since notAStoredQuery looks them up in tblTable
        // to spare their columns, parameters, indexes and keys.
        KavoGenExecuteSQL(QStringLiteral("Delete From tblTable") + project + QStringLiteral(" And TableType <> 'QUERY'")
                          + narrow);
        for (const char *t : {"tblColumn", "tblProcedureParameter", "tblIndex", "tblIndexColumn", "tblKey",
                              "tblKeyColumn"}) {
            const QString table = QLatin1String(t);
            KavoGenExecuteSQL(QStringLiteral("Delete From ") + table + project + narrow + notAStoredQuery(table));
        }
        // Hierarchy rows are narrowed by their parent columns, so narrow cannot be reused here.
        // Rows that name the object only as a child stay.
        RepositoryStatement hierarchy = QStringLiteral("Delete From tblHierarchy") + project;
        if (!tableName.isEmpty())
            hierarchy += QStringLiteral(" And ParentObject = ") + boundValue(tableName);
        if (!connectionName.isEmpty())
            hierarchy += QStringLiteral(" And ParentConnection = ") + boundValue(connectionName);
        KavoGenExecuteSQL(hierarchy);

        // These deletes go by project alone; a table or connection name does not limit them.
        if (clearAttributes)
            for (const char *t : {"tblColumnAttributeValue", "tblDropdown", "tblTableAttributeValue"})
                KavoGenExecuteSQL(QStringLiteral("Delete From ") + QLatin1String(t) + project);
        if (clearProject)
            KavoGenExecuteSQL(QStringLiteral("Delete From tblProject") + project);
        if (clearSelections)
            KavoGenExecuteSQL(QStringLiteral("Delete From tblSelectedTable") + project + narrow);
    });
}

void KavoExtMergeWorkTables()
{
    withTrail(QStringLiteral("KavoExtGeneral.KavoExtMergeWorkTables"), [] {
        // SELECT * matches columns by position, so a staging table and its main table need the
        // same columns in the same order. The staged rows stay where they are.
        for (const char *t : schemaTables)
            KavoGenExecuteSQL(QStringLiteral("INSERT INTO tbl") + QLatin1String(t) + QStringLiteral(" SELECT * FROM tblWork")
                              + QLatin1String(t));
    });
}
