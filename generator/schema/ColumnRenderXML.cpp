// The Column element of the project document: name forms and type facts, attribute values and
// code mappings with their value macros expanded, the lookup block and the column-script lines.
#include "generator/schema/Column.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/frmScriptor.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/MessageBox.h"

#include <QHash>

const QString Column::InvalidMacroText = QStringLiteral("Invalid Macro ");

QString Column::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Column.RenderXML"), [&] { return render(ProjectName, true); });
}

QString Column::RenderXML(const QString &ProjectName, const Variant &)
{
    return withTrail(QStringLiteral("Column.RenderXML"), [&] { return render(ProjectName, false); });
}

// The size of the last column element rendered: each rendering starts with room for one like it.
static thread_local qsizetype columnRenderLastSize = 0;

QString Column::render(const QString &ProjectName, bool withTags)
{
    QString out;
    out.reserve(columnRenderLastSize + columnRenderLastSize / 4);
    if (withTags)
        out += doc::startLine(QStringLiteral("Column"));
    const QString name = m_columnName.toString();
    const QString compressed = CompressedName(name);
    out += doc::valueLine(QStringLiteral("Sequence"), m_sequence);
    out += doc::valueLine(QStringLiteral("SequenceZB"), Variant::subtract(m_sequence, Variant(1)));
    out += doc::valueLinesWithSafeForms(QStringLiteral("ColumnName"), m_columnName);
    out += doc::valueLine(QStringLiteral("SafeColumnName"), MakeSafeName(name));
    out += doc::valueLine(QStringLiteral("CompressedColumnName"), compressed);
    out += doc::valueLine(QStringLiteral("CompressedFiller25"), doc::filler25(compressed));
    out += doc::valueLine(QStringLiteral("ProperColumnName"), ProperCaseName(m_columnName));
    out += doc::valueLinesWithSafeForms(QStringLiteral("SQLEncodedColumnName"), SQLEncodedColumnName());
    if (!m_parameterType.toString().isEmpty())
        out += doc::valueLine(QStringLiteral("ParameterType"), m_parameterType);
    out += doc::valueLine(QStringLiteral("ColumnType"), m_columnType);
    out += doc::valueLine(QStringLiteral("Fixed"), m_fixed);
    out += doc::valueLine(QStringLiteral("AllowNull"), m_allowNull);
    out += doc::valueLine(QStringLiteral("AutoIncrement"), m_autoIncrement);
    out += doc::valueLine(QStringLiteral("DefinedSize"), m_definedSize);
    out += doc::valueLine(QStringLiteral("NumericScale"), m_numericScale);
    out += doc::valueLine(QStringLiteral("Precision"), m_precision);
    out += doc::valueLine(QStringLiteral("PrimaryKeyField"), m_primaryKeyField);
    out += doc::valueLinesWithSafeForms(QStringLiteral("SQLNonAliasedColumnName"), m_sqlColumnFullName);

    if (ColumnDetails *details = detailsFor(ProjectName)) {
        const QString columnName = m_columnName.toString();
        out += valueRuns(ProjectName, details->attributeValues(columnName), false);
        out += valueRuns(ProjectName, details->templateAttributeValues(columnName), true);
        out += RenderLookupXML(ProjectName);
        if (const QList<ColumnDetails::Value> *mappings = details->mappings(m_columnType.toString()))
            out += valueRuns(ProjectName, *mappings, false);
        else
            out += mappingRuns(ProjectName);
    } else {
        const QString where = QStringLiteral(" Where ProjectName = '") + SQLQuote(ProjectName)
                              + QStringLiteral("' And [Connection] = '") + SQLQuote(m_connection)
                              + QStringLiteral("' And TableName = '") + SQLQuote(m_tableName)
                              + QStringLiteral("' And ColumnName = '") + SQLQuote(m_columnName)
                              + QStringLiteral("' ORDER BY AttributeName");
        out += attributeRuns(ProjectName,
                             QStringLiteral("SELECT AttributeName, Value From tblColumnAttributeValue") + where,
                             QStringLiteral("Value"), false);
        out += attributeRuns(ProjectName, QStringLiteral("SELECT * From tblTemplateColumnAttributeValue") + where,
                             QStringLiteral("Value"), true);
        out += RenderLookupXML(ProjectName);
        out += mappingRuns(ProjectName);
    }
    out += frmScriptor::instance().RenderColumn();
    if (withTags)
        out += doc::endLine(QStringLiteral("Column"));
    columnRenderLastSize = out.size();
    return out;
}

QString Column::mappingRuns(const QString &ProjectName)
{
    return attributeRuns(ProjectName,
                         QStringLiteral("SELECT AttributeName, FieldType, Mapping From tblExtAttributeMapping "
                                        "WHERE FieldType = '")
                             + SQLQuote(m_columnType) + QStringLiteral("' ORDER BY AttributeName"),
                         QStringLiteral("Mapping"), false);
}

QString Column::valueRuns(const QString &ProjectName, const QList<ColumnDetails::Value> &rows, bool templateAttributes)
{
    QString out;
    for (const ColumnDetails::Value &row : rows) {
        const QString name = templateAttributes ? doc::templateAttributeElement(row.templateFileName, row.attributeName)
                                                : row.attributeName;
        const QString value = ExpandValueMacros(ProjectName, row.value);
        // A description is the user's text and is shown in pages: it gets the safe forms too.
        out += name == QLatin1String("Description") ? doc::valueRunsWithSafeForms(name, value) : doc::valueRun(name, value);
    }
    return out;
}

