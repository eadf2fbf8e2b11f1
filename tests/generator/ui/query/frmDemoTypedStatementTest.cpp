// A statement typed into the SQL pane and the designer grid, on the sample database: a click in the
// grid that changes nothing leaves the typed statement to run, a change made in the grid applies to
// the typed statement (or is refused in words when the designer cannot show it), Ctrl+E runs from a
// text box that claims the key for itself, a column cell is read when it is left (refused by name
// when it names no column and holds no readable expression, a bare column given its table), a
// condition shown in several Or columns changes in all of them, and a criteria cell is read as
// SQLite reads its quotes.
#include "delvane/diagram/frmTables.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestSeams.h"

#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <QPushButton>


class QueryTypedStatement : public MaximizedQueryFixture
{
protected:
    QString samplePath() const { return dir.filePath(QStringLiteral("sample.db")); }
    // What a run showed: the results grid's rows, or the message it raised.
    QStringList outcome(frmDemo *child)
    {
        if (!messages.messages().isEmpty())
            return {QStringLiteral("message: ") + messages.lastPrompt()};
        return child->resultsGrid()->model() ? gridRows(child->resultsGrid()) : QStringList();
    }
    // The grid row whose Column cell shows the name; 0 when none does.
    static int gridRowOf(frmDemo *child, const char *column)
    {
        qfGrid *cells = gridPaneOf(child)->Grid();
        for (int r = 1; r <= cells->Rows()->Count(); ++r)
            if (gridPaneOf(child)->Value(Variant(r), Variant(gridColumn(cells, "column"))).toString() == QLatin1String(column))
                return r;
        return 0;
    }
};

TEST_F(QueryTypedStatement, AClickInTheGridThatChangesNothingLeavesTheTypedStatementToRun)
{
    const QString update = QStringLiteral("UPDATE Products SET UnitsInStock = UnitsInStock + 1 WHERE ProductID = 1");
    const struct Statement { const char *name; QString sql; } statements[] = {
        {"a statement the designer reads", QStringLiteral("SELECT ProductName FROM Products WHERE UnitPrice > 7")},
        {"a statement the database refuses", QStringLiteral("SELECT Missing FROM Products")},
        {"a statement that is no query", update},
    };
    enum class Target { EmptyCell, Caption, LastRowColumn };
    const struct Click { const char *name; Target target; } clicks[] = {
        {"an empty cell", Target::EmptyCell},
        {"the Criteria caption", Target::Caption},
        {"the Column cell of the last row", Target::LastRowColumn},
    };
    for (const bool withTable : {false, true}) {
        for (const Statement &statement : statements) {
            for (const Click &click : clicks) {
                SCOPED_TRACE(std::string(withTable ? "a query with a table, " : "a new query, ") + statement.name
                             + ", then " + click.name);
                messages.clear();
                frmDemo *child = openMaximized(sampleConnection);
                ASSERT_TRUE(child);
                if (withTable) {
                    drop(child, objectNode(child, "tables", "Products"));
                    clickTick(child, child->designer()->Entities()->Item(Variant("Products")), "UnitPrice");
                }
                typeStatement(child, statement.sql);
                ASSERT_EQ(sqlPane(child)->SQLStatement(), statement.sql);
                qfGrid *cells = gridPaneOf(child)->Grid();
                const QPoint at = click.target == Target::Caption ? gridCaptionPoint(cells, gridColumn(cells, "criteria"))
                                  : click.target == Target::EmptyCell
                                      ? gridCellPoint(cells, 5, gridColumn(cells, "alias"))
                                      : gridCellPoint(cells, cells->Rows()->Count(), gridColumn(cells, "column"));
                clickOnScreen(cells, at);
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();

                const int stockBefore = rawSqliteRows(samplePath(), "SELECT UnitsInStock FROM Products WHERE ProductID = 1")
                                            .value(0)
                                            .toInt();
                // Three runs, by F5, Ctrl+E and F5 again, each from where the keyboard is.
                for (const auto &[key, modifiers] : {std::pair{Qt::Key_F5, Qt::KeyboardModifiers()},
                                                     std::pair{Qt::Key_E, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                                     std::pair{Qt::Key_F5, Qt::KeyboardModifiers()}}) {
                    messages.clear();
                    pressKey(key, modifiers);
                    const QStringList shown = outcome(child);
                    if (statement.sql == update) {
                        EXPECT_EQ(shown, QStringList{"message: 1 record(s) affected."});
                    } else {
                        const QStringList expected = rawSqliteRows(samplePath(), statement.sql);
                        EXPECT_EQ(shown, statement.sql.contains("Missing") ? QStringList{"message: " + expected.value(0)}
                                                                           : expected);
                    }
                    EXPECT_EQ(sqlPane(child)->SQLStatement(), statement.sql);
                }
                if (statement.sql == update) {
                    EXPECT_EQ(rawSqliteRows(samplePath(), "SELECT UnitsInStock FROM Products WHERE ProductID = 1"),
                              QStringList{QString::number(stockBefore + 3)});
                }
                closeAll();
            }
        }
    }
}

TEST_F(QueryTypedStatement, CtrlERunsFromATextBoxThatClaimsTheKeyForItself)
{
    // Claims Ctrl+E for the text box it watches, as a text box does under X11 key bindings
    // ("end of line").
    class ClaimsCtrlE : public QObject
    {
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::ShortcutOverride
                || static_cast<QKeyEvent *>(event)->keyCombination() != (Qt::ControlModifier | Qt::Key_E))
                return false;
            event->accept();
            return true;
        }
    };
    const QString select = QStringLiteral("SELECT ProductName FROM Products WHERE UnitPrice > 7");
    const struct Start { const char *name; std::function<void(frmDemo *)> go; } starts[] = {
        {"a cell's editor in the designer grid",
         [](frmDemo *child) {
             qfGrid *cells = gridPaneOf(child)->Grid();
             clickOnScreen(cells, gridCellPoint(cells, 5, gridColumn(cells, "alias")));
         }},
        {"the SQL pane",
         [](frmDemo *child) { clickOnScreen(sqlPane(child)->textBox()->viewport(), QPoint(20, 10)); }},
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.name);
        messages.clear();
        frmDemo *child = openMaximized(sampleConnection);
        ASSERT_TRUE(child);
        typeStatement(child, select);
        start.go(child);
        QWidget *textBox = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit *>(textBox) || qobject_cast<QPlainTextEdit *>(textBox)) << textBox;
        ClaimsCtrlE claim;
        textBox->installEventFilter(&claim);
        pressKey(Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(outcome(child), rawSqliteRows(samplePath(), select));
        textBox->removeEventFilter(&claim);
        closeAll();
    }
}

