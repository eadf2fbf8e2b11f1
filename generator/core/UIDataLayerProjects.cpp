// Projects, the current project, connections and the objects of a connection with their
// selection and columns; deleting a project, a connection or an object.
#include "generator/core/UIDataLayer.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "platform/com/ComError.h"

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

Recordset UIDataLayer::GetProjects()
{
    return GetRecordSet(QStringLiteral("SELECT ProjectName FROM tblProject ORDER BY ProjectName"));
}

Recordset UIDataLayer::GetProjectDetails()
{
    return GetRecordSet(QStringLiteral("SELECT * FROM tblProject WHERE ProjectName ='") + project() + "'");
}

// Takes the name to look for as an argument and does not depend on the current project, so it can
// be asked before SetNewProject or SetCurrentProject.
bool UIDataLayer::CheckProjectExists(const QString &ProjectName)
{
    return exists(QStringLiteral("SELECT * FROM tblProject WHERE ProjectName ='") + q(ProjectName) + "'");
}

// Writes the name and nothing else, and makes no check for an existing project of that name. The
// current project stays as it was until SetCurrentProject is called.
void UIDataLayer::SetNewProject(const QString &ProjectName)
{
    withTrail(QStringLiteral("UIDataLayer.SetNewProject"), [&] {
        Recordset records = GetWritableRecordSet(QStringLiteral("tblProject"));
        records.addNew();
        records.setField(QStringLiteral("ProjectName"), ProjectName);
        records.update();
        records.close();
    });
}

// Keeps the choice in two places: the control row, which GetCurrentProject reads back, and
// m_projectName, which the other methods write into the rows they add. The member is assigned
// last, so a failure while saving leaves this object on its former project.
void UIDataLayer::SetCurrentProject(const QString &ProjectName)
{
    withTrail(QStringLiteral("UIDataLayer.SetCurrentProject"), [&] {
        Recordset projects =
            GetRecordSet(QStringLiteral("SELECT * FROM tblProject WHERE ProjectName = '") + q(ProjectName) + "'");
        // No such project fails here, reading the empty record set, before anything changes.
        const QString stored = projects.field(QStringLiteral("ProjectName")).toString();
        projects.close();

        Recordset control = GetWritableRecordSet(QStringLiteral("SELECT * FROM tblControl WHERE [Key] = 1"));
        // Both ends at once means the record set is empty, as on first use. The control row with
        // Key 1 is then created; otherwise the existing one is overwritten, which keeps it a
        // single row.
        if (control.eof() && control.bof()) {
            control.addNew();
            control.setField(QStringLiteral("Key"), Variant::integer(1));
        }
        control.setField(QStringLiteral("CurrentProject"), ProjectName);
        control.update();
        control.close();
        // Takes the spelling held in tblProject, not the argument. If the database compares
        // without regard to case, "demo" finds "Demo", and rows written later carry "Demo".
        m_projectName = stored;
    });
}

// Reads the name saved in the control row, not m_projectName, and does not make it current; that
// takes a call to SetCurrentProject.
QString UIDataLayer::GetCurrentProject()
{
    return withTrail(QStringLiteral("UIDataLayer.GetCurrentProject"), [&] {
        return firstText(QStringLiteral("SELECT * FROM tblControl WHERE [Key] = 1"), QStringLiteral("CurrentProject"));
    });
}

