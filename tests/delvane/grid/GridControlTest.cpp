// The grid driven as a user drives it: presses, drags, arrow keys, Tab, Enter, F2, Delete and
// Insert through real Qt events, with the grid's events checked in their order.
#include "tests/delvane/grid/GridHost.h"

#include "platform/forms/Screenshot.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QShortcut>

TEST(GridControl, HitTestsBelongToTheLeftColumnAndSkipHiddenOnes)
{
    GridHost h;
    int row = 0, column = 0;
    struct Case { float x, y; int row, column; };
    const Case cases[] = {
        {225 + 1500, 300, 1, 1},  // exactly on the border: the left column
        {225 + 1501, 300, 1, 2},
        {200, 300, 1, -1},        // in the selector strip
        {300, 200, -1, 1},        // caption row
        {300, 255 + 5 * 255 + 10, -1, 1}, // below the last row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.x).arg(c.y).toStdString());
        h.grid->GetRowColumnIndex(&row, &column, c.x, c.y);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
    h.grid->Columns()->Item(2)->setWidth(0);
    h.grid->GetRowColumnIndex(nullptr, &column, 225 + 1500 + 1, 0);
    EXPECT_EQ(column, 3);
    float x = 0;
    h.grid->GetRowColumnXY(1, 2, &x, nullptr);
    EXPECT_EQ(x, 225 + 1500); // a hidden column has the left edge of the next one
}

TEST(GridControl, TabWalksVisibleCellsAndLeavesTheGridAtItsEnds)
{
    GridHost h;
    h.grid->Rows()->Item(1)->setValue(Variant(3), Variant(false));
    h.click(h.cell(1, 1));
    ASSERT_TRUE(h.grid->txtText->isVisible());
    h.key(Qt::Key_Tab);
    EXPECT_EQ(h.grid->Column(), 2);
    h.key(Qt::Key_Tab); // a check cell reached by a key is not toggled
    EXPECT_EQ(h.grid->Column(), 3);
    EXPECT_FALSE(h.value(1, 3).toBool());
    h.key(Qt::Key_Tab);
    h.key(Qt::Key_Tab);
    EXPECT_EQ(h.grid->Row(), 2);
    EXPECT_EQ(h.grid->Column(), 1);
    EXPECT_TRUE(h.grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == h.grid);

    // Past the last cell the keyboard goes on to the next control, keeping what was typed.
    h.click(h.cell(5, 4));
    h.type("last");
    h.key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), h.outside);
    EXPECT_FALSE(h.grid->hasGridFocus());
    EXPECT_EQ(h.value(5, 4).toString(), QString("last"));

    // Before the first cell Shift+Tab goes to the control before the grid (here the last one
    // of the window's round).
    h.click(h.cell(1, 2));
    h.key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(h.grid->hasGridFocus());
    EXPECT_EQ(h.grid->Column(), 1);
    h.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), h.outside);

    // A hidden last column is passed over: Tab from the last visible cell leaves the grid.
    h.grid->Columns()->Item(4)->setWidth(0);
    h.click(h.cell(5, 2));
    h.key(Qt::Key_Tab);
    EXPECT_EQ(h.grid->Column(), 3);
    EXPECT_TRUE(h.grid->hasGridFocus());
    h.key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), h.outside);

    // With every column hidden Tab finds no cell: nothing hangs and the current cell stays.
    h.click(h.cell(5, 1));
    ASSERT_TRUE(h.grid->hasGridFocus());
    for (int c = 1; c <= 4; ++c)
        h.grid->Columns()->Item(c)->setWidth(0);
    h.key(Qt::Key_Tab);
    EXPECT_EQ(h.grid->Row(), 5);
    EXPECT_EQ(h.grid->Column(), 1);
}

