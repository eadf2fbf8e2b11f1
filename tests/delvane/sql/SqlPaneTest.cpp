// The SQL pane as a widget: created by its ProgID, bound to a designer whose tables get their
// columns when added; parsing a statement into the model and the text that follows, a failed
// parse, parameters asked of the host, settings and the property bag, and keys reaching the host.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvParameters.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComError.h"
#include "platform/com/ComRegistry.h"
#include "platform/ado/Recordset.h"
#include "platform/com/PropertyBag.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestSeams.h"
#include "SqlFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// Fixture the tests below share: a window, a designer and a pane wired together. Members are
// destroyed in reverse order, so the designer goes before the window, and the pane, a child of the
// window, goes with the window. The lambdas capture this, so the object must stay where it was
// built.
struct SqlPaneHost
{
    QWidget window;
    dvDelvane designer;
    dvSQLPane *pane;
    // SQLChanged signals since construction or since a test last set it to 0.
    int changes = 0;

    explicit SqlPaneHost(std::map<QString, QStringList> columns = {{"Orders", {"ID", "CustomerID", "Qty"}},
                                                                    {"Customers", {"ID", "Name"}}})
    {
        // The map is captured by value because the constructor's parameter is gone by the time a
        // test adds a table.
        QObject::connect(designer.Entities(), &dvEntities::EntityAdd, &designer, [this, columns](QString &key) {
            dvEntity *e = designer.Entities()->Item(Variant(key));
            const auto it = columns.find(key);
            // A table the map does not list stays without columns; that is not an error here.
            if (!e || it == columns.end())
                return;
            // The "*" item goes in ahead of the named columns, so Orders ends up with *, ID,
            // CustomerID, Qty.
            e->Items()->Add(Variant("*"), Variant("*"));
            for (const QString &c : it->second)
                e->Items()->Add(Variant(c), Variant(c));
        });
        window.resize(500, 300);
        pane = new dvSQLPane(&window);
        pane->setGeometry(0, 0, 480, 280);
        designer.setSQLPane(pane);
        // Connected after the binding, so a signal raised by setSQLPane is not counted.
        QObject::connect(pane, &dvSQLPane::SQLChanged, pane, [this] { ++changes; });
    }
    // Writes the statement afresh from the model, without looking at the pane, so a test can
    // compare the pane's text with what the model says.
    QString written() { return SqlWriter(&designer).BuildSQLStatement(); }
    QStringList tables()
    {
        QStringList out;
        // Captions, not table names: "Orders o" is listed as "o".
        for (const dvEntity *e : *designer.Entities())
            out << e->Caption();
        return out;
    }
};

} // namespace

TEST(SqlPane, CreatedByProgIdAndBoundBothWays)
{
    std::unique_ptr<QObject> object = ComRegistry::createObject("qfDelvane.dvSQLPane");
    // A borrowed pointer; object keeps ownership. The assertion below ends the test before a null
    // pane could be used.
    auto *pane = qobject_cast<dvSQLPane *>(object.get());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->property("LikeOperator").toString(), "*");

    dvDelvane designer;
    // Setting either end must update the other: first from the pane, then cleared and set again
    // from the designer.
    pane->setDelvane(&designer);
    EXPECT_EQ(designer.SQLPane(), pane);
    designer.setSQLPane(nullptr);
    EXPECT_EQ(pane->Delvane(), nullptr);
    designer.setSQLPane(pane);
    EXPECT_EQ(pane->Delvane(), &designer);
}

