// Stored-procedure parameters: the extracted ones with their type definitions, the staged input
// parameters with the values the user gave them, and the output columns kept across extractions.
#include "generator/core/UIDataLayer.h"

#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "platform/com/ComError.h"

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

namespace {

// The outer parentheses matter because callers append this after AND. Without them the OR would
// split the whole condition, and INPUTOUTPUT parameters of other procedures and projects would
// match too. It names tblWorkProcedureParameter in full, so a query using it must not alias that
// table.
const QString inputParameter =
    QStringLiteral("(tblWorkProcedureParameter.ParameterType = 'INPUT' OR tblWorkProcedureParameter.ParameterType = "
                   "'INPUTOUTPUT')");

} // namespace

// The attribute name is tested in the join condition, not in WHERE, so a parameter whose type has
// no mapping is still returned, with a Null Mapping. Moving the test to WHERE would lose those
// parameters.
Recordset UIDataLayer::GetProcedureParameters(const QString &Connection, const QString &ProcedureName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetProcedureParameters"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblProcedureParameter.*, tblExtAttributeMapping.Mapping")
            + " FROM tblProcedureParameter LEFT JOIN tblExtAttributeMapping ON (tblProcedureParameter.Type = "
              "tblExtAttributeMapping.FieldType AND tblExtAttributeMapping.AttributeName = 'SQLServerFieldDefinition')"
            + " WHERE tblProcedureParameter.ProjectName = '" + project() + "'"
            + " AND tblProcedureParameter.[Connection] = '" + q(Connection) + "'"
            + " AND tblProcedureParameter.TableName = '" + q(ProcedureName) + "'"
            + " Order By tblProcedureParameter.Sequence");
    });
}

// Reads the staged parameters, not the extracted ones of GetProcedureParameters. The values are
// narrowed to project and connection inside the subquery, which is why the join compares just
// table and column. A parameter without a stored value still appears, with a Null UserValue.
Recordset UIDataLayer::GetParametersOfProcedure(const QString &Connection, const QString &ProcedureName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetParametersOfProcedure"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblWorkProcedureParameter.ColumnName,tblWorkProcedureParameter.DefinedSize,"
                           "tblWorkProcedureParameter.[Type],tblWorkProcedureParameter.Sequence, AV.UserValue FROM "
                           "tblWorkProcedureParameter LEFT JOIN ")
            + "(SELECT * FROM tblProcedureParameterValue WHERE ProjectName = '" + project() + "' AND [Connection] = '"
            + q(Connection) + "') AS AV ON" + " tblWorkProcedureParameter.TableName = AV.TableName"
            + " AND tblWorkProcedureParameter.ColumnName = AV.ColumnName"
            + " WHERE tblWorkProcedureParameter.ProjectName = '" + project()
            + "' AND tblWorkProcedureParameter.[Connection] = '" + q(Connection)
            + "' AND tblWorkProcedureParameter.TableName = '" + q(ProcedureName) + "' AND " + inputParameter
            + " ORDER BY tblWorkProcedureParameter.Sequence");
    });
}

// The SELECT and the key list name the same four columns, once quoted for SQL and once as plain
// values. They have to be changed together, or a stored row would not be found again by its own
// keys.
void UIDataLayer::SetParameterUserValue(const QString &Connection, const QString &ProcedureName,
                                        const QString &ParameterName, const QString &UserValue)
{
    withTrail(QStringLiteral("UIDataLayer.SetParameterUserValue"), [&] {
        storeValue(QStringLiteral("SELECT * FROM tblProcedureParameterValue") + " WHERE ProjectName = '" + project()
                       + "'" + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '" + q(ProcedureName)
                       + "'" + " AND ColumnName = '" + q(ParameterName) + "'",
                   {{QStringLiteral("ProjectName"), m_projectName},
                    {QStringLiteral("Connection"), Connection},
                    {QStringLiteral("TableName"), ProcedureName},
                    {QStringLiteral("ColumnName"), ParameterName}},
                   QStringLiteral("UserValue"), UserValue);
    });
}

// There is no column list, so tblWorkColumn and tblColumn need matching column layouts; a column
// added to one has to be added to the other. Rows are only appended: whatever is already staged
// for the procedure stays.
void UIDataLayer::SetExistingProcedureReturnColumns(const QString &Connection, const QString &ProcedureName)
{
    withTrail(QStringLiteral("UIDataLayer.SetExistingProcedureReturnColumns"), [&] {
        ExecuteSQL("INSERT INTO tblWorkColumn SELECT * FROM tblColumn WHERE ProjectName = '" + project()
                   + "' AND [Connection] = '" + q(Connection) + "' AND TableName = '" + q(ProcedureName) + "'");
    });
}

// True as soon as one staged input parameter has no value row. Only the row's existence is tested,
// so a row whose UserValue is empty counts as given. A procedure without input parameters yields
// false.
bool UIDataLayer::CheckMissingParameterValues(const QString &Connection, const QString &ProcedureName)
{
    return withTrail(QStringLiteral("UIDataLayer.CheckMissingParameterValues"), [&] {
        // Each staged input parameter is looked up by its name.
        return exists("SELECT * FROM tblWorkProcedureParameter WHERE ProjectName = '" + project()
                      + "' AND [Connection] = '" + q(Connection) + "' AND TableName = '" + q(ProcedureName) + "' AND "
                      + inputParameter
                      + " AND NOT EXISTS (SELECT * FROM tblProcedureParameterValue V WHERE V.ProjectName = "
                        "tblWorkProcedureParameter.ProjectName AND V.[Connection] = "
                        "tblWorkProcedureParameter.[Connection] AND V.TableName = tblWorkProcedureParameter.TableName "
                        "AND V.ColumnName = tblWorkProcedureParameter.ColumnName)");
    });
}