// Updates just the details that are given. Without a description the column is left alone, a blank
// one such as two spaces clears it to Null, and any other text is stored as passed, with its outer
// spaces. A missing project row ends the call without an error.
void UIDataLayer::SetProjectDetails(const std::optional<QString> &ProjectDescription,
                                    const QDateTime &LastExtractedDateTime, const QDateTime &LastGeneratedDateTime)
{
    withTrail(QStringLiteral("UIDataLayer.SetProjectDetails"), [&] {
        Recordset records =
            GetWritableRecordSet(QStringLiteral("SELECT * FROM tblProject WHERE ProjectName='") + project() + "'");
        if (records.eof()) {
            records.close();
            return;
        }
        if (ProjectDescription) {
            records.setField(QStringLiteral("ProjectDescription"),
                             ProjectDescription->trimmed().isEmpty() ? Variant::null() : Variant(*ProjectDescription));
        }
        // An omitted date is the zero date of 1899 and leaves its column alone.
        if (LastExtractedDateTime.isValid() && LastExtractedDateTime.date().year() > 1900)
            records.setField(QStringLiteral("LastExtractedDateTime"), Variant::date(LastExtractedDateTime));
        // Tested apart from the extraction date, so a caller can stamp one and keep the other. The
        // comparison is strict: a date in 1899 or 1900 counts as omitted, and 1901 is the first
        // year that is stored.
        if (LastGeneratedDateTime.isValid() && LastGeneratedDateTime.date().year() > 1900)
            records.setField(QStringLiteral("LastGeneratedDateTime"), Variant::date(LastGeneratedDateTime));
        records.update();
        records.close();
    });
}

// Index picks one of the columns DeploymentDir1 to DeploymentDir4. With 0 or 5 the record is
// closed unchanged and no error is raised, and the same silence applies when the project row is
// missing.
void UIDataLayer::SetProjectDeployment(const QString &Folder, int Index)
{
    withTrail(QStringLiteral("UIDataLayer.SetProjectDeployment"), [&] {
        Recordset records =
            GetWritableRecordSet(QStringLiteral("SELECT * FROM tblProject WHERE ProjectName='") + project() + "'");
        if (records.eof()) {
            records.close();
            return;
        }
        if (Index >= 1 && Index <= 4) {
            // The folder is stored trimmed, and a blank one becomes Null, so readers find either
            // Null or a path without outer spaces.
            const QString folder = Folder.trimmed();
            records.setField(QStringLiteral("DeploymentDir%1").arg(Index),
                             folder.isEmpty() ? Variant::null() : Variant(folder));
            records.update();
        }
        records.close();
    });
}

// Records which of the deployment folders is chosen, without looking at whether that folder is
// filled in. Index is narrowed to 16 bits, so it has to lie between -32768 and 32767 to be kept
// unchanged; the limit of 1 to 4 is applied in SetProjectDeployment, not here.
void UIDataLayer::SetProjectDeployment_Selected(int Index)
{
    withTrail(QStringLiteral("UIDataLayer.SetProjectDeployment_Selected"), [&] {
        Recordset records =
            GetWritableRecordSet(QStringLiteral("SELECT * FROM tblProject WHERE ProjectName='") + project() + "'");
        if (!records.eof()) {
            records.setField(QStringLiteral("SelectedDeploymentDir"), Variant::integer(static_cast<qint16>(Index)));
            records.update();
        }
        records.close();
    });
}

Recordset UIDataLayer::GetConnectionTypes()
{
    return withTrail(QStringLiteral("UIDataLayer.GetConnectionTypes"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblConnectionType") + " ORDER BY ConnectTypeId");
    });
}

Recordset UIDataLayer::GetConnectionsForProject()
{
    return withTrail(QStringLiteral("UIDataLayer.GetConnectionsForProject"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblConnection") + " WHERE ProjectName = '" + project() + "'"
                            + " ORDER BY [Connection]");
    });
}

// Runs the same query as GetConnectionsForProject, so a change to the filter or the order belongs
// in both.
Recordset UIDataLayer::GetConnections()
{
    return withTrail(QStringLiteral("UIDataLayer.GetConnections"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblConnection") + " WHERE ProjectName = '" + project() + "'"
                            + " ORDER BY [Connection]");
    });
}

