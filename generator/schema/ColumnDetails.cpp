// Reading the column details of one object with one statement per kind.
#include "generator/schema/ColumnDetails.h"

#include "generator/core/modKavoGenGeneral.h"

namespace {

// The repository's text columns compare without case for ASCII letters only; keys fold the same.
QString columnDetailsKey(const QString &name)
{
    QString key = name;
    for (QChar &c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return key;
}

bool columnDetailsSameName(const Variant &a, const Variant &b)
{
    return ColumnDetails::sameName(a.toString(), b.toString());
}

QString columnDetailsText(const ado::Recordset &rows, const QString &field)
{
    return rows.field(field).toString();
}

} // namespace

bool ColumnDetails::sameName(const QString &a, const QString &b)
{
    return a.size() == b.size() && columnDetailsKey(a) == columnDetailsKey(b);
}

ColumnDetails::ColumnDetails(const QString &projectName, const Variant &connection, const Variant &tableName)
    : m_projectName(projectName), m_connection(connection), m_tableName(tableName)
{
}

bool ColumnDetails::covers(const QString &projectName, const Variant &connection, const Variant &tableName) const
{
    return columnDetailsSameName(projectName, m_projectName) && columnDetailsSameName(connection, m_connection)
           && columnDetailsSameName(tableName, m_tableName);
}

bool ColumnDetails::isLoadedFor(const QString &projectName, const Variant &connection, const Variant &tableName) const
{
    return projectName == m_projectName && connection.toString() == m_connection.toString()
           && tableName.toString() == m_tableName.toString();
}

QString ColumnDetails::objectWhere(const QString &table) const
{
    return QStringLiteral(" WHERE ") + table + QStringLiteral(".ProjectName = '") + SQLQuote(m_projectName)
           + QStringLiteral("' AND ") + table + QStringLiteral(".[Connection] = '") + SQLQuote(m_connection)
           + QStringLiteral("' AND ") + table + QStringLiteral(".TableName = '") + SQLQuote(m_tableName)
           + QStringLiteral("'");
}

void ColumnDetails::forget()
{
    m_attributesLoaded = m_templateAttributesLoaded = m_lookupsLoaded = m_mappingsLoaded = false;
    m_attributeValues.clear();
    m_templateAttributeValues.clear();
    m_lookups.clear();
    m_mappings.clear();
}

const QList<ColumnDetails::Value> &ColumnDetails::attributeValues(const QString &columnName)
{
    if (!m_attributesLoaded)
        loadAttributeValues();
    static const QList<Value> none;
    const auto it = m_attributeValues.constFind(columnDetailsKey(columnName));
    return it == m_attributeValues.cend() ? none : *it;
}

const QList<ColumnDetails::Value> &ColumnDetails::templateAttributeValues(const QString &columnName)
{
    if (!m_templateAttributesLoaded)
        loadTemplateAttributeValues();
    static const QList<Value> none;
    const auto it = m_templateAttributeValues.constFind(columnDetailsKey(columnName));
    return it == m_templateAttributeValues.cend() ? none : *it;
}

std::optional<ColumnDetails::LookupRow> ColumnDetails::lookup(const QString &columnName)
{
    if (!m_lookupsLoaded)
        loadLookups();
    const auto it = m_lookups.constFind(columnDetailsKey(columnName));
    if (it == m_lookups.cend())
        return std::nullopt;
    return *it;
}

const QList<ColumnDetails::Value> *ColumnDetails::mappings(const QString &fieldType)
{
    if (!m_mappingsLoaded)
        loadMappings();
    const auto it = m_mappings.constFind(columnDetailsKey(fieldType));
    return it == m_mappings.cend() ? nullptr : &*it;
}

// Each column's rows come in the order its own "ORDER BY AttributeName" gives them.
void ColumnDetails::loadAttributeValues()
{
    m_attributesLoaded = true;
    ado::Recordset rows = KavoGenGetRecordSet(
        QStringLiteral("SELECT ColumnName, AttributeName, Value From tblColumnAttributeValue")
        + objectWhere(QStringLiteral("tblColumnAttributeValue")) + QStringLiteral(" ORDER BY ColumnName, AttributeName"));
    for (; !rows.eof(); rows.moveNext()) {
        m_attributeValues[columnDetailsKey(columnDetailsText(rows, QStringLiteral("ColumnName")))].append(
            Value{columnDetailsText(rows, QStringLiteral("AttributeName")), QString(),
                  columnDetailsText(rows, QStringLiteral("Value"))});
    }
    rows.close();
}

void ColumnDetails::loadTemplateAttributeValues()
{
    m_templateAttributesLoaded = true;
    ado::Recordset rows = KavoGenGetRecordSet(
        QStringLiteral("SELECT ColumnName, AttributeName, TemplateFileName, Value From tblTemplateColumnAttributeValue")
        + objectWhere(QStringLiteral("tblTemplateColumnAttributeValue"))
        + QStringLiteral(" ORDER BY ColumnName, AttributeName"));
    for (; !rows.eof(); rows.moveNext()) {
        m_templateAttributeValues[columnDetailsKey(columnDetailsText(rows, QStringLiteral("ColumnName")))].append(
            Value{columnDetailsText(rows, QStringLiteral("AttributeName")),
                  columnDetailsText(rows, QStringLiteral("TemplateFileName")),
                  columnDetailsText(rows, QStringLiteral("Value"))});
    }
    rows.close();
}

void ColumnDetails::loadLookups()
{
    m_lookupsLoaded = true;
    ado::Recordset rows = KavoGenGetRecordSet(
        QStringLiteral("SELECT tblDropdown.ColumnName, RelatedTable, RelatedColumn, DisplayColumn, LookupDataSource, "
                       "RelatedParameterColumn, RelatedParameterValue, tblConnection.[Connection], "
                       "tblConnection.ConnectionString, tblConnection.ConnectionType From tblDropdown INNER JOIN "
                       "tblConnection ON (tblDropdown.RelatedConnection = tblConnection.[Connection] AND "
                       "tblDropdown.ProjectName = tblConnection.ProjectName)")
        + objectWhere(QStringLiteral("tblDropdown")));
    for (; !rows.eof(); rows.moveNext()) {
        const QString key = columnDetailsKey(rows.field(QStringLiteral("ColumnName")).toString());
        if (m_lookups.contains(key))
            continue; // a column's own read takes its first row
        m_lookups.insert(key, LookupRow::fromCurrentRow(rows));
    }
    rows.close();
}

// Every type of the object's columns and parameters is listed, also one without mappings, so
// that an empty list is told apart from a type this object does not use.
void ColumnDetails::loadMappings()
{
    m_mappingsLoaded = true;
    ado::Recordset rows = KavoGenGetRecordSet(
        QStringLiteral("SELECT Types.Type AS ColumnType, tblExtAttributeMapping.AttributeName, "
                       "tblExtAttributeMapping.Mapping FROM (SELECT Type FROM tblColumn")
        + objectWhere(QStringLiteral("tblColumn")) + QStringLiteral(" UNION SELECT Type FROM tblProcedureParameter")
        + objectWhere(QStringLiteral("tblProcedureParameter"))
        + QStringLiteral(") AS Types LEFT JOIN tblExtAttributeMapping ON tblExtAttributeMapping.FieldType = Types.Type "
                         "WHERE Types.Type IS NOT NULL ORDER BY Types.Type, tblExtAttributeMapping.AttributeName"));
    for (; !rows.eof(); rows.moveNext()) {
        QList<Value> &list = m_mappings[columnDetailsKey(columnDetailsText(rows, QStringLiteral("ColumnType")))];
        const Variant name = rows.field(QStringLiteral("AttributeName"));
        if (!name.isNull())
            list.append(Value{name.toString(), QString(), columnDetailsText(rows, QStringLiteral("Mapping"))});
    }
    rows.close();
}

ColumnDetails::LookupRow ColumnDetails::LookupRow::fromCurrentRow(const ado::Recordset &rows)
{
    return LookupRow{rows.field(QStringLiteral("LookupDataSource")),
                     rows.field(QStringLiteral("RelatedTable")),
                     rows.field(QStringLiteral("RelatedColumn")),
                     rows.field(QStringLiteral("DisplayColumn")),
                     rows.field(QStringLiteral("RelatedParameterColumn")),
                     rows.field(QStringLiteral("RelatedParameterValue")),
                     rows.field(QStringLiteral("Connection")),
                     rows.field(QStringLiteral("ConnectionString")),
                     rows.field(QStringLiteral("ConnectionType"))};
}
