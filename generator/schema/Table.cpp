// A table: its collections, name forms, query clauses, load and attribute values.
#include "generator/schema/Table.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/FirstFieldText.h"
#include "platform/com/ComError.h"

const QString Table::GlobalTableName = QStringLiteral("_Global");

Columns &Table::Columns()
{
    if (!m_columns)
        m_columns = std::make_unique<::Columns>();
    return *m_columns;
}

Columns &Table::PKColumns()
{
    if (!m_pkColumns)
        m_pkColumns = std::make_unique<::Columns>();
    return *m_pkColumns;
}

Indexs &Table::Indexs()
{
    if (!m_indexs)
        m_indexs = std::make_unique<::Indexs>();
    return *m_indexs;
}

Keys &Table::Keys()
{
    if (!m_keys)
        m_keys = std::make_unique<::Keys>();
    return *m_keys;
}

Hierarchys &Table::Hierarchys()
{
    if (!m_hierarchys)
        m_hierarchys = std::make_unique<::Hierarchys>();
    return *m_hierarchys;
}

Columns &Table::ProcedureParameters()
{
    if (!m_procedureParameters)
        m_procedureParameters = std::make_unique<::Columns>();
    return *m_procedureParameters;
}

QString Table::TableName() const
{
    return GetObjectName(m_storedName.toString());
}

QString Table::TableOwner() const
{
    return GetOwnerName(m_storedName.toString());
}

QString Table::ConnectionString_NoProvider() const
{
    return GetProviderClause(m_connectionString.toString());
}

QString Table::ConnectionProviderName() const
{
    return GetProviderName(m_connectionString.toString());
}

QString Table::CompressedTableName() const
{
    return CompressedName(TableName());
}

QString Table::SQLEncodedTableName() const
{
    return doc::keptGraveAccents(sqlDialect().encodeName(TableName()));
}

QString Table::SQLEncodedQualifiedTableName() const
{
    // Brackets enclose the stored name whole, as they always did; a database that takes no
    // brackets gets owner and object quoted apart.
    const SqlDialect dialect = sqlDialect();
    return dialect.nameOpen == QLatin1Char('[') ? SQLEncodeName(m_storedName)
                                                : doc::keptGraveAccents(dialect.encodeQualifiedName(m_storedName.toString()));
}

QString Table::SQLQueryText() const
{
    return GetNamedValue(GetBlockText(m_queryText.toString(), QStringLiteral("SQLData")),
                         QStringLiteral("SQLStatement"));
}

QString Table::SQLQuery_Select() const
{
    return GetSQLQuery_Select(SQLQueryText());
}

QString Table::SQLQuery_Where() const
{
    return GetSQLQuery_Where(SQLQueryText());
}

QString Table::SQLQuery_GroupBy() const
{
    return GetSQLQuery_GroupBy(SQLQueryText());
}

QString Table::SQLQuery_Having() const
{
    return GetSQLQuery_Having(SQLQueryText());
}

QString Table::SQLQuery_OrderBy() const
{
    return GetSQLQuery_OrderBy(SQLQueryText());
}

QString Table::SafeTableName() const
{
    return MakeSafeName(TableName());
}

QString Table::CompressedFiller25() const
{
    return doc::filler25(CompressedTableName());
}

QString Table::CompressedSpacer() const
{
    return doc::spacer(CompressedTableName());
}

