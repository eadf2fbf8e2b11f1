// Predictive text of the SQL pane against a SQLite database: the words the completion list finds
// before the caret, table names after clause words, columns after a table name and ".", none
// after an alias, distinct values after a comparison; Tab and Enter accept, Esc closes, and the
// keyboard focus never leaves the text box. With KAVO_SCREENSHOTS set the pane with its list
// open is written there to be looked at.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvProperties.h"
#include "delvane/sql/dvIntelliList.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/ado/Recordset.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"

#include "SqlFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

QString predictiveDatabase(const QTemporaryDir &dir)
{
    return sqliteFile(
        dir.filePath("shop.db"),
        {"CREATE TABLE Customers (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Status VARCHAR(10))",
         "CREATE TABLE Orders (ID INTEGER PRIMARY KEY, CustomerID INTEGER, Status VARCHAR(10), Amount INTEGER)",
         "CREATE TABLE \"Order Details\" (OrderID INTEGER, Quantity INTEGER)",
         "CREATE VIEW BigOrders AS SELECT * FROM Orders WHERE Amount > 100",
         "INSERT INTO Customers VALUES (1, 'Ann', 'A'), (2, 'Bob', 'A')",
         "INSERT INTO Orders VALUES (10, 1, 'open', 5), (11, 2, 'on hold', 500), (12, 1, 'shipped', 5), "
         "(13, 1, NULL, 7)",
         "INSERT INTO \"Order Details\" VALUES (10, 2), (10, 3), (11, 3)",
         "CREATE TABLE Products (ID INTEGER PRIMARY KEY, price REAL)",
         "INSERT INTO Products (price) VALUES (4.5), (9.99), (12), (15)",
         // More distinct values than one list reads.
         "CREATE TABLE Serials (n INTEGER)",
         "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 1500) "
         "INSERT INTO Serials SELECT n FROM k"});
}

struct PredictiveHost
{
    QTemporaryDir dir;
    QWidget window;
    dvDelvane designer;
    dvSQLPane *pane;
    QLineEdit *outside;

    // On the SQLite fixture, or on the database the connection string opens.
    explicit PredictiveHost(const QString &connection = QString())
    {
        designer.Connect(connection.isEmpty() ? predictiveDatabase(dir) : connection);
        window.resize(520, 300);
        pane = new dvSQLPane(&window);
        pane->setGeometry(0, 0, 500, 250);
        outside = new QLineEdit(&window);
        outside->setGeometry(0, 260, 100, 20);
        designer.setSQLPane(pane);
        pane->setPredictiveText(true);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        outside->setFocus();
        pane->setFocus();
        QApplication::processEvents();
    }
    QPlainTextEdit *box() { return pane->textBox(); }
    dvIntelliList *list() { return pane->completionList(); }
    QString text() { return box()->toPlainText(); }
    void type(const QString &keys) { QTest::keyClicks(box(), keys); }
    QStringList rows()
    {
        QStringList out;
        for (int i = 0; i < list()->rowCount(); ++i)
            out << list()->listWindow()->item(i)->text();
        return out;
    }
    bool shown() { return list()->PoppedUp() && list()->listWindow()->isVisible(); }
    // The rows the statement in the box returns on the database.
    int rowsReturned()
    {
        ado::Recordset rs;
        rs.open(pane->SQLStatement(), designer.Connection(), ado::adOpenStatic);
        const int count = static_cast<int>(rs.recordCount());
        rs.close();
        return count;
    }
};

} // namespace

