// The simple combo box: its drop-down list opened by the button, the hot row, choosing an
// item, the list's scroll bar, closing by a click elsewhere, and the keys the host may change.
#include "comctl/combo/ComboParts.h"
#include "comctl/combo/qfSimpleCombo.h"
#include "comctl/scrollbar/qfScrollBar.h"
#include "tests/comctl/ControlEvents.h"

#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A widget that records the presses it receives.
class PressTarget : public QWidget
{
public:
    using QWidget::QWidget;
    // In this widget's own pixels, so a test can tell whether a forwarded press was converted to
    // the right place.
    QList<QPoint> presses;

protected:
    // The base handler is not called: it would ignore the event and let it pass on to the parent
    // window.
    void mousePressEvent(QMouseEvent *event) override { presses.append(event->position().toPoint()); }
};

// A window with the combo at the top left and a press recorder at the lower right, clear of the
// list when that opens below. Both widgets belong to host and are deleted with it.
struct ComboHost
{
    int changes = 0;
    QWidget host;
    qfSimpleCombo *combo;
    PressTarget *other;

    explicit ComboHost(int items)
    {
        host.resize(300, 250);
        combo = new qfSimpleCombo(&host);
        combo->setGeometry(10, 10, 150, 20);
        other = new PressTarget(&host);
        other->setGeometry(200, 150, 80, 80);
        for (int i = 1; i <= items; ++i)
            combo->AddItem(QString("Item %1").arg(i));
        // Connected after the items are added, so the counter starts with what the test itself
        // does.
        QObject::connect(combo, &qfSimpleCombo::Change, [this] { ++changes; });
        host.show();
        host.activateWindow();
        // The window must be active, not merely visible, because several tests depend on keyboard
        // focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    // An open list holds the mouse grab, so it is hidden here, before host and its children are
    // destroyed.
    ~ComboHost()
    {
        if (combo->isListOpen())
            combo->picList->hide();
    }
    // The events go straight to the button, even when an open list holds the mouse, so a test can
    // call this again to open the list afresh.
    void open()
    {
        const QPoint middle = combo->picButton->rect().center();
        events::press(combo->picButton, middle);
        events::release(combo->picButton, middle);
    }
    // The middle of a visible row (1 = the first), in the list window's pixels.
    QPoint row(int n) const { return {20, 1 + (n - 1) * 17 + 8}; }
    // The middle of the scroll bar's width, in the list window's pixels. The 1 is the border to
    // the right of the bar.
    QPoint scrollColumn(int y) const
    {
        return {combo->picList->width() - 1 - combo->sbList->width() / 2, y};
    }
};

} // namespace

TEST(SimpleCombo, ButtonOpensTheListBelowWithSixRowsAndAScrollBarForSevenItems)
{
    ComboHost h(7);
    h.open();
    ASSERT_TRUE(h.combo->isListOpen());
    const QRect control(h.combo->mapToGlobal(QPoint(0, 0)), h.combo->size());
    // QRect::bottom() is the last pixel line inside the control, so the list starts on the line
    // after it. Six rows of 17 and 1 more give a height of 103.
    EXPECT_EQ(h.combo->picList->geometry(), QRect(control.left(), control.bottom() + 1, 150, 6 * 17 + 1));
    EXPECT_TRUE(h.combo->sbList->isVisible());
    // Seven items less six visible rows leave one step to scroll.
    EXPECT_EQ(h.combo->sbList->Max(), 1);
    EXPECT_EQ(h.combo->sbList->x() + h.combo->sbList->width(), h.combo->picList->width() - 1);
    // The list takes the mouse while the text field keeps the keyboard, so typing still reaches
    // the field.
    EXPECT_EQ(QWidget::mouseGrabber(), h.combo->picList);
    EXPECT_TRUE(h.combo->txtCombo->hasFocus());

    // One step on the bar's down arrow, pressed through the list window that holds the mouse.
    const QPoint down = h.scrollColumn(h.combo->picList->height() - 4);
    // Sent to the list and not to the bar, because the list holds the grab; it has to hand the
    // press on to the bar beneath the point.
    events::press(h.combo->picList, down);
    events::release(h.combo->picList, down);
    EXPECT_EQ(h.combo->topItem(), 2);
    EXPECT_FALSE(h.combo->sbList->isStepping());
    EXPECT_TRUE(h.combo->isListOpen());

    // The hot row is now item 3 of 2..7; a click chooses it.
    events::move(h.combo->picList, h.row(2));
    // The tag counts visible rows, not items: with topItem 2, row 2 is item 2 + 2 - 1 = 3.
    EXPECT_EQ(h.combo->hiliteTag(), "2");
    h.changes = 0;
    // The press alone chooses and closes; no release is needed.
    events::press(h.combo->picList, h.row(2));
    EXPECT_EQ(h.combo->Text(), "Item 3");
    EXPECT_EQ(h.changes, 2); // the field's own change and one more for the choice
    EXPECT_FALSE(h.combo->isListOpen());
    EXPECT_EQ(h.combo->txtCombo->selectedText(), "Item 3");
}