TEST(GridControl, CtrlTabLeavesTheGridBeforeAWindowShortcutOnTheSameKeys)
{
    GridHost h;
    int windowShortcuts = 0;
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}) {
        auto *shortcut = new QShortcut(keys, &h.window);
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++windowShortcuts; });
    }
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    };
    const Case cases[] = {{"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 2},
                          {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        h.click(h.cell(c.row, 1)); // a middle cell: plain Tab would stay in the grid
        h.type(c.name);
        h.key(c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), h.outside);
        EXPECT_FALSE(h.grid->hasGridFocus());
        EXPECT_EQ(h.value(c.row, 1).toString(), QString(c.name));
        EXPECT_EQ(windowShortcuts, 0);
    }
    // Outside the grid the window's shortcut has the keys again.
    h.key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(windowShortcuts, 1);
}

TEST(GridControl, TheCellWithTheKeyboardIsFramed)
{
    GridHost h;
    const QColor highlight = h.grid->palette().color(QPalette::Highlight);
    // The pixels of the frame's left edge in the grid as shown, editor included.
    auto framedPixels = [&](const QRect &cell) {
        const QImage shown = h.grid->grab().toImage();
        int count = 0;
        for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y)
            for (int x = cell.left() - 1; x <= cell.left() + 1; ++x)
                count += shown.pixelColor(x, y) == highlight ? 1 : 0;
        return count;
    };
    h.click(h.cell(2, 4)); // a text cell, its editor open
    const QRect frame = h.grid->focusFrame();
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_TRUE(frame.contains(h.cell(2, 4)));
    EXPECT_GT(framedPixels(frame), 10);
    screenshotIfAsked(h.window, QStringLiteral("grid-cell-with-the-keyboard"));
    h.key(Qt::Key_Up);
    EXPECT_TRUE(h.grid->focusFrame().contains(h.cell(1, 4)));

    h.outside->setFocus();
    EXPECT_TRUE(h.grid->focusFrame().isEmpty());
    EXPECT_EQ(framedPixels(frame), 0);
}

TEST(GridControl, ArrowsAndEnterMoveWithWrapping)
{
    GridHost h;
    h.click(h.cell(1, 1));
    h.key(Qt::Key_Up); // from the first row to the last
    EXPECT_EQ(h.grid->Row(), 5);
    h.key(Qt::Key_Down);
    EXPECT_EQ(h.grid->Row(), 1);
    h.key(Qt::Key_Left); // from column 1 to the last column
    EXPECT_EQ(h.grid->Column(), 4);
    h.key(Qt::Key_Return); // Enter moves right, wrapping to column 1 of the same row
    EXPECT_EQ(h.grid->Row(), 1);
    EXPECT_EQ(h.grid->Column(), 1);
    h.grid->Columns()->Item(2)->setWidth(0);
    h.key(Qt::Key_Right); // Right skips the hidden column
    EXPECT_EQ(h.grid->Column(), 3);
}

TEST(GridControl, TypingWritesEveryKeystrokeAndAfterEditEndsTheEdit)
{
    GridHost h;
    h.click(h.cell(1, 1));
    h.events.clear();
    h.type("ab");
    EXPECT_EQ(h.events, QStringList({"BeforeChange 1,1", "AfterChange 1,1", "BeforeChange 1,1", "AfterChange 1,1"}));
    EXPECT_EQ(h.value(1, 1).toString(), "ab");
    h.events.clear();
    h.click(h.cell(1, 1)); // the pending cell itself: no AfterEdit
    EXPECT_TRUE(h.events.isEmpty());
    h.type("c");
    h.events.clear();
    h.click(h.cell(2, 2));
    EXPECT_EQ(h.events, QStringList({"AfterEdit 1,1", "BeforeComboDropDown 2,2"}));

    // The focus leaving the grid ends the edit of the current cell, typed into or not.
    h.events.clear();
    h.outside->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(h.events, QStringList({"AfterEdit 2,2"}));
    EXPECT_FALSE(h.grid->cboList->isVisible());
}

