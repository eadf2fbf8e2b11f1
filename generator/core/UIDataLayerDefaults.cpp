// Values the user has not entered yet: defaults of template attributes, of the required
// properties of a new project, and "Description" values taken from object and column names.
// Existing values are never changed (the new project's properties aside).
#include "generator/core/UIDataLayer.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modAPI.h"
#include "platform/com/ComError.h"

#include <QCoreApplication>
#include <QDir>

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

namespace {

// A default as the value writers store it: Null when blank.
QString literalOrNull(const QString &value)
{
    // The result goes into the SQL text as it stands, without quotes added by the callers, so it
    // has to be a complete literal: a quoted text or Null. Blank input is reduced to an empty
    // string first, so that a value of spaces ends as Null too.
    return UIDataLayerSql::textOrNull(UIDataLayerSql::isBlank(value) ? QString() : value);
}

// The default of a definition row: the first entry of its list, else for a flag "1" ("0" for a
// column flag that is not required), else empty.
QString defaultOf(const Recordset &definition, bool columnLevel)
{
    // The list wins over the flag: a definition that has both takes its first entry. For example
    // "Yes|No" gives "Yes", while a list that starts with "|" gives an empty text, which
    // literalOrNull turns into Null.
    const QString list = definition.field(QStringLiteral("List")).toString();
    if (!list.isEmpty())
        return list.section(QLatin1Char('|'), 0, 0);
    // Table and global attributes pass columnLevel as false and so get "1" for a flag, whatever
    // Required holds. Only a column flag looks at Required: Check with Required gives "1", Check
    // alone gives "0".
    if (definition.field(QStringLiteral("Check")).toBool()) {
        if (columnLevel && !definition.field(QStringLiteral("Required")).toBool())
            return QStringLiteral("0");
        return QStringLiteral("1");
    }
    // A required attribute with neither list nor flag ends here. Its row is still inserted, with
    // Null as value, and from then on counts as present for the NOT EXISTS tests.
    return QString();
}

// This name is joined into an SQL text below without passing through q, so it must stay free of
// single quotes.
const QString descriptionAttribute = QStringLiteral("Description");

} // namespace

// Fills one object for every template and every template pack. The work is done by one
// SetDefaultAttributes call per definition row, and each of those calls opens and commits a
// transaction of its own inside the one opened here.
void UIDataLayer::SetDefaultAttributesForTable(const QString &Connection, const QString &TableName)
{
    RepositoryTransaction transaction(m_connectionString);
    Recordset templates = GetRecordSet(QStringLiteral("SELECT TemplateFileName FROM tblTemplate"));
    for (; !templates.eof(); templates.moveNext())
        SetDefaultAttributes(templates.field(QStringLiteral("TemplateFileName")).toString(), Connection, TableName);
    // A pack entry is identified by file name and COMName together, so both are passed on. One
    // file with two COMName values leads to two calls.
    Recordset packs = GetRecordSet(QStringLiteral("SELECT TemplateFileName, COMName FROM tblTemplateTPAK"));
    for (; !packs.eof(); packs.moveNext())
        SetDefaultAttributes(packs.field(QStringLiteral("TemplateFileName")).toString(), Connection, TableName,
                             packs.field(QStringLiteral("COMName")).toString());
    transaction.commit();
}

// The objects are not read here: the SELECT itself is handed on with the project name as bound
// parameter, and the worker embeds it as a subquery. One INSERT per attribute then serves all
// tables of the project, instead of one per table.
void UIDataLayer::SetDefaultAttributesForTemplate(const QString &TemplateFileName, const std::optional<QString> &COMName)
{
    SetDefaultAttributesForObjects(
        TemplateFileName,
        RepositoryStatement{QStringLiteral("SELECT [Connection], TableName FROM tblTable WHERE ProjectName = ?"),
                            {m_projectName}},
        COMName);
}

