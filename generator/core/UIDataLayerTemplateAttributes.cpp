// The attributes that templates and template packs declare (global, per table, per column) and
// the values each project gives them.
#include "generator/core/UIDataLayer.h"

#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "platform/com/ComError.h"

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

namespace {

// The template's rows of the table-attribute definitions joined with an object's values.
QString tableAttributesWithValues(bool pack, const QString &project, const QString &Connection,
                                  const QString &TableName, const QString &TemplateFileName, const QString &COMName)
{
    // The three table names grow from one stem, so the pack flag switches all of them together:
    // with a pack, tblTemplateTPAK gives tblTemplateTPAKTableAttribute and then
    // tblTemplateTPAKTableAttributeValue. levelTable and the two attribute-changed checks rely on
    // the same naming.
    const QString tmpl = pack ? QStringLiteral("tblTemplateTPAK") : QStringLiteral("tblTemplate");
    const QString def = tmpl + QStringLiteral("TableAttribute");
    const QString val = def + QStringLiteral("Value");
    // One arg call fills every %1 with the same table name. The select list names two Description
    // columns, the template's here and the attribute's further down, so a reader of the result has
    // to tell them apart by their table.
    QString sql = QStringLiteral("SELECT %1.TemplateFilename, %1.TemplateGroup, %1.TemplateName, %1.OutputFileName, "
                                 "%1.ControlField, %1.TemplateType, %1.Description, ")
                      .arg(tmpl);
    // ModSelected is asked for from tblTemplate only; the pack form of the result goes without
    // this column, so code that reads both forms cannot count on it.
    if (!pack)
        sql += QStringLiteral("tblTemplate.ModSelected, ");
    // Everything under AV comes from the object's stored values and is Null for an attribute that
    // has none yet, AV.ProjectName and AV.TableName included. The definition's own columns are
    // filled in every row.
    sql += QStringLiteral("%1.AttributeName, %1.Description, %1.[Check], %1.List, %1.[Required], AV.ProjectName, "
                          "AV.TableName,AV.Value ")
               .arg(def);
    // The inner join yields one row per declared attribute with the template's columns repeated. A
    // template that declares no table attributes therefore gives an empty result, not a single row
    // with Nulls.
    sql += QStringLiteral("FROM (%1 INNER JOIN %2 ON %1.TemplateFilename = %2.TemplateFileName").arg(tmpl, def);
    // A pack's template is identified by file name and COMName together. Joined by file name
    // alone, a template would also pick up the attributes declared under another COMName for the
    // same file name.
    if (pack)
        sql += QStringLiteral(" AND %1.COMName = %2.COMName").arg(tmpl, def);
    // The object's filter sits inside the subselect, not in the outer WHERE: there it would drop
    // the rows where AV is Null, and attributes without a value would vanish from the list. Each
    // arg call is applied to its fixed piece before the names are added, so a percent sign in a
    // table or connection name is never taken for a placeholder.
    sql += QStringLiteral(") LEFT JOIN (SELECT * FROM %1 WHERE %1.TableName= '").arg(val) + q(TableName) + "' AND "
        + val + ".[Connection] = '" + q(Connection) + "' AND " + val + ".ProjectName = '" + project + "') AS AV "
        + QStringLiteral("ON (%1.AttributeName = AV.AttributeName) AND (%1.TemplateFileName = AV.TemplateFileName)")
              .arg(def);
    // The subselect does not filter on COMName, so this condition is what keeps the values of
    // another pack with the same file and attribute names from being matched.
    if (pack)
        sql += QStringLiteral(" AND (%1.COMName = AV.COMName)").arg(def);
    // The filter is on the definition table, whose rows survive the left join; a filter on AV here
    // would turn it into an inner join in effect.
    sql += QStringLiteral(" WHERE %1.TemplateFileName='").arg(def) + q(TemplateFileName) + "'";
    if (pack)
        sql += QStringLiteral(" AND %1.COMName = '").arg(def) + q(COMName) + "'";
    return sql;
}

// Every column of one object with its value of a template or pack column attribute.
QString columnsWithAttributeValue(const QString *COMName, const QString &project, const QString &Connection,
                                  const QString &TableName, const QString &TemplateFileName,
                                  const QString &AttributeName, bool packValueColumns)
{
    // A null COMName means a plain template, otherwise the pointer gives the pack's COMName. It
    // decides both the value table and, further down, whether the values are filtered by COMName.
    const QString val = COMName ? QStringLiteral("tblTemplateTPAKColumnAttributeValue")
                                : QStringLiteral("tblTemplateColumnAttributeValue");
    // The wide form takes COMName, TemplateFileName and AttributeName from AV, so they are Null
    // for a column without a stored value; ProjectName, TableName and ColumnName come from
    // tblColumn and are there for every row. AV.COMName is read from the pack value table, so
    // packValueColumns goes with a COMName that is not null.
    QString sql = packValueColumns
        ? QStringLiteral("SELECT AV.COMName, AV.TemplateFileName, tblColumn.ProjectName, tblColumn.TableName, "
                         "tblColumn.ColumnName, AV.AttributeName, AV.Value")
        : QStringLiteral("SELECT  tblColumn.ProjectName, tblColumn.TableName, tblColumn.ColumnName, AV.Value");
    // The attribute is picked inside the subselect so that the left join still returns each column
    // of the object, with a Null Value where nothing is stored. For an object with three columns
    // of which one has a value, the result has three rows, two of them with a Null Value.
    sql += " FROM tblColumn LEFT JOIN (select * from " + val + " WHERE AttributeName='" + q(AttributeName)
        + "' AND ProjectName = '" + project + "' AND [Connection] = '" + q(Connection) + "' AND TemplateFileName = '"
        + q(TemplateFileName) + "'";
    if (COMName)
        sql += " AND COMName = '" + q(*COMName) + "'";
    // The subselect spans all tables of the connection; the join on TableName and ColumnName
    // brings each value to its own column, and the outer WHERE keeps one object's columns.
    // Sequence gives the order in which the columns are stored for that object, independent of
    // which of them have values.
    sql += ") AS AV ON (tblColumn.ProjectName = AV.ProjectName) AND (tblColumn.[Connection] = AV.[Connection]) AND "
           "(tblColumn.TableName = AV.TableName) AND (tblColumn.ColumnName = AV.ColumnName) WHERE "
           "tblColumn.ProjectName = '"
        + project + "' AND tblColumn.[Connection] = '" + q(Connection) + "' AND tblColumn.TableName = '"
        + q(TableName) + "' ORDER BY tblColumn.Sequence";
    return sql;
}

// Gives the definition table for a level; adding "Value" to the result gives the matching value
// table. For example, "tblTemplate" with "TABLE" gives tblTemplateTableAttribute, whose values are
// in tblTemplateTableAttributeValue.
QString levelTable(const QString &prefix, const QString &Level, bool pack)
{
    // The comparison is case-sensitive, so callers pass the level in capitals; "Column" would not
    // match here and would fall through to the choices below.
    if (Level == QLatin1String("COLUMN"))
        return prefix + QStringLiteral("ColumnAttribute");
    // Packs have no global table in this scheme: any level other than "COLUMN" leads a pack to its
    // table attributes, while a plain template with an unmatched level goes on to the global ones.
    if (Level == QLatin1String("TABLE") || pack)
        return prefix + QStringLiteral("TableAttribute");
    return prefix + QStringLiteral("GlobalAttribute");
}

} // namespace

