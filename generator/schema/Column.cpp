// A column: its values, name forms, loads and the attribute values scripts ask for.
#include "generator/schema/Column.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/ColumnCodeName.h"
#include "generator/schema/Columns.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/FirstFieldText.h"
#include "generator/schema/Table.h"
#include "platform/com/ComError.h"

namespace {
// Holds one repository row as a column or procedure parameter, derives from it the names and
// parameter forms used in generated code, and answers scripts that ask for attribute values or
// type mappings. A load fills the row values first, then the lookup, which is found by connection,
// table and column name, and last the project name that the attribute reads use. Lookup, mapping
// and attribute reads go to the details shared by the object's columns when these cover the
// column, and otherwise to a statement of their own. Names are quoted for SQL by the parent
// table's dialect, or by the column's own when it has no parent.
const QString graveAccent = QStringLiteral("`");

// The row's field as text; a Null field gives the empty text.
Variant textOf(const ado::Recordset &row, const char *field)
{
    return Variant(row.field(QString::fromLatin1(field)).toString());
}
} // namespace

Table *Column::Parent() const
{
    return m_parent;
}

// The parent is a guarded pointer that turns null when the table is destroyed, so a column that
// outlives its table goes over to its own dialect. While there is a parent, a dialect set with
// setGeneratedSql has no effect.
GeneratedSql Column::generatedSql() const
{
    return m_parent ? m_parent->generatedSql() : m_dialect;
}

void Column::setParentTable(Table *table)
{
    m_parent = table;
}

QString Column::CompressedColumnName() const
{
    return CompressedName(codeName());
}

// Tries the cheapest source first: the name alone, then the parent's list, then a repository read.
// Nothing is kept between calls, so a changed name or parent takes effect at once, but each call
// may build the list again.
QString Column::codeName() const
{
    const QString name = m_columnName.toString();
    if (!CodeNameDependsOnOthers(name))
        return DistinctCodeNames().of(name);
    // setValuesFromRow leaves the parameter type empty for an ordinary column, so a non-empty one
    // marks a procedure parameter. It decides which list the name has to be distinct in.
    const bool parameter = !m_parameterType.toString().isEmpty();
    // The columns of the table the column came with, when it is one of them; a column loaded
    // alone (a relationship's, a lookup item's) reads its object's columns.
    if (m_parent) {
        QStringList names;
        // Takes the plain ColumnName of each entry and not its codeName, which could call back
        // into this method without end.
        for (const auto &column : parameter ? m_parent->ProcedureParameters() : m_parent->Columns())
            names << column->ColumnName().toString();
        // The parent's list counts only if it holds this very name, letter case included. If not,
        // the repository read below decides.
        if (names.contains(name))
            return DistinctCodeNames(names).of(name);
    }
    return ColumnCodeName(m_projectName, m_connection, m_tableName, name, parameter);
}

QString Column::SQLEncodedColumnName() const
{
    // The name is quoted first and converted last, because a plain grave accent in generated text
    // turns into a blank in the output. Code that needs the SQL name itself uses sqlEncodedName.
    return doc::keptGraveAccents(sqlEncodedName());
}

QString Column::sqlEncodedName() const
{
    return generatedSql().encodeName(m_columnName);
}

// Gives the quote that a literal of this type needs in SQL. The type must match a listed name
// exactly, in lower case: "nvarchar" gives a single quote, while "int" or "VarChar" gives the
// empty text.
QString Column::FieldDelimiter() const
{
    static const QStringList delimited = {QStringLiteral("varchar"), QStringLiteral("char"), QStringLiteral("nchar"),
                                          QStringLiteral("nvarchar"), QStringLiteral("text"), QStringLiteral("ntext")};
    return delimited.contains(m_columnType.toString()) ? QStringLiteral("'") : QString();
}

QString Column::SafeColumnName() const
{
    return MakeSafeName(codeName());
}

// In a call that works by primary key, the key fields go in and the other columns come back.
// PKParameterType tests the same flag, so "In" goes with "ByVal" and "Out" with "ByRef"; change
// the two together.
QString Column::PKParameterDirection() const
{
    return m_primaryKeyField.toBool() ? QStringLiteral("In") + graveAccent : QStringLiteral("Out");
}

QString Column::PKParameterType() const
{
    return m_primaryKeyField.toBool() ? QStringLiteral("ByVal") : QStringLiteral("ByRef");
}

