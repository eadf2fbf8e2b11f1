// The commands that change a query's settings (Distinct, Select Top, the Group By button, the SQL
// Syntax menu, the join properties) after a statement was typed into the SQL pane, on SQLite,
// PostgreSQL and MariaDB (its default sql_mode and ANSI_QUOTES): they change the typed statement,
// whose rows are checked against the database's own client, or refuse in words and keep the typed
// text.
#include "delvane/diagram/DiagramGeometry.h"
#include "delvane/diagram/frmJoinProp.h"
#include "delvane/model/dvRelationship.h"
#include "generator/ui/query/frmSelectTop.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/generator/ui/query/TypedStatementEngines.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/QueryWindowDesign.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QStringList kTrackTables = {
    "CREATE TABLE genre (id INTEGER PRIMARY KEY, name VARCHAR(20))",
    "CREATE TABLE track (id INTEGER PRIMARY KEY, name VARCHAR(20), ms INTEGER, genre_id INTEGER)",
    "INSERT INTO genre VALUES (1, 'Rock'), (2, 'Jazz')",
    "INSERT INTO track VALUES (1, 'Intro', 600, 1), (2, 'Intro', 700, 2), (3, 'Blue', 800, NULL), "
    "(4, 'Coda', 100, 9), (5, 'Blue', 900, 1)",
};

const QStringList kPlaylistTables = {
    "CREATE TABLE playlist (playlist_id INTEGER PRIMARY KEY, name VARCHAR(20))",
    "INSERT INTO playlist VALUES (1, 'Music'), (2, 'Movies'), (3, 'Jazz'), (4, 'Audiobooks'), (5, 'Blues')",
    "CREATE TABLE invoice (invoice_id INTEGER PRIMARY KEY, total INTEGER)",
    "INSERT INTO invoice VALUES (1, 5), (2, 7), (3, 1)",
    "CREATE TABLE artist (artist_id INTEGER PRIMARY KEY, name VARCHAR(20))",
    "INSERT INTO artist VALUES (1, 'Abba'), (2, 'Cream'), (3, 'Abba'), (4, 'Blur'), (5, 'Doors')",
};

using Engine = TypedEngine;

} // namespace

class QueryTypedCommands : public MaximizedQueryFixture
{
protected:
    std::vector<Engine> engines()
    {
        return typedStatementEngines(dir.filePath(QStringLiteral("tracks.db")), kTrackTables, QStringLiteral("kavo_typed_"),
                                     missingServers, {kAnsiQuotesMode});
    }

    // A window whose designer shows its own query (track joined to genre, the ms column ticked)
    // before the user types another statement.
    frmDemo *openDesigned(const Engine &engine)
    {
        frmDemo *child = openMaximized(engine.connection);
        if (!child)
            return nullptr;
        drop(child, objectNode(child, "tables", "track"));
        drop(child, objectNode(child, "tables", "genre"));
        dvEntities *tables = child->designer()->Entities();
        if (tables->Count() != 2)
            return nullptr;
        if (tables->Item(Variant(1))->Relationships()->Count() + tables->Item(Variant(2))->Relationships()->Count() == 0)
            dropColumnOnColumn(diagram(child), tables->Item(Variant("track")), "genre_id", tables->Item(Variant("genre")), "id");
        clickTick(child, tables->Item(Variant("track")), "ms");
        settleWindow();
        return child;
    }

    // The engine's database with these tables too: a file of its own for SQLite.
    void withTables(Engine &engine, const QStringList &statements)
    {
        if (!engine.own) {
            const QString path = dir.filePath(QStringLiteral("more.db"));
            engine.connection = sqliteFile(path, kTrackTables + statements);
            engine.rows = [path](const QString &sql) { return rawSqliteRows(path, sql); };
            return;
        }
        ado::Connection cn;
        cn.open(engine.connection);
        for (const QString &statement : statements)
            cn.execute(statement);
        cn.close();
    }
    void withoutTables(const Engine &engine, const QStringList &tables)
    {
        if (!engine.own) {
            QFile::remove(dir.filePath(QStringLiteral("more.db")));
            return;
        }
        ado::Connection cn;
        cn.open(engine.connection);
        for (const QString &table : tables)
            cn.execute(QStringLiteral("DROP TABLE ") + table);
        cn.close();
    }

