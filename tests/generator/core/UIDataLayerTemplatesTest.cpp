// The template catalogue, template selection, the output-file clash test, template-pack rows,
// wizard marks, and template attribute definitions and values.
#include "RepositoryFixture.h"

#include "tests/support/TestSeams.h"

// Runs the template side of the data layer against a repository holding the project "Sales", then
// checks the outcome through its getters or by raw SQL on the tables. Calls that take no project
// act on the current one, so a test calls makeProject again to switch to a second project and see
// what is kept apart. Rows build up within a test, so later expectations count on earlier calls
// and the order of the steps matters.
class UIDataLayerTemplatesTest : public RepositoryTest
{
protected:
    // Tests that make no project of their own run in "Sales". That name turns up in results, as in
    // the "Pack.Two=Sales" read back from GetTPAKDetails.
    void SetUp() override
    {
        RepositoryTest::SetUp();
        makeProject("Sales");
    }

    // Stores a catalogue row with blank dependencies and attribute reference. The description is
    // built from the name, so "List" gets "List description". The row is not selected by this;
    // tests do that separately.
    void addTemplate(const QString &file, const QString &group, const QString &name, const QString &output,
                     const QString &type = "TABLE", const QString &subDir = QString())
    {
        data.SetTemplate(file, group, name, name + " description", output, type, "", "", subDir, now);
    }

    // GetTemplates returns unselected templates as well, with an empty Selected field, so the loop
    // filters on that field to leave the current project's choice.
    QStringList selectedTemplates()
    {
        QStringList out;
        for (ado::Recordset r = data.GetTemplates(); !r.eof(); r.moveNext())
            if (!r.field("Selected").toString().isEmpty())
                out << r.field("TemplateFileName").toString();
        return out;
    }

    // A fixed time instead of the clock keeps runs repeatable; now.addDays(1) is 2 March 2024.
    const QDateTime now{QDate(2024, 3, 1), QTime(9, 0)};
};

TEST_F(UIDataLayerTemplatesTest, StoresTheCatalogue)
{
    EXPECT_EQ(data.CountTemplates(), 0);
    data.SetTemplate("A.kvt", "ASP", "List", "d1", "{$T}_List.asp", "TABLE", "dep", "B.kvt", "sub", now);
    // The file name is matched without its case, so this updates the row of "A.kvt" and takes over
    // the new spelling, name and description. The blank dependencies, attribute reference and
    // subfolder do not overwrite: "dep", "B.kvt" and "sub" stay.
    data.SetTemplate("a.KVT", "ASP", "List page", "d2", "{$T}_List.asp", "TABLE", " ", "", "", now.addDays(1));
    EXPECT_EQ(rows("SELECT TemplateFileName, TemplateName, Description, Dependencies, AttributeReference, "
                   "DeploymentSubDir FROM tblTemplate"),
              QStringList{"a.KVT|List page|d2|dep|B.kvt|sub"});
    EXPECT_EQ(data.CountTemplates(), 1);
    // Finds the row although it is now spelled "a.KVT".
    EXPECT_EQ(data.GetTemplateDescription("A.kvt"), "d2");
    EXPECT_EQ(data.GetTemplateDescription("missing.kvt"), "");
    // An unknown template gives an empty value, not an error.
    EXPECT_EQ(data.GetTemplate_LastModified("missing.kvt").toString(), "");
    EXPECT_FALSE(data.GetTemplate_LastModified("A.kvt").toString().isEmpty());
}