TEST_F(QueryTypedStatement, AChangeInTheGridAppliesToTheTypedStatementOrIsRefusedInWords)
{
    // The designer reads the typed statement when the grid takes the keyboard, so the condition
    // typed into the grid joins it.
    {
        frmDemo *child = openMaximized(sampleConnection);
        ASSERT_TRUE(child);
        const QString typed = QStringLiteral("SELECT ProductName, UnitPrice FROM Products");
        typeStatement(child, typed);
        qfGrid *cells = gridPaneOf(child)->Grid();
        clickOnScreen(cells, gridCaptionPoint(cells, gridColumn(cells, "criteria")));
        ASSERT_EQ(gridPaneOf(child)->Value(Variant(2), Variant(1)).toString(), "UnitPrice");
        EXPECT_EQ(sqlPane(child)->SQLStatement(), typed) << "reading it rewrites nothing";
        clickOnScreen(cells, gridCellPoint(cells, 2, gridColumn(cells, "criteria")));
        QTest::keyClicks(QApplication::focusWidget(), "> 7");
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        pressKey(Qt::Key_F5);
        EXPECT_EQ(outcome(child), rawSqliteRows(samplePath(), "SELECT ProductName, UnitPrice FROM Products WHERE UnitPrice > 7"));
        EXPECT_TRUE(sqlPane(child)->SQLStatement().contains("WHERE")) << sqlPane(child)->SQLStatement().toStdString();
        closeAll();
    }
    // A statement the designer cannot show stays as typed: the grid's change is refused in one
    // box naming the part, and the run gives the typed statement's rows.
    {
        messages.clear();
        frmDemo *child = openMaximized(sampleConnection);
        ASSERT_TRUE(child);
        const QString typed = QStringLiteral("SELECT ProductName FROM Products NOT INDEXED WHERE UnitPrice > 7");
        typeStatement(child, typed);
        qfGrid *cells = gridPaneOf(child)->Grid();
        clickOnScreen(cells, gridCellPoint(cells, 1, gridColumn(cells, "column")));
        EXPECT_TRUE(messages.messages().isEmpty()) << "a click alone says nothing: " << messages.lastPrompt().toStdString();
        QTest::keyClicks(QApplication::focusWidget(), "1 + 1");
        pressKey(Qt::Key_Return);
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.lastPrompt().contains("NOT INDEXED")) << messages.lastPrompt().toStdString();
        EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
        EXPECT_EQ(gridPaneOf(child)->Value(Variant(1), Variant(1)).toString(), "");
        EXPECT_EQ(child->designer()->Grid()->text(1, "column"), "");
        messages.clear();
        pressKey(Qt::Key_F5);
        EXPECT_EQ(outcome(child), rawSqliteRows(samplePath(), typed));
        closeAll();
    }
}

