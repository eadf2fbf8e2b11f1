// Every road by which a user or the host changes the query of a window (a tick in the diagram, a
// grid cell, a sort chosen in the grid, Distinct, Select Top, Group By, the SQL syntax menu, Add Tables added to or closed, a
// join drawn, the host's calls on the model) meets a statement typed into the SQL pane and not
// read since, with the SQL pane on screen and with it hidden by its toolbar button. The change is
// made on the typed statement (the rows of the statement written with it by hand), or refused in
// exactly one message with the text and the whole query as they were. On SQLite, and on
// PostgreSQL and MariaDB where the test servers run.
#include "delvane/diagram/frmTables.h"
#include "delvane/grid/qfSimpleCombo.h"
#include "generator/ui/query/frmSelectTop.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/generator/ui/query/TypedStatementEngines.h"
#include "tests/support/QueryWindowDesign.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QStringList kEveryRoadTables = {
    "CREATE TABLE genre (id INTEGER PRIMARY KEY, name VARCHAR(20))",
    "CREATE TABLE track (id INTEGER PRIMARY KEY, name VARCHAR(20), ms INTEGER, genre_id INTEGER)",
    "INSERT INTO genre VALUES (1, 'Rock'), (2, 'Jazz')",
    "CREATE TABLE album (id INTEGER PRIMARY KEY, title VARCHAR(20))",
    "INSERT INTO album VALUES (1, 'First'), (2, 'Second')",
    "INSERT INTO track VALUES (1, 'Intro', 600, 1), (2, 'Intro', 700, 2), (3, 'Blue', 800, NULL), "
    "(4, 'Coda', 100, 9), (5, 'Blue', 900, 1)",
};

using RoadsEngine = TypedEngine;

// Opens Add Tables from the toolbar; `user` works the dialog.
void workAddTables(frmDemo *child, const std::function<void(frmTables &)> &user)
{
    ScriptedModal modal([&](QDialog &dialog) {
        auto &form = static_cast<frmTables &>(dialog);
        user(form);
        return form.result();
    });
    pressToolButton(child, "add_tables");
    settleWindow();
}

// Types keys into a cell of the designer grid and confirms them with Return.
void typeIntoGridCell(frmDemo *child, int row, const char *column, const char *keys)
{
    qfGrid *cells = gridPaneOf(child)->Grid();
    clickOnScreen(cells, gridCellPoint(cells, row, gridColumn(cells, column)));
    QTest::keyClicks(QApplication::focusWidget(), keys);
    pressKey(Qt::Key_Return);
}

// Opens the sort list of a grid row by its arrow and chooses the entry at `index` (1: Descending).
void chooseSortType(frmDemo *child, int row, int index)
{
    qfGrid *cells = gridPaneOf(child)->Grid();
    const int sortType = gridColumn(cells, "sort_type");
    clickOnScreen(cells, gridCellPoint(cells, row, sortType));
    float x = 0, y = 0;
    cells->GetRowColumnXY(row, sortType, &x, &y);
    const int right = static_cast<int>((x + cells->Columns()->Item(sortType)->Width()) / 15);
    QWindow *window = cells->window()->windowHandle();
    const QPoint arrow(right - 8, static_cast<int>(y / 15) + 8);
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(cells->mapToGlobal(arrow)));
    settleWindow();
    ASSERT_TRUE(cells->cboList->isListOpen());
    QAbstractItemView *list = cells->cboList->cboList->view();
    const QPoint entry = list->visualRect(list->model()->index(index, 0)).center();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(list->viewport()->mapToGlobal(entry)));
    settleWindow();
}

// The host changes the query through the model and asks for the text anew.
void hostChanges(frmDemo *child, const std::function<void(dvDelvane *)> &change)
{
    change(child->designer());
    emit child->designer()->RefreshSQL();
    settleWindow();
}

} // namespace

