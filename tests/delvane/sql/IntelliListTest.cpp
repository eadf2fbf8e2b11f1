// The completion list on its own: Ctrl+Space with nothing to offer, and where the popup opens
// when the caret stands near the bottom or the right edge of the screen.
#include "delvane/sql/dvIntelliList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the presses of the space bar that reach the box past the completion list's filter.
class IntelliKeysReachingBox : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space)
            ++presses;
        return false;
    }
};

struct IntelliListHost
{
    QPlainTextEdit box;
    IntelliKeysReachingBox reached;
    dvIntelliList list;

    IntelliListHost()
    {
        box.installEventFilter(&reached); // before the list's own filter, so it sees what passes
        list.SetControl(&box);
        box.resize(300, 120);
        box.show();
        QApplication::setActiveWindow(&box);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
    }
    // Puts the box's top-left corner at a screen position and the caret at the end of the text.
    void placeBox(const QPoint &topLeft, const QString &text)
    {
        box.move(topLeft);
        QApplication::processEvents();
        box.setPlainText(text);
        box.moveCursor(QTextCursor::End);
    }
};

} // namespace

TEST(IntelliList, CtrlSpaceOnAnEmptyListShowsNothingAndSwallowsTheKey)
{
    IntelliListHost host;
    int asked = 0;
    bool cancel = false;
    QObject::connect(&host.list, &dvIntelliList::BeforePopup, &host.list, [&](bool &Cancel) {
        ++asked;
        Cancel = cancel;
    });
    host.box.setPlainText("select ");
    host.box.moveCursor(QTextCursor::End);

    QTest::keyClick(&host.box, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(host.list.PoppedUp());
    EXPECT_FALSE(host.list.listWindow()->isVisible());
    EXPECT_EQ(host.reached.presses, 0);
    EXPECT_EQ(host.box.toPlainText(), "select ");

    // A host that cancels leaves the key to the box.
    cancel = true;
    QTest::keyClick(&host.box, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(host.reached.presses, 1);
    EXPECT_FALSE(host.list.PoppedUp());

    // With rows the same key opens the list.
    cancel = false;
    host.list.AddItem("Customers");
    host.list.AddItem("Orders");
    QTest::keyClick(&host.box, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(host.list.PoppedUp());
    EXPECT_TRUE(host.list.listWindow()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &host.box);
}

TEST(IntelliList, PopupStaysOnScreenNearTheBottomAndRightEdges)
{
    IntelliListHost host;
    for (const char *row : {"Customers", "Order Details With A Rather Long Name", "Orders"})
        host.list.AddItem(row);
    const QRect screen = host.box.screen()->geometry();
    const auto caretTop = [&] { return host.box.viewport()->mapToGlobal(host.box.cursorRect().topLeft()).y(); };

    // Plenty of room: the list opens below the caret line.
    host.placeBox(screen.topLeft() + QPoint(40, 40), "select ");
    host.list.ShowPopup();
    QRect popup = host.list.listWindow()->geometry();
    EXPECT_GT(popup.top(), caretTop());
    EXPECT_LE(popup.right(), screen.right());

    // Near the bottom: the list opens above the caret line, inside the screen.
    host.placeBox(QPoint(screen.left() + 40, screen.bottom() - 40), "select ");
    host.list.ShowPopup();
    popup = host.list.listWindow()->geometry();
    EXPECT_LT(popup.top(), caretTop());
    EXPECT_LE(popup.bottom(), caretTop() + 8);
    EXPECT_GE(popup.top(), screen.top());

    // Near the right edge: the list is moved left to end at the screen's edge.
    host.placeBox(QPoint(screen.right() - 150, screen.top() + 40), "select ");
    const int caretX = host.box.viewport()->mapToGlobal(host.box.cursorRect().topLeft()).x();
    host.list.ShowPopup();
    popup = host.list.listWindow()->geometry();
    EXPECT_EQ(popup.right(), screen.right());
    EXPECT_LT(popup.left(), caretX);
    EXPECT_GT(popup.top(), caretTop());
}
