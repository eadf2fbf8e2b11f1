// The spreadsheet grid: events only for what the user does and only after the grid has finished
// with the input, LeaveCell cancel and redirect, the cell kinds' texts, row deletion and export.
#include "platform/forms/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Drives SpreadGrid with simulated keys and clicks and compares the events, texts and focus that
// result. The Grid fixture shows a small grid with four cell kinds in row 1 and records its
// signals in order of arrival. Events come through the event loop, so a test acts, calls settle()
// and then reads the record. The grid's own calls take column before row, counted from 1 with 0
// for the headers, while the inherited Qt calls take row before column, counted from 0. The
// GridSize and GridFocus tests build their own grids, as they need another size or neighbouring
// fields.
struct Event
{
    QString name;
    int col, row;
    // Lets whole vectors of events be compared and std::find look for one.
    bool operator==(const Event &) const = default;
};

// GoogleTest prints a failed comparison through this, for example as Change(1,1). It must stay in
// the namespace of Event to be found.
std::ostream &operator<<(std::ostream &out, const Event &e)
{
    return out << e.name.toStdString() << "(" << e.col << "," << e.row << ")";
}

// GoogleTest builds a new fixture for each test, so the grid and the record start fresh.
class Grid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.resize(500, 300);
        grid.setMaxCols(4);
        grid.setMaxRows(10);
        grid.setText(1, 1, "alpha");
        // The choices are separated by tabs and numbered from 0, so Blue has index 2.
        grid.setComboCell(2, 1, "Red\tGreen\tBlue", false);
        grid.setCheckCell(3, 1);
        grid.setButtonCell(4, 1, "Edit");
        grid.show();
        // Key events and focus depend on the window being active.
        QApplication::setActiveWindow(&grid);
        QObject::connect(&grid, &SpreadGrid::Change, [this](int c, int r) { events.push_back({"Change", c, r}); });
        QObject::connect(&grid, &SpreadGrid::Click, [this](int c, int r) { events.push_back({"Click", c, r}); });
        QObject::connect(&grid, &SpreadGrid::DblClick, [this](int c, int r) { events.push_back({"DblClick", c, r}); });
    }

    // Needs a cell that has an item: column 4, row 1 becomes item(0, 3). For a cell without one,
    // item() gives null and the rectangle is empty.
    QPoint centre(int col, int row) { return grid.visualItemRect(grid.item(row - 1, col - 1)).center(); }
    // Goes through the model index, which also exists for a cell in range that holds no item.
    QPoint centreOfEmpty(int col, int row)
    {
        return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
    }
    // Lets the view commit its editor and the grid deliver its events.
    void settle()
    {
        // Several rounds, as work done in one can queue more for the next.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    SpreadGrid grid;
    // Grows through the whole test, so a test with several steps clears it in between.
    std::vector<Event> events;
};

} // namespace

TEST_F(Grid, ProgramChangesRaiseNoEventsAndUserEditsRaiseOneChangeEach)
{
    grid.setText(1, 2, "set by the program");
    grid.setComboIndex(2, 1, 2);
    // Ticks the check cell, which the click further down relies on.
    grid.setText(3, 1, "1");
    grid.setActiveCell(1, 3);
    grid.setLocked(1, 2, true);
    grid.setBold(1, 2, true);
    grid.deleteRows(5, 1);
    settle();
    EXPECT_TRUE(events.empty());

    // Typing into an edit cell and pressing Enter.
    grid.setActiveCell(1, 1);
    QTest::keyClick(grid.viewport(), 'b'); // the first key opens the editor
    // The editor exists only once a key has opened it, so it is looked up here and not earlier.
    auto *editor = grid.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "eta");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(events.empty()) << "raised before the grid finished with the key";
    settle();
    EXPECT_EQ(events, (std::vector<Event>{{"Change", 1, 1}}));
    // The first key replaces "alpha" instead of adding to it: b and then eta give beta.
    EXPECT_EQ(grid.text(1, 1), "beta");

    // Clicking a check cell's box.
    events.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(3, 1));
    settle();
    EXPECT_EQ(grid.text(3, 1), "0"); // the program ticked it above, the user's click clears it
    // The order counts: the new value is announced before the click that caused it.
    EXPECT_EQ(events, (std::vector<Event>{{"Change", 3, 1}, {"Click", 3, 1}}));

    // Choosing from a list cell.
    events.clear();
    // Qt's order: row 0, column 1 is the list cell at column 2, row 1.
    grid.editItem(grid.item(0, 1));
    auto *combo = grid.findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it.
    emit combo->activated(1);
    settle();
    EXPECT_EQ(grid.text(2, 1), "Green");
    EXPECT_EQ(grid.comboIndex(2, 1), 1);
    EXPECT_EQ(events, (std::vector<Event>{{"Change", 2, 1}}));
}

