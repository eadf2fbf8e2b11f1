// The saved-query text: exact form on saving, the same model after loading, and load errors.
#include "DelvaneTestSupport.h"
#include "tests/support/FileSystemFaults.h"
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/grid/qfGrid.h"
#include "delvane/grid/qfGridColumn.h"
#include "delvane/grid/qfGridColumns.h"
#include "delvane/grid/qfGridComboItems.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvSQLPane.h"
#include "delvane/model/QueryTextLines.h"

#include <QPlainTextEdit>

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Line end of the saved text. The tests join hand-written lines with it, so such a list ends with
// an empty string where the last line needs its break too.
const QString kCrLf = QStringLiteral("\r\n");

// Three tables, two joins with indicators, grid rows with criteria, sort, grouping, a parameter.
void buildModel(dvDelvane &d)
{
    // With three arguments the caption also serves as the table name. "o" is given the name Orders
    // in addition, so a mix-up of Caption and TagVariant shows in the text.
    dvEntity *customers = addTable(d, "Customers", {"ID", "Name", "Region"});
    dvEntity *orders = addTable(d, "o", {"ID", "CustomerID", "Total"}, "Orders");
    dvEntity *lines = addTable(d, "Lines", {"OrderID", "Qty"});
    // Each table gets some of its four measures changed and keeps the rest, so the saved text
    // shows both set values and the defaults of 0 for Top and Left and 2000 for Width and Height.
    // 2500.5 has an exact float form, which lets the tests compare it without a tolerance.
    customers->setControlLeft(120);
    customers->setControlTop(240);
    orders->setControlWidth(2500.5f);
    lines->setControlHeight(1600);
    dvRelationship *r1 = join(orders, "CustomerID", customers, "ID", 1);
    // The two joins mark opposite ends, so a swap of left and right on saving or loading cannot go
    // unnoticed.
    r1->setRightIndicator(IndicatorImage);
    dvRelationship *r2 = join(lines, "OrderID", orders, "ID", 2);
    r2->setLeftIndicator(IndicatorImage);

    QueryGrid *g = d.Grid();
    g->setShowGroupBy(true);
    // Row 1 is never given a grouping here. The "Group By" that the expected text has in cell 1,7
    // comes from the grid itself.
    g->ColumnChecked("Name", "Customers");  // Group By
    g->ColumnChecked("Total", "o");
    // The cell's text and its tag are set separately. The text "Sum" is what gets saved; the tag
    // "SUM" does not appear in the saved text, and a load has to restore it.
    g->setValue(2, Variant("group_by"), Variant("Sum"));
    g->setTagVariant(2, Variant("group_by"), Variant("SUM"));
    g->setValue(2, Variant("alias"), Variant("Amount"));
    g->setValue(2, Variant("criteria"), Variant("> 100"));
    g->setValue(2, Variant("sort_type"), Variant("Descending"));
    g->setValue(2, Variant("sort_order"), Variant(1));
    g->ColumnChecked("Region", "Customers");
    // Row 3 filters without being shown: its output is off and its grouping is Where. It also
    // fills the first "or" column, so criteria of one row spread over two cells.
    g->setValue(3, Variant("output"), Variant(false));
    g->setValue(3, Variant("group_by"), Variant("Where"));
    g->setTagVariant(3, Variant("group_by"), Variant("WHERE"));
    g->setValue(3, Variant("criteria"), Variant("= ?PARAM('Region', 'North')"));
    g->setValue(3, Variant("or1"), Variant("= 'South'"));
    d.Sql()->SQLSyntax = SQLSyntaxMSSQL;
    // The line break is deliberate: it forces the statement to be written under its escaped key,
    // on one line.
    d.Sql()->setStatement("SELECT Customers.Name\r\nFROM Customers");
}