    // The rows a run shows, or the message it raised.
    QStringList run(frmDemo *child)
    {
        messages.clear();
        pressKey(Qt::Key_F5);
        if (!messages.messages().isEmpty())
            return {QStringLiteral("message: ") + messages.lastPrompt()};
        return child->resultsGrid()->model() ? gridRows(child->resultsGrid()) : QStringList();
    }
};

// Each command as the user gives it: the menu item, the dialog it opens answered by clicks, the
// toolbar button, the double click on the join line.
struct Command
{
    const char *name;
    std::function<void(mdiDVDemo *, frmDemo *)> give;
    const char *changed; // the typed statement with the change
};

namespace {

void pressGroupBy(frmDemo *child)
{
    clickDesignTab(child);
    pressToolButton(child, QStringLiteral("group_by"));
    settleWindow();
}

// Opens the properties of the diagram's one join by a double click on its line and ticks the box
// that keeps every row of track.
void keepEveryTrack(frmDemo *child)
{
    dvDiagramPane *pane = qobject_cast<dvDiagramPane *>(child->pane(0));
    dvRelationship *join = nullptr;
    for (dvEntity *e : *child->designer()->Entities())
        for (dvRelationship *r : *e->Relationships())
            join = r;
    ASSERT_TRUE(join);
    const auto *line = pane->lineSetOf(join);
    ASSERT_TRUE(line && line->routed);
    const QPoint middle(diagram::toPixels((line->route.link.x1 + line->route.link.x2) / 2),
                        diagram::toPixels((line->route.link.y1 + line->route.link.y2) / 2));
    int shown = 0;
    ScriptedModal dialog([&](QDialog &d) {
        ++shown;
        auto &form = static_cast<frmJoinProp &>(d);
        QCheckBox *keep = form.chkLeft->text().endsWith("track") ? form.chkLeft : form.chkRight;
        QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(5, keep->height() / 2));
        QTest::mouseClick(form.cmdAccept, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    QTest::mouseDClick(pane->canvas(), Qt::LeftButton, {}, middle);
    settleWindow();
    EXPECT_EQ(shown, 1);
}

// The statement the settings tests type, in the forms a user of the engine types it: plain names;
// every name and an alias with a space quoted as the session reads a quoted name ("..." where it is a name, `...` in
// MariaDB's default sql_mode); and on MariaDB's default sql_mode "..." as a string.
QStringList typedTrackStatements(const Engine &engine)
{
    QStringList forms{
        QStringLiteral("SELECT t.name FROM track t INNER JOIN genre g ON g.id = t.genre_id WHERE t.name <> 'Coda' ORDER BY t.name"),
        engine.quoted(QStringLiteral("SELECT \"t\".\"name\" AS \"track name\" FROM \"track\" \"t\" INNER JOIN \"genre\" \"g\" ON \"g\".\"id\" = "
                                     "\"t\".\"genre_id\" WHERE \"t\".\"name\" <> 'Coda' ORDER BY \"t\".\"name\"")),
    };
    if (engine.isMariadb() && !engine.ansiQuotes)
        forms << QStringLiteral(
            "SELECT t.name FROM track t INNER JOIN genre g ON g.id = t.genre_id WHERE t.name <> \"Coda\" ORDER BY t.name");
    return forms;
}

// The settings commands, each with the statement the settings test types as it reads with the change.
std::vector<Command> settingsCommands()
{
    return {
        {"Records > Distinct",
         [](mdiDVDemo *frame, frmDemo *) { chooseFrameMenuItem(frame, "mnuRecordSelection", "mnuRecordsDistinct"); },
         "SELECT DISTINCT t.name FROM track t INNER JOIN genre g ON g.id = t.genre_id WHERE t.name <> 'Coda' ORDER BY t.name"},
        {"Records > Top x",
         [](mdiDVDemo *frame, frmDemo *) {
             ScriptedModal dialog([](QDialog &d) {
                 auto *top = qobject_cast<frmSelectTop *>(&d);
                 top->txtValue->selectAll();
                 QTest::keyClicks(top->txtValue, "2");
                 QTest::mouseClick(top->cmdAccept, Qt::LeftButton);
                 return top->result();
             });
             chooseFrameMenuItem(frame, "mnuRecordSelection", "mnuRecordsTop");
         },
         "SELECT t.name FROM track t INNER JOIN genre g ON g.id = t.genre_id WHERE t.name <> 'Coda' ORDER BY t.name LIMIT 2"},
        {"the Group By button", [](mdiDVDemo *, frmDemo *child) { pressGroupBy(child); },
         "SELECT t.name FROM track t INNER JOIN genre g ON g.id = t.genre_id WHERE t.name <> 'Coda' GROUP BY t.name ORDER BY t.name"},
        {"SQL Syntax > Generic",
         [](mdiDVDemo *frame, frmDemo *) { chooseFrameMenuItem(frame, "mnuSyntaxMain", "mnuSyntax(0)"); },
         "SELECT t.name FROM track t, genre g WHERE g.id = t.genre_id AND t.name <> 'Coda' ORDER BY t.name"},
        {"the join properties", [](mdiDVDemo *, frmDemo *child) { keepEveryTrack(child); },
         "SELECT t.name FROM track t LEFT JOIN genre g ON g.id = t.genre_id WHERE t.name <> 'Coda' ORDER BY t.name"},
    };
}

} // namespace

// Beside the designer's own query, a settings command changes the statement typed (plain names,
// names quoted as the session reads them, a "..." string where it is one): the rows are those of
// the statement written with the change by hand. A statement the designer cannot show is refused
// in words, the text, the settings and the whole query as they were.
TEST_F(QueryTypedCommands, ASettingsCommandChangesTheTypedStatementOrRefusesInWords)
{
    const std::vector<Command> commands = settingsCommands();
    // A statement the designer cannot show: every command is refused and the statement runs as typed.
    const QString unreadable =
        QStringLiteral("SELECT name FROM track WHERE ms > 500 UNION ALL SELECT name FROM genre ORDER BY name");

    for (const Engine &engine : engines()) {
        for (const QString &typed : typedTrackStatements(engine)) {
            for (const Command &command : commands) {
                SCOPED_TRACE(std::string(engine.name) + ", " + command.name + ", " + typed.toStdString());
                // The designer's own query shows numbers (ms): a statement put back in its place shows.
                const QStringList expected = engine.rows(QString::fromLatin1(command.changed));

                frmDemo *child = openDesigned(engine);
                ASSERT_TRUE(child) << messages.lastPrompt().toStdString();
                // The designer reads "..." as the session does: a name only where its sql_mode says so.
                EXPECT_EQ(child->designer()->SqlMode().contains(QLatin1String("ANSI_QUOTES")), engine.ansiQuotes);
                typeStatement(child, typed);
                messages.clear();
                command.give(frame.get(), child);
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                const QString written = sqlPane(child)->SQLStatement();
                EXPECT_EQ(run(child), expected) << written.toStdString();
                closeAll();
            }
        }
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(engine.name) + ", " + command.name + ", the statement cannot be shown");
            frmDemo *child = openDesigned(engine);
            ASSERT_TRUE(child);
            const QStringList designerSettings{QString::number(child->designer()->DistinctRecords()),
                                               child->designer()->SelectTopRecords(),
                                               QString::number(gridPaneOf(child)->ShowGroupBy()),
                                               QString::number(child->SQLSyntax())};
            typeStatement(child, unreadable);
            const QueryWindowDesign before = queryWindowDesignOf(child);
            messages.clear();
            command.give(frame.get(), child);
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable))
                << messages.lastPrompt().toStdString();
            EXPECT_EQ(sqlPane(child)->SQLStatement(), unreadable);
            // The change is undone: the designer's own query keeps the settings it had.
            EXPECT_EQ((QStringList{QString::number(child->designer()->DistinctRecords()), child->designer()->SelectTopRecords(),
                                   QString::number(gridPaneOf(child)->ShowGroupBy()), QString::number(child->SQLSyntax())}),
                      designerSettings);
            EXPECT_EQ(queryWindowDesignOf(child), before);
            EXPECT_EQ(run(child), engine.rows(unreadable));
            closeAll();
        }
    }
}