void UIDataLayer::SetDefaultAttributes(const QString &TemplateFileName, const QString &Connection,
                                       const QString &TableName, const std::optional<QString> &COMName)
{
    withTrail(QStringLiteral("UIDataLayer.SetDefaultAttributes"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        // The list of visited templates lives for one call only. Two templates that refer to the
        // same third one make it run twice in SetDefaultAttributesForTable, and the second run
        // adds nothing because the rows exist by then.
        QStringList visited;
        // A single object is presented as a one-row SELECT, so the worker needs no separate path
        // for it. The aliases must stay Connection and TableName, since the worker reads
        // O.[Connection] and O.TableName.
        setDefaultAttributes(TemplateFileName,
                             {QStringLiteral("SELECT ? AS [Connection], ? AS TableName"), {Connection, TableName}},
                             COMName, visited);
        transaction.commit();
    });
}

// Objects must yield the columns Connection and TableName. It should list an object only once,
// because the NOT EXISTS test compares with stored rows and not with other rows of the same
// SELECT.
void UIDataLayer::SetDefaultAttributesForObjects(const QString &TemplateFileName, const RepositoryStatement &Objects,
                                                 const std::optional<QString> &COMName)
{
    withTrail(QStringLiteral("UIDataLayer.SetDefaultAttributes"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        QStringList visited;
        setDefaultAttributes(TemplateFileName, Objects, COMName, visited);
        transaction.commit();
    });
}