QString expectedText(const dvDelvane &d)
{
    // Blocks come in a fixed order: tables as they were added, then joins, then the grid settings,
    // the cells and the SQL settings. Keys inside a block are indented by four spaces, and the
    // comparison is exact, so a change in order or indentation fails it.
    QStringList l{
        "Version=1.0.0",
        "ConnectionString=",
        "Begin Entity", "    Caption=Customers", "    TagVariant=Customers", "    Top=240", "    Left=120",
        "    Width=2000", "    Height=2000", "End Entity",
        "Begin Entity", "    Caption=o", "    TagVariant=Orders", "    Top=0", "    Left=0",
        "    Width=2500.5", "    Height=2000", "End Entity",
        "Begin Entity", "    Caption=Lines", "    TagVariant=Lines", "    Top=0", "    Left=0",
        "    Width=2000", "    Height=1600", "End Entity",
        "Begin Relationship", "    ItemData=1", "    LeftIndicator=0", "    RightIndicator=1", "    Source=o",
        "    SourceItemIndex=CustomerID", "    Target=Customers", "    TargetItemIndex=ID", "End Relationship",
        "Begin Relationship", "    ItemData=2", "    LeftIndicator=1", "    RightIndicator=0", "    Source=Lines",
        "    SourceItemIndex=OrderID", "    Target=o", "    TargetItemIndex=ID", "End Relationship",
        "Begin GridPaneData", "    DateFormat=dd-mmm-yyyy", "    DateFormatStyle=0", "    ShowGroupBy=True",
        "End GridPaneData",
        "Begin GridData",
    };
    // Keys are "row,column", both counted from 1. Columns 1 to 9 are name, alias, table, output,
    // sort type, sort order, grouping, criteria and the first "or". Cells left out here are
    // expected to be empty.
    const QMap<QString, QString> cells{
        {"1,1", "Name"}, {"1,3", "Customers"}, {"1,4", "True"}, {"1,7", "Group By"},
        {"2,1", "Total"}, {"2,2", "Amount"}, {"2,3", "o"}, {"2,4", "True"}, {"2,5", "Descending"}, {"2,6", "1"},
        {"2,7", "Sum"}, {"2,8", "> 100"},
        {"3,1", "Region"}, {"3,3", "Customers"}, {"3,4", "False"}, {"3,7", "Where"},
        {"3,8", "= ?PARAM('Region', 'North')"}, {"3,9", "= 'South'"},
    };
    // Empty cells are written as well: a missing key gives an empty string, so row 4 begins with "
    // 4,1=". Seven rows of 11 columns make 77 lines.
    for (int r = 1; r <= d.Grid()->RowCount(); ++r)
        for (int c = 1; c <= 11; ++c) {
            const QString key = QStringLiteral("%1,%2").arg(r).arg(c);
            l << "    " + key + "=" + cells.value(key);
        }
    // The doubled backslashes put a backslash and a letter into the text, not a real line break.
    // With a real one the statement would spread over two lines of the file.
    l << "End GridData" << "Begin SQLData" << "    LikeOperator=*" << "    Locked=False" << "    SQLSyntax=1"
      << "    SQLStatement:escaped=SELECT Customers.Name\\r\\nFROM Customers" << "End SQLData";
    return l.join(kCrLf) + kCrLf;
}

QString saved(dvDelvane &d)
{
    QString text;
    // With true as the second argument the string receives the text; without it the string is the
    // path of the file to write.
    d.SaveQuery(text, true);
    return text;
}

} // namespace

TEST(SavedQueryText, SavesTheModelExactly)
{
    dvDelvane d;
    buildModel(d);
    // Three rows are filled and the grid still has its seven. Checked apart from the text, a
    // changed row count is easy to tell from a changed line format.
    EXPECT_EQ(d.Grid()->RowCount(), 7);
    EXPECT_EQ(saved(d), expectedText(d));
}

