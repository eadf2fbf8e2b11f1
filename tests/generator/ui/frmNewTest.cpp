// What start-up and the dialogs ask of the main window: loading a fresh repository's templates
// when it shows, opening a project through CurrentProject and rebuilding the tables page.
#include "generator/ui/frmNew.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/core/modMainWindowHelpers.h"
#include "tests/generator/core/StartupFixture.h"
#include "tests/support/TestSeams.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "platform/forms/KeyedTree.h"

#include <QTreeWidget>

namespace {

class MainWindow : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        startOn(makeRepository());
    }

    void addObject(const QString &project, const QString &type, const QString &name, bool selected)
    {
        KavoGenExecuteSQL("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                          "VALUES ('" + project + "', 'Shop', '" + name + "', '" + type + "', 0, 0)");
        if (selected)
            KavoGenExecuteSQL("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('" + project
                              + "', 'Shop', '" + name + "')");
    }

    static QStringList treeLines(const QTreeWidget &tree)
    {
        QStringList lines;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem *group = tree.topLevelItem(i);
            lines << group->text(0);
            for (int j = 0; j < group->childCount(); ++j) {
                const QTreeWidgetItem *item = group->child(j);
                lines << "  " + nodeKey(*item) + (item->checkState(0) == Qt::Checked ? " [x]" : " [ ]");
            }
        }
        return lines;
    }
};

} // namespace

TEST_F(MainWindow, ShowingItOnAFreshRepositoryLoadsTheBuiltInTemplates)
{
    ASSERT_EQ(gUIDataLayer->CountTemplates(), 0);
    ScriptedMessages messages;
    frmNew window;
    EXPECT_EQ(mainWindow(), &window);
    window.Show();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(gUIDataLayer->CountTemplates(), 56);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.btnGo->isEnabled());
}

TEST_F(MainWindow, CurrentProjectOpensTheProjectAndItsTablesPage)
{
    gUIDataLayer->SetNewProject("Archive");
    gUIDataLayer->SetNewProject("Web");
    gUIDataLayer->SetCurrentProject("Web");
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=shop.db", "SQLITE");
    addObject("Web", "TABLE", "Orders", true);
    addObject("Web", "TABLE", "Customers", false);
    addObject("Web", "VIEW", "Order Totals", false);
    addObject("Web", "QUERY", "Big Orders", true);

    ScriptedMessages messages;
    frmNew window;
    window.setCurrentProject("Web");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(window.btnGo->isEnabled());
    EXPECT_EQ(window.cmdProject->count(), 2);
    EXPECT_EQ(window.cmdProject->currentText(), "Web");
    EXPECT_EQ(window.CurrentProjectName, "Web");
    EXPECT_EQ(window.lblTableConnection->text(), "Shop");
    EXPECT_EQ(treeLines(*window.tvwTables), (QStringList{"Tables", "  tbl-Customers [ ]", "  tbl-Orders [x]", "Views",
                                                         "  tvw-Order Totals [ ]", "Queries", "  qry-Big Orders [x]"}));

    gUIDataLayer->SetPropertyValue("_TableNameFilter", 0, "Order");
    window.PageDisplay_Tables();
    EXPECT_EQ(window.txtTableNameFilter->text(), "Order");
    EXPECT_EQ(treeLines(*window.tvwTables), (QStringList{"Tables", "  tbl-Orders [x]", "Views", "  tvw-Order Totals [ ]",
                                                         "Queries", "  qry-Big Orders [x]"}));
}

TEST_F(MainWindow, TablesPageWithoutObjectsSaysSo)
{
    gUIDataLayer->SetNewProject("Empty");
    frmNew window;
    window.setCurrentProject("Empty");
    EXPECT_EQ(treeLines(*window.tvwTables),
              QStringList{"You have not extracted any objects from your database database"});
}

TEST_F(MainWindow, AFailingProjectShowsTheErrorBoxAndDoesNotRaise)
{
    ScriptedMessages messages;
    frmNew window;
    window.setCurrentProject("Nobody");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().contains("Module: frmNew")) << messages.lastPrompt().toStdString();
}