QString Column::attributeRuns(const QString &ProjectName, const QString &sql, const QString &valueField,
                              bool templateAttributes)
{
    QString out;
    ado::Recordset rows = KavoGenGetRecordSet(sql);
    for (; !rows.eof(); rows.moveNext()) {
        QString name = rows.field(QStringLiteral("AttributeName")).toString();
        if (templateAttributes)
            name = doc::templateAttributeElement(rows.field(QStringLiteral("TemplateFileName")).toString(), name);
        const QString value = ExpandValueMacros(ProjectName, rows.field(valueField).toString());
        // A description is the user's text and is shown in pages: it gets the safe forms too.
        out += name == QLatin1String("Description") ? doc::valueRunsWithSafeForms(name, value) : doc::valueRun(name, value);
    }
    rows.close();
    return out;
}

QString Column::RenderLookupXML(const QString &ProjectName)
{
    const Lookup lookup = readLookup(ProjectName);
    QString out = doc::valueRun(QStringLiteral("LookupDataSource"), lookup.dataSource)
                  + doc::valueRunsWithSafeForms(QStringLiteral("LookupRelatedTable"), lookup.relatedTable)
                  + doc::valueRunsWithSafeForms(QStringLiteral("LookupSQLEncodedRelatedTable"), lookup.sqlEncodedRelatedTable)
                  + doc::valueRunsWithSafeForms(QStringLiteral("LookupRelatedColumn"), lookup.relatedColumn)
                  + doc::valueRunsWithSafeForms(QStringLiteral("LookupSQLEncodedRelatedColumn"), lookup.sqlEncodedRelatedColumn)
                  + doc::valueRunsWithSafeForms(QStringLiteral("LookupDisplayColumn"), lookup.displayColumn)
                  + doc::valueRunsWithSafeForms(QStringLiteral("LookupSQLEncodedDisplayColumn"), lookup.sqlEncodedDisplayColumn)
                  + doc::valueRunsWithSafeForms(QStringLiteral("LookupParameterColumn"), lookup.parameterColumn)
                  + doc::valueRunsWithSafeForms(QStringLiteral("LookupParameterValue"), lookup.parameterValue)
                  + doc::valueRunsWithSafeForms(QStringLiteral("LookupConnectionName"), lookup.connectionName)
                  + doc::valueRun(QStringLiteral("LookupConnectionString"), lookup.connectionString)
                  + doc::valueRun(QStringLiteral("LookupConnectionType"), lookup.connectionType);
    if (lookup.dataSource.toString() != QLatin1String("LIST") || m_dontLoadLookupList)
        return out;

    out += doc::startLine(QStringLiteral("LookupListItems"));
    ado::Recordset items = KavoGenGetRecordSet(
        QStringLiteral("SELECT * From tblDropdownList WHERE ProjectName = '") + SQLQuote(ProjectName)
        + QStringLiteral("' AND [Connection] = '") + SQLQuote(m_connection) + QStringLiteral("' AND TableName = '")
        + SQLQuote(m_tableName) + QStringLiteral("' AND ColumnName = '") + SQLQuote(m_columnName)
        + QStringLiteral("'"));
    for (; !items.eof(); items.moveNext()) {
        out += doc::startLine(QStringLiteral("LookupListItem"));
        out += doc::valueLinesWithSafeForms(QStringLiteral("LookupListItemKeyValue"),
                                            items.field(QStringLiteral("ItemKeyValue")));
        out += doc::valueLinesWithSafeForms(QStringLiteral("LookupListItemDisplayValue"),
                                            items.field(QStringLiteral("ItemDisplayValue")));
        out += doc::valueLine(QStringLiteral("LookupListItemSequence"), items.field(QStringLiteral("Sequence")));
        Column copy;
        copy.LoadSingleCol(ProjectName, m_connection, m_tableName, m_columnName);
        copy.setblnDontLoadLookupList(true);
        out += copy.RenderXML(ProjectName, Variant(true));
        out += doc::endLine(QStringLiteral("LookupListItem"));
    }
    items.close();
    out += doc::endLine(QStringLiteral("LookupListItems"));
    return out;
}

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
    QHash<QString, QString> replacements;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const QString token = FindMacroToken(value.mid(from));
        if (token.isEmpty())
            break;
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
    ado::Recordset rows = KavoGenGetRecordSet(
        QStringLiteral("SELECT tblProperty.Name, PV.Value FROM tblProperty LEFT JOIN "
                       "(SELECT * FROM tblPropertyValue WHERE ProjectName = '")
        + SQLQuote(ProjectName)
        + QStringLiteral("') AS PV ON (tblProperty.Name = PV.Name) AND (tblProperty.ArrayIndex = PV.ArrayIndex) "
                         "WHERE tblProperty.Name = '")
        + SQLQuote(name) + QStringLiteral("' ORDER BY tblProperty.ArrayIndex"));
    if (rows.eof()) {
        MsgBox(InvalidMacroText + token, vb::OKOnly);
        return QString();
    }
    const QString value = rows.field(QStringLiteral("Value")).toString();
    rows.close();
    return value;
}