// A save turns on the auto-increment flag and not on the key flag: the database makes that value,
// so it comes back to the caller. SPSaveParameterType must keep the same test.
QString Column::SPSaveParameterDirection() const
{
    return m_autoIncrement.toBool() ? QStringLiteral("Out") : QStringLiteral("In") + graveAccent;
}

QString Column::SPSaveParameterType() const
{
    return m_autoIncrement.toBool() ? QStringLiteral("ByRef") : QStringLiteral("ByVal");
}

// The grave accent becomes the blank between "ref" and what follows it. An ordinary column gives
// the empty text, since C# passes by value without a keyword.
QString Column::SPCSharpSaveParameterType() const
{
    return m_autoIncrement.toBool() ? QStringLiteral("ref") + graveAccent : QString();
}

QString Column::CompressedFiller25() const
{
    return doc::filler25(CompressedColumnName());
}

// Copies the fields as they come, so a Null stays Null in most of the values. The field checks
// further down let one method take column rows, parameter rows and key-column rows, which don't
// all carry the same fields.
void Column::setValuesFromRow(const ado::Recordset &row, bool parameter)
{
    m_connection = row.field(QStringLiteral("Connection"));
    m_tableName = row.field(QStringLiteral("TableName"));
    m_sequence = row.field(QStringLiteral("Sequence"));
    m_columnName = row.field(QStringLiteral("ColumnName"));
    // The empty text for ordinary columns is what codeName tests to tell them from parameters.
    m_parameterType = parameter ? row.field(QStringLiteral("ParameterType")) : Variant(QString());
    m_columnType = row.field(QStringLiteral("Type"));
    m_fixed = row.field(QStringLiteral("Fixed"));
    m_allowNull = row.field(QStringLiteral("AllowNull"));
    m_autoIncrement = row.field(QStringLiteral("AutoIncrement"));
    m_definedSize = row.field(QStringLiteral("DefinedSize"));
    m_numericScale = row.field(QStringLiteral("NumericScale"));
    m_precision = row.field(QStringLiteral("Precision"));
    // Parameter rows may lack the key flag and the query expression: a parameter has neither.
    const bool keyFields = !parameter || row.fields().contains(QStringLiteral("PrimaryKeyField"));
    // The presence of PrimaryKeyField stands for both fields, so a parameter row that has it must
    // have SQLColumnFullName too. Without them the parameter counts as no key, and the parameter
    // forms still get a truth value to read.
    m_primaryKeyField = keyFields ? row.field(QStringLiteral("PrimaryKeyField")) : Variant(false);
    m_sqlColumnFullName = keyFields ? textOf(row, "SQLColumnFullName") : Variant(QString());
    // Parameters and key-column rows carry no order fact: they are never sorted by a list.
    m_orderable = row.fields().contains(QStringLiteral("Orderable")) ? row.field(QStringLiteral("Orderable"))
                                                                      : Variant(false);
}

// Only the project name is used. Connection, table and column name must already be set on the
// column, because the lookup is found by them.
void Column::Load(const QString &ProjectName, const Variant &, const Variant &, const Variant &)
{
    withTrail(QStringLiteral("Column.Load"), [&] {
        LoadLookup(ProjectName);
        // Each load clears this flag, so a caller that wants the lookup items left out has to set
        // it after loading.
        m_dontLoadLookupList = false;
        m_projectName = ProjectName;
    });
}

// Unlike Load, this reads the column's own row first, so the object can be used without a
// collection. The parent is left as it was.
void Column::LoadSingleCol(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                           const Variant &ColumnName)
{
    withTrail(QStringLiteral("Column.LoadSingleCol"), [&] {
        ado::Recordset rows = KavoGenGetRecordSet(
            {QStringLiteral("SELECT * FROM tblColumn WHERE TableName = ? And [Connection] = ? And ProjectName = ? And "
                            "tblColumn.ColumnName = ? ORDER BY Sequence;"),
             {TableName, Connection, ProjectName, ColumnName}});
        // If several rows match, the last one in Sequence order stays. With no row the values
        // remain as they were.
        for (; !rows.eof(); rows.moveNext())
            setValuesFromRow(rows, false);
        rows.close();
        m_dontLoadLookupList = false;
        // Has to follow the row loop: the lookup is searched by the connection, table and column
        // name that the row has just set.
        LoadLookup(ProjectName);
        m_projectName = ProjectName;
    });
}