class QueryGateEveryRoad : public MaximizedQueryFixture
{
protected:
    // A window whose designer shows its own query (the track and genre boxes, track's ms listed).
    std::vector<RoadsEngine> engines()
    {
        return typedStatementEngines(dir.filePath(QStringLiteral("roads.db")), kEveryRoadTables, QStringLiteral("kavo_roads_"),
                                     missingServers);
    }
    frmDemo *openDesigned(const RoadsEngine &engine)
    {
        frmDemo *child = openMaximized(engine.connection);
        if (!child)
            return nullptr;
        dvDelvane *designer = child->designer();
        dvEntity *track = designer->AddTable(QStringLiteral("track"));
        if (!track || !designer->AddTable(QStringLiteral("genre")))
            return nullptr;
        settleWindow();
        clickTick(child, track, "ms");
        settleWindow();
        return child;
    }
    QStringList run(frmDemo *child)
    {
        clickDesignTab(child);
        messages.clear();
        pressToolButton(child, "execute_query");
        settleWindow();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        QStringList rows = child->resultsGrid()->model() ? gridRows(child->resultsGrid()) : QStringList();
        rows.sort();
        return rows;
    }
    static QStringList clientRows(const RoadsEngine &engine, const QString &sql)
    {
        QStringList rows = engine.rows(sql);
        rows.sort();
        return rows;
    }
};