// Inserts or updates one attribute definition, found by file name, AttributeName and, for packs,
// COMName. The four public setters for definitions all end here and differ only in the table and
// in whether they pass a COMName. The values that projects have given the attribute are not
// touched; dropping outdated ones is the job of checkAttributeChanged.
void UIDataLayer::storeDefinition(const QString &definitionTable, const QString &TemplateFileName,
                                  const std::optional<QString> &COMName, const QString &AttributeName,
                                  const QString &Description, const Variant &Check, const QString &List,
                                  const Variant &Required)
{
    // Convert first, so that an invalid flag fails before anything is written.
    const bool check = Check.toBool();
    // Required is converted up here as well: a conversion that fails after addNew would leave a
    // new row begun and not written.
    const bool required = Required.toBool();
    // COMName is put in the filter only when it is given, as the plain template tables are
    // addressed without it. An empty but present COMName still counts as given and is compared as
    // an empty text.
    Recordset records = GetWritableRecordSet("SELECT * FROM " + definitionTable + " WHERE TemplateFileName='"
                                             + q(TemplateFileName) + "'"
                                             + (COMName ? " AND COMName='" + q(*COMName) + "'" : QString())
                                             + " AND AttributeName='" + q(AttributeName) + "'");
    // Both ends at once means that the result is empty, so a row is added. Otherwise the record is
    // at the found row and the fields below overwrite it, which keeps one definition per key when
    // the same attribute is declared again.
    if (records.eof() && records.bof())
        records.addNew();
    // The key columns are written in the update case too, where the filter has just matched them.
    // An update thus takes over the caller's spelling of the names.
    Fields fields = {{QStringLiteral("TemplateFileName"), TemplateFileName}};
    if (COMName)
        fields.append({QStringLiteral("COMName"), *COMName});
    // An empty List is stored as Null. checkAttributeChanged accepts both Null and the empty text
    // for an empty List, so a definition written here compares as unchanged when it is declared
    // again without a list.
    fields.append({{QStringLiteral("AttributeName"), AttributeName},
                   {QStringLiteral("Description"), Description},
                   {QStringLiteral("Check"), check},
                   {QStringLiteral("List"), List.isEmpty() ? Variant::null() : Variant(List)},
                   {QStringLiteral("Required"), required}});
    // The fields are set and written as one record, so a new row reaches the table with its key
    // and its flags together.
    setFields(records, fields);
    records.update();
    records.close();
}

