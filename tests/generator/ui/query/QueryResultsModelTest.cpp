// Typing into the query window's results grid, with real clicks and keys: results that cannot be
// saved take no typing, and a change is saved only to the one row it identifies, on SQLite,
// PostgreSQL and MariaDB.
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>

#include <functional>

using QueryResultsGrid = QueryChildFixture;

TEST_F(QueryResultsGrid, ResultsThatCannotBeSavedTakeNoTyping)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    frame->area()->activeSubWindow()->showMaximized();
    const QString file = dir.filePath(QStringLiteral("sample.db"));
    const QString storedNames = QStringLiteral("SELECT ProductName FROM Products ORDER BY ProductID");
    const QStringList namesBefore = rawSqliteRows(file, storedNames);
    struct Case { const char *sql; int column; };
    const Case cases[] = {
        // Two tables: no row of one table to write to.
        {"SELECT p.ProductName, d.Quantity FROM Products p JOIN [Order Details] d ON d.ProductID = p.ProductID"
         " ORDER BY p.ProductID", 0},
        {"SELECT * FROM [Order Totals]", 1},
        // A value computed from one table's row has no stored column.
        {"SELECT ProductName, UnitPrice * 2 AS Doubled FROM Products ORDER BY ProductID", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        clickDesignTab(child);
        typeSql(child, QString::fromLatin1(c.sql));
        pressToolButton(child, "execute_query");
        QTableView *grid = child->resultsGrid();
        ASSERT_TRUE(grid->model());
        ASSERT_GT(grid->model()->rowCount(), 0);
        const QStringList shown = gridRows(grid);
        typeInCell(grid, 0, c.column, QStringLiteral("zz"));
        QTest::keyClick(grid, Qt::Key_F2);
        EXPECT_EQ(openEditor(grid), nullptr);
        EXPECT_NE(child->gridInfo()->text(), "Editing Record.");
        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_EQ(gridRows(grid), shown);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(rawSqliteRows(file, storedNames), namesBefore);
    }

    screenshotIfAsked(*frame, QStringLiteral("query-results-computed-column-typed"));
    frame->resize(1400, 900);
    QApplication::processEvents();
    screenshotIfAsked(*frame, QStringLiteral("query-results-computed-column-typed-larger"));

    // In the same one-table result, the stored column takes typing and is saved.
    typeInCell(child->resultsGrid(), 1, 0, QStringLiteral("Sweet Paprika"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(child->resultsGrid()->model()->index(1, 0).data().toString(), "Sweet Paprika");
    EXPECT_EQ(rawSqliteRows(file, storedNames).value(1), "Sweet Paprika");
}

TEST_F(QueryResultsGrid, AChangeIsSavedOnlyToTheOneRowItIdentifies)
{
    struct Database
    {
        const char *name;
        QString connection;
        QString table; // as the database's SQL writes it
        std::function<QStringList(const QString &)> raw;
    };
    const QString suffix = QString::number(QRandomGenerator::global()->generate(), 16);
    const QString file = dir.filePath(QStringLiteral("lines.db"));
    QList<Database> databases{{"SQLite", sqliteFile(file, {}), QStringLiteral("\"order lines\""),
                               [file](const QString &sql) { return rawSqliteRows(file, sql); }}};
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty())
        databases.append({"PostgreSQL", pg, QStringLiteral("\"order lines %1\"").arg(suffix),
                          [pg](const QString &sql) { return rawOdbcRows(pg, sql); }});
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty())
        databases.append({"MariaDB", my, QStringLiteral("`order lines %1`").arg(suffix),
                          [my](const QString &sql) { return rawOdbcRows(my, sql); }});

    for (const Database &db : databases) {
        SCOPED_TRACE(db.name);
        ado::Connection server;
        server.open(db.connection);
        server.execute(QStringLiteral("CREATE TABLE %1 (order_id INT NOT NULL, line INT NOT NULL, product VARCHAR(40),"
                                      " PRIMARY KEY (order_id, line))").arg(db.table));
        server.execute(QStringLiteral("INSERT INTO %1 VALUES (7, 1, 'apple'), (7, 2, 'apple'), (7, 3, 'plum'),"
                                      " (8, 1, 'pear')").arg(db.table));
        const QString storedSql = QStringLiteral("SELECT order_id, line, product FROM %1 ORDER BY order_id, line")
                                      .arg(db.table);
        const QStringList before = db.raw(storedSql);
        ASSERT_EQ(before, (QStringList{"7|1|apple", "7|2|apple", "7|3|plum", "8|1|pear"}));

        frmDemo *child = openChild(db.connection);
        ASSERT_TRUE(child);
        frame->area()->activeSubWindow()->showMaximized();
        QTableView *grid = child->resultsGrid();

        // Part of the key: order 7's apple is two stored rows, so the change is refused and shown.
        typeSql(child, QStringLiteral("SELECT order_id, product FROM %1 WHERE line = 1 ORDER BY order_id").arg(db.table));
        pressToolButton(child, "execute_query");
        ASSERT_TRUE(grid->model());
        ASSERT_EQ(gridRows(grid), (QStringList{"7|apple", "8|pear"}));
        messages.clear();
        typeInCell(grid, 0, 1, QStringLiteral("banana"));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.lastPrompt().startsWith(tooManyRows)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(gridRows(grid), (QStringList{"7|apple", "8|pear"}));
        EXPECT_EQ(db.raw(storedSql), before);
        screenshotIfAsked(*frame, QStringLiteral("query-results-refused-") + QLatin1String(db.name));

        // Order 8's pear is one stored row: that row alone changes.
        messages.clear();
        typeInCell(grid, 1, 1, QStringLiteral("fig"));
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(gridRows(grid), (QStringList{"7|apple", "8|fig"}));
        EXPECT_EQ(db.raw(storedSql), (QStringList{"7|1|apple", "7|2|apple", "7|3|plum", "8|1|fig"}));

        // The whole key: the one row it names changes.
        clickDesignTab(child);
        typeSql(child, QStringLiteral("SELECT order_id, line, product FROM %1 WHERE product = 'apple' ORDER BY line")
                           .arg(db.table));
        pressToolButton(child, "execute_query");
        typeInCell(grid, 1, 2, QStringLiteral("banana"));
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(gridRows(grid), (QStringList{"7|1|apple", "7|2|banana"}));
        EXPECT_EQ(db.raw(storedSql), (QStringList{"7|1|apple", "7|2|banana", "7|3|plum", "8|1|fig"}));

        server.execute(QStringLiteral("DROP TABLE ") + db.table);
    }
}