// The check is needed because the column can be loaded with another object's values while it still
// holds the earlier details. The pointer returned is not owned and is valid only as long as the
// column keeps these details.
ColumnDetails *Column::detailsFor(const QString &ProjectName) const
{
    return m_details && m_details->covers(ProjectName, m_connection, m_tableName) ? m_details.get() : nullptr;
}

// Gives a copy that the caller may change without touching the shared values. lookupOf never
// returns null, so its result needs no check.
Column::Lookup Column::readLookup(const QString &ProjectName) const
{
    return *lookupOf(ProjectName);
}

// The values stay Empty until a load has run, which differs from the empty texts of a column that
// was loaded and has no lookup.
const Column::Lookup &Column::lookupValues() const
{
    static const Lookup notLoaded;
    return m_lookup ? *m_lookup : notLoaded;
}

// Gets one lookup row, from the shared details or by its own statement, and turns it into texts
// and quoted names. Both sources go through the same row type, so the conversion below is written
// once.
std::shared_ptr<const Column::Lookup> Column::lookupOf(const QString &ProjectName) const
{
    std::optional<ColumnDetails::LookupRow> row;
    if (ColumnDetails *details = detailsFor(ProjectName)) {
        row = details->lookup(m_columnName.toString());
    } else {
        ado::Recordset rows = KavoGenGetRecordSet(
            {QStringLiteral("SELECT RelatedTable, RelatedColumn, DisplayColumn, "
                            "LookupDataSource,RelatedParameterColumn,RelatedParameterValue, tblConnection.[Connection] "
                            "AS LookupConnection, tblConnection.ConnectionString, tblConnection.ConnectionType, "
                            "tblConnection.DBMSName From tblDropdown INNER JOIN tblConnection ON "
                            "(tblDropdown.RelatedConnection = tblConnection.[Connection] AND tblDropdown.ProjectName = "
                            "tblConnection.ProjectName) WHERE tblDropdown.ProjectName = ? AND tblDropdown.[Connection] "
                            "= ? AND tblDropdown.TableName = ? AND tblDropdown.ColumnName = ?"),
             {ProjectName, m_connection, m_tableName, m_columnName}});
        if (!rows.eof()) {
            row = ColumnDetails::LookupRow::fromCurrentRow(rows);
        }
        rows.close();
    }
    // No row means that the column has no lookup, or that its related connection is not recorded
    // for the project, as the inner join then drops it.
    if (!row) {
        // Built on first use and then shared by all columns without a lookup. It is const, so no
        // column can change it for the others.
        static const std::shared_ptr<const Lookup> none = [] {
            auto empty = std::make_shared<Lookup>();
            for (Variant *value : {&empty->dataSource, &empty->relatedTable, &empty->sqlEncodedRelatedTable,
                                   &empty->relatedColumn, &empty->sqlEncodedRelatedColumn, &empty->displayColumn,
                                   &empty->sqlEncodedDisplayColumn, &empty->connectionName, &empty->connectionString,
                                   &empty->connectionType, &empty->parameterColumn, &empty->parameterValue})
                *value = QString();
            return empty;
        }();
        return none;
    }
    auto made = std::make_shared<Lookup>();
    Lookup &lookup = *made;
    // Null fields read as empty texts.
    lookup.dataSource = row->dataSource.toString();
    lookup.relatedTable = row->relatedTable.toString();
    lookup.connectionName = row->connectionName.toString();
    lookup.connectionString = row->connectionString.toString();
    lookup.connectionType = row->connectionType.toString();
    // The look-up's names are quoted as the look-up's own connection's database reads them.
    const GeneratedSql lookupDialect = GeneratedSql::of(row->dbmsName.toString(), lookup.connectionString.toString());
    // The table name may have several parts, such as a schema and a table, so it is quoted as a
    // qualified name. The column names below are quoted as single names.
    lookup.sqlEncodedRelatedTable = lookupDialect.encodeQualifiedName(lookup.relatedTable.toString());
    lookup.relatedColumn = row->relatedColumn.toString();
    lookup.sqlEncodedRelatedColumn = lookupDialect.encodeName(lookup.relatedColumn);
    lookup.displayColumn = row->displayColumn.toString();
    lookup.sqlEncodedDisplayColumn = lookupDialect.encodeName(lookup.displayColumn);
    const QString parameterColumn = row->relatedParameterColumn.toString();
    // A lookup without a parameter column keeps the empty text here, so that no quotes are put
    // around an empty name and a script can test for it.
    lookup.parameterColumn = parameterColumn.isEmpty() ? QString() : lookupDialect.encodeName(parameterColumn);
    lookup.parameterValue = row->relatedParameterValue.toString();
    return made;
}

