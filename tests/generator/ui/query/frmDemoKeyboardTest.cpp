// Where the keyboard lands in the query window: the designer grid taking the keyboard with no
// current cell frames one and takes typing there, Ctrl+R and Ctrl+Q put the keyboard into the
// view they show, wherever it was, and Tab and Ctrl+Tab leave the results grid.
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"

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

// Tab and Shift+Tab move from cell to cell of the results grid and leave it past its last cell
// (before its first) instead of wrapping round, also from a cell being edited, whose value is
// saved; Ctrl+Tab leaves it from any cell while the window is the only one open.
TEST_F(QueryKeyboard, TabAndCtrlTabLeaveTheResultsGridAtItsEnds)
{
    const QString file = dir.filePath(QStringLiteral("fruit.db"));
    const QString connection = sqliteFile(file, {"CREATE TABLE fruit (id INT PRIMARY KEY, name VARCHAR(20))",
                                                 "INSERT INTO fruit VALUES (1, 'apple'), (2, 'pear')"});
    frmDemo *child = openMaximized(connection);
    ASSERT_TRUE(child);
    typeSql(child, QStringLiteral("SELECT id, name FROM fruit ORDER BY id"));
    pressToolButton(child, "execute_query");
    settleWindow();
    QTableView *grid = child->resultsGrid();
    ASSERT_TRUE(grid->model());
    ASSERT_EQ(grid->model()->rowCount(), 2);

    struct Case { const char *name; int row, column; Qt::Key key; Qt::KeyboardModifiers modifiers; bool staysIn; int toRow, toColumn; };
    const Case cases[] = {
        {"Tab from the last cell", 1, 1, Qt::Key_Tab, Qt::NoModifier, false, 0, 0},
        {"Shift+Tab from the first cell", 0, 0, Qt::Key_Backtab, Qt::ShiftModifier, false, 0, 0},
        {"Tab from the end of a row", 0, 1, Qt::Key_Tab, Qt::NoModifier, true, 1, 0},
        {"Shift+Tab from the start of a row", 1, 0, Qt::Key_Backtab, Qt::ShiftModifier, true, 0, 1},
        {"Ctrl+Tab from a middle cell", 0, 1, Qt::Key_Tab, Qt::ControlModifier, false, 0, 0},
        {"Ctrl+Shift+Tab from a middle cell", 1, 0, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clickCell(grid, c.row, c.column);
        settleWindow();
        ASSERT_TRUE(keyboardIn(grid));
        pressKey(c.key, c.modifiers);
        EXPECT_EQ(keyboardIn(grid), c.staysIn) << QApplication::focusWidget();
        EXPECT_TRUE(keyboardIn(child)) << QApplication::focusWidget();
        if (c.staysIn) {
            EXPECT_EQ(grid->currentIndex().row(), c.toRow);
            EXPECT_EQ(grid->currentIndex().column(), c.toColumn);
        }
    }

    // A value typed into the last cell is saved by the Tab that leaves the grid.
    clickCell(grid, 1, 1);
    typeKeys(grid, QStringLiteral("fig"));
    ASSERT_TRUE(openEditor(grid));
    pressKey(Qt::Key_Tab);
    EXPECT_FALSE(keyboardIn(grid)) << QApplication::focusWidget();
    EXPECT_EQ(openEditor(grid), nullptr);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rawSqliteRows(file, QStringLiteral("SELECT name FROM fruit ORDER BY id")), (QStringList{"apple", "fig"}));
    screenshotIfAsked(*frame, QStringLiteral("query-results-grid-left-by-tab"));
    closeAll();
}