TEST_F(QueryGateEveryRoad, EachRoadChangesTheTypedStatementOrRefusesOnceWithTheSqlPaneShownOrHidden)
{
    const QString typed =
        QStringLiteral("SELECT track.name FROM track, genre WHERE track.ms > 500 AND genre.id = 1 ORDER BY track.name");
    const QString unreadable = QStringLiteral("SELECT name FROM track UNION SELECT name FROM genre");
    const QString where = QStringLiteral(" WHERE track.ms > 500 AND genre.id = 1");
    enum class Outcome { Unchanged, Applied, Refused };
    const struct Road
    {
        const char *name;
        std::function<void(mdiDVDemo *, frmDemo *)> go;
        Outcome outcome; // on the readable statement
        QString changed; // the readable statement with the change, written by hand
        const char *written = ""; // what the statement written with the change holds besides
    } roads[] = {
        {"a tick in the diagram",
         [](mdiDVDemo *, frmDemo *child) { clickTick(child, child->designer()->Entities()->Item(Variant("track")), "id"); },
         Outcome::Applied, "SELECT track.name, track.id FROM track, genre" + where + " ORDER BY track.name"},
        {"a criterion typed into the grid", [](mdiDVDemo *, frmDemo *child) { typeIntoGridCell(child, 1, "criteria", "<> 'Blue'"); },
         Outcome::Applied, "SELECT track.name FROM track, genre" + where + " AND track.name <> 'Blue' ORDER BY track.name"},
        {"a sort chosen in the grid", [](mdiDVDemo *, frmDemo *child) { chooseSortType(child, 1, 1); }, Outcome::Applied,
         "SELECT track.name FROM track, genre" + where + " ORDER BY track.name DESC", "DESC"},
        {"Records > Distinct",
         [](mdiDVDemo *frame, frmDemo *) { chooseFrameMenuItem(frame, "mnuRecordSelection", "mnuRecordsDistinct"); },
         Outcome::Applied, "SELECT DISTINCT track.name FROM track, genre" + where + " ORDER BY track.name"},
        {"Records > Top x",
         [](mdiDVDemo *frame, frmDemo *) {
             ScriptedModal dialog([](QDialog &d) {
                 auto *top = qobject_cast<frmSelectTop *>(&d);
                 top->txtValue->selectAll();
                 QTest::keyClicks(top->txtValue, "3");
                 QTest::mouseClick(top->cmdAccept, Qt::LeftButton);
                 return top->result();
             });
             chooseFrameMenuItem(frame, "mnuRecordSelection", "mnuRecordsTop");
         },
         Outcome::Applied, "SELECT track.name FROM track, genre" + where + " ORDER BY track.name LIMIT 3"},
        {"the Group By button",
         [](mdiDVDemo *, frmDemo *child) {
             clickDesignTab(child);
             pressToolButton(child, QStringLiteral("group_by"));
             settleWindow();
         },
         // Rows that only filter keep their conditions on single rows: the listed column alone groups.
         Outcome::Applied, "SELECT track.name FROM track, genre" + where + " GROUP BY track.name ORDER BY track.name"},
        {"SQL Syntax > another dialect",
         [](mdiDVDemo *frame, frmDemo *child) {
             const int other = child->SQLSyntax() == SQLSyntaxGeneric ? SQLSyntaxStandard : SQLSyntaxGeneric;
             chooseFrameMenuItem(frame, "mnuSyntaxMain", QStringLiteral("mnuSyntax(%1)").arg(other));
         },
         Outcome::Applied, typed},
        {"Add Tables, album added",
         [](mdiDVDemo *, frmDemo *child) {
             workAddTables(child, [](frmTables &form) {
                 // A server may list the table with its schema.
                 QListWidget *list = form.lstTables[0];
                 QListWidgetItem *album = nullptr;
                 for (int i = 0; i < list->count(); ++i)
                     if (list->item(i)->text() == "album" || list->item(i)->text().endsWith(".album"))
                         album = list->item(i);
                 ASSERT_TRUE(album);
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(album).center());
                 QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
             });
         },
         Outcome::Applied, "SELECT track.name FROM track, genre, album" + where + " ORDER BY track.name"},
        {"Add Tables closed",
         [](mdiDVDemo *, frmDemo *child) {
             workAddTables(child, [](frmTables &form) { QTest::mouseClick(form.cmdClose, Qt::LeftButton); });
         },
         Outcome::Unchanged, typed},
        {"a join drawn",
         [](mdiDVDemo *, frmDemo *child) {
             dvEntities *tables = child->designer()->Entities();
             dropColumnOnColumn(qobject_cast<dvDiagramPane *>(child->pane(0)), tables->Item(Variant("track")), "genre_id",
                                tables->Item(Variant("genre")), "id");
             settleWindow();
         },
         Outcome::Applied,
         "SELECT track.name FROM track INNER JOIN genre ON genre.id = track.genre_id" + where + " ORDER BY track.name"},
        {"the host lists a column",
         [](mdiDVDemo *, frmDemo *child) { hostChanges(child, [](dvDelvane *d) { d->Grid()->ColumnChecked("id", "track"); }); },
         Outcome::Refused, typed},
        {"the host sets a criterion",
         [](mdiDVDemo *, frmDemo *child) {
             hostChanges(child, [](dvDelvane *d) { d->Grid()->setValue(1, Variant("criteria"), Variant("> 650")); });
         },
         Outcome::Refused, typed},
        {"the host sets a sort",
         [](mdiDVDemo *, frmDemo *child) {
             hostChanges(child, [](dvDelvane *d) {
                 d->Grid()->setValue(1, Variant("sort_type"), Variant("Descending"));
                 d->Grid()->setValue(1, Variant("sort_order"), Variant(1));
             });
         },
         Outcome::Refused, typed},
    };
    for (const RoadsEngine &engine : engines()) {
        for (const bool hidden : {false, true}) {
            for (const Road &road : roads) {
                for (const QString &statement : {typed, unreadable}) {
                    const bool readable = statement == typed;
                    SCOPED_TRACE(std::string(engine.name) + ", " + road.name
                                 + (hidden ? ", the SQL pane hidden" : ", the SQL pane shown")
                                 + (readable ? ", a readable statement" : ", an unreadable statement"));
                    frmDemo *child = openDesigned(engine);
                    ASSERT_TRUE(child) << messages.prompts().join(" / ").toStdString();
                    typeStatement(child, statement);
                    if (hidden) {
                        pressToolButton(child, "sqlpane");
                        settleWindow();
                        ASSERT_FALSE(sqlPane(child)->isVisible());
                    }
                    const QueryWindowDesign before = queryWindowDesignOf(child);
                    messages.clear();
                    road.go(frame.get(), child);
                    settleWindow();
                    const QString text = sqlPane(child)->SQLStatement();
                    // An unreadable statement refuses every road that would change the query.
                    const Outcome outcome = readable || road.outcome == Outcome::Unchanged ? road.outcome : Outcome::Refused;
                    switch (outcome) {
                    case Outcome::Unchanged:
                        EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                        EXPECT_EQ(text, statement);
                        EXPECT_EQ(queryWindowDesignOf(child), before);
                        break;
                    case Outcome::Applied:
                        EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                        EXPECT_TRUE(text.contains("ms > 500") && text.contains(road.written)) << text.toStdString();
                        EXPECT_EQ(run(child), clientRows(engine, road.changed)) << text.toStdString();
                        break;
                    case Outcome::Refused:
                        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
                        EXPECT_TRUE(messages.lastPrompt().startsWith(readable ? dvSQLPane::kTypedStatementChangeRefused
                                                                              : dvSQLPane::kTypedStatementUnreadable))
                            << messages.lastPrompt().toStdString();
                        EXPECT_EQ(text, statement);
                        EXPECT_EQ(queryWindowDesignOf(child), before);
                        break;
                    }
                    if (outcome != Outcome::Applied) {
                        EXPECT_EQ(run(child), clientRows(engine, statement));
                    }
                    closeAll();
                }
            }
        }
    }
}
