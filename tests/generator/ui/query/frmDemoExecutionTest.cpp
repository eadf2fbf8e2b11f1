// Running a query in the child window: the rows of any statement that returns them in the grid
// with the record indicator, other statements answered with the count of changed records, errors shown and the grid kept,
// parameters asked and cancelled, the check before saving that changes nothing, the top-records
// dialog, and the line under the results that says why their rows cannot be saved.
#include "generator/ui/query/frmParameter.h"
#include "generator/ui/query/frmSelectTop.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>

namespace {

qint64 executionTestCount(frmDemo *child, const QString &sql)
{
    ado::Recordset rs;
    rs.open(sql, child->userSession(), ado::adOpenStatic);
    const qint64 n = rs.field(0).toLongLong();
    rs.close();
    return n;
}

} // namespace

using QueryExecution = QueryChildFixture;

TEST_F(QueryExecution, SelectFillsTheResultsTabAndTheIndicatorFollowsTheRow)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    typeSql(child, "select ProductName, UnitPrice FROM Products ORDER BY ProductID");
    child->ExecuteQuery();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(child->tabs()->currentIndex(), 1);
    QAbstractItemModel *model = child->resultsGrid()->model();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "ProductName");
    EXPECT_EQ(model->index(1, 0).data().toString(), "Smoked Paprika");
    EXPECT_EQ(child->gridInfo()->text(), "Record 1");
    child->resultsGrid()->setCurrentIndex(model->index(2, 1));
    EXPECT_EQ(child->gridInfo()->text(), "Record 3");
    EXPECT_EQ(frame->statusText(), "Ready");

    // A statement the provider refuses keeps the last results and shows the provider's text.
    typeSql(child, "SELECT Missing FROM NoSuchTable");
    child->ExecuteQuery();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().contains("NoSuchTable")) << messages.lastPrompt().toStdString();
    EXPECT_EQ(messages.messages().last().style, vb::Information);
    EXPECT_TRUE(messages.messages().last().title.isEmpty());
    EXPECT_EQ(child->resultsGrid()->model()->rowCount(), 4);
    EXPECT_EQ(frame->statusText(), "Ready");
}

TEST_F(QueryExecution, AValueEditedInTheResultsIsWrittenBack)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    typeSql(child, "SELECT ProductID, ProductName FROM Products ORDER BY ProductID");
    child->ExecuteQuery();
    QTableView *grid = child->resultsGrid();
    QAbstractItemModel *model = grid->model();
    ASSERT_TRUE(model);
    const QModelIndex cell = model->index(1, 1);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    EXPECT_EQ(child->gridInfo()->text(), "Editing Record.");
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(cell) ? grid->indexWidget(cell)
                                                                       : grid->viewport()->focusWidget());
    ASSERT_TRUE(editor);
    // Typed as the user types it: a text set from outside the editor is no change of the user's.
    editor->selectAll();
    QTest::keyClicks(editor, "Sweet Paprika");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(child->gridInfo()->text(), "Record 2");
    EXPECT_EQ(model->index(1, 1).data().toString(), "Sweet Paprika");
    ado::Recordset rs;
    rs.open("SELECT ProductName FROM Products WHERE ProductID = 2", child->userSession(), ado::adOpenStatic);
    EXPECT_EQ(rs.field(0).toString(), "Sweet Paprika");
    rs.close();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();

    // A value the database refuses is reported, once the edit has finished, and the grid keeps
    // the stored one.
    EXPECT_FALSE(model->setData(model->index(0, 0), "2"));
    QApplication::processEvents();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().last().style, vb::Information);
    EXPECT_EQ(model->index(0, 0).data().toString(), "1");
}

