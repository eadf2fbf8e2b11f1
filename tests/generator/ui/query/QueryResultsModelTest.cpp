// Typing into the query window's results grid, with real clicks and keys: results that cannot be
// saved take no typing, and a change is saved only to the one row it identifies, on SQLite,
// PostgreSQL and MariaDB.
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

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
        EXPECT_TRUE(messages.lastPrompt().startsWith(tooManyRows("product", "banana"))) << messages.lastPrompt().toStdString();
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

namespace {

// A table of each database holding a NULL text, a NULL date, an empty text and a floating-point
// number that fifteen digits do not carry, with the query that reads it and the raw read of what
// is stored (the number as the literal it equals).
struct ValueTable
{
    const char *name;
    QString connection;
    std::function<QStringList(const QString &)> raw;
    std::unique_ptr<ServerTestDatabase> own;

    QStringList stored() const
    {
        return raw(QStringLiteral("SELECT id, body, CASE WHEN f = 0.30000000000000004 THEN 'f exact' WHEN f = 1.5 THEN"
                                  " 'f 1.5' ELSE 'f other' END, d FROM nn ORDER BY id"));
    }
};

const QString valueQuery = QStringLiteral("SELECT id, body, f, d FROM nn ORDER BY id");
const QStringList valuesAsMade{"1|<null>|f exact|<null>", "2||f 1.5|2024-03-01 10:00:00"};
const QStringList valuesShown{"1|NULL|0.30000000000000004|NULL", "2||1.5|2024-03-01 10:00:00"};

// The servers the test command did not start are noted in missing.
std::vector<ValueTable> valueTables(const QString &sqlitePath, MissingServers &missing)
{
    const auto statements = [](const char *floating, const char *stamp) {
        return QStringList{
            QStringLiteral("CREATE TABLE nn (id INT NOT NULL PRIMARY KEY, body VARCHAR(20), f %1, d %2)")
                .arg(QLatin1String(floating), QLatin1String(stamp)),
            QStringLiteral("INSERT INTO nn VALUES (1, NULL, 0.30000000000000004, NULL), (2, '', 1.5, '2024-03-01 10:00:00')")};
    };
    std::vector<ValueTable> tables;
    tables.push_back({"SQLite", sqliteFile(sqlitePath, statements("DOUBLE", "DATETIME")),
                      [sqlitePath](const QString &sql) { return rawSqliteRows(sqlitePath, sql); }, nullptr});
    struct Server { const char *name; QString server; bool postgres; const char *floating, *stamp; };
    const Server servers[] = {{"PostgreSQL", postgresOdbcConnectionString(), true, "DOUBLE PRECISION", "TIMESTAMP"},
                              {"MariaDB", mariadbOdbcConnectionString(), false, "DOUBLE", "DATETIME"}};
    for (const Server &s : servers) {
        if (missing.leftOut(QString::fromUtf8(s.name), s.server))
            continue;
        auto own = std::make_unique<ServerTestDatabase>(s.server, QStringLiteral("kavo_values_"), s.postgres);
        ado::Connection cn;
        cn.open(own->connection());
        for (const QString &statement : statements(s.floating, s.stamp))
            cn.execute(statement);
        cn.close();
        const QString reached = own->connection();
        tables.push_back({s.name, reached, [reached](const QString &sql) { return rawOdbcRows(reached, sql); },
                          std::move(own)});
    }
    return tables;
}

// The editor open in the grid's current cell, or the grid itself, for a key a user presses there.
QWidget *keyTarget(QTableView *grid)
{
    QLineEdit *editor = openEditor(grid);
    return editor ? static_cast<QWidget *>(editor) : grid;
}

} // namespace

class QueryResultsValues : public QueryChildFixture
{
protected:
    // The grid of a maximised query window showing the table's rows; nullptr (with a failure)
    // when it does not show them as stored.
    QTableView *showValues(const ValueTable &db)
    {
        frmDemo *child = openChild(db.connection);
        if (!child)
            return nullptr;
        frame->area()->activeSubWindow()->showMaximized();
        typeSql(child, valueQuery);
        pressToolButton(child, "execute_query");
        QTableView *grid = child->resultsGrid();
        if (!grid->model() || gridRows(grid) != valuesShown) {
            ADD_FAILURE() << "the grid shows " << (grid->model() ? gridRows(grid).join(", ").toStdString() : "nothing");
            return nullptr;
        }
        return grid;
    }
};