TEST(SavedQueryText, LoadingGivesTheSameModel)
{
    dvDelvane source;
    buildModel(source);
    const QString text = saved(source);

    dvDelvane d;
    // The model's connection string is empty, so the load has to manage with what the text holds.
    d.setConnectOnLoad(false);
    int refreshes = 0;
    QObject::connect(&d, &dvDelvane::RefreshSQL, [&] { ++refreshes; });
    QString sql, connection;
    // The arguments after the text say that it is text and not a path, and that the model is
    // wanted and not just the statement and connection, which are handed back through the two
    // pointers.
    ASSERT_TRUE(d.LoadQuery(text, true, false, &sql, &connection));
    // Just the fact of a refresh is required here; how often the statement is written is checked
    // by the test with bound panes.
    EXPECT_GT(refreshes, 0);
    EXPECT_EQ(sql, "SELECT Customers.Name\r\nFROM Customers");
    ASSERT_EQ(d.Entities()->Count(), 3);
    // A string looks a table up by its caption, so "o" finds it and the table name is read from
    // TagVariant. A number, as in Variant(1) further down, is a position counted from 1.
    dvEntity *o = d.Entities()->Item(Variant("o"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->TagVariant().toString(), "Orders");
    EXPECT_EQ(o->ControlWidth(), 2500.5f);
    EXPECT_EQ(d.Entities()->Item(Variant("Customers"))->ControlLeft(), 120);
    // Tags are not in the saved text, so these two values were worked out from the cell texts
    // "Sum" and "Group By" during the load.
    EXPECT_EQ(d.Grid()->TagVariant(2, Variant("group_by")).toString(), "SUM");
    EXPECT_EQ(d.Grid()->TagVariant(1, Variant("group_by")).toString(), "GROUP BY");
    EXPECT_EQ(d.Grid()->text(3, "criteria"), "= ?PARAM('Region', 'North')");
    // The text has cells up to column 11, and loading a cell in the last column adds a new spare
    // one after it, even when the cell is empty. That makes 12.
    EXPECT_EQ(d.Grid()->ColumnCount(), 12); // the spare "Or..." column
    EXPECT_EQ(d.Grid()->column(12).caption, "Or...");
    EXPECT_EQ(d.Sql()->SQLSyntax, SQLSyntaxMSSQL);
    // Joins need their rows on the diagram; without a connection the rows come with the text.
    EXPECT_EQ(o->Relationships()->Count(), 0);

    dvDelvane withRows;
    // The switch is needed on both designers: here so that the rows are written, and on the
    // loading one so that they are read. It is off by default, which is why the joins were dropped
    // above although the load succeeded.
    withRows.setSaveLoadEntityItems(true);
    buildModel(withRows);
    // The property goes in as a number and comes back as text, so the check below compares it with
    // "131".
    withRows.Entities()->Item(Variant("o"))->Items()->Item(Variant("Total"))->Properties()->Add(Variant(131), Variant("data_type"));
    const QString rowsText = saved(withRows);
    dvDelvane back;
    back.setConnectOnLoad(false);
    back.setSaveLoadEntityItems(true);
    ASSERT_TRUE(back.LoadQuery(rowsText, true));
    dvEntity *lines = back.Entities()->Item(Variant("Lines"));
    ASSERT_EQ(lines->Relationships()->Count(), 1);
    EXPECT_EQ(lines->Relationships()->Item(Variant(1))->LeftIndicator(), IndicatorImage);
    EXPECT_EQ(lines->Relationships()->Item(Variant(1))->SourceItemIndex().toString(), "OrderID");
    EXPECT_EQ(back.Entities()->Item(Variant("o"))->Items()->Item(Variant("Total"))->Properties()->valueOf("data_type").toString(), "131");
    back.setSaveLoadEntityItems(true);
    back.Sql()->setStatement(withRows.Sql()->statement());
    // Saving the loaded model gives the same text, apart from cells that now hold text.
    EXPECT_EQ(saved(back).count("\r\n"), rowsText.count("\r\n") + 7); // one more grid column
}

TEST(SavedQueryText, KeysInOtherCaseAndUnknownLines)
{
    // Block names and the required keys Caption and TagVariant are found in any case. The optional
    // "height" and "locked" differ from the saved spelling and leave the defaults in place, while
    // "Width" is spelled as saved and is read. Neither the unknown key nor the version 9.9.9 stops
    // the load.
    const QString text = QStringList{
        "Version=9.9.9", "begin entity", "    caption=T1", "    TAGVARIANT=Table1", "    height=999", "    Width=1234",
        "    Unknown=whatever", "END ENTITY", "Begin SQLData", "    SQLSyntax=3", "    locked=True", "End SQLData", ""}
                             .join(kCrLf);
    dvDelvane d;
    d.setConnectOnLoad(false);
    ASSERT_TRUE(d.LoadQuery(text, true));
    dvEntity *t = d.Entities()->Item(Variant("T1"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TagVariant().toString(), "Table1");
    EXPECT_EQ(t->NormalHeight(), 2000); // an optional key in another case is ignored
    EXPECT_EQ(t->ControlWidth(), 1234);
    EXPECT_EQ(d.Sql()->SQLSyntax, SQLSyntaxAccess);
    EXPECT_FALSE(d.Sql()->Locked);
}

TEST(SavedQueryText, TablesKnownByOneNameLoadUnderTheirSavedCaptions)
{
    // Captions a file holds are kept, also for a pair that would get an alias when added now.
    const QList<QStringList> orders{{"genre", "public.genre"}, {"public.genre", "genre"}, {"g1", "genre", "public.genre"}};
    for (const QStringList &captions : orders) {
        SCOPED_TRACE(captions.join(", ").toStdString());
        QStringList lines{"Version=1.0.0"};
        for (const QString &caption : captions)
            lines << "Begin Entity" << "    Caption=" + caption
                  << "    TagVariant=" + (caption == "g1" ? QStringLiteral("genre") : caption) << "End Entity";
        lines << "";
        dvDelvane d;
        d.setConnectOnLoad(false);
        // The separator is set before the load, so "public.genre" can be understood as genre
        // within a schema while the tables are being added.
        d.Properties()->Add(Variant("."), Variant("SCHEMA_SEPARATOR"));
        ASSERT_TRUE(d.LoadQuery(lines.join(kCrLf), true));
        QStringList loaded;
        // The captions are gathered in the order of the collection, so the comparison checks their
        // order as well as their spelling.
        for (const dvEntity *e : *d.Entities())
            loaded << e->Caption();
        EXPECT_EQ(loaded, captions);
        EXPECT_EQ(d.Entities()->Item(Variant("public.genre"))->TagVariant().toString(), "public.genre");
        EXPECT_EQ(d.Entities()->Item(Variant("genre"))->TagVariant().toString(), "genre");
        const QString again = saved(d);
        // The breaks on both sides make this match a whole line; a caption with something appended
        // would not pass.
        for (const QString &caption : captions)
            EXPECT_TRUE(again.contains(kCrLf + "    Caption=" + caption + kCrLf)) << again.toStdString();
    }
}

TEST(SavedQueryText, MalformedTextFailsWithTheLoadError)
{
    // The inner value is the number of the underlying error, which the load error repeats in
    // square brackets.
    struct Case { const char *name; QString text; long inner; };
    const Case cases[] = {
        {"empty", "", 62},
        {"caption missing", "Begin Entity\r\n    Caption =T\r\n    TagVariant=T\r\nEnd Entity\r\n", 5},
        {"repeated key", "Begin Entity\r\n    Caption=T\r\n    Caption=U\r\n", vbErr::DuplicateKey},
        {"grid key without comma", "Begin GridData\r\n    12=x\r\nEnd GridData\r\n", vbErr::SubscriptOutOfRange},
        {"grid key not a number", "Begin GridData\r\n    a,1=x\r\nEnd GridData\r\n", vbErr::TypeMismatch},
        {"row below 1", "Begin GridData\r\n    0,1=x\r\nEnd GridData\r\n", vbErr::SubscriptOutOfRange},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dvDelvane d;
        d.setConnectOnLoad(false);
        QList<int> infos;
        // The load runs twice per case, once for the message and once for the number, so the list
        // collects the notices of both runs. The check below takes the first two, which belong to
        // the first run.
        QObject::connect(&d, &dvDelvane::Info, [&](int &info, Variant &) { infos << info; });
        const QString message = errorTextOf([&] { d.LoadQuery(c.text, true); });
        EXPECT_EQ(errorNumberOf([&] { d.LoadQuery(c.text, true); }), ErrorLoadingQuery);
        EXPECT_TRUE(message.startsWith(QStringLiteral("An error occured while loading the query.\r\n[%1] ").arg(c.inner)))
            << message.toStdString();
        // The closing notice has to come even when the load fails, or a caller that shows progress
        // between the two would never end it.
        EXPECT_EQ(infos.mid(0, 2), (QList<int>{InfoLoadingQuery, InfoDone}));
    }
    dvDelvane d;
    EXPECT_EQ(errorNumberOf([&] { d.LoadQuery("/no/such/file.dvq"); }), ErrorLoadingQuery);
}

namespace {

// Keeps a test that would wait on a pipe from hanging the suite: unless finish() comes first, it
// opens the pipe for writing after a minute and closes it again, which ends any read waiting on
// it, and says so through released().
class PipeRelease
{
public:
    explicit PipeRelease(const QString &path)
        : m_path(QFile::encodeName(path)), m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // The condition is tested before waiting and after each wake-up, so a finish() that
              // comes before the thread starts to wait is not missed, and a chance wake-up does
              // not end the minute early.
              if (m_done.wait_for(lock, std::chrono::minutes(1), [this] { return m_finished; }))
                  return;
              // Set before the pipe is opened, so the timeout is on record even if the opening
              // fails.
              m_released = true;
              // Without O_NONBLOCK this call would itself wait for a reader, and the join in
              // finish() could hang. With it, opening a pipe that nobody reads fails at once.
              const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    // Destroying a thread that has not been joined ends the program, so the destructor calls
    // finish() for a test that left early.
    ~PipeRelease() { finish(); }
    void finish()
    {
        {
            // The flag changes under the mutex. Otherwise the thread could test it, miss the
            // change and then sleep through the notification.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        // After the first call the thread is no longer joinable, which makes a second finish(),
        // such as the one from the destructor, harmless.
        if (m_thread.joinable())
            m_thread.join();
    }
    // Read without the mutex, so call it after finish(): the join there makes sure the thread's
    // last write is visible.
    bool released() const { return m_released; }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_released = false;
    // Has to stay the last member. Members are initialised in the order of declaration, and the
    // thread uses the mutex, the condition and both flags as soon as it starts.
    std::thread m_thread;
};

} // namespace

TEST(SavedQueryText, APathThatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath("query.dvq");
    // Opening a pipe for reading normally waits until somebody opens it for writing, so a load
    // that tried it would stop here for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir(dir.path()).mkdir("folder.dvq");

    struct Case { const char *name; QString path; };
    const Case cases[] = {
        {"a pipe with no writer", pipe},
        {"a folder", dir.filePath("folder.dvq")},
        {"a device", "/dev/null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dvDelvane d;
        d.setConnectOnLoad(false);
        // A new guard for each case, since a finished one cannot be started again. It watches the
        // pipe in the other cases too, where it has nothing to do.
        PipeRelease guard(pipe);
        const QString message = errorTextOf([&] { d.LoadQuery(c.path); });
        guard.finish();
        EXPECT_FALSE(guard.released()) << "the load waited on the pipe until it was released";
        EXPECT_EQ(message, "An error occured while loading the query.\r\n[75] Path/File access error: " + c.path
                               + " is not a regular file.");
        EXPECT_EQ(d.Entities()->Count(), 0);
    }

    // A link to a saved query is read as the query it leads to.
    dvDelvane source;
    buildModel(source);
    QString file = dir.filePath("real.dvq");
    ASSERT_TRUE(source.SaveQuery(file));
    // On the platform these tests use, this makes a symbolic link, so the check for a regular file
    // has to look at the target and not at the link.
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.dvq")));
    dvDelvane back;
    back.setConnectOnLoad(false);
    ASSERT_TRUE(back.LoadQuery(dir.filePath("link.dvq")));
    EXPECT_EQ(back.Entities()->Count(), 3);
}

// Grid lines: a cell in the given row for every column from 11 up to lastColumn, each one
// making the next spare column, then a cell at (row, column).
QString gridText(int row, int lastColumn, int column)
{
    QString text = QStringLiteral("Begin GridData\r\n");
    // A lastColumn below 11 writes none of these cells. For example, (1, 12, 13) gives 1,11 and
    // 1,12 with "or" and then 1,13 with "x".
    for (int c = 11; c <= lastColumn; ++c)
        text += QStringLiteral("    1,%1=or\r\n").arg(c);
    text += QStringLiteral("    %1,%2=x\r\nEnd GridData\r\n").arg(row).arg(column);
    return text;
}

TEST(SavedQueryText, AGridLargerThanTheGridCanHoldFailsTheLoadBeforeItIsBuilt)
{
    const int rows = QueryGrid::MaxLoadedRows, columns = QueryGrid::MaxLoadedColumns;
    // The last row and the last column load; no spare column is made beyond the last.
    for (const auto &[row, lastColumn, column, columnCount] :
         {std::tuple{rows, 0, 1, 11}, std::tuple{1, columns - 1, columns, columns}}) {
        dvDelvane d;
        d.setConnectOnLoad(false);
        ASSERT_TRUE(d.LoadQuery(gridText(row, lastColumn, column), true));
        EXPECT_EQ(d.Grid()->RowCount(), row);
        EXPECT_EQ(d.Grid()->ColumnCount(), columnCount);
        EXPECT_EQ(d.Grid()->text(row, QString::number(column)), "x");
    }
    struct Case { const char *name; QString text; };
    const Case cases[] = {
        {"a far row", gridText(32767, 0, 1)},
        {"one row too many", gridText(rows + 1, 0, 1)},
        {"one column too many", gridText(1, columns, columns + 1)},
        // A new column per line stops at the first beyond the last, before the far row.
        {"a new column per line", gridText(32767, 2 * columns, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dvDelvane d;
        d.setConnectOnLoad(false);
        const QString message = errorTextOf([&] { d.LoadQuery(c.text, true); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("An error occured while loading the query.\r\n[9] ")))
            << message.toStdString();
        // A failed load may leave part of the grid behind, so the row and column counts are
        // checked against the limits and not against zero.
        EXPECT_LE(d.Grid()->RowCount(), rows);
        EXPECT_LE(d.Grid()->ColumnCount(), columns);
    }
}

TEST(SavedQueryText, EmptyDesignerAndFilesAndParametersOnly)
{
    dvDelvane d;
    const QString text = saved(d);
    // Version and connection, five lines of grid settings, the two lines around the cells, 7 rows
    // of 11 cells, and six lines of SQL settings.
    EXPECT_EQ(text.count("\r\n"), 2 + 5 + 2 + 77 + 6);
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(text.count("\n"), text.count("\r\n"));

    QTemporaryDir dir;
    QString path = dir.filePath("Query.dvq");
    buildModel(d);
    ASSERT_TRUE(d.SaveQuery(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), saved(d));

    dvDelvane other;
    other.setConnectOnLoad(false);
    // The starting value shows that the load really writes the empty connection string and does
    // not leave the variable alone.
    QString sql, connection = "unchanged?";
    // With the third argument true, the statement and connection are handed back and the model
    // stays empty.
    ASSERT_TRUE(other.LoadQuery(path, false, true, &sql, &connection));
    EXPECT_EQ(other.Entities()->Count(), 0);
    EXPECT_EQ(sql, "SELECT Customers.Name\r\nFROM Customers");
    EXPECT_EQ(connection, "");
}

TEST(SavedQueryText, ASaveOnADiskWithoutRoomKeepsTheQuerySavedBeforeWholeAndSaysWhy)
{
    // A statement of 7,154 characters: its saved text needs more than one 4 KB page.
    const QString longStatement = QStringLiteral("SELECT Customers.Name FROM Customers WHERE Customers.Name IN ('")
                                  + QString(7154 - 65, QLatin1Char('x')) + QStringLiteral("')");
    ASSERT_EQ(longStatement.size(), 7154);
    struct Case
    {
        const char *size;
        bool full;
        bool savedBefore;
    };
    const Case cases[] = {{"4k", false, false}, {"4k", false, true},  {"8k", false, true},
                          {"8k", false, false}, {"16k", false, true}, {"256k", true, true}};
    // Rounds up to whole pages: 4096 bytes take one page, 4097 take two.
    const auto pages = [](qsizetype bytes) { return (bytes + 4095) / 4096; };
    int mounted = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.size) + (c.full ? " full" : "") + (c.savedBefore ? " over a saved query" : ""));
        QTemporaryDir dir;
        // Declared after the folder and so destroyed before it; the folder is still there when the
        // disk is given up.
        const SmallFileSystem disk(dir.path(), c.size);
        if (!disk.mounted())
            continue;
        ++mounted;
        QString path = dir.filePath(QStringLiteral("Orders.dvq"));
        dvDelvane d;
        d.Sql()->setStatement(QStringLiteral("SELECT 1"));
        QByteArray before;
        if (c.savedBefore) {
            ASSERT_TRUE(d.SaveQuery(path));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        if (c.full)
            disk.fill();
        d.Sql()->setStatement(longStatement);
        // Whether the disk (4 KB pages) holds the new text beside the one saved before.
        const bool room = !c.full
                          && pages(saved(d).toUtf8().size()) + pages(before.size())
                                 <= QByteArray(c.size).chopped(1).toInt() / 4;
        const QString message = errorTextOf([&] { d.SaveQuery(path); });

        // Either the new text whole or the old one whole with the disk's reason; read back by the
        // designer as it stands in the file.
        QFile f(path);
        // A file that cannot be opened counts as empty, which is also what "before" holds when
        // nothing was saved earlier.
        const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        QString sql;
        dvDelvane reader;
        reader.setConnectOnLoad(false);
        if (message.isEmpty()) {
            EXPECT_EQ(QString::fromUtf8(now), saved(d));
            ASSERT_TRUE(reader.LoadQuery(path, false, true, &sql));
            EXPECT_EQ(sql, longStatement);
        } else {
            EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << message.toStdString();
            EXPECT_EQ(now, before);
            if (c.savedBefore) {
                ASSERT_TRUE(reader.LoadQuery(path, false, true, &sql));
                EXPECT_EQ(sql, QStringLiteral("SELECT 1"));
            }
        }
        // Ties the outcome to the page count: the save must succeed where both texts fit and fail
        // where they do not.
        EXPECT_EQ(message.isEmpty(), room) << message.toStdString();
    }
    if (mounted == 0)
        GTEST_SKIP() << "no small file system could be mounted here (that needs the right to mount)";
}

TEST(SavedQueryText, LineBreaksInValuesComeBackByteForByte)
{
    dvDelvane d;
    addTable(d, "T", {"a"}, "Odd\rName");
    d.Grid()->ColumnChecked("a", "T");
    const QString crlf = "= 'line1\r\nline2'";
    // In the text itself, "\r\n" after "new" is backslashes and letters, followed by a real
    // carriage return. Unless backslashes are escaped as well, reading would turn those letters
    // into line breaks.
    const QString mixed = "= 'C:\\new\\r\\n\rend\n'"; // backslashes, letters after them, a lone CR, an LF
    // Lines end at CR LF, so a lone line feed can stand inside a value as it is. This cell is
    // therefore saved under its plain key.
    const QString lf = "= 'line1\nline2'";
    d.Grid()->setValue(1, Variant("criteria"), Variant(crlf));
    d.Grid()->setValue(1, Variant("or1"), Variant(mixed));
    d.Grid()->setValue(1, Variant("or2"), Variant(lf));
    d.Sql()->setStatement("SELECT T.a\r\nFROM T\rWHERE x");
    const QString text = saved(d);
    // Every line is one key: a value with a CR is written escaped under its marked key, the
    // statement too, whose line breaks are kept as typed.
    for (const QString &line : text.split("\r\n"))
        EXPECT_FALSE(line.contains('\r')) << line.toStdString();
    // The first "=" ends the key and the second belongs to the criteria, so a reader has to split
    // at the first one.
    EXPECT_TRUE(text.contains("    1,8:escaped== 'line1\\r\\nline2'\r\n"));
    EXPECT_TRUE(text.contains("    1,10=" + lf + "\r\n"));
    EXPECT_TRUE(text.contains("    SQLStatement:escaped=SELECT T.a\\r\\nFROM T\\rWHERE x\r\n"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("q.dvq");
    QString file = path;
    d.SaveQuery(file);
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "text");
        dvDelvane back;
        back.setConnectOnLoad(false);
        ASSERT_TRUE(fromFile ? back.LoadQuery(path) : back.LoadQuery(text, true));
        EXPECT_EQ(back.Grid()->text(1, "criteria"), crlf);
        EXPECT_EQ(back.Grid()->text(1, "or1"), mixed);
        EXPECT_EQ(back.Grid()->text(1, "or2"), lf);
        ASSERT_EQ(back.Entities()->Count(), 1);
        EXPECT_EQ(back.Entities()->Item(Variant(1))->TagVariant().toString(), "Odd\rName");
        EXPECT_EQ(back.Grid()->RowCount(), d.Grid()->RowCount());
        EXPECT_TRUE(saved(back).contains("    1,8:escaped== 'line1\\r\\nline2'\r\n")); // saved again alike
    }
    // The statement reads back as it was typed.
    QString statement;
    dvDelvane reader;
    reader.setConnectOnLoad(false);
    ASSERT_TRUE(reader.LoadQuery(text, true, true, &statement));
    EXPECT_EQ(statement, "SELECT T.a\r\nFROM T\rWHERE x");

    // A text saved before the mark existed reads as written, backslashes and all.
    const QString older = QStringList{"Begin GridData", "    1,8== 'a\\r\\n'", "    1,9== 'b\nc'", "End GridData", ""}.join(kCrLf);
    dvDelvane old;
    old.setConnectOnLoad(false);
    ASSERT_TRUE(old.LoadQuery(older, true));
    EXPECT_EQ(old.Grid()->text(1, "criteria"), "= 'a\\r\\n'");
    EXPECT_EQ(old.Grid()->text(1, "or1"), "= 'b\nc'");
}

// A saved query of `count` blocks made by `block` (numbered from 0).
QString repeatedBlocks(int count, const std::function<QString(int)> &block)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += block(i);
    return text;
}

TEST(SavedQueryText, AQueryBeyondTheTablesJoinsOrCellSizeAQueryHoldsFailsTheLoad)
{
    auto entity = [](int i) {
        // The number goes into both places, so captions stay distinct. Caption and TagVariant are
        // all a table block needs.
        return QStringLiteral("Begin Entity\r\n    Caption=T%1\r\n    TagVariant=T%1\r\nEnd Entity\r\n").arg(i);
    };
    auto join = [](int) {
        // Neither A nor B is in the text, so no join can be made from these blocks; the limit
        // counts the blocks as they are read.
        return QStringLiteral("Begin Relationship\r\n    Source=A\r\n    SourceItemIndex=1\r\n    Target=B\r\n"
                              "    TargetItemIndex=1\r\nEnd Relationship\r\n");
    };
    auto cell = [](qsizetype length) {
        return QStringLiteral("Begin GridData\r\n    1,8=") + QString(length, QLatin1Char('x'))
               + QStringLiteral("\r\nEnd GridData\r\n");
    };
    {
        // The longest cell loads.
        dvDelvane d;
        d.setConnectOnLoad(false);
        ASSERT_TRUE(d.LoadQuery(cell(QueryGrid::MaxLoadedCellLength), true));
        EXPECT_EQ(d.Grid()->text(1, "criteria").size(), QueryGrid::MaxLoadedCellLength);
    }
    // The blocks before the first one beyond are loaded (the most tables), then the load fails.
    const int standardRows = dvDelvane().Grid()->RowCount();
    struct Case { const char *name; QString text; int tablesLoaded, gridRows; };
    const Case cases[] = {
        {"one table too many", repeatedBlocks(dvDelvane::MaxLoadedTables + 1, entity), dvDelvane::MaxLoadedTables,
         standardRows},
        {"one join too many", repeatedBlocks(dvDelvane::MaxLoadedRelationships + 1, join), 0, standardRows},
        {"one character too many", cell(QueryGrid::MaxLoadedCellLength + 1), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dvDelvane d;
        d.setConnectOnLoad(false);
        const QString message = errorTextOf([&] { d.LoadQuery(c.text, true); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("An error occured while loading the query.\r\n[9] ")))
            << message.left(200).toStdString();
        EXPECT_EQ(d.Entities()->Count(), c.tablesLoaded);
        EXPECT_EQ(d.Grid()->RowCount(), c.gridRows);
    }
}

TEST(SavedQueryText, AQueryThatCouldNotBeOpenedAgainIsNotSaved)
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("Query.dvq"));
    dvDelvane d;
    auto criteriaOf = [&](qsizetype length) {
        d.Grid()->setValue(1, Variant(QStringLiteral("criteria")), Variant(QString(length, QLatin1Char('x'))));
    };
    criteriaOf(QueryGrid::MaxLoadedCellLength);
    ASSERT_TRUE(d.SaveQuery(file));
    // The bytes of the good file, to be compared after the refused save.
    const QByteArray kept = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    {
        // The longest cell comes back.
        dvDelvane back;
        back.setConnectOnLoad(false);
        ASSERT_TRUE(back.LoadQuery(file));
        EXPECT_EQ(back.Grid()->text(1, "criteria").size(), QueryGrid::MaxLoadedCellLength);
    }
    // One character more: the save is refused and the file saved before stays as it was.
    criteriaOf(QueryGrid::MaxLoadedCellLength + 1);
    // The limit on saving equals the one on loading, so a file that could not be opened again is
    // never written. The check has to come before the file is touched.
    const QString message = errorTextOf([&] { d.SaveQuery(file); });
    EXPECT_TRUE(message.contains(QStringLiteral("The query cannot be saved: the grid cell 1,8 is too long")))
        << message.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kept);
    QString data;
    // Saving into a string follows the same rule, and the string gets no partial text.
    EXPECT_FALSE(errorTextOf([&] { d.SaveQuery(data, true); }).isEmpty());
    EXPECT_TRUE(data.isEmpty());
}

namespace {

// The most memory the process has held since the peak was last reset, in KiB (Linux reports it).
qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts the peak over from what the process holds now; where the system does not allow it, the
// peak so far stays and a later rise is measured against it.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

TEST(SavedQueryText, AFileLongerThanAnyQueryIsRefusedBeforeItIsRead)
{
    // Four unknown keys of 60 Mi characters in one table block: a 252 MB file, made here.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Query.dvq"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Version=1.0.0\r\nConnectionString=\r\nBegin Entity\r\n    Caption=Orders\r\n"
                   "    TagVariant=Orders\r\n");
        // One block of 1 MiB is written again and again, so making the file does not itself raise
        // the memory that is measured below.
        const QByteArray block(1 << 20, 'x');
        for (int key = 1; key <= 4; ++key) {
            file.write(QByteArray("    Unknown") + QByteArray::number(key) + '=');
            for (int mi = 0; mi < 60; ++mi)
                ASSERT_EQ(file.write(block), block.size());
            file.write("\r\n");
        }
        file.write("End Entity\r\n");
    }
    ASSERT_GT(QFileInfo(path).size(), 250000000);

    dvDelvane d;
    d.setConnectOnLoad(false);
    resetPeakMemory();
    // The peak is read after the reset and before the load, so the difference is what the load
    // added.
    const qint64 before = peakMemoryKiB();
    const QString message = errorTextOf([&] { d.LoadQuery(path); });
    const qint64 after = peakMemoryKiB();
    EXPECT_EQ(message, QStringLiteral("An error occured while loading the query.\r\n[9] The saved query is longer "
                                      "than %1 characters.").arg(QueryTextLines::MaxTextLength));
    EXPECT_EQ(d.Entities()->Count(), 0);
    // Where the system gives no figure, peakMemoryKiB() returns -1 and the memory check is left
    // out. The allowance of 16 MiB is far below the file's size, so reading it whole would exceed
    // it.
    if (before > 0) {
        EXPECT_LT(after - before, 16 * 1024) << "KiB held while refusing the file";
    }
}