// Each statement covers every listed object: a value is added where the object (or its
// column) has none for this template and attribute.
void UIDataLayer::setDefaultAttributes(const QString &TemplateFileName, const RepositoryStatement &Objects,
                                       const std::optional<QString> &COMName, QStringList &visited)
{
    // Each template once: a chain of references that leads back ends there.
    const QString key = TemplateFileName.toLower() + QLatin1Char('|') + COMName.value_or(QString()).toLower();
    // The key ignores case, so "Main.TPL" and "main.tpl" count as one template. The pack name is
    // part of it, which lets a pack entry refer to the plain template of the same file name
    // without being stopped here.
    if (visited.contains(key))
        return;
    // The key is recorded before the recursion at the end of the method. With A referring to B and
    // B to A, the third call finds A in the list and returns; recorded later, the calls would
    // never end.
    visited << key;

    // Texts placed between single quotes go through q first. The template name is needed in
    // several statements, so its prepared form is kept.
    const QString tmpl = q(TemplateFileName);
    // This stays a RepositoryStatement instead of a plain string because Objects can carry bound
    // parameters, which have to travel with the SQL text into each INSERT.
    const RepositoryStatement objects = "(" + Objects + ") AS O";
    const QString pack = COMName ? " AND COMName = '" + q(*COMName) + "'" : QString();
    // Plain templates and packs have parallel sets of tables. Adding "TableAttribute" gives
    // tblTemplateTableAttribute or tblTemplateTPAKTableAttribute, and adding "TableAttributeValue"
    // gives the matching value table.
    const QString prefix = COMName ? QStringLiteral("tblTemplateTPAK") : QStringLiteral("tblTemplate");
    // The pack tables have a COMName column that the plain ones lack. packColumn and packValue are
    // filled or empty together and stand at the same position in the column list and the SELECT
    // list; changing just one would shift the values that follow.
    const QString packColumn = COMName ? QStringLiteral("COMName, ") : QString();
    const QString packValue = COMName ? "'" + q(*COMName) + "', " : QString();

    // Required table attributes: one value for each object.
    Recordset tableDefinitions = GetRecordSet("SELECT * FROM " + prefix + "TableAttribute WHERE TemplateFileName = '"
                                              + tmpl + "'" + pack + " AND [Required] = True");
    for (; !tableDefinitions.eof(); tableDefinitions.moveNext()) {
        const QString attribute = q(tableDefinitions.field(QStringLiteral("AttributeName")).toString());
        const QString value = literalOrNull(defaultOf(tableDefinitions, false));
        const QString values = prefix + "TableAttributeValue";
        // The subquery compares the whole identity of a value: template, pack, connection, table,
        // attribute and project. The content of Value is not looked at, so a stored row with a
        // Null value also prevents the insert, and running this again adds nothing.
        ExecuteSQL("INSERT INTO " + values + " (TemplateFileName, " + packColumn
                   + "ProjectName, [Connection], TableName, AttributeName, Value) SELECT '" + tmpl + "', " + packValue
                   + "'" + project() + "', O.[Connection], O.TableName, '" + attribute + "', " + value + " FROM "
                   + objects + " WHERE NOT EXISTS (SELECT * FROM " + values + " V WHERE V.TemplateFileName = '" + tmpl
                   + "'" + (COMName ? " AND V.COMName = '" + q(*COMName) + "'" : QString())
                   + " AND V.[Connection] = O.[Connection] AND V.TableName = O.TableName AND V.AttributeName = '"
                   + attribute + "' AND V.ProjectName = '" + project() + "')");
    }
    tableDefinitions.close();

    // Required or flag column attributes: one value for each column of each object.
    Recordset columnDefinitions = GetRecordSet("SELECT * FROM " + prefix + "ColumnAttribute WHERE TemplateFileName = '"
                                               + tmpl + "'" + pack + " AND ([Required]=True OR [Check]=True)");
    // The definitions include flags that are not required, so that these get an explicit '0'. A
    // required flag gets '1', a required attribute without list or flag gets Null, and one with
    // the list "A|B" gets 'A'.
    for (; !columnDefinitions.eof(); columnDefinitions.moveNext()) {
        const QString attribute = q(columnDefinitions.field(QStringLiteral("AttributeName")).toString());
        const QString value = literalOrNull(defaultOf(columnDefinitions, true));
        const QString values = prefix + "ColumnAttributeValue";
        // The inner join takes the columns from tblColumn, so an object whose columns are not
        // stored there receives no rows. Columns therefore have to be in the repository before
        // their defaults are filled.
        ExecuteSQL("INSERT INTO " + values + " (TemplateFileName, " + packColumn
                   + "ProjectName, [Connection], TableName, ColumnName, AttributeName, Value) SELECT '" + tmpl + "', "
                   + packValue + "'" + project() + "', O.[Connection], O.TableName, tblColumn.ColumnName, '" + attribute
                   + "', " + value + " FROM " + objects + " INNER JOIN tblColumn ON tblColumn.ProjectName = '"
                   + project() + "' AND tblColumn.[Connection] = O.[Connection] AND tblColumn.TableName = O.TableName"
                   + " WHERE NOT EXISTS (SELECT * FROM " + values + " V WHERE V.TemplateFileName = '" + tmpl + "'"
                   + (COMName ? " AND V.COMName = '" + q(*COMName) + "'" : QString()) + " AND V.ProjectName = '"
                   + project() + "' AND V.[Connection] = O.[Connection] AND V.TableName = O.TableName"
                   + " AND V.ColumnName = tblColumn.ColumnName AND V.AttributeName = '" + attribute + "')");
    }
    columnDefinitions.close();

    // The template whose attributes this one uses gets its defaults too.
    const QString reference =
        firstText("SELECT AttributeReference FROM tblTemplate WHERE TemplateFileName = '" + tmpl + "'",
                  QStringLiteral("AttributeReference"))
            .trimmed();
    // The reference names a plain template, so the recursion drops COMName even when it started
    // from a pack. It keeps the same objects and the same visited list, and a chain ends at a
    // blank reference or at a template already handled.
    if (!reference.isEmpty())
        withTrail(QStringLiteral("UIDataLayer.SetDefaultAttributes"),
                  [&] { setDefaultAttributes(reference, Objects, std::nullopt, visited); });
}

