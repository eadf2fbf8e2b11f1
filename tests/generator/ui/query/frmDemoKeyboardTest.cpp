// Where the keyboard lands in the query window: the designer grid taking the keyboard with no
// current cell frames one and takes typing there, and Ctrl+R and Ctrl+Q put the keyboard into the
// view they show, wherever it was.
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/QueryGridDriving.h"

#include <QTableView>

#include <functional>

class QueryKeyboard : public MaximizedQueryFixture
{
protected:
    static bool keyboardIn(QWidget *view)
    {
        QWidget *keyboard = QApplication::focusWidget();
        return keyboard && (keyboard == view || view->isAncestorOf(keyboard));
    }
    // Types an expression where the keyboard is and ends the cell with Return: true when it
    // reached the query.
    bool typedReachesTheQuery(frmDemo *child)
    {
        QTest::keyClicks(QApplication::focusWidget(), "7 * 6");
        pressKey(Qt::Key_Return);
        return sqlPane(child)->SQLStatement().contains("7 * 6");
    }
};

TEST_F(QueryKeyboard, TheGridTakingTheKeyboardWithNoCurrentCellFramesOneForTyping)
{
    const struct Road { const char *name; std::function<void(frmDemo *)> enter; } roads[] = {
        {"the Design view chosen by the program", [](frmDemo *child) { child->ViewDelvane(); }},
        {"Tab from the browser",
         [](frmDemo *child) {
             child->browserTree()->setFocus();
             for (int i = 0; i < 6 && !gridPaneOf(child)->Grid()->hasGridFocus(); ++i)
                 pressKey(Qt::Key_Tab);
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        frmDemo *child = openMaximized(sampleConnection);
        ASSERT_TRUE(child);
        qfGrid *cells = gridPaneOf(child)->Grid();
        child->browserTree()->setFocus();
        settleWindow();
        ASSERT_EQ(cells->Row(), 0);
        road.enter(child);
        settleWindow();
        ASSERT_TRUE(cells->hasGridFocus());
        EXPECT_EQ(cells->Row(), 1);
        EXPECT_EQ(cells->Column(), 1);
        EXPECT_FALSE(cells->focusFrame().isEmpty());
        screenshotIfAsked(*frame, QStringLiteral("query-grid-entered-with-a-framed-cell"));
        EXPECT_TRUE(typedReachesTheQuery(child)) << sqlPane(child)->SQLStatement().toStdString();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        closeAll();
    }
}

TEST_F(QueryKeyboard, CtrlRAndCtrlQPutTheKeyboardIntoTheViewTheyShow)
{
    const struct Start { const char *name; std::function<void(frmDemo *)> go; } starts[] = {
        {"a cell of the designer grid",
         [](frmDemo *child) {
             qfGrid *cells = gridPaneOf(child)->Grid();
             clickOnScreen(cells, gridCellPoint(cells, 2, gridColumn(cells, "column")));
         }},
        {"the SQL pane",
         [](frmDemo *child) { clickOnScreen(sqlPane(child)->textBox()->viewport(), QPoint(20, 10)); }},
        {"the browser", [](frmDemo *child) { child->browserTree()->setFocus(); }},
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.name);
        frmDemo *child = openMaximized(sampleConnection);
        ASSERT_TRUE(child);
        start.go(child);
        settleWindow();
        pressKey(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(child->tabs()->currentIndex(), 1);
        EXPECT_TRUE(keyboardIn(child->resultsGrid())) << QApplication::focusWidget();
        pressKey(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(child->tabs()->currentIndex(), 0);
        EXPECT_TRUE(keyboardIn(gridPaneOf(child))) << QApplication::focusWidget();
        EXPECT_FALSE(gridPaneOf(child)->Grid()->focusFrame().isEmpty());
        EXPECT_TRUE(typedReachesTheQuery(child)) << sqlPane(child)->SQLStatement().toStdString();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        closeAll();
    }
}
