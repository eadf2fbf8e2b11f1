// The extractor's operations outside a run: virtual primary keys, sequence columns, and
// removing or importing an object's or a project's schema. Each runs in one transaction.
#include "generator/extract/Extractor.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/extract/RowsetValues.h"
#include "generator/extract/StagingRows.h"
#include "generator/extract/modKavoExtGeneral.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/forms/UiHelpers.h"

namespace {

// Clears or replaces stored schema rows, and derives key and auto-increment data from the column
// attributes a user has set. CreateVirtualPK and CreateOracleSequence treat
// tblColumnAttributeValue as the source and rebuild their results from scratch, so a repeated call
// with unchanged attributes ends in the same state. Both work on the main or the staging tables,
// as tableSet chooses. DeleteProject, ClearTableSchema and ImportAllTables share one clearing
// routine and differ in the scope they pass to it. Except for ImportAllTables, the methods leave
// the given project in m_project, which Project() then reports.
const QString virtualKeyName = QStringLiteral("_KAVO_VIRTUAL_PK");

// The column, index and index-column tables of the main or the staging set.
struct TableSet
{
    // The three names must come from the same set: index rows written to one set and read against
    // the columns of the other would not belong together.
    QString column, index, indexColumn;
};

// Attribute values are not part of the switch: callers read tblColumnAttributeValue in both cases,
// so an extraction applies the stored attributes to freshly staged columns.
TableSet tableSet(bool staging)
{
    return staging ? TableSet{QStringLiteral("tblWorkColumn"), QStringLiteral("tblWorkIndex"),
                              QStringLiteral("tblWorkIndexColumn")}
                   : TableSet{QStringLiteral("tblColumn"), QStringLiteral("tblIndex"), QStringLiteral("tblIndexColumn")};
}

} // namespace

// Clears with no connection or table name, so the scope is the whole project; ImportAllTables
// passes the same arguments before it copies rows in.
void Extractor::DeleteProject(const Variant &projectName)
{
    m_project = projectName.toString();
    withTrail(QStringLiteral("Extractor.DeleteProject"), [&] {
        RepositoryTransaction transaction(gInternalConnectionString);
        KavoExtClearProjectFromMainTables(m_project, true, true, false, QString(), QString());
        transaction.commit();
    });
}

