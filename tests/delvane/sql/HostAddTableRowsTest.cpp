// The library's AddTable as a host calls it beside a statement typed into the SQL pane and not
// read, on a SQLite database: the typed statement is read first and the table added to it, the box
// returned is the query's own and takes a join; what the statement then gives are the rows of the
// typed statement with the table (and the join), as the database's own client gives them for the
// same statement written by hand. A join refused after it takes the table back with it; beside a
// statement the designer cannot show AddTable is refused in words. Text and Undo stay the user's.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComError.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestSeams.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QStringList kShop = {
    "CREATE TABLE Customers (ID INTEGER PRIMARY KEY, Name VARCHAR(20))",
    "CREATE TABLE Orders (ID INTEGER PRIMARY KEY, CustomerID INTEGER, Qty INTEGER)",
    "INSERT INTO Customers VALUES (1, 'Ann'), (2, 'Bo'), (3, 'Cy')",
    "INSERT INTO Orders VALUES (1, 1, 5), (2, 2, 7), (3, 2, 9), (4, 3, 1)",
};

const QString kTyped = QStringLiteral("SELECT Customers.Name FROM Customers WHERE Customers.ID > 1");

struct ShopHost
{
    QWidget window;
    dvDelvane designer;
    dvSQLPane *pane;
    explicit ShopHost(const QString &connection)
    {
        pane = new dvSQLPane(&window);
        designer.setSQLPane(pane);
        designer.Connect(Variant(connection));
    }
};

QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

} // namespace