void Column::LoadLookup(const QString &ProjectName)
{
    m_lookup = lookupOf(ProjectName);
}

// Finds the first mapping for the column's type and the attribute name, then expands the macros in
// it for this column. The shared list holds the unexpanded text, because the result differs from
// column to column.
QString Column::MappedFieldAttribute(const Variant &AttributeName)
{
    return withTrail(QStringLiteral("Column.MappedFieldAttribute"), [&] {
        if (ColumnDetails *details = detailsFor(m_projectName)) {
            // With details at hand the pointer is never null: a type without mappings gives an
            // empty list. The statement below therefore runs only for a column without matching
            // details.
            if (const QList<ColumnDetails::Value> *mappings = details->mappings(m_columnType.toString())) {
                const ColumnDetails::Value *found = nullptr;
                for (const ColumnDetails::Value &mapping : *mappings) {
                    if (ColumnDetails::sameName(mapping.attributeName, AttributeName.toString())) {
                        found = &mapping;
                        break;
                    }
                }
                // A missing mapping is expanded as the empty text.
                return ExpandValueMacros(m_projectName, found ? found->value : QString());
            }
        }
        const QString mapping
            = firstFieldText({QStringLiteral("SELECT AttributeName, FieldType, Mapping From tblExtAttributeMapping "
                                             "WHERE FieldType = ? And AttributeName = ?"),
                              {m_columnType, AttributeName}},
                             QStringLiteral("Mapping"));
        return ExpandValueMacros(m_projectName, mapping);
    });
}

// The value of the first row of a column's loaded attribute values with this attribute name (and
// template, when one is given), or nothing when the column has no such row.
static std::optional<QString> columnLoadedAttributeValue(const QList<ColumnDetails::Value> &rows,
                                                         const QString &attributeName,
                                                         const std::optional<QString> &templateFileName)
{
    for (const ColumnDetails::Value &row : rows) {
        // Names match without regard to ASCII case. When no template is given, the template name
        // of the row is not looked at.
        if (ColumnDetails::sameName(row.attributeName, attributeName)
            && (!templateFileName || ColumnDetails::sameName(row.templateFileName, *templateFileName)))
            return row.value;
    }
    return std::nullopt;
}

// Uses the project name of the last load, so the column must have been loaded before. A missing
// attribute gives the empty text, the same as one stored empty.
QString Column::AttributeValue(const Variant &AttributeName)
{
    return withTrail(QStringLiteral("Column.AttributeValue"), [&] {
        // While a table renders, its columns' values are already loaded: a script asking for
        // one costs no statement.
        if (ColumnDetails *details = detailsFor(m_projectName))
            return columnLoadedAttributeValue(details->attributeValues(m_columnName.toString()),
                                              AttributeName.toString(), std::nullopt)
                .value_or(QString());
        return firstFieldText(
            {QStringLiteral("SELECT AttributeName, Value From tblColumnAttributeValue Where ProjectName = ? And "
                            "[Connection] = ? And TableName = ? And ColumnName = ? And AttributeName = ?"),
             {m_projectName, m_connection, m_tableName, m_columnName, AttributeName}},
            QStringLiteral("Value"));
    });
}

// Works as AttributeValue does, but on the values stored per template: the same attribute name may
// occur under several templates, so both names have to match.
QString Column::TemplateAttributeValue(const Variant &AttributeName, const Variant &TemplateFileName)
{
    return withTrail(QStringLiteral("Column.TemplateAttributeValue"), [&] {
        if (ColumnDetails *details = detailsFor(m_projectName))
            return columnLoadedAttributeValue(details->templateAttributeValues(m_columnName.toString()),
                                              AttributeName.toString(), TemplateFileName.toString())
                .value_or(QString());
        return firstFieldText(
            {QStringLiteral("SELECT * From tblTemplateColumnAttributeValue Where ProjectName = ? And [Connection] = ? "
                            "And TableName = ? And ColumnName = ? And TemplateFileName = ? And AttributeName = ?"),
             {m_projectName, m_connection, m_tableName, m_columnName, TemplateFileName, AttributeName}},
            QStringLiteral("Value"));
    });
}