// An unknown name gives an empty record set and not an error, so callers test eof() before reading
// a field, as IsOracleConnection does.
Recordset UIDataLayer::GetConnectionDetails(const QString &Connection)
{
    return withTrail(QStringLiteral("UIDataLayer.GetConnectionDetails"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblConnection") + " WHERE ProjectName = '" + project() + "'"
                            + " AND [Connection] = '" + q(Connection) + "'" + " ORDER BY [Connection]");
    });
}

bool UIDataLayer::CheckConnectionExists(const QString &Connection)
{
    return exists(QStringLiteral("SELECT * FROM tblConnection WHERE ProjectName ='") + project()
                  + "' AND [Connection] = '" + q(Connection) + "'");
}

// Adds the connection or updates the one with this name. The name is the key, so passing a new
// name creates a second connection and does not rename the first.
void UIDataLayer::SetConnection(const QString &Connection, const QString &ConnectionString,
                                const QString &ConnectionType)
{
    withTrail(QStringLiteral("UIDataLayer.SetConnection"), [&] {
        Recordset records = GetWritableRecordSet(QStringLiteral("SELECT * FROM tblConnection") + " WHERE ProjectName = '"
                                                 + project() + "'" + " AND [Connection] = '" + q(Connection) + "'");
        // The two key fields are written for a new row only; for a found row they already match
        // the query.
        if (records.eof()) {
            records.addNew();
            records.setField(QStringLiteral("ProjectName"), m_projectName);
            records.setField(QStringLiteral("Connection"), Connection);
        }
        // The server named at the last extraction answered the old string: a new one may reach
        // another database, which the next extraction names.
        if (records.field(QStringLiteral("ConnectionString")).toString() != ConnectionString)
            records.setField(QStringLiteral("DBMSName"), Variant::null());
        // Has to follow the comparison above, which needs the former string still in the field.
        // Written earlier, the two would always be equal and DBMSName would never be cleared.
        records.setField(QStringLiteral("ConnectionString"), ConnectionString);
        records.setField(QStringLiteral("ConnectionType"), ConnectionType);
        records.update();
        records.close();
    });
}

// Decides from the stored connection string, not from ConnectionType. The match is case-sensitive
// and allows no space around the equals sign. An unknown connection counts as not Oracle.
bool UIDataLayer::IsOracleConnection(const QString &Connection)
{
    return withTrail(QStringLiteral("UIDataLayer.IsOracleConnection"), [&] {
        Recordset records = GetConnectionDetails(Connection);
        const bool oracle = !records.eof()
            && records.field(QStringLiteral("ConnectionString")).toString().contains(QLatin1String("Provider=MSDAORA"));
        // The answer is computed before this point because the field cannot be read once the
        // record set is closed.
        records.close();
        return oracle;
    });
}

Recordset UIDataLayer::GetMappedAttributes()
{
    return withTrail(QStringLiteral("UIDataLayer.GetMappedAttributes"),
                     [&] { return GetRecordSet(QStringLiteral("SELECT * FROM tblExtColumnAttribute")); });
}

// Spans all connections of the project but returns names alone, so a table name found in two
// connections appears twice.
Recordset UIDataLayer::GetAllTables()
{
    return withTrail(QStringLiteral("UIDataLayer.GetAllTables"), [&] {
        return GetRecordSet(QStringLiteral("SELECT TableName FROM tblTable") + " Where ProjectName = '" + project() + "'"
                            + " ORDER BY TableName");
    });
}

bool UIDataLayer::CheckTableExists(const QString &Connection, const QString &TableName)
{
    return exists(QStringLiteral("SELECT * FROM tblTable") + " WHERE TableName ='" + q(TableName) + "'"
                  + " AND [Connection] = '" + q(Connection) + "'" + " AND ProjectName = '" + project() + "'");
}

