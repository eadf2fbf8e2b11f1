// Commands on the statement the SQL pane shows, typed or read by F6, on SQLite, PostgreSQL and
// MariaDB (its default sql_mode, ANSI_QUOTES, NO_BACKSLASH_ESCAPES, ANSI and ORACLE): grouping
// turned on and off through the Group By button and the grid pane's ShowGroupBy (the statement
// with exactly the change, whose rows the database's own client gives for the statement written
// by hand, or a refusal in words with the text, the query and the rows kept); Add Tables
// cancelled at the comments question; a host's join by positions; the Distinct tick; grouping
// the window's session refuses (MariaDB with ONLY_FULL_GROUP_BY) refused in words before it is
// written.
#include "delvane/diagram/frmTables.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvRelationship.h"
#include "generator/ui/query/frmSelectTop.h"
#include "delvane/model/QueryGrid.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/generator/ui/query/TypedStatementEngines.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/QueryWindowDesign.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <optional>
#include <vector>

namespace {

const QStringList kGroupingTables = {
    "CREATE TABLE Genre (GenreId INTEGER PRIMARY KEY, Name VARCHAR(20))",
    "INSERT INTO Genre VALUES (1, 'Rock'), (2, 'Jazz'), (3, 'Metal')",
    "CREATE TABLE Artist (ArtistId INTEGER PRIMARY KEY, Name VARCHAR(20))",
    "INSERT INTO Artist VALUES (1, 'Abba'), (2, 'Cream'), (3, 'Abba'), (4, 'Blur')",
    "CREATE TABLE Track (TrackId INTEGER PRIMARY KEY, Name VARCHAR(20), AlbumId INTEGER, GenreId INTEGER, "
    "Composer VARCHAR(20), Milliseconds INTEGER)",
    "INSERT INTO Track VALUES (1, 'Intro', 1, 1, 'Ann', 300000), (2, 'Coda', 1, 1, NULL, 350000), "
    "(3, 'Blue', 2, 2, 'Bo', 200000), (4, 'Red', 2, 3, 'Bo', 250000), (5, 'Gold', 3, 1, NULL, 400000), "
    "(6, 'Rain', 3, 2, 'Cy', 700000), (7, 'Snow', 3, 3, 'Cy', 150000)",
};

// Grouped statements whose items total the groups: grouping cannot go without changing their rows.
const char *const kTotallingStatements[] = {
    "SELECT AlbumId, SUM(Milliseconds) AS total FROM Track GROUP BY AlbumId ORDER BY AlbumId",
    "SELECT AlbumId, SUM(Milliseconds) AS total FROM Track GROUP BY AlbumId HAVING SUM(Milliseconds) > 600000 ORDER BY AlbumId",
    "SELECT GenreId, COUNT(*) AS n FROM Track GROUP BY GenreId HAVING COUNT(*) > 2 ORDER BY GenreId",
    "SELECT GenreId, COUNT(Composer) AS n FROM Track GROUP BY GenreId ORDER BY GenreId",
    "SELECT GenreId, COUNT(*) AS n FROM Track GROUP BY GenreId HAVING AVG(Milliseconds) > 300000 ORDER BY GenreId",
    "SELECT AlbumId, MAX(Milliseconds) AS longest FROM Track GROUP BY AlbumId HAVING MAX(Milliseconds) > 300000 ORDER BY AlbumId",
    // 'B\o' is 'Bo' where a backslash escapes (MariaDB but with NO_BACKSLASH_ESCAPES), three
    // signs elsewhere: the counts differ, and each database's own.
    "SELECT GenreId, COUNT(*) AS n FROM Track WHERE Composer <> 'B\\o' GROUP BY GenreId HAVING COUNT(*) >= 1 ORDER BY GenreId",
};

// How the grouping is asked for: the Group By button pressed as the user presses it (which turns
// over the grouping the statement shows), or the grid pane's ShowGroupBy set by a host.
struct GroupingRoad
{
    const char *name;
    std::function<void(frmDemo *, bool on)> turn;
};

} // namespace

class QueryGrouping : public MaximizedQueryFixture
{
protected:
    std::vector<TypedEngine> engines()
    {
        return typedStatementEngines(dir.filePath(QStringLiteral("music.db")), kGroupingTables, QStringLiteral("kavo_grouping_"),
                                     missingServers, {kAnsiQuotesMode, kNoBackslashMode, kAnsiMode, kOracleMode});
    }
    static std::vector<GroupingRoad> roads()
    {
        return {
            {"the Group By button",
             [](frmDemo *child, bool) {
                 clickDesignTab(child);
                 pressToolButton(child, QStringLiteral("group_by"));
                 settleWindow();
             }},
            {"ShowGroupBy",
             [](frmDemo *child, bool on) {
                 gridPaneOf(child)->setShowGroupBy(on);
                 settleWindow();
             }},
        };
    }
    // Reads the statement in the SQL pane as the user does with F6.
    void readByF6(frmDemo *child)
    {
        clickSqlPane(child);
        pressKey(Qt::Key_F6);
    }
    // The rows a run shows, or the message it raised.
    QStringList run(frmDemo *child)
    {
        messages.clear();
        clickDesignTab(child);
        clickSqlPane(child);
        pressKey(Qt::Key_F5);
        if (!messages.messages().isEmpty())
            return {QStringLiteral("message: ") + messages.lastPrompt()};
        return child->resultsGrid()->model() ? gridRows(child->resultsGrid()) : QStringList();
    }
    // The grid pane's Group By column: its width and the cell of each row that names a column.
    static QStringList groupingShown(frmDemo *child)
    {
        dvGridPane *grid = gridPaneOf(child);
        qfGrid *cells = grid->Grid();
        QStringList shown{QStringLiteral("width %1").arg(cells->Columns()->Item(Variant("group_by"))->Width() > 0 ? "> 0" : "0")};
        for (int r = 1; r <= grid->RowCount(); ++r)
            if (!grid->Value(Variant(r), Variant(gridColumn(cells, "column"))).toString().isEmpty())
                shown << grid->Value(Variant(r), Variant(gridColumn(cells, "column"))).toString() + QStringLiteral(": ")
                             + grid->Value(Variant(r), Variant(gridColumn(cells, "group_by"))).toString();
        return shown;
    }
};

