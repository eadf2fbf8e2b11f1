// Loading tables from repository rows read for all of them at once.
#include "generator/schema/TableLoader.h"

#include "generator/core/DistinctObjectName.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/ColumnDetails.h"
#include "platform/com/ComError.h"

#include <QSet>

#include <algorithm>

// Fills a batch of tables by running one statement per kind of row and handing each row to its
// table. Tables are registered with add, then load runs the passes: default attributes are stored,
// each table is emptied, and the rows are read in an order where later passes use what earlier
// ones set. forEachRow is the common path, matching rows to tables through m_byKey. The loader
// keeps plain pointers to the tables, so they must live until load returns. ProjectReads can be
// shared between loaders to save reading the same project data for each batch.
TableLoader::TableLoader(TableLoadScope scope, std::shared_ptr<const ProjectReads> reads)
    : m_scope(std::move(scope)), m_reads(std::move(reads))
{
}

std::shared_ptr<const TableLoader::ProjectReads> TableLoader::readProject(const QString &projectName,
                                                                        const TableLoadScope *allObjects)
{
    // Storing the defaults for all objects here sets defaultsStored below, which makes each load
    // given these reads skip its own storing pass. allObjects must therefore cover every object of
    // those loads.
    if (allObjects)
        storeDefaultAttributes(*allObjects);
    return std::make_shared<const ProjectReads>(ProjectReads{Table::readFilePrefix(projectName),
                                                             DistinctObjectNames::ofProject(projectName),
                                                             ColumnDetails::readMappings(), allObjects != nullptr});
}

void TableLoader::add(Table &table, const Variant &connection, const Variant &tableName)
{
    m_entries.push_back(Entry{&table, connection, tableName});
    // The key ignores ASCII case, so "Orders" and "ORDERS" under one connection share an entry. A
    // second add with the same key replaces the first in the lookup, though both stay in
    // m_entries.
    m_byKey.insert(TableLoadScope::objectKey(connection.toString(), tableName.toString()), &table);
}

RepositoryStatement TableLoader::attributeValuesSql(const TableLoadScope &scope)
{
    return scope.rowsSql(QStringLiteral("[Connection], TableName, AttributeName, Value"), QStringLiteral("tblTableAttributeValue"), QStringLiteral("AttributeName"));
}

RepositoryStatement TableLoader::templateAttributeValuesSql(const TableLoadScope &scope)
{
    return scope.rowsSql(QStringLiteral("[Connection], TableName, AttributeName, Value, TemplateFileName"), QStringLiteral("tblTemplateTableAttributeValue"), QStringLiteral("AttributeName"));
}

Table::AttributeRow TableLoader::attributeRow(const ado::Recordset &rows, bool templateValue)
{
    // The template file is read only for template values, because the statement for plain
    // attribute values does not select that field.
    return Table::AttributeRow{templateValue ? rows.field(QStringLiteral("TemplateFileName")).toString() : QString(),
                               rows.field(QStringLiteral("AttributeName")).toString(),
                               rows.field(QStringLiteral("Value"))};
}

void TableLoader::forEachRow(const RepositoryStatement &statement, const QString &connectionField,
                             const QString &tableField,
                             const std::function<void(Table &, const ado::Recordset &)> &each)
{
    ado::Recordset rows = KavoGenGetRecordSet(statement);
    // The statements list each object's rows together: the object is looked up when it changes.
    QString lastConnection, lastTable;
    // With exactly one table, every row goes to it without comparing names, so the scope must
    // select that table's rows and no others. With no tables, each lookup below finds nothing and
    // the rows are passed over.
    Table *table = m_entries.size() == 1 ? m_entries.front().table : nullptr;
    for (bool first = true; !rows.eof(); rows.moveNext(), first = false) {
        // A scope of one table selects only that table's rows.
        if (m_entries.size() != 1) {
            const QString connection = rows.field(connectionField).toString();
            const QString tableName = rows.field(tableField).toString();
            // Rows for C1/A, C1/A and C1/B cause two lookups, not three. The first flag is needed
            // because a first row with empty names would equal the empty starting values and never
            // be looked up.
            if (first || connection != lastConnection || tableName != lastTable) {
                // A row whose object was not added gives null here, and it and the rows that
                // follow under the same names are skipped.
                table = m_byKey.value(TableLoadScope::objectKey(connection, tableName));
                lastConnection = connection;
                lastTable = tableName;
            }
        }
        if (table)
            each(*table, rows);
    }
    rows.close();
}

void TableLoader::setDefaultAttributes()
{
    // One table with a connection is enough to store defaults for the whole scope. Those without
    // one are left out later by the condition in objectsWithConnection.
    bool anyConnection = false;
    for (const Entry &entry : m_entries)
        anyConnection = anyConnection || !entry.connection.toString().isEmpty();
    if (anyConnection)
        storeDefaultAttributes(m_scope);
}

