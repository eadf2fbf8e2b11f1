// Schema errors (tables without a primary key), their counts, and the removal of rows whose
// template, object or definition is gone.
#include "generator/core/UIDataLayer.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "platform/com/ComError.h"

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

namespace {

// Both loaders store this text and also search by it, so together with project, connection and
// table name it identifies a row. If the wording changes, rows stored under the old wording are no
// longer found and the same table gets a second row. The text holds no apostrophe, which is why it
// goes into SQL literals without q().
const QString noPrimaryKey = QStringLiteral("This table has no Primary Key");

// The selection row of the schema error's own object.
const QString selectedErrorObject = QStringLiteral(
    "EXISTS (SELECT * FROM tblSelectedTable WHERE tblSelectedTable.ProjectName = tblSchemaError.ProjectName"
    " AND tblSelectedTable.[Connection] = tblSchemaError.[Connection]"
    " AND tblSelectedTable.TableName = tblSchemaError.TableName)");

} // namespace

// With All false, rows flagged Preserve survive. Both loaders here write Preserve as False, so the
// rows they add are removed either way and can be built again by the next load.
void UIDataLayer::ClearErrorCounts(bool All)
{
    withTrail(QStringLiteral("UIDataLayer.ClearErrorCounts"), [&] {
        QString sql = QStringLiteral("DELETE FROM tblSchemaError") + " WHERE tblSchemaError.ProjectName = '" + project()
            + "'";
        // Passing true leaves this condition out, and the statement then empties the project's
        // errors whatever their Preserve flag.
        if (!All)
            sql += " AND tblSchemaError.Preserve = False";
        ExecuteSQL(sql);
    });
}

// Works in two stages: one query finds the tables at fault across all connections of the project,
// then LoadError_Save records them one by one. Only objects of type TABLE are considered, so the
// other object types never produce an error here, unlike in LoadErrors_SelectedOnly.
void UIDataLayer::LoadErrors()
{
    withTrail(QStringLiteral("UIDataLayer.LoadErrors"), [&] {
        // The left join keeps a table that has no partner in qryPrimaryKeys and gives it a Null
        // PrimaryKey, which the last condition then picks. An inner join would drop exactly the
        // tables being looked for. All three keys take part, because two connections can hold a
        // table of the same name.
        Recordset tables = GetRecordSet(QStringLiteral("SELECT tblTable.ProjectName, tblTable.[Connection], tblTable.TableName")
                                        + " FROM tblTable LEFT JOIN qryPrimaryKeys"
                                        + " ON (tblTable.ProjectName = qryPrimaryKeys.ProjectName)"
                                        + " AND (tblTable.[Connection] = qryPrimaryKeys.[Connection])"
                                        + " AND (tblTable.TableName = qryPrimaryKeys.TableName)"
                                        + " WHERE tblTable.ProjectName = '" + project() + "'"
                                        + " AND tblTable.TableType = 'TABLE'" + " AND qryPrimaryKeys.PrimaryKey Is Null");
        // Opened after the reading query and committed once after the loop, so the errors of the
        // whole project form one unit of work. An exception from LoadError_Save skips the commit.
        RepositoryTransaction transaction(m_connectionString);
        for (; !tables.eof(); tables.moveNext())
            LoadError_Save(tables.field(QStringLiteral("Connection")).toString(),
                           tables.field(QStringLiteral("TableName")).toString());
        tables.close();
        transaction.commit();
    });
}

// Finds the row by project, connection, table and description, and adds one only when there is
// none, so loading twice still leaves one row per table. The names go through q() inside the SQL
// text but are written to the fields unquoted; mixing the two would store a changed name.
void UIDataLayer::LoadError_Save(const QString &Connection, const QString &TableName)
{
    Recordset records = GetWritableRecordSet(QStringLiteral("SELECT * FROM tblSchemaError") + " WHERE ProjectName = '"
                                             + project() + "'" + " AND [Connection] = '" + q(Connection) + "'"
                                             + " AND TableName = '" + q(TableName) + "'"
                                             + " AND ErrorDescription = '" + noPrimaryKey + "'");
    if (records.eof())
        records.addNew();
    // Runs for a found row as well as a new one, so a row that had been marked Preserve is set
    // back to False by a reload.
    setFields(records, {{QStringLiteral("ProjectName"), m_projectName},
                        {QStringLiteral("Connection"), Connection},
                        {QStringLiteral("TableName"), TableName},
                        {QStringLiteral("ErrorType"), QStringLiteral("Error")},
                        {QStringLiteral("ErrorDescription"), noPrimaryKey},
                        {QStringLiteral("Preserve"), false}});
    records.update();
    records.close();
}

