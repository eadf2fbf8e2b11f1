// The template and template-pack catalogues in the repository, each project's choice of them,
// and the attribute wizard's marks.
#include "generator/core/UIDataLayer.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/UserQuestions.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

namespace {

// The five deletions that remove templates, with their selections, table and column attribute
// definitions and wizard marks, each followed by the condition given.
const char *const templateTables[] = {"tblSelectedTemplate", "tblTemplateColumnAttribute",
                                      "tblTemplateTableAttribute", "tblTemplate", "tblSelectedTemplateWizard"};

} // namespace

// Builds the whole message from one text block per clash. Each line in a block ends with a line
// break, and joining blocks adds another, so a blank line separates clashes and one more precedes
// the closing request. Two clashing templates A and B in group Net give "Group: Net  Template: A"
// and "Group: Net  Template: B" on adjacent lines. An empty list would still give the heading and
// the request, so SameOutputFileError calls this only when it has found a clash.
QString UIDataLayerText::sameOutputMessage(const QList<OutputClash> &clashes)
{
    const QString crlf = QStringLiteral("\r\n");
    QStringList sets;
    for (const OutputClash &clash : clashes) {
        QString lines;
        for (const auto &[group, name] : clash)
            lines += "Group: " + group + "  Template: " + name + crlf;
        sets << lines;
    }
    return QStringLiteral("The following Templates have identical output filenames :") + crlf + crlf
        + sets.join(crlf) + crlf + "Please deselect one of the templates.";
}

// Returns the full catalogue, with Selected holding the project name on chosen templates and NULL
// on the others. The project filter sits in the subquery, before the RIGHT JOIN. In an outer WHERE
// it would drop the unselected templates. With A and B in the catalogue and only A chosen by
// project P, the rows are A with Selected = P and B with Selected = NULL.
Recordset UIDataLayer::GetTemplates()
{
    return withTrail(QStringLiteral("UIDataLayer.GetTemplates"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblTemplate.TemplateFilename, tblTemplate.TemplateGroup, tblTemplate.TemplateName, "
                           "tblTemplate.Description, tblTemplate.OutputFileName, tblTemplate.ControlField, "
                           "tblTemplate.TemplateType, ST.ProjectName AS Selected FROM (SELECT * FROM "
                           "tblSelectedTemplate WHERE ProjectName='")
            + project()
            + "') AS ST RIGHT JOIN tblTemplate ON ST.TemplateFileName = tblTemplate.TemplateFileName ORDER BY "
              "TemplateGroup,TemplateName");
    });
}

// Lists the project's selected templates that define at least one table or column attribute. The
// IN subqueries test only whether attributes exist, so a template with ten of them still gives one
// row per selection, where a join to the attribute tables would repeat it ten times.
Recordset UIDataLayer::GetTemplatesWithAttributes()
{
    return withTrail(QStringLiteral("UIDataLayer.GetTemplatesWithAttributes"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblSelectedTemplate.TemplateFileName, tblTemplate.TemplateGroup, "
                           "tblTemplate.TemplateName, tblTemplate.Description")
            + " FROM tblSelectedTemplate INNER JOIN tblTemplate ON tblSelectedTemplate.TemplateFileName = "
              "tblTemplate.TemplateFileName"
            + " WHERE tblSelectedTemplate.ProjectName = '" + project()
            + "' AND ((tblSelectedTemplate.TemplateFileName IN (SELECT tblTemplateTableAttribute.TemplateFileName "
              "FROM tblTemplateTableAttribute))"
            + " OR (tblSelectedTemplate.TemplateFileName IN (SELECT tblTemplateColumnAttribute.TemplateFileName FROM "
              "tblTemplateColumnAttribute)))"
            + " ORDER BY tblTemplate.TemplateGroup");
    });
}

// The inner join needs a row on both sides, so a selection whose template is no longer in
// tblTemplate is silently left out. The columns of both tables are returned, in no guaranteed
// order.
Recordset UIDataLayer::GetSelectedTemplates()
{
    return withTrail(QStringLiteral("UIDataLayer.GetSelectedTemplates"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblTemplate INNER JOIN tblSelectedTemplate ON "
                                           "tblTemplate.TemplateFileName = tblSelectedTemplate.TemplateFileName WHERE "
                                           "ProjectName='")
                            + project() + "'");
    });
}

