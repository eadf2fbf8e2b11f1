// A statement typed into the SQL pane and the designer grid, on the sample database: a click in the
// grid that changes nothing leaves the typed statement to run, a change made in the grid applies to
// the typed statement (or is refused in words when the designer cannot show it), and a column cell
// is read when it is left, refused by name when it names no column and holds no readable expression.
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"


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
                        EXPECT_EQ(shown, QStringList{"message: 1 record(s) effected."});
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
        EXPECT_TRUE(messages.lastPrompt().startsWith(dvGridPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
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