TEST(HostAddTableRows, TheTableComesToTheTypedStatementAndItsBoxTakesAJoin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shop.db"));
    const QString connection = sqliteFile(path, kShop);
    const struct Case
    {
        const char *name;
        // What the host does with the box AddTable returned; false where it expects a refusal.
        std::function<void(dvDelvane &, dvEntity *)> then;
        const char *rowsOf; // the statement written by hand whose rows the pane's statement gives; null: refused
    } cases[] = {
        {"the table alone", [](dvDelvane &, dvEntity *) {}, "SELECT Customers.Name FROM Customers, Orders WHERE Customers.ID > 1"},
        {"the table and a join from its box by the columns' keys",
         [](dvDelvane &designer, dvEntity *orders) {
             dvRelationship *join = orders->Relationships()->Add(designer.Entities()->Item(Variant("Customers")));
             join->setSourceItemIndex(Variant("CustomerID"));
             join->setTargetItemIndex(Variant("ID"));
         },
         "SELECT Customers.Name FROM Customers INNER JOIN Orders ON Customers.ID = Orders.CustomerID WHERE Customers.ID > 1"},
        {"the table and a join that names no column of its box",
         [](dvDelvane &designer, dvEntity *orders) {
             dvRelationship *join = orders->Relationships()->Add(designer.Entities()->Item(Variant("Customers")));
             join->setSourceItemIndex(Variant("no_such_column"));
             join->setTargetItemIndex(Variant("ID"));
         },
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        ShopHost host(connection);
        host.pane->ParseSQLStatement(QStringLiteral("SELECT Orders.Qty FROM Orders"));
        QCoreApplication::processEvents();
        host.pane->textBox()->selectAll();
        QTest::keyClicks(host.pane->textBox(), kTyped);
        ASSERT_EQ(host.pane->SQLStatement(), kTyped);
        const int undoSteps = host.pane->textBox()->document()->availableUndoSteps();
        dvEntity *orders = host.designer.AddTable(QStringLiteral("Orders"));
        // The box is the query's own, its columns read from the database, until the host is done.
        ASSERT_TRUE(orders);
        EXPECT_EQ(host.designer.Entities()->Item(Variant(orders->Caption())), orders);
        ASSERT_TRUE(orders->Items()->Item(Variant("CustomerID")));
        EXPECT_TRUE(host.designer.Entities()->Item(Variant("Customers")));
        c.then(host.designer, orders);
        emit host.designer.RefreshSQL();
        QCoreApplication::processEvents();
        const QString text = host.pane->SQLStatement();
        if (!c.rowsOf) {
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().startsWith("The change was not applied: the join of")) << messages.lastPrompt().toStdString();
            EXPECT_EQ(text, kTyped);
            EXPECT_EQ(host.pane->textBox()->document()->availableUndoSteps(), undoSteps);
            EXPECT_EQ(sorted(rawSqliteRows(path, text)), sorted(rawSqliteRows(path, kTyped)));
            continue;
        }
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
        EXPECT_NE(text, kTyped);
        EXPECT_EQ(sorted(rawSqliteRows(path, text)), sorted(rawSqliteRows(path, QString::fromLatin1(c.rowsOf)))) << text.toStdString();
        // One step of Undo gives the typed text back.
        QTest::keyClick(host.pane->textBox(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(host.pane->SQLStatement(), kTyped);
    }
}

// Beside a statement the designer cannot show, AddTable refuses in words and returns no box; the
// text, the query and the Undo history stay as they were.
TEST(HostAddTableRows, BesideAnUnreadableStatementAddTableIsRefusedInWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shop.db"));
    ScriptedMessages messages;
    ShopHost host(sqliteFile(path, kShop));
    host.pane->ParseSQLStatement(QStringLiteral("SELECT Orders.Qty FROM Orders"));
    QCoreApplication::processEvents();
    const QString unreadable = QStringLiteral("SELECT Name FROM Customers UNION SELECT Qty FROM Orders");
    host.pane->textBox()->selectAll();
    QTest::keyClicks(host.pane->textBox(), unreadable);
    QString before;
    host.designer.SaveQuery(before, true);
    const int undoSteps = host.pane->textBox()->document()->availableUndoSteps();
    EXPECT_EQ(host.designer.AddTable(QStringLiteral("Customers")), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
    EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
    EXPECT_EQ(host.pane->SQLStatement(), unreadable);
    QString after;
    host.designer.SaveQuery(after, true);
    EXPECT_EQ(after, before);
    EXPECT_EQ(host.pane->textBox()->document()->availableUndoSteps(), undoSteps);
    EXPECT_EQ(sorted(rawSqliteRows(path, host.pane->SQLStatement())), sorted(rawSqliteRows(path, unreadable)));
}

// AddTable and then a join from the box it returned, as one piece of the host's code, beside a
// statement typed and not read and beside one read: a join the designer refuses (no pair of
// columns, or a column its table does not have) takes the table that came with it away too, so the
// text, the query and the Undo history are as before AddTable; an accepted join gives the rows of
// the statement written by hand.
TEST(HostAddTableRows, ARefusedJoinTakesTheTableThatCameWithIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shop.db"));
    const QString connection = sqliteFile(path, kShop);
    const struct Join
    {
        const char *name;
        const char *sourceColumn; // null: the host names no pair of columns
        const char *rowsOf;       // the statement written by hand; null: refused
    } joins[] = {
        {"a join without a pair of columns", nullptr, nullptr},
        {"a join on a column its table does not have", "no_such_column", nullptr},
        {"a join on the columns of a foreign key", "CustomerID",
         "SELECT Customers.Name FROM Customers INNER JOIN Orders ON Customers.ID = Orders.CustomerID WHERE Customers.ID > 1"},
    };
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "beside a typed statement" : "beside a statement read");
        for (const Join &j : joins) {
            SCOPED_TRACE(j.name);
            ScriptedMessages messages;
            ShopHost host(connection);
            host.pane->ParseSQLStatement(typed ? QStringLiteral("SELECT Orders.Qty FROM Orders") : kTyped);
            QCoreApplication::processEvents();
            if (typed) {
                host.pane->textBox()->selectAll();
                QTest::keyClicks(host.pane->textBox(), kTyped);
            }
            const QString textBefore = host.pane->SQLStatement();
            QString savedBefore;
            host.designer.SaveQuery(savedBefore, true);
            const int undoSteps = host.pane->textBox()->document()->availableUndoSteps();
            dvEntity *orders = host.designer.AddTable(QStringLiteral("Orders"));
            ASSERT_TRUE(orders);
            dvRelationship *join = orders->Relationships()->Add(host.designer.Entities()->Item(Variant("Customers")));
            if (j.sourceColumn) {
                join->setSourceItemIndex(Variant(QString::fromLatin1(j.sourceColumn)));
                join->setTargetItemIndex(Variant("ID"));
            }
            QCoreApplication::processEvents();
            const QString text = host.pane->SQLStatement();
            if (!j.rowsOf) {
                ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
                EXPECT_TRUE(messages.lastPrompt().contains(QLatin1String("join"))) << messages.lastPrompt().toStdString();
                EXPECT_EQ(text, textBefore);
                EXPECT_EQ(host.pane->textBox()->document()->availableUndoSteps(), undoSteps);
                // The query as before AddTable: beside a typed statement the one shown before it
                // was typed, which keeps its own table.
                QString savedAfter;
                host.designer.SaveQuery(savedAfter, true);
                EXPECT_EQ(savedAfter, savedBefore);
                if (!typed) {
                    EXPECT_FALSE(host.designer.Entities()->Item(Variant("Orders")));
                    EXPECT_EQ(host.designer.Entities()->Count(), 1);
                }
                EXPECT_EQ(sorted(rawSqliteRows(path, text)), sorted(rawSqliteRows(path, kTyped)));
                // The next change of the host's is made on the query as it was.
                host.designer.setDistinctRecords(true);
                QCoreApplication::processEvents();
                EXPECT_FALSE(host.pane->SQLStatement().contains(QLatin1String("Orders"))) << host.pane->SQLStatement().toStdString();
                continue;
            }
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
            EXPECT_EQ(sorted(rawSqliteRows(path, text)), sorted(rawSqliteRows(path, QString::fromLatin1(j.rowsOf)))) << text.toStdString();
        }
    }
}