// SQLite keeps a date as the text it was written in, so two rows may hold one moment in two forms.
// A value typed in the row read is saved to that row; its twin stays byte for byte, whether the
// moment is the table's key or the table has none.
TEST_F(QueryResultsGrid, ADateKeyStoredInTwoFormsChangesTheRowShown)
{
    struct Case
    {
        const char *form, *x, *y;
    };
    const Case cases[] = {
        {"T or a space", "2024-03-01T10:00:00", "2024-03-01 10:00:00"},
        {"seven digits or three", "2024-03-01 10:00:00.2500001", "2024-03-01 10:00:00.250"},
        {"two digits or three", "2024-03-01 10:00:00.25", "2024-03-01 10:00:00.250"},
        {"midnight or the day alone", "2024-03-01 00:00:00", "2024-03-01"},
    };
    const char *const tables[] = {"read_at DATETIME PRIMARY KEY, reading TEXT", "read_at DATETIME, reading TEXT"};
    const QString file = dir.filePath(QStringLiteral("readings.db"));
    QStringList statements;
    int n = 0;
    for (const Case &c : cases)
        for (const char *columns : tables) {
            ++n;
            statements << QStringLiteral("CREATE TABLE readings%1 (%2)").arg(n).arg(QLatin1String(columns))
                       << QStringLiteral("INSERT INTO readings%1 VALUES ('%2', 'x'), ('%3', 'y')").arg(n).arg(
                              QLatin1String(c.x), QLatin1String(c.y));
        }
    frmDemo *child = openChild(sqliteFile(file, statements));
    ASSERT_TRUE(child);
    frame->area()->activeSubWindow()->showMaximized();
    QTableView *grid = child->resultsGrid();
    n = 0;
    for (const Case &c : cases) {
        for (const char *columns : tables) {
            SCOPED_TRACE(QStringLiteral("%1; %2").arg(c.form, columns).toStdString());
            const QString table = QStringLiteral("readings%1").arg(++n);
            const QString storedSql = QStringLiteral("SELECT read_at, reading FROM %1 ORDER BY rowid").arg(table);
            clickDesignTab(child);
            typeSql(child, QStringLiteral("SELECT read_at, reading FROM %1 WHERE reading = 'x'").arg(table));
            pressToolButton(child, "execute_query");
            ASSERT_TRUE(grid->model());
            ASSERT_EQ(grid->model()->rowCount(), 1);
            messages.clear();
            typeInCell(grid, 0, 1, QStringLiteral("CHANGED"));
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("CHANGED"));
            EXPECT_EQ(rawSqliteRows(file, storedSql),
                      (QStringList{QLatin1String(c.x) + QStringLiteral("|CHANGED"), QLatin1String(c.y) + QStringLiteral("|y")}));
        }
    }
    screenshotIfAsked(*frame, QStringLiteral("query-results-date-twins"));
}