// In a new window, whose diagram holds nothing yet, a settings command changes the statement the
// user typed (the same rows as the statement written with the change by hand), and Undo in the
// SQL pane gives back the text typed; a statement the designer cannot show is refused in words
// with the text and the query as they were.
TEST_F(QueryTypedCommands, ASettingsCommandBesideAnEmptyDiagramChangesTheTypedStatement)
{
    const QString unreadable =
        QStringLiteral("SELECT name FROM track WHERE ms > 500 UNION ALL SELECT name FROM genre ORDER BY name");
    std::vector<Command> commands = settingsCommands();
    // The join properties are opened from a join line, which an empty diagram does not show; the
    // dialect chosen is one the window does not write in yet (Generic or Standard SQL).
    commands.pop_back();
    commands.back() = {"SQL Syntax > another dialect",
                       [](mdiDVDemo *frame, frmDemo *child) {
                           const int other = child->SQLSyntax() == SQLSyntaxGeneric ? SQLSyntaxStandard : SQLSyntaxGeneric;
                           chooseFrameMenuItem(frame, "mnuSyntaxMain", QStringLiteral("mnuSyntax(%1)").arg(other));
                       },
                       "SELECT t.name FROM track t INNER JOIN genre g ON g.id = t.genre_id WHERE t.name <> 'Coda' ORDER BY t.name"};
    for (const Engine &engine : engines()) {
        for (const QString &typed : typedTrackStatements(engine)) {
            for (const Command &command : commands) {
                SCOPED_TRACE(std::string(engine.name) + ", " + command.name + ", " + typed.toStdString());
                frmDemo *child = openMaximized(engine.connection);
                ASSERT_TRUE(child);
                ASSERT_EQ(child->designer()->Entities()->Count(), 0);
                typeStatement(child, typed);
                messages.clear();
                command.give(frame.get(), child);
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                const QString written = sqlPane(child)->SQLStatement();
                EXPECT_TRUE(written.contains("Coda") && written.contains("genre")) << written.toStdString();
                EXPECT_EQ(child->designer()->Entities()->Count(), 2) << written.toStdString();
                EXPECT_EQ(run(child), engine.rows(QString::fromLatin1(command.changed))) << written.toStdString();
                // Undo in the SQL pane: the text typed, which runs as typed.
                clickDesignTab(child);
                QPlainTextEdit *box = sqlPane(child)->textBox();
                clickOnScreen(box->viewport(), QPoint(20, 10));
                QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
                settleWindow();
                EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
                EXPECT_EQ(run(child), engine.rows(typed));
                closeAll();
            }
        }
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(engine.name) + ", " + command.name + ", the statement cannot be shown");
            frmDemo *child = openMaximized(engine.connection);
            ASSERT_TRUE(child);
            typeStatement(child, unreadable);
            const QueryWindowDesign before = queryWindowDesignOf(child);
            messages.clear();
            command.give(frame.get(), child);
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable))
                << messages.lastPrompt().toStdString();
            EXPECT_EQ(sqlPane(child)->SQLStatement(), unreadable);
            EXPECT_EQ(queryWindowDesignOf(child), before);
            EXPECT_EQ(run(child), engine.rows(unreadable));
            closeAll();
        }
    }
}