TEST_F(QueryTypedStatement, AColumnCellIsReadWhenItIsLeftAndRefusedByName)
{
    const QString path = dir.filePath(QStringLiteral("bal.db"));
    const QString connection =
        sqliteFile(path, {"CREATE TABLE accounts (id INT, bal INT)", "INSERT INTO accounts VALUES (1, 10), (2, 20)"});
    const struct Case { const char *typed, *refusal, *rowsOf; } cases[] = {
        {"bal + ((", "Could not parse expression: bal + ((", nullptr},
        {"b", "\"b\" is not a column of a table of the query.", nullptr},
        {"it's", "Could not parse expression: it's", nullptr},
        {"bal + 1", "", "SELECT bal + 1 FROM accounts"},
        {"bal % 7 & 3", "", "SELECT bal % 7 & 3 FROM accounts"},
        {"accounts.bal", "", "SELECT bal FROM accounts"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        frmDemo *child = openMaximized(connection);
        ASSERT_TRUE(child);
        drop(child, objectNode(child, "tables", "accounts"));
        settleWindow();
        const QString before = sqlPane(child)->SQLStatement();
        qfGrid *cells = gridPaneOf(child)->Grid();
        clickOnScreen(cells, gridCellPoint(cells, 1, gridColumn(cells, "column")));
        QTest::keyClick(QApplication::focusWidget(), QLatin1Char(c.typed[0]).toLatin1());
        EXPECT_EQ(sqlPane(child)->SQLStatement(), before) << "the first key changes no query";
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed + 1));
        EXPECT_EQ(gridPaneOf(child)->Value(Variant(1), Variant(1)).toString(), c.typed) << "every key lands in the cell";
        pressKey(Qt::Key_Return);
        if (*c.refusal) {
            EXPECT_EQ(messages.prompts(), QStringList{c.refusal});
            EXPECT_EQ(gridPaneOf(child)->Value(Variant(1), Variant(1)).toString(), c.typed) << "the cell keeps the text";
            EXPECT_EQ(child->designer()->Grid()->text(1, "column"), "");
            EXPECT_EQ(sqlPane(child)->SQLStatement(), before);
            // Leaving it again raises nothing more.
            clickOnScreen(cells, gridCellPoint(cells, 3, gridColumn(cells, "alias")));
            EXPECT_EQ(messages.messages().size(), 1);
        } else {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            pressKey(Qt::Key_F5);
            EXPECT_EQ(outcome(child), rawSqliteRows(path, QString::fromLatin1(c.rowsOf)))
                << sqlPane(child)->SQLStatement().toStdString();
        }
        closeAll();
    }
}

