// Values of properties, table and column attributes and code mappings, and the list of the
// required properties a project still lacks.
#include "generator/core/UIDataLayer.h"

#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "platform/com/ComError.h"

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

// Reads and writes the values a project gives to properties, table and column attributes, and the
// field type mappings that carry no project. Most readers start from the table that defines the
// items and left join the stored values, so an item without a value still yields a row, with null
// in the value columns. Writers hand storeValue a SELECT that picks one value by its key, the same
// key as field and value pairs, and the column to set. Names from callers pass through q() where
// they go into SQL text, but go unaltered into those pairs.
Recordset UIDataLayer::GetPropertiesForProject()
{
    return withTrail(QStringLiteral("UIDataLayer.GetPropertiesForProject"), [&] {
        // The project filter sits inside the subselect. In an outer WHERE it would reject the rows
        // whose PV columns are null and so drop the properties this project has not set. The join
        // needs both Name and ArrayIndex, because an array property has one row per element; by
        // name alone, two elements with two values would give four rows.
        return GetRecordSet(QStringLiteral("SELECT PV.ProjectName, tblProperty.Name,tblProperty.[Required], "
                                           "tblProperty.ArrayIndex, PV.Value, tblProperty.List, tblProperty.[Check] FROM "
                                           "tblProperty LEFT JOIN (SELECT * FROM tblPropertyValue WHERE ProjectName='")
                            + project()
                            + "') AS PV ON (tblProperty.ArrayIndex =PV.ArrayIndex) AND (tblProperty.Name =PV.Name) "
                              "ORDER BY tblProperty.Name, tblProperty.ArrayIndex");
    });
}

namespace {

// Builds the selection shared by GetPropertyValue and SetPropertyValue, so that a value is read
// back by the same three-column key it was written under.
QString propertyValueRow(const QString &project, const QString &Name, qint16 ArrayIndex)
{
    // ArrayIndex is compared as a number and stands without quotes; the two text keys are quoted.
    return QStringLiteral("SELECT * FROM tblPropertyValue WHERE ProjectName='") + project + "' AND Name='" + q(Name)
        + "' AND ArrayIndex=" + QString::number(ArrayIndex);
}

} // namespace

QString UIDataLayer::GetPropertyValue(const QString &Name, qint16 ArrayIndex)
{
    return withTrail(QStringLiteral("UIDataLayer.GetPropertyValue"), [&] {
        return firstText(propertyValueRow(project(), Name, ArrayIndex), QStringLiteral("Value"));
    });
}

void UIDataLayer::SetPropertyValue(const QString &Name, qint16 ArrayIndex, const QString &Value)
{
    withTrail(QStringLiteral("UIDataLayer.SetPropertyValue"), [&] {
        // The pairs must name the same columns as the WHERE of propertyValueRow. If a key column
        // is added to one, add it to the other, or a stored value would not be found by its own
        // selection.
        storeValue(propertyValueRow(project(), Name, ArrayIndex),
                   {{QStringLiteral("ProjectName"), m_projectName},
                    {QStringLiteral("Name"), Name},
                    {QStringLiteral("ArrayIndex"), Variant::integer(ArrayIndex)}},
                   QStringLiteral("Value"), Value);
    });
}

// Returns the required properties without a value as text ready for display, one "  - Name" line
// each, sorted by name and ended by CR LF. The text is empty when nothing is missing, so callers
// can test for that. Null, empty and spaces-only values all count as missing. If elements 0 and 1
// of a required property Path exist and only 0 has a value, element 1 joins to null and the result
// is "  - Path" once.
QString UIDataLayer::CheckMissingProperties()
{
    return withTrail(QStringLiteral("UIDataLayer.CheckMissingProperties"), [&] {
        // Each element of a required property is matched with its own value; a property is
        // listed once however many of its elements lack one.
        Recordset missing = GetRecordSet(
            QStringLiteral("SELECT DISTINCT tblProperty.Name FROM tblProperty LEFT JOIN (SELECT * FROM "
                           "tblPropertyValue WHERE ProjectName = '")
            + project() + "') AS PV" + " ON tblProperty.Name = PV.Name AND tblProperty.ArrayIndex = PV.ArrayIndex"
            + " WHERE tblProperty.[Required] = True AND TRIM(IFNULL(PV.Value, ''), ' ') = ''"
            + " ORDER BY tblProperty.Name");
        QString text;
        for (; !missing.eof(); missing.moveNext())
            text += "  - " + missing.field(QStringLiteral("Name")).toString() + "\r\n";
        missing.close();
        return text;
    });
}

