// Default values of template attributes and of a new project's required properties, and the
// default descriptions of objects and columns.
#include "RepositoryFixture.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqliteConnection.h"
#include "tests/support/RacingStatementClock.h"

#include <QFile>

// Checks how attribute definitions turn into default values. A test stores definitions for
// templates or project properties, calls one of the SetDefault methods and compares the value
// tables as sorted text. For templates the fill also follows AttributeReference to further
// templates, and it can run for one object, for the objects a query names or for a whole template.
// Values already set are kept, which is why many tests run the fill twice. The set-up gives
// connections A and B a table of the same name with different columns, so a fill that ignored the
// connection would show.
class UIDataLayerDefaultsTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        makeProject("Sales");
        // The columns differ between the two connections: Id and Total belong to A, Other only to
        // B. A column name in a result therefore tells which connection's object was filled.
        run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName) VALUES "
            "('Sales', 'A', 'dbo.Orders', 1, 'Id'), ('Sales', 'A', 'dbo.Orders', 2, 'Total'), "
            "('Sales', 'B', 'dbo.Orders', 1, 'Other')");
        run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) VALUES "
            "('Sales', 'A', 'dbo.Orders', 'TABLE'), ('Sales', 'B', 'dbo.Orders', 'TABLE')");
    }

    // Joining a null with || makes the whole text null in SQLite, so IFNULL is needed to keep a
    // row without a value visible. The object's name is left out; only the connection tells the
    // rows of the two dbo.Orders apart.
    QStringList tableValues()
    {
        return rows("SELECT TemplateFileName || ' ' || [Connection] || ' ' || AttributeName || '=' || IFNULL(Value, "
                    "'<null>') FROM tblTemplateTableAttributeValue ORDER BY 1");
    }
    // The connection is left out here, as the column names of the set-up already tell A from B.
    QStringList columnValues()
    {
        return rows("SELECT TemplateFileName || ' ' || ColumnName || ' ' || AttributeName || '=' || IFNULL(Value, "
                    "'<null>') FROM tblTemplateColumnAttributeValue ORDER BY 1");
    }
};

TEST_F(UIDataLayerDefaultsTest, FillsTheDefaultsOfOneObjectOnce)
{
    // Code.kvt refers to Page.kvt, so filling Code.kvt fills both. The single space in Page.kvt's
    // reference counts as no reference and ends the chain.
    run("INSERT INTO tblTemplate (TemplateFileName, AttributeReference) VALUES ('Page.kvt', ' '), "
        "('Code.kvt', 'Page.kvt')");
    // Table attributes: only required ones; a list gives its first entry, a flag "1".
    data.SetTemplateTableAttribute("Page.kvt", "Level", "", false, "Editable|Display Only|Hidden", true);
    // A list without a separator is its own first entry, so the value is "One".
    data.SetTemplateTableAttribute("Page.kvt", "Single", "", false, "One", true);
    data.SetTemplateTableAttribute("Page.kvt", "Paged", "", true, "", true);
    // Required, but with neither a list nor a flag to take a default from: the row is still
    // written, with a null value.
    data.SetTemplateTableAttribute("Page.kvt", "Title", "", false, "", true);
    // Not required, so it gets no row even though its list would offer "A".
    data.SetTemplateTableAttribute("Page.kvt", "Optional", "", false, "A|B", false);
    // Column attributes: required or flags; a flag that is not required is "0".
    data.SetTemplateColumnAttribute("Page.kvt", "Show", "", true, "", false);
    data.SetTemplateColumnAttribute("Page.kvt", "Search", "", true, "", true);
    // Neither required nor a flag, so no column gets a row for it.
    data.SetTemplateColumnAttribute("Page.kvt", "Width", "", false, "", false);
    data.SetTemplateColumnAttribute("Code.kvt", "Mode", "", false, "Text|Hidden", true);

    // Code.kvt has no table attributes of its own; the four table rows all come through its
    // reference. The six column rows are Mode, Search and Show for each of Id and Total.
    data.SetDefaultAttributes("Code.kvt", "A", "dbo.Orders");
    EXPECT_EQ(tableValues(), (QStringList{"Page.kvt A Level=Editable", "Page.kvt A Paged=1", "Page.kvt A Single=One",
                                          "Page.kvt A Title=<null>"}));
    EXPECT_EQ(columnValues(),
              (QStringList{"Code.kvt Id Mode=Text", "Code.kvt Total Mode=Text", "Page.kvt Id Search=1",
                           "Page.kvt Id Show=0", "Page.kvt Total Search=1", "Page.kvt Total Show=0"}));

    // A second run adds nothing and keeps what the user changed.
    data.SetTemplateTableAttributeValue("Page.kvt", "A", "dbo.Orders", "Level", "Hidden");
    data.SetDefaultAttributes("Page.kvt", "A", "dbo.Orders");
    EXPECT_EQ(tableValues().size(), 4);
    EXPECT_TRUE(tableValues().contains("Page.kvt A Level=Hidden"));
    EXPECT_EQ(columnValues().size(), 6);

    // The other connection's object of the same name gets its own values.
    data.SetDefaultAttributes("Page.kvt", "B", "dbo.Orders");
    // Four rows for A and four for B. The column rows grow as well, by Search and Show for B's
    // only column.
    EXPECT_EQ(tableValues().size(), 8);
    EXPECT_TRUE(columnValues().contains("Page.kvt Other Show=0"));
}