// A cell opened with F2 and left with Return, Tab or Esc writes nothing: a NULL stays NULL, an
// empty text stays empty, a floating-point number keeps every digit, a date its form.
TEST_F(QueryResultsValues, ACellOpenedAndLeftUnchangedKeepsTheStoredValue)
{
    for (const ValueTable &db : valueTables(dir.filePath(QStringLiteral("values.db")), missingServers)) {
        SCOPED_TRACE(db.name);
        ASSERT_EQ(db.stored(), valuesAsMade);
        // NULL is shown apart from the empty text, the number with all its digits.
        QTableView *grid = showValues(db);
        ASSERT_TRUE(grid);
        EXPECT_TRUE(grid->model()->index(0, 1).data(Qt::FontRole).value<QFont>().italic());
        EXPECT_FALSE(grid->model()->index(1, 1).data(Qt::FontRole).value<QFont>().italic());
        screenshotIfAsked(*frame, QStringLiteral("query-results-null-and-double-") + QLatin1String(db.name));

        struct Cell { int row, column; const char *editorText; };
        const Cell cells[] = {{0, 1, ""}, {0, 2, "0.30000000000000004"}, {0, 3, ""}, {1, 1, ""}, {1, 2, "1.5"},
                              {1, 3, "2024-03-01 10:00:00"}};
        struct Leave { const char *name; Qt::Key key; };
        const Leave leaves[] = {{"Return", Qt::Key_Return}, {"Tab", Qt::Key_Tab}, {"Esc", Qt::Key_Escape}};
        for (const Cell &cell : cells) {
            for (const Leave &leave : leaves) {
                SCOPED_TRACE(QStringLiteral("row %1, column %2, F2 then %3").arg(cell.row).arg(cell.column).arg(
                                 QLatin1String(leave.name)).toStdString());
                clickCell(grid, cell.row, cell.column);
                QTest::keyClick(grid, Qt::Key_F2);
                QLineEdit *editor = openEditor(grid);
                ASSERT_TRUE(editor);
                EXPECT_EQ(editor->text(), cell.editorText);
                QTest::keyClick(editor, leave.key);
                settleWindow();
                // Tab opens the next cell; the user leaves it with Esc.
                if (openEditor(grid))
                    QTest::keyClick(openEditor(grid), Qt::Key_Escape);
                settleWindow();
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
                EXPECT_EQ(gridRows(grid), valuesShown);
                EXPECT_EQ(db.stored(), valuesAsMade);
            }
        }
        messages.answer(vb::No);
        frame->area()->closeAllSubWindows();
        settleWindow();
        messages.clear();
    }
}

