// The Column element of the project document: name forms and type facts, attribute values and
// code mappings with their value macros expanded, the lookup block and the column-script lines.
#include "generator/schema/Column.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/UserQuestions.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/frmScriptor.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QHash>

// Turns one column into its stretch of the project document, appended to a UTF-8 byte buffer. The
// public entry points all go through render, which writes the column's own fields first, then
// attribute values, template attribute values, the lookup block, the code mappings and last the
// text of the column script. Rows come from the shared ColumnDetails when detailsFor yields one
// and otherwise from statements run for this column alone, and both ways end in
// columnRenderAttributeRun. Stored values have their {$...} tokens expanded before their percent
// codes are decoded. The script part depends on the script host's current column, which has to be
// set before rendering.
const QString Column::InvalidMacroText = QStringLiteral("Invalid Macro ");

QString Column::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Column.RenderXML"), [&] {
        QByteArray out;
        render(out, ProjectName, true);
        return QString::fromUtf8(out);
    });
}

// The unnamed second argument only selects this overload and its value is not read. The result
// lacks the enclosing Column tags, so the caller has to supply a parent element.
QString Column::RenderXML(const QString &ProjectName, const Variant &)
{
    return withTrail(QStringLiteral("Column.RenderXML"), [&] {
        QByteArray out;
        render(out, ProjectName, false);
        return QString::fromUtf8(out);
    });
}

// Appends straight to the caller's buffer, which spares the round trip through QString that the
// RenderXML overloads make.
void Column::appendXML(QByteArray &out, const QString &ProjectName)
{
    withTrail(QStringLiteral("Column.RenderXML"), [&] { render(out, ProjectName, true); });
}

