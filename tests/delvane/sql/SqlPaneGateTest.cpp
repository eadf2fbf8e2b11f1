// Every change of the designer's query passes the SQL pane before it is written, whether a pane
// or the host program made it through the model: while a typed statement is unread the change is
// made on it or refused in words, the typed text kept and the query put back whole.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/DatabaseRefusals.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComError.h"
#include "tests/support/TestSeams.h"
#include "GateHost.h"
#include "SqlFixture.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <map>

namespace {

// The host adds a table and the join to it through the model, then asks for the text anew.
void addCustomersAndJoin(dvDelvane &designer)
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
    // The pane takes the change up once the host's code has run to its end.
    QCoreApplication::processEvents();
}

} // namespace

TEST(SqlPaneGate, ATableAndJoinAddedThroughTheModelReachTheTypedStatement)
{
    ScriptedMessages messages;
    GateHost host;
    host.pane->ParseSQLStatement("SELECT Orders.Qty FROM Orders");
    host.type("SELECT Orders.CustomerID FROM Orders WHERE Orders.Qty > 100");
    addCustomersAndJoin(host.designer);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(host.pane->SQLStatement(),
              GateHost::writtenFor("SELECT Orders.CustomerID FROM Orders INNER JOIN Customers ON Customers.ID = Orders.CustomerID "
                                   "WHERE Orders.Qty > 100"));
}

