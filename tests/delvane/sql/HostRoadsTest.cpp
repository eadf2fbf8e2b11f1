// The library's own objects as a host program calls them beside the statement the SQL pane shows:
// the query's grid's Group By, ParseSQLStatement, AddTable and Refresh act on the statement as it
// stands (a typed one read first) or refuse in words with the text, the query and the panes kept.
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/QueryGrid.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/TypedStatementGate.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/VbConstants.h"
#include "tests/support/TestSeams.h"
#include "GateHost.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

const QString kGrouped = QStringLiteral("SELECT Orders.CustomerID, SUM(Orders.Qty) AS total FROM Orders "
                                        "GROUP BY Orders.CustomerID ORDER BY Orders.CustomerID");

} // namespace

// The host turns grouping off on the query's grid of a statement that totals its groups, then asks
// the SQL pane to Refresh: refused in words as the grid pane's command is, the statement, the
// query and the grid pane (where there is one) still grouped; turned on again, nothing changes.
// Read first where it was typed and not read.
TEST(HostRoads, GroupingOffOnTheQueryGridIsRefusedAsTheCommandIs)
{
    for (const bool withGridPane : {false, true})
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(withGridPane ? "with" : "without") + " a grid pane, " + (typed ? "typed" : "read"));
            ScriptedMessages messages;
            GateHost host;
            dvGridPane *grid = nullptr;
            if (withGridPane) {
                grid = new dvGridPane(&host.window);
                host.designer.setGridPane(grid);
            }
            if (typed) {
                host.pane->ParseSQLStatement("SELECT Orders.Qty FROM Orders");
                host.type(kGrouped);
            } else {
                host.pane->ParseSQLStatement(kGrouped);
            }
            const QString shown = host.pane->SQLStatement();
            host.designer.Grid()->setShowGroupBy(false);
            host.pane->Refresh();
            QCoreApplication::processEvents();
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().startsWith("Grouping was not turned off")) << messages.lastPrompt().toStdString();
            EXPECT_TRUE(messages.lastPrompt().contains("SUM(Orders.Qty)")) << messages.lastPrompt().toStdString();
            EXPECT_EQ(host.pane->SQLStatement(), shown);
            EXPECT_TRUE(host.designer.Grid()->ShowGroupBy());
            EXPECT_EQ(host.designer.Grid()->TagVariant(2, Variant("group_by")).toString(), "SUM");
            if (grid) {
                EXPECT_TRUE(grid->ShowGroupBy());
            }
            messages.clear();
            host.designer.Grid()->setShowGroupBy(true);
            host.pane->Refresh();
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
            EXPECT_EQ(host.pane->SQLStatement(), shown);
        }
}

// Turned off where nothing totals, grouping goes off in the query, the grid pane and the text.
TEST(HostRoads, GroupingOffOnTheQueryGridReachesPaneAndText)
{
    ScriptedMessages messages;
    GateHost host;
    auto *grid = new dvGridPane(&host.window);
    host.designer.setGridPane(grid);
    host.pane->ParseSQLStatement("SELECT Orders.CustomerID FROM Orders GROUP BY Orders.CustomerID");
    host.designer.Grid()->setShowGroupBy(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
    EXPECT_FALSE(grid->ShowGroupBy());
    EXPECT_FALSE(host.designer.Grid()->ShowGroupBy());
    EXPECT_EQ(host.pane->SQLStatement(), GateHost::writtenFor("SELECT Orders.CustomerID FROM Orders"));
}

// The host's ParseSQLStatement beside a statement typed and not read asks first, Cancel the
// default: Cancel keeps the typed text and the query, OK reads the host's statement. The typed
// statement itself (with other line breaks) is read without a word.
TEST(HostRoads, ParseAsksBeforeReplacingAnUnreadTypedStatement)
{
    const QString typed = QStringLiteral("SELECT Customers.Name FROM Customers -- mine\nWHERE Customers.ID > 1");
    const QString given = QStringLiteral("SELECT Orders.Qty FROM Orders");
    for (const int answer : {int(vb::Cancel), int(vb::OK)}) {
        SCOPED_TRACE(answer == vb::OK ? "OK" : "Cancel");
        ScriptedMessages messages;
        GateHost host;
        host.pane->ParseSQLStatement("SELECT Orders.ID FROM Orders");
        host.type(typed);
        const QString before = host.saved();
        messages.answer(answer);
        const bool read = host.pane->ParseSQLStatement(given);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastPrompt(), TypedStatementGate::kTypedStatementReplaced);
        EXPECT_EQ(messages.messages().last().style & 0xF00, vb::DefaultButton2);
        EXPECT_EQ(read, answer == vb::OK);
        if (answer == vb::Cancel) {
            EXPECT_EQ(host.pane->textBox()->toPlainText(), typed);
            EXPECT_EQ(host.saved(), before);
        } else {
            EXPECT_EQ(host.pane->SQLStatement(), GateHost::writtenFor(given));
        }
    }
    ScriptedMessages messages;
    GateHost host;
    host.type(typed);
    EXPECT_TRUE(host.pane->ParseSQLStatement(QString(typed).replace("\n", "\r\n")));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
    EXPECT_TRUE(host.designer.Entities()->Item(Variant("Customers")));
}