// Gives one row per defined table attribute, for one table of the current project. Project,
// connection and table are filtered inside the subselect, which leaves AttributeName as the only
// join column and keeps attributes that have no value yet.
Recordset UIDataLayer::GetTableAttributes(const QString &Connection, const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTableAttributes"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT PV.ProjectName, PV.[Connection], tblTableAttribute.AttributeName, PV.Value, "
                           "tblTableAttribute.List, tblTableAttribute.[Check] FROM tblTableAttribute")
            + " LEFT JOIN (SELECT * FROM tblTableAttributeValue" + " WHERE ProjectName = '" + project() + "'"
            + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '" + q(TableName) + "') AS PV"
            + " ON (tblTableAttribute.AttributeName = PV.AttributeName)" + " ORDER BY tblTableAttribute.AttributeName");
    });
}

Recordset UIDataLayer::GetColumnAttributeValues(const QString &Connection, const QString &TableName,
                                                const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetColumnAttributeValues"), [&] {
        // Here the rows are the table's columns, in Sequence order, each with its value for one
        // attribute or null. The subselect filters by attribute alone, so the join must match
        // project, connection, table and column; without the project, a like-named column
        // elsewhere would lend its value. The outer WHERE is harmless to unset columns because it
        // tests only tblColumn, the side that is never null.
        return GetRecordSet(
            QStringLiteral("SELECT tblColumn.ProjectName, tblColumn.[Connection], tblColumn.TableName, "
                           "tblColumn.ColumnName, AV.AttributeName, AV.Value FROM tblColumn")
            + " LEFT JOIN (select * from tblColumnAttributeValue WHERE AttributeName = '" + q(AttributeName) + "') AS AV"
            + " ON (tblColumn.ColumnName = AV.ColumnName)" + " AND (tblColumn.[Connection] = AV.[Connection])"
            + " AND (tblColumn.TableName = AV.TableName)" + " AND (tblColumn.ProjectName = AV.ProjectName)"
            + " WHERE tblColumn.ProjectName = '" + project() + "'" + " AND tblColumn.[Connection] = '" + q(Connection)
            + "'" + " AND tblColumn.TableName = '" + q(TableName) + "'" + " Order By tblColumn.Sequence");
    });
}

void UIDataLayer::SetTableAttributeValue(const QString &Connection, const QString &TableName,
                                         const QString &AttributeName, const QString &Value)
{
    withTrail(QStringLiteral("UIDataLayer.SetTableAttributeValue"), [&] {
        // Four columns identify a table attribute value, and the selection and the pairs list the
        // same four.
        storeValue(QStringLiteral("SELECT * FROM tblTableAttributeValue") + " WHERE ProjectName = '" + project() + "'"
                       + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '" + q(TableName) + "'"
                       + " AND AttributeName = '" + q(AttributeName) + "'",
                   {{QStringLiteral("ProjectName"), m_projectName},
                    {QStringLiteral("Connection"), Connection},
                    {QStringLiteral("TableName"), TableName},
                    {QStringLiteral("AttributeName"), AttributeName}},
                   QStringLiteral("Value"), Value);
    });
}

void UIDataLayer::SetColumnAttributeValue(const QString &Connection, const QString &TableName,
                                          const QString &ColumnName, const QString &AttributeName,
                                          const QString &Value)
{
    withTrail(QStringLiteral("UIDataLayer.SetColumnAttributeValue"), [&] {
        // The key is that of a table attribute value plus ColumnName. Leaving it out of the
        // selection would match the attribute's rows for other columns of the table too.
        storeValue(QStringLiteral("SELECT * FROM tblColumnAttributeValue") + " WHERE ProjectName='" + project() + "'"
                       + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '" + q(TableName) + "'"
                       + " AND ColumnName = '" + q(ColumnName) + "'" + " AND AttributeName = '" + q(AttributeName)
                       + "'",
                   {{QStringLiteral("ProjectName"), m_projectName},
                    {QStringLiteral("Connection"), Connection},
                    {QStringLiteral("TableName"), TableName},
                    {QStringLiteral("ColumnName"), ColumnName},
                    {QStringLiteral("AttributeName"), AttributeName}},
                   QStringLiteral("Value"), Value);
    });
}