// A grouped statement whose items total the groups (SUM, COUNT(*), COUNT(col), AVG, MAX, with and
// without HAVING, sorted), typed or read by F6: the grid shows its grouping, each total in its
// row. Turning grouping on changes nothing; turning it off is refused in words, twice, with the
// text byte for byte, the grid and the rows as they were, by the button and by ShowGroupBy alike.
TEST_F(QueryGrouping, GroupingOnATotallingStatementIsKeptOrRefusedInWords)
{
    for (const TypedEngine &engine : engines()) {
        for (const char *statement : kTotallingStatements) {
            const QString typed = QString::fromLatin1(statement);
            const QStringList expected = engine.rows(typed);
            ASSERT_FALSE(expected.isEmpty()) << statement;
            for (const GroupingRoad &road : roads()) {
                for (const bool read : {false, true}) {
                    SCOPED_TRACE(std::string(engine.name) + ", " + road.name + (read ? ", read by F6, " : ", typed, ") + statement);
                    frmDemo *child = openMaximized(engine.connection);
                    ASSERT_TRUE(child);
                    // The window's session is in the engine's sql_mode.
                    if (engine.sqlMode) {
                        EXPECT_TRUE(child->designer()->SqlMode().split(QLatin1Char(',')).contains(QLatin1String(engine.sqlMode)))
                            << child->designer()->SqlMode().toStdString();
                    }
                    typeStatement(child, typed);
                    if (read) {
                        readByF6(child);
                        ASSERT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                        EXPECT_TRUE(child->toolButton("group_by")->isChecked());
                        const QStringList shown = groupingShown(child);
                        EXPECT_EQ(shown.value(0), "width > 0");
                        // Each total shows in its row, never "Group By" in its place.
                        const QString function = typed.section(QLatin1Char('('), 0, 0).section(QLatin1Char(' '), -1);
                        const QString total = function == QLatin1String("AVG") ? QStringLiteral("Average")
                                                                                : function.left(1) + function.mid(1).toLower();
                        EXPECT_TRUE(shown.contains(QStringLiteral("GenreId: Group By"), Qt::CaseInsensitive)
                                    || shown.contains(QStringLiteral("AlbumId: Group By"), Qt::CaseInsensitive))
                            << shown.join(" / ").toStdString();
                        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &s) { return s.endsWith(": " + total); }))
                            << shown.join(" / ").toStdString();
                    }
                    const QString before = sqlPane(child)->SQLStatement();
                    // The design the statement read shows (read by the first command where it was typed).
                    std::optional<QueryWindowDesign> design;
                    if (read)
                        design = queryWindowDesignOf(child);
                    // The button showed no grouping before the typed statement was read: its first
                    // press asks for grouping, which the statement has; nothing changes, nothing is said.
                    if (!read && QLatin1String(road.name) != QLatin1String("ShowGroupBy")) {
                        messages.clear();
                        road.turn(child, true);
                        EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                        EXPECT_EQ(sqlPane(child)->SQLStatement(), before);
                        EXPECT_TRUE(child->toolButton("group_by")->isChecked());
                    }
                    for (int round = 0; round < 2; ++round) {
                        SCOPED_TRACE(round);
                        // On: the statement is grouped already; nothing changes, nothing is said.
                        if (QLatin1String(road.name) == QLatin1String("ShowGroupBy")) {
                            messages.clear();
                            road.turn(child, true);
                            EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                            EXPECT_EQ(sqlPane(child)->SQLStatement(), before);
                        }
                        // Off: refused in words, everything kept.
                        messages.clear();
                        road.turn(child, false);
                        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
                        EXPECT_TRUE(messages.lastPrompt().startsWith(QLatin1String("Grouping was not turned off")))
                            << messages.lastPrompt().toStdString();
                        EXPECT_EQ(sqlPane(child)->SQLStatement(), before);
                        EXPECT_TRUE(gridPaneOf(child)->ShowGroupBy());
                        EXPECT_TRUE(child->toolButton("group_by")->isChecked());
                        if (!design)
                            design = queryWindowDesignOf(child);
                        else
                            EXPECT_EQ(queryWindowDesignOf(child), *design);
                    }
                    EXPECT_EQ(run(child), expected) << sqlPane(child)->SQLStatement().toStdString();
                    closeAll();
                }
            }
        }
    }
}