// Joins the attribute table itself, unlike GetTemplatesWithAttributes, so a selected template with
// three global attributes comes back as three identical rows. The sort on TemplateFileName keeps
// those repeats next to each other. Callers that want each template once must skip them.
Recordset UIDataLayer::GetSelectedTemplatesWithGlobalAttributes()
{
    return withTrail(QStringLiteral("UIDataLayer.GetSelectedTemplatesWithGlobalAttributes"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblTemplate.TemplateFileName, tblTemplate.TemplateName, tblTemplate.TemplateGroup FROM "
                           "(tblTemplate INNER JOIN "
                           "tblSelectedTemplate ON tblTemplate.TemplateFileName = "
                           "tblSelectedTemplate.TemplateFileName) INNER JOIN tblTemplateGlobalAttribute ON "
                           "tblTemplate.TemplateFileName = tblTemplateGlobalAttribute.TemplateFileName WHERE "
                           "ProjectName='")
            + project() + "' ORDER BY tblTemplate.TemplateFileName");
    });
}

// The date comes back as text inside a Variant, not as a date value. An unknown template gives an
// empty string, so callers have to handle empty text before converting it.
Variant UIDataLayer::GetTemplate_LastModified(const QString &TemplateFileName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTemplate_LastModified"), [&] {
        Recordset records = GetWritableRecordSet(QStringLiteral("SELECT LastModified FROM tblTemplate WHERE "
                                                                "TemplateFileName='")
                                                 + q(TemplateFileName) + "'");
        // eof() is tested first because there is no current row to read a field from when the
        // template isn't in the catalogue.
        const QString value = records.eof() ? QString() : records.field(QStringLiteral("LastModified")).toString();
        records.close();
        return Variant(value);
    });
}

QString UIDataLayer::GetTemplateDescription(const QString &TemplateFileName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTemplateDescription"), [&] {
        return firstText(QStringLiteral("SELECT * FROM tblTemplate WHERE TemplateFileName = '") + q(TemplateFileName)
                             + "'",
                         QStringLiteral("Description"));
    });
}

qint64 UIDataLayer::CountTemplates()
{
    return withTrail(QStringLiteral("UIDataLayer.CountTemplates"), [&] {
        // The alias in the SQL and the field name in the second argument must stay the same, since
        // the count is looked up under that name.
        return count(QStringLiteral("SELECT Count(*) as TCount FROM tblTemplate"), QStringLiteral("TCount"));
    });
}

// Adds the template or updates the row that already has this TemplateFileName, which acts as the
// key. The steps depend on their order: find the row or start a new one, fill in the fields, then
// call update() to write them before closing the recordset.
void UIDataLayer::SetTemplate(const QString &TemplateFileName, const QString &TemplateGroup,
                              const QString &TemplateName, const QString &Description, const QString &OutputFileName,
                              const QString &TemplateType, const QString &Dependencies,
                              const QString &AttributeReference, const QString &DeploymentSubDir,
                              const QDateTime &LastModified)
{
    withTrail(QStringLiteral("UIDataLayer.SetTemplate"), [&] {
        Recordset records = GetWritableRecordSet(QStringLiteral("SELECT * FROM tblTemplate WHERE TemplateFileName='")
                                                 + q(TemplateFileName) + "'");
        // Both eof() and bof() are true only when the query found no rows. Otherwise the recordset
        // stands on the existing row, and the assignments below overwrite it.
        if (records.eof() && records.bof())
            records.addNew();
        // These six are written on every call, so an empty Description replaces the stored one,
        // unlike the three optional texts below.
        Fields fields = {{QStringLiteral("TemplateFileName"), TemplateFileName},
                         {QStringLiteral("TemplateGroup"), TemplateGroup},
                         {QStringLiteral("TemplateName"), TemplateName},
                         {QStringLiteral("Description"), Description},
                         {QStringLiteral("OutputFileName"), OutputFileName},
                         {QStringLiteral("TemplateType"), TemplateType}};
        // These three keep their stored value when the argument is blank.
        for (const auto &[name, value] : {std::pair<const char *, QString>{"Dependencies", Dependencies},
                                          {"AttributeReference", AttributeReference},
                                          {"DeploymentSubDir", DeploymentSubDir}})
            if (!value.trimmed().isEmpty())
                fields.append({QLatin1String(name), value});
        // The blank test above ignores surrounding spaces, but the value is stored untrimmed: "  "
        // leaves the old text alone, while " x" is saved with its leading space. As a result, this
        // method can't be used to blank out one of those three columns once it has a value.
        setFields(records, fields);
        // Set apart from the text fields because it has to be wrapped as a date Variant.
        records.setField(QStringLiteral("LastModified"), Variant::date(LastModified));
        records.update();
        records.close();
    });
}