// Passes no COMName, so neither the filter nor the written fields mention that column.
void UIDataLayer::SetTemplateColumnAttribute(const QString &TemplateFileName, const QString &AttributeName,
                                             const QString &Description, const Variant &Check, const QString &List,
                                             const Variant &Required)
{
    withTrail(QStringLiteral("UIDataLayer.SetTemplateColumnAttribute"), [&] {
        storeDefinition(QStringLiteral("tblTemplateColumnAttribute"), TemplateFileName, std::nullopt, AttributeName,
                        Description, Check, List, Required);
    });
}

// Whether Global is given chooses the table, and its content is not read: with any value in it, a
// False one too, the definition goes to tblTemplateGlobalAttribute, and only a missing one leads
// to tblTemplateTableAttribute.
void UIDataLayer::SetTemplateTableAttribute(const QString &TemplateFileName, const QString &AttributeName,
                                            const QString &Description, const Variant &Check, const QString &List,
                                            const Variant &Required, const std::optional<Variant> &Global)
{
    withTrail(QStringLiteral("UIDataLayer.SetTemplateTableAttribute"), [&] {
        storeDefinition(Global ? QStringLiteral("tblTemplateGlobalAttribute") : QStringLiteral("tblTemplateTableAttribute"),
                        TemplateFileName, std::nullopt, AttributeName, Description, Check, List, Required);
    });
}