// A statement grouped by its keys alone, typed or read: grouping goes and comes back, twice, by
// the button and by ShowGroupBy, each time the rows of the statement written with the change by
// hand; the sort stays.
TEST_F(QueryGrouping, GroupingByKeysAloneGoesAndComesBack)
{
    const QString grouped = QStringLiteral("SELECT GenreId, AlbumId FROM Track GROUP BY GenreId, AlbumId ORDER BY GenreId, AlbumId");
    const QString ungrouped = QStringLiteral("SELECT GenreId, AlbumId FROM Track ORDER BY GenreId, AlbumId");
    for (const TypedEngine &engine : engines()) {
        const QStringList groupedRows = engine.rows(grouped), ungroupedRows = engine.rows(ungrouped);
        ASSERT_NE(groupedRows, ungroupedRows);
        for (const GroupingRoad &road : roads()) {
            for (const bool read : {false, true}) {
                SCOPED_TRACE(std::string(engine.name) + ", " + road.name + (read ? ", read by F6" : ", typed"));
                frmDemo *child = openMaximized(engine.connection);
                ASSERT_TRUE(child);
                typeStatement(child, QString(grouped).replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\t'), QLatin1Char(' ')));
                if (read)
                    readByF6(child);
                // Typed beside the window's empty query, the button shows no grouping: its first
                // press asks for grouping, which the statement has; it is read, nothing more.
                if (!read && QLatin1String(road.name) != QLatin1String("ShowGroupBy")) {
                    messages.clear();
                    road.turn(child, true);
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                    EXPECT_EQ(sqlPane(child)->SQLStatement(), grouped);
                    EXPECT_TRUE(child->toolButton("group_by")->isChecked());
                }
                for (int round = 0; round < 2; ++round) {
                    SCOPED_TRACE(round);
                    messages.clear();
                    road.turn(child, false);
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                    EXPECT_FALSE(child->toolButton("group_by")->isChecked());
                    EXPECT_FALSE(sqlPane(child)->SQLStatement().contains("GROUP BY")) << sqlPane(child)->SQLStatement().toStdString();
                    EXPECT_EQ(run(child), ungroupedRows) << sqlPane(child)->SQLStatement().toStdString();
                    messages.clear();
                    road.turn(child, true);
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                    EXPECT_TRUE(child->toolButton("group_by")->isChecked());
                    EXPECT_EQ(run(child), groupedRows) << sqlPane(child)->SQLStatement().toStdString();
                }
                closeAll();
            }
        }
    }
}

// The button acts on the statement typed now, never on the designer's earlier query, and asks for
// the grouping other than the one it shows: after Distinct and Group By on one statement, a press
// beside an ungrouped one typed in its place with a comment reads it and leaves it ungrouped; the
// next press groups it (asked first, the comment going).
TEST_F(QueryGrouping, TheButtonGroupsTheStatementTypedNow)
{
    for (const TypedEngine &engine : engines()) {
        for (const GroupingRoad &road : roads()) {
            SCOPED_TRACE(std::string(engine.name) + ", " + road.name);
            frmDemo *child = openMaximized(engine.connection);
            ASSERT_TRUE(child);
            typeStatement(child, QStringLiteral("SELECT Name FROM Genre ORDER BY Name"));
            chooseFrameMenuItem(frame.get(), "mnuRecordSelection", "mnuRecordsDistinct");
            road.turn(child, true);
            ASSERT_TRUE(gridPaneOf(child)->ShowGroupBy());
            ASSERT_TRUE(child->designer()->DistinctRecords());

            const QString typed = QStringLiteral("SELECT Name FROM Artist -- c");
            typeStatement(child, typed);
            // The button shows grouping: its press asks for none, which the statement typed has
            // (it is read, nothing more); the next press groups it.
            if (QLatin1String(road.name) != QLatin1String("ShowGroupBy")) {
                messages.clear();
                road.turn(child, false);
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
                EXPECT_FALSE(child->toolButton("group_by")->isChecked());
            }
            messages.clear();
            messages.answer(vb::OK);
            road.turn(child, true);
            ASSERT_EQ(messages.prompts(), QStringList{dvSQLPane::kTypedCommentsDropped});
            const QString written = sqlPane(child)->SQLStatement();
            EXPECT_TRUE(written.contains("GROUP BY")) << written.toStdString();
            EXPECT_FALSE(written.contains("DISTINCT")) << written.toStdString();
            EXPECT_TRUE(child->toolButton("group_by")->isChecked());
            EXPECT_EQ(run(child), engine.rows(QStringLiteral("SELECT Name FROM Artist GROUP BY Name"))) << written.toStdString();
            closeAll();
        }
    }
}

// Cancel at the question about the comments keeps every byte typed, the grid and the rows.
TEST_F(QueryGrouping, CancelAtTheCommentsQuestionKeepsTheTypedStatement)
{
    for (const TypedEngine &engine : engines()) {
        for (const GroupingRoad &road : roads()) {
            SCOPED_TRACE(std::string(engine.name) + ", " + road.name);
            frmDemo *child = openMaximized(engine.connection);
            ASSERT_TRUE(child);
            const QString typed = QStringLiteral("SELECT Name FROM Artist /* who */ ORDER BY Name");
            typeStatement(child, typed);
            messages.clear();
            messages.answer(vb::Cancel);
            road.turn(child, true);
            EXPECT_EQ(messages.prompts(), QStringList{dvSQLPane::kTypedCommentsDropped});
            EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
            EXPECT_FALSE(child->toolButton("group_by")->isChecked());
            EXPECT_EQ(run(child), engine.rows(typed));
            closeAll();
        }
    }
}

// A picture of the grid pane beside a grouped statement read by F6 (with KAVO_SCREENSHOTS set).
TEST_F(QueryGrouping, PictureOfAReadGroupedStatement)
{
    const TypedEngine sqlite = engines().front();
    frmDemo *child = openMaximized(sqlite.connection);
    ASSERT_TRUE(child);
    typeStatement(child, QString::fromLatin1(kTotallingStatements[1]));
    readByF6(child);
    EXPECT_EQ(groupingShown(child), (QStringList{"width > 0", "AlbumId: Group By", "Milliseconds: Sum"}));
    screenshotIfAsked(*frame, QStringLiteral("query-window-read-grouped-statement"));
}

// Add Tables, a table chosen, Add, then Cancel at the question about the typed comment: the
// command ends quietly, no error box, the typed text, the diagram and the rows as they were.
TEST_F(QueryGrouping, CancelAtTheCommentsQuestionOfAddTablesIsQuiet)
{
    for (const TypedEngine &engine : engines()) {
        SCOPED_TRACE(engine.name);
        frmDemo *child = openMaximized(engine.connection);
        ASSERT_TRUE(child);
        const QString typed = QStringLiteral("SELECT Name FROM Track /* the names */ ORDER BY Name");
        typeStatement(child, typed);
        messages.clear();
        messages.answer(vb::Cancel);
        ScriptedModal modal([&](QDialog &dialog) {
            auto &form = static_cast<frmTables &>(dialog);
            QListWidget *list = form.lstTables[0];
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().compare("Genre", Qt::CaseInsensitive) == 0 || list->item(i)->text().endsWith(".genre"))
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
            return form.result();
        });
        clickDesignTab(child);
        pressToolButton(child, "add_tables");
        settleWindow();
        EXPECT_EQ(messages.prompts(), QStringList{dvSQLPane::kTypedCommentsDropped});
        EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
        // The diagram as it was: the statement typed stays unread.
        EXPECT_EQ(child->designer()->Entities()->Count(), 0);
        EXPECT_EQ(run(child), engine.rows(typed));
        closeAll();
    }
}