// AddTable beside a statement typed and not read adds the table to that statement and returns the
// box the query keeps, which the host can go on using; beside one the designer cannot show it is
// refused in words, nothing returned, the text kept.
TEST(HostRoads, AddTableBesideAnUnreadTypedStatementReturnsAUsableBox)
{
    ScriptedMessages messages;
    GateHost host;
    host.pane->ParseSQLStatement("SELECT Orders.ID FROM Orders");
    host.type("SELECT Customers.Name FROM Customers WHERE Customers.ID > 1");
    dvEntity *orders = host.designer.AddTable("Orders");
    ASSERT_TRUE(orders);
    EXPECT_EQ(host.designer.Entities()->Item(Variant(orders->Caption())), orders);
    dvEntity *customers = host.designer.Entities()->Item(Variant("Customers"));
    ASSERT_TRUE(customers);
    dvRelationship *join = orders->Relationships()->Add(customers);
    join->setSourceItemIndex(Variant("CustomerID"));
    join->setTargetItemIndex(Variant("ID"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
    EXPECT_EQ(host.pane->SQLStatement(),
              GateHost::writtenFor("SELECT Customers.Name FROM Customers INNER JOIN Orders ON Customers.ID = Orders.CustomerID "
                                   "WHERE Customers.ID > 1"));

    const QString unreadable = QStringLiteral("SELECT ID FROM Orders UNION SELECT ID FROM Customers");
    host.type(unreadable);
    const QString before = host.saved();
    messages.clear();
    EXPECT_EQ(host.designer.AddTable("Customers"), nullptr);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
    EXPECT_EQ(host.pane->textBox()->toPlainText(), unreadable);
    EXPECT_EQ(host.saved(), before);
}

// Turning grouping off is refused in words naming what would change: a HAVING on a grouping key
// (read as HAVING, written as HAVING) and a distinct count as the database writes it.
TEST(HostRoads, GroupingOffNamesTheTotalsAndTheHaving)
{
    const struct
    {
        const char *statement;
        const char *named;
        const char *written; // a clause the statement read is written with
    } cases[] = {
        {"SELECT Orders.CustomerID FROM Orders GROUP BY Orders.CustomerID HAVING Orders.CustomerID > 1",
         "it keeps only the groups its HAVING conditions choose", "HAVING"},
        {"SELECT Orders.CustomerID, COUNT(DISTINCT Orders.Qty) AS n FROM Orders GROUP BY Orders.CustomerID",
         "COUNT(DISTINCT Orders.Qty)", "COUNT(DISTINCT Qty)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        ScriptedMessages messages;
        GateHost host;
        auto *grid = new dvGridPane(&host.window);
        host.designer.setGridPane(grid);
        host.pane->ParseSQLStatement(c.statement);
        const QString written = host.pane->SQLStatement();
        EXPECT_TRUE(written.contains(c.written)) << written.toStdString();
        EXPECT_FALSE(written.contains("WHERE")) << written.toStdString();
        grid->setShowGroupBy(false);
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(messages.lastPrompt().contains(c.named)) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(grid->ShowGroupBy());
        EXPECT_EQ(host.pane->SQLStatement(), written);
    }
}