// Deletes the old virtual key first, then writes a new one from the flagged columns. When no
// column is flagged the loop never runs, and the table is left without a virtual key.
void Extractor::CreateVirtualPK(const Variant &databasePath, const Variant &projectName,
                                const QString &connectionName, const Variant &tableName,
                                const Variant &fromExtraction)
{
    m_databasePath = databasePath.toString();
    m_project = projectName.toString();
    withTrail(QStringLiteral("Extractor.CreateVirtualPK"), [&] {
        const bool staging = rowset::flag(fromExtraction);
        const TableSet set = tableSet(staging);
        const QString table = tableName.toString();
        // Carries the bound values along with the text, so the same condition can be appended to
        // several statements. Names containing quotes need no escaping.
        const RepositoryStatement object = QStringLiteral(" WHERE ProjectName = ") + boundValue(m_project)
                                           + QStringLiteral(" AND [Connection] = ") + boundValue(connectionName)
                                           + QStringLiteral(" AND TableName = ") + boundValue(table);
        RepositoryTransaction transaction(gInternalConnectionString);
        // Index and index-column rows go together; a leftover column row would mix with the ones
        // numbered afresh below. The IndexName condition spares the table's real indexes.
        for (const QString &t : {set.index, set.indexColumn})
            KavoGenExecuteSQL(QStringLiteral("DELETE FROM ") + t + object + QStringLiteral(" AND IndexName = ")
                              + boundValue(virtualKeyName));

        const QString col = set.column;
        // The inner join drops attribute values whose column is not in the chosen column table, so
        // a flag left behind by a vanished column cannot enter the key. Ordering by the column's
        // Sequence makes the key follow the table's column order.
        ado::Recordset keyColumns = KavoGenGetRecordSet(
            QStringLiteral("SELECT tblColumnAttributeValue.ColumnName, ") + col
            + QStringLiteral(".Sequence FROM tblColumnAttributeValue INNER JOIN ") + col
            + QStringLiteral(" ON tblColumnAttributeValue.ColumnName = ") + col
            + QStringLiteral(".ColumnName AND tblColumnAttributeValue.TableName = ") + col
            + QStringLiteral(".TableName AND tblColumnAttributeValue.ProjectName = ") + col
            + QStringLiteral(".ProjectName AND tblColumnAttributeValue.[Connection] = ") + col
            + QStringLiteral(".[Connection] WHERE tblColumnAttributeValue.ProjectName = ") + boundValue(m_project)
            + QStringLiteral(" AND tblColumnAttributeValue.[Connection] = ") + boundValue(connectionName)
            + QStringLiteral(" AND tblColumnAttributeValue.TableName = ") + boundValue(table)
            + QStringLiteral(" AND tblColumnAttributeValue.AttributeName = 'VirtualPrimaryKey'"
                             " AND tblColumnAttributeValue.Value = '1' ORDER BY ")
            + col + QStringLiteral(".Sequence"));
        qint32 n = 0;
        StagingRows indexColumns(set.indexColumn);
        for (; !keyColumns.eof(); keyColumns.moveNext()) {
            // The index row is written on the first key column only, so an index without columns
            // never arises. Counting here also gives key positions without gaps: flagged columns
            // at Sequence 2 and 5 become key columns 1 and 2.
            if (++n == 1)
                StagingRows(set.index).add({{"ProjectName", m_project},
                                            {"Connection", connectionName},
                                            {"TableName", table},
                                            {"IndexName", virtualKeyName},
                                            {"Clustered", false},
                                            {"Unique", true},
                                            {"PrimaryKey", true}});
            indexColumns.add({{"ProjectName", m_project},
                              {"Connection", connectionName},
                              {"TableName", table},
                              {"IndexName", virtualKeyName},
                              {"Sequence", n},
                              {"ColumnName", rowset::text(keyColumns, QStringLiteral("ColumnName"))}});
        }
        keyColumns.close();
        // Skipped while staging because tblSchemaError holds the errors of the stored schema,
        // which a cancelled or failed run must leave alone. The description is compared literally,
        // so it has to stay identical to the text the error was stored with.
        if (!staging && n > 0)
            KavoGenExecuteSQL(QStringLiteral("DELETE From tblSchemaError") + object
                              + QStringLiteral(" AND ErrorType = 'Error'"
                                               " AND ErrorDescription = 'This table has no Primary Key'"));
        transaction.commit();
    });
    // Yields after the commit, so a handler that runs here already finds the new key.
    DoEvents();
}

// Works in two passes, clearing the flag on the whole table and then setting it where an attribute
// calls for it.
void Extractor::CreateOracleSequence(const Variant &databasePath, const Variant &projectName,
                                     const QString &connectionName, const Variant &tableName,
                                     const Variant &fromExtraction)
{
    m_databasePath = databasePath.toString();
    m_project = projectName.toString();
    withTrail(QStringLiteral("Extractor.CreateOracleSequence"), [&] {
        const QString col = tableSet(rowset::flag(fromExtraction)).column;
        const RepositoryStatement object = QStringLiteral(" WHERE ProjectName = ") + boundValue(m_project)
                                           + QStringLiteral(" AND [Connection] = ") + boundValue(connectionName)
                                           + QStringLiteral(" AND TableName = ") + boundValue(tableName.toString());
        RepositoryTransaction transaction(gInternalConnectionString);
        // Has to come first: this is what unmarks a column whose sequence attribute was emptied or
        // removed. Run after the second update, it would wipe the flags just set.
        KavoGenExecuteSQL(QStringLiteral("UPDATE ") + col + QStringLiteral(" SET [AutoIncrement] = False") + object);
        // The subquery is tied to the updated row by project, connection, table and column, so a
        // column of the same name in another table or connection has no influence. With ID holding
        // a sequence name and NAME holding an empty value, only ID is marked.
        KavoGenExecuteSQL(QStringLiteral("UPDATE ") + col + QStringLiteral(" SET [AutoIncrement] = True") + object
                          + QStringLiteral(" AND Exists (SELECT 1 FROM tblColumnAttributeValue a"
                                           " WHERE a.ProjectName = ")
                          + col + QStringLiteral(".ProjectName AND a.[Connection] = ") + col
                          + QStringLiteral(".[Connection] AND a.TableName = ") + col
                          + QStringLiteral(".TableName AND a.ColumnName = ") + col
                          + QStringLiteral(".ColumnName AND a.AttributeName = 'OracleSequence' AND a.Value <> '')"));
        transaction.commit();
    });
}

