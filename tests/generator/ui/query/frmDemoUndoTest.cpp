// Undo in the query window's SQL pane is the user's. Each command that rewrites a statement typed
// there (the designer's panes, the toolbar, the menus, Add Tables, F6, the host) is one Ctrl+Z
// from the text typed, byte for byte, and Ctrl+Y gives the command's text back; a command refused
// in words, or one that leaves the text as typed, leaves the user's own Undo history as it was.
// On SQLite, and on PostgreSQL and MariaDB where the test servers run.
#include "delvane/diagram/frmTables.h"
#include "generator/ui/query/frmSelectTop.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/TypedStatementEngines.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestSeams.h"

#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <vector>

namespace {

const QStringList kUndoTables = {
    "CREATE TABLE genre (id INTEGER PRIMARY KEY, name VARCHAR(20))",
    "CREATE TABLE track (id INTEGER PRIMARY KEY, name VARCHAR(20), ms INTEGER, genre_id INTEGER)",
    "CREATE TABLE album (id INTEGER PRIMARY KEY, title VARCHAR(20))",
    "INSERT INTO genre VALUES (1, 'Rock'), (2, 'Jazz')",
    "INSERT INTO track VALUES (1, 'Intro', 600, 1), (2, 'Intro', 700, 2), (3, 'Blue', 800, NULL), (4, 'Coda', 100, 1)",
};

// Presses Ctrl and a key in the SQL pane after clicking into it, as the user does; the pane's
// statement then.
QString ctrlInSqlPane(frmDemo *child, Qt::Key key)
{
    clickDesignTab(child);
    auto *pane = qobject_cast<dvSQLPane *>(child->pane(2));
    clickOnScreen(pane->textBox()->viewport(), QPoint(20, 10));
    QTest::keyClick(pane->textBox(), key, Qt::ControlModifier);
    settleWindow();
    return pane->SQLStatement();
}
QString undoInSqlPane(frmDemo *child) { return ctrlInSqlPane(child, Qt::Key_Z); }
QString redoInSqlPane(frmDemo *child) { return ctrlInSqlPane(child, Qt::Key_Y); }

// Opens Add Tables from the toolbar; `user` works the dialog.
void workAddTablesDialog(frmDemo *child, const std::function<void(frmTables &)> &user)
{
    ScriptedModal modal([&](QDialog &dialog) {
        auto &form = static_cast<frmTables &>(dialog);
        user(form);
        return form.result();
    });
    pressToolButton(child, "add_tables");
    settleWindow();
}

// Chooses a table of the Add Tables list by a click (a server may list it with its schema).
void clickListedTable(frmTables &form, const QString &name)
{
    QListWidget *list = form.lstTables[0];
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name || list->item(i)->text().endsWith("." + name)) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            return;
        }
    ADD_FAILURE() << "not listed: " << name.toStdString();
}

// Selects a table box and chooses an item of the diagram's popup menu.
void chooseForTable(mdiDVDemo *frame, frmDemo *child, const char *caption, const char *item)
{
    qobject_cast<dvDiagramPane *>(child->pane(0))->setSelectedObject(child->designer()->Entities()->Item(Variant(caption)));
    frame->PreparePopupMenu();
    frame->menuItem(QLatin1String(item))->trigger();
    settleWindow();
}

// Types keys into a cell of the designer grid and confirms them with Return.
void typeIntoDesignerGrid(frmDemo *child, int row, const char *column, const char *keys)
{
    qfGrid *cells = gridPaneOf(child)->Grid();
    clickOnScreen(cells, gridCellPoint(cells, row, gridColumn(cells, column)));
    QTest::keyClicks(QApplication::focusWidget(), keys);
    pressKey(Qt::Key_Return);
}

} // namespace