TEST(SimpleCombo, ChoosingTheTextAlreadyShownStillRaisesChange)
{
    ComboHost h(3);
    h.combo->setText("Item 1");
    h.open();
    events::move(h.combo->picList, h.row(1));
    h.changes = 0;
    events::press(h.combo->picList, h.row(1));
    // One and not two: the text was already "Item 1", so the field has no change of its own and
    // only the choice is reported.
    EXPECT_EQ(h.changes, 1);
}

TEST(SimpleCombo, HotBandFollowsRowsAndEmptiesPastTheLastItem)
{
    ComboHost h(2);
    h.open();
    ASSERT_EQ(h.combo->picList->height(), 2 * 17 + 1);
    EXPECT_FALSE(h.combo->sbList->isVisible());
    events::move(h.combo->picList, h.row(2));
    EXPECT_EQ(h.combo->hiliteTag(), "2");
    // Row 2 starts at (2 - 1) * 17 = 17 inside the border, which is why row() adds 1 and the band
    // does not.
    EXPECT_EQ(h.combo->picList->band(), QRect(0, 17, h.combo->picList->width() - 2, 17));
    // The band inverts the row under it.
    const QImage shot = events::shot(h.combo->picList);
    // y 19 is the second pixel line of row 2. Black is what a white ground becomes when inverted.
    EXPECT_EQ(shot.pixelColor(5, 1 + 17 + 1), QColor(0, 0, 0));
}

TEST(SimpleCombo, EmptyListIsOneRowHighAndAClickInItChangesNothing)
{
    ComboHost h(0);
    h.open();
    // With no items the list still keeps the height of one row, 18 pixels.
    EXPECT_EQ(h.combo->picList->height(), 17 + 1);
    events::move(h.combo->picList, h.row(1)); // a row with no item is never hot
    EXPECT_TRUE(h.combo->hiliteTag().isEmpty());
    EXPECT_TRUE(h.combo->picList->band().isEmpty());
    h.changes = 0;
    events::press(h.combo->picList, h.row(1));
    EXPECT_EQ(h.changes, 0);
    EXPECT_TRUE(h.combo->isListOpen());
    EXPECT_EQ(h.combo->Text(), "");
}

TEST(SimpleCombo, ClickOutsideClosesTheListAndReachesTheWindowClicked)
{
    ComboHost h(3);
    h.open();
    // The press is delivered to the list, so the target point goes through screen coordinates into
    // the list's own, where it lies outside the list.
    const QPoint onOther = h.combo->picList->mapFromGlobal(h.other->mapToGlobal(QPoint(30, 40)));
    events::press(h.combo->picList, onOther);
    EXPECT_FALSE(h.combo->isListOpen());
    EXPECT_NE(QWidget::mouseGrabber(), h.combo->picList);
    // The recorder gets the press once and in its own pixels, so the list converts the point back
    // before passing it on.
    EXPECT_EQ(h.other->presses, QList<QPoint>{QPoint(30, 40)});
}

TEST(SimpleCombo, PressOnTheFieldKeepsTheListOpen)
{
    ComboHost h(3);
    h.open();
    // The field is outside the list window too, but it belongs to the control, so a press there
    // does not count as a click elsewhere.
    const QPoint onField = h.combo->picList->mapFromGlobal(h.combo->txtCombo->mapToGlobal(QPoint(5, 5)));
    events::press(h.combo->picList, onField);
    EXPECT_TRUE(h.combo->isListOpen());
}