// A host joins Track to Genre by column positions (GenreId is Track's fifth row, "*" first; Genre's
// second): the statement reads the same whether the typed statement was read by F6 or not.
TEST_F(QueryGrouping, AHostsJoinByPositionsReadsTheSameAfterF6)
{
    const QString typed = QStringLiteral("SELECT Track.Name FROM Track WHERE Track.Milliseconds > 300000 ORDER BY Track.Name");
    const QString joined = QStringLiteral("SELECT Track.Name FROM Track INNER JOIN Genre ON Genre.GenreId = Track.GenreId "
                                          "WHERE Track.Milliseconds > 300000 ORDER BY Track.Name");
    for (const TypedEngine &engine : engines()) {
        QStringList written;
        for (const bool read : {false, true}) {
            SCOPED_TRACE(std::string(engine.name) + (read ? ", read by F6" : ", typed"));
            frmDemo *child = openMaximized(engine.connection);
            ASSERT_TRUE(child);
            typeStatement(child, typed);
            if (read)
                readByF6(child);
            messages.clear();
            dvDelvane *designer = child->designer();
            // The name the database lists the table by (PostgreSQL folds the unquoted one).
            designer->AddTable(QLatin1String(engine.name) == QLatin1String("PostgreSQL") ? QStringLiteral("genre") : QStringLiteral("Genre"));
            settleWindow();
            dvEntity *track = nullptr, *genre = nullptr;
            for (dvEntity *e : *designer->Entities())
                (e->Caption().compare("Track", Qt::CaseInsensitive) == 0 ? track : genre) = e;
            ASSERT_TRUE(track && genre);
            dvRelationship *join = track->Relationships()->Add(genre);
            join->setSourceItemIndex(Variant(5));
            join->setTargetItemIndex(Variant(2));
            settleWindow();
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
            written << sqlPane(child)->SQLStatement();
            EXPECT_EQ(run(child), engine.rows(joined)) << written.last().toStdString();
            closeAll();
        }
        EXPECT_EQ(written.value(0), written.value(1));
    }
}

// Distinct on a typed statement, then Undo in the SQL pane: the text typed comes back and the
// Distinct tick goes with it; Distinct again gives the DISTINCT back.
TEST_F(QueryGrouping, TheDistinctTickFollowsUndo)
{
    const TypedEngine sqlite = engines().front();
    frmDemo *child = openMaximized(sqlite.connection);
    ASSERT_TRUE(child);
    const QString typed = QStringLiteral("SELECT Name FROM Artist ORDER BY Name");
    typeStatement(child, typed);
    chooseFrameMenuItem(frame.get(), "mnuRecordSelection", "mnuRecordsDistinct");
    ASSERT_TRUE(sqlPane(child)->SQLStatement().contains("DISTINCT"));
    const auto tick = [&] {
        QMenu *menu = frame->menu(QStringLiteral("mnuRecordSelection"));
        menu->popup(QPoint(10, 10));
        settleWindow();
        const bool checked = frame->menuItem(QStringLiteral("mnuRecordsDistinct"))->isChecked();
        menu->hide();
        settleWindow();
        return checked;
    };
    EXPECT_TRUE(tick());
    clickDesignTab(child);
    QPlainTextEdit *box = sqlPane(child)->textBox();
    clickOnScreen(box->viewport(), QPoint(20, 10));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    settleWindow();
    ASSERT_EQ(sqlPane(child)->SQLStatement(), typed);
    EXPECT_FALSE(tick());
    chooseFrameMenuItem(frame.get(), "mnuRecordSelection", "mnuRecordsDistinct");
    EXPECT_TRUE(sqlPane(child)->SQLStatement().contains("DISTINCT")) << sqlPane(child)->SQLStatement().toStdString();
    EXPECT_EQ(run(child), sqlite.rows(QStringLiteral("SELECT DISTINCT Name FROM Artist ORDER BY Name")));
}