void Column::render(QByteArray &out, const QString &ProjectName, bool withTags)
{
    if (withTags)
        doc::appendStartLine(out, u"Column");
    const QString name = m_columnName.toString();
    const QString code = codeName();
    const QString compressed = CompressedName(code);
    doc::appendValueLine(out, u"Sequence", m_sequence);
    // The sequence counted from zero: a column with Sequence 1 gets SequenceZB 0.
    doc::appendValueLine(out, u"SequenceZB", Variant::subtract(m_sequence, Variant(1)));
    doc::appendValueLinesWithSafeForms(out, u"ColumnName", m_columnName);
    doc::appendValueLine(out, u"SafeColumnName", MakeSafeName(code));
    doc::appendValueLine(out, u"CompressedColumnName", compressed);
    // The name as a parameter or local of the .NET code: a keyword or a leading digit made valid.
    doc::appendValueLine(out, u"CSColumnIdentifier", CSharpIdentifierName(code));
    doc::appendValueLine(out, u"VBColumnIdentifier", VBIdentifierName(code));
    // Pads the compressed name to 25 characters with grave accents: a name of 10 characters gets
    // 15 of them, one of 25 or more gets an empty element. The filler form leaves these accents
    // uncoded, where a value line would write each as %60.
    doc::appendFillerLine(out, u"CompressedFiller25", doc::filler25(compressed));
    doc::appendValueLine(out, u"ProperColumnName", ProperCaseName(m_columnName));
    doc::appendValueLinesWithSafeForms(out, u"SQLEncodedColumnName", sqlEncodedName());
    // This element and SQLArgumentType are left out altogether when empty, whereas the other
    // fields here are written even without a value.
    if (!m_parameterType.toString().isEmpty())
        doc::appendValueLine(out, u"ParameterType", m_parameterType);
    if (!m_sqlArgumentType.isEmpty())
        doc::appendValueLinesWithSafeForms(out, u"SQLArgumentType", m_sqlArgumentType);
    doc::appendValueLine(out, u"ColumnType", m_columnType);
    doc::appendValueLine(out, u"Fixed", m_fixed);
    doc::appendValueLine(out, u"AllowNull", m_allowNull);
    doc::appendValueLine(out, u"AutoIncrement", m_autoIncrement);
    doc::appendValueLine(out, u"DefinedSize", m_definedSize);
    doc::appendValueLine(out, u"NumericScale", m_numericScale);
    doc::appendValueLine(out, u"Precision", m_precision);
    doc::appendValueLine(out, u"PrimaryKeyField", m_primaryKeyField);
    doc::appendValueLine(out, u"Orderable", m_orderable);
    doc::appendValueLinesWithSafeForms(out, u"SQLNonAliasedColumnName", m_sqlColumnFullName);

    // Both branches have to write the same kinds in the same order, attributes, template
    // attributes, lookup, mappings, so that the document does not depend on where the rows came
    // from.
    if (ColumnDetails *details = detailsFor(ProjectName)) {
        const QString columnName = m_columnName.toString();
        appendValueRuns(out, ProjectName, details->attributeValues(columnName), false);
        appendValueRuns(out, ProjectName, details->templateAttributeValues(columnName), true);
        appendLookupXML(out, ProjectName);
        // An empty list means the type has no mappings and writes nothing; a null pointer instead
        // sends the column to its own statement.
        if (const QList<ColumnDetails::Value> *mappings = details->mappings(m_columnType.toString()))
            appendValueRuns(out, ProjectName, *mappings, false);
        else
            appendMappingRuns(out, ProjectName);
    } else {
        // The condition is shared by the two statements below. Its values are bound to the
        // question marks by position, so their order must follow that of the names in the text.
        const RepositoryStatement where{
            QStringLiteral(" Where ProjectName = ? And [Connection] = ? And TableName = ? And ColumnName = ?"
                           " ORDER BY AttributeName"),
            {ProjectName, m_connection, m_tableName, m_columnName}};
        appendAttributeRuns(out, ProjectName,
                            QStringLiteral("SELECT AttributeName, Value From tblColumnAttributeValue") + where,
                            QStringLiteral("Value"), false);
        // Selects all fields because appendAttributeRuns also needs TemplateFileName to build the
        // element name.
        appendAttributeRuns(out, ProjectName, QStringLiteral("SELECT * From tblTemplateColumnAttributeValue") + where,
                            QStringLiteral("Value"), true);
        appendLookupXML(out, ProjectName);
        appendMappingRuns(out, ProjectName);
    }
    // Takes no column argument: the script host works on its current column, which
    // Columns::appendRendered sets just before. The text is appended uncoded, so markup that a
    // script produces stays markup.
    doc::appendText(out, frmScriptor::instance().RenderColumn());
    if (withTags)
        doc::appendEndLine(out, u"Column");
}

void Column::appendMappingRuns(QByteArray &out, const QString &ProjectName)
{
    appendAttributeRuns(out, ProjectName,
                        {QStringLiteral("SELECT AttributeName, FieldType, Mapping From tblExtAttributeMapping WHERE "
                                        "FieldType = ? ORDER BY AttributeName"),
                         {m_columnType}},
                        QStringLiteral("Mapping"), false);
}

namespace {
// One attribute's run; a description is the user's text and is shown in pages, also in server
// controls, so it gets the safe forms too. Attribute values and mappings are stored as the grids
// store them, with "<", ">" and "&" coded.
void columnRenderAttributeRun(QByteArray &out, const QString &name, const QString &storedValue)
{
    // Most values hold no code at all and are their own decoded text.
    const QString value = storedValue.contains(QLatin1Char('%')) ? DecodeParameterValue(storedValue) : storedValue;
    // The comparison is exact, including case, so only an attribute spelled this way gets the
    // HTML, VB, CS and ControlHTML forms beside its plain element.
    if (name == QLatin1String("Description"))
        doc::appendValueRunsWithShownForms(out, name, value);
    else
        doc::appendValueRun(out, name, value);
}
} // namespace

