// Undo in the SQL pane is the user's: a host call that rewrites the statement typed in the box is
// one Ctrl+Z from the text typed, byte for byte (a CR LF pasted into a literal as CR LF), and
// Ctrl+Y gives the call's text back; a call refused or one that leaves the text as typed leaves
// the user's own Undo history as it was.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComError.h"
#include "tests/support/TestSeams.h"
#include "GateHost.h"
#include "SqlFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The statement a host's designer shows before the user pastes over it.
const QString kDesigned = QStringLiteral("SELECT Orders.Qty FROM Orders");

// Presses a key with Ctrl in the pane's box; the pane's statement then.
QString pressCtrl(GateHost &host, Qt::Key key)
{
    QTest::keyClick(host.pane->textBox(), key, Qt::ControlModifier);
    return host.pane->SQLStatement();
}

// Selects all the box holds and pastes text over it, as the user does with Ctrl+A and Ctrl+V.
void pasteOverAll(GateHost &host, const QString &text)
{
    QApplication::clipboard()->setText(text);
    pressCtrl(host, Qt::Key_A);
    pressCtrl(host, Qt::Key_V);
}

// The host adds Customers and its join to Orders through the model and asks for the text anew.
void addCustomersJoinedToOrders(dvDelvane &designer)
{
    // AddTable beside a statement the designer cannot show refuses in words and returns none.
    dvEntity *customers = designer.AddTable("Customers");
    if (!customers)
        return;
    dvEntity *orders = designer.Entities()->Item(Variant("Orders"));
    ASSERT_TRUE(orders);
    dvRelationship *join = orders->Relationships()->Add(customers);
    join->setSourceItemIndex(Variant(orders->Items()->Item(Variant("CustomerID"))->Index()));
    join->setTargetItemIndex(Variant(customers->Items()->Item(Variant("ID"))->Index()));
    join->setItemData(Variant(0));
    emit designer.RefreshSQL();
}

} // namespace