// Records > Top x beside a typed statement with a row limit offers that limit, not the one of the
// designer's earlier query; Cancel keeps the text.
TEST_F(QueryGrouping, TheTopDialogOffersTheTypedLimit)
{
    const TypedEngine sqlite = engines().front();
    frmDemo *child = openMaximized(sqlite.connection);
    ASSERT_TRUE(child);
    typeStatement(child, QStringLiteral("SELECT Name FROM Genre ORDER BY Name"));
    chooseFrameMenuItem(frame.get(), "mnuRecordSelection", "mnuRecordsDistinct");
    const QString typed = QStringLiteral("SELECT Name FROM Artist ORDER BY Name LIMIT 3");
    typeStatement(child, typed);
    QString offered;
    ScriptedModal dialog([&](QDialog &d) {
        auto *top = qobject_cast<frmSelectTop *>(&d);
        offered = top->txtValue->text();
        QTest::mouseClick(top->cmdCancel, Qt::LeftButton);
        return top->result();
    });
    messages.clear();
    chooseFrameMenuItem(frame.get(), "mnuRecordSelection", "mnuRecordsTop");
    EXPECT_EQ(offered, "3");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
    EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
    EXPECT_EQ(run(child), sqlite.rows(typed));
}

// On PostgreSQL a quoted "Genre" names a table other than genre, which alone the database has: a
// host's join by positions to it is refused, typed or read by F6 alike, in words that say the
// database has no such table and name the one whose name differs only in case; the statement stays.
TEST_F(QueryGrouping, AJoinToATableTheDatabaseLacksSaysSo)
{
    const QString typed = QStringLiteral("SELECT Track.Name FROM Track WHERE Track.Milliseconds > 300000 ORDER BY Track.Name");
    for (const TypedEngine &engine : engines()) {
        if (QLatin1String(engine.name) != QLatin1String("PostgreSQL"))
            continue;
        for (const bool read : {false, true}) {
            SCOPED_TRACE(read ? "read by F6" : "typed");
            frmDemo *child = openMaximized(engine.connection);
            ASSERT_TRUE(child);
            typeStatement(child, typed);
            if (read)
                readByF6(child);
            dvDelvane *designer = child->designer();
            designer->AddTable(QStringLiteral("\"Genre\""));
            settleWindow();
            dvEntity *track = nullptr, *genre = nullptr;
            for (dvEntity *e : *designer->Entities())
                (e->Caption().compare("Track", Qt::CaseInsensitive) == 0 ? track : genre) = e;
            ASSERT_TRUE(track && genre);
            const QString before = sqlPane(child)->SQLStatement();
            messages.clear();
            dvRelationship *join = track->Relationships()->Add(genre);
            join->setSourceItemIndex(Variant(5));
            join->setTargetItemIndex(Variant(2));
            settleWindow();
            EXPECT_EQ(messages.prompts().join(" / ").toStdString(),
                      std::string("The change was not applied: the join of track and \"Genre\" names 2 as a column of \"Genre\", but "
                                  "the connected database has no table named Genre, so none of its columns is known. It has genre, "
                                  "whose name differs only in case: the database tells the names apart."));
            EXPECT_EQ(sqlPane(child)->SQLStatement(), before);
            closeAll();
        }
    }
}

namespace {

// Statements whose totals stand inside an expression (arithmetic, a function, CASE, nested, with
// DISTINCT), beside a condition on a column not listed, with and without another column: what
// grouping them means, written by hand.
const struct
{
    const char *typed;
    const char *grouped;
} kTotalsInExpressions[] = {
    {"SELECT SUM(Milliseconds * 2) AS r FROM Track WHERE TrackId < 6", "SELECT SUM(Milliseconds * 2) FROM Track WHERE TrackId < 6"},
    {"SELECT MAX(Milliseconds) - MIN(Milliseconds) AS spread FROM Track WHERE GenreId > 1",
     "SELECT MAX(Milliseconds) - MIN(Milliseconds) FROM Track WHERE GenreId > 1"},
    {"SELECT CASE WHEN COUNT(*) > 2 THEN 1 ELSE 0 END AS many FROM Track WHERE Composer IS NOT NULL",
     "SELECT CASE WHEN COUNT(*) > 2 THEN 1 ELSE 0 END FROM Track WHERE Composer IS NOT NULL"},
    {"SELECT COALESCE(MAX(Composer), 'none') AS last FROM Track WHERE AlbumId = 3",
     "SELECT COALESCE(MAX(Composer), 'none') FROM Track WHERE AlbumId = 3"},
    {"SELECT COUNT(DISTINCT GenreId) + 1 AS kinds FROM Track WHERE Milliseconds > 200000",
     "SELECT COUNT(DISTINCT GenreId) + 1 FROM Track WHERE Milliseconds > 200000"},
    {"SELECT AlbumId, SUM(Milliseconds * 2) AS r FROM Track WHERE GenreId < 3",
     "SELECT AlbumId, SUM(Milliseconds * 2) FROM Track WHERE GenreId < 3 GROUP BY AlbumId"},
};

QStringList sortedRows(QStringList rows)
{
    rows.sort();
    return rows;
}

} // namespace