// The query and the field list describe the same selection row, one to find it and the other to
// fill it. If the key of tblSelectedTemplate gains a column, both must change together.
void UIDataLayer::SetSelectedTemplate(const QString &TemplateFileName, bool Selected)
{
    withTrail(QStringLiteral("UIDataLayer.SetSelectedTemplate"), [&] {
        setSelection(QStringLiteral("SELECT * FROM tblSelectedTemplate WHERE ProjectName='") + project()
                         + "' AND TemplateFileName='" + q(TemplateFileName) + "'",
                     {{QStringLiteral("ProjectName"), m_projectName}, {QStringLiteral("TemplateFileName"), TemplateFileName}},
                     Selected);
    });
}

// Selects every repository template and every pack template for the current project, replacing
// whatever was chosen before. Other projects' selections are untouched.
void UIDataLayer::SetSelectAllTemplates()
{
    withTrail(QStringLiteral("UIDataLayer.SetSelectAllTemplates"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        // The old selections have to go first. The INSERT statements below copy the whole
        // catalogue without checking for existing rows, so a template that was already selected
        // would otherwise be inserted a second time. This call opens its own RepositoryTransaction
        // while the one above is still open.
        SetDeselectAllTemplates();
        ExecuteSQL(QStringLiteral("INSERT INTO tblSelectedTemplate (ProjectName,TemplateFileName) SELECT '") + project()
                   + "',TemplateFileName FROM tblTemplate");
        // Pack templates are identified by COMName and TemplateFileName together, so both columns
        // are copied into the selection.
        ExecuteSQL(QStringLiteral("INSERT INTO tblSelectedTemplateTPAK (ProjectName,COMName, TemplateFileName) SELECT '")
                   + project() + "',COMName, TemplateFileName FROM tblTemplateTPAK");
        transaction.commit();
    });
}

// Clears both kinds of selection for the current project only. The wizard marks are kept, so a
// template that is selected again later still has them.
void UIDataLayer::SetDeselectAllTemplates()
{
    withTrail(QStringLiteral("UIDataLayer.SetDeselectAllTemplates"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        ExecuteSQL(QStringLiteral("DELETE FROM tblSelectedTemplate WHERE ProjectName = '") + project() + "'");
        ExecuteSQL(QStringLiteral("DELETE FROM tblSelectedTemplateTPAK WHERE ProjectName = '") + project() + "'");
        // Reached only when both deletions have run; an exception from either one leaves the block
        // before the commit.
        transaction.commit();
    });
}

// Counts selection rows without looking at the catalogue, and doesn't include pack templates,
// whose selections are in tblSelectedTemplateTPAK.
qint64 UIDataLayer::GetSelectedTemplateCount()
{
    return withTrail(QStringLiteral("UIDataLayer.GetSelectedTemplateCount"), [&] {
        return count(QStringLiteral("SELECT Count(*) As TC FROM tblSelectedTemplate WHERE ProjectName ='") + project()
                         + "'",
                     QStringLiteral("TC"));
    });
}

// The join is needed because the type is read from the catalogue row. A selection without a
// matching tblTemplate row is therefore not counted here, though GetSelectedTemplateCount does
// count it.
qint64 UIDataLayer::GetSelectedTableTemplateCount()
{
    return withTrail(QStringLiteral("UIDataLayer.GetSelectedTableTemplateCount"), [&] {
        return count(QStringLiteral("SELECT Count(*) As TC FROM tblSelectedTemplate INNER JOIN tblTemplate ON  "
                                    "tblSelectedTemplate.TemplateFileName = tblTemplate.TemplateFileName WHERE "
                                    "ProjectName ='")
                         + project() + "' and TemplateType ='TABLE'",
                     QStringLiteral("TC"));
    });
}