// Passes the opposite flags to DeleteProject's, together with the connection and table names,
// which narrows the clearing to one object.
void Extractor::ClearTableSchema(const Variant &databasePath, const Variant &projectName,
                                 const QString &connectionName, const Variant &tableName)
{
    m_databasePath = databasePath.toString();
    m_project = projectName.toString();
    withTrail(QStringLiteral("Extractor.ClearTableSchema"), [&] {
        RepositoryTransaction transaction(gInternalConnectionString);
        KavoExtClearProjectFromMainTables(m_project, false, false, true, connectionName, tableName.toString());
        transaction.commit();
    });
}

// Attaches the other file, checks that it holds the project, and only then clears and copies
// inside a transaction. The project name must be the same in both files, since rows are copied
// unchanged.
void Extractor::ImportAllTables(const Variant &first, const Variant &otherDatabasePath, const Variant &projectName)
{
    Q_UNUSED(first);
    withTrail(QStringLiteral("Extractor.ImportAllTables"), [&] {
        const QString project = projectName.toString();
        const QString other = otherDatabasePath.toString();
        KavoGenExecuteSQL({QStringLiteral("ATTACH DATABASE ? AS KavoImport"), {other}});
        // Declared before the transaction, so it is destroyed after it on every way out,
        // exceptions included. SQLite refuses to detach a database while a transaction is open.
        struct Detach
        {
            ~Detach()
            {
                // An exception leaving a destructor would end the program, and this one may
                // already be running because of another error.
                try {
                    KavoGenExecuteSQL(QStringLiteral("DETACH DATABASE KavoImport"));
                } catch (...) {
                    // The file stays attached to this session only; nothing else to undo.
                }
            }
        } detach;
        ado::Recordset found = KavoGenGetRecordSet(
            QStringLiteral("SELECT ProjectName FROM KavoImport.tblProject WHERE ProjectName = ") + boundValue(project));
        const bool present = !found.eof();
        found.close();
        // Checked before anything is cleared; otherwise a mistyped name would empty the project
        // here and copy nothing back.
        if (!present)
            throw ComError(vbErr::InvalidProcedureCall, QStringLiteral("Extractor"),
                           QStringLiteral("The repository file '") + other + QStringLiteral("' holds no project '")
                               + project + QStringLiteral("'."));
        RepositoryTransaction transaction(gInternalConnectionString);
        // Clearing and copying share the transaction, so the project is not committed in its
        // emptied state if a copy fails.
        KavoExtClearProjectFromMainTables(project, true, true, false, QString(), QString());
        // Rows kept here (the stored queries) stay as they are.
        for (const char *t : {"tblTable", "tblIndex", "tblIndexColumn", "tblKey", "tblKeyColumn", "tblColumn",
                              "tblHierarchy", "tblColumnAttributeValue", "tblDropdown", "tblTableAttributeValue",
                              "tblProject"})
            KavoGenExecuteSQL(QStringLiteral("INSERT OR IGNORE INTO ") + QLatin1String(t)
                              + QStringLiteral(" SELECT * FROM KavoImport.") + QLatin1String(t)
                              + QStringLiteral(" WHERE ProjectName = ") + boundValue(project));
        transaction.commit();
    });
}