// The writer keeps no comments: a command on a typed statement with a comment asks before the
// comment goes. Cancel keeps the text byte for byte, the diagram, the grid and the selection; OK
// makes the change, the comment gone, and the next change asks nothing more.
TEST_F(QueryTypedCommands, ACommandOnATypedStatementWithACommentAsksFirst)
{
    const QString typed = QStringLiteral("SELECT track.name FROM track WHERE track.name <> 'Coda' ORDER BY track.name -- by name");
    const Command commands[] = {
        {"Records > Distinct",
         [](mdiDVDemo *frame, frmDemo *) { chooseFrameMenuItem(frame, "mnuRecordSelection", "mnuRecordsDistinct"); },
         "SELECT DISTINCT track.name FROM track WHERE track.name <> 'Coda' ORDER BY track.name"},
        {"the Group By button", [](mdiDVDemo *, frmDemo *child) { pressGroupBy(child); },
         "SELECT track.name FROM track WHERE track.name <> 'Coda' GROUP BY track.name ORDER BY track.name"},
        {"a tick in the diagram",
         [](mdiDVDemo *, frmDemo *child) { clickTick(child, child->designer()->Entities()->Item(Variant("track")), "id"); },
         "SELECT track.name, track.id FROM track WHERE track.name <> 'Coda' ORDER BY track.name"},
    };
    for (const Engine &engine : engines()) {
        for (const Command &command : commands) {
            for (const int answer : {int(vb::Cancel), int(vb::OK)}) {
                SCOPED_TRACE(std::string(engine.name) + ", " + command.name + (answer == vb::OK ? ", OK" : ", Cancel"));
                frmDemo *child = openDesigned(engine);
                ASSERT_TRUE(child) << messages.lastPrompt().toStdString();
                typeStatement(child, typed);
                const QueryWindowDesign before = queryWindowDesignOf(child);
                // The join selected: a click on a table's tick selects that table instead.
                clickJoinLine(diagram(child), onlyJoin(child));
                const bool clicksTrack = QLatin1String(command.name) == QLatin1String("a tick in the diagram");
                messages.clear();
                messages.answer(answer);
                command.give(frame.get(), child);
                settleWindow();
                ASSERT_EQ(messages.prompts(), QStringList{dvSQLPane::kTypedCommentsDropped});
                const QString text = sqlPane(child)->SQLStatement();
                if (answer == vb::Cancel) {
                    EXPECT_EQ(text, typed);
                    EXPECT_EQ(queryWindowDesignOf(child), before);
                    EXPECT_EQ(diagram(child)->SelectedObject(),
                              clicksTrack ? static_cast<QObject *>(child->designer()->Entities()->Item(Variant("track")))
                                          : static_cast<QObject *>(onlyJoin(child)));
                    EXPECT_EQ(run(child), engine.rows(typed)) << text.toStdString();
                } else {
                    EXPECT_FALSE(text.contains("--")) << text.toStdString();
                    EXPECT_EQ(run(child), engine.rows(QString::fromLatin1(command.changed))) << text.toStdString();
                    messages.clear();
                    chooseFrameMenuItem(frame.get(), "mnuRecordSelection", "mnuRecordsDistinct");
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
                }
                closeAll();
            }
        }
    }
}