// Returns true when selected templates would write the same output file, and in that case has
// already told the user, so callers need not show a message of their own. It works in two passes:
// a grouped query finds each clashing name and subfolder, then a second query per clash fetches
// the templates involved. Only repository templates are compared, not pack templates. If A and B
// both write x.cs to Data and C writes x.cs to Web, only A and B are reported.
bool UIDataLayer::SameOutputFileError()
{
    return withTrail(QStringLiteral("UIDataLayer.SameOutputFileError"), [&] {
        // One row per output name and subfolder that more than one selected template writes.
        Recordset clashes = GetRecordSet(
            QStringLiteral("SELECT tblSelectedTemplate.ProjectName, tblTemplate.OutputFileName, "
                           "tblTemplate.DeploymentSubDir")
            + " FROM tblSelectedTemplate INNER JOIN tblTemplate"
            + " ON tblSelectedTemplate.TemplateFileName = tblTemplate.TemplateFilename"
            + " GROUP BY tblSelectedTemplate.ProjectName, tblTemplate.OutputFileName,tblTemplate.DeploymentSubDir"
            + " HAVING tblSelectedTemplate.ProjectName = '" + project() + "'"
            + " AND Count(tblTemplate.OutputFileName) > 1"
            + " ORDER BY tblTemplate.OutputFileName, tblTemplate.DeploymentSubDir");
        // Every clash at once, so that one look tells the user all the templates to deselect.
        QList<UIDataLayerText::OutputClash> found;
        // The grouped row can't name its templates, because the grouping has merged them into one.
        // Its output name and subfolder become the key for the detail query. Count skips NULLs, so
        // templates with no output name stored never form a clash.
        for (; !clashes.eof(); clashes.moveNext()) {
            const QString outputName = clashes.field(QStringLiteral("OutputFileName")).toString();
            const QString subDir = clashes.field(QStringLiteral("DeploymentSubDir")).toString();
            // IFNULL is needed because a template without a subfolder may hold NULL, and in SQL
            // NULL = '' is not true. Without it, a clash between templates stored that way would
            // be found by the grouped query but listed with no templates.
            Recordset set = GetRecordSet(
                QStringLiteral("SELECT tblTemplate.TemplateGroup, tblTemplate.TemplateName, tblTemplate.DeploymentSubDir")
                + " FROM tblSelectedTemplate INNER JOIN tblTemplate"
                + " ON tblSelectedTemplate.TemplateFileName = tblTemplate.TemplateFilename"
                + " WHERE tblSelectedTemplate.ProjectName = '" + project() + "'"
                + " AND tblTemplate.OutputFileName = '" + q(outputName) + "'"
                + " AND IFNULL(tblTemplate.DeploymentSubDir, '') = '" + q(subDir) + "'"
                + " ORDER BY tblTemplate.TemplateGroup, tblTemplate.TemplateName");
            UIDataLayerText::OutputClash clash;
            for (; !set.eof(); set.moveNext()) {
                const QString folder = set.field(QStringLiteral("DeploymentSubDir")).toString();
                const QString name = set.field(QStringLiteral("TemplateName")).toString();
                // The subfolder is put before the name only when there is one: folder Data and
                // name Entity show as Data\Entity, while a template without a folder shows as
                // Entity.
                clash.append({set.field(QStringLiteral("TemplateGroup")).toString().trimmed(),
                              (folder.isEmpty() ? name : folder + QLatin1Char('\\') + name).trimmed()});
            }
            set.close();
            found << clash;
        }
        clashes.close();
        // Without a clash the method ends here, and the user sees no message.
        if (found.isEmpty())
            return false;
        askUser(UIDataLayerText::sameOutputMessage(found), vb::Information, UIDataLayerText::sameOutputTitle);
        return true;
    });
}