// Typed values reach the database in their column's type: a number exactly as typed, a date as
// the date typed (after F2 and Return left the NULL date alone), an emptied text as the empty
// text; Ctrl+0 and an emptied date or number store NULL. What cannot be saved is refused in words
// naming the column and the value.
TEST_F(QueryResultsValues, ATypedValueIsSavedInTheColumnsOwnType)
{
    for (const ValueTable &db : valueTables(dir.filePath(QStringLiteral("values.db")), missingServers)) {
        SCOPED_TRACE(db.name);
        QTableView *grid = showValues(db);
        ASSERT_TRUE(grid);

        // The NULL date: F2 and Return raise nothing, and the date typed next goes into the cell.
        clickCell(grid, 0, 3);
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(keyTarget(grid), Qt::Key_Return);
        settleWindow();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        typeKeys(grid, QStringLiteral("4/3/2024 8:05:00 AM"));
        QTest::keyClick(keyTarget(grid), Qt::Key_Return);
        settleWindow();
        typeInCell(grid, 0, 1, QStringLiteral("hello"));
        typeInCell(grid, 0, 2, QStringLiteral("1.5"));
        typeInCell(grid, 1, 2, QStringLiteral("0.30000000000000004"));
        // Ctrl+0 empties a text to NULL; an emptied date is NULL.
        clickCell(grid, 1, 1);
        QTest::keyClick(grid, Qt::Key_0, Qt::ControlModifier);
        clickCell(grid, 1, 3);
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(keyTarget(grid), Qt::Key_Delete);
        QTest::keyClick(keyTarget(grid), Qt::Key_Return);
        settleWindow();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(gridRows(grid), (QStringList{"1|hello|1.5|2024-04-03 08:05:00", "2|NULL|0.30000000000000004|NULL"}));
        EXPECT_EQ(db.stored(), (QStringList{"1|hello|f 1.5|2024-04-03 08:05:00", "2|<null>|f exact|<null>"}));

        // An emptied text is the empty text; Ctrl+0 while typing drops the typing for NULL.
        clickCell(grid, 0, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(keyTarget(grid), Qt::Key_Delete);
        QTest::keyClick(keyTarget(grid), Qt::Key_Return);
        settleWindow();
        clickCell(grid, 0, 2);
        typeKeys(grid, QStringLiteral("99"));
        QTest::keyClick(keyTarget(grid), Qt::Key_0, Qt::ControlModifier);
        settleWindow();
        EXPECT_EQ(openEditor(grid), nullptr);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(gridRows(grid), (QStringList{"1||NULL|2024-04-03 08:05:00", "2|NULL|0.30000000000000004|NULL"}));
        const QStringList saved{"1||f other|2024-04-03 08:05:00", "2|<null>|f exact|<null>"};
        EXPECT_EQ(db.stored(), saved);

        // Refused: a text that is no date, a number in words, a NULL key.
        struct Refusal { int row, column; const char *typed; const char *message; };
        const Refusal refusals[] = {
            {0, 3, "soon", "The value \"soon\" was not saved in the column \"d\": it is not a date."},
            {0, 3, "8:05", "The value \"8:05\" was not saved in the column \"d\": it is a time of day without a day."},
            {1, 2, "zero", "The value \"zero\" was not saved in the column \"f\": it is not a number."},
            {1, 0, nullptr, "The column \"id\" was not set to NULL: "},
        };
        for (const Refusal &r : refusals) {
            SCOPED_TRACE(r.message);
            messages.clear();
            if (r.typed) {
                typeInCell(grid, r.row, r.column, QString::fromLatin1(r.typed));
            } else {
                clickCell(grid, r.row, r.column);
                QTest::keyClick(grid, Qt::Key_0, Qt::ControlModifier);
                settleWindow();
            }
            ASSERT_EQ(messages.messages().size(), 1);
            if (r.typed) {
                EXPECT_EQ(messages.lastPrompt(), r.message);
            } else {
                // The database's own reason follows.
                EXPECT_TRUE(messages.lastPrompt().startsWith(QLatin1String(r.message))) << messages.lastPrompt().toStdString();
                EXPECT_GT(messages.lastPrompt().size(), QLatin1String(r.message).size());
            }
            EXPECT_EQ(db.stored(), saved);
        }
        EXPECT_EQ(gridRows(grid), (QStringList{"1||NULL|2024-04-03 08:05:00", "2|NULL|0.30000000000000004|NULL"}));
        messages.clear();
        messages.answer(vb::No);
        frame->area()->closeAllSubWindows();
        settleWindow();
        messages.clear();
    }
}

namespace {

// A table of each database holding date-times with fractions of a second, bytes, the empty bytes
// and NULLs, with the query that reads them raw through the database's own client: the date-time
// with all six digits of its fraction, the bytes as lower-case hexadecimal.
struct StampTable
{
    const char *name;
    QString connection;
    QString rawQuery;
    const char *halfSecond; // how the raw read gives the stored 2024-06-30 00:00:00.5
    std::function<QStringList(const QString &)> raw;
    std::unique_ptr<ServerTestDatabase> own;

    QStringList stored() const { return raw(rawQuery); }
};

std::vector<StampTable> stampTables(const QString &sqlitePath, MissingServers &missing)
{
    const auto statements = [](const char *stamp, const char *bytes, const char *hex) {
        return QStringList{
            QStringLiteral("CREATE TABLE st (id INT NOT NULL PRIMARY KEY, ts %1, b %2)").arg(QLatin1String(stamp), QLatin1String(bytes)),
            QStringLiteral("INSERT INTO st VALUES (1, '1999-12-31 23:59:59.999999', %1), (2, '2001-02-03 04:05:06.789012', %2),"
                           " (3, '2024-06-30 00:00:00.5', %3), (4, NULL, NULL)")
                .arg(QString::fromLatin1(hex).arg(QStringLiteral("00ff10")), QString::fromLatin1(hex).arg(QStringLiteral("41")),
                     QString::fromLatin1(hex).arg(QString()))};
    };
    std::vector<StampTable> tables;
    tables.push_back({"SQLite", sqliteFile(sqlitePath, statements("DATETIME", "BLOB", "x'%1'")),
                      QStringLiteral("SELECT id, ts, lower(hex(b)) || CASE WHEN b IS NULL THEN '<null>' ELSE '' END FROM st ORDER BY id"),
                      "2024-06-30 00:00:00.5", [sqlitePath](const QString &sql) { return rawSqliteRows(sqlitePath, sql); }, nullptr});
    struct Server { const char *name; QString server; bool postgres; const char *stamp, *bytes, *hex, *raw; };
    const Server servers[] = {
        {"PostgreSQL", postgresOdbcConnectionString(), true, "TIMESTAMP(6)", "BYTEA", "'\\x%1'::bytea",
         "SELECT id, to_char(ts, 'YYYY-MM-DD HH24:MI:SS.US'), coalesce(encode(b, 'hex'), '<null>') FROM st ORDER BY id"},
        {"MariaDB", mariadbOdbcConnectionString(), false, "DATETIME(6)", "VARBINARY(16)", "x'%1'",
         "SELECT id, DATE_FORMAT(ts, '%Y-%m-%d %H:%i:%s.%f'), coalesce(lower(hex(b)), '<null>') FROM st ORDER BY id"}};
    for (const Server &s : servers) {
        if (missing.leftOut(QString::fromUtf8(s.name), s.server))
            continue;
        auto own = std::make_unique<ServerTestDatabase>(s.server, QStringLiteral("kavo_stamps_"), s.postgres);
        ado::Connection cn;
        cn.open(own->connection());
        for (const QString &statement : statements(s.stamp, s.bytes, s.hex))
            cn.execute(statement);
        cn.close();
        const QString reached = own->connection();
        tables.push_back({s.name, reached, QString::fromLatin1(s.raw), "2024-06-30 00:00:00.500000",
                          [reached](const QString &sql) { return rawOdbcRows(reached, sql); }, std::move(own)});
    }
    return tables;
}

} // namespace

// Date-times are shown as stored, with every digit of their fraction and no twelve-hour clock;
// bytes as hexadecimal, NULL apart from the empty bytes. An edit of the year changes the year
// alone; a fraction typed to the microsecond is stored whole; bytes typed in hexadecimal are
// stored as those bytes, and text that is no bytes is refused in words.
TEST_F(QueryResultsValues, DateTimesAndBytesAreShownAndEditedAsStored)
{
    for (const StampTable &db : stampTables(dir.filePath(QStringLiteral("stamps.db")), missingServers)) {
        SCOPED_TRACE(db.name);
        const QStringList made{"1|1999-12-31 23:59:59.999999|00ff10", "2|2001-02-03 04:05:06.789012|41",
                               QStringLiteral("3|%1|").arg(QLatin1String(db.halfSecond)), "4|<null>|<null>"};
        ASSERT_EQ(db.stored(), made);
        frmDemo *child = openChild(db.connection);
        ASSERT_TRUE(child);
        frame->area()->activeSubWindow()->showMaximized();
        typeSql(child, QStringLiteral("SELECT id, ts, b FROM st ORDER BY id"));
        pressToolButton(child, "execute_query");
        QTableView *grid = child->resultsGrid();
        ASSERT_TRUE(grid->model());
        EXPECT_EQ(gridRows(grid), (QStringList{"1|1999-12-31 23:59:59.999999|0x00ff10", "2|2001-02-03 04:05:06.789012|0x41",
                                               "3|2024-06-30 00:00:00.5|", "4|NULL|NULL"}));
        EXPECT_FALSE(grid->model()->index(2, 2).data(Qt::FontRole).value<QFont>().italic());
        EXPECT_TRUE(grid->model()->index(3, 2).data(Qt::FontRole).value<QFont>().italic());
        screenshotIfAsked(*frame, QStringLiteral("query-results-stamps-") + QLatin1String(db.name));

        // The editor starts from the stored text; the year typed over its first four digits.
        clickCell(grid, 0, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(openEditor(grid));
        EXPECT_EQ(openEditor(grid)->text(), QStringLiteral("1999-12-31 23:59:59.999999"));
        QTest::keyClick(openEditor(grid), Qt::Key_Home);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(openEditor(grid), Qt::Key_Delete);
        typeKeys(grid, QStringLiteral("1998"));
        QTest::keyClick(openEditor(grid), Qt::Key_Return);
        settleWindow();
        typeInCell(grid, 2, 1, QStringLiteral("2001-02-03 04:05:06.789012"));
        typeInCell(grid, 1, 2, QStringLiteral("0x4142"));
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        const QStringList saved{"1|1998-12-31 23:59:59.999999|00ff10", "2|2001-02-03 04:05:06.789012|4142",
                                "3|2001-02-03 04:05:06.789012|", "4|<null>|<null>"};
        EXPECT_EQ(db.stored(), saved);
        EXPECT_EQ(gridRows(grid), (QStringList{"1|1998-12-31 23:59:59.999999|0x00ff10", "2|2001-02-03 04:05:06.789012|0x4142",
                                               "3|2001-02-03 04:05:06.789012|", "4|NULL|NULL"}));

        typeInCell(grid, 0, 2, QStringLiteral("hello"));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastPrompt(),
                  "The value \"hello\" was not saved in the column \"b\": it is not bytes written in hexadecimal, such as 0x00ff10.");
        EXPECT_EQ(db.stored(), saved);
        messages.clear();
        messages.answer(vb::No);
        frame->area()->closeAllSubWindows();
        settleWindow();
        messages.clear();
    }
}