// Distinct turns over the DISTINCT of the statement typed, also where the typed statement has
// one and the query the designer showed before had none: the typed DISTINCT goes.
TEST_F(QueryTypedCommands, DistinctOnATypedDistinctStatementTakesItsDistinctAway)
{
    const QString typed = QStringLiteral("SELECT DISTINCT t.name FROM track t WHERE t.name <> 'Coda' ORDER BY t.name");
    const QString withoutDistinct = QStringLiteral("SELECT t.name FROM track t WHERE t.name <> 'Coda' ORDER BY t.name");
    for (const Engine &engine : engines()) {
        SCOPED_TRACE(engine.name);
        frmDemo *child = openDesigned(engine);
        ASSERT_TRUE(child);
        ASSERT_FALSE(child->designer()->DistinctRecords());
        typeStatement(child, typed);
        messages.clear();
        chooseFrameMenuItem(frame.get(), "mnuRecordSelection", "mnuRecordsDistinct");
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
        const QString written = sqlPane(child)->SQLStatement();
        EXPECT_FALSE(written.contains("DISTINCT")) << written.toStdString();
        EXPECT_FALSE(child->designer()->DistinctRecords());
        EXPECT_EQ(run(child), engine.rows(withoutDistinct)) << written.toStdString();
        closeAll();
    }
}

// F6 reads a typed statement with a comment only once the user agrees that the comment goes:
// Cancel keeps the text byte for byte and the query; OK reads it, written anew.
TEST_F(QueryTypedCommands, ParsingATypedStatementWithACommentAsksFirst)
{
    const Engine engine = engines().front();
    const QString typed = QStringLiteral("SELECT t.name FROM track t /* the names */ WHERE t.name <> 'Coda' ORDER BY t.name");
    for (const int answer : {int(vb::Cancel), int(vb::OK)}) {
        SCOPED_TRACE(answer == vb::OK ? "OK" : "Cancel");
        frmDemo *child = openDesigned(engine);
        ASSERT_TRUE(child);
        typeStatement(child, typed);
        const QueryWindowDesign before = queryWindowDesignOf(child);
        messages.clear();
        messages.answer(answer);
        pressKey(Qt::Key_F6);
        settleWindow();
        ASSERT_EQ(messages.prompts(), QStringList{dvSQLPane::kParseDropsComments});
        const QString text = sqlPane(child)->SQLStatement();
        if (answer == vb::Cancel) {
            EXPECT_EQ(text, typed);
            EXPECT_EQ(queryWindowDesignOf(child), before);
        } else {
            EXPECT_FALSE(text.contains("/*")) << text.toStdString();
            EXPECT_EQ(child->designer()->Entities()->Count(), 1) << text.toStdString();
        }
        EXPECT_EQ(run(child), engine.rows(typed)) << text.toStdString();
        closeAll();
    }
}