TEST_F(UIDataLayerTemplatesTest, SelectsTemplatesPerProject)
{
    addTemplate("List.kvt", "ASP", "List", "{$T}_List.asp");
    addTemplate("Site.kvt", "ASP", "Site", "Default.css", "GLOBAL");
    data.SetSelectedTemplate("List.kvt", true);
    // Selecting twice must leave one selection, or the counts below would be 2. Deselecting
    // Site.kvt, which was not selected, must do no harm.
    data.SetSelectedTemplate("List.kvt", true);
    data.SetSelectedTemplate("Site.kvt", false);
    EXPECT_EQ(selectedTemplates(), QStringList{"List.kvt"});
    EXPECT_EQ(data.GetSelectedTemplateCount(), 1);
    EXPECT_EQ(data.GetSelectedTableTemplateCount(), 1);

    // Only the two columns that identify the pack row are filled in; that is enough for it to be
    // selected with the rest.
    run("INSERT INTO tblTemplateTPAK (TemplateFileName, COMName) VALUES ('P.kvt', 'Pack.One')");
    data.SetSelectAllTemplates();
    // The two catalogue templates are counted. The selected pack row goes to a table of its own
    // and does not raise this number to 3.
    EXPECT_EQ(data.GetSelectedTemplateCount(), 2);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblSelectedTemplateTPAK"), 1);

    // "Stock" is now the current project, so selecting and deselecting all touches its rows alone
    // and the two selections of "Sales" remain.
    makeProject("Stock");
    data.SetSelectAllTemplates();
    data.SetDeselectAllTemplates();
    EXPECT_EQ(data.GetSelectedTemplateCount(), 0);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblSelectedTemplate WHERE ProjectName = 'Sales'"), 2);
}

TEST_F(UIDataLayerTemplatesTest, SameOutputFileErrorNamesEveryClashAtOnce)
{
    addTemplate("CsCss.kvt", "ASP.NET C#", "Style Sheet", "Default.css", "GLOBAL");
    addTemplate("VbCss.kvt", "ASP.NET VB.NET", "Style Sheet", "Default.css", "GLOBAL");
    // The same output name as the two above, but in the subfolder "styles", so it is written to a
    // different place.
    addTemplate("Other.kvt", "ASP", "A Style Sheet", "Default.css", "GLOBAL", "styles");
    ScriptedMessages messages;

    data.SetSelectedTemplate("CsCss.kvt", true);
    data.SetSelectedTemplate("Other.kvt", true);
    EXPECT_FALSE(data.SameOutputFileError()); // another subfolder is no clash
    EXPECT_TRUE(messages.messages().isEmpty());

    // Completes a pair with CsCss.kvt. Other.kvt is selected too but must not be listed, as its
    // subfolder differs.
    data.SetSelectedTemplate("VbCss.kvt", true);
    EXPECT_TRUE(data.SameOutputFileError());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).prompt,
              "The following Templates have identical output filenames :\r\n\r\n"
              "Group: ASP.NET C#  Template: Style Sheet\r\n"
              "Group: ASP.NET VB.NET  Template: Style Sheet\r\n\r\n"
              "Please deselect one of the templates.");
    EXPECT_EQ(messages.messages().at(0).title, "Generate");
    EXPECT_EQ(messages.messages().at(0).style, vb::Information);

    // Templates without names still clash.
    messages.clear();
    addTemplate("X.kvt", "", "", "same.txt", "GLOBAL");
    addTemplate("Y.kvt", "", "", "same.txt", "GLOBAL");
    // Drops the Default.css pair from the selection, so that the one message expected below can
    // only come from X.kvt and Y.kvt.
    data.SetDeselectAllTemplates();
    data.SetSelectedTemplate("X.kvt", true);
    data.SetSelectedTemplate("Y.kvt", true);
    EXPECT_TRUE(data.SameOutputFileError());
    EXPECT_EQ(messages.messages().size(), 1);

    // Three sets of clashing templates are told in one message, each template once.
    messages.clear();
    addTemplate("CsWeb.kvt", "ASP.NET C#", "Web Config", "web.config", "GLOBAL");
    addTemplate("VbWeb.kvt", "ASP.NET VB.NET", "Web Config", "web.config", "GLOBAL");
    // Shares both subfolder and output name with Other.kvt, which until now clashed with nothing.
    addTemplate("Other2.kvt", "ASP", "Styles Too", "Default.css", "GLOBAL", "styles");
    data.SetSelectAllTemplates();
    EXPECT_TRUE(data.SameOutputFileError());
    ASSERT_EQ(messages.messages().size(), 1);
    // All eight templates are selected and form four pairs, parted by blank lines: Default.css,
    // Default.css in "styles", same.txt and web.config. A subfolder is put before the template's
    // name, as in "styles\A Style Sheet", and the unnamed pair still gets its two lines.
    EXPECT_EQ(messages.messages().at(0).prompt,
              "The following Templates have identical output filenames :\r\n\r\n"
              "Group: ASP.NET C#  Template: Style Sheet\r\n"
              "Group: ASP.NET VB.NET  Template: Style Sheet\r\n\r\n"
              "Group: ASP  Template: styles\\A Style Sheet\r\n"
              "Group: ASP  Template: styles\\Styles Too\r\n\r\n"
              "Group:   Template: \r\n"
              "Group:   Template: \r\n\r\n"
              "Group: ASP.NET C#  Template: Web Config\r\n"
              "Group: ASP.NET VB.NET  Template: Web Config\r\n\r\n"
              "Please deselect one of the templates.");
}