TEST(SqlPanePredictive, WordsBeforeTheCaret)
{
    dvSQLPane pane;
    QPlainTextEdit *box = pane.textBox();
    dvIntelliList *list = pane.completionList();
    list->SetControl(box);
    struct Case
    {
        QString text;
        int index;
        QString word;
    };
    const QList<Case> cases{
        {"Orders.Amount = ", 0, ""},         {"Orders.Amount = ", -1, ""},
        {"Orders.Amount = ", 2, "Amount"},   {"Orders.Amount = ", -3, "Orders"},
        {"Orders.Amount = ", -4, ""},        {"select ", 0, "select"},
        {"where [Order Details].", 0, "Details]"}, {"where [Order Details].", -1, "[Order"},
        {"a\nb ", 0, "b"},                   {" x", 0, ""},
        {"", 0, ""},
    };
    for (const Case &c : cases) {
        box->setPlainText(c.text);
        box->moveCursor(QTextCursor::End);
        EXPECT_EQ(list->GetWordFromCursor(c.index), c.word) << c.text.toStdString() << " " << c.index;
    }
    box->setPlainText("select Cust");
    box->moveCursor(QTextCursor::End);
    EXPECT_EQ(list->SearchText(), "Cust");
    EXPECT_EQ(list->PhraseSeperators().size(), 17);
}

TEST(SqlPanePredictive, TableNamesAfterClauseWordsTabEnterAndEsc)
{
    PredictiveHost host;
    EXPECT_EQ(host.pane->tableNameCache(),
              (QStringList{"Customers", "Order Details", "Orders", "Products", "Serials"}));

    host.type("select ");
    ASSERT_TRUE(host.shown());
    EXPECT_EQ(host.rows(), (QStringList{"Customers", "Order Details", "Orders", "Products", "Serials"}));
    EXPECT_EQ(QApplication::focusWidget(), host.box());
    host.type("cu");
    EXPECT_EQ(host.list()->selectedText(), "Customers");
    QTest::keyClick(host.box(), Qt::Key_Tab);
    EXPECT_FALSE(host.shown());
    EXPECT_EQ(host.text(), "select Customers");
    EXPECT_EQ(QApplication::focusWidget(), host.box());

    // Enter takes the row the user picked in the list; a name with a blank is bracketed.
    host.type(" from ");
    ASSERT_TRUE(host.shown());
    host.type("OR");
    EXPECT_EQ(host.list()->selectedText(), "Order Details");
    QTest::keyClick(host.box(), Qt::Key_Down);
    QTest::keyClick(host.box(), Qt::Key_Up);
    EXPECT_EQ(host.list()->selectedText(), "Order Details");
    QTest::keyClick(host.box(), Qt::Key_Return);
    EXPECT_EQ(host.text(), "select Customers from [Order Details]");

    // Esc closes without inserting; typing "," opens the list again, letters that match no
    // row select none and Tab then only closes it.
    host.type(",");
    ASSERT_TRUE(host.shown());
    QTest::keyClick(host.box(), Qt::Key_Escape);
    EXPECT_FALSE(host.shown());
    EXPECT_EQ(host.text(), "select Customers from [Order Details],");
    host.type(" join ");
    ASSERT_TRUE(host.shown());
    host.type("zz");
    EXPECT_EQ(host.list()->selectedText(), "");
    QTest::keyClick(host.box(), Qt::Key_Tab);
    EXPECT_FALSE(host.shown());
    EXPECT_EQ(host.text(), "select Customers from [Order Details], join zz");

    // A blank accepts the selected row and follows it.
    host.type(" on ord");
    ASSERT_TRUE(host.shown());
    QTest::keyClick(host.box(), Qt::Key_Down);
    EXPECT_EQ(host.list()->selectedText(), "Orders");
    host.type(" ");
    EXPECT_TRUE(host.text().endsWith(" on Orders ")) << host.text().toStdString();

    // Clicking into the box or leaving it closes the list.
    host.type("and ");
    ASSERT_TRUE(host.shown());
    host.outside->setFocus();
    EXPECT_FALSE(host.shown());
}