// A command refused because the typed statement cannot be shown leaves the query the designer
// saves byte for byte as it was, whatever the command touched: settings, the diagram or the grid.
TEST_F(QueryTypedCommands, ARefusedCommandLeavesTheSavedQueryAsItWas)
{
    const QString design = QStringLiteral("SELECT SUM(t.ms) AS total, g.name FROM track t INNER JOIN genre g ON g.id = t.genre_id "
                                          "WHERE t.ms > 100 GROUP BY g.name ORDER BY g.name");
    const QString unreadable =
        QStringLiteral("SELECT name FROM track WHERE ms > 500 UNION ALL SELECT name FROM genre ORDER BY name");
    auto typeIntoGrid = [](frmDemo *child, int row, const char *column, const char *keys) {
        qfGrid *cells = gridPaneOf(child)->Grid();
        clickOnScreen(cells, gridCellPoint(cells, row, gridColumn(cells, column)));
        QTest::keyClicks(QApplication::focusWidget(), keys);
        pressKey(Qt::Key_Return);
    };
    std::vector<Command> commands = settingsCommands();
    const Command others[] = {
        {"a tick in the diagram",
         [](mdiDVDemo *, frmDemo *child) { clickTick(child, child->designer()->Entities()->Item(Variant("t")), "name"); }, ""},
        {"a table from the Browser", [this](mdiDVDemo *, frmDemo *child) { drop(child, objectNode(child, "tables", "track")); }, ""},
        {"a join drawn",
         [](mdiDVDemo *, frmDemo *child) {
             dvEntities *tables = child->designer()->Entities();
             dropColumnOnColumn(diagram(child), tables->Item(Variant("t")), "id", tables->Item(Variant("g")), "id");
         },
         ""},
        {"an alias",
         [](mdiDVDemo *, frmDemo *child) {
             ScriptedModal modal([](QDialog &dialog) {
                 qobject_cast<QInputDialog *>(&dialog)->setTextValue("tr");
                 return int(QDialog::Accepted);
             });
             diagram(child)->setSelectedObject(child->designer()->Entities()->Item(Variant("t")));
             child->SetAlias();
         },
         ""},
        {"a criteria cell", [&](mdiDVDemo *, frmDemo *child) { typeIntoGrid(child, 2, "criteria", "<> 'Jazz'"); }, ""},
        {"a sort order cell", [&](mdiDVDemo *, frmDemo *child) { typeIntoGrid(child, 1, "sort_order", "2"); }, ""},
    };
    commands.insert(commands.end(), std::begin(others), std::end(others));

    const Engine engine = engines().front();
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        frmDemo *child = openMaximized(engine.connection);
        ASSERT_TRUE(child);
        typeStatement(child, design);
        pressKey(Qt::Key_F6);
        ASSERT_EQ(child->designer()->Entities()->Count(), 2) << messages.prompts().join(" / ").toStdString();
        typeStatement(child, unreadable);
        QString before;
        child->designer()->SaveQuery(before, true);
        messages.clear();
        command.give(frame.get(), child);
        settleWindow();
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(sqlPane(child)->SQLStatement(), unreadable);
        QString after;
        child->designer()->SaveQuery(after, true);
        EXPECT_EQ(after, before);
        closeAll();
    }
}


// Unticking a column that the statement also sorts by or uses in another expression takes it out
// of the select list and keeps the rest: the rows are those of the typed statement with the
// change, as each database's own client gives them.
TEST_F(QueryTypedCommands, UntickingAColumnStillUsedElsewhereTakesItOutOfTheList)
{
    const struct Case
    {
        const char *typed, *table, *column, *changed;
    } cases[] = {
        {"SELECT playlist_id, name FROM playlist WHERE name NOT IN ('Music', 'Movies') ORDER BY playlist_id", "playlist",
         "playlist_id", "SELECT name FROM playlist WHERE name NOT IN ('Music', 'Movies') ORDER BY playlist_id"},
        {"SELECT invoice_id, total, SUM(total) OVER (ORDER BY invoice_id) AS running FROM invoice ORDER BY invoice_id",
         "invoice", "total", "SELECT invoice_id, SUM(total) OVER (ORDER BY invoice_id) AS running FROM invoice ORDER BY invoice_id"},
    };
    for (Engine engine : engines()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(engine.name) + ", " + c.typed);
            withTables(engine, kPlaylistTables);
            frmDemo *child = openMaximized(engine.connection);
            ASSERT_TRUE(child);
            drop(child, objectNode(child, "tables", c.table));
            typeStatement(child, c.typed);
            messages.clear();
            clickTick(child, child->designer()->Entities()->Item(Variant(c.table)), c.column);
            settleWindow();
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
            if (!engine.own && c.table == std::string("playlist"))
                screenshotIfAsked(*frame, QStringLiteral("query-untick-typed-sorted-column"));
            const QString written = sqlPane(child)->SQLStatement();
            EXPECT_EQ(run(child), engine.rows(c.changed)) << written.toStdString();
            closeAll();
            withoutTables(engine, {"playlist", "invoice", "artist"});
        }
    }
}

