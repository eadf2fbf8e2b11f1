// Loading the built-in catalogue into a fresh repository, reloading it over users' data, and a
// load that fails part-way.
#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/builtin/TemplateText.h"
#include "tests/generator/core/RepositoryFixture.h"
#include "tests/support/TestSeams.h"

namespace {

// Each test runs the load against a new repository with one project, then reads the tables back as
// text rows, so a whole state compares as one QStringList. A reload is a second call of load()
// with a later time.
class LoadBuiltInTemplatesTest : public RepositoryTest
{
protected:
    // The base goes first because the data layer is pointed at the connection string of its
    // repository.
    void SetUp() override
    {
        RepositoryTest::SetUp();
        gUIDataLayer = std::make_unique<UIDataLayer>();
        gUIDataLayer->setConnectionString(connectionString);
        makeProject(QStringLiteral("Sales"));
    }

    // Runs in the reverse order of SetUp: the global data layer is let go before the base takes
    // down the repository under it.
    void TearDown() override
    {
        gUIDataLayer.reset();
        RepositoryTest::TearDown();
    }

    // The clock is held only for the length of the call, so every LastModified the load writes
    // equals the given time and can be compared exactly.
    void load(const QDateTime &when)
    {
        FixedClock clock(when);
        LoadBuiltInTemplates();
    }

    // Row counts of the template tables, the definitions and the selections.
    QStringList counts()
    {
        QStringList out;
        // The order of the tables here is the order of the figures in loadedCounts; change both
        // together.
        for (const char *table : {"tblTemplate", "tblTemplateColumnAttribute", "tblTemplateTableAttribute",
                                  "tblTemplateGlobalAttribute", "tblSelectedTemplate", "tblSelectedTemplateWizard"})
            out << QString::number(countOf(QStringLiteral("SELECT Count(*) FROM ") + table));
        return out;
    }

    // A user's choices: a selected template, a wizard mark and values of each attribute kind.
    void giveValues()
    {
        // Leaves one column value, one table value and two global values, the four rows that
        // values() returns, and one row in each selection table.
        data.SetSelectedTemplate("Asp_Edit.kvt", true);
        data.SetSelectedTemplateWizard("Asp_Edit.kvt", "Northwind", "Orders");
        data.SetTemplateColumnAttributeValue("Asp_Edit.kvt", "Northwind", "Orders", "OrderID", "DisplayLevel",
                                             "Hidden");
        data.SetTemplateTableAttributeValue("Asp_Edit.kvt", "Northwind", "Orders", "AllowDelete", "1");
        data.SetTemplateGlobalAttributeValue("Asp_Edit.kvt", "DataAccessMethod", "COM+");
        data.SetTemplateGlobalAttributeValue("Asp_Default_css.kvt", "NormalTextFont", "Verdana");
    }

    // Only the global query is ordered, since giveValues() puts a single row in each of the other
    // two tables.
    QStringList values()
    {
        return rows("SELECT TemplateFileName, AttributeName, Value FROM tblTemplateColumnAttributeValue")
             + rows("SELECT TemplateFileName, AttributeName, Value FROM tblTemplateTableAttributeValue")
             + rows("SELECT TemplateFileName, AttributeName, Value FROM tblTemplateGlobalAttributeValue "
                    "ORDER BY AttributeName");
    }

    const QDateTime firstLoad{QDate(2024, 5, 6), QTime(7, 8, 9)};
    const QDateTime secondLoad{QDate(2024, 6, 1), QTime(12, 0)};
    // 56 templates, 14 column, 25 table and 26 global attributes, then no selections. The two
    // zeros hold after a reload as well, because it empties the selection tables.
    const QStringList loadedCounts{"56", "14", "25", "26", "0", "0"};
};

} // namespace

TEST_F(LoadBuiltInTemplatesTest, EmptyRepositoryReceivesTheWholeCatalogue)
{
    load(firstLoad);
    EXPECT_EQ(counts(), loadedCounts);

    TemplateText catalogue;
    // The catalogue counts from 1, so the last index is Count() itself.
    for (int i = 1; i <= catalogue.Count(); ++i) {
        const QString file = catalogue.TemplateFileName(i);
        SCOPED_TRACE(file.toStdString());
        ado::Recordset row = RepositorySession::open(
            connectionString, "SELECT * FROM tblTemplate WHERE TemplateFileName = '" + file + "'",
            ado::adOpenStatic, ado::adLockReadOnly);
        // Stops the test here when the template is missing, before fields are read from an empty
        // recordset.
        ASSERT_FALSE(row.eof());
        EXPECT_EQ(row.field("TemplateGroup").toString(), catalogue.GroupName(i));
        EXPECT_EQ(row.field("TemplateName").toString(), catalogue.TemplateName(i));
        EXPECT_EQ(row.field("Description").toString(), catalogue.Description(i));
        EXPECT_EQ(row.field("OutputFileName").toString(), catalogue.OutputFileName(i));
        EXPECT_EQ(row.field("TemplateType").toString(), catalogue.TemplateType(i));
        EXPECT_EQ(row.field("AttributeReference").toString(), catalogue.AttributeReference(i));
        EXPECT_EQ(row.field("Dependencies").toString(), "");
        EXPECT_EQ(row.field("DeploymentSubDir").toString(), "");
        EXPECT_EQ(row.field("LastModified").toDateTime(), firstLoad);
    }

    // The bar that joins the columns also stands inside List, so "Editable|Display Only|Hidden" is
    // one column, between Check (False) and Required (True).
    EXPECT_EQ(rows("SELECT AttributeName, Description, [Check], List, Required FROM tblTemplateColumnAttribute "
                   "WHERE TemplateFileName = 'Asp_Edit.kvt'"),
              QStringList{"DisplayLevel|How would you like each column to be accessible on the page?|False|"
                          "Editable|Display Only|Hidden|True"});
    EXPECT_EQ(rows("SELECT AttributeName, [Check], List, Required FROM tblTemplateTableAttribute "
                   "WHERE TemplateFileName = 'Asp_Edit.kvt'"),
              QStringList{"AllowDelete|True|<null>|True"});
    EXPECT_EQ(rows("SELECT AttributeName, List FROM tblTemplateGlobalAttribute WHERE TemplateFileName = 'Asp_Edit.kvt'"),
              QStringList{"DataAccessMethod|RecordSets|Direct SQL|COM+|Stored Procedures"});
    // Code-behind templates keep their reference and declare nothing of their own.
    EXPECT_EQ(rows("SELECT AttributeReference FROM tblTemplate WHERE TemplateFileName = 'VB.NET_ExecuteStoredProcCB.kvt'"),
              QStringList{"C#_View.kvt"});
    // Counts cannot be negative, so a sum of 0 means that both tables are empty for these
    // templates.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTemplateTableAttribute WHERE TemplateFileName LIKE '%CB.kvt'")
                  + countOf("SELECT Count(*) FROM tblTemplateGlobalAttribute WHERE TemplateFileName LIKE '%CB.kvt'"),
              0);
}

