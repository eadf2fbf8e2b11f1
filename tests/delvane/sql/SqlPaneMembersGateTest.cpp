// The SQL pane's public members beside a statement the user typed: Refresh keeps the typed text
// or asks first; grouping set through the model keeps each row's aggregate; a
// join the host gives by column positions reads the same whether the typed statement was read.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/VbConstants.h"
#include "tests/support/TestSeams.h"
#include "GateHost.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

const QString kTypedWithComment = QStringLiteral("SELECT Customers.Name, Customers.ID FROM Customers -- my note\n"
                                                 "WHERE Customers.ID > 1");

} // namespace

// Refresh beside a statement typed and not read: the statement is read into the query and stays
// in the pane byte for byte, comment and layout with it, nothing asked; beside one the designer
// cannot show, the refusal is said and the text and the query stay.
TEST(SqlPaneMembers, RefreshKeepsAnUnreadTypedStatement)
{
    ScriptedMessages messages;
    GateHost host;
    host.pane->ParseSQLStatement("SELECT Orders.Qty FROM Orders");
    host.type(kTypedWithComment);
    host.pane->Refresh();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
    EXPECT_EQ(host.pane->textBox()->toPlainText(), kTypedWithComment);
    EXPECT_TRUE(host.designer.Entities()->Item(Variant("Customers")));
    EXPECT_FALSE(host.designer.Entities()->Item(Variant("Orders")));

    const QString unreadable = QStringLiteral("SELECT ID FROM Orders UNION SELECT ID FROM Customers -- both");
    host.type(unreadable);
    const QString before = host.saved();
    messages.clear();
    host.pane->Refresh();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
    EXPECT_EQ(host.pane->textBox()->toPlainText(), unreadable);
    EXPECT_EQ(host.saved(), before);
}

// Refresh after the query changed beside a read statement with a comment asks before the comment
// goes: Cancel keeps the text, OK writes the query.
TEST(SqlPaneMembers, RefreshAsksBeforeATypedCommentGoes)
{
    for (const int answer : {int(vb::Cancel), int(vb::OK)}) {
        SCOPED_TRACE(answer == vb::OK ? "OK" : "Cancel");
        ScriptedMessages messages;
        GateHost host;
        host.type(kTypedWithComment);
        host.pane->Refresh();
        ASSERT_TRUE(messages.messages().isEmpty());
        // The host changes the query without asking for the text (a saved setting, say).
        host.designer.blockSignals(true);
        host.designer.setDistinctRecords(true);
        host.designer.blockSignals(false);
        messages.answer(answer);
        host.pane->Refresh();
        EXPECT_EQ(messages.prompts(), QStringList{dvSQLPane::kTypedCommentsDropped});
        if (answer == vb::Cancel)
            EXPECT_EQ(host.pane->textBox()->toPlainText(), kTypedWithComment);
        else
            EXPECT_EQ(host.pane->SQLStatement(),
                      GateHost::writtenFor("SELECT DISTINCT Customers.Name, Customers.ID FROM Customers WHERE Customers.ID > 1"));
    }
}

// Grouping turned on through the model keeps each row's aggregate; turned off where a row totals
// the groups, the model says why in words naming the total and the HAVING.
TEST(SqlPaneMembers, GroupingOnKeepsAggregatesAndOffIsRefusedInWords)
{
    ScriptedMessages messages;
    GateHost host;
    const QString grouped =
        QStringLiteral("SELECT Orders.CustomerID, SUM(Orders.Qty) AS total FROM Orders GROUP BY Orders.CustomerID HAVING SUM(Orders.Qty) > 3");
    host.pane->ParseSQLStatement(grouped);
    const QString written = host.pane->SQLStatement();
    QueryGrid *grid = host.designer.Grid();
    grid->setShowGroupBy(true);
    EXPECT_EQ(grid->TagVariant(2, Variant("group_by")).toString(), "SUM");
    emit host.designer.RefreshSQL();
    EXPECT_EQ(host.pane->SQLStatement(), written);
    const QString refusal = grid->groupingOffRefusal();
    EXPECT_TRUE(refusal.startsWith("Grouping was not turned off")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("SUM(Orders.Qty)")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("HAVING")) << refusal.toStdString();

    host.pane->ParseSQLStatement("SELECT Orders.CustomerID FROM Orders GROUP BY Orders.CustomerID");
    EXPECT_TRUE(grid->groupingOffRefusal().isEmpty());
}

// A join the host gives by column positions (Orders' third row, CustomerID, to Customers' second,
// ID) is written alike beside a typed statement not read and after it was read.
TEST(SqlPaneMembers, AJoinByPositionsReadsTheSameBeforeAndAfterTheStatementIsRead)
{
    const QString typed = QStringLiteral("SELECT Orders.Qty FROM Orders WHERE Orders.Qty > 1");
    const QString expected = GateHost::writtenFor(
        "SELECT Orders.Qty FROM Orders INNER JOIN Customers ON Customers.ID = Orders.CustomerID WHERE Orders.Qty > 1");
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "read" : "not read");
        ScriptedMessages messages;
        GateHost host;
        host.pane->ParseSQLStatement("SELECT Orders.ID FROM Orders");
        host.type(typed);
        if (read) {
            ASSERT_TRUE(host.pane->ParseSQLStatement(host.pane->SQLStatement()));
        }
        dvEntity *customers = host.designer.AddTable("Customers");
        QCoreApplication::processEvents();
        if (read) {
            ASSERT_TRUE(customers);
        }
        customers = host.designer.Entities()->Item(Variant("Customers"));
        dvEntity *orders = host.designer.Entities()->Item(Variant("Orders"));
        ASSERT_TRUE(customers && orders);
        dvRelationship *join = orders->Relationships()->Add(customers);
        join->setSourceItemIndex(Variant(3));
        join->setTargetItemIndex(Variant(2));
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
        EXPECT_EQ(host.pane->SQLStatement(), expected);
    }
}