// Deletes the stored values of an attribute when its incoming Check or List differs from the
// stored definition, since those values were given under the old terms. It compares with what is
// in the definition table now, so it has to run before storeDefinition writes the new definition;
// afterwards both would agree and the old values would stay.
void UIDataLayer::checkAttributeChanged(const QString &definitionTable, const QString &valueTable,
                                        const QString &owner, const QString &AttributeName, const Variant &Check,
                                        const QString &List)
{
    // The owner text is a finished SQL condition with its literals already quoted by the caller.
    // It is used against the definition table and again in the DELETE on the value table, so it
    // may name only columns that both tables have.
    const QString base = QStringLiteral("SELECT * FROM ") + definitionTable + " WHERE " + owner
        + " and AttributeName = '" + q(AttributeName) + "'";
    // An attribute without a stored definition is no change.
    if (!exists(base))
        return;
    // The second query is the first one narrowed by the new Check and List, so no row means that
    // one of them changed. With a stored List of "A,B" and an incoming "A,B,C" nothing matches and
    // the values go; a change of Description or Required alone is not looked at and keeps them.
    const QString same = base + " and [Check] = " + UIDataLayerSql::flag(Check.toBool())
        + (List.isEmpty() ? QStringLiteral(" and (List Is Null or List = '')")
                          : QStringLiteral(" and List = '") + q(List) + "'");
    // The condition names no project, connection or table, so the values are deleted in every
    // project that holds them, not just the open one.
    if (!exists(same))
        ExecuteSQL(QStringLiteral("DELETE FROM ") + valueTable + " WHERE " + owner + " AND AttributeName = '"
                   + q(AttributeName) + "'");
}

// Takes the same leading arguments as the definition setters, but leaves Description and Required
// unnamed because they do not affect whether stored values still fit. Level has to name the table
// that the definition is then stored in, or the comparison is made with another attribute set.
void UIDataLayer::CheckTemplateAttributeChanged(const QString &TemplateFileName, const QString &AttributeName,
                                                const QString &, const Variant &Check, const QString &List,
                                                const Variant &, const QString &Level)
{
    withTrail(QStringLiteral("UIDataLayer.CheckTemplateAttributeChanged"), [&] {
        const QString definition = levelTable(QStringLiteral("tblTemplate"), Level, false);
        checkAttributeChanged(definition, definition + QStringLiteral("Value"),
                              QStringLiteral("TemplateFileName = '") + q(TemplateFileName) + "'", AttributeName, Check,
                              List);
    });
}

// The pack counterpart. COMName is part of the owner condition, so a changed attribute clears only
// the values stored under this COMName, not those of another pack with the same template file
// name.
void UIDataLayer::CheckTPAKAttributeChanged(const QString &TemplateFileName, const QString &COMName,
                                            const QString &AttributeName, const QString &, const Variant &Check,
                                            const QString &List, const Variant &, const QString &Level)
{
    withTrail(QStringLiteral("UIDataLayer.CheckTPAKAttributeChanged"), [&] {
        const QString definition = levelTable(QStringLiteral("tblTemplateTPAK"), Level, true);
        checkAttributeChanged(definition, definition + QStringLiteral("Value"),
                              QStringLiteral("TemplateFileName = '") + q(TemplateFileName) + "' and COMName = '"
                                  + q(COMName) + "'",
                              AttributeName, Check, List);
    });
}

// One row per global attribute of the template, with the open project's value or Null. Global
// values belong to a project and not to an object, so the subselect filters by ProjectName alone
// and no connection or table is asked for. As with the table attributes, that filter stays inside
// the subselect so that attributes without a value are still listed.
Recordset UIDataLayer::GetTemplateGlobalAttributes(const QString &TemplateFileName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTemplateGlobalAttributes"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblTemplate.TemplateFilename, tblTemplate.TemplateGroup, tblTemplate.TemplateName, "
                           "tblTemplate.OutputFileName, tblTemplate.ControlField, tblTemplate.TemplateType, "
                           "tblTemplate.Description, tblTemplate.ModSelected, tblTemplateGlobalAttribute.AttributeName, "
                           "tblTemplateGlobalAttribute.Description, tblTemplateGlobalAttribute.[Check], "
                           "tblTemplateGlobalAttribute.List, tblTemplateGlobalAttribute.[Required], AV.ProjectName, "
                           "AV.Value ")
            + "FROM (tblTemplate INNER JOIN tblTemplateGlobalAttribute ON tblTemplate.TemplateFilename = "
              "tblTemplateGlobalAttribute.TemplateFileName) LEFT JOIN "
            + "(SELECT * FROM tblTemplateGlobalAttributeValue WHERE tblTemplateGlobalAttributeValue.ProjectName = '"
            + project() + "') AS AV "
            + "ON (tblTemplateGlobalAttribute.AttributeName = AV.AttributeName) AND "
              "(tblTemplateGlobalAttribute.TemplateFileName = AV.TemplateFileName) WHERE "
              "tblTemplateGlobalAttribute.TemplateFileName='"
            + q(TemplateFileName) + "'");
    });
}