// Counterpart of appendAttributeRuns for rows already in memory. The two must name and expand
// values alike, or a column would render differently with and without details.
void Column::appendValueRuns(QByteArray &out, const QString &ProjectName, const QList<ColumnDetails::Value> &rows,
                             bool templateAttributes)
{
    for (const ColumnDetails::Value &row : rows) {
        const QString name = templateAttributes ? doc::templateAttributeElement(row.templateFileName, row.attributeName)
                                                : row.attributeName;
        // Expansion comes before decoding, so percent codes inside an inserted property value are
        // decoded together with the rest of the text.
        columnRenderAttributeRun(out, name, ExpandValueMacros(ProjectName, row.value));
    }
}

void Column::appendAttributeRuns(QByteArray &out, const QString &ProjectName, const RepositoryStatement &statement,
                                 const QString &valueField, bool templateAttributes)
{
    ado::Recordset rows = KavoGenGetRecordSet(statement);
    for (; !rows.eof(); rows.moveNext()) {
        QString name = rows.field(QStringLiteral("AttributeName")).toString();
        // TemplateFileName is read only for template attributes, because the other statements
        // passed in do not select it. File name and attribute name are joined by "--a--".
        if (templateAttributes)
            name = doc::templateAttributeElement(rows.field(QStringLiteral("TemplateFileName")).toString(), name);
        columnRenderAttributeRun(out, name, ExpandValueMacros(ProjectName, rows.field(valueField).toString()));
    }
    rows.close();
}

void Column::appendLookupXML(QByteArray &out, const QString &ProjectName)
{
    const Lookup lookup = readLookup(ProjectName);
    doc::appendValueRun(out, u"LookupDataSource", lookup.dataSource);
    doc::appendValueRunsWithSafeForms(out, u"LookupRelatedTable", lookup.relatedTable);
    doc::appendValueRunsWithSafeForms(out, u"LookupSQLEncodedRelatedTable", lookup.sqlEncodedRelatedTable);
    doc::appendValueRunsWithSafeForms(out, u"LookupRelatedColumn", lookup.relatedColumn);
    doc::appendValueRunsWithSafeForms(out, u"LookupSQLEncodedRelatedColumn", lookup.sqlEncodedRelatedColumn);
    doc::appendValueRunsWithSafeForms(out, u"LookupDisplayColumn", lookup.displayColumn);
    doc::appendValueRunsWithSafeForms(out, u"LookupSQLEncodedDisplayColumn", lookup.sqlEncodedDisplayColumn);
    doc::appendValueRunsWithSafeForms(out, u"LookupParameterColumn", lookup.parameterColumn);
    doc::appendValueRunsWithSafeForms(out, u"LookupParameterValue", lookup.parameterValue);
    doc::appendValueRunsWithSafeForms(out, u"LookupConnectionName", lookup.connectionName);
    doc::appendValueRun(out, u"LookupConnectionString", lookup.connectionString);
    doc::appendValueRun(out, u"LookupConnectionType", lookup.connectionType);
    // List items follow only for the exact data source "LIST". The flag ends a recursion: each
    // item below renders a copy of this same column, which would otherwise write its own list
    // items, and so on without end.
    if (lookup.dataSource.toString() != QLatin1String("LIST") || m_dontLoadLookupList)
        return;

    doc::appendStartLine(out, u"LookupListItems");
    ado::Recordset items
        = KavoGenGetRecordSet({QStringLiteral("SELECT * From tblDropdownList WHERE ProjectName = ? AND [Connection] = "
                                              "? AND TableName = ? AND ColumnName = ?"),
                               {ProjectName, m_connection, m_tableName, m_columnName}});
    for (; !items.eof(); items.moveNext()) {
        doc::appendStartLine(out, u"LookupListItem");
        doc::appendValueLinesWithSafeForms(out, u"LookupListItemKeyValue", items.field(QStringLiteral("ItemKeyValue")));
        doc::appendValueLinesWithSafeForms(out, u"LookupListItemDisplayValue",
                                           items.field(QStringLiteral("ItemDisplayValue")));
        doc::appendValueLine(out, u"LookupListItemSequence", items.field(QStringLiteral("Sequence")));
        // A separate column is loaded for each item, so the flag can be set on it without changing
        // this column. The generated SQL is handed over explicitly from this one.
        Column copy;
        copy.LoadSingleCol(ProjectName, m_connection, m_tableName, m_columnName);
        copy.setGeneratedSql(generatedSql());
        copy.setblnDontLoadLookupList(true);
        // Rendered without tags because LookupListItem already encloses the fields. The copy still
        // writes its lookup elements, but stops before its list items.
        withTrail(QStringLiteral("Column.RenderXML"), [&] { copy.render(out, ProjectName, false); });
        doc::appendEndLine(out, u"LookupListItem");
    }
    items.close();
    doc::appendEndLine(out, u"LookupListItems");
}