TEST(SqlPane, ParseRebuildsTheModelAndRewritesTheText)
{
    SqlPaneHost host;
    bool ok = false;
    // Called by name through the meta-object, as a host without the class's header would. ok
    // starts as false, so a call that finds no matching method fails the check too.
    QMetaObject::invokeMethod(host.pane, "ParseSQLStatement", Q_RETURN_ARG(bool, ok),
                                              Q_ARG(QString, "select o.Qty, Customers.Name from Orders o inner join "
                                                             "Customers on o.CustomerID = Customers.ID where o.Qty > 2"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(host.tables(), (QStringList{"o", "Customers"}));
    EXPECT_EQ(host.pane->SQLStatement(), host.written());
    // The text is the writer's layout, not the one passed in: upper-case keywords, one field to a
    // line behind a tab, CR LF between lines.
    EXPECT_TRUE(host.pane->SQLStatement().startsWith("SELECT \r\n\to.Qty, \r\n\tCustomers.Name\r\nFROM"))
        << host.pane->SQLStatement().toStdString();
    EXPECT_GT(host.changes, 0);

    // A model change refreshes the text through the designer.
    host.changes = 0;
    host.designer.setDistinctRecords(true);
    EXPECT_TRUE(host.pane->SQLStatement().startsWith("SELECT DISTINCT ")) << host.pane->SQLStatement().toStdString();
    EXPECT_GT(host.changes, 0);
}

TEST(SqlPane, FailedParseRaisesAndKeepsModelAndText)
{
    // The host's statements replace the typed one only once the user said so (OK here).
    ScriptedMessages messages;
    SqlPaneHost host;
    host.pane->ParseSQLStatement("SELECT Orders.ID FROM Orders");
    const QString before = host.pane->SQLStatement();
    // The trailing comment makes the box differ from what the model would write, so the checks
    // below can tell a kept text from a rewritten one.
    host.pane->textBox()->setPlainText("SELECT Orders.ID FROM Orders -- typed");
    const QString typed = host.pane->SQLStatement();
    // Three kinds of refusal: an unclosed parenthesis, a statement that is not a SELECT, and a
    // derived table.
    for (const QString &bad : {QString("SELECT Orders.ID FROM Orders WHERE (Qty > 1"), QString("DELETE FROM Orders"),
                               QString("SELECT a FROM (SELECT b FROM c) d")}) {
        try {
            host.pane->ParseSQLStatement(bad);
            ADD_FAILURE() << "accepted: " << bad.toStdString();
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), 40002);
            // Malformed text is not read; a derived table is a part the designer cannot show.
            EXPECT_EQ(e.description(), bad.contains("(SELECT") ? QString("The designer cannot show a derived table: (SELECT b FROM c) d")
                                                               : QString("Could not parse the specified SQL statement."));
            EXPECT_EQ(e.source(), "");
        }
        // Checked after each refusal, so a text or model damaged by one statement is reported
        // against that statement.
        EXPECT_EQ(host.pane->SQLStatement(), typed) << bad.toStdString();
        EXPECT_EQ(host.tables(), QStringList{"Orders"});
    }
    // The designer's query is still the one read first; Refresh keeps the typed statement, which
    // it reads into the query.
    EXPECT_EQ(host.pane->AddWhereClause(), before);
    host.pane->Refresh();
    EXPECT_EQ(host.pane->SQLStatement(), typed);
    // Still one Orders: reading the typed statement replaces the query's tables and does not add a
    // second one.
    EXPECT_EQ(host.tables(), QStringList{"Orders"});
}

TEST(SqlPane, AFaultOfTheReaderIsAnInternalErrorNotARefusal)
{
    SqlPaneHost host;
    host.pane->ParseSQLStatement("SELECT Orders.ID FROM Orders");
    host.pane->textBox()->setPlainText("SELECT Name FROM Customers");
    const QString typed = host.pane->SQLStatement();
    // A fault met while the statement is read (here in what runs when a table is added).
    QObject::connect(host.designer.Entities(), &dvEntities::EntityAdd, &host.designer, [](QString &key) {
        if (key == QLatin1String("Customers"))
            throw std::runtime_error("broken table list");
    });
    try {
        host.pane->ParseSQLStatement(typed);
        ADD_FAILURE() << "no error";
    } catch (const ComError &e) {
        // The number tells a fault (51) from a refused statement (40002), and the text of the
        // exception follows the fixed prefix.
        EXPECT_EQ(e.number(), 51);
        EXPECT_EQ(e.description(), "Internal error while reading the statement: broken table list");
    }
    EXPECT_EQ(host.pane->SQLStatement(), typed);
    // The fault came while Customers was being added, yet the model must be back to the query read
    // before.
    EXPECT_EQ(host.tables(), QStringList{"Orders"});
}