TEST_F(UIDataLayerDefaultsTest, ReferencesThatLeadBackEnd)
{
    // The references run from A.kvt to B.kvt and back to A.kvt, spelled in another case. The fill
    // has to end there, with the attribute of each template written once.
    run("INSERT INTO tblTemplate (TemplateFileName, AttributeReference) VALUES ('A.kvt', 'B.kvt'), "
        "('B.kvt', 'a.kvt')");
    data.SetTemplateTableAttribute("A.kvt", "One", "", true, "", true);
    data.SetTemplateTableAttribute("B.kvt", "Two", "", true, "", true);
    data.SetDefaultAttributes("A.kvt", "A", "dbo.Orders");
    EXPECT_EQ(tableValues(), (QStringList{"A.kvt A One=1", "B.kvt A Two=1"}));
}

// Filling the defaults of many objects with one statement per attribute writes exactly the rows,
// in each object's order, that filling them object by object writes: objects of one name in two
// connections, a name with a quote, an object without columns, a value the user already changed.
TEST_F(UIDataLayerDefaultsTest, DefaultsOfManyObjectsAtOnceAreThoseOfEachObjectInTurn)
{
    run("INSERT INTO tblTemplate (TemplateFileName, AttributeReference) VALUES ('Page.kvt', ''), "
        "('Code.kvt', 'Page.kvt')");
    run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) VALUES "
        "('Sales', 'A', 'O''Brien', 'TABLE'), ('Sales', 'A', 'Empty', 'VIEW')");
    run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName) VALUES "
        "('Sales', 'A', 'O''Brien', 1, 'It''s')");
    // Both templates get table and column attributes, so the order in which a fill takes the
    // templates shows in the rows. Width is neither required nor a flag and must stay out of both
    // results.
    data.SetTemplateTableAttribute("Page.kvt", "Level", "", false, "Editable|Hidden", true);
    data.SetTemplateTableAttribute("Page.kvt", "Paged", "", true, "", true);
    data.SetTemplateTableAttribute("Code.kvt", "Title", "", false, "", true);
    data.SetTemplateColumnAttribute("Page.kvt", "Show", "", true, "", false);
    data.SetTemplateColumnAttribute("Code.kvt", "Mode", "", false, "Text|Hidden", true);
    data.SetTemplateColumnAttribute("Code.kvt", "Width", "", false, "", false);

    // The table's name leads each row so that the two dumps stay distinct once joined. Ordering by
    // rowid last makes the order of writing within one object part of the comparison, while the
    // order between objects, which differs between the two ways of filling, is evened out.
    const QString dump = QStringLiteral(
        "SELECT '%1', * FROM %1 ORDER BY [Connection], TableName, rowid");
    const auto written = [&] {
        return rows(dump.arg(QStringLiteral("tblTemplateTableAttributeValue")))
               + rows(dump.arg(QStringLiteral("tblTemplateColumnAttributeValue")));
    };
    // Puts both ways of filling on the same start: empty value tables except for one value set by
    // the user. Without the reset the second way would find the rows of the first and have nothing
    // to write.
    const auto userValue = [&] {
        run("DELETE FROM tblTemplateTableAttributeValue");
        run("DELETE FROM tblTemplateColumnAttributeValue");
        data.SetTemplateTableAttributeValue("Page.kvt", "B", "dbo.Orders", "Level", "Hidden");
    };

    userValue();
    // Connection and name are joined by a bar and split again below. The second part is taken from
    // the first bar to the end, so a name that has a bar in it would stay whole.
    const QStringList objects = rows("SELECT [Connection] || '|' || TableName FROM tblTable ORDER BY rowid");
    for (const char *tmpl : {"Code.kvt", "Page.kvt"}) {
        for (const QString &object : objects)
            data.SetDefaultAttributes(tmpl, object.section('|', 0, 0), object.section('|', 1));
    }
    const QStringList oneByOne = written();
    // Four columns (Id, Total, Other and It's) times two attributes (Show and Mode) give 8. The
    // check stops the test before two empty results could be compared and found equal.
    ASSERT_EQ(rows("SELECT Count(*) FROM tblTemplateColumnAttributeValue").value(0), "8");

    userValue();
    // The objects come from a query whose first column is the connection and whose second is the
    // object's name. The templates run in the same order as above, since that order decides the
    // order of the rows.
    for (const char *tmpl : {"Code.kvt", "Page.kvt"})
        data.SetDefaultAttributesForObjects(tmpl, "SELECT [Connection], TableName FROM tblTable");
    EXPECT_EQ(written(), oneByOne);
    // A second run adds nothing.
    data.SetDefaultAttributesForObjects("Code.kvt", "SELECT [Connection], TableName FROM tblTable");
    EXPECT_EQ(written(), oneByOne);
}