// Returns all objects of one type, selected or not. The Selected column holds the table's name
// when a selection row exists and Null otherwise, so callers test it for Null. The rows come in no
// defined order.
Recordset UIDataLayer::GetTablesForProject(const QString &Connection, const QString &TableType,
                                           const QString &NameFilter)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTablesForProject"), [&] {
        // The join compares project and connection as well as the name; with the name alone, a
        // selection made in another connection would mark this table as selected.
        QString sql = QStringLiteral("SELECT tblTable.ProjectName, tblTable.TableName, tblSelectedTable.TableName As "
                                     "Selected FROM tblTable LEFT JOIN tblSelectedTable ")
            + " ON (tblTable.TableName = tblSelectedTable.TableName)"
            + " AND (tblTable.ProjectName = tblSelectedTable.ProjectName)"
            + " AND (tblTable.[Connection] = tblSelectedTable.[Connection])" + " WHERE tblTable.ProjectName = '"
            + project() + "'" + " AND tblTable.[Connection] = '" + q(Connection) + "'" + " AND TableType = '"
            + q(TableType) + "'";
        // The filter matches anywhere in the name: "Ord" finds both Orders and tblOrder. An empty
        // filter adds no condition.
        if (!NameFilter.isEmpty())
            sql += " AND tblTable.TableName Like '%" + q(NameFilter) + "%'";
        return GetRecordSet(sql);
    });
}

// Starts from the selection and not from tblTable, so a selected object that has left the schema
// is still returned, with a Null TableType, until SyncInternalDatabase removes its row.
Recordset UIDataLayer::GetSelectedTables(const QString &Connection)
{
    return withTrail(QStringLiteral("UIDataLayer.GetSelectedTables"), [&] {
        return GetRecordSet(QStringLiteral("SELECT tblSelectedTable.*, tblTable.TableType")
                            + " FROM tblSelectedTable LEFT JOIN tblTable"
                            + " ON tblSelectedTable.TableName = tblTable.TableName"
                            + " AND tblSelectedTable.[Connection] = tblTable.[Connection]"
                            + " AND tblSelectedTable.ProjectName = tblTable.ProjectName"
                            + " WHERE tblSelectedTable.ProjectName = '" + project() + "'"
                            + " AND tblSelectedTable.[Connection] = '" + q(Connection) + "'"
                            + " ORDER BY tblSelectedTable.[Connection], tblSelectedTable.TableName");
    });
}

// Handles one object; for a group, SetSelectedTables needs far fewer statements. The lookup and
// the key list must name the same three columns, so that a row stored from the keys is found by
// the lookup.
void UIDataLayer::SetSelectedTable(const QString &Connection, const QString &TableName, bool Selected)
{
    withTrail(QStringLiteral("UIDataLayer.SetSelectedTable"), [&] {
        setSelection(QStringLiteral("SELECT * FROM tblSelectedTable") + " WHERE ProjectName = '" + project() + "'"
                         + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '" + q(TableName) + "'",
                     {{QStringLiteral("ProjectName"), m_projectName},
                      {QStringLiteral("Connection"), Connection},
                      {QStringLiteral("TableName"), TableName}},
                     Selected);
    });
}

// Replaces the selection state of the named tables and leaves the others alone. When selecting,
// the new rows are read from tblTable, so a name that the connection does not hold is dropped
// without an error. An empty list executes no delete or insert.
void UIDataLayer::SetSelectedTables(const QString &Connection, const QStringList &TableNames, bool Selected)
{
    withTrail(QStringLiteral("UIDataLayer.SetSelectedTables"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        // A few statements for the whole group, as Select All does, in lists of bounded length.
        constexpr qsizetype ListLength = 200;
        // Ends with an open parenthesis on purpose: each batch appends its names and the closing
        // one. The delete and the insert share the text, so both act on the same tables.
        const QString where = QStringLiteral(" WHERE ProjectName = '") + project() + "' AND [Connection] = '"
            + q(Connection) + "' AND TableName IN (";
        // With 450 names the batches start at 0, 200 and 400 and hold 200, 200 and 50 names, since
        // mid() stops at the end of the list. That makes six statements when selecting and three
        // when deselecting.
        for (qsizetype first = 0; first < TableNames.size(); first += ListLength) {
            QStringList quoted;
            for (const QString &name : TableNames.mid(first, ListLength))
                quoted << QLatin1Char('\'') + q(name) + QLatin1Char('\'');
            const QString names = quoted.join(QLatin1Char(',')) + QLatin1Char(')');
            // Runs when selecting too: removing the old rows first keeps a table that was already
            // selected from ending up with two rows.
            ExecuteSQL(QStringLiteral("DELETE FROM tblSelectedTable") + where + names);
            if (Selected)
                ExecuteSQL(QStringLiteral("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName)")
                           + " SELECT DISTINCT ProjectName, [Connection], TableName FROM tblTable" + where + names);
        }
        // One commit after the last batch, so the group is not committed in parts of 200.
        transaction.commit();
    });
}