// Lists the attributes that templates ask of a table, with the values stored for this one. The
// inner join leaves out templates that define no table attributes, while the left join keeps
// attributes without a value. Values are matched by template file as well as attribute name, since
// two templates may use the same name with different values. No order is requested, so callers
// should not rely on one.
Recordset UIDataLayer::GetTableAttributeValues(const QString &Connection, const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTableAttributeValues"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblTemplate.TemplateFilename, tblTemplate.TemplateGroup, tblTemplate.TemplateName, "
                           "tblTemplate.OutputFileName, tblTemplate.ControlField, tblTemplate.TemplateType, "
                           "tblTemplate.Description, tblTemplate.ModSelected, tblTemplateTableAttribute.AttributeName, "
                           "tblTemplateTableAttribute.Description, tblTemplateTableAttribute.[Check], "
                           "tblTemplateTableAttribute.List, tblTemplateTableAttribute.[Required], AV.ProjectName, "
                           "AV.TableName,AV.Value ")
            + "FROM (tblTemplate INNER JOIN tblTemplateTableAttribute ON tblTemplate.TemplateFilename = "
              "tblTemplateTableAttribute.TemplateFileName) LEFT JOIN "
            + "(SELECT * FROM tblTemplateTableAttributeValue WHERE tblTemplateTableAttributeValue.TableName= '"
            + q(TableName) + "' AND tblTemplateTableAttributeValue.[Connection] = '" + q(Connection)
            + "' AND tblTemplateTableAttributeValue.ProjectName = '" + project() + "') AS AV "
            + "ON (tblTemplateTableAttribute.AttributeName = AV.AttributeName) AND "
              "(tblTemplateTableAttribute.TemplateFileName = AV.TemplateFileName)");
    });
}

Recordset UIDataLayer::GetFieldTypesForAttribute(const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetFieldTypesForAttribute"), [&] {
        // Starts from tblFieldType, so a field type with no mapping for this attribute still
        // appears, with null in the AM columns. Check and List come from the attribute's
        // definition but travel inside the subselect, so they are null on those rows as well. The
        // inner join also hides mappings whose attribute is not in tblExtColumnAttribute.
        return GetRecordSet(
            QStringLiteral("SELECT tblFieldType.FieldType, AM.AttributeName, AM.Mapping, AM.[Check], AM.List")
            + " FROM tblFieldType LEFT JOIN (SELECT tblExtAttributeMapping.AttributeName, "
              "tblExtAttributeMapping.FieldType, tblExtAttributeMapping.Mapping,tblExtColumnAttribute.[Check],"
              "tblExtColumnAttribute.List  FROM tblExtAttributeMapping INNER JOIN tblExtColumnAttribute ON "
              "tblExtAttributeMapping.AttributeName = tblExtColumnAttribute.AttributeName WHERE "
              "tblExtAttributeMapping.AttributeName='"
            + q(AttributeName) + "') AS AM ON tblFieldType.FieldType = AM.FieldType");
    });
}

// Stores the mapping of one attribute for one field type. The key holds no project, so a change
// here is seen from every project in the same database.
void UIDataLayer::SetCodeMappingValue(const QString &AttributeName, const QString &FieldType, const QString &Mapping)
{
    withTrail(QStringLiteral("UIDataLayer.SetCodeMappingValue"), [&] {
        storeValue("SELECT * FROM tblExtAttributeMapping WHERE AttributeName ='" + q(AttributeName) + "' AND FieldType='"
                       + q(FieldType) + "'",
                   {{QStringLiteral("AttributeName"), AttributeName}, {QStringLiteral("FieldType"), FieldType}},
                   QStringLiteral("Mapping"), Mapping);
    });
}

// Despite its name, returns the distinct template groups in sorted order, in a single column
// TemplateGroup; neither the project nor any attribute takes part.
Recordset UIDataLayer::GetAttributesForProject()
{
    return withTrail(QStringLiteral("UIDataLayer.GetAttributesForProject"), [&] {
        return GetRecordSet(QStringLiteral(
            "SELECT DISTINCT tblTemplate.TemplateGroup From tblTemplate ORDER BY tblTemplate.TemplateGroup"));
    });
}