// Each call rewrites the pasted statement: one Ctrl+Z gives back the bytes pasted (the CR LF in
// the literal and between the lines kept), Ctrl+Y the call's text, and a second Ctrl+Z the text
// before the paste, so the call took nothing of the user's history.
TEST(SqlPaneUndo, ACallThatRewritesTheTypedStatementIsOneStepFromIt)
{
    const QString typed = QStringLiteral("SELECT Orders.CustomerID\r\nFROM Orders WHERE Orders.Qty > 100 OR Orders.CustomerID = 'a\r\nb'");
    const struct Case
    {
        const char *name;
        std::function<void(GateHost &)> call;
        int questions = 0; // the host's statement replacing the typed one asks first
    } cases[] = {
        {"ParseSQLStatement of the typed text", [](GateHost &host) { host.pane->ParseSQLStatement(host.pane->SQLStatement()); }},
        {"DistinctRecords set", [](GateHost &host) { host.designer.setDistinctRecords(true); }},
        {"SelectTopRecords set", [](GateHost &host) { host.designer.setSelectTopRecords("5"); }},
        {"a table and its join added", [](GateHost &host) { addCustomersJoinedToOrders(host.designer); }},
        {"ParseSQLStatement of another statement",
         [](GateHost &host) { host.pane->ParseSQLStatement("SELECT Customers.Name FROM Customers"); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        GateHost host;
        host.pane->ParseSQLStatement(kDesigned);
        QCoreApplication::processEvents();
        const QString designed = host.pane->SQLStatement();
        pasteOverAll(host, typed);
        ASSERT_EQ(host.pane->SQLStatement(), typed);
        if (c.questions)
            messages.answer(vb::OK);
        c.call(host);
        // The pane takes a change of tables up once the host's code has run to its end.
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.messages().size(), c.questions) << messages.lastPrompt().toStdString();
        const QString written = host.pane->SQLStatement();
        ASSERT_NE(written, typed);
        EXPECT_EQ(pressCtrl(host, Qt::Key_Z), typed);
        EXPECT_EQ(pressCtrl(host, Qt::Key_Y), written);
        EXPECT_EQ(pressCtrl(host, Qt::Key_Z), typed);
        EXPECT_EQ(pressCtrl(host, Qt::Key_Z), designed);
    }
}

// Two calls in a row are two steps, each from the text before it; typing after a call is a step
// of its own.
TEST(SqlPaneUndo, CallsAndTypingInTurnAreStepsOfTheirOwn)
{
    ScriptedMessages messages;
    GateHost host;
    host.pane->ParseSQLStatement(kDesigned);
    QCoreApplication::processEvents();
    const QString typed = QStringLiteral("SELECT Orders.CustomerID FROM Orders WHERE Orders.Qty > 100");
    pasteOverAll(host, typed);
    host.designer.setDistinctRecords(true);
    QCoreApplication::processEvents();
    const QString distinct = host.pane->SQLStatement();
    host.designer.setSelectTopRecords("5");
    QCoreApplication::processEvents();
    const QString top = host.pane->SQLStatement();
    ASSERT_TRUE(distinct.contains("DISTINCT") && top.contains("5") && top != distinct) << top.toStdString();
    host.pane->textBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(host.pane->textBox(), " ");
    EXPECT_EQ(host.pane->SQLStatement(), top + " ");
    EXPECT_EQ(pressCtrl(host, Qt::Key_Z), top);
    EXPECT_EQ(pressCtrl(host, Qt::Key_Z), distinct);
    EXPECT_EQ(pressCtrl(host, Qt::Key_Z), typed);
    EXPECT_EQ(pressCtrl(host, Qt::Key_Y), distinct);
    EXPECT_EQ(pressCtrl(host, Qt::Key_Y), top);
}

// A call refused in words, or one that leaves the typed text as it stands, adds no step and takes
// none: what the user undid before the call Ctrl+Y still redoes, and Ctrl+Z goes on from there.
TEST(SqlPaneUndo, ARefusedOrTextKeepingCallLeavesTheHistoryAsItWas)
{
    const QString readable = QStringLiteral("SELECT Orders.CustomerID FROM Orders WHERE Orders.Qty > 100");
    const QString unreadable = QStringLiteral("SELECT ID FROM Orders UNION SELECT ID FROM Customers");
    const struct Case
    {
        const char *name;
        QString typed;
        std::function<void(GateHost &)> call;
        bool refused;
    } cases[] = {
        {"ParseSQLStatement of a statement it cannot read", unreadable,
         [](GateHost &host) {
             try {
                 host.pane->ParseSQLStatement(host.pane->SQLStatement());
                 ADD_FAILURE() << "read";
             } catch (const ComError &) {
             }
         },
         false},
        {"a table added beside a statement it cannot read", unreadable, [](GateHost &host) { addCustomersJoinedToOrders(host.designer); },
         true},
        {"DistinctRecords set beside a statement it cannot read", unreadable,
         [](GateHost &host) { host.designer.setDistinctRecords(true); }, true},
        {"Refresh of the typed statement, read and kept", readable, [](GateHost &host) { host.pane->Refresh(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        GateHost host;
        host.pane->ParseSQLStatement(kDesigned);
        QCoreApplication::processEvents();
        const QString designed = host.pane->SQLStatement();
        pasteOverAll(host, c.typed);
        // The user types a blank before the statement and undoes it: a step to redo is left.
        host.pane->textBox()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(host.pane->textBox(), " ");
        ASSERT_EQ(pressCtrl(host, Qt::Key_Z), c.typed);
        c.call(host);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.messages().size(), c.refused ? 1 : 0) << messages.prompts().join(" / ").toStdString();
        EXPECT_EQ(host.pane->SQLStatement(), c.typed);
        EXPECT_EQ(pressCtrl(host, Qt::Key_Y), " " + c.typed);
        EXPECT_EQ(pressCtrl(host, Qt::Key_Z), c.typed);
        EXPECT_EQ(pressCtrl(host, Qt::Key_Z), designed);
        EXPECT_EQ(pressCtrl(host, Qt::Key_Y), c.typed);
    }
}