TEST(SavedQueryText, AQueryWhoseSavedTextWouldBeLongerThanAnyQueryIsNotSaved)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Query.dvq"));
    dvDelvane d;
    // Cells of the longest length a cell may hold, more of them than the whole text may take.
    const QString cell(QueryGrid::MaxLoadedCellLength, QLatin1Char('c'));
    // Each of the 70 cells is just within its own limit, so the cell check passes and the length
    // of the whole text is what refuses the save.
    for (int row = 1; row <= 7; ++row)
        for (int column = 1; column <= 10; ++column)
            d.Grid()->setValue(row, Variant(column), Variant(cell));
    // SaveQuery takes its string by reference, so it gets a copy of the constant path.
    const QString message = errorTextOf([&] { QString name = file; d.SaveQuery(name); });
    EXPECT_EQ(message, QStringLiteral("The query cannot be saved: its saved text is longer than %1 characters.")
                           .arg(QueryTextLines::MaxTextLength));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(SavedQueryText, APaneBoundDesignerShowsTheLoadedQueryOnceItIsWhole)
{
    dvDelvane source;
    // The rows are saved along with the tables because without them the joins would not be
    // restored, and there would be neither a JOIN nor a line to check.
    source.setSaveLoadEntityItems(true);
    buildModel(source);
    source.Sql()->SQLSyntax = SQLSyntaxStandard;
    const QString text = saved(source);

    dvDelvane d;
    d.setConnectOnLoad(false);
    d.setSaveLoadEntityItems(true);
    dvDiagramPane diagram;
    dvGridPane grid;
    dvSQLPane sql;
    d.setDiagramPane(&diagram);
    d.setGridPane(&grid);
    d.setSQLPane(&sql);
    int writes = 0;
    // Connected after the panes are bound, so the count covers the load alone.
    QObject::connect(sql.textBox(), &QPlainTextEdit::textChanged, [&] { ++writes; });
    ASSERT_TRUE(d.LoadQuery(text, true));
    // The statement is written once, from the whole model, not once per table or join.
    EXPECT_EQ(writes, 1);
    // The saved text holds a short statement without joins. The pane has to show the one built
    // from the loaded model instead.
    EXPECT_EQ(sql.SQLStatement(), SqlWriter(&d).BuildSQLStatement());
    EXPECT_TRUE(sql.SQLStatement().contains("JOIN")) << sql.SQLStatement().toStdString();
    // The boxes stand where they were saved; the grid lists every table.
    EXPECT_EQ(d.Entities()->Item(Variant("Customers"))->ControlLeft(), 120);
    EXPECT_EQ(d.Entities()->Item(Variant("Customers"))->ControlTop(), 240);
    EXPECT_EQ(d.Entities()->Item(Variant("o"))->ControlLeft(), 0);
    ASSERT_NE(diagram.boxOf(d.Entities()->Item(Variant("Lines"))), nullptr);
    // A line for the join can be drawn only when both tables and their rows are there, so this
    // also shows that the diagram was filled from the whole model.
    ASSERT_NE(diagram.lineSetOf(d.Entities()->Item(Variant("Lines"))->Relationships()->Item(Variant(1))), nullptr);
    const qfGridComboItems *tables = grid.Grid()->Columns()->Item(Variant("table"))->ComboItems();
    EXPECT_EQ(tables->Count(), 3);
    EXPECT_EQ(grid.RowCount(), d.Grid()->RowCount());
}