TEST_F(QueryExecution, OtherStatementsReportTheRecordsTheyChanged)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    const struct { const char *sql, *message; } cases[] = {
        {"UPDATE Products SET UnitsInStock = UnitsInStock + 1 WHERE UnitPrice > 7", "3 record(s) affected."},
        {"DELETE FROM Products WHERE ProductID = 99", "0 record(s) affected."},
        {"CREATE TABLE Scratch (Id INTEGER)", "Query executed successfully."},
    };
    for (const auto &c : cases) {
        messages.clear();
        typeSql(child, QString::fromLatin1(c.sql));
        child->ExecuteQuery();
        ASSERT_EQ(messages.messages().size(), 1) << c.sql;
        EXPECT_EQ(messages.lastPrompt(), QString::fromLatin1(c.message)) << c.sql;
        EXPECT_EQ(messages.messages().last().style, vb::Information);
    }
    EXPECT_EQ(executionTestCount(child, "SELECT UnitsInStock FROM Products WHERE ProductID = 1"), 40);
    // The results tab was never shown.
    EXPECT_EQ(child->tabs()->currentIndex(), 0);
}

TEST_F(QueryExecution, EveryTextThatReturnsRowsShowsThemWhateverItsFirstWords)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    const QString sample = dir.filePath(QStringLiteral("sample.db"));
    const QString cheap = QStringLiteral("SELECT ProductID FROM Products WHERE UnitPrice < 7 ORDER BY ProductID");
    ASSERT_FALSE(rawSqliteRows(sample, cheap).isEmpty());
    const struct { QString sql; QStringList shown; } cases[] = {
        {QStringLiteral("/* the cheap ones */ ") + cheap, rawSqliteRows(sample, cheap)},
        {QStringLiteral("\n  select ProductID FROM Products WHERE ProductID = 1"), {"1"}},
        {QStringLiteral("VALUES (7)"), {"7"}},
        {QStringLiteral("WITH a AS (SELECT 8) SELECT * FROM a"), {"8"}},
        {QStringLiteral("PRAGMA user_version"), {"0"}},
        // A statement that returns the rows it changed shows them, and they are changed.
        {QStringLiteral("UPDATE Products SET UnitsInStock = 77 WHERE ProductID = 2 RETURNING ProductID"), {"2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        messages.clear();
        typeSql(child, c.sql);
        child->ExecuteQuery();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(gridRows(child->resultsGrid()), c.shown);
        EXPECT_EQ(child->tabs()->currentIndex(), 1);
    }
    EXPECT_EQ(rawSqliteRows(sample, "SELECT UnitsInStock FROM Products WHERE ProductID = 2"), QStringList{"77"});
}

TEST_F(QueryExecution, ParametersAreAskedAndACancelRunsNothing)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    typeSql(child, "SELECT ProductName FROM Products WHERE ProductID >= ?PARAM('Lowest id', 2) "
                   "AND ProductID <= ?PARAM('Highest', 9, '', 3)");
    QStringList captions, prompts, defaults;
    int answer = 0;
    ScriptedModal modal([&](QDialog &dialog) {
        auto *ask = qobject_cast<frmParameter *>(&dialog);
        captions << ask->windowTitle();
        prompts << ask->lblPrompt->text();
        defaults << ask->txtValue->text();
        if (answer++ == 0)
            ask->txtValue->setText("3");
        else
            ask->cmdAccept_Click();
        return 0;
    });
    child->ExecuteQuery();
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[0], "Parameter");
    EXPECT_EQ(prompts[0], "Lowest id:");
    EXPECT_EQ(defaults[0], "2");
    EXPECT_EQ(defaults[1], "9");
    ASSERT_TRUE(child->resultsGrid()->model());
    EXPECT_EQ(child->resultsGrid()->model()->rowCount(), 2);

    // Closing the dialog in any other way than Accept cancels: nothing runs, nothing is shown.
    child->ViewDelvane();
    typeSql(child, "DELETE FROM Products WHERE ProductID = ?PARAM('Which')");
    ScriptedModal cancel([](QDialog &dialog) {
        dialog.reject();
        return 0;
    });
    messages.clear();
    child->ExecuteQuery();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(child->CheckQuery());
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(executionTestCount(child, "SELECT COUNT(*) FROM Products"), 4);
}