// The empty COMName passed along is not used, since every place in the helper that reads it
// depends on the pack flag.
Recordset UIDataLayer::GetTemplateTableAttributes(const QString &Connection, const QString &TableName,
                                                  const QString &TemplateFileName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTemplateTableAttributes"), [&] {
        return GetRecordSet(tableAttributesWithValues(false, project(), Connection, TableName, TemplateFileName, {}));
    });
}

// Returns the definitions alone, without values: a column attribute has one value per column, and
// those are read per attribute by GetTemplateColumnAttributeWithColumns.
Recordset UIDataLayer::GetTemplateColumnAttributes(const QString &TemplateFileName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTemplateColumnAttributes"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblTemplateColumnAttribute WHERE TemplateFileName='")
                            + q(TemplateFileName) + "'");
    });
}

// Joins the definition with its template row, so a definition whose template is not in tblTemplate
// gives an empty result. The star takes the columns of both tables, and TemplateFileName therefore
// occurs twice.
Recordset UIDataLayer::GetTemplateColumnAttributeDetails(const QString &TemplateFileName, const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTemplateColumnAttributeDetails"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblTemplateColumnAttribute INNER JOIN tblTemplate ON "
                                           "tblTemplateColumnAttribute.TemplateFileName = tblTemplate.TemplateFileName "
                                           "WHERE tblTemplateColumnAttribute.AttributeName='")
                            + q(AttributeName) + "' AND tblTemplateColumnAttribute.TemplateFileName='"
                            + q(TemplateFileName) + "'");
    });
}

// The null COMName selects the plain template value table, and the false asks for the short column
// list that ends in AV.Value.
Recordset UIDataLayer::GetTemplateColumnAttributeWithColumns(const QString &Connection, const QString &TableName,
                                                             const QString &TemplateFileName,
                                                             const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTemplateColumnAttributeWithColumns"), [&] {
        return GetRecordSet(columnsWithAttributeValue(nullptr, project(), Connection, TableName, TemplateFileName,
                                                      AttributeName, false));
    });
}

// Whether COMName is given decides between the pack and the plain definition table. It counts
// declared attributes, not stored values, so the answer does not depend on the project, and it is
// 0 for a template that declares none.
qint64 UIDataLayer::CountTableAttributes(const QString &TemplateFileName, const std::optional<QString> &COMName)
{
    return withTrail(QStringLiteral("UIDataLayer.CountTableAttributes"), [&] {
        const QString sql = COMName
            ? QStringLiteral("SELECT Count(*) As TableAttributeCount FROM tblTemplateTPAKTableAttribute WHERE "
                             "TemplateFileName='")
                + q(TemplateFileName) + "' AND COMName = '" + q(*COMName) + "'"
            : QStringLiteral("SELECT Count(*) As TableAttributeCount FROM tblTemplateTableAttribute WHERE "
                             "TemplateFileName='")
                + q(TemplateFileName) + "'";
        // The name passed here has to be the alias in both statements above, because the count is
        // read from the result by that name.
        return count(sql, QStringLiteral("TableAttributeCount"));
    });
}

