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
        generate(QStringLiteral("RecordSets"));
    }

    // Writes the site with the data access method the three record templates offer.
    void generate(const QString &method)
    {
        for (const char *name : {"Asp_Edit.kvt", "Asp_List.kvt", "Asp_View.kvt"})
            gUIDataLayer->SetTemplateGlobalAttributeValue(QString::fromUtf8(name), "DataAccessMethod", method);
        site = dir.filePath(QStringLiteral("Site ") + method);
        ASSERT_TRUE(QDir().mkpath(site));
        run(QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = ") + sqlText(site));
        Generator generator;
        generator.Generate(dir.path(), site, QStringLiteral("Sales"));
    }

    // The rows of the customers table, "id|name|town" in key order.
    QStringList customers() const
    {
        ado::Connection db;
        db.open(QStringLiteral("Provider=SQLite;Data Source=") + database);
        QStringList rows;
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM Customers ORDER BY CustomerID"), db);
        for (; !rs.eof(); rs.moveNext())
            rows << rs.field(0).toString() + QLatin1Char('|') + rs.field(1).toString() + QLatin1Char('|')
                        + rs.field(2).toString();
        return rows;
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

TEST_F(AspPagesRun, TheViewPageShowsOneRowAndTheEditPageAddsChangesAndDeletesRows)
{
    for (const QString &method : {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")}) {
        SCOPED_TRACE(method.toStdString());
        generate(method);
        AspPageHost host(site);
        const AspPageHost::Result view = host.run(QStringLiteral("kv_Customers_View.asp"), {{"CustomerID", "3"}});
        EXPECT_TRUE(view.error.isEmpty()) << view.error.toStdString();
        EXPECT_TRUE(view.output.contains(QStringLiteral("Cy O'Neil")));
        EXPECT_FALSE(view.output.contains(QStringLiteral("Ann Smith")));

        const AspPageHost::Result edit = host.run(QStringLiteral("kv_Customers_Edit.asp"), {{"CustomerID", "2"}});
        EXPECT_TRUE(edit.error.isEmpty()) << edit.error.toStdString();
        EXPECT_TRUE(edit.output.contains(QStringLiteral("Bob Jones")));

        const AspPageHost::Result update = host.run(
            QStringLiteral("kv_Customers_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"KeyCustomerID", "2"}, {"CustomerID", "2"},
             {"Name", "Bob \"Bobby\" Jones"}, {"Town", "Hull"}, {"ReturnTo", "kv_Customers_List.asp"}});
        EXPECT_TRUE(update.error.isEmpty()) << update.error.toStdString();
        const AspPageHost::Result add = host.run(
            QStringLiteral("kv_Customers_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "ADD"}, {"CustomerID", "7"}, {"Name", "Di O'Hara"}, {"Town", ""}});
        EXPECT_TRUE(add.error.isEmpty()) << add.error.toStdString();
        EXPECT_EQ(customers(), QStringList({"1|Ann Smith|Leeds", "2|Bob \"Bobby\" Jones|Hull", "3|Cy O'Neil|Leeds",
                                            "7|Di O'Hara|"}));

        const AspPageHost::Result remove = host.run(
            QStringLiteral("kv_Customers_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"FormAction", "Delete"}, {"KeyCustomerID", "7"}});
        EXPECT_TRUE(remove.error.isEmpty()) << remove.error.toStdString();
        EXPECT_EQ(customers().size(), 3);
        // Back to the fixture's rows for the next method.
        ado::Connection db;
        db.open(QStringLiteral("Provider=SQLite;Data Source=") + database);
        db.execute("UPDATE Customers SET Name = 'Bob Jones', Town = 'York' WHERE CustomerID = 2");
    }
}