TEST(SqlPaneGate, AChangeThroughTheModelThatCannotReachTheTypedStatementIsRefusedAndUndoneWhole)
{
    const QString readable = QStringLiteral("SELECT Orders.CustomerID FROM Orders WHERE Orders.Qty > 100");
    const QString unreadable = QStringLiteral("SELECT ID FROM Orders UNION SELECT ID FROM Customers");
    const struct Case
    {
        const char *name;
        QString typed;
        std::function<void(dvDelvane &)> change;
        const QString *refusal;
    } cases[] = {
        {"a table and a join, the statement unreadable", unreadable, addCustomersAndJoin, &dvSQLPane::kTypedStatementUnreadable},
        {"grouping turned off, the statement unreadable", unreadable,
         [](dvDelvane &d) {
             d.Grid()->setShowGroupBy(false);
             emit d.RefreshSQL();
         },
         &dvSQLPane::kTypedStatementUnreadable},
        {"DISTINCT, the statement unreadable", unreadable, [](dvDelvane &d) { d.setDistinctRecords(true); },
         &dvSQLPane::kTypedStatementUnreadable},
        {"a grid row taken away", readable,
         [](dvDelvane &d) {
             d.Grid()->RemoveRow(1);
             emit d.RefreshSQL();
             QCoreApplication::processEvents();
         },
         &dvSQLPane::kTypedStatementChangeRefused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        GateHost host;
        // The designer's own query sums a column: putting its settings back one by one loses SUM.
        host.pane->ParseSQLStatement("SELECT SUM(Orders.Qty), Orders.CustomerID FROM Orders GROUP BY Orders.CustomerID");
        host.type(c.typed);
        const QString before = host.saved();
        c.change(host.designer);
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(messages.lastPrompt().startsWith(*c.refusal)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(host.pane->SQLStatement(), c.typed);
        EXPECT_EQ(host.saved(), before);
        // The query put back is the designer's own: written, it still sums.
        EXPECT_EQ(host.pane->AddWhereClause(),
                  GateHost::writtenFor("SELECT SUM(Orders.Qty), Orders.CustomerID FROM Orders GROUP BY Orders.CustomerID"));
    }
}

// The gate compares the query shown with the changed one on whatever a join holds: its columns
// by key or by position, its kind as a number or as anything else the host put there.
TEST(SqlPaneGate, AChangeIsCarriedToTheTypedStatementWhateverTheShownJoinsHold)
{
    const struct Case
    {
        const char *name;
        Variant sourceIndex, targetIndex, itemData;
    } cases[] = {
        {"columns by key", Variant("CustomerID"), Variant("ID"), Variant()},
        {"columns by position", Variant(3), Variant(2), Variant(0)},
        {"a kind that is no number", Variant("CustomerID"), Variant("ID"), Variant("left")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        GateHost host;
        host.pane->ParseSQLStatement("SELECT Orders.Qty FROM Orders");
        dvEntity *customers = host.designer.AddTable("Customers");
        dvEntity *orders = host.designer.Entities()->Item(Variant("Orders"));
        dvRelationship *join = orders->Relationships()->Add(customers);
        join->setItemData(c.itemData);
        join->setSourceItemIndex(c.sourceIndex);
        join->setTargetItemIndex(c.targetIndex);
        QCoreApplication::processEvents();
        ASSERT_TRUE(host.pane->SQLStatement().contains("Customers.ID = Orders.CustomerID"))
            << host.pane->SQLStatement().toStdString();
        // The writer joins in WHERE: the typed statement adds a condition to it.
        const QString typed = host.pane->SQLStatement() + " AND Orders.Qty > 100";
        host.type(typed);
        // The host adds a table beside the joined ones.
        host.designer.AddTable("Customers");
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(host.pane->SQLStatement().contains("Customers1")) << host.pane->SQLStatement().toStdString();
        EXPECT_TRUE(host.pane->SQLStatement().contains("Qty > 100")) << host.pane->SQLStatement().toStdString();
    }
}

// A failure while a table is added to the typed statement read for it (here the host's own handler
// of a new table) reaches the host as AddTable's error: the typed text and the whole query stay.
TEST(SqlPaneGate, AFailureInsideTheGateIsARefusalThatKeepsTheTextAndTheQuery)
{
    ScriptedMessages messages;
    GateHost host;
    host.pane->ParseSQLStatement("SELECT Orders.Qty FROM Orders");
    const QString typed = QStringLiteral("SELECT Orders.CustomerID FROM Orders WHERE Orders.Qty > 100");
    host.type(typed);
    const QString before = host.saved();
    QObject::connect(host.designer.Entities(), &dvEntities::EntityAdd, &host.designer, [](QString &key) {
        if (key == QLatin1String("Customers"))
            throw ComError(vbErr::InternalError, QStringLiteral("Host"), QStringLiteral("the host cannot take it"));
    });
    try {
        host.designer.AddTable("Customers");
        ADD_FAILURE() << "AddTable went ahead";
    } catch (const ComError &e) {
        EXPECT_TRUE(e.description().endsWith("the host cannot take it")) << e.description().toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
    EXPECT_EQ(host.pane->SQLStatement(), typed);
    EXPECT_EQ(host.saved(), before);
}

// A join the host adds without columns is refused once the host's code has run to its end; one
// given its columns in the same run is written.
TEST(SqlPaneGate, AJoinLeftWithoutColumnsIsRefusedAndOneGivenThemIsWritten)
{
    for (const bool withColumns : {false, true}) {
        SCOPED_TRACE(withColumns ? "with columns" : "without columns");
        ScriptedMessages messages;
        GateHost host;
        host.pane->ParseSQLStatement("SELECT Orders.Qty, Customers.Name FROM Orders, Customers");
        const QString before = host.saved();
        dvEntity *orders = host.designer.Entities()->Item(Variant("Orders"));
        dvRelationship *join = orders->Relationships()->Add(host.designer.Entities()->Item(Variant("Customers")));
        if (withColumns) {
            join->setSourceItemIndex(Variant("CustomerID"));
            join->setTargetItemIndex(Variant("ID"));
        }
        QCoreApplication::processEvents();
        if (withColumns) {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
            EXPECT_EQ(host.pane->SQLStatement(),
                      GateHost::writtenFor("SELECT Orders.Qty, Customers.Name FROM Orders INNER JOIN Customers ON "
                                           "Customers.ID = Orders.CustomerID"));
            continue;
        }
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_EQ(messages.lastPrompt(), joinWithoutColumnsRefusal(QStringLiteral("Orders"), QStringLiteral("Customers")));
        EXPECT_EQ(host.saved(), before);
        EXPECT_EQ(host.pane->SQLStatement(), GateHost::writtenFor("SELECT Orders.Qty, Customers.Name FROM Orders, Customers"));
    }
}

// Grouping turned on while the typed statement is grouped already leaves it as typed, byte for byte.
TEST(SqlPaneGate, GroupingATypedGroupedStatementKeepsItsGrouping)
{
    ScriptedMessages messages;
    GateHost host;
    host.pane->ParseSQLStatement("SELECT Orders.CustomerID, Orders.Qty FROM Orders");
    const QString typed = QStringLiteral("SELECT Orders.CustomerID, SUM(Orders.Qty) FROM Orders GROUP BY Orders.CustomerID");
    host.type(typed);
    host.designer.Grid()->setShowGroupBy(true);
    emit host.designer.RefreshSQL();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
    EXPECT_EQ(host.pane->SQLStatement(), typed);
}