void TableLoader::storeDefaultAttributes(const TableLoadScope &scope)
{
    ado::Recordset templates = KavoGenGetRecordSet(
        {QStringLiteral("SELECT tblTemplate.TemplateFileName,tblTemplate.DeploymentSubDir, "
                        "tblTemplate.OutputFileName From tblSelectedTemplate INNER JOIN tblTemplate ON "
                        "tblSelectedTemplate.TemplateFileName = tblTemplate.TemplateFileName"
                        " Where ProjectName = ?"),
         {scope.projectName()}});
    // The list of objects does not depend on the template, so it is built once and passed along
    // for each selected template.
    const RepositoryStatement objects = scope.objectsWithConnection();
    for (; !templates.eof(); templates.moveNext()) {
        // The check sits inside the loop, so a project with no selected templates loads without a
        // data layer. With at least one template, a missing data layer raises an error before
        // anything is stored.
        if (!gUIDataLayer)
            throw ComError::standard(vbErr::ObjectVariableNotSet);
        gUIDataLayer->SetDefaultAttributesForObjects(templates.field(QStringLiteral("TemplateFileName")).toString(),
                                                     objects);
    }
    templates.close();
}

void TableLoader::begin(const Entry &entry)
{
    Table &t = *entry.table;
    t.m_projectName = m_scope.projectName();
    // The global pseudo-table gets its name and root flag here because the pass over tblTable
    // skips it. The name is trimmed for this comparison only.
    if (entry.tableName.toString().trimmed() == Table::GlobalTableName) {
        t.m_storedName = Table::GlobalTableName;
        t.m_rootObject = false;
    }
    // The columns learn their table before they load, so that CC.Parent is set from the start.
    t.m_columnDetails = std::make_shared<ColumnDetails>(m_scope.projectName(), entry.connection, entry.tableName);
    // Emptying the collections lets a table be loaded again without its old rows staying beside
    // the new ones.
    for (::Columns *columns : {&t.Columns(), &t.PKColumns(), &t.ProcedureParameters()}) {
        columns->clear();
        columns->setParentTable(&t);
    }
    t.Indexs().clear();
    t.Keys().clear();
    t.Hierarchys().clear();
    // A new Loaded drops the attribute rows and flags of an earlier load. It must exist before
    // load writes the file names and before the attribute passes append to it.
    t.m_loaded = std::make_unique<Table::Loaded>();
}