// Group By on, off and on again over a typed statement whose total stands inside an expression,
// by the button or by the grid pane's ShowGroupBy (in turn), on every engine: on gives the rows of the
// grouped statement written by hand (one total where the statement lists no other column, never
// one per value of the column its condition names), off the rows typed, on again the grouped rows.
TEST_F(QueryGrouping, ATotalInsideAnExpressionStaysOneTotalPerGroup)
{
    const std::vector<GroupingRoad> byRoad = roads();
    for (const TypedEngine &engine : engines()) {
        std::size_t turn = 0;
        for (const auto &statement : kTotalsInExpressions) {
            const QString typed = engine.quoted(QString::fromLatin1(statement.typed));
            const QStringList typedRows = sortedRows(engine.rows(typed));
            const QStringList groupedRows = sortedRows(engine.rows(QString::fromLatin1(statement.grouped)));
            ASSERT_FALSE(groupedRows.isEmpty()) << statement.grouped;
            {
                const GroupingRoad &road = byRoad[turn++ % byRoad.size()];
                SCOPED_TRACE(std::string(engine.name) + ", " + road.name + ", " + statement.typed);
                frmDemo *child = openMaximized(engine.connection);
                ASSERT_TRUE(child);
                typeStatement(child, typed);
                for (const bool on : {true, false, true}) {
                    SCOPED_TRACE(on ? "on" : "off");
                    messages.clear();
                    road.turn(child, on);
                    ASSERT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                    EXPECT_EQ(child->toolButton("group_by")->isChecked(), on);
                    const QString written = sqlPane(child)->SQLStatement();
                    // Off gives back the statement typed, which a database that wants every listed
                    // column grouped beside a total does not run either.
                    if (on || typedRows != QStringList{QStringLiteral("<cannot run>")}) {
                        EXPECT_EQ(sortedRows(run(child)), on ? groupedRows : typedRows) << written.toStdString();
                    }
                }
                closeAll();
            }
        }
    }
}

namespace {

// MariaDB with ONLY_FULL_GROUP_BY added to the session's sql_mode (ANSI holds it too).
constexpr MariadbSessionMode kFullGroupByMode{"ONLY_FULL_GROUP_BY", "MariaDB ONLY_FULL_GROUP_BY", false};

// Listed with a text in it, the expression is another item to MariaDB under ONLY_FULL_GROUP_BY in
// GROUP BY than in the list: the server refuses the statement grouped by it (error 1055).
const QString kReplacedNames = QStringLiteral("SELECT REPLACE(Name, 'a', 'z') AS n FROM Track");
const QString kReplacedNamesGrouped = QStringLiteral("SELECT REPLACE(Name, 'a', 'z') FROM Track GROUP BY REPLACE(Name, 'a', 'z')");

bool sessionGroupsFully(frmDemo *child)
{
    return child->designer()->SqlMode().split(QLatin1Char(',')).contains(QLatin1String("ONLY_FULL_GROUP_BY"));
}

} // namespace

// Group By turned on over a statement whose grouping the window's session refuses (MariaDB with
// ONLY_FULL_GROUP_BY, alone and within ANSI), typed or read by F6, by the button and by
// ShowGroupBy: the window asks the session first, and grouping is refused in words naming the
// expression and the server's reason; the text byte for byte, the grid, the button, the Undo
// history and the rows stay. Where the session takes it (SQLite, PostgreSQL, MariaDB's default),
// the statement is grouped and gives the rows of the grouped statement written by hand.
TEST_F(QueryGrouping, AGroupingTheSessionRefusesIsRefusedInWordsNamingTheExpression)
{
    bool refusedSomewhere = false;
    for (const TypedEngine &engine : typedStatementEngines(dir.filePath(QStringLiteral("full.db")), kGroupingTables,
                                                           QStringLiteral("kavo_fullgroup_"), missingServers,
                                                           {kFullGroupByMode, kAnsiMode})) {
        QStringList typedRows = engine.rows(engine.quoted(kReplacedNames)), groupedRows = engine.rows(kReplacedNamesGrouped);
        typedRows.sort();
        groupedRows.sort();
        for (const GroupingRoad &road : roads()) {
            for (const bool read : {false, true}) {
                SCOPED_TRACE(std::string(engine.name) + ", " + road.name + (read ? ", read by F6" : ", typed"));
                frmDemo *child = openMaximized(engine.connection);
                ASSERT_TRUE(child);
                typeStatement(child, kReplacedNames);
                if (read)
                    readByF6(child);
                const bool refused = sessionGroupsFully(child);
                refusedSomewhere = refusedSomewhere || refused;
                const QString before = sqlPane(child)->SQLStatement();
                const int undoSteps = sqlPane(child)->textBox()->document()->availableUndoSteps();
                messages.clear();
                road.turn(child, true);
                if (refused) {
                    ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
                    const QString words = messages.lastPrompt();
                    EXPECT_TRUE(words.startsWith(QLatin1String("Grouping was not turned on"))) << words.toStdString();
                    EXPECT_TRUE(words.contains(QLatin1String("REPLACE(Name, 'a', 'z')"))) << words.toStdString();
                    EXPECT_TRUE(words.contains(QLatin1String("isn't in GROUP BY"))) << words.toStdString();
                    EXPECT_EQ(sqlPane(child)->SQLStatement(), before);
                    EXPECT_EQ(sqlPane(child)->textBox()->document()->availableUndoSteps(), undoSteps);
                    EXPECT_FALSE(gridPaneOf(child)->ShowGroupBy());
                    EXPECT_FALSE(child->designer()->Grid()->ShowGroupBy());
                    EXPECT_FALSE(child->toolButton("group_by")->isChecked());
                    QStringList rows = run(child);
                    rows.sort();
                    EXPECT_EQ(rows, typedRows);
                } else {
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                    EXPECT_TRUE(child->toolButton("group_by")->isChecked());
                    QStringList rows = run(child);
                    rows.sort();
                    EXPECT_EQ(rows, groupedRows) << sqlPane(child)->SQLStatement().toStdString();
                }
                closeAll();
            }
        }
    }
    if (!refusedSomewhere)
        GTEST_SKIP() << "no MariaDB server: the refusal was not seen";
}