TEST_F(LoadBuiltInTemplatesTest, ReloadKeepsValuesAndDropsSelections)
{
    load(firstLoad);
    giveValues();
    const QStringList before = values();
    // Without this, two empty lists would compare equal below and prove nothing.
    ASSERT_EQ(before.size(), 4);

    load(secondLoad);
    EXPECT_EQ(counts(), loadedCounts);
    EXPECT_EQ(values(), before);
    // One distinct time over all templates, together with the time of one of them below, shows
    // that every template took the second load's stamp.
    EXPECT_EQ(rows("SELECT DISTINCT LastModified FROM tblTemplate").size(), 1);
    EXPECT_EQ(gUIDataLayer->GetTemplate_LastModified("Asp_Edit.kvt").toDateTime(), secondLoad);
}

TEST_F(LoadBuiltInTemplatesTest, ReloadDropsValuesOfAGlobalAttributeWhoseChoicesChanged)
{
    load(firstLoad);
    giveValues();
    // Makes the stored choices differ from the catalogue's. The user's value COM+ is in both
    // lists, yet it goes: the changed list decides, not whether the value is still a choice.
    run("UPDATE tblTemplateGlobalAttribute SET List = 'ADO|COM+' "
        "WHERE TemplateFileName = 'Asp_Edit.kvt' AND AttributeName = 'DataAccessMethod'");

    load(secondLoad);
    EXPECT_EQ(rows("SELECT AttributeName, Value FROM tblTemplateGlobalAttributeValue"),
              QStringList{"NormalTextFont|Verdana"});
    EXPECT_EQ(rows("SELECT List FROM tblTemplateGlobalAttribute "
                   "WHERE TemplateFileName = 'Asp_Edit.kvt' AND AttributeName = 'DataAccessMethod'"),
              QStringList{"RecordSets|Direct SQL|COM+|Stored Procedures"});
}

// The trigger is made after the first load, so only the reload meets it. ABORT backs out just the
// refused insert, so equal snapshots show that the reload's earlier changes were undone too.
TEST_F(LoadBuiltInTemplatesTest, FailedReloadLeavesTheRepositoryAsItWas)
{
    load(firstLoad);
    giveValues();
    // SELECT * takes in LastModified, so a template left with the second load's time would show as
    // a difference.
    const QStringList before = rows("SELECT * FROM tblTemplate ORDER BY TemplateFileName")
                             + rows("SELECT * FROM tblSelectedTemplate") + rows("SELECT * FROM tblSelectedTemplateWizard")
                             + rows("SELECT * FROM tblTemplateColumnAttribute ORDER BY TemplateFileName, AttributeName")
                             + values();
    // The repository refuses one template half-way through the catalogue.
    run("CREATE TRIGGER RefuseOne BEFORE INSERT ON tblTemplate WHEN NEW.TemplateFileName = 'C#_List.kvt' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    try {
        load(secondLoad);
        ADD_FAILURE() << "the load reported success";
    } catch (const ComError &e) {
        // Only the end of the source is compared, as other text may stand before it.
        EXPECT_TRUE(e.source().endsWith(" UILogicLayer.LoadBuiltInTemplates")) << e.what();
        EXPECT_TRUE(e.description().contains("refused")) << e.what();
    }
    // Must repeat the queries of the first snapshot in the same order, since the lists are
    // compared place by place.
    const QStringList after = rows("SELECT * FROM tblTemplate ORDER BY TemplateFileName")
                            + rows("SELECT * FROM tblSelectedTemplate") + rows("SELECT * FROM tblSelectedTemplateWizard")
                            + rows("SELECT * FROM tblTemplateColumnAttribute ORDER BY TemplateFileName, AttributeName")
                            + values();
    EXPECT_EQ(after, before);
}