class QueryUndo : public MaximizedQueryFixture
{
protected:
    std::vector<TypedEngine> engines()
    {
        return typedStatementEngines(dir.filePath(QStringLiteral("undo.db")), kUndoTables, QStringLiteral("kavo_undo_"),
                                     missingServers);
    }
    // A window whose designer shows its own query (the track and genre boxes, track's ms listed).
    frmDemo *openDesigned(const TypedEngine &engine)
    {
        frmDemo *child = openMaximized(engine.connection);
        if (!child)
            return nullptr;
        dvEntity *track = child->designer()->AddTable(QStringLiteral("track"));
        if (!track || !child->designer()->AddTable(QStringLiteral("genre")))
            return nullptr;
        settleWindow();
        clickTick(child, track, "ms");
        settleWindow();
        return child;
    }
    // Types the statement by its keys; what a Ctrl+Z right after the typing gives, the typed text
    // given back by Ctrl+Y.
    QString typeAndLearnUndo(frmDemo *child, const QString &typed)
    {
        typeStatement(child, typed);
        EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
        const QString undone = undoInSqlPane(child);
        EXPECT_NE(undone, typed);
        EXPECT_EQ(redoInSqlPane(child), typed);
        return undone;
    }
};

TEST_F(QueryUndo, EachCommandIsOneStepFromTheTypedTextOrNoneWhenItKeepsTheText)
{
    const QString typed =
        QStringLiteral("SELECT track.name FROM track, genre WHERE track.ms > 500 AND genre.id = 1 ORDER BY track.name");
    enum class Outcome { Rewritten, Kept, Refused };
    const struct Command
    {
        const char *name;
        std::function<void(mdiDVDemo *, frmDemo *)> give;
        Outcome outcome;
    } commands[] = {
        {"a tick in the diagram",
         [](mdiDVDemo *, frmDemo *child) { clickTick(child, child->designer()->Entities()->Item(Variant("track")), "id"); },
         Outcome::Rewritten},
        {"Records > Distinct",
         [](mdiDVDemo *frame, frmDemo *) { chooseFrameMenuItem(frame, "mnuRecordSelection", "mnuRecordsDistinct"); },
         Outcome::Rewritten},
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
         Outcome::Rewritten},
        {"the Group By button",
         [](mdiDVDemo *, frmDemo *child) {
             clickDesignTab(child);
             pressToolButton(child, QStringLiteral("group_by"));
             settleWindow();
         },
         Outcome::Rewritten},
        {"SQL Syntax > another dialect",
         [](mdiDVDemo *frame, frmDemo *child) {
             const int other = child->SQLSyntax() == SQLSyntaxGeneric ? SQLSyntaxStandard : SQLSyntaxGeneric;
             chooseFrameMenuItem(frame, "mnuSyntaxMain", QStringLiteral("mnuSyntax(%1)").arg(other));
         },
         Outcome::Rewritten},
        {"Add Tables > Add",
         [](mdiDVDemo *, frmDemo *child) {
             workAddTablesDialog(child, [](frmTables &form) {
                 clickListedTable(form, "album");
                 QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
             });
         },
         Outcome::Rewritten},
        {"Add Tables closed",
         [](mdiDVDemo *, frmDemo *child) {
             workAddTablesDialog(child, [](frmTables &form) { QTest::mouseClick(form.cmdClose, Qt::LeftButton); });
         },
         Outcome::Kept},
        {"a table dropped from the browser",
         [this](mdiDVDemo *, frmDemo *child) { drop(child, objectNode(child, "tables", "album")); }, Outcome::Rewritten},
        {"a join drawn",
         [](mdiDVDemo *, frmDemo *child) {
             dvEntities *tables = child->designer()->Entities();
             dropColumnOnColumn(qobject_cast<dvDiagramPane *>(child->pane(0)), tables->Item(Variant("track")), "genre_id",
                                tables->Item(Variant("genre")), "id");
             settleWindow();
         },
         Outcome::Rewritten},
        {"Set Table Alias",
         [](mdiDVDemo *frame, frmDemo *child) {
             ScriptedModal modal([](QDialog &dialog) {
                 qobject_cast<QInputDialog *>(&dialog)->setTextValue("tr");
                 return int(QDialog::Accepted);
             });
             chooseForTable(frame, child, "track", "mnuTableAlias");
         },
         Outcome::Rewritten},
        {"Remove Table", [](mdiDVDemo *frame, frmDemo *child) { chooseForTable(frame, child, "genre", "mnuRemove"); },
         Outcome::Rewritten},
        {"a criterion typed into the grid",
         [](mdiDVDemo *, frmDemo *child) { typeIntoDesignerGrid(child, 1, "criteria", "<> 'Blue'"); }, Outcome::Rewritten},
        {"Clear All Tables, Yes",
         [this](mdiDVDemo *frame, frmDemo *) {
             messages.answer(vb::Yes);
             frame->PreparePopupMenu();
             frame->menuItem("mnuClearAll")->trigger();
             settleWindow();
             messages.clear();
         },
         Outcome::Rewritten},
        {"F6", [](mdiDVDemo *, frmDemo *) { pressKey(Qt::Key_F6); }, Outcome::Rewritten},
        {"the host's Refresh",
         [](mdiDVDemo *, frmDemo *child) {
             qobject_cast<dvSQLPane *>(child->pane(2))->Refresh();
             settleWindow();
         },
         Outcome::Kept},
        {"the host lists a column",
         [](mdiDVDemo *, frmDemo *child) {
             child->designer()->Grid()->ColumnChecked("id", "track");
             emit child->designer()->RefreshSQL();
             settleWindow();
         },
         Outcome::Refused},
    };
    for (const TypedEngine &engine : engines()) {
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(engine.name) + ", " + command.name);
            frmDemo *child = openDesigned(engine);
            ASSERT_TRUE(child) << messages.prompts().join(" / ").toStdString();
            const QString undone = typeAndLearnUndo(child, typed);
            messages.clear();
            command.give(frame.get(), child);
            settleWindow();
            const QString after = sqlPane(child)->SQLStatement();
            EXPECT_EQ(messages.messages().size(), command.outcome == Outcome::Refused ? 1 : 0)
                << messages.prompts().join(" / ").toStdString();
            if (command.outcome == Outcome::Rewritten) {
                ASSERT_NE(after, typed);
                EXPECT_EQ(undoInSqlPane(child), typed);
                EXPECT_EQ(redoInSqlPane(child), after);
                EXPECT_EQ(undoInSqlPane(child), typed);
                // The command took nothing of the user's own history.
                EXPECT_EQ(undoInSqlPane(child), undone);
            } else {
                ASSERT_EQ(after, typed);
                EXPECT_EQ(undoInSqlPane(child), undone);
                EXPECT_EQ(redoInSqlPane(child), typed);
            }
            closeAll();
        }
    }
}