// Empties the tables for every project, not just the current one, because the statements have no
// condition.
void UIDataLayer::ClearTemplates()
{
    withTrail(QStringLiteral("UIDataLayer.ClearTemplates"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        for (const char *table : templateTables)
            ExecuteSQL(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        transaction.commit();
    });
}

// Removes one template everywhere, including other projects' selections and wizard marks for it.
void UIDataLayer::ClearTemplate(const QString &TemplateFileName)
{
    withTrail(QStringLiteral("UIDataLayer.ClearTemplate"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        // The same condition is applied to each table in templateTables, so a table added to that
        // list must have a TemplateFileName column.
        for (const char *table : templateTables)
            ExecuteSQL(QStringLiteral("DELETE FROM ") + QLatin1String(table) + " WHERE TemplateFileName = '"
                       + q(TemplateFileName) + "'");
        transaction.commit();
    });
}

// Keeps the templates named in NameList, separated by "|", and deletes all the others along with
// their selections, attributes and marks, in every project. The list says what survives, not what
// goes. A file name containing "|" can't be passed, since it would be split in two.
void UIDataLayer::ClearTemplatesFromNameList(const QString &NameList)
{
    withTrail(QStringLiteral("UIDataLayer.ClearTemplatesFromNameList"), [&] {
        // This check protects the catalogue. Splitting an empty string still yields one empty
        // item, which would give the condition TemplateFileName <> '' and delete every template
        // that has a name.
        if (NameList.isEmpty())
            return;
        QString condition;
        // The list "a|b" becomes TemplateFileName <> 'a' AND TemplateFileName <> 'b'. It has to be
        // AND: with OR, each row would differ from at least one of the two names, and everything
        // would be deleted.
        for (const QString &item : NameList.split(QLatin1Char('|'))) {
            condition += condition.isEmpty() ? QStringLiteral(" TemplateFileName <> '")
                                             : QStringLiteral(" AND TemplateFileName <> '");
            condition += q(item) + "'";
        }
        RepositoryTransaction transaction(m_connectionString);
        for (const char *table : templateTables)
            ExecuteSQL(QStringLiteral("DELETE FROM ") + QLatin1String(table) + " WHERE " + condition);
        transaction.commit();
    });
}

// Adds a pack template without looking for an existing one, unlike SetTemplate. A second call with
// the same COMName and TemplateFileName tries to add another row rather than updating the first.
void UIDataLayer::SetTPak(const QString &COMName, const QString &TemplateFileName, const QString &TemplateGroup,
                          const QString &TemplateName, const QString &Description, const QString &OutputFileName,
                          const QString &TemplateType, const QString &Dependencies,
                          const QString &AttributeReference, const QString &DeploymentSubDir)
{
    withTrail(QStringLiteral("UIDataLayer.SetTPak"), [&] {
        // The condition 1 = 0 matches no row, so this opens an empty writable recordset that has
        // the table's columns and is used only for addNew().
        Recordset records = GetWritableRecordSet(QStringLiteral("SELECT * FROM tblTemplateTPAK WHERE 1 = 0"));
        records.addNew();
        Fields fields = {{QStringLiteral("TemplateFileName"), TemplateFileName},
                         {QStringLiteral("COMName"), COMName},
                         {QStringLiteral("TemplateGroup"), TemplateGroup},
                         {QStringLiteral("TemplateName"), TemplateName},
                         {QStringLiteral("OutputFileName"), OutputFileName},
                         {QStringLiteral("TemplateType"), TemplateType}};
        // The optional texts are set only when given.
        for (const auto &[name, value] : {std::pair<const char *, QString>{"Description", Description},
                                          {"Dependencies", Dependencies},
                                          {"AttributeReference", AttributeReference},
                                          {"DeploymentSubDir", DeploymentSubDir}})
            if (!value.isEmpty())
                fields.append({QLatin1String(name), value});
        // Optional texts that were empty are missing from the list, so their columns in the new
        // row are never assigned. The test here is isEmpty() without trimming, so a text of spaces
        // alone is stored.
        setFields(records, fields);
        records.update();
        records.close();
    });
}

// The pack counterpart of GetTemplates, with the join turned round: LEFT JOIN keeps every pack
// template, and Selected is NULL where the project has not chosen it. The join compares COMName as
// well as TemplateFileName. If packs P1 and P2 both hold t.tpl and only the one in P1 is chosen,
// matching on the file name alone would mark both.
Recordset UIDataLayer::GetTPAKDetails()
{
    return withTrail(QStringLiteral("UIDataLayer.GetTPAKDetails"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT PV.ProjectName AS Selected, tblTemplateTPAK.TemplateFileName, "
                           "tblTemplateTPAK.COMName, tblTemplateTPAK.TemplateGroup, tblTemplateTPAK.TemplateName, "
                           "tblTemplateTPAK.Description, tblTemplateTPAK.OutputFileName, tblTemplateTPAK.TemplateType "
                           "From tblTemplateTPAK Left Join (SELECT * FROM tblSelectedTemplateTPAK WHERE ProjectName='")
            + project()
            + "') AS PV ON (tblTemplateTPAK.COMName = PV.COMName) AND (tblTemplateTPAK.TemplateFileName = "
              "PV.TemplateFileName) ORDER BY TemplateGroup,TemplateName");
    });
}

