// A designer driven through the library's calls alone, its SQL pane bound but never shown: every
// change of the query (settings, tables, joins, grid cells) reaches a statement typed into the
// pane and not read since once. It is made on that statement, or refused with exactly one
// message, the typed text and the saved query as they were. Without an SQL pane there is no typed
// statement and the change goes ahead.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/dvSQLPane.h"
#include "tests/support/TestSeams.h"
#include "GateHost.h"
#include "SqlFixture.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A change the host makes through the model; the host's code then runs to its end.
using ModelChange = std::function<void(GateHost &)>;

void settle() { QCoreApplication::processEvents(); }

// The statement with the change made by the host on a designer that shows it as read: what the
// typed statement must become.
QString readThenChanged(const QString &sql, const ModelChange &change)
{
    GateHost other;
    other.pane->ParseSQLStatement(sql);
    change(other);
    settle();
    return other.pane->SQLStatement();
}

void joinOrdersToCustomers(GateHost &h, const Variant &source, const Variant &target)
{
    dvEntity *customers = h.designer.Entities()->Item(Variant("Customers"));
    if (!customers)
        customers = h.designer.AddTable("Customers");
    // AddTable beside a statement the designer cannot show refuses in words and returns none.
    if (!customers)
        return;
    dvRelationship *join = h.designer.Entities()->Item(Variant("Orders"))->Relationships()->Add(customers);
    join->setSourceItemIndex(source);
    join->setTargetItemIndex(target);
    emit h.designer.RefreshSQL();
}

} // namespace

TEST(TypedStatementGate, EveryModelCallOnAnUnreadTypedStatementChangesItOrIsRefusedOnce)
{
    const QString shownQuery = QStringLiteral("SELECT Orders.Qty FROM Orders");
    const QString typed = QStringLiteral("SELECT Orders.CustomerID FROM Orders WHERE Orders.Qty > 100");
    const QString unreadable = QStringLiteral("SELECT ID FROM Orders UNION SELECT ID FROM Customers");
    const struct Road
    {
        const char *name;
        ModelChange change;
        bool applies; // on the readable statement: made on it, else refused in words
        // Refused as it stands, before any typed statement is read.
        bool refusedAsItStands = false;
    } roads[] = {
        {"DISTINCT", [](GateHost &h) { h.designer.setDistinctRecords(true); }, true},
        {"the row limit", [](GateHost &h) { h.designer.setSelectTopRecords("2"); }, true},
        {"grouping",
         [](GateHost &h) {
             h.designer.Grid()->setShowGroupBy(true);
             emit h.designer.RefreshSQL();
         },
         true},
        {"the dialect",
         [](GateHost &h) {
             h.pane->setSQLSyntax(SQLSyntaxStandard);
             emit h.designer.RefreshSQL();
         },
         true},
        {"a table", [](GateHost &h) { h.designer.AddTable("Customers"); }, true},
        {"a table and a join by keys", [](GateHost &h) { joinOrdersToCustomers(h, Variant("CustomerID"), Variant("ID")); },
         true},
        {"a table and a join by positions", [](GateHost &h) { joinOrdersToCustomers(h, Variant(3), Variant(2)); }, true},
        {"a join by an absent key",
         [](GateHost &h) { joinOrdersToCustomers(h, Variant("NoSuchColumn"), Variant("ID")); }, false, true},
        {"a column listed",
         [](GateHost &h) {
             h.designer.Grid()->ColumnChecked("ID", "Orders");
             emit h.designer.RefreshSQL();
         },
         false},
        {"a criterion",
         [](GateHost &h) {
             h.designer.Grid()->setValue(1, Variant("criteria"), Variant("> 5"));
             emit h.designer.RefreshSQL();
         },
         false},
    };
    for (const Road &road : roads) {
        for (const QString &statement : {typed, unreadable}) {
            const bool readable = statement == typed;
            SCOPED_TRACE(std::string(road.name) + (readable ? ", a readable statement" : ", an unreadable statement"));
            ScriptedMessages messages;
            GateHost host;
            host.pane->ParseSQLStatement(shownQuery);
            host.type(statement);
            const QString before = host.saved();
            road.change(host);
            settle();
            if (readable && road.applies) {
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                EXPECT_EQ(host.pane->SQLStatement(), readThenChanged(typed, road.change));
                continue;
            }
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            // AddTable reads the typed statement first: an unreadable one is refused before any join.
            const QString refusal = road.refusedAsItStands && readable ? QStringLiteral("The change was not applied: the join of")
                                    : readable              ? dvSQLPane::kTypedStatementChangeRefused
                                                            : dvSQLPane::kTypedStatementUnreadable;
            EXPECT_TRUE(messages.lastPrompt().startsWith(refusal)) << messages.lastPrompt().toStdString();
            // AddTable and the join after it are one change: a join refused takes the table
            // with it, the typed text and the query kept.
            EXPECT_EQ(host.pane->SQLStatement(), statement);
            EXPECT_EQ(host.saved(), before);
            // Said once: the next turn of the event loop says nothing more.
            settle();
            EXPECT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        }
    }
}

// Without an SQL pane the designer holds no typed statement: a change goes ahead silently, and a
// pane bound afterwards writes the query with it.
TEST(TypedStatementGate, WithoutAnSqlPaneAChangeGoesAhead)
{
    ScriptedMessages messages;
    GateHost host(false);
    host.designer.AddTable("Orders");
    host.designer.Grid()->ColumnChecked("Qty", "Orders");
    host.designer.setDistinctRecords(true);
    emit host.designer.RefreshSQL();
    settle();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
    EXPECT_TRUE(host.designer.DistinctRecords());
    auto *pane = new dvSQLPane(&host.window);
    host.designer.setSQLPane(pane);
    pane->Refresh();
    EXPECT_EQ(pane->SQLStatement(), readThenChanged("SELECT DISTINCT Orders.Qty FROM Orders", [](GateHost &) {}));
}