TEST(SimpleCombo, FocusLeavingTheControlClosesTheList)
{
    ComboHost h(3);
    h.other->setFocusPolicy(Qt::StrongFocus);
    h.open();
    // No mouse event is involved; the loss of focus alone has to close the list.
    h.other->setFocus();
    EXPECT_FALSE(h.combo->isListOpen());
}

TEST(SimpleCombo, ListOpensAboveAControlNearTheBottomOfTheScreen)
{
    ComboHost h(3);
    const QRect screen = h.host.screen()->geometry();
    // The bracket is the combo's distance from the top of the window frame. Subtracting it puts
    // the combo's top 40 pixels above the bottom of the screen; the control takes 20 of them, and
    // the list of 3 * 17 + 1 = 52 does not fit in the rest.
    h.host.move(h.host.x(), screen.height() - 40 - (h.combo->mapToGlobal(QPoint(0, 0)).y() - h.host.y()));
    QApplication::processEvents();
    h.open();
    const QRect control(h.combo->mapToGlobal(QPoint(0, 0)), h.combo->size());
    EXPECT_EQ(h.combo->picList->geometry().bottom() + 1, control.top());
}

TEST(SimpleCombo, AddItemWhileOpenShowsOnlyAfterTheNextOpening)
{
    ComboHost h(6);
    h.open();
    // Six items fill the six rows exactly, so the seventh is the first to need the bar.
    EXPECT_FALSE(h.combo->sbList->isVisible());
    h.combo->AddItem("Item 7");
    EXPECT_FALSE(h.combo->sbList->isVisible());
    h.open();
    EXPECT_TRUE(h.combo->sbList->isVisible());

    h.combo->Clear();
    EXPECT_TRUE(h.combo->items().isEmpty());
    // topItem counts from 1, so an emptied list goes back to 1 and not to 0.
    EXPECT_EQ(h.combo->topItem(), 1);
    EXPECT_EQ(h.combo->sbList->Max(), 0);
    EXPECT_FALSE(h.combo->sbList->Enabled());
}

TEST(SimpleCombo, HostSeesEveryKeyFirstAndMayChangeIt)
{
    ComboHost h(0);
    QStringList seen;
    // Both arguments are references: what the handler leaves in them is what the control goes on
    // with.
    QObject::connect(h.combo, &qfSimpleCombo::KeyDown, [&](short &code, short &shift) {
        seen << QString("down %1 %2").arg(code).arg(shift);
        if (code == 46) // Delete is refused
            code = 0;
    });
    QObject::connect(h.combo, &qfSimpleCombo::KeyPress, [&](short &ascii) {
        seen << QString("press %1").arg(ascii);
        if (ascii == 'x')
            ascii = 0; // kept out of the text
        else if (ascii >= 'a' && ascii <= 'z')
            ascii = static_cast<short>(ascii - 32);
    });
    QObject::connect(h.combo, &qfSimpleCombo::KeyUp, [&](short &code, short &) { seen << QString("up %1").arg(code); });
    h.combo->txtCombo->setFocus();
    QTest::keyClicks(h.combo->txtCombo, "axb");
    EXPECT_EQ(h.combo->Text(), "AB");
    // KeyDown and KeyUp carry the key, 65 with or without Shift, while KeyPress carries the
    // character, 97. It is noted before the handler turns it into 65.
    EXPECT_EQ(seen.mid(0, 3), QStringList({"down 65 0", "press 97", "up 65"}));
    QTest::keyClick(h.combo->txtCombo, Qt::Key_Home);
    // The cursor stands before the A, so a Delete that got through would leave "B".
    QTest::keyClick(h.combo->txtCombo, Qt::Key_Delete);
    EXPECT_EQ(h.combo->Text(), "AB");
    QTest::keyClick(h.combo->txtCombo, Qt::Key_End, Qt::ShiftModifier);
    // 35 is the End key and 1 the Shift state.
    EXPECT_TRUE(seen.contains("down 35 1"));
}