// Matches on both key columns, so a selection in one pack doesn't bring in a template of the same
// file name from another.
Recordset UIDataLayer::GetSelectedTPAKS()
{
    return withTrail(QStringLiteral("UIDataLayer.GetSelectedTPAKS"), [&] {
        return GetRecordSet(QStringLiteral("SELECT * FROM tblTemplateTPAK INNER JOIN tblSelectedTemplateTPAK ON "
                                           "(tblTemplateTPAK.TemplateFileName = tblSelectedTemplateTPAK.TemplateFileName "
                                           "AND tblTemplateTPAK.COMName = tblSelectedTemplateTPAK.COMName) WHERE "
                                           "ProjectName='")
                            + project() + "'");
    });
}

// IN compares only the file name, so each subquery also ties COMName to the outer row. Without
// that, a template in one pack would qualify because another pack's template of the same file name
// has attributes.
Recordset UIDataLayer::GetTPAKDetailsWithAttributes()
{
    return withTrail(QStringLiteral("UIDataLayer.GetTPAKDetailsWithAttributes"), [&] {
        return GetRecordSet(
            QStringLiteral("SELECT tblSelectedTemplateTPAK.TemplateFileName, tblSelectedTemplateTPAK.COMName, "
                           "tblTemplateTPAK.TemplateGroup, tblTemplateTPAK.TemplateName, tblTemplateTPAK.Description")
            + " FROM tblSelectedTemplateTPAK INNER JOIN tblTemplateTPAK ON tblSelectedTemplateTPAK.TemplateFileName = "
              "tblTemplateTPAK.TemplateFileName AND tblSelectedTemplateTPAK.COMName = tblTemplateTPAK.COMName"
            + " WHERE tblSelectedTemplateTPAK.ProjectName = '" + project()
            + "' AND ((tblSelectedTemplateTPAK.TemplateFileName IN (SELECT tblTemplateTPAKTableAttribute.TemplateFileName "
              "FROM tblTemplateTPAKTableAttribute WHERE tblTemplateTPAKTableAttribute.COMName = "
              "tblSelectedTemplateTPAK.COMName))"
            + " OR (tblSelectedTemplateTPAK.TemplateFileName IN (SELECT tblTemplateTPAKColumnAttribute.TemplateFileName "
              "FROM tblTemplateTPAKColumnAttribute WHERE tblTemplateTPAKColumnAttribute.COMName = "
              "tblSelectedTemplateTPAK.COMName)))");
    });
}

QString UIDataLayer::GetTPAKDescription(const QString &TemplateFileName, const QString &COMName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTPAKDescription"), [&] {
        return firstText(QStringLiteral("SELECT * FROM tblTemplateTPAK WHERE TemplateFileName = '") + q(TemplateFileName)
                             + "' AND COMName = '" + q(COMName) + "'",
                         QStringLiteral("Description"));
    });
}

// The key has three parts here, and COMName must be in both the query and the field list. Leaving
// it out of the query would let the selection of a same-named template in another pack be taken
// for this one.
void UIDataLayer::SetSelectedTemplateTPAK(const QString &TemplateFileName, const QString &COMName, bool Selected)
{
    withTrail(QStringLiteral("UIDataLayer.SetSelectedTemplateTPAK"), [&] {
        setSelection(QStringLiteral("SELECT * FROM tblSelectedTemplateTPAK WHERE ProjectName='") + project()
                         + "' AND TemplateFileName='" + q(TemplateFileName) + "' AND COMName='" + q(COMName) + "'",
                     {{QStringLiteral("ProjectName"), m_projectName},
                      {QStringLiteral("TemplateFileName"), TemplateFileName},
                      {QStringLiteral("COMName"), COMName}},
                     Selected);
    });
}

