// Every change of the designer's query passes the SQL pane before it is written, whether a pane
// or the host program made it through the model: while a typed statement is unread the change is
// made on it or refused in words, the typed text kept and the query put back whole.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComError.h"
#include "tests/support/TestSeams.h"
#include "SqlFixture.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <map>

namespace {

// A designer with its SQL pane whose tables get their columns when added, as a host program
// connected to a database gives them.
struct GateHost
{
    QWidget window;
    dvDelvane designer;
    dvSQLPane *pane;

    GateHost()
    {
        const std::map<QString, QStringList> columns = {{"Orders", {"ID", "CustomerID", "Qty"}}, {"Customers", {"ID", "Name"}}};
        QObject::connect(designer.Entities(), &dvEntities::EntityAdd, &designer, [this, columns](QString &key) {
            dvEntity *e = designer.Entities()->Item(Variant(key));
            const auto it = e ? columns.find(e->TagVariant().toString()) : columns.end();
            if (it == columns.end())
                return;
            e->Items()->Add(Variant("*"), Variant("*"));
            for (const QString &c : it->second)
                e->Items()->Add(Variant(c), Variant(c));
        });
        pane = new dvSQLPane(&window);
        designer.setSQLPane(pane);
    }
    // The query as the designer saves it, the pane's statement with it.
    QString saved()
    {
        QString text;
        designer.SaveQuery(text, true);
        return text;
    }
    void type(const QString &sql) { pane->textBox()->setPlainText(sql); }
    // What the writer makes of a statement read into a designer of its own.
    static QString writtenFor(const QString &sql)
    {
        GateHost other;
        other.pane->ParseSQLStatement(sql);
        return other.pane->SQLStatement();
    }
};

// The host adds a table and the join to it through the model, then asks for the text anew.
void addCustomersAndJoin(dvDelvane &designer)
{
    dvEntity *customers = designer.AddTable("Customers");
    ASSERT_TRUE(customers);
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
        host.pane->Refresh();
        EXPECT_EQ(host.pane->SQLStatement(),
                  GateHost::writtenFor("SELECT SUM(Orders.Qty), Orders.CustomerID FROM Orders GROUP BY Orders.CustomerID"));
    }
}