TEST(GridControl, F2PutsTheCaretAtTheEndAndShiftEnterCloses)
{
    GridHost h;
    h.grid->Rows()->Item(1)->setValue(Variant(1), Variant("hello"));
    h.click(h.cell(1, 1));
    h.grid->GotoRowCol(Variant(1), Variant(1));
    EXPECT_EQ(h.grid->txtText->selectedText(), "hello");
    h.key(Qt::Key_F2);
    EXPECT_TRUE(h.grid->caretMode());
    EXPECT_EQ(h.grid->txtText->cursorPosition(), 5);
    h.key(Qt::Key_Left); // moves the caret, not the cell
    EXPECT_EQ(h.grid->txtText->cursorPosition(), 4);
    EXPECT_EQ(h.grid->Column(), 1);
    h.key(Qt::Key_Return); // does nothing in caret mode
    EXPECT_EQ(h.grid->Column(), 1);
    h.key(Qt::Key_F2);
    EXPECT_EQ(h.grid->txtText->selectedText(), "hello");
    h.key(Qt::Key_F2);
    h.type("!");
    h.events.clear();
    h.key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(h.events, QStringList({"AfterEdit 1,1"}));
    EXPECT_EQ(h.grid->Row(), 0);
    EXPECT_FALSE(h.grid->txtText->isVisible());
    EXPECT_EQ(h.value(1, 1).toString(), "hello!"); // F2 again: the caret stands at the end
}

TEST(GridControl, CheckCellsToggleOnlyUnderTheMouse)
{
    GridHost h;
    h.click(h.cell(2, 3));
    EXPECT_TRUE(h.value(2, 3).toBool()); // an empty value becomes True
    EXPECT_EQ(h.events, QStringList({"BeforeChange 2,3", "AfterChange 2,3"}));
    h.click(h.cell(2, 3));
    EXPECT_FALSE(h.value(2, 3).toBool());
    h.grid->GotoRowCol(Variant(3), Variant("on"));
    EXPECT_TRUE(h.value(3, 3).isEmpty());
    EXPECT_EQ(h.grid->Row(), 3);
    h.cancelBeforeChange = true;
    h.events.clear();
    h.click(h.cell(3, 3));
    EXPECT_TRUE(h.value(3, 3).isEmpty());
    EXPECT_EQ(h.events, QStringList({"BeforeChange 3,3"}));
    h.click(h.cell(1, 3), Qt::RightButton); // any button activates
    EXPECT_EQ(h.grid->Row(), 1);
}

TEST(GridControl, DeleteAndInsertWorkOnTheSelectedRows)
{
    GridHost h(8);
    for (int r = 1; r <= 8; ++r)
        h.grid->Rows()->Item(r)->setValue(Variant(1), Variant(QString("r%1").arg(r)));
    h.drag(h.selector(3), h.selector(5));
    EXPECT_EQ(h.grid->selStart(), 3);
    EXPECT_EQ(h.grid->selEnd(), 5);
    EXPECT_TRUE(h.grid->selectionShown());

    h.cancelRowEvents = true;
    h.events.clear();
    h.key(Qt::Key_Delete);
    EXPECT_EQ(h.events, QStringList({"BeforeRowDelete 3,5"}));
    EXPECT_EQ(h.grid->Rows()->Count(), 8);

    h.cancelRowEvents = false;
    h.events.clear();
    h.key(Qt::Key_Insert);
    EXPECT_EQ(h.events, QStringList({"BeforeRowInsert 3,5", "AfterRowInset 3,5"}));
    EXPECT_EQ(h.grid->Rows()->Count(), 11);
    EXPECT_TRUE(h.value(3, 1).isEmpty());
    EXPECT_EQ(h.value(6, 1).toString(), "r3");
    EXPECT_EQ(h.grid->Rows()->Item(8)->Index(), 8);

    h.events.clear();
    h.key(Qt::Key_Delete); // the selection now covers the new rows
    EXPECT_EQ(h.events, QStringList({"BeforeRowDelete 3,5", "AfterRowDelete 3,5"}));
    EXPECT_EQ(h.value(3, 1).toString(), "r3");
    EXPECT_EQ(h.grid->selStart(), 0);

    // Deleting every row leaves one empty row.
    h.drag(h.selector(1), h.selector(8));
    h.key(Qt::Key_Delete);
    EXPECT_EQ(h.grid->Rows()->Count(), 1);
    h.grid->setAllowRowInsert(false);
    h.click(h.selector(1));
    h.events.clear();
    h.key(Qt::Key_Delete);
    EXPECT_TRUE(h.events.isEmpty());
}