// A tick in a table box of the diagram applies to the statement typed into the SQL pane: the
// statement is read first and the tick given to the same column of the same table in it, or the
// change is refused in words and the typed statement still runs as typed.
TEST_F(QueryTypedStatement, ATickInTheDiagramAppliesToTheTypedStatementOrIsRefusedInWords)
{
    const QString readable = QStringLiteral("SELECT ProductName, UnitPrice FROM Products WHERE UnitPrice > 7");
    const QString unreadable = QStringLiteral("SELECT ProductName FROM Products NOT INDEXED WHERE UnitPrice > 7");
    const QString otherTable = QStringLiteral("SELECT CompanyName FROM Customers WHERE Country <> 'France'");
    const struct Case
    {
        const char *name;
        QString typed;
        const char *column;
        QString runs;          // the statement whose rows the run shows
        const QString *refusal; // the start of the one message shown, or none
    } cases[] = {
        {"a column ticked", readable, "UnitsInStock",
         QStringLiteral("SELECT ProductName, UnitPrice, UnitsInStock FROM Products WHERE UnitPrice > 7"), nullptr},
        {"a column unticked", readable, "ProductName", QStringLiteral("SELECT UnitPrice FROM Products WHERE UnitPrice > 7"),
         nullptr},
        {"a statement the designer cannot show", unreadable, "UnitPrice", unreadable, &dvSQLPane::kTypedStatementUnreadable},
        {"a statement without the box's table", otherTable, "UnitPrice", otherTable, &dvSQLPane::kTypedStatementReadFirst},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        frmDemo *child = openMaximized(sampleConnection);
        ASSERT_TRUE(child);
        // The designer's own query, before the user types another statement.
        drop(child, objectNode(child, "tables", "Products"));
        clickTick(child, child->designer()->Entities()->Item(Variant("Products")), "ProductName");
        settleWindow();
        typeStatement(child, c.typed);
        ASSERT_EQ(sqlPane(child)->SQLStatement(), c.typed);

        clickTick(child, child->designer()->Entities()->Item(Variant("Products")), c.column);
        settleWindow();
        if (c.refusal) {
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().startsWith(*c.refusal)) << messages.lastPrompt().toStdString();
            EXPECT_EQ(sqlPane(child)->SQLStatement(), c.typed);
        } else {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        }
        if (c.typed == unreadable) {
            EXPECT_TRUE(messages.lastPrompt().contains("NOT INDEXED")) << messages.lastPrompt().toStdString();
            // The box shows the column as the query has it: not ticked.
            QListWidget *list = diagram(child)->boxOf(child->designer()->Entities()->Item(Variant("Products")))->ListView();
            EXPECT_EQ(list->findItems("UnitPrice", Qt::MatchExactly).value(0)->checkState(), Qt::Unchecked);
        }
        if (c.typed == readable && c.column == std::string("UnitsInStock"))
            screenshotIfAsked(*frame, QStringLiteral("query-diagram-tick-on-typed-statement"));
        messages.clear();
        pressKey(Qt::Key_F5);
        EXPECT_EQ(outcome(child), rawSqliteRows(samplePath(), c.runs)) << sqlPane(child)->SQLStatement().toStdString();
        closeAll();
    }
}

// Adding a table from the Browser or the Add Tables window and deleting one from the diagram apply
// to the typed statement too; a statement the designer cannot show refuses them in words and stays as typed.
TEST_F(QueryTypedStatement, TablesAddedOrDeletedInTheDiagramApplyToTheTypedStatement)
{
    auto doubleClickNode = [](frmDemo *child, QTreeWidgetItem *node) {
        QTreeWidget *tree = child->browserTree();
        tree->scrollToItem(node);
        const QPoint at = tree->visualItemRect(node).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
        settleWindow();
    };
    // A table added by a double-click in the Browser or in the Add Tables window joins the typed
    // statement, its condition and order kept.
    const std::function<void(frmDemo *)> additions[] = {
        [&](frmDemo *child) { doubleClickNode(child, objectNode(child, "tables", "Customers")); },
        [](frmDemo *child) {
            ScriptedModal modal([&](QDialog &dialog) {
                auto &form = static_cast<frmTables &>(dialog);
                QListWidget *list = form.lstTables[0];
                QListWidgetItem *item = list->findItems("Customers", Qt::MatchExactly).value(0);
                list->scrollToItem(item);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
                QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
                return form.result();
            });
            pressToolButton(child, "add_tables");
            settleWindow();
        },
    };
    for (const auto &add : additions) {
        frmDemo *child = openMaximized(sampleConnection);
        ASSERT_TRUE(child);
        typeStatement(child, "SELECT ProductName FROM Products WHERE UnitPrice > 7 ORDER BY ProductName");
        add(child);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(child->designer()->Entities()->Count(), 2);
        pressKey(Qt::Key_F5);
        EXPECT_EQ(outcome(child), rawSqliteRows(samplePath(), "SELECT ProductName FROM Products CROSS JOIN Customers "
                                                              "WHERE UnitPrice > 7 ORDER BY ProductName"))
            << sqlPane(child)->SQLStatement().toStdString();
        closeAll();
    }
    // One the designer cannot show: no table is added, the refusal names the part.
    {
        frmDemo *child = openMaximized(sampleConnection);
        ASSERT_TRUE(child);
        const QString typed = QStringLiteral("SELECT ProductName FROM Products NOT INDEXED WHERE UnitPrice > 7");
        typeStatement(child, typed);
        doubleClickNode(child, objectNode(child, "tables", "Customers"));
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(child->designer()->Entities()->Count(), 0);
        EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
        messages.clear();
        pressKey(Qt::Key_F5);
        EXPECT_EQ(outcome(child), rawSqliteRows(samplePath(), typed));
        closeAll();
    }
    // A box selected and deleted takes the table of that name out of the typed statement.
    {
        frmDemo *child = openMaximized(sampleConnection);
        ASSERT_TRUE(child);
        drop(child, objectNode(child, "tables", "Products"));
        drop(child, objectNode(child, "tables", "Customers"));
        typeStatement(child, "SELECT CompanyName FROM Customers, Products WHERE Country <> 'France'");
        dvEntityList *box = diagram(child)->boxOf(child->designer()->Entities()->Item(Variant("Products")));
        clickOnScreen(box, QPoint(box->width() / 2, 6));
        pressKey(Qt::Key_Delete);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        ASSERT_EQ(child->designer()->Entities()->Count(), 1);
        pressKey(Qt::Key_F5);
        EXPECT_EQ(outcome(child), rawSqliteRows(samplePath(), "SELECT CompanyName FROM Customers WHERE Country <> 'France'"))
            << sqlPane(child)->SQLStatement().toStdString();
        closeAll();
    }
}