void Table::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
{
    withTrail(QStringLiteral("Table.Load"), [&] {
        m_projectName = ProjectName;
        if (TableName.toString().trimmed() == GlobalTableName) {
            m_storedName = GlobalTableName;
            m_rootObject = false;
        } else {
            ado::Recordset row = KavoGenGetRecordSet(
                QStringLiteral("SELECT tblTable.*, tblConnection.ConnectionString, tblConnection.ConnectionType"
                               " FROM tblTable LEFT JOIN tblConnection"
                               " ON (tblTable.[Connection] = tblConnection.[Connection])"
                               " AND (tblTable.ProjectName = tblConnection.ProjectName)"
                               " Where tblTable.ProjectName = '")
                + SQLQuote(ProjectName) + QStringLiteral("' And tblTable.[Connection] = '") + SQLQuote(Connection)
                + QStringLiteral("' And tblTable.TableName = '") + SQLQuote(TableName)
                + QStringLiteral("' ORDER BY TableName"));
            if (!row.eof()) {
                m_connection = row.field(QStringLiteral("Connection"));
                m_storedName = row.field(QStringLiteral("TableName"));
                m_rootObject = row.field(QStringLiteral("RootObject"));
                m_tableType = row.field(QStringLiteral("TableType"));
                m_queryText = row.field(QStringLiteral("QueryText"));
                m_connectionString = row.field(QStringLiteral("ConnectionString"));
                m_connectionType = row.field(QStringLiteral("ConnectionType"));
                m_connectionName = row.field(QStringLiteral("Connection"));
            }
            row.close();
        }

        // The columns learn their table before they load, so that CC.Parent is set from the start.
        // The collections share one read of their columns' details.
        m_columnDetails = std::make_shared<ColumnDetails>(ProjectName, Connection, TableName);
        const std::shared_ptr<ColumnDetails> &details = m_columnDetails;
        Columns().setParentTable(this);
        Columns().useDetailsForNextLoad(details);
        Columns().Load(ProjectName, Connection, TableName, QStringLiteral("COLUMN"));
        Indexs().Load(ProjectName, Connection, TableName);
        Keys().Load(ProjectName, Connection, TableName);
        PKColumns().setParentTable(this);
        PKColumns().useDetailsForNextLoad(details);
        PKColumns().Load(ProjectName, Connection, TableName, QStringLiteral("PKCOLUMN"));
        Hierarchys().Load(ProjectName, Connection, TableName);
        if (m_tableType.toString() == QLatin1String("PROCEDURE")) {
            ProcedureParameters().setParentTable(this);
            ProcedureParameters().useDetailsForNextLoad(details);
            ProcedureParameters().Load(ProjectName, Connection, TableName, QStringLiteral("PROCEDURECOLUMN"));
        }
        m_isChildTable = false;

        if (!Connection.toString().isEmpty()) {
            ado::Recordset templates = KavoGenGetRecordSet(
                QStringLiteral("SELECT tblTemplate.TemplateFileName,tblTemplate.DeploymentSubDir, "
                               "tblTemplate.OutputFileName From tblSelectedTemplate INNER JOIN tblTemplate ON "
                               "tblSelectedTemplate.TemplateFileName = tblTemplate.TemplateFileName"
                               " Where ProjectName = '")
                + SQLQuote(ProjectName) + QStringLiteral("'"));
            for (; !templates.eof(); templates.moveNext()) {
                if (!gUIDataLayer)
                    throw ComError::standard(vbErr::ObjectVariableNotSet);
                gUIDataLayer->SetDefaultAttributes(templates.field(QStringLiteral("TemplateFileName")).toString(),
                                                   Connection.toString(), TableName.toString());
            }
            templates.close();
        }
        m_basicDetails = false;
    });
}

QString Table::AttributeValue(const Variant &AttributeName)
{
    return withTrail(QStringLiteral("Table.AttributeValue"), [&] {
        return firstFieldText(
            QStringLiteral("SELECT AttributeName, Value From tblTableAttributeValue Where ProjectName = '")
            + SQLQuote(m_projectName) + QStringLiteral("' And TableName = '") + SQLQuote(m_storedName)
            + QStringLiteral("' And [Connection] = '") + SQLQuote(m_connection)
            + QStringLiteral("' And AttributeName = '") + SQLQuote(AttributeName) + QStringLiteral("'"),
            QStringLiteral("Value"));
    });
}

QString Table::TemplateAttributeValue(const Variant &AttributeName, const Variant &TemplateFileName)
{
    return withTrail(QStringLiteral("Table.TemplateAttributeValue"), [&] {
        return firstFieldText(
            QStringLiteral("SELECT * From tblTemplateTableAttributeValue Where ProjectName = '")
            + SQLQuote(m_projectName) + QStringLiteral("' And [Connection] = '") + SQLQuote(m_connection)
            + QStringLiteral("' And TableName = '") + SQLQuote(m_storedName)
            + QStringLiteral("' And TemplateFileName = '") + SQLQuote(TemplateFileName)
            + QStringLiteral("' And AttributeName = '") + SQLQuote(AttributeName) + QStringLiteral("'"),
            QStringLiteral("Value"));
    });
}

std::shared_ptr<Table> Table::sharedSelf()
{
    if (std::shared_ptr<Table> owned = weak_from_this().lock())
        return owned;
    // A table that is not shared-owned is exposed without ownership; its owner outlives the run.
    return std::shared_ptr<Table>(std::shared_ptr<Table>(), this);
}