TEST(SqlPanePredictive, ColumnsAfterATableNameNothingAfterAnAlias)
{
    PredictiveHost host;
    host.type("select Orders.");
    ASSERT_TRUE(host.shown());
    EXPECT_EQ(host.rows(), (QStringList{"*", "Amount", "CustomerID", "ID", "Status"}));
    host.type("am");
    QTest::keyClick(host.box(), Qt::Key_Tab);
    EXPECT_EQ(host.text(), "select Orders.Amount");

    host.type(", [Order Details].");
    ASSERT_TRUE(host.shown());
    EXPECT_EQ(host.rows(), (QStringList{"*", "OrderID", "Quantity"}));
    QTest::keyClick(host.box(), Qt::Key_Escape);

    // An alias is no table of the cache (Esc first: the "." would accept a row of the table list).
    host.type(" from Orders o where ");
    QTest::keyClick(host.box(), Qt::Key_Escape);
    host.type("o.");
    EXPECT_TRUE(host.text().endsWith("where o.")) << host.text().toStdString();
    EXPECT_FALSE(host.shown());
    EXPECT_EQ(host.list()->rowCount(), 0);
}

TEST(SqlPanePredictive, DistinctValuesAfterAComparison)
{
    PredictiveHost host;
    host.type("select * from Orders where Orders.Status = ");
    ASSERT_TRUE(host.shown());
    EXPECT_EQ(host.rows(), (QStringList{"on hold", "open", "shipped"}));
    host.type("on");
    QTest::keyClick(host.box(), Qt::Key_Tab);
    EXPECT_TRUE(host.text().endsWith("Orders.Status = [on hold]")) << host.text().toStdString();

    // A single value pops up like any other list and is not inserted unasked; LIKE and IN name
    // the column before them.
    host.box()->clear();
    host.type("where Customers.Status = ");
    ASSERT_TRUE(host.shown());
    EXPECT_EQ(host.rows(), QStringList{"A"});
    EXPECT_EQ(host.text(), "where Customers.Status = ");
    host.type("'B'");
    EXPECT_EQ(host.text(), "where Customers.Status = 'B'");
    host.box()->clear();
    host.type("where Orders.Amount in ");
    ASSERT_TRUE(host.shown());
    EXPECT_EQ(host.rows(), (QStringList{"5", "500", "7"}));

    // No column before the sign, a sign without its blanks, an alias: no list, no error.
    for (const QString &typed : {QString("where Status = "), QString("where Orders.Amount= "),
                                 QString("where Orders.Amount >= "), QString("from Orders o where o.Status = "),
                                 QString("where Orders.Status/**/ like ")}) {
        host.box()->clear();
        host.type(typed);
        EXPECT_FALSE(host.shown()) << typed.toStdString();
    }
}

// A column named in a script whose letters carry marks is a name like any other: its values are
// offered after a comparison, and one picked is inserted as it stands.
TEST(SqlPanePredictive, DistinctValuesOfAColumnNamedInAnyScript)
{
    QTemporaryDir dir;
    PredictiveHost host(sqliteFile(dir.filePath("thai.db"),
                                   {QString::fromUtf8("CREATE TABLE สินค้า (ชื่อ VARCHAR(20), l·l INTEGER)"),
                                    QString::fromUtf8("INSERT INTO สินค้า VALUES ('ข้าว', 1), ('น้ำ', 2)")}));
    // Key clicks carry ASCII only: the name is put in as pasted, the comparison typed.
    host.box()->insertPlainText(QString::fromUtf8("select * from สินค้า where สินค้า.ชื่อ"));
    host.type(" = ");
    ASSERT_TRUE(host.shown());
    EXPECT_EQ(host.rows(), (QStringList{QString::fromUtf8("ข้าว"), QString::fromUtf8("น้ำ")}));
    QTest::keyClick(host.box(), Qt::Key_Escape);
    host.box()->clear();
    host.box()->insertPlainText(QString::fromUtf8("where สินค้า.l·l"));
    host.type(" > ");
    ASSERT_TRUE(host.shown());
    EXPECT_EQ(host.rows(), (QStringList{"1", "2"}));
}