// An empty Connection means every connection of the project, not a connection without a name.
// SetSelectAllTables relies on the same meaning.
void UIDataLayer::SetDeselectAllTables(const QString &Connection)
{
    withTrail(QStringLiteral("UIDataLayer.SetDeselectAllTables"), [&] {
        QString sql = QStringLiteral("DELETE FROM tblSelectedTable") + " WHERE ProjectName = '" + project() + "'";
        if (!Connection.isEmpty())
            sql += " AND [Connection] = '" + q(Connection) + "'";
        ExecuteSQL(sql);
    });
}

// Clears the selection and fills it again from tblTable, which avoids duplicates without checking
// each table. Both statements apply the same rule for an empty Connection, so what is cleared and
// what is filled cover the same scope. No type filter applies, so every kind of object in tblTable
// is selected.
void UIDataLayer::SetSelectAllTables(const QString &Connection)
{
    withTrail(QStringLiteral("UIDataLayer.SetSelectAllTables"), [&] {
        // Opened before the deselection so that clearing and refilling belong together; committed
        // between them, a failed insert would leave the user with no selection.
        RepositoryTransaction transaction(m_connectionString);
        SetDeselectAllTables(Connection);
        QString sql = QStringLiteral("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName)")
            + " SELECT ProjectName, [Connection], TableName FROM tblTable" + " WHERE ProjectName = '" + project() + "'";
        if (!Connection.isEmpty())
            sql += " AND [Connection] = '" + q(Connection) + "'";
        ExecuteSQL(sql);
        transaction.commit();
    });
}

// Counts over all connections, and straight from tblSelectedTable, so selections of objects that
// are gone are included until SyncInternalDatabase has run.
qint64 UIDataLayer::GetSelectedTableCount()
{
    return withTrail(QStringLiteral("UIDataLayer.GetSelectedTableCount"), [&] {
        return count(QStringLiteral("SELECT Count(*) As TC FROM tblSelectedTable WHERE ProjectName ='") + project() + "'",
                     QStringLiteral("TC"));
    });
}

Recordset UIDataLayer::GetColumnsForProject(const QString &Connection, const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetColumnsForProject"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblColumn") + " WHERE ProjectName = '" + project() + "'"
                            + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '" + q(TableName) + "'"
                            + " ORDER BY Sequence");
    });
}

// Returns the rows of GetColumnsForProject with the mapped field definition added. As the
// attribute name is tested in the join condition, a column whose type has no mapping is kept and
// has a Null Mapping.
Recordset UIDataLayer::GetColumns(const QString &Connection, const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetColumns"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblColumn.*, tblExtAttributeMapping.Mapping")
            + " FROM tblColumn LEFT JOIN tblExtAttributeMapping ON (tblColumn.Type = tblExtAttributeMapping.FieldType"
            + " AND tblExtAttributeMapping.AttributeName = 'SQLServerFieldDefinition')"
            + " WHERE tblColumn.ProjectName = '" + project() + "'" + " AND tblColumn.[Connection] = '" + q(Connection)
            + "'" + " AND tblColumn.TableName = '" + q(TableName) + "'" + " Order By tblColumn.Sequence");
    });
}

