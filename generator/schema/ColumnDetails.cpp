// The column details of objects: the statements that read them, and their rows by column.
#include "generator/schema/ColumnDetails.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/TableLoadScope.h"

namespace {

// The repository's text columns compare without case for ASCII letters only; keys fold the same.
QString columnDetailsKey(const QString &name)
{
    // Folds a copy, so the caller's name keeps its case. "OrderID" becomes "orderid": the O is 79,
    // and 79 + 32 is 111, the small o. A letter such as "É" stays as it is, so names that differ
    // in its case get two keys.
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

// Compared in place: scripts ask for names column by column, and a folded copy of each would
// cost an allocation per comparison.
bool ColumnDetails::sameName(const QString &a, const QString &b)
{
    // Folding swaps one code unit for one, so names of different length can't match, and the loop
    // can use one index for both.
    if (a.size() != b.size())
        return false;
    // Must fold the same letters as columnDetailsKey, or a row found by its key and a name
    // compared here would follow different rules.
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x != y && fold(x) != fold(y))
            return false;
    }
    return true;
}

ColumnDetails::ColumnDetails(const QString &projectName, const Variant &connection, const Variant &tableName)
    : m_projectName(projectName), m_connection(connection), m_tableName(tableName)
{
}

// A column asks this before it uses the details. All three parts must match, as the same table
// name can occur under another connection or project.
bool ColumnDetails::covers(const QString &projectName, const Variant &connection, const Variant &tableName) const
{
    return columnDetailsSameName(projectName, m_projectName) && columnDetailsSameName(connection, m_connection)
           && columnDetailsSameName(tableName, m_tableName);
}

// The reads started by the getters fetch this one object only, while the statement builders accept
// whatever scope they are given.
TableLoadScope ColumnDetails::scope() const
{
    return TableLoadScope::single(m_projectName, m_connection, m_tableName);
}

// Meant for a caller that files the rows itself through the add methods. With all four flags set
// the getters send no statement, and a column without rows simply has none. A null pointer here
// counts as no mappings.
void ColumnDetails::setLoaded(std::shared_ptr<const Mappings> mappings)
{
    m_attributesLoaded = m_templateAttributesLoaded = m_lookupsLoaded = m_mappingsLoaded = true;
    m_mappings = std::move(mappings);
}