// A join dropped between two boxes joins the tables of those names in the typed statement.
TEST_F(QueryTypedStatement, AJoinDroppedInTheDiagramAppliesToTheTypedStatement)
{
    const QString path = dir.filePath(QStringLiteral("join.db"));
    const QString connection = sqliteFile(path, {"CREATE TABLE a (id INT, name TEXT)", "CREATE TABLE b (aid INT, v INT)",
                                                 "INSERT INTO a VALUES (1, 'one'), (2, 'two')",
                                                 "INSERT INTO b VALUES (1, 5), (2, 1), (2, 7)"});
    frmDemo *child = openMaximized(connection);
    ASSERT_TRUE(child);
    drop(child, objectNode(child, "tables", "a"));
    drop(child, objectNode(child, "tables", "b"));
    typeStatement(child, "SELECT name, v FROM a, b WHERE v > 1 ORDER BY name, v");
    dvEntities *tables = child->designer()->Entities();
    dropColumnOnColumn(diagram(child), tables->Item(Variant("a")), "id", tables->Item(Variant("b")), "aid");
    settleWindow();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    pressKey(Qt::Key_F5);
    EXPECT_EQ(outcome(child), rawSqliteRows(path, "SELECT name, v FROM a JOIN b ON a.id = b.aid WHERE v > 1 ORDER BY name, v"))
        << sqlPane(child)->SQLStatement().toStdString();
    closeAll();
}

// An alias given to a table applies to the typed statement as well.
TEST_F(QueryTypedStatement, AnAliasGivenToATableAppliesToTheTypedStatement)
{
    frmDemo *child = openMaximized(sampleConnection);
    ASSERT_TRUE(child);
    drop(child, objectNode(child, "tables", "Products"));
    typeStatement(child, "SELECT ProductName FROM Products WHERE UnitPrice > 20");
    ScriptedModal modal([&](QDialog &dialog) {
        qobject_cast<QInputDialog *>(&dialog)->setTextValue("p");
        return int(QDialog::Accepted);
    });
    diagram(child)->setSelectedObject(child->designer()->Entities()->Item(Variant("Products")));
    child->SetAlias();
    settleWindow();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(child->designer()->Entities()->Item(Variant("p")));
    pressKey(Qt::Key_F5);
    EXPECT_EQ(outcome(child), rawSqliteRows(samplePath(), "SELECT ProductName FROM Products p WHERE UnitPrice > 20"))
        << sqlPane(child)->SQLStatement().toStdString();
    closeAll();
}