void UIDataLayer::SetDefaultGlobalTemplateAttributes(const QString &TemplateFileName,
                                                     const std::optional<QString> &COMName)
{
    withTrail(QStringLiteral("UIDataLayer.SetDefaultGlobalTemplateAttributes"), [&] {
        // Template packs have no global values to fill.
        if (COMName)
            return;
        // Global values belong to a project and a template, not to a table, so no list of objects
        // is needed here.
        const QString tmpl = q(TemplateFileName);
        RepositoryTransaction transaction(m_connectionString);
        Recordset definitions = GetRecordSet("SELECT * FROM tblTemplateGlobalAttribute WHERE TemplateFileName = '" + tmpl
                                             + "' AND [Required] = True");
        for (; !definitions.eof(); definitions.moveNext()) {
            const QString attribute = q(definitions.field(QStringLiteral("AttributeName")).toString());
            // The SELECT has only constants and no FROM, so it yields one row when the value is
            // missing and none when it exists. A required flag becomes '1' here, as for table
            // attributes.
            ExecuteSQL("INSERT INTO tblTemplateGlobalAttributeValue (ProjectName, TemplateFileName, AttributeName, "
                       "Value) SELECT '"
                       + project() + "', '" + tmpl + "', '" + attribute + "', "
                       + literalOrNull(defaultOf(definitions, false))
                       + " WHERE NOT EXISTS (SELECT * FROM tblTemplateGlobalAttributeValue WHERE TemplateFileName = '"
                       + tmpl + "' AND AttributeName = '" + attribute + "' AND ProjectName = '" + project() + "')");
        }
        definitions.close();
        transaction.commit();
    });
}

// Unlike the other methods, this one does not test for stored values before it calls
// SetPropertyValue, so it should run only while the project is new.
void UIDataLayer::SetDefaultProperties()
{
    // A configured program folder takes precedence; without one, the INI file is looked for beside
    // the executable.
    const QString folder = m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_programFolder;
    const QString ini = QDir(folder).filePath(QStringLiteral("Kavotool.ini"));
    RepositoryTransaction transaction(m_connectionString);
    Recordset definitions = GetRecordSet(QStringLiteral("SELECT * FROM tblProperty WHERE [Required]=True"));
    for (; !definitions.eof(); definitions.moveNext()) {
        const QString name = definitions.field(QStringLiteral("Name")).toString();
        // The project name is the fallback for each required property other than Author and
        // Company. Those two names are compared exactly, including case.
        QString value = m_projectName;
        if (name == QLatin1String("Author"))
            value = ReadIniValue(ini, QStringLiteral("REG"), QStringLiteral("FirstName")) + " "
                + ReadIniValue(ini, QStringLiteral("REG"), QStringLiteral("LastName"));
        else if (name == QLatin1String("Company"))
            value = ReadIniValue(ini, QStringLiteral("REG"), QStringLiteral("CompanyName"));
        const QString list = definitions.field(QStringLiteral("List")).toString();
        // A plain property takes the value worked out above. A property with a list takes its
        // first entry instead, so "A|B" stores "A" even for Author or Company. A flag without a
        // list matches neither condition and gets no value.
        if (!definitions.field(QStringLiteral("Check")).toBool() && list.isEmpty())
            SetPropertyValue(name, 0, value);
        if (!list.isEmpty())
            SetPropertyValue(name, 0, list.section(QLatin1Char('|'), 0, 0));
    }
    definitions.close();
    transaction.commit();
}