TEST(SqlPane, ParametersAskedOfTheHostInOrder)
{
    SqlPaneHost host;
    host.pane->textBox()->setPlainText(
        "SELECT ID FROM Orders WHERE Qty = ?PARAM('Qty', 3) AND ID > ?PARAM('Lowest') AND CustomerID = ?PARAM('Who', 7)");
    QStringList asked;
    // One answer per marker: 5 overrides the default 3; an empty answer leaves nothing for
    // 'Lowest', which has no default, and gives 7 for 'Who', which has one.
    QList<Variant> answers{Variant(5), Variant(), Variant()};
    // 0 means no cancel, since asked holds at least one entry when the two are compared.
    int cancelAt = 0;
    QObject::connect(host.pane, &dvSQLPane::ParseParameter, host.pane, [&](dvParameter *p, bool &cancel) {
        asked << p->Prompt;
        // The prompt was appended just above, so the first question reads answers[0]. asked must
        // be cleared before each run or the index would pass the end of the list.
        p->Value = answers[asked.size() - 1];
        cancel = asked.size() == cancelAt;
    });
    const QString before = host.pane->SQLStatement();
    // The empty answer removes the marker alone; the spaces on both sides of it stay, hence two
    // after the ">".
    EXPECT_EQ(host.pane->ParseParameters(), "SELECT ID FROM Orders WHERE Qty = 5 AND ID >  AND CustomerID = 7");
    EXPECT_EQ(asked, (QStringList{"'Qty'", "'Lowest'", "'Who'"}));
    // The filled-in statement is a returned copy; the box keeps its markers.
    EXPECT_EQ(host.pane->SQLStatement(), before);

    asked.clear();
    cancelAt = 2;
    // Cancelling the second question discards the answer already given to the first, and the third
    // is not asked.
    EXPECT_EQ(host.pane->ParseParameters(), "");
    EXPECT_EQ(asked.size(), 2);

    asked.clear();
    host.pane->textBox()->setPlainText("SELECT ID FROM Orders WHERE Qty = 3");
    // Without markers the text comes back as it was and the host is not asked.
    EXPECT_EQ(host.pane->ParseParameters(), "SELECT ID FROM Orders WHERE Qty = 3");
    EXPECT_TRUE(asked.isEmpty());
}

TEST(SqlPane, SettingsPropertyBagAndLock)
{
    SqlPaneHost host;
    QStringList changed;
    QObject::connect(host.pane, &dvSQLPane::PropertyChanged, host.pane, [&](const QString &n) { changed << n; });
    host.pane->InitProperties();
    PropertyBag fresh;
    host.pane->WriteProperties(fresh);
    // LikeOperator and Locked are written even at their initial values; SQLSyntax and
    // PredictiveText join them further down, once they have been set.
    EXPECT_EQ(fresh.names(), (QStringList{"LikeOperator", "Locked"}));

    host.pane->ParseSQLStatement("SELECT TOP 5 Orders.ID FROM Orders");
    const QString generic = host.pane->SQLStatement();
    // Drops the notices of the steps before, so the list holds what the next setting alone
    // reports.
    changed.clear();
    host.pane->setProperty("SQLSyntax", SQLSyntaxOracle);
    EXPECT_EQ(changed, QStringList{"SQLSyntax"});
    EXPECT_EQ(host.designer.Sql()->SQLSyntax, SQLSyntaxOracle);
    // The new syntax reaches the designer at once, but the text waits for Refresh, which then
    // turns TOP 5 into a ROWNUM condition.
    EXPECT_EQ(host.pane->SQLStatement(), generic);
    host.pane->Refresh();
    EXPECT_NE(host.pane->SQLStatement(), generic);
    EXPECT_TRUE(host.pane->SQLStatement().contains("ROWNUM")) << host.pane->SQLStatement().toStdString();

    host.pane->setLocked(true);
    EXPECT_TRUE(host.pane->textBox()->isReadOnly());
    host.pane->Refresh();
    // Locking makes the box read-only for the user; Refresh must still leave a statement in it.
    EXPECT_FALSE(host.pane->SQLStatement().isEmpty());
    host.pane->setPredictiveText(true);
    PropertyBag bag;
    host.pane->WriteProperties(bag);
    EXPECT_EQ(bag.names(), (QStringList{"SQLSyntax", "LikeOperator", "Locked", "PredictiveText"}));

    // Not bound to a designer here, so the settings have to load without one.
    dvSQLPane other;
    bag.clearReadOrder();
    other.ReadProperties(bag);
    // The order of reading differs from that of writing: Locked is written before PredictiveText
    // but read last.
    EXPECT_EQ(bag.readOrder(), (QStringList{"SQLSyntax", "LikeOperator", "PredictiveText", "Locked"}));
    EXPECT_EQ(other.SQLSyntax(), SQLSyntaxOracle);
    EXPECT_TRUE(other.PredictiveText());
    EXPECT_TRUE(other.textBox()->isReadOnly());
}