// An alias given to a table of a typed statement reaches every place the statement names the
// table: expressions, function arguments and correlated sub-queries; a sub-query that reads a
// table of that name itself refuses the alias by name, the statement kept.
TEST_F(QueryTypedStatement, AnAliasReachesEveryExpressionThatNamesTheTable)
{
    const QString path = dir.filePath(QStringLiteral("alias.db"));
    const QString connection = sqliteFile(
        path, {"CREATE TABLE track (id INT, name TEXT, ms INT, album_id INT)", "CREATE TABLE album (id INT, title TEXT)",
               "INSERT INTO album VALUES (1, 'Fire'), (2, 'Ice')",
               "INSERT INTO track VALUES (1, 'a', 4000, 1), (2, 'b', 9000, 1), (3, 'c', 2000, 2), (4, 'd', 7000, 3)"});
    const struct Case
    {
        const char *typed;
        const char *changed; // the typed statement with the alias, or nullptr: refused
    } cases[] = {
        {"SELECT t.name, t.ms / 1000 AS s, UPPER(t.name) AS u FROM track t WHERE t.ms > 3000 AND EXISTS "
         "(SELECT 1 FROM album a WHERE a.id = t.album_id AND a.title LIKE 'F%') ORDER BY t.name",
         "SELECT tr.name, tr.ms / 1000 AS s, UPPER(tr.name) AS u FROM track tr WHERE tr.ms > 3000 AND EXISTS "
         "(SELECT 1 FROM album a WHERE a.id = tr.album_id AND a.title LIKE 'F%') ORDER BY tr.name"},
        {"SELECT t.name FROM track t WHERE t.ms > (SELECT AVG(t.ms) FROM track t) ORDER BY t.name", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        frmDemo *child = openMaximized(connection);
        ASSERT_TRUE(child);
        typeStatement(child, c.typed);
        // The grid takes the keyboard: the designer reads the statement, its box "t" on the diagram.
        qfGrid *cells = gridPaneOf(child)->Grid();
        clickOnScreen(cells, gridCaptionPoint(cells, gridColumn(cells, "criteria")));
        dvEntity *t = child->designer()->Entities()->Item(Variant("t"));
        ASSERT_TRUE(t) << messages.prompts().join(" / ").toStdString();
        diagram(child)->setSelectedObject(t);
        ScriptedModal modal([&](QDialog &dialog) {
            qobject_cast<QInputDialog *>(&dialog)->setTextValue("tr");
            return int(QDialog::Accepted);
        });
        // The diagram's popup menu, as a right click on the box opens it.
        frame->PreparePopupMenu();
        frame->menuItem("mnuTableAlias")->trigger();
        settleWindow();
        if (c.changed) {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            EXPECT_TRUE(child->designer()->Entities()->Item(Variant("tr")));
            const QString written = sqlPane(child)->SQLStatement();
            EXPECT_FALSE(written.contains("t.")) << written.toStdString();
            pressKey(Qt::Key_F5);
            EXPECT_EQ(outcome(child), rawSqliteRows(path, c.changed)) << written.toStdString();
        } else {
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().startsWith("The table cannot be called tr")) << messages.lastPrompt().toStdString();
            EXPECT_TRUE(child->designer()->Entities()->Item(Variant("t")));
            EXPECT_EQ(sqlPane(child)->SQLStatement(), c.typed);
            messages.clear();
            pressKey(Qt::Key_F5);
            EXPECT_EQ(outcome(child), rawSqliteRows(path, c.typed));
        }
        closeAll();
    }
}