// Empties the pack catalogue together with its selections, attribute definitions and wizard marks,
// for all projects. Its table list is separate from templateTables, so the repository's own
// templates are unaffected.
void UIDataLayer::ClearTPakTable()
{
    withTrail(QStringLiteral("UIDataLayer.ClearTPakTable"), [&] {
        RepositoryTransaction transaction(m_connectionString);
        for (const char *table : {"tblSelectedTemplateTPAK", "tblTemplateTPAKColumnAttribute",
                                  "tblTemplateTPAKTableAttribute", "tblTemplateTPAK", "tblSelectedTemplateTPAKWizard"})
            ExecuteSQL(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        transaction.commit();
    });
}

// Clears pack selections in every project, whereas SetDeselectAllTemplates is limited to the
// current one. The pack catalogue and the wizard marks stay.
void UIDataLayer::ClearSelectedTPAKTemplates()
{
    withTrail(QStringLiteral("UIDataLayer.ClearSelectedTPAKTemplates"),
              [&] { ExecuteSQL(QStringLiteral("DELETE FROM tblSelectedTemplateTPAK")); });
}

namespace {

// Builds the query that finds one wizard mark. The COMName pointer picks the table: null means a
// repository template, and anything else means a pack template, even if the string it points to is
// empty. The project name goes through q() here, so callers pass the raw m_projectName rather than
// project().
QString wizardMark(const QString &projectName, const QString &TemplateFileName, const QString *COMName,
                   const QString &Connection, const QString &TableName)
{
    QString sql = QStringLiteral("SELECT * FROM ")
        + (COMName ? QStringLiteral("tblSelectedTemplateTPAKWizard") : QStringLiteral("tblSelectedTemplateWizard"))
        + " WHERE ProjectName = '" + q(projectName) + "'" + " AND TemplateFileName = '" + q(TemplateFileName) + "'";
    // Only the pack table is searched by COMName. For pack P1 this adds AND COMName = 'P1' between
    // the template and connection conditions; for a repository template the query goes straight on
    // to the connection.
    if (COMName)
        sql += " AND COMName = '" + q(*COMName) + "'";
    return sql + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '" + q(TableName) + "'";
}

} // namespace

// The row itself is the mark; it has no flag column to set. The query from wizardMark and the
// field list must cover the same columns, so that the row written is the one
// CheckSelectedTemplateWizard later finds.
void UIDataLayer::SetSelectedTemplateWizard(const QString &TemplateFileName, const QString &Connection,
                                            const QString &TableName)
{
    withTrail(QStringLiteral("UIDataLayer.SetSelectedTemplateWizard"), [&] {
        addOnce(wizardMark(m_projectName, TemplateFileName, nullptr, Connection, TableName),
                {{QStringLiteral("ProjectName"), m_projectName},
                 {QStringLiteral("TemplateFileName"), TemplateFileName},
                 {QStringLiteral("Connection"), Connection},
                 {QStringLiteral("TableName"), TableName}});
    });
}

// As for repository templates, but passing the address of COMName sends both the search and the
// mark to the pack table.
void UIDataLayer::SetSelectedTPAKWizard(const QString &TemplateFileName, const QString &COMName,
                                        const QString &Connection, const QString &TableName)
{
    withTrail(QStringLiteral("UIDataLayer.SetSelectedTPAKWizard"), [&] {
        addOnce(wizardMark(m_projectName, TemplateFileName, &COMName, Connection, TableName),
                {{QStringLiteral("ProjectName"), m_projectName},
                 {QStringLiteral("TemplateFileName"), TemplateFileName},
                 {QStringLiteral("COMName"), COMName},
                 {QStringLiteral("Connection"), Connection},
                 {QStringLiteral("TableName"), TableName}});
    });
}

// A mark applies to one project, template, connection and table together, so a true result for one
// table says nothing about the next. Using wizardMark here as well as in the setter keeps the two
// from drifting apart.
bool UIDataLayer::CheckSelectedTemplateWizard(const QString &TemplateFileName, const QString &Connection,
                                              const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.CheckSelectedTemplateWizard"), [&] {
        return exists(wizardMark(m_projectName, TemplateFileName, nullptr, Connection, TableName));
    });
}

// Must pass &COMName as SetSelectedTPAKWizard does; a null pointer would look in the repository
// templates' table, where pack marks are not written.
bool UIDataLayer::CheckSelectedTPAKWizard(const QString &TemplateFileName, const QString &COMName,
                                          const QString &Connection, const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.CheckSelectedTPAKWizard"), [&] {
        return exists(wizardMark(m_projectName, TemplateFileName, &COMName, Connection, TableName));
    });
}