TEST_F(Grid, ButtonAndHeaderClicksReportColumnAndRow)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(4, 1));
    // Section 1 is column 2; 5 pixels further lies inside the section and not on its edge.
    const int headerX = grid.horizontalHeader()->sectionViewportPosition(1) + 5;
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(headerX, 5));
    settle();
    // A simulated double click also sends ordinary presses, which may add Click events. The checks
    // below therefore look at the first event, the last one and one in between, not at the whole
    // list.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centreOfEmpty(1, 4));
    settle();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), (Event{"Click", 4, 1}));
    // A click on a column header carries row 0.
    EXPECT_NE(std::find(events.begin(), events.end(), Event{"Click", 2, 0}), events.end());
    EXPECT_EQ(events.back(), (Event{"DblClick", 1, 4}));
    EXPECT_EQ(grid.text(4, 1), "Edit");
}

TEST_F(Grid, AHandlerMayRebuildTheGridFromItsEvents)
{
    // Clears the edited cell and cuts the grid to 2 rows although the edit was in row 3. This
    // works because Change comes after the grid has finished with the key. The handler's own
    // setText raises no further Change, so it does not call itself.
    QObject::connect(&grid, &SpreadGrid::Change, &grid, [this] {
        grid.clearCells();
        grid.setMaxRows(2);
        grid.setText(1, 1, "rebuilt");
    });
    grid.setActiveCell(1, 3);
    QTest::keyClicks(grid.viewport(), "x");
    QTest::keyClick(grid.findChild<QLineEdit *>(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(grid.maxRows(), 2);
    EXPECT_EQ(grid.text(1, 1), "rebuilt");
}

TEST_F(Grid, LeaveCellCanCancelOrRedirectTheUsersMove)
{
    // The last pair is where the move must end; a redirectCol of 0 means no redirect. Right from
    // column 1, row 2 proposes column 2, row 2: cancelling stays at 1,2 and redirecting lands on
    // 4,5.
    struct Case { const char *name; bool cancel; int redirectCol, redirectRow; int col, row; };
    const Case cases[] = {
        {"allowed", false, 0, 0, 2, 2},
        {"cancelled", true, 0, 0, 1, 2},
        {"redirected", false, 4, 5, 4, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SpreadGrid::LeaveCellArgs> seen;
        auto connection = QObject::connect(&grid, &SpreadGrid::LeaveCell, [&](SpreadGrid::LeaveCellArgs *args) {
            // Copied before the changes below, so the record keeps the target the grid proposed.
            seen.push_back(*args);
            args->cancel = c.cancel;
            if (c.redirectCol) {
                args->newCol = c.redirectCol;
                args->newRow = c.redirectRow;
            }
        });
        // Back to the same start for each case, since the one before may have ended elsewhere.
        grid.setActiveCell(1, 2); // the program's move raises nothing
        EXPECT_TRUE(seen.empty());
        QTest::keyClick(grid.viewport(), Qt::Key_Right);
        settle();
        // Exactly one: going to the redirected cell must not ask a second time.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].col, 1);
        EXPECT_EQ(seen[0].row, 2);
        EXPECT_EQ(seen[0].newCol, 2);
        EXPECT_EQ(seen[0].newRow, 2);
        EXPECT_EQ(grid.activeCol(), c.col);
        EXPECT_EQ(grid.activeRow(), c.row);
        // The handler refers to seen and c, which end with this round, so it must not be called in
        // the next.
        QObject::disconnect(connection);
    }
}

TEST_F(Grid, CellKindsReadBackTheirTexts)
{
    // An index of -1 stands for a text outside the list and fills the column for check cells,
    // where it is not compared.
    struct Case { const char *name; int col; const char *set; const char *read; int index; };
    const Case cases[] = {
        {"check from 1", 3, "1", "1", -1},      {"check from True", 3, "True", "1", -1},
        {"check from text", 3, "no", "0", -1},  {"list item", 2, "Blue", "Blue", 2},
        {"not in the list", 2, "Pink", "Pink", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid.setText(c.col, 1, c.set);
        EXPECT_EQ(grid.text(c.col, 1), c.read);
        if (c.col == 2) {
            EXPECT_EQ(grid.comboIndex(2, 1), c.index);
        }
    }
    // Setting Pink showed a text outside the list but did not add it to the choices.
    EXPECT_EQ(grid.comboItems(2, 1), (QStringList{"Red", "Green", "Blue"}));
    grid.setComboIndex(2, 1, 0);
    EXPECT_EQ(grid.text(2, 1), "Red");
    // Column 3 has no kind of its own: row 7 reads as empty until it is made a check cell, and
    // then as "0".
    EXPECT_EQ(grid.text(3, 7), "");
    grid.setCheckCell(3, 7);
    EXPECT_EQ(grid.text(3, 7), "0");
    EXPECT_EQ(grid.cellKind(4, 1), SpreadGrid::CellKind::Button);

    // Row 0 is the column header, so column 1 here is Qt's header item 0.
    grid.setText(1, 0, "Name");
    EXPECT_EQ(grid.text(1, 0), "Name");
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Name");
}

TEST_F(Grid, LockedCellsAndTheReadOnlyModeTakeNoInput)
{
    grid.setLocked(1, -1, true); // the whole column, also cells made later
    grid.setText(1, 5, "made later");
    EXPECT_TRUE(grid.isLocked(1, 1));
    EXPECT_TRUE(grid.isLocked(1, 5));
    // The lock shows in Qt's own flags: item(4, 0) is column 1, row 5, the cell made after the
    // lock.
    EXPECT_FALSE(grid.item(4, 0)->flags() & Qt::ItemIsEditable);
    // This cell has no text yet, so the column's lock must hold without it.
    grid.setActiveCell(1, 6);
    QTest::keyClicks(grid.viewport(), "typed");
    EXPECT_EQ(grid.findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(grid.text(1, 6), "");

    // With -1 for both column and row the lock is lifted from the whole grid.
    grid.setLocked(-1, -1, false);
    EXPECT_FALSE(grid.isLocked(1, 1));
    grid.setReadOnlyMode(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(3, 1));
    settle();
    EXPECT_EQ(grid.text(3, 1), "0");
    // Looks for Change alone, because a read-only grid may still report the click.
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const Event &e) { return e.name == "Change"; }));
}

TEST_F(Grid, DeletingSelectedRowsMovesTheRowsBelowUpAndKeepsTheRowCount)
{
    for (int row = 1; row <= 6; ++row)
        grid.setText(1, row, QString("r%1").arg(row));
    // Rows 2 and 3 selected whole, as the row headers select them.
    grid.setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 3), true);
    // The range takes top, left, bottom and right from 0, so this is row 3 from column 1 to 4.
    grid.setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 3), true);
    int first = 0, last = 0;
    ASSERT_TRUE(grid.selectedRowBlock(&first, &last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    grid.setRedraw(false);
    // Deletes at first each time, because the rows below move up: r2 goes, r3 takes its place and
    // goes next. Deleting at i would remove r2 and r4.
    for (int i = first; i <= last; ++i)
        grid.deleteRows(first, 1);
    grid.setRedraw(true);
    // The two rows lost are made up by empty ones at the end, so r6 now stands in row 4 and row 5
    // is empty.
    EXPECT_EQ(grid.maxRows(), 10);
    EXPECT_EQ(grid.text(1, 1), "r1");
    EXPECT_EQ(grid.text(1, 2), "r4");
    EXPECT_EQ(grid.text(1, 4), "r6");
    EXPECT_EQ(grid.text(1, 5), "");
    EXPECT_EQ(grid.dataRowCount(), 4);

    grid.clearSelection();
    grid.setCurrentCell(3, 1);
    EXPECT_FALSE(grid.selectedRowBlock(&first, &last)) << "a single cell is no block of rows";

    grid.swapRowTexts(1, 2, 1, 1);
    EXPECT_EQ(grid.text(1, 1), "r4");
    EXPECT_EQ(grid.text(1, 2), "r1");
}

TEST_F(Grid, ExportsItsRowsAndClearsTextsOrEverything)
{
    grid.setMaxRows(3);
    grid.setText(2, 3, "Green");
    // The count reaches to the last row with content, so the empty row 2 is exported as well and
    // the result has 3 rows.
    const GridRows rows = grid.gridRows(grid.dataRowCount());
    ASSERT_EQ(rows.size(), 3);
    // A list with nothing chosen exports as empty, an unticked check cell as "0" and a button as
    // its caption.
    EXPECT_EQ(rows[0], (QStringList{"alpha", "", "0", "Edit"}));
    EXPECT_EQ(rows[2], (QStringList{"", "Green", "", ""}));

    grid.clearText();
    EXPECT_EQ(grid.text(1, 1), "");
    // Clearing the texts leaves the cell kinds, while clearCells below turns the list back into an
    // edit cell.
    EXPECT_EQ(grid.cellKind(2, 1), SpreadGrid::CellKind::ComboBox);
    grid.clearCells();
    EXPECT_EQ(grid.cellKind(2, 1), SpreadGrid::CellKind::Edit);
    EXPECT_EQ(grid.dataRowCount(), 0);
}

TEST_F(Grid, ColumnWidthsAreInCharacterUnits)
{
    grid.setColWidth(1, 20);
    // Width 0 hides the column; for column 0 that is the row header.
    grid.setColWidth(2, 0);
    grid.setColWidth(0, 0);
    EXPECT_DOUBLE_EQ(grid.colWidth(1), 20);
    EXPECT_DOUBLE_EQ(grid.colWidth(2), 0);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_FALSE(grid.verticalHeader()->isVisible());
    // One unit is the width of the digit 0 plus one pixel: with a digit 7 pixels wide, 20 units
    // make 160 pixels.
    const double charWidth = QFontMetricsF(grid.font()).horizontalAdvance(QLatin1Char('0')) + 1;
    // Qt keeps whole pixels, hence the tolerance of one.
    EXPECT_NEAR(grid.columnWidth(0), 20 * charWidth, 1);
    EXPECT_NEAR(grid.twipsToColWidth(grid.colWidthToTwips(27)), 27, 0.01);
}

TEST(GridSize, EmptyRowsHoldNoCells)
{
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(10000);
    grid.setText(2, 9999, "last");
    int items = 0;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            items += grid.item(r, c) != nullptr;
    // Out of 30,000 cells just the one with text has an item, so a long empty grid costs little.
    EXPECT_EQ(items, 1);
    // This is the number of the last row in use, not a count of filled rows.
    EXPECT_EQ(grid.dataRowCount(), 9999);
}

TEST(GridFocus, CtrlTabLeavesTheGridBothWaysWhileTabMovesBetweenCells)
{
    QWidget window;
    // Qt's focus order follows the order of creation, so the three widgets must be created from
    // top to bottom.
    auto *before = new QLineEdit(&window);
    before->setObjectName("before");
    auto *grid = new SpreadGrid(&window);
    auto *after = new QLineEdit(&window);
    after->setObjectName("after");
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    grid->setMaxCols(2);
    grid->setMaxRows(2);
    grid->setComboCell(2, 1, "Red\tGreen", true);
    grid->setTabMovesCells(true);
    window.show();
    QApplication::setActiveWindow(&window);
    // Without an active window focusWidget() can be null, and the checks below read its name.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Shift with Tab can arrive as Tab or as Backtab, so both forms are tried.
    struct Case { const char *name; Qt::Key key; Qt::KeyboardModifiers modifiers; QString lands; };
    const Case cases[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, "after"},
        {"Ctrl+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, "before"},
        {"Ctrl+Shift+Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "before"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // From a cell at rest.
        grid->setFocus();
        grid->setActiveCell(1, 2);
        QTest::keyClick(grid, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.lands);

        // From a cell being edited: what was typed is kept.
        grid->setFocus();
        grid->setActiveCell(1, 1);
        QTest::keyClick(grid, Qt::Key_T); // the first key opens the editor
        QWidget *editor = QApplication::focusWidget();
        // Makes sure an editor took the focus; otherwise the keys below would go to the grid
        // itself.
        ASSERT_NE(editor, grid);
        QTest::keyClicks(editor, "yped");
        QTest::keyClick(editor, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.lands);
        EXPECT_EQ(grid->text(1, 1), "typed");
        // Emptied so that the next case does not find "typed" already there.
        grid->setText(1, 1, QString());

        // From a list cell whose text can be typed.
        grid->setFocus();
        grid->setActiveCell(2, 1);
        grid->editItem(grid->item(0, 1));
        QWidget *list = QApplication::focusWidget();
        ASSERT_NE(list, grid);
        QTest::keyClick(list, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.lands);
    }

    // Tab alone still goes from cell to cell and keeps the focus in the grid.
    grid->setFocus();
    grid->setActiveCell(1, 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // The move went from column 1 to column 2 without leaving the grid.
    EXPECT_EQ(grid->activeCol(), 2);
}

TEST(GridFocus, TabStopsOnlyOnCellsThatTakeInputAndLeavesAfterTheLast)
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    before->setObjectName("before");
    auto *grid = new SpreadGrid(&window);
    auto *after = new QLineEdit(&window);
    after->setObjectName("after");
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    // A value grid: locked names in column 1, values in column 2, a hidden column 3; row 2's
    // value is static text and row 3's a list.
    grid->setMaxCols(3);
    grid->setMaxRows(4);
    grid->setColWidth(3, 0);
    for (int row = 1; row <= 4; ++row) {
        grid->setText(1, row, QString("Name %1").arg(row));
        grid->setLocked(1, row, true);
    }
    grid->setStaticTextCell(2, 2);
    grid->setComboCell(2, 3, "Red\tGreen", false);
    grid->setTabMovesCells(true);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Gives "column,row" while the grid has the focus, and otherwise the name of the widget that
    // has it, so one list can show a path that leaves the grid.
    auto at = [&] {
        return QApplication::focusWidget() == grid ? QString("%1,%2").arg(grid->activeCol()).arg(grid->activeRow())
                                                   : QApplication::focusWidget()->objectName();
    };

    grid->setFocus();
    grid->setActiveCell(2, 1);
    QStringList forwards{at()};
    for (int i = 0; i < 3; ++i) {
        // Sent to whatever has the focus at that moment, as an editor or a neighbouring field may
        // hold it instead of the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forwards << at();
    }
    // The locked names, the static text in row 2 and the hidden column are passed over, and the
    // third Tab leaves the grid.
    EXPECT_EQ(forwards, (QStringList{"2,1", "2,3", "2,4", "after"}));

    grid->setFocus();
    grid->setActiveCell(2, 4);
    QStringList backwards{at()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backwards << at();
    }
    EXPECT_EQ(backwards, (QStringList{"2,4", "2,3", "2,1", "before"}));

    // Tab in an editor keeps the text and moves on; from the last value it leaves the grid.
    grid->setFocus();
    grid->setActiveCell(2, 1);
    QTest::keyClick(grid, Qt::Key_A);
    ASSERT_NE(QApplication::focusWidget(), grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->text(2, 1), "a");
    EXPECT_EQ(at(), "2,3");
    // Jumps to the last value, so that Tab from its editor has no further cell to go to.
    grid->setActiveCell(2, 4);
    QTest::keyClick(grid, Qt::Key_B);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->text(2, 4), "b");
    EXPECT_EQ(at(), "after");

    // A key typed on a locked name changes nothing.
    grid->setFocus();
    grid->setActiveCell(1, 2);
    QTest::keyClick(grid, Qt::Key_X);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->text(1, 2), "Name 2");

    // In a read-only grid Tab walks the cells shown and still leaves after the last.
    grid->setReadOnlyMode(true);
    grid->setFocus();
    grid->setActiveCell(2, 4);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    // In read-only mode the locked name is a stop, unlike above where Tab passed it over.
    EXPECT_EQ(at(), "1,4");
    grid->setActiveCell(2, 4);
    QTest::keyClick(grid, Qt::Key_Tab);
    // The hidden column 3 is still no stop, so column 2 of the last row is the end.
    EXPECT_EQ(at(), "after");
}