TEST_F(QueryTypedStatement, AConditionSharedByTheOrColumnsChangesInEveryColumnItStandsIn)
{
    // The typed condition on AlbumId holds for both alternatives, so the grid shows it in both
    // criteria columns; an edit of either cell is the edit of that one condition.
    const QString path = dir.filePath(QStringLiteral("tracks.db"));
    const QString connection = sqliteFile(path, {
        "CREATE TABLE Track (TrackId INTEGER PRIMARY KEY, Name VARCHAR(20), AlbumId INTEGER, Composer VARCHAR(20))",
        "INSERT INTO Track VALUES (1, 'A', 5, NULL), (2, 'B', 5, 'Sam'), (3, 'C', 6, NULL), (4, 'D', 6, 'Sue'), "
        "(5, 'E', 6, 'Tom'), (6, 'F', 5, 'Tom')",
    });
    const char *shared = "SELECT Name FROM Track WHERE AlbumId = 5 AND (Composer IS NULL OR Composer LIKE 'S%')";
    const char *twice = "SELECT Name FROM Track WHERE (AlbumId = 5 AND Composer IS NULL) OR (AlbumId = 5 AND Composer LIKE 'S%')";
    const struct Case { const char *typed, *column; int orColumn; const char *keys, *changed; } cases[] = {
        {shared, "AlbumId", 0, "= 6", "SELECT Name FROM Track WHERE AlbumId = 6 AND (Composer IS NULL OR Composer LIKE 'S%')"},
        {shared, "AlbumId", 1, "IN (5, 6)",
         "SELECT Name FROM Track WHERE AlbumId IN (5, 6) AND (Composer IS NULL OR Composer LIKE 'S%')"},
        {shared, "AlbumId", 0, "\b", "SELECT Name FROM Track WHERE Composer IS NULL OR Composer LIKE 'S%'"},
        {shared, "Composer", 1, "LIKE 'T%'", "SELECT Name FROM Track WHERE AlbumId = 5 AND (Composer IS NULL OR Composer LIKE 'T%')"},
        // A condition typed once in each alternative is two conditions: the edit changes one.
        {twice, "AlbumId", 0, "= 6",
         "SELECT Name FROM Track WHERE (AlbumId = 6 AND Composer IS NULL) OR (AlbumId = 5 AND Composer LIKE 'S%')"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + ", " + c.column + " in Or column " + std::to_string(c.orColumn) + ": " + c.keys);
        messages.clear();
        frmDemo *child = openMaximized(connection);
        ASSERT_TRUE(child);
        typeStatement(child, QString::fromLatin1(c.typed));
        qfGrid *cells = gridPaneOf(child)->Grid();
        const int criteria = gridColumn(cells, "criteria");
        clickOnScreen(cells, gridCaptionPoint(cells, criteria));
        const int row = gridRowOf(child, c.column);
        ASSERT_NE(row, 0) << "the grid shows no row of " << c.column;
        clickOnScreen(cells, gridCellPoint(cells, row, criteria + c.orColumn));
        pressKey(Qt::Key_A, Qt::ControlModifier); // the cell's text, replaced by what is typed
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.keys));
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        screenshotIfAsked(*child->window(), QStringLiteral("query-shared-condition-") + QString::number(&c - cases));
        pressKey(Qt::Key_F5);
        const QStringList expected = rawSqliteRows(path, c.changed);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(outcome(child), expected) << sqlPane(child)->SQLStatement().toStdString();
        closeAll();
    }
}