TEST_F(QueryExecution, CheckingAQueryNeverChangesData)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    const struct { const char *sql; bool valid; } cases[] = {
        {"DELETE FROM Products", true},
        {"UPDATE Products SET UnitPrice = 0", true},
        {"INSERT INTO Products (ProductName) VALUES ('x') RETURNING ProductID", true},
        {"SELECT * FROM Products", true},
        {"DELETE FROM NoSuchTable", false},
        {"SELEKT 1", false},
    };
    for (const auto &c : cases) {
        messages.clear();
        typeSql(child, QString::fromLatin1(c.sql));
        EXPECT_EQ(child->CheckQuery(), c.valid) << c.sql;
        if (c.valid) {
            EXPECT_TRUE(messages.messages().isEmpty()) << c.sql;
        } else {
            ASSERT_EQ(messages.messages().size(), 1) << c.sql;
            EXPECT_EQ(messages.messages().last().title, "Error in query....");
            EXPECT_EQ(messages.messages().last().style, vb::Information);
        }
    }
    EXPECT_EQ(executionTestCount(child, "SELECT COUNT(*) FROM Products WHERE UnitPrice > 0"), 4);
    EXPECT_EQ(frame->statusText(), "Ready");
}

TEST_F(QueryExecution, DistinctAndTopRecordsChangeTheStatement)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    child->DistinctRecords();
    EXPECT_TRUE(child->designer()->DistinctRecords());
    child->DistinctRecords();
    EXPECT_FALSE(child->designer()->DistinctRecords());

    QString shownValue;
    bool shownPercent = true;
    ScriptedModal modal([&](QDialog &dialog) {
        auto *top = qobject_cast<frmSelectTop *>(&dialog);
        shownValue = top->txtValue->text();
        shownPercent = top->chkPercent->isChecked();
        top->txtValue->setText(" 25 ");
        top->chkPercent->setChecked(true);
        top->cmdAccept_Click();
        return 0;
    });
    child->SelectTopRecords();
    EXPECT_EQ(shownValue, "");
    EXPECT_FALSE(shownPercent);
    EXPECT_EQ(child->designer()->SelectTopRecords(), "25%");
    child->SelectTopRecords();
    EXPECT_EQ(shownValue, "25");
    EXPECT_TRUE(shownPercent);
}

TEST(SelectTopDialog, AcceptsNumbersAndPercentagesAndRefusesTheRest)
{
    ScriptedMessages messages;
    const struct { const char *text; bool percent; bool closes; const char *message; const char *result; } cases[] = {
        {" 25 ", false, true, nullptr, "25"},
        {"abc", false, false, "Please enter a valid number.", nullptr},
        {"150", true, false, "Please enter a value between 0 and 100", nullptr},
        {"150", false, true, nullptr, "150"},
        {"", true, true, nullptr, ""},
        {"12.5", true, true, nullptr, "12.5%"},
    };
    for (const auto &c : cases) {
        messages.clear();
        bool closed = false;
        ScriptedModal modal([&](QDialog &dialog) {
            auto *top = qobject_cast<frmSelectTop *>(&dialog);
            top->txtValue->setText(QString::fromLatin1(c.text));
            top->chkPercent->setChecked(c.percent);
            top->cmdAccept_Click();
            closed = top->result() == QDialog::Accepted;
            if (!closed)
                top->cmdCancel_Click();
            return 0;
        });
        const QString result = modDVDemo::PromptTopRecords("7");
        EXPECT_EQ(closed, c.closes) << c.text;
        if (c.message)
            EXPECT_EQ(messages.lastPrompt(), QString::fromLatin1(c.message)) << c.text;
        else
            EXPECT_TRUE(messages.messages().isEmpty()) << c.text;
        // A refused value is cancelled here: the value stays.
        EXPECT_EQ(result, c.result ? QString::fromLatin1(c.result) : QStringLiteral("7")) << c.text;
    }
    // The close box cancels too.
    ScriptedModal closeBox([](QDialog &dialog) {
        qobject_cast<frmSelectTop *>(&dialog)->txtValue->setText("3");
        dialog.reject();
        return 0;
    });
    EXPECT_EQ(modDVDemo::PromptTopRecords("10%"), "10%");
}