void TableLoader::load()
{
    // Defaults are stored before any attribute rows are read, so that the passes below pick them
    // up in this same load.
    if (!m_reads || !m_reads->defaultsStored)
        setDefaultAttributes();
    const QString project = m_scope.projectName();
    for (const Entry &entry : m_entries)
        begin(entry);
    // Reads made here stay in m_reads, but without defaultsStored, so another load on this loader
    // stores the defaults again.
    if (!m_reads)
        m_reads = readProject(project);
    for (const Entry &entry : m_entries) {
        entry.table->m_loaded->filePrefix = m_reads->filePrefix;
        entry.table->m_loaded->fileName = m_reads->names.of(entry.tableName.toString());
    }

    // The object's row; the pseudo-table of global templates has none.
    QSet<Table *> withRow;
    // The left join keeps a table whose connection has no row in tblConnection; its connection
    // string, type and DBMS name then come back null. Ordering by name alone may mix connections,
    // which forEachRow handles by looking the table up again at each change.
    forEachRow(QStringLiteral("SELECT tblTable.*, tblConnection.ConnectionString, tblConnection.ConnectionType,"
                              " tblConnection.DBMSName"
                              " FROM tblTable LEFT JOIN tblConnection"
                              " ON (tblTable.[Connection] = tblConnection.[Connection])"
                              " AND (tblTable.ProjectName = tblConnection.ProjectName) Where ")
                   + m_scope.where(QStringLiteral("tblTable.ProjectName"), QStringLiteral("tblTable.[Connection]"),
                                   QStringLiteral("tblTable.TableName"))
                   + QStringLiteral(" ORDER BY TableName"),
               QStringLiteral("Connection"), QStringLiteral("TableName"), [&](Table &t, const ado::Recordset &row) {
                   // The first row for a table wins. Names that differ only in ASCII case lead to
                   // the same table, and a later such row must not overwrite the values already
                   // taken.
                   if (t.m_storedName.toString() == Table::GlobalTableName || withRow.contains(&t))
                       return;
                   withRow.insert(&t);
                   // Connection and name take the spelling of the repository row, in place of the
                   // one passed to add.
                   t.m_connection = row.field(QStringLiteral("Connection"));
                   t.m_storedName = row.field(QStringLiteral("TableName"));
                   t.m_rootObject = row.field(QStringLiteral("RootObject"));
                   t.m_tableType = row.field(QStringLiteral("TableType"));
                   t.m_queryText = row.field(QStringLiteral("QueryText"));
                   t.m_connectionString = row.field(QStringLiteral("ConnectionString"));
                   t.m_connectionType = row.field(QStringLiteral("ConnectionType"));
                   t.m_dbmsName = row.field(QStringLiteral("DBMSName"));
                   t.m_connectionName = row.field(QStringLiteral("Connection"));
               });

    // The column details before the columns: each column takes its lookup as it is added.
    const QString connection = QStringLiteral("Connection"), tableName = QStringLiteral("TableName");
    forEachRow(ColumnDetails::attributeValuesSql(m_scope), connection, tableName,
               [](Table &t, const ado::Recordset &rows) { t.m_columnDetails->addAttributeValueRow(rows); });
    forEachRow(ColumnDetails::templateAttributeValuesSql(m_scope), connection, tableName,
               [](Table &t, const ado::Recordset &rows) { t.m_columnDetails->addTemplateAttributeValueRow(rows); });
    forEachRow(ColumnDetails::lookupsSql(m_scope), connection, tableName,
               [](Table &t, const ado::Recordset &rows) { t.m_columnDetails->addLookupRow(rows); });
    // This runs over the entries instead of the rows, so tables without any detail rows are marked
    // as loaded too.
    for (const Entry &entry : m_entries)
        entry.table->m_columnDetails->setLoaded(m_reads->mappings);

    forEachRow(::Columns::rowsSql(QStringLiteral("COLUMN"), m_scope), connection, tableName,
               [&](Table &t, const ado::Recordset &rows) { t.Columns().addRow(rows, project, false, t.m_columnDetails); });
    forEachRow(::Columns::rowsSql(QStringLiteral("PKCOLUMN"), m_scope), connection, tableName,
               [&](Table &t, const ado::Recordset &rows) { t.PKColumns().addRow(rows, project, false, t.m_columnDetails); });
    const auto isProcedure = [](const Table &t) { return t.m_tableType.toString() == QLatin1String("PROCEDURE"); };
    // The table type was set by the tblTable pass, so this test has to come after it. A batch
    // without procedures saves the whole statement, while in a mixed batch the inner test keeps
    // parameter rows away from other tables.
    if (std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return isProcedure(*e.table); })) {
        forEachRow(::Columns::rowsSql(QStringLiteral("PROCEDURECOLUMN"), m_scope), connection, tableName,
                   [&](Table &t, const ado::Recordset &rows) {
                       if (isProcedure(t))
                           t.ProcedureParameters().addRow(rows, project, true, t.m_columnDetails);
                   });
    }

    // Parts come before their member columns, here and for the keys below: addColumnRow looks for
    // an existing part by name and drops the row when there is none.
    forEachRow(::Indexs::rowsSql(m_scope), connection, tableName,
               [](Table &t, const ado::Recordset &rows) { t.Indexs().addRow(rows); });
    forEachRow(::Indexs::columnsSql(m_scope), connection, tableName,
               [](Table &t, const ado::Recordset &rows) { t.Indexs().addColumnRow(rows); });
    forEachRow(::Keys::rowsSql(m_scope), connection, tableName,
               [](Table &t, const ado::Recordset &rows) { t.Keys().addRow(rows); });
    forEachRow(::Keys::columnsSql(m_scope), connection, tableName,
               [](Table &t, const ado::Recordset &rows) { t.Keys().addColumnRow(rows); });
    // Hierarchy rows name their table in the parent fields, so these are the fields matched
    // against the batch.
    forEachRow(::Hierarchys::rowsSql(m_scope), QStringLiteral("ParentConnection"), QStringLiteral("ParentObject"),
               [&](Table &t, const ado::Recordset &rows) { t.Hierarchys().addRow(rows, project); });

    forEachRow(attributeValuesSql(m_scope), connection, tableName, [](Table &t, const ado::Recordset &rows) {
        t.m_loaded->attributeValues.append(attributeRow(rows, false));
    });
    forEachRow(templateAttributeValuesSql(m_scope), connection, tableName, [](Table &t, const ado::Recordset &rows) {
        t.m_loaded->templateAttributeValues.append(attributeRow(rows, true));
    });
    // Only the existence of a row matters here. DISTINCT cuts a table with five relationships to a
    // single row, and a table without any never reaches the callback, so its flag stays as begin
    // left it.
    forEachRow(QStringLiteral("SELECT DISTINCT ParentConnection, ParentObject FROM tblRelationship WHERE ")
                   + m_scope.where(QStringLiteral("ProjectName"), QStringLiteral("ParentConnection"),
                                   QStringLiteral("ParentObject")),
               QStringLiteral("ParentConnection"), QStringLiteral("ParentObject"),
               [](Table &t, const ado::Recordset &) { t.m_loaded->hasRelationships = true; });
    forEachRow(QStringLiteral("SELECT DISTINCT [Connection], TableName FROM tblValidator WHERE ")
                   + m_scope.where(QStringLiteral("ProjectName"), QStringLiteral("[Connection]"),
                                   QStringLiteral("TableName")),
               connection, tableName, [](Table &t, const ado::Recordset &) { t.m_loaded->hasValidators = true; });

    // Table rendering reads both flags: the first leaves out relationships, the second leaves out
    // everything after the attribute lines. They are cleared last, so a caller that wants either
    // one sets it after loading.
    for (const Entry &entry : m_entries) {
        entry.table->m_isChildTable = false;
        entry.table->m_basicDetails = false;
    }
}