TEST(SqlPane, KeysReachTheHostAndSelectionMembersWork)
{
    SqlPaneHost host;
    host.window.show();
    // The window has to be shown and active for the focus, and so the keys, to reach the box.
    QApplication::setActiveWindow(&host.window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    host.pane->setFocus();
    QList<int> downs, ups; // key code * 10 + shift mask, the Shift key itself left out
    QString pressed;
    QObject::connect(host.pane, &dvSQLPane::KeyDown, host.pane, [&](short &code, short &shift) {
        if (code != 16)
            downs << code * 10 + shift;
        // Setting the code to 0 swallows the key: x raises no KeyPress and adds no text, though
        // its KeyUp still comes.
        if (code == 'X')
            code = 0;
    });
    QObject::connect(host.pane, &dvSQLPane::KeyUp, host.pane, [&](short &code, short &shift) {
        if (code != 16)
            ups << code * 10 + shift;
    });
    QObject::connect(host.pane, &dvSQLPane::KeyPress, host.pane, [&](short &ascii) {
        pressed += QChar(ascii);
        // Cleared after being recorded, so q appears in pressed but not in the statement.
        if (ascii == 'q')
            ascii = 0;
    });
    host.changes = 0;
    QTest::keyClicks(host.pane->textBox(), "aqx=");
    QTest::keyClick(host.pane->textBox(), '>', Qt::ShiftModifier);
    EXPECT_EQ(host.pane->SQLStatement(), "a=>");
    EXPECT_EQ(pressed, "aq=>");
    // 'A' * 10 is code 65 without Shift; 1870 is code 187 without Shift, for "="; 1901 is code 190
    // with shift mask 1, for ">".
    EXPECT_EQ(downs, (QList<int>{'A' * 10, 'Q' * 10, 'X' * 10, 1870, 1901}));
    EXPECT_EQ(ups, downs);
    // One change for each character that got in: a, = and >.
    EXPECT_EQ(host.changes, 3);

    host.pane->setSelStart(1);
    host.pane->setSelLength(5);
    // The length is cut to what is there: three characters less a start of 1 leaves 2, not 5.
    EXPECT_EQ(host.pane->SelLength(), 2);
    EXPECT_EQ(host.pane->SelText(), "=>");
    host.pane->setSelText("b\r\nc");
    EXPECT_EQ(host.pane->SQLStatement(), "ab\r\nc");
    // The caret ends up behind the inserted text. A line break counts as one position, so a, b,
    // break, c makes 4 although the statement has five characters.
    EXPECT_EQ(host.pane->SelStart(), 4);
}

// Whole lines selected with Shift+Down are the selected text with the line break that ends each,
// the last one included.
TEST(SqlPane, SelectedLinesKeepTheLineBreakThatEndsThem)
{
    SqlPaneHost host;
    host.window.show();
    QApplication::setActiveWindow(&host.window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    host.pane->setFocus();
    QTest::keyClicks(host.pane->textBox(), "SELECT 1");
    QTest::keyClick(host.pane->textBox(), Qt::Key_Return);
    QTest::keyClicks(host.pane->textBox(), "FROM t");
    QTest::keyClick(host.pane->textBox(), Qt::Key_Return);
    QTest::keyClicks(host.pane->textBox(), "WHERE x = 1");
    // Typing left the caret at the end; the selection has to grow from the first line down.
    QTest::keyClick(host.pane->textBox(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(host.pane->textBox(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(host.pane->SelText(), "SELECT 1\r\n");
    QTest::keyClick(host.pane->textBox(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(host.pane->SelText(), "SELECT 1\r\nFROM t\r\n");
    // Each break counts once here, though SelText gives it as two characters: 8 + 1 + 6 + 1 = 16.
    EXPECT_EQ(host.pane->SelLength(), 16);
}

TEST(SqlPane, ALineBreakTypedInALiteralStaysTheOneTypedAndTheWrittenTextKeepsItsBytes)
{
    SqlPaneHost host;
    host.window.show();
    QPlainTextEdit *box = host.pane->textBox();
    box->setFocus();
    // Enter between the parts of the statement is CR LF; inside the literal it is the data typed.
    QTest::keyClicks(box, "SELECT Name, 'a");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "b' AS v");
    QTest::keyClick(box, Qt::Key_Return);
    // The apostrophe in the comment must not count as the start of a literal; if it did, the Enter
    // after it would stay a bare line feed and the one inside 'c would become CR LF.
    QTest::keyClicks(box, "FROM Customers -- it's");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "WHERE Name = 'c");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "d'");
    const QString typed = "SELECT Name, 'a\nb' AS v\r\nFROM Customers -- it's\r\nWHERE Name = 'c\nd'";
    EXPECT_EQ(host.pane->SQLStatement(), typed);
    // The designer's own copy follows the typing, before any parse.
    EXPECT_EQ(host.designer.Sql()->statement(), typed);

    ASSERT_TRUE(host.pane->ParseSQLStatement(host.pane->SQLStatement()));
    const QString written = host.pane->SQLStatement();
    EXPECT_EQ(written, host.written());
    EXPECT_TRUE(written.contains("'a\nb' AS v")) << written.toStdString();
    EXPECT_TRUE(written.contains("'c\nd'")) << written.toStdString();
    EXPECT_EQ(host.pane->ParseParameters(), written);

    // A text with CR in a literal (passed by a host, or read from a saved query) is shown and
    // given back byte for byte, an empty line in the literal included.
    const QString exact = "SELECT Name, 'x\r\n\r\ny' AS v, 'lone\rcr' AS w FROM Customers";
    ASSERT_TRUE(host.pane->ParseSQLStatement(exact));
    EXPECT_TRUE(host.pane->SQLStatement().contains("'x\r\n\r\ny' AS v")) << host.pane->SQLStatement().toStdString();
    EXPECT_TRUE(host.pane->SQLStatement().contains("'lone\rcr' AS w")) << host.pane->SQLStatement().toStdString();
    EXPECT_EQ(host.pane->SQLStatement(), host.written());
    // Typing changes the box: from then on the box's own line breaks count.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, " ");
    // The two CR LF pairs are now two line feeds.
    EXPECT_TRUE(host.pane->SQLStatement().contains("'x\n\ny' AS v")) << host.pane->SQLStatement().toStdString();
}

// A CR LF pasted (Ctrl+V) inside a literal stays CR LF in the statement and in the value the
// database returns; a line feed pasted alone stays one, and every line break between the parts of
// the statement is CR LF. The box shows each pasted break as a new line.
TEST(SqlPane, LineBreaksPastedInsideALiteralKeepTheirBytes)
{
    // Declared before the host, so the folder is removed after the designer connected to the file
    // in it is gone.
    QTemporaryDir dir;
    SqlPaneHost host;
    host.designer.Connect(sqliteFile(dir.filePath("paste.db"), {"CREATE TABLE t (a INTEGER)"}));
    host.window.show();
    QPlainTextEdit *box = host.pane->textBox();
    box->setFocus();
    struct Case
    {
        // before and after are typed; pasted goes through the clipboard between them.
        const char *before, *pasted, *after;
        const char *statement;
        const char *value; // of the first column the statement returns
    };
    // The fourth case has a break inside a literal and one outside it in the same paste. In the
    // fifth, the quoted column name must match the alias byte for byte: SQLite takes a
    // double-quoted name it cannot find as a string, so a changed break would return the name
    // itself and not 3. The last pastes a lone line feed between parts of the statement, which
    // becomes CR LF.
    const Case cases[] = {
        {"SELECT 'a", "1\r\n2", "' AS v", "SELECT 'a1\r\n2' AS v", "a1\r\n2"},
        {"SELECT 'a", "1\n2", "' AS v", "SELECT 'a1\n2' AS v", "a1\n2"},
        {"SELECT 'a", "\r\n\r\n", "' AS v", "SELECT 'a\r\n\r\n' AS v", "a\r\n\r\n"},
        {"SELECT 'x", "\r\ny' AS c,\r\n2", " AS d", "SELECT 'x\r\ny' AS c,\r\n2 AS d", "x\r\ny"},
        {"SELECT \"x", "\r\ny\" FROM (SELECT 3 AS \"x\r\ny\")", "", "SELECT \"x\r\ny\" FROM (SELECT 3 AS \"x\r\ny\")", "3"},
        {"SELECT 1", "\nAS v", "", "SELECT 1\r\nAS v", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        box->clear();
        QTest::keyClicks(box, c.before);
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(box, c.after);
        const QString statement = QString::fromUtf8(c.statement);
        EXPECT_EQ(box->toPlainText(), QString(statement).replace("\r\n", "\n"));
        EXPECT_EQ(host.pane->SQLStatement(), statement);
        EXPECT_EQ(host.designer.Sql()->statement(), statement);
        ado::Recordset rs;
        // Running the statement shows that the bytes reach the database, not just the pane's text.
        rs.open(host.pane->SQLStatement(), host.designer.Connection(), ado::adOpenStatic);
        // Guards the field read below; a failure here ends the whole test, not just this case.
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.field(0).toString(), QString::fromUtf8(c.value));
    }
    // Sets up a three-line literal for the optional picture; nothing is checked from here on.
    box->clear();
    QTest::keyClicks(box, "SELECT 'first");
    QApplication::clipboard()->setText("\r\nsecond\r\nthird");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(box, "' AS v");
    screenshotIfAsked(host.window.grab().toImage(), QStringLiteral("sql-pane-pasted-lines"));
}