namespace {

// Opens the properties of the diagram's one join by a double click on its line and ticks both
// boxes: every row of both tables.
void keepEveryRowOfBoth(frmDemo *child)
{
    dvDiagramPane *pane = qobject_cast<dvDiagramPane *>(child->pane(0));
    dvRelationship *join = nullptr;
    for (dvEntity *e : *child->designer()->Entities())
        for (dvRelationship *r : *e->Relationships())
            join = r;
    ASSERT_TRUE(join);
    const auto *line = pane->lineSetOf(join);
    ASSERT_TRUE(line && line->routed);
    const QPoint middle(diagram::toPixels((line->route.link.x1 + line->route.link.x2) / 2),
                        diagram::toPixels((line->route.link.y1 + line->route.link.y2) / 2));
    ScriptedModal dialog([&](QDialog &d) {
        auto &form = static_cast<frmJoinProp &>(d);
        for (QCheckBox *box : {form.chkLeft, form.chkRight})
            if (!box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QTest::mouseClick(form.cmdAccept, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    QTest::mouseDClick(pane->canvas(), Qt::LeftButton, {}, middle);
    settleWindow();
}

QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

} // namespace

// A command whose statement the connected database cannot run is refused in words before
// anything is written, the query saved as it was; where the database runs it, the rows are its
// own client's for the statement with the change.
TEST_F(QueryTypedCommands, ACommandTheDatabaseCannotRunIsRefusedBeforeAnythingIsWritten)
{
    for (Engine engine : engines()) {
        SCOPED_TRACE(engine.name);
        const bool mariadb = engine.isMariadb();
        const bool postgres = engine.name == std::string("PostgreSQL");
        withTables(engine, kPlaylistTables);

        // Every row of both joined tables: MariaDB has no FULL OUTER JOIN.
        frmDemo *child = openDesigned(engine);
        ASSERT_TRUE(child);
        QString before, after;
        child->designer()->SaveQuery(before, true);
        const QString shown = sqlPane(child)->SQLStatement();
        messages.clear();
        keepEveryRowOfBoth(child);
        if (mariadb) {
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().contains("FULL OUTER JOIN")) << messages.lastPrompt().toStdString();
            EXPECT_EQ(sqlPane(child)->SQLStatement(), shown);
            child->designer()->SaveQuery(after, true);
            EXPECT_EQ(after, before);
        } else {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
            EXPECT_EQ(sorted(run(child)), sorted(engine.rows("SELECT track.ms FROM track FULL OUTER JOIN genre ON genre.id = track.genre_id")))
                << sqlPane(child)->SQLStatement().toStdString();
        }
        closeAll();

        // DISTINCT on a statement sorted by a column it does not list: PostgreSQL refuses it.
        const QString typed = QStringLiteral("SELECT name FROM artist WHERE artist_id < 5 ORDER BY artist_id");
        child = openMaximized(engine.connection);
        ASSERT_TRUE(child);
        drop(child, objectNode(child, "tables", "artist"));
        typeStatement(child, typed);
        before.clear();
        child->designer()->SaveQuery(before, true);
        messages.clear();
        chooseFrameMenuItem(frame.get(), "mnuRecordSelection", "mnuRecordsDistinct");
        if (postgres) {
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().contains("DISTINCT")) << messages.lastPrompt().toStdString();
            EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
            after.clear();
            child->designer()->SaveQuery(after, true);
            EXPECT_EQ(after, before);
            EXPECT_EQ(run(child), engine.rows(typed));
        } else {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
            EXPECT_EQ(run(child), engine.rows("SELECT DISTINCT name FROM artist WHERE artist_id < 5 ORDER BY artist_id"))
                << sqlPane(child)->SQLStatement().toStdString();
        }
        closeAll();
        withoutTables(engine, {"playlist", "invoice", "artist"});
    }
}