// True when the table has no primary key index other than the virtual one. The virtual key's own
// index is left out of the search, so a table that already has a virtual key still allows it; a
// real primary key makes the answer false.
bool UIDataLayer::AllowVirtualPrimayKey(const QString &Connection, const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.AllowVirtualPrimayKey"), [&] {
        return !exists(QStringLiteral("SELECT * FROM tblIndex") + " WHERE tblIndex.ProjectName = '" + project() + "'"
                       + " AND tblIndex.[Connection] = '" + q(Connection) + "'" + " AND tblIndex.TableName = '"
                       + q(TableName) + "'" + " AND tblIndex.IndexName <> '_KAVO_VIRTUAL_PK'"
                       + " AND tblIndex.PrimaryKey = True");
    });
}

// Works at two scopes: an empty Connection deletes the whole project, a name deletes that
// connection's rows and leaves the project in place. Callers must not pass an empty name by
// accident. m_projectName and the control row are not changed here, even when the project itself
// is deleted.
void UIDataLayer::DeleteCurrentProject(const QString &Connection)
{
    withTrail(QStringLiteral("UIDataLayer.DeleteCurrentProject"), [&] {
        // Says which column holds the connection in a step's table. It matters only when a single
        // connection is deleted; for a whole project the condition on ProjectName is enough.
        enum Filter { ByConnection, ByParent, ByChild, ByRelated, Whole };
        // ConnectionOnly marks a second pass over a table that names two connections; for a whole
        // project the first pass has already removed those rows. ProjectOnly marks tables that
        // must stay untouched while the project lives on.
        enum When { Always, ConnectionOnly, ProjectOnly };
        struct Step
        {
            const char *table;
            Filter filter;
            When when;
        };
        // Two tables appear twice because either side can name the connection. For a hierarchy row
        // with parent A and child B, deleting B finds nothing through ParentConnection, and the
        // ByChild step removes it. A new table that stores project data needs an entry here, or
        // its rows outlive the project.
        static const Step steps[] = {
            {"tblTable", ByConnection, Always},
            {"tblIndex", ByConnection, Always},
            {"tblIndexColumn", ByConnection, Always},
            {"tblKey", ByConnection, Always},
            {"tblKeyColumn", ByConnection, Always},
            {"tblColumn", ByConnection, Always},
            {"tblHierarchy", ByParent, Always},
            {"tblHierarchy", ByChild, ConnectionOnly},
            {"tblDropdown", ByConnection, Always},
            {"tblDropdown", ByRelated, ConnectionOnly},
            {"tblColumnAttributeValue", ByConnection, Always},
            {"tblTableAttributeValue", ByConnection, Always},
            {"tblTemplateColumnAttributeValue", ByConnection, Always},
            {"tblTemplateTableAttributeValue", ByConnection, Always},
            {"tblTemplateTPAKColumnAttributeValue", ByConnection, Always},
            {"tblTemplateTPAKTableAttributeValue", ByConnection, Always},
            {"tblProject", Whole, ProjectOnly},
            {"tblSelectedTemplate", Whole, ProjectOnly},
            {"tblSelectedTable", ByConnection, Always},
            {"tblSelectedTemplateTPAK", Whole, ProjectOnly},
            {"tblPropertyValue", Whole, ProjectOnly},
            {"tblSchemaError", ByConnection, Always},
            {"tblSelectedTemplateWizard", ByConnection, Always},
            {"tblSelectedTemplateTPAKWizard", ByConnection, Always},
            {"tblConnection", ByConnection, Always},
            {"tblRelationship", ByParent, Always},
            {"tblRelationshipColumn", ByParent, Always},
            {"tblProcedureParameter", ByConnection, Always},
            {"tblProcedureParameterValue", ByConnection, Always},
            {"tblValidator", ByConnection, Always},
            {"tblValidatorColumn", ByConnection, Always},
            {"tblTemplateGlobalAttributeValue", Whole, ProjectOnly},
            {"tblTemplateTPAKGlobalAttributeValue", Whole, ProjectOnly},
            {"tblDropdownList", ByConnection, Always},
        };
        const bool wholeProject = Connection.isEmpty();
        const QString c = q(Connection);
        // Spans all steps, so the project row and the rows that depend on it go in one unit of
        // work.
        RepositoryTransaction transaction(m_connectionString);
        for (const Step &step : steps) {
            // Skips a step that does not belong to the chosen scope. For a single connection this
            // is what protects tblProject and the other project-wide tables.
            if ((step.when == ConnectionOnly && wholeProject) || (step.when == ProjectOnly && !wholeProject))
                continue;
            QString sql = QStringLiteral("Delete From ") + QLatin1String(step.table) + " Where ProjectName = '"
                + project() + "'";
            if (!wholeProject) {
                switch (step.filter) {
                case ByConnection: sql += " And [Connection] = '" + c + "'"; break;
                case ByParent: sql += " And ParentConnection = '" + c + "'"; break;
                case ByChild: sql += " And ChildConnection = '" + c + "'"; break;
                case ByRelated: sql += " And RelatedConnection = '" + c + "'"; break;
                // Adds no condition, so such a step would delete the rows of the entire project.
                // In the table above, each Whole entry is therefore paired with ProjectOnly and
                // never gets here for a single connection; keep that pairing for new entries.
                case Whole: break;
                }
            }
            ExecuteSQL(sql);
        }
        transaction.commit();
    });
}