// A statement that returns no rows shows an empty grid and says so in the record indicator.
TEST_F(QueryExecution, AnEmptyResultSaysNoRecords)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    typeSql(child, "SELECT ProductName FROM Products WHERE ProductID < 0");
    pressToolButton(child, "execute_query");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    ASSERT_TRUE(child->resultsGrid()->model());
    EXPECT_EQ(child->resultsGrid()->model()->rowCount(), 0);
    EXPECT_EQ(child->gridInfo()->text(), "No records");
    clickDesignTab(child);
    typeSql(child, "SELECT ProductName FROM Products");
    pressToolButton(child, "execute_query");
    EXPECT_EQ(child->gridInfo()->text(), "Record 1");
}

// The line under the results says why their rows cannot be saved. At the window's width it opens
// at, the whole of that text shows, wrapped over more than one line, below the grid and inside the
// results tab; rows that can be saved bring the strip back to one line and the grid back down.
TEST_F(QueryExecution, TheReadOnlyReasonUnderTheResultsShowsWholeAtTheWindowsWidth)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    EXPECT_EQ(runTyped(child, "SELECT ProductName FROM Products"), QString());
    clickResultsTab(child);
    QLabel *line = child->gridInfo();
    QTableView *grid = child->resultsGrid();
    const int oneLineBottom = grid->geometry().bottom();
    const int oneLineHeight = line->height();
    ASSERT_EQ(line->text(), "Record 1");

    EXPECT_EQ(runTyped(child, "SELECT ProductName FROM Products UNION SELECT ProductName FROM Products"), QString());
    clickResultsTab(child);
    ASSERT_TRUE(line->text().endsWith(QStringLiteral("Read-only: the rows come from a compound query (UNION), so which "
                                                     "table, if any, each row was read from cannot be told.")))
        << line->text().toStdString();
    screenshotIfAsked(*child, QStringLiteral("query-read-only-reason-wrapped"));
    // The text as drawn in the label's width needs no more height than the label has.
    const QRect needed = line->fontMetrics().boundingRect(QRect(0, 0, line->width(), 10000), Qt::TextWordWrap, line->text());
    EXPECT_LE(needed.height(), line->height()) << line->width();
    EXPECT_LE(needed.width(), line->width());
    EXPECT_GT(line->height(), oneLineHeight);
    // The strip lies inside the results tab, below the grid, which gave up the room it takes.
    QWidget *strip = line->parentWidget();
    QWidget *tab = strip->parentWidget();
    EXPECT_TRUE(tab->rect().contains(strip->geometry())) << strip->geometry().bottom() << " " << tab->height();
    EXPECT_TRUE(strip->rect().contains(line->geometry()));
    EXPECT_LT(grid->geometry().bottom(), strip->geometry().top());
    EXPECT_LT(grid->geometry().bottom(), oneLineBottom);
    EXPECT_EQ(line->toolTip(), line->text());

    // In a window too small for the whole text the grid keeps half the tab.
    QMdiSubWindow *window = frame->area()->activeSubWindow();
    const QSize opened = window->size();
    window->resize(280, 260);
    QApplication::processEvents();
    EXPECT_GE(grid->height(), tab->height() / 2 - 1) << tab->height();
    EXPECT_TRUE(tab->rect().contains(strip->geometry()));
    EXPECT_LT(grid->geometry().bottom(), strip->geometry().top());
    window->resize(opened);
    QApplication::processEvents();

    EXPECT_EQ(runTyped(child, "SELECT ProductName FROM Products"), QString());
    clickResultsTab(child);
    EXPECT_EQ(line->text(), "Record 1");
    EXPECT_EQ(line->height(), oneLineHeight);
    EXPECT_EQ(grid->geometry().bottom(), oneLineBottom);
}