TEST_F(UIDataLayerTemplatesTest, ClearsTemplatesWithTheirRows)
{
    addTemplate("A.kvt", "G", "A", "a");
    addTemplate("B.kvt", "G", "B", "b");
    addTemplate("C.kvt", "G", "C", "c");
    data.SetSelectAllTemplates();
    // C.kvt is the template to be dropped, so it alone gets attributes, a value and a wizard mark.
    // The Title definition goes to the global table because of its last argument, false.
    data.SetTemplateColumnAttribute("C.kvt", "Show", "", "True", "", "False");
    data.SetTemplateTableAttribute("C.kvt", "Mode", "", "False", "A|B", "True");
    data.SetTemplateTableAttribute("C.kvt", "Title", "", "False", "", "True", Variant(false));
    data.SetTemplateGlobalAttributeValue("C.kvt", "Title", "Shop");
    data.SetSelectedTemplateWizard("C.kvt", "A", "Orders");

    // An empty list removes nothing, so it cannot wipe the catalogue.
    data.ClearTemplatesFromNameList("");
    EXPECT_EQ(data.CountTemplates(), 3);
    // The list names the templates to keep, separated by "|" and matched without case: "b.kvt"
    // keeps B.kvt, and C.kvt goes together with its selection.
    data.ClearTemplatesFromNameList("A.kvt|b.kvt");
    EXPECT_EQ(rows("SELECT TemplateFileName FROM tblTemplate ORDER BY 1"), (QStringList{"A.kvt", "B.kvt"}));
    EXPECT_EQ(data.GetSelectedTemplateCount(), 2);
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(data.CountColumnAttributes("C.kvt") + data.CountTableAttributes("C.kvt"), 0);
    EXPECT_FALSE(data.CheckSelectedTemplateWizard("C.kvt", "A", "Orders"));
    // Global definitions and every value stay.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateGlobalAttribute"), 1);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateGlobalAttributeValue"), 1);

    data.ClearTemplates();
    EXPECT_EQ(data.CountTemplates(), 0);
    EXPECT_EQ(data.GetSelectedTemplateCount(), 0);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateGlobalAttribute"), 1);
}