// The defaults of every object of a large project are filled by statements over all of them at
// once, whose time grows with the project: the repository's statements are the program's own, and
// no time limit stops them, however slow the machine. A user's statement on a database of the same
// kind is still stopped at its limit under the same clock.
TEST_F(UIDataLayerDefaultsTest, TheDefaultsOfALargeProjectAreNotStoppedByAUsersTimeLimit)
{
    run("INSERT INTO tblTemplate (TemplateFileName, AttributeReference) VALUES ('Page.kvt', '')");
    data.SetTemplateTableAttribute("Page.kvt", "Level", "", false, "Editable|Hidden", true);
    data.SetTemplateColumnAttribute("Page.kvt", "Show", "", true, "", false);
    // The recursive query counts from 1 to 3000 and makes the tables t1 to t3000 in a connection
    // of their own, C.
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) SELECT 'Sales', 'C', 't' || i, 'TABLE' FROM n");
    // One column for each table just added. The names are read from tblTable, so this has to
    // follow the insert above.
    run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName) "
        "SELECT ProjectName, [Connection], TableName, 1, 'Id' FROM tblTable WHERE [Connection] = 'C'");

    const QString userFile = dir.filePath(QStringLiteral("user.sqlite"));
    ado::createSqliteDatabase(userFile);
    // Made before the user's connection is opened and alive until the test ends, so the user's
    // statement and the fill below both run under it.
    RacingStatementClock clock;
    ado::Connection user;
    user.open(QStringLiteral("Provider=SQLite;Data Source=") + userFile);
    // Stays empty when the statement runs through, so a missing error fails the comparison below
    // just as a wrong one does.
    QString stopped;
    try {
        user.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                    "SELECT count(*) FROM n"));
    } catch (const ComError &e) {
        stopped = e.description();
    }
    // Shows that the clock really does run a statement into its limit; otherwise the fill below
    // could succeed without proving anything.
    EXPECT_EQ(stopped, QStringLiteral("Query timeout expired"));
    user.close();

    data.SetDefaultAttributesForTemplate(QStringLiteral("Page.kvt"));
    // The two tables of the set-up get values too, so the count is narrowed to C: one attribute
    // times 3000 tables. The value is the first entry of the list.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateTableAttributeValue WHERE [Connection] = 'C' AND Value = 'Editable'"),
              3000);
    // One column in each table, and "0" because Show is a flag that is not required.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateColumnAttributeValue WHERE [Connection] = 'C' AND Value = '0'"), 3000);
}

TEST_F(UIDataLayerDefaultsTest, FillsGlobalDefaults)
{
    // The last argument makes the attribute a global one: its value goes to
    // tblTemplateGlobalAttributeValue and belongs to no object.
    data.SetTemplateTableAttribute("Site.kvt", "Theme", "", false, "Blue|Red", true, Variant(true));
    data.SetTemplateTableAttribute("Site.kvt", "Menu", "", true, "", true, Variant(true));
    data.SetTemplateTableAttribute("Site.kvt", "Footer", "", false, "", false, Variant(true));
    data.SetDefaultGlobalTemplateAttributes("Site.kvt");
    // The second call must add no rows. Footer is not required and gets none from either call.
    data.SetDefaultGlobalTemplateAttributes("Site.kvt");
    EXPECT_EQ(rows("SELECT AttributeName || '=' || Value FROM tblTemplateGlobalAttributeValue ORDER BY 1"),
              (QStringList{"Menu=1", "Theme=Blue"}));
}