// A word before the column that names no table of the connection (a keyword, an alias, a name in
// another case than the server's) sends no statement bound to fail to the server: its log, which
// records every failed statement, gains none.
TEST(SqlPanePredictive, ValuesAreAskedOnlyOfTablesTheConnectionHas)
{
    const QString connection = postgresOdbcConnectionString();
    const QString log = qEnvironmentVariable("KAVO_PG_LOG");
    if (connection.isEmpty() || log.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    ado::Connection admin;
    admin.open(connection);
    struct Table
    {
        ado::Connection &cn;
        explicit Table(ado::Connection &c) : cn(c)
        {
            cn.execute("DROP TABLE IF EXISTS predictive_ord");
            cn.execute("CREATE TABLE predictive_ord (ord_no INTEGER, \"Shipped Via\" VARCHAR(10))");
            cn.execute("INSERT INTO predictive_ord VALUES (2, 'road'), (1, 'air'), (2, 'sea')");
        }
        ~Table()
        {
            try {
                cn.execute("DROP TABLE IF EXISTS predictive_ord");
            } catch (const std::exception &) {
                // Clean-up only: the server's database goes with the test run.
            }
        }
    } table(admin);
    // The failed statements of this test that the server logged after start.
    auto failedStatements = [&log](qint64 start) {
        QStringList failed;
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(start))
            return QStringList{"log unreadable"};
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.contains("STATEMENT:") && line.contains("DISTINCT ord_no FROM"))
                failed << line;
        }
        return failed;
    };

    PredictiveHost host(connection);
    ASSERT_TRUE(host.pane->tableNameCache().contains("predictive_ord"));
    struct Case { QString typed; QStringList rows; };
    const Case cases[] = {
        {"select ord_no from predictive_ord where ord_no in ", {}}, // the word before the column is WHERE
        {"select ord_no from predictive_ord where ord_no = ", {}},
        {"select p.ord_no from predictive_ord p where p.ord_no = ", {}}, // an alias
        {"select ord_no from predictive_ord where nosuch.ord_no = ", {}},
        {"select ord_no from predictive_ord where PREDICTIVE_ORD.ord_no = ", {"1", "2"}}, // as the server names it
        {"select ord_no from predictive_ord where predictive_ord.ord_no in ", {"1", "2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const qint64 start = QFile(log).size();
        host.box()->clear();
        host.type(c.typed);
        EXPECT_EQ(host.shown(), !c.rows.isEmpty());
        QStringList rows = host.rows();
        rows.sort();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(failedStatements(start), QStringList());
        QTest::keyClick(host.box(), Qt::Key_Escape);
    }
}

TEST(SqlPanePredictive, OffMeansNoListButKeysAndTableNamesStill)
{
    PredictiveHost host;
    host.pane->setPredictiveText(false);
    int keyUps = 0;
    QObject::connect(host.pane, &dvSQLPane::KeyUp, host.pane, [&](short &, short &) { ++keyUps; });
    host.type("select ");
    EXPECT_FALSE(host.shown());
    EXPECT_EQ(keyUps, 7);
    host.outside->setFocus();
    host.pane->setFocus();
    EXPECT_EQ(host.pane->tableNameCache().size(), 5);
    // A blank at the very start and Backspace there do nothing.
    host.pane->setPredictiveText(true);
    host.box()->clear();
    host.type(" ");
    QTest::keyClick(host.box(), Qt::Key_Home);
    QTest::keyClick(host.box(), Qt::Key_Backspace);
    EXPECT_FALSE(host.shown());
}

TEST(SqlPanePredictive, ScreenshotWithTheListOpen)
{
    PredictiveHost host;
    host.box()->setPlainText("SELECT Orders.ID, Orders.Amount\nFROM Orders\nWHERE Orders.Status = 'open'\nORDER BY ");
    host.box()->moveCursor(QTextCursor::End);
    host.type("Orders.");
    ASSERT_TRUE(host.shown());
    host.type("c");
    QImage shot = host.window.grab().toImage();
    QPainter painter(&shot);
    const QPoint at = host.window.mapFromGlobal(host.list()->listWindow()->pos());
    EXPECT_TRUE(host.window.rect().contains(at));
    painter.drawImage(at, host.list()->listWindow()->grab().toImage());
    painter.end();
    screenshotIfAsked(shot, QStringLiteral("sql-pane-completion"));
}

// A value the user types is never replaced by one the list merely matched: a blank, "." or Enter
// after it keeps it (Enter breaking the line); Tab takes the matched row, and a row picked with
// the arrow keys or a press goes in with a blank or Enter.
TEST(SqlPanePredictive, TypedValuesStayUnlessTheUserPicksARow)
{
    PredictiveHost host;
    const QString head = "select * from Products where Products.price > ";
    struct Case
    {
        const char *name;
        std::function<void(PredictiveHost &)> steps;
        QString ending; // what the box ends with after the head
        int rows;       // what the statement then returns
    };
    auto type = [](const QString &keys) { return [keys](PredictiveHost &h) { h.type(keys); }; };
    const Case cases[] = {
        {"a blank after a whole typed number", type("9 "), "9 ", 3},
        {"a decimal point after a typed digit", type("9.5 "), "9.5 ", 3},
        {"a blank after the letters of a listed value", type("1 "), "1 ", 4},
        {"Tab takes the matched row", [](PredictiveHost &h) { h.type("9"); QTest::keyClick(h.box(), Qt::Key_Tab); },
         "9.99", 2},
        {"Enter after a typed value keeps it and breaks the line",
         [](PredictiveHost &h) { h.type("9"); QTest::keyClick(h.box(), Qt::Key_Return); }, "9\n", 3},
        {"Enter takes a row picked with Down",
         [](PredictiveHost &h) {
             h.type("1");
             QTest::keyClick(h.box(), Qt::Key_Down);
             QTest::keyClick(h.box(), Qt::Key_Return);
         },
         "15", 0},
        {"Down picks the next row, a blank then follows it",
         [](PredictiveHost &h) { h.type("1"); QTest::keyClick(h.box(), Qt::Key_Down); h.type(" "); }, "15 ", 0},
        {"a press on a row picks it",
         [](PredictiveHost &h) {
             h.type("1");
             QListWidget *list = h.list()->listWindow();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
             h.type(" ");
         },
         "12 ", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.box()->clear();
        host.type(head);
        ASSERT_TRUE(host.shown());
        EXPECT_EQ(host.rows(), (QStringList{"12", "15", "4.5", "9.99"}));
        c.steps(host);
        EXPECT_EQ(host.text(), head + c.ending);
        EXPECT_FALSE(host.shown());
        EXPECT_EQ(QApplication::focusWidget(), host.box());
        EXPECT_EQ(host.rowsReturned(), c.rows);
    }
}

// A column with more distinct values than one list holds shows its first ones at once.
TEST(SqlPanePredictive, ValueListsStopAtTheirLimit)
{
    PredictiveHost host;
    host.type("select * from Serials where Serials.n = ");
    ASSERT_TRUE(host.shown());
    EXPECT_EQ(host.list()->rowCount(), 1000);
    host.type("1499");
    QTest::keyClick(host.box(), Qt::Key_Escape);
    EXPECT_EQ(host.text(), "select * from Serials where Serials.n = 1499");
    EXPECT_EQ(host.rowsReturned(), 1);
}

// The pane goes while its box has the focus and the list is open: the list lets go of the box
// before the box is destroyed, and nothing it watched is touched afterwards.
TEST(SqlPanePredictive, APaneClosedWithItsListOpen)
{
    auto host = std::make_unique<PredictiveHost>();
    host->type("select ");
    ASSERT_TRUE(host->shown());
    QPointer<dvIntelliList> list = host->list();
    QPointer<QListWidget> popup = host->list()->listWindow();
    delete host->pane;
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(popup.isNull());
    host->outside->setFocus();
    QApplication::processEvents();
}

// Inside a quoted literal, a quoted name or a comment no list opens, and a list that was open
// closes; Enter there breaks the line and the literal keeps what was typed. Once the quoted part
// or comment is closed, the triggers work again.
TEST(SqlPanePredictive, NoListInsideQuotedPartsOrCommentsAndEnterBreaksTheLine)
{
    PredictiveHost host;
    struct Case
    {
        const char *typed; // its last key is one that opens a list in code
        bool shown;        // whether a list shows after it
    };
    const Case cases[] = {
        {"select length('a", false},
        {"select 'x,", false},
        {"select 'Orders.", false},
        {"select * from Orders where Orders.Status = 'a = ", false},
        {"select * from Orders where Orders.Status like 'on ", false},
        {"select \"odd,", false},
        {"select [odd,", false},
        {"select 1 -- where ", false},
        {"select 1 /* from ", false},
        {"select 'it''s',", true},
        {"select 1 /* note */ from ", true},
        {"select 1 -- note\nfrom ", true},
        // A statement before: the second is read as the database reads it too.
        {"select 1; select 'Alb,", false},
        {"select 1; select 1 -- where ", false},
        {"select 1; select 'it''s',", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        host.box()->clear();
        host.type("select ");
        ASSERT_TRUE(host.shown());
        host.box()->clear();
        // A line break is typed with Enter.
        const QStringList lines = QString::fromUtf8(c.typed).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(host.box(), Qt::Key_Return);
            host.type(lines[i]);
        }
        EXPECT_EQ(host.shown(), c.shown);
        if (c.shown)
            continue;
        QTest::keyClick(host.box(), Qt::Key_Return);
        host.type("b");
        EXPECT_EQ(host.text(), QString::fromUtf8(c.typed) + QStringLiteral("\nb"));
        EXPECT_FALSE(host.shown());
        EXPECT_EQ(QApplication::focusWidget(), host.box());
    }

    // The literal of the report: a list open from the clause word, the literal typed, Enter.
    host.box()->clear();
    host.type("SELECT ");
    ASSERT_TRUE(host.shown());
    host.type("length('a");
    EXPECT_FALSE(host.shown());
    QTest::keyClick(host.box(), Qt::Key_Return);
    host.type("b') AS n");
    EXPECT_EQ(host.text(), "SELECT length('a\nb') AS n");
    ado::Recordset rs;
    rs.open(host.pane->SQLStatement(), host.designer.Connection(), ado::adOpenStatic);
    EXPECT_EQ(rs.field(0).toString(), "3"); // "a", the line break, "b"
}

// A key reads the text from a place before the caret where the reading is settled; an edit far
// before the caret (a quote typed at the start of a long text) unsettles every place after it.
TEST(SqlPanePredictive, AnEditFarBeforeTheCaretChangesTheReadingAfterIt)
{
    PredictiveHost host;
    QString columns;
    for (int i = 1; i <= 120; ++i)
        columns += QStringLiteral("c%1, ").arg(i);
    host.type("select " + columns + "c0,");
    EXPECT_TRUE(host.shown());
    QTest::keyClick(host.box(), Qt::Key_Escape);
    QTest::keyClick(host.box(), Qt::Key_Home, Qt::ControlModifier);
    host.type("'");
    QTest::keyClick(host.box(), Qt::Key_End, Qt::ControlModifier);
    host.type("x,");
    EXPECT_FALSE(host.shown()) << host.text().toStdString();
    QTest::keyClick(host.box(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(host.box(), Qt::Key_Delete);
    QTest::keyClick(host.box(), Qt::Key_End, Qt::ControlModifier);
    host.type(",");
    EXPECT_TRUE(host.shown()) << host.text().toStdString();
}

// Two schemas' tables of one name are listed each with its owner, and the one picked is the one
// the statement then reads.
TEST(SqlPanePredictive, NamesakesOfTwoSchemasAreToldApartByTheirOwner)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    const ServerTestDatabase database(server, QStringLiteral("kvn_"), true);
    const QString &odbc = database.connection();
    {
        ado::Connection db;
        db.open(odbc);
        for (const char *statement :
             {"CREATE SCHEMA sales", "CREATE SCHEMA stock", "CREATE TABLE sales.item (id int PRIMARY KEY, label text)",
              "CREATE TABLE stock.item (id int PRIMARY KEY, qty int)", "CREATE TABLE sales.orders (id int PRIMARY KEY)",
              "INSERT INTO sales.item VALUES (1, 'pen')", "INSERT INTO stock.item VALUES (1, 40), (2, 7)"})
            db.execute(QString::fromLatin1(statement));
        db.close();
    }
    auto host = std::make_unique<PredictiveHost>(odbc);
    const QStringList names = host->pane->tableNameCache();
    EXPECT_TRUE(names.contains("sales.item")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("stock.item")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("orders")) << names.join(' ').toStdString();
    EXPECT_FALSE(names.contains("item")) << names.join(' ').toStdString();

    host->type("select * from ");
    ASSERT_TRUE(host->shown());
    EXPECT_EQ(host->rows().filter("item"), (QStringList{"sales.item", "stock.item"}));
    host->type("stoc");
    EXPECT_EQ(host->list()->selectedText(), "stock.item");
    QTest::keyClick(host->box(), Qt::Key_Tab);
    EXPECT_EQ(host->text(), "select * from stock.item");
    EXPECT_EQ(host->rowsReturned(), 2);
    host.reset(); // the designer lets go of the database before it is dropped
}

// A quote after a backslash closes the literal on SQLite and leaves it open on MariaDB, which
// reads backslash escapes: the list opens on SQLite only, and on MariaDB Enter breaks the line.
TEST(SqlPanePredictive, TheLiteralEndsWhereTheDatabaseReadsItsEnd)
{
    const QString typed = QStringLiteral("select 'it\\',");
    {
        PredictiveHost sqlite;
        sqlite.type(typed);
        EXPECT_TRUE(sqlite.shown());
    }
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    const ServerTestDatabase database(server, QStringLiteral("kvm_"), false);
    const QString &odbc = database.connection();
    {
        ado::Connection db;
        db.open(odbc);
        db.execute(QStringLiteral("CREATE TABLE item (id int PRIMARY KEY)"));
        db.close();
    }
    auto host = std::make_unique<PredictiveHost>(odbc);
    host->type("select ");
    ASSERT_TRUE(host->shown());
    host->box()->clear();
    host->type(typed);
    EXPECT_FALSE(host->shown());
    QTest::keyClick(host->box(), Qt::Key_Return);
    host->type("s' AS v");
    EXPECT_EQ(host->text(), typed + "\ns' AS v");
    ado::Recordset rs;
    rs.open(host->pane->SQLStatement(), host->designer.Connection(), ado::adOpenStatic);
    EXPECT_EQ(rs.field(0).toString(), "it',\ns");
    rs.close();
    host.reset(); // the designer lets go of the database before it is dropped
}

// The pane reads the text as the designer's parser does: a name in the provider's own quote signs
// holds what stands between them, so no list opens inside it, and the statement the pane gives
// is the one the parser reads.
TEST(SqlPanePredictive, ThePaneReadsQuotedPartsAsTheDesignersParserDoes)
{
    PredictiveHost host;
    dvProperties &literals = *host.designer.Properties();
    ASSERT_TRUE(literals.find(QStringLiteral("QUOTE_PREFIX")) && literals.find(QStringLiteral("QUOTE_SUFFIX")));
    literals.find(QStringLiteral("QUOTE_PREFIX"))->setValue(Variant(QStringLiteral("<")));
    literals.find(QStringLiteral("QUOTE_SUFFIX"))->setValue(Variant(QStringLiteral(">")));
    host.outside->setFocus();
    host.pane->setFocus();
    QApplication::processEvents();
    host.box()->clear();
    const struct
    {
        const char *typed;
        bool shown;
    } cases[] = {
        {"select <odd,", false},
        {"select <a>>b,", false},
        {"select <odd> from ", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        host.box()->clear();
        host.type(QString::fromUtf8(c.typed));
        EXPECT_EQ(host.shown(), c.shown);
        QTest::keyClick(host.box(), Qt::Key_Escape);
    }
}

// Sends a typed sign as the platform reports it: its key number is its character's code.
void typeSign(QWidget *box, QChar sign)
{
    const int key = sign.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(sign));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(sign));
    QApplication::sendEvent(box, &release);
}

// A sign or a letter beyond A-Z whose character number shares its low byte with the code of a
// key the list obeys (Home "$", End "#", the blank "\u0420", "=" "\u00BB", the arrows "(", "%",
// "&", "'") is typed as it is: a row the user picked is not inserted for it, and the list stays
// open to filter, unless the sign opens a literal.
TEST(SqlPanePredictive, SignsAreTypedAsTheyAreWithTheListOpen)
{
    PredictiveHost host;
    const struct Case
    {
        QChar sign;
        bool listStays;
    } cases[] = {
        {u'(', true}, {u'%', true}, {u'&', true}, {u'\'', false}, {u'$', true}, {u'#', true},
        {QChar(0x0420), true}, {QChar(0x00BB), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.sign).toStdString());
        // After letters the list matched.
        host.box()->clear();
        host.type("select Cu");
        ASSERT_EQ(host.list()->selectedText(), "Customers");
        typeSign(host.box(), c.sign);
        EXPECT_EQ(host.text(), QStringLiteral("select Cu") + c.sign);
        EXPECT_EQ(host.pane->SelStart(), host.text().size());
        EXPECT_EQ(host.shown(), c.listStays);
        EXPECT_EQ(host.list()->selectedText(), "");
        if (host.shown())
            QTest::keyClick(host.box(), Qt::Key_Escape);
        // After a row the user picked.
        host.box()->clear();
        host.type("select ");
        QTest::keyClick(host.box(), Qt::Key_Down);
        QTest::keyClick(host.box(), Qt::Key_Down);
        ASSERT_EQ(host.list()->selectedText(), "Order Details");
        typeSign(host.box(), c.sign);
        EXPECT_EQ(host.text(), QStringLiteral("select ") + c.sign);
        EXPECT_EQ(host.shown(), c.listStays);
        if (host.shown())
            QTest::keyClick(host.box(), Qt::Key_Escape);
    }
    // Keys that type nothing leave the list and the row picked in it as they were.
    for (const Qt::Key key : {Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_Menu, Qt::Key_Meta}) {
        SCOPED_TRACE(int(key));
        host.box()->clear();
        host.type("select ");
        QTest::keyClick(host.box(), Qt::Key_Down);
        ASSERT_TRUE(host.shown());
        const QString picked = host.list()->selectedText();
        QTest::keyClick(host.box(), key);
        EXPECT_TRUE(host.shown());
        EXPECT_EQ(host.list()->selectedText(), picked);
        EXPECT_EQ(host.text(), "select ");
        QTest::keyClick(host.box(), Qt::Key_Escape);
    }
}

// On PostgreSQL two tables may differ only in case: an unquoted name typed before "." is the one the
// server reads (folded to lower case), a quoted one the table of exactly that name.
TEST(SqlPanePredictive, TwinTablesOfPostgresListTheColumnsOfTheTableTheServerReads)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    const ServerTestDatabase database(server, QStringLiteral("kvt_"), true);
    const QString &odbc = database.connection();
    {
        ado::Connection db;
        db.open(odbc);
        for (const char *statement : {"CREATE TABLE disc (id int PRIMARY KEY, folded_col int)",
                                      "CREATE TABLE \"Disc\" (id int PRIMARY KEY, cased_col int)"})
            db.execute(QString::fromLatin1(statement));
        db.close();
    }
    auto host = std::make_unique<PredictiveHost>(odbc);
    const struct { const char *typed; const char *listed; const char *absent; } cases[] = {
        {"select disc.", "folded_col", "cased_col"},
        {"select Disc.", "folded_col", "cased_col"},
        {"select DISC.", "folded_col", "cased_col"},
        {"select \"Disc\".", "cased_col", "folded_col"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        host->pane->textBox()->clear();
        host->type(QString::fromLatin1(c.typed));
        ASSERT_TRUE(host->shown());
        EXPECT_TRUE(host->rows().contains(QString::fromLatin1(c.listed))) << host->rows().join(' ').toStdString();
        EXPECT_FALSE(host->rows().contains(QString::fromLatin1(c.absent))) << host->rows().join(' ').toStdString();
        QTest::keyClick(host->box(), Qt::Key_Escape);
    }
    host.reset(); // the designer lets go of the database before it is dropped
}