// The same choice by COMName as in CountTableAttributes, made on the column attribute tables.
qint64 UIDataLayer::CountColumnAttributes(const QString &TemplateFileName, const std::optional<QString> &COMName)
{
    return withTrail(QStringLiteral("UIDataLayer.CountColumnAttributes"), [&] {
        const QString sql = COMName
            ? QStringLiteral("SELECT Count(*) As ColumnAttributeCount FROM tblTemplateTPAKColumnAttribute WHERE "
                             "TemplateFileName='")
                + q(TemplateFileName) + "' AND COMName = '" + q(*COMName) + "'"
            : QStringLiteral("SELECT Count(*) As ColumnAttributeCount FROM tblTemplateColumnAttribute WHERE "
                             "TemplateFileName='")
                + q(TemplateFileName) + "'";
        return count(sql, QStringLiteral("ColumnAttributeCount"));
    });
}

// The filter and the field list name the same three keys: project, template file and attribute.
// The two have to stay in step, so that a row written with these fields is the one that this
// filter and GetTemplateGlobalAttributes find later. The names go through q() only in the SQL
// text; as field values they are passed as they are, since doubled quotes would otherwise be
// stored.
void UIDataLayer::SetTemplateGlobalAttributeValue(const QString &TemplateFileName, const QString &AttributeName,
                                                  const QString &Value)
{
    withTrail(QStringLiteral("UIDataLayer.SetTemplateGlobalAttributeValue"), [&] {
        storeValue(QStringLiteral("SELECT * FROM tblTemplateGlobalAttributeValue") + " WHERE ProjectName = '" + project()
                       + "'" + " AND TemplateFileName = '" + q(TemplateFileName) + "'" + " AND AttributeName = '"
                       + q(AttributeName) + "'",
                   {{QStringLiteral("ProjectName"), m_projectName},
                    {QStringLiteral("TemplateFileName"), TemplateFileName},
                    {QStringLiteral("AttributeName"), AttributeName}},
                   QStringLiteral("Value"), Value);
    });
}

// A table attribute's value has five keys. Connection is one of them because two connections of a
// project can hold tables of the same name, each with its own value.
void UIDataLayer::SetTemplateTableAttributeValue(const QString &TemplateFileName, const QString &Connection,
                                                 const QString &TableName, const QString &AttributeName,
                                                 const QString &Value)
{
    withTrail(QStringLiteral("UIDataLayer.SetTemplateTableAttributeValue"), [&] {
        storeValue(QStringLiteral("SELECT * FROM tblTemplateTableAttributeValue WHERE TemplateFileName='")
                       + q(TemplateFileName) + "' AND ProjectName='" + project() + "' AND [Connection]='"
                       + q(Connection) + "' AND TableName='" + q(TableName) + "' AND AttributeName='"
                       + q(AttributeName) + "'",
                   {{QStringLiteral("TemplateFileName"), TemplateFileName},
                    {QStringLiteral("ProjectName"), m_projectName},
                    {QStringLiteral("Connection"), Connection},
                    {QStringLiteral("TableName"), TableName},
                    {QStringLiteral("AttributeName"), AttributeName}},
                   QStringLiteral("Value"), Value);
    });
}

// Adds ColumnName to the keys of a table value. The row is found again through the join on
// project, connection, table and column in columnsWithAttributeValue, so a value stored for a
// column that has no tblColumn row does not show up in that listing.
void UIDataLayer::SetTemplateColumnAttributeValue(const QString &TemplateFileName, const QString &Connection,
                                                  const QString &TableName, const QString &ColumnName,
                                                  const QString &AttributeName, const QString &Value)
{
    withTrail(QStringLiteral("UIDataLayer.SetTemplateColumnAttributeValue"), [&] {
        storeValue(QStringLiteral("SELECT * FROM tblTemplateColumnAttributeValue") + " WHERE TemplateFileName = '"
                       + q(TemplateFileName) + "'" + " AND ProjectName = '" + project() + "'" + " AND [Connection] = '"
                       + q(Connection) + "'" + " AND TableName = '" + q(TableName) + "'" + " AND ColumnName = '"
                       + q(ColumnName) + "'" + " AND AttributeName = '" + q(AttributeName) + "'",
                   {{QStringLiteral("TemplateFileName"), TemplateFileName},
                    {QStringLiteral("ProjectName"), m_projectName},
                    {QStringLiteral("Connection"), Connection},
                    {QStringLiteral("TableName"), TableName},
                    {QStringLiteral("ColumnName"), ColumnName},
                    {QStringLiteral("AttributeName"), AttributeName}},
                   QStringLiteral("Value"), Value);
    });
}