// Does in a single INSERT what LoadErrors does row by row. The NOT EXISTS clause takes the place
// of the lookup in LoadError_Save, with one difference: an error already stored is left exactly as
// it is, including its Preserve flag, instead of being rewritten.
void UIDataLayer::LoadErrors_SelectedOnly()
{
    withTrail(QStringLiteral("UIDataLayer.LoadErrors_SelectedOnly"), [&] {
        // Selected objects of any type without a primary key, each recorded once with its connection.
        ExecuteSQL(QStringLiteral("INSERT INTO tblSchemaError ( ProjectName, [Connection], TableName, ErrorType, "
                                  "ErrorDescription, Preserve )")
                   + " SELECT tblTable.ProjectName, tblTable.[Connection], tblTable.TableName, 'Error' AS ErrorType, '"
                   + noPrimaryKey + "' AS ErrorDescription, False AS Preserve"
                   + " FROM tblTable LEFT JOIN qryPrimaryKeys ON (tblTable.ProjectName = qryPrimaryKeys.ProjectName)"
                   + " AND (tblTable.[Connection] = qryPrimaryKeys.[Connection])"
                   + " AND (tblTable.TableName = qryPrimaryKeys.TableName)" + " WHERE tblTable.ProjectName = '"
                   + project() + "'"
                   + " AND EXISTS (SELECT * FROM tblSelectedTable WHERE tblSelectedTable.ProjectName = "
                     "tblTable.ProjectName AND tblSelectedTable.[Connection] = tblTable.[Connection] AND "
                     "tblSelectedTable.TableName = tblTable.TableName)"
                   + " AND qryPrimaryKeys.PrimaryKey Is Null"
                   + " AND NOT EXISTS (SELECT * FROM tblSchemaError E WHERE E.ProjectName = tblTable.ProjectName AND "
                     "E.[Connection] = tblTable.[Connection] AND E.TableName = tblTable.TableName AND "
                     "E.ErrorDescription = '"
                   + noPrimaryKey + "')");
    });
}

// Builds one line per error type, each ending in a carriage return and line feed. Three rows of
// type Error and one of type Warning give "3 Error(s)" and "1 Warning(s)" on separate lines. A
// project with no errors gives an empty string. The query has no ORDER BY, so callers must not
// depend on which type comes first.
QString UIDataLayer::CheckErrorCounts()
{
    return withTrail(QStringLiteral("UIDataLayer.CheckErrorCounts"), [&] {
        Recordset groups = GetRecordSet(
            QStringLiteral("SELECT tblSchemaError.ErrorType, Count(tblSchemaError.ErrorType) AS CountErrorType")
            + " FROM tblSchemaError" + " WHERE tblSchemaError.ProjectName = '" + project() + "'"
            + " GROUP BY tblSchemaError.ErrorType");
        QString summary;
        for (; !groups.eof(); groups.moveNext())
            summary += QString::number(groups.field(QStringLiteral("CountErrorType")).toLongLong()) + " "
                + groups.field(QStringLiteral("ErrorType")).toString() + "(s)" + "\r\n";
        groups.close();
        return summary;
    });
}

// The record set is returned open, so closing it is up to the caller. The connection is not among
// its columns; rows of same-named tables from two connections sort next to each other.
Recordset UIDataLayer::GetSchemaErrors()
{
    return withTrail(QStringLiteral("UIDataLayer.GetSchemaErrors"), [&] {
        return GetRecordSet(QStringLiteral("SELECT tblSchemaError.ProjectName, tblSchemaError.TableName, "
                                           "tblSchemaError.ErrorType, tblSchemaError.ErrorDescription")
                            + " FROM tblSchemaError" + " WHERE tblSchemaError.ProjectName = '" + project() + "'"
                            + " ORDER BY tblSchemaError.TableName, tblSchemaError.ErrorType");
    });
}

// Counts rows of type Error only, so the number can be lower than the sum of the lines from
// CheckErrorCounts, which covers every type.
qint64 UIDataLayer::GetErrorCount()
{
    return withTrail(QStringLiteral("UIDataLayer.GetErrorCount"), [&] {
        // The alias TC in the SQL and the field name passed to count() have to stay the same.
        return count(QStringLiteral("SELECT Count(*) As TC FROM tblSchemaError WHERE ErrorType='Error' AND ProjectName ='")
                         + project() + "'",
                     QStringLiteral("TC"));
    });
}

// The selection is tested with EXISTS instead of a join, so an error row counts once even if its
// table were to be listed twice in tblSelectedTable.
qint64 UIDataLayer::GetErrorCount_SelectedOnly()
{
    return withTrail(QStringLiteral("UIDataLayer.GetErrorCount_SelectedOnly"), [&] {
        return count(QStringLiteral("SELECT Count(*) As TC FROM tblSchemaError WHERE ErrorType='Error' AND ProjectName ='")
                         + project() + "' AND " + selectedErrorObject,
                     QStringLiteral("TC"));
    });
}