// The first call reads the rows of all the object's columns with one statement, and later calls
// only look up the key.
const QList<ColumnDetails::Value> &ColumnDetails::attributeValues(const QString &columnName)
{
    if (!m_attributesLoaded)
        loadAttributeValues();
    // Names without rows share this one list, so that a reference can be returned for them too.
    // Other references point into the stored rows, so don't hold them while rows are being added.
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

// Gives a copy of the row. An empty result means no lookup, for which Column::lookupOf hands out
// its shared empty texts.
std::optional<ColumnDetails::LookupRow> ColumnDetails::lookup(const QString &columnName)
{
    if (!m_lookupsLoaded)
        loadLookups();
    const auto it = m_lookups.constFind(columnDetailsKey(columnName));
    if (it == m_lookups.cend())
        return std::nullopt;
    return *it;
}

// Never returns null: an unknown type and missing mappings both give the empty list.
// Column::MappedFieldAttribute relies on this to go without a statement of its own.
const QList<ColumnDetails::Value> *ColumnDetails::mappings(const QString &fieldType)
{
    if (!m_mappingsLoaded)
        loadMappings();
    static const QList<Value> none;
    if (!m_mappings)
        return &none;
    const auto it = m_mappings->constFind(columnDetailsKey(fieldType));
    return it == m_mappings->cend() ? &none : &*it;
}

// Each column's rows come in the order its own "ORDER BY AttributeName" gives them.
RepositoryStatement ColumnDetails::attributeValuesSql(const TableLoadScope &scope)
{
    // Connection and table name are selected as well, though the add methods don't read them. They
    // tell the objects apart when a scope covers more than one.
    return scope.rowsSql(QStringLiteral("[Connection], TableName, ColumnName, AttributeName, Value"), QStringLiteral("tblColumnAttributeValue"), QStringLiteral("ColumnName, AttributeName"));
}

RepositoryStatement ColumnDetails::templateAttributeValuesSql(const TableLoadScope &scope)
{
    return scope.rowsSql(QStringLiteral("[Connection], TableName, ColumnName, AttributeName, TemplateFileName, Value"), QStringLiteral("tblTemplateColumnAttributeValue"), QStringLiteral("ColumnName, AttributeName"));
}

RepositoryStatement ColumnDetails::lookupsSql(const TableLoadScope &scope)
{
    // Two connections meet in this row: the one of the column's object and the one the lookup
    // reads from. They need different aliases, and fromCurrentRow takes LookupConnection.
    return QStringLiteral("SELECT tblDropdown.[Connection] AS [Connection], tblDropdown.TableName AS TableName, "
                          "tblDropdown.ColumnName, RelatedTable, RelatedColumn, DisplayColumn, LookupDataSource, "
                          "RelatedParameterColumn, RelatedParameterValue, tblConnection.[Connection] AS LookupConnection, "
                          "tblConnection.ConnectionString, tblConnection.ConnectionType, tblConnection.DBMSName "
                          "From tblDropdown INNER JOIN "
                          "tblConnection ON (tblDropdown.RelatedConnection = tblConnection.[Connection] AND "
                          "tblDropdown.ProjectName = tblConnection.ProjectName) WHERE ")
           + scope.where(QStringLiteral("tblDropdown.ProjectName"), QStringLiteral("tblDropdown.[Connection]"),
                         QStringLiteral("tblDropdown.TableName"));
}

std::shared_ptr<const ColumnDetails::Mappings> ColumnDetails::readMappings()
{
    auto mappings = std::make_shared<Mappings>();
    // Null types are left out because they would read as the empty text and be filed as mappings
    // of columns with an empty type. The single read in Column, with "FieldType = ?", never
    // matches a Null either.
    ado::Recordset rows = KavoGenGetRecordSet(
        QStringLiteral("SELECT FieldType, AttributeName, Mapping FROM tblExtAttributeMapping"
                       " WHERE FieldType IS NOT NULL ORDER BY FieldType, AttributeName"));
    // Types that differ only in ASCII case, such as "varchar" and "VarChar", share one list.
    for (; !rows.eof(); rows.moveNext()) {
        (*mappings)[columnDetailsKey(columnDetailsText(rows, QStringLiteral("FieldType")))].append(
            Value{columnDetailsText(rows, QStringLiteral("AttributeName")), QString(),
                  columnDetailsText(rows, QStringLiteral("Mapping"))});
    }
    rows.close();
    return mappings;
}

void ColumnDetails::addAttributeValueRow(const ado::Recordset &rows)
{
    // Appending keeps the order of the statement, and a search takes the first match. The middle
    // member is the template file name, which plain attributes don't have.
    m_attributeValues[columnDetailsKey(columnDetailsText(rows, QStringLiteral("ColumnName")))].append(
        Value{columnDetailsText(rows, QStringLiteral("AttributeName")), QString(),
              columnDetailsText(rows, QStringLiteral("Value"))});
}

void ColumnDetails::addTemplateAttributeValueRow(const ado::Recordset &rows)
{
    m_templateAttributeValues[columnDetailsKey(columnDetailsText(rows, QStringLiteral("ColumnName")))].append(
        Value{columnDetailsText(rows, QStringLiteral("AttributeName")),
              columnDetailsText(rows, QStringLiteral("TemplateFileName")),
              columnDetailsText(rows, QStringLiteral("Value"))});
}

void ColumnDetails::addLookupRow(const ado::Recordset &rows)
{
    // A column's own read takes its first row.
    const QString key = columnDetailsKey(columnDetailsText(rows, QStringLiteral("ColumnName")));
    // Rows for "CustomerID" and "customerid" have one key, so the second is dropped and does not
    // replace the first.
    if (!m_lookups.contains(key))
        m_lookups.insert(key, LookupRow::fromCurrentRow(rows));
}

// Shared by the three reads that file rows by column; they differ only in the flag, the statement
// and the method that takes a row.
void ColumnDetails::loadRows(bool &loaded, const RepositoryStatement &statement,
                             void (ColumnDetails::*addRow)(const ado::Recordset &))
{
    // Set before the statement runs, so that each kind of row is read at most once for this
    // object.
    loaded = true;
    ado::Recordset rows = KavoGenGetRecordSet(statement);
    for (; !rows.eof(); rows.moveNext())
        (this->*addRow)(rows);
    rows.close();
}

void ColumnDetails::loadAttributeValues()
{
    loadRows(m_attributesLoaded, attributeValuesSql(scope()), &ColumnDetails::addAttributeValueRow);
}

void ColumnDetails::loadTemplateAttributeValues()
{
    loadRows(m_templateAttributesLoaded, templateAttributeValuesSql(scope()), &ColumnDetails::addTemplateAttributeValueRow);
}

void ColumnDetails::loadLookups()
{
    loadRows(m_lookupsLoaded, lookupsSql(scope()), &ColumnDetails::addLookupRow);
}

// Mappings belong to field types and not to an object, so they are read whole, without a scope.
// The shared pointer lets one set serve many objects through setLoaded.
void ColumnDetails::loadMappings()
{
    m_mappingsLoaded = true;
    m_mappings = readMappings();
}

// The values are given in the order of the struct's members and stay raw, Null included, until
// Column::lookupOf turns them into texts. A statement read through this must supply all ten names,
// so change lookupsSql and the statement in lookupOf together.
ColumnDetails::LookupRow ColumnDetails::LookupRow::fromCurrentRow(const ado::Recordset &rows)
{
    return LookupRow{rows.field(QStringLiteral("LookupDataSource")),
                     rows.field(QStringLiteral("RelatedTable")),
                     rows.field(QStringLiteral("RelatedColumn")),
                     rows.field(QStringLiteral("DisplayColumn")),
                     rows.field(QStringLiteral("RelatedParameterColumn")),
                     rows.field(QStringLiteral("RelatedParameterValue")),
                     rows.field(QStringLiteral("LookupConnection")),
                     rows.field(QStringLiteral("ConnectionString")),
                     rows.field(QStringLiteral("ConnectionType")),
                     rows.field(QStringLiteral("DBMSName"))};
}
