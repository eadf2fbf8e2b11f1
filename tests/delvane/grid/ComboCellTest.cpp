// The grid's list cells as a user meets them through the window system: a quick click on the
// arrow (press and release delivered with no event processing between them), press-drag-release
// onto an item, Alt+Down and F4, and typing that picks the first item it matches.
#include "tests/delvane/grid/GridHost.h"
#include "tests/delvane/grid/PaneHost.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QWindow>

namespace {

// Mouse input given to the window as the window system gives it: once the list is open, the
// list's window receives what follows, wherever the pointer is.
struct WindowMouse
{
    QWindow *window;
    QPoint at(QWidget *w, QPoint p) const { return window->mapFromGlobal(w->mapToGlobal(p)); }
    void press(QWidget *w, QPoint p) { QTest::mousePress(window, Qt::LeftButton, {}, at(w, p)); }
    void move(QWidget *w, QPoint p) { QTest::mouseMove(window, at(w, p)); }
    void release(QWidget *w, QPoint p) { QTest::mouseRelease(window, Qt::LeftButton, {}, at(w, p)); }
    // Press and release queued together, as a touchpad tap arrives.
    void quickClick(QWidget *w, QPoint p) { QTest::mouseClick(window, Qt::LeftButton, {}, at(w, p)); }
};

QPoint arrowOf(const QWidget *combo) { return {combo->width() - 4, combo->height() / 2}; }

} // namespace

TEST(ComboCell, AClickOnTheArrowOpensTheListAndKeepsIt)
{
    GridHost h;
    WindowMouse mouse{h.window.windowHandle()};
    const QPoint cell = h.cell(1, 2);
    const QPoint arrow(h.grid->Columns()->Item(1)->Width() / 15 + 15 + 100 - 8, cell.y());

    // A quick click on the arrow of a cell not yet current.
    mouse.quickClick(h.grid, arrow);
    QApplication::processEvents();
    ASSERT_TRUE(h.grid->cboList->isVisible());
    EXPECT_TRUE(h.grid->cboList->isListOpen());
    EXPECT_EQ(h.value(1, 2).toString(), "");

    // The list stays until an item is clicked: that item goes into the cell.
    QAbstractItemView *view = h.grid->cboList->cboList->view();
    mouse.quickClick(view->viewport(), view->visualRect(view->model()->index(1, 0)).center());
    EXPECT_FALSE(h.grid->cboList->isListOpen());
    EXPECT_EQ(h.value(1, 2).toString(), "beta");

    // A press held a while on the arrow of the open cell, then released there: still open.
    QWidget *combo = h.grid->cboList;
    mouse.press(combo, arrowOf(combo));
    ASSERT_TRUE(h.grid->cboList->isListOpen());
    QApplication::processEvents();
    mouse.release(combo, arrowOf(combo));
    QApplication::processEvents();
    EXPECT_TRUE(h.grid->cboList->isListOpen());
    EXPECT_EQ(h.value(1, 2).toString(), "beta");
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(h.grid->cboList->isListOpen());
}

TEST(ComboCell, PressDragReleaseOnAnItemPicksIt)
{
    GridHost h;
    h.click(h.cell(1, 2));
    WindowMouse mouse{h.window.windowHandle()};
    QWidget *combo = h.grid->cboList;
    mouse.press(combo, arrowOf(combo));
    QAbstractItemView *view = h.grid->cboList->cboList->view();
    ASSERT_TRUE(view->isVisible());
    const QPoint gamma = view->visualRect(view->model()->index(2, 0)).center();
    mouse.move(view->viewport(), gamma - QPoint(0, 2));
    mouse.move(view->viewport(), gamma);
    mouse.release(view->viewport(), gamma);
    QApplication::processEvents();
    EXPECT_FALSE(h.grid->cboList->isListOpen());
    EXPECT_EQ(h.value(1, 2).toString(), "gamma");
    EXPECT_EQ(h.grid->Rows()->Item(1)->TagVariant(Variant(2)).toLong(), 2);
}

TEST(ComboCell, AltDownAndF4OpenTheList)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"Alt+Down", Qt::Key_Down, Qt::AltModifier},
                          {"Alt+Up", Qt::Key_Up, Qt::AltModifier},
                          {"F4", Qt::Key_F4, Qt::NoModifier}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridHost h;
        h.click(h.cell(2, 2));
        ASSERT_TRUE(h.grid->cboList->isVisible());
        h.key(c.key, c.modifiers);
        EXPECT_TRUE(h.grid->cboList->isListOpen());
        EXPECT_EQ(h.grid->Row(), 2); // the current cell stays where it was
        // Down in the open list, then Enter, takes the next item.
        QAbstractItemView *view = h.grid->cboList->cboList->view();
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_FALSE(h.grid->cboList->isListOpen());
        EXPECT_EQ(h.value(2, 2).toString(), "beta");
    }
}

// In the pane's sort list typing picks the first item it starts; what the SQL then says follows.
TEST(ComboCell, TypingInTheSortListPicksTheFirstMatchingItem)
{
    PaneHost h;
    h.pane->ColumnChecked("Name", true, "Orders", false);
    h.pane->ColumnChecked("Amount", true, "Orders", false);
    struct Case
    {
        const char *typed;
        QString stored;
        bool descending;
    };
    const Case cases[] = {
        {"D", "Descending", true},
        {"a", "Ascending", false},
        {"de", "Descending", true},
        {"Dx", "Dx", false}, // typed over the completion: a text no item starts with stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        h.click(h.cell(1, h.col("sort_type")));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        EXPECT_EQ(h.text(1, "sort_type"), c.stored);
        // Leaving the cell ends the edit.
        h.click(h.cell(2, h.col("alias")));
        const QString sql = h.designer.SQLPane()->SQLStatement();
        EXPECT_TRUE(sql.contains("ORDER BY")) << sql.toStdString();
        EXPECT_EQ(sql.contains("Orders.Name DESC"), c.descending) << sql.toStdString();
    }
    // The column list takes any expression: typing there stays literal.
    h.click(h.cell(3, h.col("column")));
    QTest::keyClicks(QApplication::focusWidget(), "N");
    EXPECT_EQ(h.text(3, "column"), "N");
}

// Signs whose key numbers equal the arrow keys' codes ("%" Left, "&" Up, "'" Right, "(" Down) are
// text in a list cell that takes typing: they stay in the cell, which stays current.
TEST(ComboCell, SignsTypedIntoAListCellStayInIt)
{
    GridHost h;
    h.grid->Columns()->Item(2)->ComboItems()->Clear();
    h.click(h.cell(2, 2));
    ASSERT_TRUE(h.grid->cboList->isVisible());
    for (const char *typed : {"%", "&", "'", "(", "a + (b % 2) & 'x'"}) {
        SCOPED_TRACE(typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        EXPECT_EQ(h.grid->Row(), 2);
        EXPECT_EQ(h.grid->Column(), 2);
        EXPECT_EQ(h.grid->Rows()->Item(2)->Value(Variant(2)).toString(), typed);
    }
}