// The grouped statement typed with a comment: Group By off is refused in words, the text and the
// history kept; F6, once the user agrees the comment goes, is one step from the typed text, the
// comment back with Ctrl+Z.
TEST_F(QueryUndo, ARefusedGroupByKeepsTheHistoryAndF6IsOneStep)
{
    const QString typed = QStringLiteral("SELECT genre_id, COUNT(*) AS n FROM track GROUP BY genre_id -- per genre");
    for (const TypedEngine &engine : engines()) {
        SCOPED_TRACE(engine.name);
        frmDemo *child = openMaximized(engine.connection);
        ASSERT_TRUE(child);
        const QString undone = typeAndLearnUndo(child, typed);
        messages.clear();
        clickDesignTab(child);
        // The first press shows the typed statement's grouping; the second would turn it off,
        // which its total forbids.
        pressToolButton(child, QStringLiteral("group_by"));
        settleWindow();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
        ASSERT_EQ(sqlPane(child)->SQLStatement(), typed);
        pressToolButton(child, QStringLiteral("group_by"));
        settleWindow();
        EXPECT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        ASSERT_EQ(sqlPane(child)->SQLStatement(), typed);
        EXPECT_EQ(undoInSqlPane(child), undone);
        EXPECT_EQ(redoInSqlPane(child), typed);

        messages.clear();
        messages.answer(vb::OK);
        pressKey(Qt::Key_F6);
        ASSERT_EQ(messages.prompts(), QStringList{dvSQLPane::kParseDropsComments});
        const QString read = sqlPane(child)->SQLStatement();
        ASSERT_FALSE(read.contains("per genre")) << read.toStdString();
        EXPECT_EQ(undoInSqlPane(child), typed);
        EXPECT_EQ(redoInSqlPane(child), read);
        EXPECT_EQ(undoInSqlPane(child), typed);
        EXPECT_EQ(undoInSqlPane(child), undone);
        closeAll();
    }
}