// The scope differs by step: selections and object rows are cleaned for the current project only,
// while the template and pack steps carry no project condition and act on every project. The
// object steps compare against tblTable, so its contents decide what survives.
void UIDataLayer::SyncInternalDatabase()
{
    const QString p = project();
    // Covers every delete down to the commit at the end, so that the steps count as one change.
    RepositoryTransaction transaction(m_connectionString);
    // Selections of objects that are no longer in their connection's schema.
    ExecuteSQL(QStringLiteral("Delete From tblSelectedTable") + " WHERE ProjectName = '" + p + "'"
               + " And NOT EXISTS (SELECT * FROM tblTable WHERE tblTable.ProjectName = tblSelectedTable.ProjectName"
                 " AND tblTable.[Connection] = tblSelectedTable.[Connection]"
                 " AND tblTable.TableName = tblSelectedTable.TableName)");
    // Rows of templates that left the catalogue, in every project.
    for (const char *table : {"tblSelectedTemplate", "tblTemplateColumnAttribute", "tblTemplateColumnAttributeValue",
                              "tblTemplateTableAttribute", "tblTemplateTableAttributeValue"})
        ExecuteSQL(QStringLiteral("Delete From ") + QLatin1String(table)
                   + " WHERE TemplateFileName NOT IN (SELECT TemplateFileName FROM tblTemplate)");
    // Values of attributes that their template no longer declares.
    for (const char *level : {"Column", "Table"}) {
        // Column gives tblTemplateColumnAttribute and tblTemplateColumnAttributeValue. The
        // subquery lists the templates that declare an attribute with the value row's name. If
        // template T declares only A, a value of T for B finds T missing from the list of B and is
        // deleted, while its value for A stays.
        const QString def = QStringLiteral("tblTemplate%1Attribute").arg(QLatin1String(level));
        const QString val = def + QStringLiteral("Value");
        ExecuteSQL("Delete From " + val + " WHERE TemplateFileName NOT IN (SELECT TemplateFileName FROM " + def
                   + " WHERE " + def + ".AttributeName = " + val + ".AttributeName)");
    }
    // Pack attribute rows and values whose pack template is gone.
    for (const char *table : {"tblTemplateTPAKColumnAttribute", "tblTemplateTPAKColumnAttributeValue",
                              "tblTemplateTPAKTableAttribute", "tblTemplateTPAKTableAttributeValue"}) {
        // A pack template is identified by COMName and file name together. The condition on
        // COMName ties the list to the row's own pack, so a file of the same name in another pack
        // does not keep the row alive.
        const QString t = QLatin1String(table);
        ExecuteSQL("Delete From " + t + " WHERE TemplateFileName NOT IN (SELECT TemplateFileName FROM tblTemplateTPAK WHERE "
                   + t + ".COMName = tblTemplateTPAK.COMName)");
    }
    // Pack values of attributes that their pack template no longer declares.
    for (const char *level : {"Column", "Table"}) {
        // Same test as for plain templates, with the pack as an additional key: the attribute has
        // to be declared by the same file in the same pack.
        const QString def = QStringLiteral("tblTemplateTPAK%1Attribute").arg(QLatin1String(level));
        const QString val = def + QStringLiteral("Value");
        ExecuteSQL("Delete From " + val + " WHERE TemplateFileName NOT IN (SELECT TemplateFileName FROM " + def
                   + " WHERE " + def + ".AttributeName = " + val + ".AttributeName AND " + def + ".COMName = " + val
                   + ".COMName)");
    }
    // Rows of objects that are no longer in their connection's schema.
    Recordset connections = GetRecordSet(QStringLiteral("SELECT * FROM tblConnection WHERE ProjectName = '") + p + "'");
    for (; !connections.eof(); connections.moveNext()) {
        const QString c = q(connections.field(QStringLiteral("Connection")).toString());
        // Lists the objects tblTable currently holds for this connection. If it holds none, NOT IN
        // over an empty list is true, and the connection's rows go from all eight tables below,
        // including values entered by the user.
        const QString objects = " (SELECT TableName FROM tblTable WHERE ProjectName = '" + p + "' AND [Connection] = '"
            + c + "')";
        const QString byObject = " WHERE ProjectName = '" + p + "' AND [Connection] = '" + c + "'"
            + " And TableName NOT IN" + objects;
        // The relationship tables name their object in ParentConnection and ParentObject, so the
        // filter on Connection and TableName cannot serve them.
        const QString byParent = " WHERE ProjectName = '" + p + "' AND ParentConnection = '" + c + "'"
            + " And ParentObject NOT IN" + objects;
        ExecuteSQL("Delete From tblTableAttributeValue" + byObject);
        ExecuteSQL("Delete From tblColumnAttributeValue" + byObject);
        ExecuteSQL("Delete From tblProcedureParameter" + byObject);
        ExecuteSQL("Delete From tblProcedureParameterValue" + byObject);
        ExecuteSQL("Delete From tblRelationship" + byParent);
        ExecuteSQL("Delete From tblRelationshipColumn" + byParent);
        ExecuteSQL("Delete From tblValidator" + byObject);
        ExecuteSQL("Delete From tblValidatorColumn" + byObject);
    }
    connections.close();
    transaction.commit();
}