TEST_F(UIDataLayerTemplatesTest, TemplatePacksAndWizardMarks)
{
    data.SetTPak("Pack.One", "P.kvt", "Pack", "Page", "", "{$T}.asp", "TABLE", "", "", "");
    // A pack row is identified by pack and file name without case. Storing it again is refused,
    // where SetTemplate would update the row.
    EXPECT_THROW(data.SetTPak("pack.one", "p.kvt", "Pack", "Page", "", "x", "TABLE", "", "", ""), ComError);
    EXPECT_EQ(data.GetTPAKDescription("P.kvt", "Pack.One"), "");
    // The same file name in another pack is a row of its own, with its own description.
    data.SetTPak("Pack.Two", "P.kvt", "Pack", "Page", "two", "x", "TABLE", "", "", "");
    EXPECT_EQ(data.GetTPAKDescription("P.kvt", "Pack.Two"), "two");
    data.SetSelectedTemplateTPAK("P.kvt", "Pack.Two", true);
    data.SetSelectedTemplateTPAK("P.kvt", "Pack.Two", true);
    QStringList selected;
    for (ado::Recordset r = data.GetTPAKDetails(); !r.eof(); r.moveNext())
        selected << r.field("COMName").toString() + "=" + r.field("Selected").toString();
    // Selected holds the project's name for a chosen row and is empty otherwise. The repeated
    // selection above must not make Pack.Two appear twice.
    EXPECT_EQ(selected, (QStringList{"Pack.One=", "Pack.Two=Sales"}));

    // The apostrophe would end a text literal early if the name were put into the SQL unquoted.
    EXPECT_FALSE(data.CheckSelectedTemplateWizard("A.kvt", "A", "O'Neil"));
    data.SetSelectedTemplateWizard("A.kvt", "A", "O'Neil");
    data.SetSelectedTemplateWizard("A.kvt", "A", "O'Neil");
    EXPECT_TRUE(data.CheckSelectedTemplateWizard("A.kvt", "A", "O'Neil"));
    EXPECT_FALSE(data.CheckSelectedTemplateWizard("A.kvt", "B", "O'Neil"));
    data.SetSelectedTPAKWizard("P.kvt", "Pack.Two", "A", "T");
    EXPECT_TRUE(data.CheckSelectedTPAKWizard("P.kvt", "Pack.Two", "A", "T"));
    EXPECT_FALSE(data.CheckSelectedTPAKWizard("P.kvt", "Pack.One", "A", "T"));
    // One row in spite of marking twice; the pack's mark is kept in a separate table and is not
    // counted here.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblSelectedTemplateWizard"), 1);

    // Clearing the packs takes their wizard marks along.
    data.ClearTPakTable();
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateTPAK"), 0);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblSelectedTemplateTPAKWizard"), 0);
}

TEST_F(UIDataLayerTemplatesTest, AttributeDefinitionsAndTheChangeTest)
{
    data.SetTemplateTableAttribute("A.kvt", "Mode", "first", "False", "Editable|Hidden", "True");
    // Storing a definition again replaces all its fields. The empty list overwrites
    // "Editable|Hidden" and is stored as Null.
    data.SetTemplateTableAttribute("A.kvt", "Mode", "second", "False", "", "False");
    EXPECT_EQ(rows("SELECT Description, [Check], List, [Required] FROM tblTemplateTableAttribute"),
              QStringList{"second|False|<null>|False"});
    // The last argument, false, makes this a global attribute. Check and Required may be passed as
    // real booleans as well as the texts "True" and "False".
    data.SetTemplateTableAttribute("A.kvt", "Title", "", true, "", false, Variant(false));
    EXPECT_EQ(rows("SELECT AttributeName, [Check] FROM tblTemplateGlobalAttribute"), QStringList{"Title|True"});
    // The blank Check is neither True nor False, so the definition is refused before a row is
    // written.
    EXPECT_THROW(data.SetTemplateColumnAttribute("A.kvt", "Bad", "", "", "", "False"), ComError);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateColumnAttribute"), 0);

    // Title gets a value in "Sales" and another in "Stock", so that the last case can show values
    // being removed across projects.
    data.SetTemplateGlobalAttributeValue("A.kvt", "Title", "Shop");
    makeProject("Stock");
    data.SetTemplateGlobalAttributeValue("A.kvt", "Title", "Stock");
    data.SetTemplateTableAttributeValue("A.kvt", "C", "T", "Mode", "x");

    // The last two fields are the value rows left after the case. The cases run in order on the
    // same rows: once the fifth has removed the table value, tablesLeft stays 0.
    struct Case { const char *name; Variant check; const char *list; const char *level; qint64 globalsLeft, tablesLeft; };
    const Case cases[] = {
        {"Title", Variant("True"), "", "GLOBAL", 2, 1},        // unchanged
        {"Missing", Variant("False"), "", "GLOBAL", 2, 1},     // no stored definition
        {"Title", Variant("True"), "", "TABLE", 2, 1},         // not a table attribute
        {"Mode", Variant("False"), "", "TABLE", 2, 1},         // empty list matches Null
        {"Mode", Variant("False"), "A|B", "TABLE", 2, 0},      // list changed
        {"Title", Variant("False"), "", "GLOBAL", 0, 0},       // check changed: every project's value goes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The description passed is empty while Mode's stored one is "second", and yet its value
        // survives the fourth case: a new description does not count as a change.
        data.CheckTemplateAttributeChanged("A.kvt", c.name, "", c.check, c.list, "False", c.level);
        EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateGlobalAttributeValue"), c.globalsLeft);
        EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateTableAttributeValue"), c.tablesLeft);
    }
}

