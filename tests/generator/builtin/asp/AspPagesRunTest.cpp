// The generated ASP site runs: its pages are run by the test page host against a database the
// test makes, and what they show and write is read back from the database.
#include "tests/asphost/AspPageHost.h"
#include "tests/generator/schema/SchemaFixture.h"

#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/modGlobals.h"
#include "generator/engine/Generator.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDir>

namespace {

const QStringList aspTemplates = {
    "Asp_Default_css.kvt", "Asp_Edit.kvt",      "Asp_ExecuteStoredProcedure.kvt", "Asp_Globalasa.kvt",
    "Asp_Grid.kvt",        "Asp_Index.kvt",     "Asp_List.kvt",                   "Asp_PageFooter.kvt",
    "Asp_PageHeader.kvt",  "Asp_SharedFunctions.kvt", "Asp_ValidationJS.kvt",    "Asp_View.kvt",
};

} // namespace

// A SQLite database with a Customers table and its rows, described in the repository as the
// extraction describes it, and the ASP site generated for it.
class AspPagesRun : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (HasFatalFailure())
            return;
        database = dir.filePath(QStringLiteral("shop.db"));
        ado::Connection db;
        db.open(QStringLiteral("Provider=SQLite;Data Source=") + database);
        db.execute("CREATE TABLE Customers (CustomerID INTEGER PRIMARY KEY, Name VARCHAR(50), Town VARCHAR(30))");
        db.execute("INSERT INTO Customers VALUES (1, 'Ann Smith', 'Leeds'), (2, 'Bob Jones', 'York'), "
                   "(3, 'Cy O''Neil', 'Leeds')");
        db.close();

        run(QStringLiteral("UPDATE tblConnection SET ConnectionString = ")
            + sqlText(QStringLiteral("Provider=SQLite;Data Source=") + database)
            + QStringLiteral(", ConnectionType = 'SQLITE' WHERE Connection = 'Main'"));
        addTable(QStringLiteral("Customers"));
        addColumn(QStringLiteral("Customers"), 1, {QStringLiteral("CustomerID"), QStringLiteral("int"), 4, false, true});
        addColumn(QStringLiteral("Customers"), 2, {QStringLiteral("Name"), QStringLiteral("varchar"), 50, true});
        addColumn(QStringLiteral("Customers"), 3, {QStringLiteral("Town"), QStringLiteral("varchar"), 30, true});
        addPrimaryKey(QStringLiteral("Customers"), {QStringLiteral("CustomerID")});
        gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), QStringLiteral("Customers"), true);

        restoreDeliveredCodeMappings();
        LoadBuiltInTemplates();
        for (const QString &name : aspTemplates)
            gUIDataLayer->SetSelectedTemplate(name, true);
        gUIDataLayer->SetPropertyValue("FilePrefix", 0, "kv_");
        gUIDataLayer->SetDefaultDescription();
        m_previousOverwriteAsk = gGenOverwriteAsk;
        gGenOverwriteAsk = QStringLiteral("0");
        site = dir.filePath(QStringLiteral("Site"));
        ASSERT_TRUE(QDir().mkpath(site));
        run(QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = ") + sqlText(site));
        Generator generator;
        generator.Generate(dir.path(), site, QStringLiteral("Sales"));
    }

    void TearDown() override
    {
        gGenOverwriteAsk = m_previousOverwriteAsk;
        SchemaTest::TearDown();
    }

    QString database;
    QString site;

private:
    QString m_previousOverwriteAsk;
};

TEST_F(AspPagesRun, TheListPageListsTheRowsOfTheTable)
{
    AspPageHost host(site);
    EXPECT_FALSE(host.application().Item(Variant("Main_ConnectionString")).toString().isEmpty());
    const AspPageHost::Result list = host.run(QStringLiteral("kv_Customers_List.asp"));
    EXPECT_TRUE(list.error.isEmpty()) << list.error.toStdString();
    for (const char *name : {"Ann Smith", "Bob Jones", "Cy O'Neil"})
        EXPECT_TRUE(list.output.contains(QString::fromUtf8(name))) << name << "\n" << list.output.toStdString();

    const AspPageHost::Result search = host.run(QStringLiteral("kv_Customers_List.asp"), {{"Town", "Leeds"}});
    EXPECT_TRUE(search.error.isEmpty()) << search.error.toStdString();
    EXPECT_TRUE(search.output.contains(QStringLiteral("Ann Smith")));
    EXPECT_FALSE(search.output.contains(QStringLiteral("Bob Jones")));
}