TEST(GridControl, DraggedRowBlocksLandAboveTheDropRow)
{
    GridHost h(8);
    auto names = [&] {
        QStringList n;
        for (int r = 1; r <= h.grid->Rows()->Count(); ++r)
            n << h.value(r, 1).toString();
        return n.join(' ');
    };
    for (int r = 1; r <= 8; ++r)
        h.grid->Rows()->Item(r)->setValue(Variant(1), Variant(QString("r%1").arg(r)));
    h.drag(h.selector(5), h.selector(6));
    h.events.clear();
    h.drag(h.selector(5), h.selector(2));
    EXPECT_EQ(names(), "r1 r5 r6 r2 r3 r4 r7 r8");
    EXPECT_EQ(h.events, QStringList({"AfterRowMove 5,6,2,3"}));
    EXPECT_EQ(h.grid->selStart(), 2);
    EXPECT_EQ(h.grid->selEnd(), 3);
    h.events.clear();
    h.drag(h.selector(2), h.selector(6));
    EXPECT_EQ(names(), "r1 r2 r3 r5 r6 r4 r7 r8");
    EXPECT_EQ(h.events, QStringList({"AfterRowMove 2,3,4,5"}));
    h.events.clear();
    h.drag(h.selector(4), h.selector(6)); // onto the row directly below: nothing moves
    EXPECT_TRUE(h.events.isEmpty());
    EXPECT_EQ(names(), "r1 r2 r3 r5 r6 r4 r7 r8");
}

TEST(GridControl, ChoosingAListItemStoresTextAndPosition)
{
    GridHost h;
    h.click(h.cell(1, 2));
    ASSERT_TRUE(h.grid->cboList->isVisible());
    h.grid->cboList->pressButton();
    QAbstractItemView *view = h.grid->cboList->cboList->view();
    ASSERT_TRUE(view->isVisible());
    h.events.clear();
    const QRect item = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    EXPECT_EQ(h.value(1, 2).toString(), "gamma");
    EXPECT_EQ(h.grid->Rows()->Item(1)->TagVariant(Variant(2)).toLong(), 2);
    EXPECT_EQ(h.events, QStringList({"BeforeChange 1,2", "AfterChange 1,2", "AfterEdit 1,2", "BeforeComboDropDown 1,2"}));
    EXPECT_TRUE(h.grid->cboList->isVisible());
    EXPECT_EQ(h.grid->Row(), 1);
    EXPECT_EQ(h.grid->Column(), 2);
    // Up and Down in the closed combo move between cells.
    h.key(Qt::Key_Down);
    EXPECT_EQ(h.grid->Row(), 2);
}

TEST(GridControl, ScrollRangesAndScrollingStopAtTheirEnds)
{
    GridHost h(20, {400, 17 + 10 * 17});
    EXPECT_TRUE(h.grid->sbVert->isVisible());
    EXPECT_EQ(h.grid->sbVert->maximum(), 11);
    EXPECT_FALSE(h.grid->sbHorz->isVisible());
    h.grid->GotoRowCol(Variant(0), Variant(1), true); // row 0 with AutoFix: the last row
    EXPECT_EQ(h.grid->Row(), 20);
    EXPECT_EQ(h.grid->topRow(), 11);
    h.grid->GotoRowCol(Variant(3), Variant(1));
    EXPECT_EQ(h.grid->topRow(), 3);

    // A hidden first column once made the leftward scroll loop run for ever.
    GridHost narrow;
    narrow.grid->Columns()->Item(1)->setWidth(0);
    narrow.click({15 + 2, 17 + 8});
    EXPECT_EQ(narrow.grid->Column(), 2);
    narrow.grid->GotoRowCol(Variant(1), Variant(1));
    EXPECT_EQ(narrow.grid->Row(), 1);
    EXPECT_GE(narrow.grid->txtText->width(), 0);
}