TEST_F(UIDataLayerTemplatesTest, AttributeValuesBelongToOneObjectOfOneConnection)
{
    addTemplate("A.kvt", "G", "A", "a");
    data.SetTemplateTableAttribute("A.kvt", "Mode", "", "False", "Editable|Hidden", "True");
    data.SetTemplateColumnAttribute("A.kvt", "Show", "", "True", "", "False");
    // Table T exists in two connections with different columns, so a lookup that ignored the
    // connection would bring in "Other".
    run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName) VALUES "
        "('Sales', 'A', 'T', 1, 'Id'), ('Sales', 'A', 'T', 2, 'Name'), ('Sales', 'B', 'T', 1, 'Other')");

    data.SetTemplateTableAttributeValue("A.kvt", "A", "T", "Mode", "Hidden");
    data.SetTemplateTableAttributeValue("A.kvt", "B", "T", "Mode", "  Editable ");
    // Hits the row just written for connection B instead of adding another, leaving one row for
    // each connection.
    data.SetTemplateTableAttributeValue("A.kvt", "B", "T", "Mode", "Editable");
    data.SetTemplateColumnAttributeValue("A.kvt", "A", "T", "Id", "Show", "1");
    // A value of blanks only is stored as Null, but its row is kept.
    data.SetTemplateColumnAttributeValue("A.kvt", "A", "T", "Name", "Show", "   ");
    EXPECT_EQ(rows("SELECT [Connection], Value FROM tblTemplateTableAttributeValue ORDER BY 1"),
              (QStringList{"A|Hidden", "B|Editable"}));
    EXPECT_EQ(rows("SELECT ColumnName, Value FROM tblTemplateColumnAttributeValue ORDER BY 1"),
              (QStringList{"Id|1", "Name|<null>"}));

    ado::Recordset table = data.GetTemplateTableAttributes("A", "T", "A.kvt");
    ASSERT_FALSE(table.eof());
    EXPECT_EQ(table.field("AttributeName").toString(), "Mode");
    EXPECT_EQ(table.field("Value").toString(), "Hidden");
    QStringList columns;
    for (ado::Recordset r = data.GetTemplateColumnAttributeWithColumns("A", "T", "A.kvt", "Show"); !r.eof(); r.moveNext())
        columns << r.field("ColumnName").toString() + "=" + r.field("Value").toString();
    // Name is listed although its value is Null, which reads as empty text.
    EXPECT_EQ(columns, (QStringList{"Id=1", "Name="}));
    EXPECT_EQ(data.CountTableAttributes("A.kvt"), 1);
    EXPECT_EQ(data.CountColumnAttributes("A.kvt"), 1);
    // Naming a pack counts that pack's definitions alone; those stored here belong to none.
    EXPECT_EQ(data.CountTableAttributes("A.kvt", QString("Pack")), 0);
    QStringList withAttributes;
    data.SetSelectedTemplate("A.kvt", true);
    for (ado::Recordset r = data.GetTemplatesWithAttributes(); !r.eof(); r.moveNext())
        withAttributes << r.field("TemplateFileName").toString();
    // A.kvt has a table and a column attribute but is listed once.
    EXPECT_EQ(withAttributes, QStringList{"A.kvt"});
}