// Tables and columns are handled separately: a table that is skipped can still have its columns
// described. In both cases one stored value of whatever attribute is enough to skip the entry, not
// just a stored Description.
void UIDataLayer::SetDefaultDescription()
{
    withTrail(QStringLiteral("UIDataLayer.SetDefaultDescription"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        // Objects of the project without any table attribute value: their name without owner.
        Recordset objects = GetRecordSet(
            QStringLiteral("SELECT tblTable.ProjectName, tblTable.[Connection], tblTable.TableName")
            + " FROM tblTable LEFT JOIN tblTableAttributeValue" + " ON tblTable.ProjectName = tblTableAttributeValue.ProjectName"
            + " AND tblTable.[Connection] = tblTableAttributeValue.[Connection]"
            + " AND tblTable.TableName = tblTableAttributeValue.TableName" + " Where tblTable.ProjectName = '" + project()
            + "'" + " And tblTableAttributeValue.TableName Is Null");
        // The left join keeps a table without values as a row whose value side is Null, and the Is
        // Null condition selects just those rows.
        for (; !objects.eof(); objects.moveNext()) {
            const QString table = objects.field(QStringLiteral("TableName")).toString();
            SetTableAttributeValue(objects.field(QStringLiteral("Connection")).toString(), table, descriptionAttribute,
                                   GetObjectName(table));
        }
        // The tables need a loop because GetObjectName works out their text in C++. The column
        // text is the column name itself, so a single INSERT ... SELECT can copy it inside the
        // database.
        objects.close();
        // Columns without any column attribute value: their own name.
        ExecuteSQL("INSERT INTO tblColumnAttributeValue (ProjectName, [Connection], TableName, ColumnName, AttributeName, "
                   "Value) SELECT '"
                   + project() + "', tblColumn.[Connection], tblColumn.TableName, tblColumn.ColumnName, '"
                   + descriptionAttribute + "', tblColumn.ColumnName FROM tblColumn WHERE tblColumn.ProjectName = '"
                   + project()
                   + "' AND NOT EXISTS (SELECT * FROM tblColumnAttributeValue V WHERE V.ProjectName = "
                     "tblColumn.ProjectName AND V.[Connection] = tblColumn.[Connection] AND V.TableName = "
                     "tblColumn.TableName AND V.ColumnName = tblColumn.ColumnName)");
        transaction.commit();
    });
}

// Does for one query what SetDefaultDescription does for a whole project, except that the query
// name is used in full, without GetObjectName.
void UIDataLayer::SetDefaultDescription_Query(const QString &Connection, const QString &QueryName)
{
    withTrail(QStringLiteral("UIDataLayer.SetDefaultDescription_Query"), [&] {
        // This fragment begins with AND and is appended to three different statements, which is
        // why two of them start with the neutral condition 1 = 1. It works for each because all
        // three tables have Connection, TableName and ProjectName.
        const QString object = " AND [Connection] = '" + q(Connection) + "' AND TableName = '" + q(QueryName)
            + "' AND ProjectName = '" + project() + "'";
        RepositoryTransaction transaction(m_connectionString);
        if (!exists("SELECT * FROM tblTableAttributeValue WHERE 1 = 1" + object))
            SetTableAttributeValue(Connection, QueryName, descriptionAttribute, QueryName);
        Recordset columns = GetRecordSet("SELECT * FROM tblColumn WHERE 1 = 1" + object);
        // Each column is tested on its own, so columns added to a query later get their
        // description while those that already have a value are left alone.
        for (; !columns.eof(); columns.moveNext()) {
            const QString column = columns.field(QStringLiteral("ColumnName")).toString();
            if (!exists("SELECT * FROM tblColumnAttributeValue WHERE ColumnName = '" + q(column) + "'" + object))
                SetColumnAttributeValue(Connection, QueryName, column, descriptionAttribute, column);
        }
        columns.close();
        transaction.commit();
    });
}

void UIDataLayer::SetAttributeErrors(const QString &TemplateFileName, const std::optional<QString> &COMName)
{
    withTrail(QStringLiteral("UIDataLayer.SetAttributeErrors"), [&] {
        const QString sql = COMName
            ? "SELECT * FROM tblTemplateTPAKTableAttribute WHERE TemplateFileName='" + q(TemplateFileName)
                + "' AND COMName = '" + q(*COMName) + "' AND [Required]=True AND (List IS NOT NULL)"
            : "SELECT * FROM tblTemplateTableAttribute WHERE TemplateFileName='" + q(TemplateFileName)
                + "' AND [Required]=True AND (List IS NOT NULL)";
        // The check reports nothing yet: it only reads the definitions.
        Recordset definitions = GetRecordSet(sql);
        definitions.close();
    });
}