// Definitions only, as in GetTemplateColumnAttributes, with COMName as the second half of the pack
// template's key.
Recordset UIDataLayer::GetTPAKColumnAttributes(const QString &TemplateFileName, const QString &COMName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTPAKColumnAttributes"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblTemplateTPAKColumnAttribute WHERE TemplateFileName='")
                            + q(TemplateFileName) + "' AND COMName='" + q(COMName) + "'");
    });
}

// The join compares COMName as well as the file name; without it, a definition would be paired
// with each pack row that has the same template file name. The filter on tblTemplateTPAK holds for
// the attribute table too, as the join makes both keys equal.
Recordset UIDataLayer::GetTPAKColumnAttributeDetails(const QString &TemplateFileName, const QString &COMName,
                                                     const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTPAKColumnAttributeDetails"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT * FROM tblTemplateTPAKColumnAttribute INNER JOIN tblTemplateTPAK ON "
                           "tblTemplateTPAKColumnAttribute.TemplateFileName = tblTemplateTPAK.TemplateFileName AND "
                           "tblTemplateTPAKColumnAttribute.COMName = tblTemplateTPAK.COMName WHERE "
                           "tblTemplateTPAKColumnAttribute.AttributeName='")
            + q(AttributeName) + "' AND tblTemplateTPAK.TemplateFileName='" + q(TemplateFileName)
            + "' AND tblTemplateTPAK.COMName = '" + q(COMName) + "'");
    });
}

// Gives the same four columns as the plain template version, so a caller can read either result
// alike; only the value table and the COMName filter differ.
Recordset UIDataLayer::GetTPAKColumnAttributeWithColumns(const QString &Connection, const QString &TableName,
                                                         const QString &TemplateFileName, const QString &COMName,
                                                         const QString &AttributeName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTPAKColumnAttributeWithColumns"), [&] {
        return GetRecordSet(columnsWithAttributeValue(&COMName, project(), Connection, TableName, TemplateFileName,
                                                      AttributeName, false));
    });
}

// The wide form of GetTPAKColumnAttributeWithColumns: the same rows in the same order, with the
// value's own keys added. AttributeName comes before TemplateFileName and COMName here, unlike in
// that method, and as all of them are strings the compiler does not notice a swap.
Recordset UIDataLayer::GetTPAKColumnAttributeValues(const QString &Connection, const QString &TableName,
                                                    const QString &AttributeName, const QString &TemplateFileName,
                                                    const QString &COMName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTPAKColumnAttributeValues"), [&] {
        return GetRecordSet(columnsWithAttributeValue(&COMName, project(), Connection, TableName, TemplateFileName,
                                                      AttributeName, true));
    });
}

// COMName reaches storeDefinition as a present optional, which adds it to both the filter and the
// written fields.
void UIDataLayer::SetTPAKColumnAttribute(const QString &TemplateFileName, const QString &COMName,
                                         const QString &AttributeName, const QString &Description,
                                         const Variant &Check, const QString &List, const Variant &Required)
{
    withTrail(QStringLiteral("UIDataLayer.SetTPAKColumnAttribute"), [&] {
        storeDefinition(QStringLiteral("tblTemplateTPAKColumnAttribute"), TemplateFileName, COMName, AttributeName,
                        Description, Check, List, Required);
    });
}

