// The query frame and its child windows on the sample SQLite database and on the test PostgreSQL
// server: caption, status, dialect, menu states following activation, pane positions and the
// close prompt.
#include "tests/generator/ui/query/QueryFrameFixture.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "delvane/diagram/DiagramGeometry.h"
#include "delvane/model/dvRelationship.h"
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "platform/forms/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>


TEST_F(QueryFrameFixture, OpeningShowsAConnectedChildWithStatusAndDialect)
{
    EXPECT_FALSE(enabled("mnuAddTable"));
    ASSERT_TRUE(frame->MakeConnection(sampleConnection)) << messages.lastPrompt().toStdString();
    ASSERT_EQ(frame->children().size(), 1);
    frmDemo *child = frame->children().first();
    EXPECT_EQ(child->ConnectionName, "Sample");
    EXPECT_TRUE(child->windowTitle().startsWith("SQLite ")) << child->windowTitle().toStdString();
    // The database part is the provider's current catalog.
    EXPECT_TRUE(child->windowTitle().endsWith(" - main")) << child->windowTitle().toStdString();
    EXPECT_EQ(frame->statusText(), "Ready");
    // The only query fills the frame, whose title then names it.
    EXPECT_TRUE(child->parentWidget()->isMaximized());
    EXPECT_EQ(frame->windowTitle(), "Delvane - [" + child->windowTitle() + "]");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // SQLite gets the dialect it runs (shown when an SQL pane is there).
    if (child->pane(2)) {
        EXPECT_EQ(child->SQLSyntax(), SQLSyntaxStandard);
        EXPECT_EQ(frame->syntaxPanelText(), "SQL Syntax: Standard");
    }
    // The grid pane, the designer and the splitter bars are created by ProgID.
    ASSERT_NE(child->pane(1), nullptr);
    EXPECT_NE(child->paneBar(0), nullptr);
    EXPECT_TRUE(enabled("mnuAddTable"));
    EXPECT_TRUE(enabled("mnuExecute"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(QueryFrameFixture, AQueryOpenedAgainFillsTheFrameAsTheFirstDid)
{
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    frame->children().first()->parentWidget()->close();
    QApplication::processEvents();
    ASSERT_TRUE(frame->children().isEmpty());
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    frmDemo *again = frame->children().first();
    EXPECT_TRUE(again->parentWidget()->isMaximized());
    EXPECT_EQ(frame->windowTitle(), "Delvane - [" + again->windowTitle() + "]");
    // A second query joins the first one filling the frame; one shown beside a normal one stays normal.
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    ASSERT_EQ(frame->children().size(), 2);
    EXPECT_TRUE(frame->children().at(1)->parentWidget()->isMaximized());
    frame->children().at(1)->parentWidget()->showNormal();
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    EXPECT_FALSE(frame->children().at(2)->parentWidget()->isMaximized());
}

TEST_F(QueryFrameFixture, MenuStatesFollowActivationAndTheTab)
{
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    frmDemo *child = frame->children().first();
    EXPECT_TRUE(enabled("mnuViewResults"));
    child->ViewQueryResults();
    EXPECT_FALSE(enabled("mnuAddTable"));
    EXPECT_FALSE(child->toolButton("save")->isEnabled());
    EXPECT_TRUE(child->toolButton("objects")->isEnabled());
    EXPECT_TRUE(enabled("mnuViewBuilder"));
    child->ViewDelvane();
    EXPECT_TRUE(enabled("mnuAddTable"));

    // A second child takes the menus; closing every child leaves them disabled.
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    EXPECT_EQ(frame->children().size(), 2);
    EXPECT_TRUE(enabled("mnuClearAll"));
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_TRUE(frame->area()->subWindowList().isEmpty());
    for (const char *item : {"mnuAddTable", "mnuExecute", "mnuViewBuilder", "mnuViewResults", "mnuParseSQL",
                             "mnuEditSelAll"})
        EXPECT_FALSE(enabled(item)) << item;
    EXPECT_EQ(frame->syntaxPanelText(), "");
}

TEST_F(QueryFrameFixture, PanesStandAtTheirSharesAndFollowTheButtons)
{
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    frmDemo *child = frame->children().first();
    QWidget *area = child->tabArea(0);
    // A design area of 400 pixels (6000 twips): the grid follows the diagram's 35 % and bar 0.
    QWidget *window = frame->area()->subWindowList().first();
    window->resize(window->width(), window->height() + 400 - area->height());
    QApplication::processEvents();
    ASSERT_EQ(area->height(), 400);
    QWidget *grid = child->pane(1);
    EXPECT_EQ(child->paneBar(0)->y(), twipsToPixels(2100));
    EXPECT_EQ(grid->y(), twipsToPixels(2145));
    EXPECT_EQ(grid->height(), twipsToPixels(2100));
    EXPECT_TRUE(child->paneBar(1)->isVisible());

    // Hiding the diagram and the SQL pane leaves the grid alone over the area, its button locked.
    child->toolButton("diagrampane")->trigger();
    child->toolButton("sqlpane")->trigger();
    EXPECT_EQ(grid->y(), 0);
    EXPECT_EQ(grid->height(), 400);
    EXPECT_FALSE(child->paneBar(0)->isVisible());
    EXPECT_FALSE(child->toolButton("gridpane")->isEnabled());

    // Moving bar 0 changes the share it leaves above it.
    child->toolButton("diagrampane")->trigger();
    child->toolButton("sqlpane")->trigger();
    child->szrPane_Moved(0, 3000, 0);
    EXPECT_DOUBLE_EQ(child->paneRatios()[0], 0.5);

    // Releasing "objects" gives the tab strip the whole width.
    child->toolButton("objects")->trigger();
    EXPECT_FALSE(child->browser()->isVisible());
    EXPECT_EQ(child->tabs()->x(), 0);
}

TEST_F(QueryFrameFixture, ClosingAChangedQueryAsksYesNoCancel)
{
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    frmDemo *child = frame->children().first();
    child->dvSQLPane1_SQLChanged();

    // A query not yet saved is named as such, not by the connection the caption shows.
    messages.answer(vb::Cancel);
    frame->area()->closeAllSubWindows();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().prompt,
              "The new query has changed.\r\nDo you want to save the changes to the query?");
    EXPECT_FALSE(child->windowTitle().startsWith("The new query"));
    EXPECT_EQ(messages.messages().first().style, vb::YesNoCancel | vb::Question);
    EXPECT_EQ(frame->children().size(), 1);
    // The frame stays open while a child refuses to close.
    EXPECT_FALSE(frame->close());

    messages.answer(vb::No);
    EXPECT_TRUE(frame->close());
}

TEST_F(QueryFrameFixture, AFailedConnectionLeavesNoChild)
{
    EXPECT_FALSE(frame->MakeConnection(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath("no/such/dir/x.db")));
    QApplication::processEvents();
    EXPECT_TRUE(frame->area()->subWindowList().isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().style, vb::Exclamation);
    EXPECT_EQ(frame->statusText(), "Ready");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QueryFrameFixture, JoinCommandsFollowTheDiagramSelection)
{
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    frmDemo *child = frame->children().first();
    auto *diagram = qobject_cast<dvDiagramPane *>(child->pane(0));
    if (!diagram)
        GTEST_SKIP() << "no diagram pane installed";
    dvDelvane *designer = child->designer();
    ASSERT_NE(designer->AddTable("Orders"), nullptr);
    dvEntity *customers = designer->AddTable("Customers");
    ASSERT_NE(customers, nullptr);

    // Nothing selected: the remove item is disabled, the join button too.
    frame->PreparePopupMenu();
    EXPECT_FALSE(enabled("mnuRemove"));
    EXPECT_FALSE(child->toolButton("join_prop")->isEnabled());

    // A table selected: "Remove Table" and the alias item.
    diagram->setSelectedObject(customers);
    frame->PreparePopupMenu();
    EXPECT_TRUE(enabled("mnuRemove"));
    EXPECT_EQ(frame->menuItem("mnuRemove")->text(), "Remove Table");
    EXPECT_TRUE(enabled("mnuTableAlias"));
}

TEST_F(QueryFrameFixture, ClickingAJoinSelectsItForTheJoinCommands)
{
    ASSERT_TRUE(frame->MakeConnection(sampleConnection));
    frmDemo *child = frame->children().first();
    auto *diagram = qobject_cast<dvDiagramPane *>(child->pane(0));
    auto *sql = qobject_cast<dvSQLPane *>(child->pane(2));
    ASSERT_TRUE(diagram && sql);
    frame->area()->subWindowList().first()->showMaximized();
    sql->ParseSQLStatement("SELECT Customers.CompanyName, Orders.OrderDate FROM Customers INNER JOIN Orders ON "
                           "Customers.CustomerID = Orders.CustomerID");
    QApplication::processEvents();
    dvRelationship *join = nullptr;
    for (dvEntity *entity : *child->designer()->Entities())
        for (dvRelationship *r : *entity->Relationships())
            join = r;
    ASSERT_NE(join, nullptr);
    const auto *line = diagram->lineSetOf(join);
    ASSERT_TRUE(line && line->routed);
    const QPoint middle((diagram::toPixels(line->route.hook1.x2) + diagram::toPixels(line->route.hook2.x2)) / 2,
                        (diagram::toPixels(line->route.hook1.y1) + diagram::toPixels(line->route.hook2.y1)) / 2);
    QTest::mouseClick(diagram->canvas(), Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(diagram->SelectedObject(), join);
    child->UpdateMenus(true);
    EXPECT_TRUE(child->toolButton("join_prop")->isEnabled());
    frame->PreparePopupMenu();
    EXPECT_EQ(frame->menuItem("mnuRemove")->text(), "Remove Relationship");
    EXPECT_TRUE(enabled("mnuRemove"));
    EXPECT_FALSE(enabled("mnuTableAlias"));

    // The Join Properties button opens the join's properties on the selected join.
    int shown = 0;
    ScriptedModal dialogs([&](QDialog &dialog) {
        ++shown;
        EXPECT_EQ(dialog.metaObject()->className(), QByteArray("frmJoinProp"));
        return int(QDialog::Rejected);
    });
    child->toolButton("join_prop")->trigger();
    EXPECT_EQ(shown, 1);
}

TEST_F(QueryFrameFixture, AboutShowsTheDesignerLibrarysAboutBox)
{
    QStringList shown;
    ScriptedModal dialogs([&](QDialog &dialog) {
        shown << dialog.metaObject()->className();
        return int(QDialog::Accepted);
    });
    frame->menuItem("mnuHelpAbout")->trigger();
    EXPECT_EQ(shown, QStringList{"delvane::frmAbout"});
    EXPECT_EQ(frame->statusText(), "Ready");
}

TEST_F(QueryFrameFixture, AnEmptyConnectionStringAsksForOneAndCancellingLeavesNoChild)
{
    int asked = 0;
    ScriptedModal dialogs([&](QDialog &dialog) {
        ++asked;
        EXPECT_EQ(dialog.metaObject()->className(), QByteArray("frmDataLink"));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(frame->MakeConnection(QString()));
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frame->area()->subWindowList().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}