TEST_F(UIDataLayerDefaultsTest, PropertyDefaultsOfANewProject)
{
    // Clears the definitions so that the expected lists below depend only on the six that follow.
    run("DELETE FROM tblProperty");
    data.SetAttribute_Property("Author", "", false, "", true);
    data.SetAttribute_Property("Company", "", false, "", true);
    data.SetAttribute_Property("Namespace", "", false, "", true);
    data.SetAttribute_Property("Client", "", false, "Sql|OleDb", true);
    data.SetAttribute_Property("Secure", "", true, "", true);
    data.SetAttribute_Property("Prefix", "", false, "", false);
    // The folder in which SetDefaultProperties looks for Kavotool.ini.
    data.setProgramFolder(dir.path());

    // Without the INI file the user's name and company are unknown.
    data.SetDefaultProperties();
    // Namespace takes the project's name and Client the first entry of its list. Author and
    // Company get a row with null. Secure gets no row: a required flag is not set to "1" here,
    // unlike a template's table attribute. Prefix is not required.
    EXPECT_EQ(rows("SELECT Name || '=' || IFNULL(Value, '<null>') FROM tblPropertyValue ORDER BY 1"),
              (QStringList{"Author=<null>", "Client=Sql", "Company=<null>", "Namespace=Sales"}));

    QFile ini(dir.filePath("Kavotool.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Only the REG section counts, so FirstName=No is passed over. The key is found in any case
    // and with spaces around the equals sign, and the quotes around the company name are taken
    // off. Author is first and last name joined by a space.
    ini.write("[Other]\nFirstName=No\n[REG]\nfirstname = Ada\nLastName=Lovelace\nCompanyName=\"Analytical Engines\"\n");
    ini.close();
    // The first call left rows with null for Author and Company; these still count as unfilled and
    // get their values now.
    data.SetDefaultProperties();
    EXPECT_EQ(data.GetPropertyValue("Author", 0), "Ada Lovelace");
    EXPECT_EQ(data.GetPropertyValue("Company", 0), "Analytical Engines");
    // Secure is required and has no value, so it is the one property reported. Each name stands on
    // a line of its own that ends in CR LF.
    EXPECT_EQ(data.CheckMissingProperties(), "  - Secure\r\n");
}

TEST_F(UIDataLayerDefaultsTest, DescriptionsFromNames)
{
    // An object that has any attribute value keeps what it has.
    data.SetTableAttributeValue("B", "dbo.Orders", "ViewLinkTable", "x");
    // The description is the name without its schema: dbo.Orders gives Orders. B's table is passed
    // over for its ViewLinkTable value, though it has no description.
    data.SetDefaultDescription();
    EXPECT_EQ(rows("SELECT [Connection] || ' ' || AttributeName || '=' || Value FROM tblTableAttributeValue ORDER BY 1"),
              (QStringList{"A Description=Orders", "B ViewLinkTable=x"}));
    // Columns are judged on their own: B's Other gets a description even though its table was
    // passed over.
    EXPECT_EQ(rows("SELECT [Connection] || ' ' || ColumnName || '=' || Value FROM tblColumnAttributeValue ORDER BY 1"),
              (QStringList{"A Id=Id", "A Total=Total", "B Other=Other"}));
    data.SetColumnAttributeValue("A", "dbo.Orders", "Id", "Description", "Key");
    data.SetDefaultDescription();
    // Still two columns in A and one in B: the user's text replaced the default of Id, and the
    // second run neither added a row nor put the default back.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblColumnAttributeValue"), 3);
    EXPECT_EQ(rows("SELECT Value FROM tblColumnAttributeValue WHERE ColumnName = 'Id'"), QStringList{"Key"});
}

TEST_F(UIDataLayerDefaultsTest, DescriptionsOfAStoredQuery)
{
    // The query has columns but no row in tblTable, so its name must come from the call. The same
    // name in B must stay without values.
    run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName) VALUES "
        "('Sales', 'A', 'Big Orders', 1, 'Id'), ('Sales', 'B', 'Big Orders', 1, 'Other')");
    // Called twice to show that a repeat adds no second row for the object or its column.
    data.SetDefaultDescription_Query("A", "Big Orders");
    data.SetDefaultDescription_Query("A", "Big Orders");
    // A name with a space and no schema is used whole as the description.
    EXPECT_EQ(rows("SELECT TableName || '=' || Value FROM tblTableAttributeValue"), QStringList{"Big Orders=Big Orders"});
    EXPECT_EQ(rows("SELECT [Connection] || ' ' || ColumnName || '=' || Value FROM tblColumnAttributeValue"),
              QStringList{"A Id=Id"});
}