// There is no Global argument as in SetTemplateTableAttribute: packs keep such definitions in the
// table attribute table, which is also where levelTable sends every pack level but "COLUMN".
void UIDataLayer::SetTPAKTableAttribute(const QString &TemplateFileName, const QString &COMName,
                                        const QString &AttributeName, const QString &Description,
                                        const Variant &Check, const QString &List, const Variant &Required)
{
    withTrail(QStringLiteral("UIDataLayer.SetTPAKTableAttribute"), [&] {
        storeDefinition(QStringLiteral("tblTemplateTPAKTableAttribute"), TemplateFileName, COMName, AttributeName,
                        Description, Check, List, Required);
    });
}

Recordset UIDataLayer::GetTPAKTableAttributes(const QString &Connection, const QString &TableName,
                                              const QString &TemplateFileName, const QString &COMName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTPAKTableAttributes"), [&] {
        return GetRecordSet(tableAttributesWithValues(true, project(), Connection, TableName, TemplateFileName, COMName));
    });
}

// Six keys, those of a plain table value plus COMName. tableAttributesWithValues matches on the
// same six, so leaving one out of the filter here could overwrite the value of another pack or
// object.
void UIDataLayer::SetTPAKTableAttributeValue(const QString &TemplateFileName, const QString &COMName,
                                             const QString &Connection, const QString &TableName,
                                             const QString &AttributeName, const QString &Value)
{
    withTrail(QStringLiteral("UIDataLayer.SetTPAKTableAttributeValue"), [&] {
        storeValue(QStringLiteral("SELECT * FROM tblTemplateTPAKTableAttributeValue") + " WHERE TemplateFileName = '"
                       + q(TemplateFileName) + "'" + " AND COMName = '" + q(COMName) + "'" + " AND ProjectName = '"
                       + project() + "'" + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '"
                       + q(TableName) + "'" + " AND AttributeName = '" + q(AttributeName) + "'",
                   {{QStringLiteral("TemplateFileName"), TemplateFileName},
                    {QStringLiteral("COMName"), COMName},
                    {QStringLiteral("ProjectName"), m_projectName},
                    {QStringLiteral("Connection"), Connection},
                    {QStringLiteral("TableName"), TableName},
                    {QStringLiteral("AttributeName"), AttributeName}},
                   QStringLiteral("Value"), Value);
    });
}

// The fullest key of the value tables: seven columns, from the template file and COMName down to
// the column and the attribute. A new key column would have to be added to the filter, to the
// field list and to the join in columnsWithAttributeValue alike.
void UIDataLayer::SetTPAKColumnAttributeValue(const QString &TemplateFileName, const QString &COMName,
                                              const QString &Connection, const QString &TableName,
                                              const QString &ColumnName, const QString &AttributeName,
                                              const QString &Value)
{
    withTrail(QStringLiteral("UIDataLayer.SetTPAKColumnAttributeValue"), [&] {
        storeValue(QStringLiteral("SELECT * FROM tblTemplateTPAKColumnAttributeValue") + " WHERE TemplateFileName = '"
                       + q(TemplateFileName) + "'" + " AND COMName = '" + q(COMName) + "'" + " AND ProjectName = '"
                       + project() + "'" + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '"
                       + q(TableName) + "'" + " AND ColumnName = '" + q(ColumnName) + "'" + " AND AttributeName = '"
                       + q(AttributeName) + "'",
                   {{QStringLiteral("TemplateFileName"), TemplateFileName},
                    {QStringLiteral("COMName"), COMName},
                    {QStringLiteral("ProjectName"), m_projectName},
                    {QStringLiteral("Connection"), Connection},
                    {QStringLiteral("TableName"), TableName},
                    {QStringLiteral("ColumnName"), ColumnName},
                    {QStringLiteral("AttributeName"), AttributeName}},
                   QStringLiteral("Value"), Value);
    });
}