TEST(GridControl, ColumnBordersResizeByDragAndDoubleClick)
{
    GridHost h;
    const QPoint border(15 + 100, 8);
    h.mouse(QEvent::MouseMove, border, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(h.grid->cursor().shape(), Qt::SplitHCursor);
    h.mouse(QEvent::MouseButtonPress, border, Qt::LeftButton, Qt::LeftButton);
    h.mouse(QEvent::MouseMove, border + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    h.mouse(QEvent::MouseButtonRelease, border + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(h.grid->Columns()->Item(1)->Width(), 1800);
    h.mouse(QEvent::MouseMove, QPoint(15 + 120, 8), Qt::NoButton, Qt::NoButton);
    h.mouse(QEvent::MouseButtonPress, QPoint(15 + 120, 8), Qt::LeftButton, Qt::LeftButton);
    h.mouse(QEvent::MouseButtonRelease, QPoint(5, 8), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(h.grid->Columns()->Item(1)->Width(), 0); // left of the column's own left edge

    QStringList changed;
    QObject::connect(h.grid, &qfGrid::PropertyChanged, h.grid, [&](const QString &name) { changed << name; });
    h.grid->setAllowColumnResize(false);
    EXPECT_EQ(changed, QStringList({"AllowColumnResize"}));
    h.mouse(QEvent::MouseMove, QPoint(15 + 100, 8), Qt::NoButton, Qt::NoButton);
    EXPECT_NE(h.grid->cursor().shape(), Qt::SplitHCursor);
    h.grid->setAllowColumnResize(true);
    h.grid->Rows()->Item(1)->setValue(Variant(2), Variant("a rather long cell text for the column"));
    const QPoint kindBorder(15 + 100, 8); // column 1 is hidden now: column 2's border is here
    h.mouse(QEvent::MouseMove, kindBorder, Qt::NoButton, Qt::NoButton);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(kindBorder), QPointF(h.grid->mapToGlobal(kindBorder)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.grid, &dbl);
    const int textWidth = QFontMetrics(h.grid->Font()).horizontalAdvance("a rather long cell text for the column");
    EXPECT_EQ(h.grid->Columns()->Item(2)->Width(), (textWidth + 8) * 15);
}

TEST(GridControl, PaintingSkipsHiddenColumnsAndFollowsAutoRedraw)
{
    GridHost h;
    auto band = [&](int row) { return h.grid->surface().copy(15, 17 + (row - 1) * 17, 350, 17); };
    h.grid->Rows()->Item(1)->setValue(Variant(3), Variant(true));
    const QImage ticked = h.grid->surface().copy(h.cell(1, 3).x() - 6, h.cell(1, 3).y() - 6, 12, 12);
    const QImage unticked = h.grid->surface().copy(h.cell(2, 3).x() - 6, h.cell(2, 3).y() - 6, 12, 12);
    EXPECT_NE(ticked, unticked);

    // Text right of an unticked check cell is drawn in the text colour, not the box's.
    h.grid->Rows()->Item(2)->setValue(Variant(3), Variant(false));
    h.grid->Rows()->Item(2)->setValue(Variant(4), Variant("WWWW"));
    const QImage note = h.grid->surface().copy(h.cell(2, 4).x() - 45, h.cell(2, 4).y() - 6, 40, 12);
    int darkest = 255;
    for (int y = 0; y < note.height(); ++y)
        for (int x = 0; x < note.width(); ++x)
            darkest = std::min(darkest, qGray(note.pixel(x, y)));
    EXPECT_LT(darkest, 100);

    const QImage before = band(2);
    h.grid->setAutoRedraw(false);
    h.grid->Rows()->Item(2)->setValue(Variant(1), Variant("WWWW"));
    EXPECT_EQ(band(2), before);
    h.grid->setAutoRedraw(true);
    EXPECT_NE(band(2), before);

    const QImage caption = h.grid->surface().copy(15, 0, 100, 17);
    h.grid->Columns()->Item(1)->setWidth(0);
    EXPECT_NE(h.grid->surface().copy(15, 0, 100, 17), caption); // the next caption moved in

    // Removing the rows under the current cell leaves no current cell after the repaint.
    h.click(h.cell(5, 4));
    h.grid->Rows()->Remove(Variant(5));
    EXPECT_EQ(h.grid->Row(), 0);
    EXPECT_EQ(h.grid->Column(), 0);
}