// Removes the schema rows of one connection but, unlike DeleteCurrentProject, keeps the connection
// itself, the selected tables and the stored attribute values. An empty name has no special
// meaning here. Schema errors go regardless of their Preserve flag.
void UIDataLayer::ClearOldConnection(const QString &Connection)
{
    withTrail(QStringLiteral("UIDataLayer.ClearOldConnection"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        for (const char *table : {"tblTable", "tblIndex", "tblIndexColumn", "tblKey", "tblKeyColumn", "tblColumn",
                                  "tblHierarchy", "tblSchemaError"}) {
            // Hierarchy rows name their connections as parent and child.
            const QString connectionColumn =
                qstrcmp(table, "tblHierarchy") == 0 ? QStringLiteral("ParentConnection") : QStringLiteral("[Connection]");
            // Only the column name varies between the tables. Hierarchy rows are matched by their
            // parent side, so a row that names this connection just as the child stays.
            ExecuteSQL(QStringLiteral("Delete From ") + QLatin1String(table) + " Where ProjectName = '" + project()
                       + "' AND " + connectionColumn + " = '" + q(Connection) + "'");
        }
        transaction.commit();
    });
}

// The table name comes first and the connection second, the reverse of CheckTableExists and
// SetSelectedTable. Both are strings, so the compiler does not notice a swap, and the deletes
// would simply match nothing.
void UIDataLayer::DeleteTable(const QString &TableName, const QString &Connection)
{
    withTrail(QStringLiteral("UIDataLayer.DeleteTable"), [&] {
        // Shared by both deletes, so the object and its selection go together. Rows in other
        // tables are not touched; SyncInternalDatabase later clears the object's attribute values,
        // parameters, validators and the relationships where it is the parent.
        const QString filter = QStringLiteral(" Where ProjectName = '") + project() + "'" + " And [Connection] = '"
            + q(Connection) + "'" + " And TableName = '" + q(TableName) + "'";
        RepositoryTransaction transaction(m_connectionString);
        ExecuteSQL(QStringLiteral("Delete From tblTable") + filter);
        ExecuteSQL(QStringLiteral("Delete From tblSelectedTable") + filter);
        transaction.commit();
    });
}