// A criteria cell is read as the connected database reads its quotes: on SQLite a backslash
// escapes nothing, so 'O\' is a whole text and what follows it is refused, not written as a
// second text; TRUE compared with an INTEGER column is SQLite's own 1 and is kept.
TEST_F(QueryTypedStatement, ACriteriaCellIsReadAsSqliteReadsIt)
{
    const QString path = dir.filePath(QStringLiteral("composers.db"));
    const QString connection = sqliteFile(path, {
        "CREATE TABLE Track (TrackId INTEGER PRIMARY KEY, Name VARCHAR(20), Composer VARCHAR(20), active INTEGER)",
        "INSERT INTO Track VALUES (1, 'A', 'O''Brien', 1), (2, 'B', 'Sam', 1), (3, 'C', 'Tom', 0), (4, 'D', NULL, 1)",
    });
    const QString typed = QStringLiteral("SELECT Name FROM Track WHERE active = TRUE");
    const struct Case { const char *keys, *refusal, *changed; } cases[] = {
        {"> 'O\\'Brien", "Could not parse expression: > 'O\\'Brien", nullptr},
        {"= 'O\\' Brien", "Could not parse expression: = 'O\\' Brien", nullptr},
        {"<> 'Sam'", nullptr, "SELECT Name FROM Track WHERE active = TRUE AND Composer <> 'Sam'"},
        {"= 'O''Brien'", nullptr, "SELECT Name FROM Track WHERE active = TRUE AND Composer = 'O''Brien'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        messages.clear();
        frmDemo *child = openMaximized(connection);
        ASSERT_TRUE(child);
        drop(child, objectNode(child, "tables", "Track"));
        settleWindow();
        typeStatement(child, typed);
        qfGrid *cells = gridPaneOf(child)->Grid();
        clickOnScreen(cells, gridCellPoint(cells, 1, gridColumn(cells, "alias")));
        ASSERT_TRUE(messages.messages().isEmpty()) << "active = TRUE is read: " << messages.lastPrompt().toStdString();
        // A new row for Composer, the condition typed into its criteria cell.
        const int row = gridRowOf(child, "") ;
        ASSERT_NE(row, 0);
        clickOnScreen(cells, gridCellPoint(cells, row, gridColumn(cells, "column")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Composer"));
        pressKey(Qt::Key_Return);
        clickOnScreen(cells, gridCellPoint(cells, row, gridColumn(cells, "output")));
        pressKey(Qt::Key_Space);
        clickOnScreen(cells, gridCellPoint(cells, row, gridColumn(cells, "criteria")));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.keys));
        pressKey(Qt::Key_Return);
        if (c.refusal) {
            EXPECT_EQ(messages.prompts(), QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_EQ(gridPaneOf(child)->Value(Variant(row), Variant(gridColumn(cells, "criteria"))).toString(),
                      QString::fromLatin1(c.keys))
                << "the cell keeps the text";
            messages.clear();
            pressKey(Qt::Key_F5);
            EXPECT_EQ(outcome(child), rawSqliteRows(path, typed)) << sqlPane(child)->SQLStatement().toStdString();
        } else {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            pressKey(Qt::Key_F5);
            EXPECT_EQ(outcome(child), rawSqliteRows(path, QString::fromLatin1(c.changed)))
                << sqlPane(child)->SQLStatement().toStdString();
        }
        closeAll();
    }
}

// A column typed into the Column cell of a new row by its bare name is the column of the one
// table of the diagram that has it: the Table cell shows the table and its box ticks the column.
// A name that two tables have stays as typed, for the database to say it is ambiguous.
TEST_F(QueryTypedStatement, AColumnTypedIntoANewRowFillsItsTableAndTicksTheBox)
{
    const QString path = dir.filePath(QStringLiteral("columns.db"));
    const QString connection = sqliteFile(path, {
        "CREATE TABLE Track (TrackId INTEGER PRIMARY KEY, Name VARCHAR(20), Composer VARCHAR(20))",
        "CREATE TABLE Genre (GenreId INTEGER PRIMARY KEY, Name VARCHAR(20))",
        "INSERT INTO Track VALUES (1, 'A', 'Sam'), (2, 'B', 'Tom')",
        "INSERT INTO Genre VALUES (1, 'Rock')",
    });
    const struct Case { const char *start, *keys, *table, *rowsOf; } cases[] = {
        {"Track", "Composer", "Track", "SELECT Composer FROM Track"},
        {"Track", "composer", "Track", "SELECT Composer FROM Track"},
        {"Track", "Track.Composer", "Track", "SELECT Composer FROM Track"},
        {"SELECT Name FROM Track", "Composer", "Track", "SELECT Name, Composer FROM Track"},
        {"SELECT Track.Name FROM Track, Genre", "Composer", "Track", "SELECT Track.Name, Composer FROM Track, Genre"},
        {"SELECT Track.Name FROM Track, Genre", "Name", "", "SELECT Track.Name, Name FROM Track, Genre"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
        messages.clear();
        frmDemo *child = openMaximized(connection);
        ASSERT_TRUE(child);
        const bool typedFirst = QString::fromLatin1(c.start).startsWith("SELECT");
        if (typedFirst) {
            typeStatement(child, QString::fromLatin1(c.start));
        } else {
            drop(child, objectNode(child, "tables", c.start));
            settleWindow();
        }
        qfGrid *cells = gridPaneOf(child)->Grid();
        clickOnScreen(cells, gridCellPoint(cells, 1, gridColumn(cells, "alias")));
        const int row = gridRowOf(child, "");
        ASSERT_NE(row, 0);
        clickOnScreen(cells, gridCellPoint(cells, row, gridColumn(cells, "column")));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.keys));
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(gridPaneOf(child)->Value(Variant(row), Variant(gridColumn(cells, "table"))).toString(), c.table);
        if (*c.table) {
            const dvEntity *table = child->designer()->Entities()->Item(Variant(c.table));
            ASSERT_TRUE(table);
            EXPECT_TRUE(table->Items()->Item(Variant("Composer"))->Checked()) << "the box ticks the column";
        }
        pressKey(Qt::Key_F5);
        const QStringList expected =
            *c.table ? rawSqliteRows(path, QString::fromLatin1(c.rowsOf))
                     : QStringList{QStringLiteral("message: ambiguous column name: Name")};
        EXPECT_EQ(outcome(child), expected) << sqlPane(child)->SQLStatement().toStdString();
        closeAll();
    }
}