// Returns the first token with its braces, so "a{$X}b" gives "{$X}". Empty text means there is no
// token or its closing brace is absent, and the caller then copies the rest as it stands.
QString Column::FindMacroToken(const QString &text)
{
    const qsizetype start = text.indexOf(QLatin1String("{$"));
    if (start < 0)
        return QString();
    const qsizetype end = text.indexOf(QLatin1Char('}'), start);
    return end < 0 ? QString() : text.mid(start, end - start + 1);
}

// Each token is replaced wherever it stands, left to right. The replacement text itself is not
// searched again, so a property whose value holds a token cannot make the expansion run for ever.
QString Column::ExpandValueMacros(const QString &ProjectName, const QString &value)
{
    // Remembers replacements for this one value, so a token that occurs twice costs one property
    // read, and an unknown one asks the user once.
    QHash<QString, QString> replacements;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const QString token = FindMacroToken(value.mid(from));
        if (token.isEmpty())
            break;
        // FindMacroToken saw only the text after from, so the position is looked up again in the
        // whole value. With "a{$Precision}b" and precision 10, the token is at 1, out becomes
        // "a10", from moves to 13, and the final "b" is added after the loop.
        const qsizetype at = value.indexOf(token, from);
        if (!replacements.contains(token))
            replacements.insert(token, ExpandColumnMacro(ProjectName, token));
        out += value.mid(from, at - from) + replacements.value(token);
        from = at + token.size();
    }
    return out + value.mid(from);
}

QString Column::ExpandColumnMacro(const QString &ProjectName, const QString &token)
{
    if (token == QLatin1String("{$CappedDefinedSize}")) {
        // Sizes above 60 become 60: 100 gives "60", while 60 and 30 stay as they are. A Null
        // comparison result falls back to the text of the size itself.
        const Variant over = Variant::compare(m_definedSize, Variant(60));
        return !over.isNull() && over.toLong() > 0 ? QStringLiteral("60") : m_definedSize.toString();
    }
    if (token == QLatin1String("{$DefinedSize}"))
        return m_definedSize.toString();
    if (token == QLatin1String("{$Precision}"))
        return m_precision.toString();
    if (token == QLatin1String("{$NumericScale}"))
        return m_numericScale.toString();

    // Any other token names a project property; its value is this project's one.
    const QString name = token.mid(2, token.size() - 3);
    // The project filter sits inside the joined subquery, not in the outer condition, so a
    // property that exists but has no value for this project still returns a row, with a Null
    // Value.
    ado::Recordset rows = KavoGenGetRecordSet(
        {QStringLiteral("SELECT tblProperty.Name, PV.Value FROM tblProperty LEFT JOIN (SELECT * FROM tblPropertyValue "
                        "WHERE ProjectName = ?) AS PV ON (tblProperty.Name = PV.Name) AND (tblProperty.ArrayIndex = "
                        "PV.ArrayIndex) WHERE tblProperty.Name = ? ORDER BY tblProperty.ArrayIndex"),
         {ProjectName, name}});
    // No row means that tblProperty does not know the name at all. The user is told, the token is
    // replaced by empty text and rendering goes on.
    if (rows.eof()) {
        askUser(InvalidMacroText + token, vb::OKOnly);
        return QString();
    }
    // Only the first row counts, so a property with several array indexes contributes the value of
    // the lowest one.
    const QString value = rows.field(QStringLiteral("Value")).toString();
    rows.close();
    return value;
}