namespace {

// The database a connection string names.
QString databaseOf(const QString &connection)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Database=([^;]*)"), QRegularExpression::CaseInsensitiveOption).match(connection);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// Group By over what only the user's session sees (a temporary table of its own, a database
// chosen with USE), typed and run in the window, on MariaDB in its default sql_mode and with
// ONLY_FULL_GROUP_BY: grouped as the server groups it, refused in the server's words, or, where
// the user's session could not be asked without changing what it tells of the user's last
// statement, grouped with a note saying so. What the user's session tells afterwards (its counts,
// database, transaction, sql_mode and warnings) is what it tells after the same steps without
// Group By.
TEST_F(QueryGrouping, GroupingOverWhatTheUsersSessionSeesIsAskedAsItSeesIt)
{
    bool ranOnMariadb = false;
    for (const TypedEngine &engine : typedStatementEngines(dir.filePath(QStringLiteral("seen.db")), kGroupingTables,
                                                           QStringLiteral("kavo_seen_"), missingServers, {kFullGroupByMode})) {
        if (!engine.isMariadb())
            continue;
        ranOnMariadb = true;
        ServerTestDatabase other(mariadbOdbcConnectionString(), QStringLiteral("kavo_other_"), false);
        {
            ado::Connection cn;
            cn.open(other.connection());
            cn.execute(QStringLiteral("CREATE TABLE Album (AlbumId INTEGER PRIMARY KEY, Title VARCHAR(20))"));
            cn.execute(QStringLiteral("INSERT INTO Album VALUES (1, 'Abbey'), (2, 'Abbey'), (3, 'Help')"));
        }
        const QString otherName = databaseOf(other.connection());
        ASSERT_FALSE(otherName.isEmpty());
        const bool fullGroupBy = engine.sqlMode != nullptr;
        const QStringList temporary = {QStringLiteral("CREATE TEMPORARY TABLE tmp_orders (cust INTEGER, qty INTEGER, t VARCHAR(10))"),
                                       QStringLiteral("INSERT INTO tmp_orders VALUES (1, 5, 'ab'), (1, 7, 'ab'), (2, 1, 'cb')")};
        // What becomes of the grouping with ONLY_FULL_GROUP_BY (in the default mode it is grouped).
        enum class Full { Grouped, Refused, Unchecked };
        const struct Case
        {
            const char *name;
            QStringList before;  // what the user runs in the window first
            QString statement;   // typed and run, then grouped
            QStringList after;   // run after it, before Group By
            Full full;
            const char *words;   // in the refusal or the note with ONLY_FULL_GROUP_BY
            QStringList groupedRows; // sorted
        } cases[] = {
            {"a temporary table of the user's session", temporary, QStringLiteral("SELECT tmp_orders.cust FROM tmp_orders"), {},
             Full::Grouped, "", {"1", "2"}},
            {"a grouping the server refuses over a temporary table", temporary,
             QStringLiteral("SELECT REPLACE(t, 'b', 'p') AS x FROM tmp_orders"), {}, Full::Refused, "isn't in GROUP BY",
             {"ap", "cp"}},
            {"a temporary table, the last statement's warnings not yet read", temporary,
             QStringLiteral("SELECT REPLACE(t, 'b', 'p') AS x FROM tmp_orders WHERE qty / 0 IS NULL"), {}, Full::Unchecked,
             "SHOW WARNINGS", {"ap", "cp"}},
            {"a temporary table, rows changed by the last statement", temporary,
             QStringLiteral("SELECT REPLACE(t, 'b', 'p') AS x FROM tmp_orders"),
             {QStringLiteral("UPDATE tmp_orders SET qty = qty + 1 WHERE cust = 1")}, Full::Unchecked, "ROW_COUNT()",
             {"ap", "cp"}},
            {"a table of the database chosen with USE", {QStringLiteral("USE ") + otherName},
             QStringLiteral("SELECT Title FROM Album"), {}, Full::Grouped, "", {"Abbey", "Help"}},
            {"a grouping the server refuses in the database chosen with USE", {QStringLiteral("USE ") + otherName},
             QStringLiteral("SELECT REPLACE(Title, 'b', 'p') AS t FROM Album"), {}, Full::Refused, "isn't in GROUP BY",
             {"Appey", "Help"}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(engine.name) + ", " + c.name);
            // The user's steps, with Group By pressed or not; then what the session tells.
            auto steps = [&](bool groupBy) -> std::optional<QStringList> {
                frmDemo *child = openMaximized(engine.connection);
                if (!child)
                    return std::nullopt;
                for (const QString &statement : c.before) {
                    typeStatement(child, statement);
                    const QStringList said = run(child);
                    EXPECT_TRUE(said.isEmpty() || said.first().startsWith(QLatin1String("message: Query executed"))
                                || said.first().contains(QLatin1String("record(s) affected")))
                        << said.join(" / ").toStdString();
                }
                typeStatement(child, c.statement);
                const QStringList ungrouped = run(child);
                EXPECT_EQ(ungrouped.size(), 3) << ungrouped.join(" / ").toStdString();
                for (const QString &statement : c.after) {
                    typeStatement(child, statement);
                    const QStringList said = run(child);
                    EXPECT_TRUE(said.size() == 1 && said.first().contains(QLatin1String("record(s) affected")))
                        << said.join(" / ").toStdString();
                    typeStatement(child, c.statement);
                    readByF6(child);
                }
                const QString before = sqlPane(child)->SQLStatement();
                messages.clear();
                clickDesignTab(child);
                if (groupBy) {
                    pressToolButton(child, QStringLiteral("group_by"));
                    settleWindow();
                }
                const QString grouped = sqlPane(child)->SQLStatement();
                const QStringList said = messages.prompts();
                QStringList told;
                if (groupBy) {
                    const Full outcome = fullGroupBy ? c.full : Full::Grouped;
                    if (outcome == Full::Grouped) {
                        EXPECT_TRUE(said.isEmpty()) << said.join(" / ").toStdString();
                    } else {
                        EXPECT_EQ(said.size(), 1) << said.join(" / ").toStdString();
                        const QString words = said.value(0);
                        EXPECT_TRUE(words.startsWith(outcome == Full::Refused
                                                         ? QLatin1String("Grouping was not turned on")
                                                         : QLatin1String("Grouping was turned on without the database's check")))
                            << words.toStdString();
                        EXPECT_TRUE(words.contains(QLatin1String(c.words))) << words.toStdString();
                    }
                    EXPECT_EQ(child->toolButton("group_by")->isChecked(), outcome != Full::Refused);
                    if (outcome == Full::Refused) {
                        EXPECT_EQ(grouped, before);
                    }
                }
                // What the user's session tells of the user's last statement: its counts, the
                // database, the transaction and sql_mode (read first: a SELECT of no table keeps
                // the warnings), then its warnings.
                typeStatement(child, QStringLiteral("SELECT ROW_COUNT(), FOUND_ROWS(), DATABASE(), @@in_transaction, @@sql_mode"));
                told << run(child);
                typeStatement(child, QStringLiteral("SHOW WARNINGS"));
                told << run(child);
                if (groupBy && (!fullGroupBy || c.full == Full::Grouped)) {
                    // The grouped statement, run in the user's session, gives the grouped rows.
                    typeStatement(child, QString(grouped).replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\t'), QLatin1Char(' ')));
                    QStringList rows = run(child);
                    rows.sort();
                    EXPECT_EQ(rows, c.groupedRows) << grouped.toStdString();
                }
                closeAll();
                return told;
            };
            const std::optional<QStringList> unchanged = steps(false);
            ASSERT_TRUE(unchanged);
            const std::optional<QStringList> afterGroupBy = steps(true);
            ASSERT_TRUE(afterGroupBy);
            EXPECT_EQ(*afterGroupBy, *unchanged);
            // The session's own answers, as the steps leave them: the user's last query found 3
            // rows, or a change of rows was the last statement.
            const QString database = c.before.first().startsWith(QLatin1String("USE")) ? otherName : databaseOf(engine.connection);
            const QString counts = c.after.isEmpty() ? QStringLiteral("-1|3|") : QStringLiteral("2|3|");
            ASSERT_FALSE(unchanged->isEmpty());
            EXPECT_TRUE(unchanged->first().startsWith(counts + database + QStringLiteral("|0|"))) << unchanged->first().toStdString();
            EXPECT_EQ(unchanged->first().contains(QLatin1String("ONLY_FULL_GROUP_BY")), fullGroupBy);
            if (c.full == Full::Unchecked && c.after.isEmpty()) {
                EXPECT_EQ(unchanged->size(), 4) << "the three warnings of the statement: " << unchanged->join(" / ").toStdString();
            }
        }
    }
    if (!ranOnMariadb)
        GTEST_SKIP() << "no MariaDB server";
}

// Pictures (with KAVO_SCREENSHOTS set) of the window once grouping was refused on MariaDB with
// ONLY_FULL_GROUP_BY, the message box with the refusal over it as the program shows it.
TEST_F(QueryGrouping, PictureOfAGroupingTheSessionRefuses)
{
    if (qEnvironmentVariableIsEmpty("KAVO_SCREENSHOTS"))
        GTEST_SKIP() << "KAVO_SCREENSHOTS names no folder";
    const std::vector<TypedEngine> list = typedStatementEngines(dir.filePath(QStringLiteral("pic.db")), kGroupingTables,
                                                                QStringLiteral("kavo_fullgroup_"), missingServers, {kFullGroupByMode});
    if (!list.back().sqlMode || QLatin1String(list.back().sqlMode) != QLatin1String(kFullGroupByMode.mode))
        GTEST_SKIP() << "no MariaDB server";
    frmDemo *child = openMaximized(list.back().connection);
    ASSERT_TRUE(child);
    typeStatement(child, kReplacedNames);
    readByF6(child);
    // The program's own message box, pictured over the window, then closed.
    const std::shared_ptr<MessagePresenter> scripted = setMessagePresenter(nullptr);
    QImage picture;
    QTimer::singleShot(200, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        picture = frame->grab().toImage();
        if (!box)
            return;
        QPainter painter(&picture);
        painter.drawPixmap(box->mapToGlobal(QPoint(0, 0)) - frame->mapToGlobal(QPoint(0, 0)), box->grab());
        painter.end();
        box->accept();
    });
    pressToolButton(child, QStringLiteral("group_by"));
    settleWindow();
    setMessagePresenter(scripted);
    ASSERT_FALSE(picture.isNull());
    screenshotIfAsked(picture, QStringLiteral("query-window-grouping-refused-by-session"));
    EXPECT_FALSE(child->toolButton("group_by")->isChecked());
}
