// Every road by which a change reaches the designer's query while a statement typed into the SQL
// pane is unread, on SQLite, PostgreSQL and MariaDB (its default sql_mode and ANSI_QUOTES, where
// the statements typed quote their names with "..."): the Add Tables dialog closed by Escape, by
// Close and by Add, and the host's model calls for a table, a join (with and without columns), a
// column, a criterion and a sort. Each is made on the typed statement or refused in words, never
// raised as an error; a refusal keeps the typed text and the whole query. A join without columns
// is refused with no typed text too, and an untick refused under DISTINCT says one thing and
// changes nothing. A refusal keeps the diagram's selection. The roads run beside the tables' boxes
// and beside an empty diagram; a dialog closed without a change keeps typed comments and layout;
// a join made through the model names its columns by key or position or is refused.
#include "delvane/diagram/DiagramGeometry.h"
#include "delvane/diagram/frmTables.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/DatabaseRefusals.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/QueryWindowDesign.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QPushButton>
#include <QRegularExpression>

#include <functional>

namespace {

const char *const gateFixture[] = {
    "DROP TABLE IF EXISTS gr_track",
    "DROP TABLE IF EXISTS gr_album",
    "DROP TABLE IF EXISTS gr_genre",
    "CREATE TABLE gr_album (album_id INTEGER PRIMARY KEY, title VARCHAR(20))",
    "CREATE TABLE gr_genre (genre_id INTEGER PRIMARY KEY, label VARCHAR(20))",
    "CREATE TABLE gr_track (track_id INTEGER PRIMARY KEY, name VARCHAR(20), composer VARCHAR(20), album_id INTEGER, "
    "genre_id INTEGER, FOREIGN KEY (album_id) REFERENCES gr_album (album_id))",
    "INSERT INTO gr_album VALUES (1, 'First'), (2, 'Second')",
    "INSERT INTO gr_genre VALUES (1, 'Rock'), (2, 'Jazz')",
    "INSERT INTO gr_track VALUES (1, 'Alpha', 'Ann', 1, 1), (2, 'Beta', 'Bo', 1, 2), (3, 'Gamma', 'Cy', 2, 1)",
};

struct Database
{
    const char *name;
    QString connection;
    QString sqlitePath; // empty for a server
    bool ansiQuotes = false; // MariaDB with ANSI_QUOTES in the session's sql_mode: "..." is a name
    bool readsDoubleQuotesAsName = true;
    // The statement the test types: on MariaDB with ANSI_QUOTES with its names quoted as "...".
    const QString &typed(const QString &plain, const QString &quoted) const { return ansiQuotes ? quoted : plain; }
    // The rows the database's own client returns for the statement, in sorted order.
    QStringList rows(const QString &sql) const
    {
        QStringList out = sqlitePath.isEmpty() ? rawOdbcRows(connection, sql) : rawSqliteRows(sqlitePath, sql);
        out.sort();
        return out;
    }
};

// The rows the results tab shows, in sorted order, NULL as the client shows it.
QStringList shownRows(frmDemo *child)
{
    if (!child->resultsGrid()->model())
        return {};
    QStringList rows = gridRows(child->resultsGrid());
    rows.sort();
    return rows;
}

// The Add Tables dialog's entry of a table (a server may list it with its schema).
QListWidgetItem *listedTable(frmTables &form, const QString &table)
{
    QListWidget *list = form.lstTables[0];
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == table || list->item(i)->text().endsWith(QLatin1Char('.') + table))
            return list->item(i);
    return nullptr;
}

// Opens the Add Tables dialog from the toolbar and lets `user` work it as a user does.
void inAddTables(frmDemo *child, const std::function<void(frmTables &)> &user)
{
    int shown = 0;
    ScriptedModal modal([&](QDialog &dialog) {
        ++shown;
        auto &form = static_cast<frmTables &>(dialog);
        user(form);
        return form.result();
    });
    pressToolButton(child, "add_tables");
    settleWindow();
    EXPECT_EQ(shown, 1);
}

// Selects the tables in the dialog's list with the mouse (Ctrl held after the first) and adds them.
void addTables(frmTables &form, const QStringList &tables)
{
    QListWidget *list = form.lstTables[0];
    for (qsizetype i = 0; i < tables.size(); ++i) {
        QListWidgetItem *item = listedTable(form, tables[i]);
        ASSERT_TRUE(item) << tables[i].toStdString();
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          list->visualItemRect(item).center());
    }
    QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
}

// The table of that name (a server may caption it with its schema).
dvEntity *tableOf(frmDemo *child, const char *name)
{
    for (dvEntity *table : *child->designer()->Entities())
        if (table->Caption() == QLatin1String(name) || table->Caption().endsWith(QLatin1Char('.') + QLatin1String(name)))
            return table;
    return nullptr;
}

// The host adds the genre table through the model, and a join to it from the track table: with
// the pair of columns, or without any.
void hostAddsGenre(frmDemo *child, bool join, bool withColumns)
{
    dvDelvane *designer = child->designer();
    dvEntity *genre = designer->AddTable(QStringLiteral("gr_genre"));
    ASSERT_TRUE(genre);
    if (join) {
        dvEntity *track = tableOf(child, "gr_track");
        ASSERT_TRUE(track);
        dvRelationship *r = track->Relationships()->Add(genre);
        if (withColumns) {
            r->setSourceItemIndex(Variant(QStringLiteral("genre_id")));
            r->setTargetItemIndex(Variant(QStringLiteral("genre_id")));
        }
    }
    emit designer->RefreshSQL();
    settleWindow();
}

// The typed condition on the album, its column quoted or not, as the statement written keeps it.
const QRegularExpression albumOne(QStringLiteral("album_id\\W? = 1"));

// The host changes a cell of the query's grid through the model and asks for the text anew.
void hostSetsCells(frmDemo *child, const std::function<void(QueryGrid *)> &change)
{
    change(child->designer()->Grid());
    emit child->designer()->RefreshSQL();
    settleWindow();
}

} // namespace

class QueryGateRoads : public MaximizedQueryFixture
{
protected:
    void TearDown() override
    {
        closeAll();
        for (const Database &db : m_databases) {
            if (!db.sqlitePath.isEmpty())
                continue;
            ado::Connection server;
            server.open(db.connection);
            for (const char *table : {"gr_track", "gr_album", "gr_genre"})
                server.execute(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
        }
        MaximizedQueryFixture::TearDown();
    }
    // SQLite always, the test servers where the test command started them; each with the
    // fixture's tables made anew.
    const QList<Database> &databases(bool serversOnly = false)
    {
        const QString path = dir.filePath(QStringLiteral("gate.db"));
        if (!serversOnly)
            m_databases.append({"SQLite", sqliteFile(path, {}), path});
        if (!missingServers.leftOut(QStringLiteral("PostgreSQL"), postgresOdbcConnectionString()))
            m_databases.append({"PostgreSQL", postgresOdbcConnectionString(), QString()});
        if (!missingServers.leftOut(QStringLiteral("MariaDB"), mariadbOdbcConnectionString())) {
            Database mariadb{"MariaDB", mariadbOdbcConnectionString(), QString()};
            mariadb.readsDoubleQuotesAsName = false;
            m_databases.append(mariadb);
            // The same database in sessions whose sql_mode the connection sets.
            Database ansi{"MariaDB ANSI_QUOTES", withSqlMode(mariadbOdbcConnectionString(), QStringLiteral("ANSI_QUOTES")), QString()};
            ansi.ansiQuotes = true;
            m_databases.append(ansi);
        }
        for (const Database &db : m_databases) {
            ado::Connection server;
            server.open(db.connection);
            for (const char *sql : gateFixture)
                server.execute(QString::fromLatin1(sql));
        }
        return m_databases;
    }
    // A window on the database whose query joins the track and album tables as the Add Tables
    // dialog joins them (by the foreign key) and lists the track's name.
    frmDemo *openJoinedQuery(const Database &db)
    {
        frmDemo *child = openMaximized(db.connection);
        if (!child)
            return nullptr;
        inAddTables(child, [](frmTables &form) { addTables(form, {"gr_track", "gr_album"}); });
        dvEntity *track = tableOf(child, "gr_track");
        if (!track || !tableOf(child, "gr_album") || !onlyJoin(child)) {
            QStringList captions;
            for (dvEntity *e : *child->designer()->Entities())
                captions << e->Caption() + "(" + QString::number(e->Relationships()->Count()) + ")";
            ADD_FAILURE() << "the dialog did not add the joined tables: " << captions.join(", ").toStdString() << " "
                          << messages.prompts().join(" / ").toStdString();
            return nullptr;
        }
        clickTick(child, track, "name");
        settleWindow();
        return child;
    }
    // Runs the pane's statement from the toolbar: the rows the results tab shows.
    QStringList run(frmDemo *child)
    {
        clickDesignTab(child);
        messages.clear();
        pressToolButton(child, "execute_query");
        settleWindow();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        return shownRows(child);
    }

    QList<Database> m_databases;
};

TEST_F(QueryGateRoads, EachRoadAppliesTheChangeToTheTypedStatementOrRefusesItInWords)
{
    enum class Outcome { Unchanged, Applied, Refused };
    const auto changeRefused = [](frmDemo *) { return dvSQLPane::kTypedStatementChangeRefused; };
    const QString plainTyped = QStringLiteral("SELECT gr_track.name FROM gr_track WHERE gr_track.album_id = 1");
    const QString quotedTyped = QStringLiteral("SELECT \"gr_track\".\"name\" FROM \"gr_track\" WHERE \"gr_track\".\"album_id\" = 1");
    const struct Road
    {
        const char *name;
        std::function<void(frmDemo *)> go;
        Outcome outcome;
        std::function<QString(frmDemo *)> refusal; // the words a refusal starts with
        bool needsBoxes = false; // the road works on a table box of the diagram
    } roads[] = {
        {"the Add Tables dialog closed by Escape",
         [](frmDemo *child) { inAddTables(child, [](frmTables &form) { QTest::keyClick(&form, Qt::Key_Escape); }); },
         Outcome::Unchanged, nullptr},
        {"the Add Tables dialog closed by Close",
         [](frmDemo *child) {
             inAddTables(child, [](frmTables &form) { QTest::mouseClick(form.cmdClose, Qt::LeftButton); });
         },
         Outcome::Unchanged, nullptr},
        {"the Add Tables dialog closed by Add without a table chosen",
         [](frmDemo *child) { inAddTables(child, [](frmTables &form) { addTables(form, {}); }); }, Outcome::Unchanged, nullptr},
        {"the Add Tables dialog closed by Add",
         [](frmDemo *child) { inAddTables(child, [](frmTables &form) { addTables(form, {"gr_genre"}); }); },
         Outcome::Applied, nullptr},
        {"a table added through the model", [](frmDemo *child) { hostAddsGenre(child, false, false); }, Outcome::Applied, nullptr},
        {"a table and a join on two columns added through the model",
         [](frmDemo *child) { hostAddsGenre(child, true, true); }, Outcome::Applied, nullptr, true},
        {"a table and a join without columns added through the model",
         [](frmDemo *child) { hostAddsGenre(child, true, false); }, Outcome::Refused,
         // The join is drawn from the track table of the typed statement, read for the table added.
         [](frmDemo *) { return joinWithoutColumnsRefusal("gr_track", "gr_genre"); }, true},
        {"a column listed through the model",
         [](frmDemo *child) { hostSetsCells(child, [](QueryGrid *grid) { grid->ColumnChecked("composer", "gr_track"); }); },
         Outcome::Refused, changeRefused},
        {"a criterion set through the model",
         [](frmDemo *child) { hostSetsCells(child, [](QueryGrid *grid) { grid->setValue(1, Variant("criteria"), Variant("<> 'Beta'")); }); },
         Outcome::Refused, changeRefused},
        {"a sort set through the model",
         [](frmDemo *child) {
             hostSetsCells(child, [](QueryGrid *grid) {
                 grid->setValue(1, Variant("sort_type"), Variant("Descending"));
                 grid->setValue(1, Variant("sort_order"), Variant(1));
             });
         },
         Outcome::Refused, changeRefused},
    };
    for (const Database &db : databases()) {
        const QString &typed = db.typed(plainTyped, quotedTyped);
        // The statement typed beside the joined tables' boxes, and beside a diagram that holds
        // nothing yet: an empty diagram is the typed statement's query not yet read.
        for (const bool boxes : {true, false}) {
            for (const Road &road : roads) {
                if (road.needsBoxes && !boxes)
                    continue;
                SCOPED_TRACE(std::string(db.name) + ", " + road.name + (boxes ? ", beside the boxes" : ", beside an empty diagram"));
                frmDemo *child = boxes ? openJoinedQuery(db) : openMaximized(db.connection);
                ASSERT_TRUE(child);
                // The designer reads "..." as the session does: a name only where its sql_mode says so.
                EXPECT_EQ(child->designer()->SqlMode().contains(QLatin1String("ANSI_QUOTES")), db.ansiQuotes);
                if (boxes) {
                    ASSERT_TRUE(onlyJoin(child));
                    clickJoinLine(diagram(child), onlyJoin(child));
                }
                typeStatement(child, typed);
                if (boxes) {
                    ASSERT_EQ(diagram(child)->SelectedObject(), onlyJoin(child));
                }
                const QueryWindowDesign before = queryWindowDesignOf(child);
                messages.clear();
                road.go(child);
                const QString text = sqlPane(child)->SQLStatement();
                switch (road.outcome) {
                case Outcome::Unchanged:
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                    EXPECT_EQ(queryWindowDesignOf(child), before);
                    EXPECT_EQ(text, typed);
                    break;
                case Outcome::Applied:
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                    EXPECT_TRUE(text.contains("gr_genre") && text.contains(albumOne)) << text.toStdString();
                    EXPECT_FALSE(text.contains("gr_album")) << text.toStdString();
                    EXPECT_EQ(run(child), db.rows(text)) << text.toStdString();
                    break;
                case Outcome::Refused:
                    ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
                    EXPECT_TRUE(messages.lastPrompt().startsWith(road.refusal(child))) << messages.lastPrompt().toStdString();
                    EXPECT_EQ(queryWindowDesignOf(child), before);
                    EXPECT_EQ(text, typed);
                    break;
                }
                // Unchanged or put back, the query's join is still the one selected, and the typed
                // statement runs as the database runs it.
                if (road.outcome != Outcome::Applied) {
                    if (boxes) {
                        ASSERT_TRUE(onlyJoin(child));
                        EXPECT_EQ(diagram(child)->SelectedObject(), onlyJoin(child));
                    }
                    EXPECT_EQ(run(child), db.rows(typed));
                }
                closeAll();
            }
        }
    }
}

// A statement typed with comments and a layout of its own stays byte for byte when the Add
// Tables dialog is closed without a table added, beside the boxes and beside an empty diagram.
TEST_F(QueryGateRoads, ADialogClosedWithoutAChangeKeepsTheTypedTextByteForByte)
{
    const QString statements[] = {
        QStringLiteral("SELECT name -- the names\r\nFROM gr_track\r\nWHERE album_id = 1"),
        QStringLiteral("SELECT /* who wrote it */ composer\r\n  FROM gr_track   WHERE album_id = 2 -- last"),
    };
    const struct
    {
        const char *name;
        std::function<void(frmTables &)> close;
    } closings[] = {
        {"Escape", [](frmTables &form) { QTest::keyClick(&form, Qt::Key_Escape); }},
        {"Close", [](frmTables &form) { QTest::mouseClick(form.cmdClose, Qt::LeftButton); }},
        {"Add without a table chosen", [](frmTables &form) { addTables(form, {}); }},
    };
    // Names quoted with "..." where the session reads them as names.
    const QString quotedNames = QStringLiteral("SELECT \"name\" -- the \"names\"\r\nFROM \"gr_track\"\r\nWHERE \"album_id\" = 1");
    for (const Database &db : databases()) {
        QStringList typedStatements(std::begin(statements), std::end(statements));
        if (db.readsDoubleQuotesAsName)
            typedStatements << quotedNames;
        for (const bool boxes : {true, false}) {
            for (const QString &typed : typedStatements) {
                for (const auto &closing : closings) {
                    SCOPED_TRACE(std::string(db.name) + ", " + closing.name + ", " + typed.toStdString()
                                 + (boxes ? ", beside the boxes" : ", beside an empty diagram"));
                    frmDemo *child = boxes ? openJoinedQuery(db) : openMaximized(db.connection);
                    ASSERT_TRUE(child);
                    // Typed line by line, each line break with the Return key.
                    const QStringList lines = typed.split(QStringLiteral("\r\n"));
                    typeStatement(child, lines[0]);
                    QPlainTextEdit *box = sqlPane(child)->textBox();
                    for (qsizetype i = 1; i < lines.size(); ++i) {
                        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
                        QTest::keyClick(box, Qt::Key_Return);
                        QTest::keyClicks(box, lines[i]);
                        QTest::keyClick(box, Qt::Key_Escape);
                    }
                    settleWindow();
                    ASSERT_EQ(sqlPane(child)->SQLStatement(), typed);
                    const QueryWindowDesign before = queryWindowDesignOf(child);
                    messages.clear();
                    inAddTables(child, closing.close);
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                    EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
                    EXPECT_EQ(queryWindowDesignOf(child), before);
                    EXPECT_EQ(run(child), db.rows(typed));
                    closeAll();
                }
            }
        }
    }
}

// A join the host adds without columns cannot be written as a condition: it is refused in words
// and the query stays the one the pane shows, whose rows are the database's own.
TEST_F(QueryGateRoads, AJoinWithoutColumnsIsRefusedAndTheShownQueryRunsAsWritten)
{
    for (const Database &db : databases()) {
        SCOPED_TRACE(db.name);
        frmDemo *child = openMaximized(db.connection);
        ASSERT_TRUE(child);
        dvDelvane *designer = child->designer();
        dvEntity *track = designer->AddTable(QStringLiteral("gr_track"));
        dvEntity *album = designer->AddTable(QStringLiteral("gr_album"));
        ASSERT_TRUE(track && album);
        clickTick(child, track, "name");
        clickTick(child, album, "title");
        settleWindow();
        const QueryWindowDesign before = queryWindowDesignOf(child);
        messages.clear();
        track->Relationships()->Add(album);
        settleWindow();
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_EQ(messages.lastPrompt(), joinWithoutColumnsRefusal(QStringLiteral("gr_track"), QStringLiteral("gr_album")));
        EXPECT_EQ(queryWindowDesignOf(child), before);
        const QString text = sqlPane(child)->SQLStatement();
        EXPECT_EQ(run(child), db.rows(text)) << text.toStdString();
        closeAll();
    }
}

// On PostgreSQL a DISTINCT query sorts only by what it lists: unticking the sorted column of a
// typed statement is refused once, and the statement (its comment too) and the query stay as
// they were.
TEST_F(QueryGateRoads, AnUntickRefusedUnderDistinctSaysOneThingAndChangesNothing)
{
    const QString firstLine = QStringLiteral("SELECT DISTINCT name, composer -- keep me");
    const QString secondLine = QStringLiteral("FROM gr_track WHERE album_id = 1 ORDER BY name");
    const QString typed = firstLine + QStringLiteral("\r\n") + secondLine;
    bool ranOnPostgres = false;
    for (const Database &db : databases(true)) {
        if (QLatin1String(db.name) != QLatin1String("PostgreSQL"))
            continue;
        ranOnPostgres = true;
        frmDemo *child = openMaximized(db.connection);
        ASSERT_TRUE(child);
        dvEntity *track = child->designer()->AddTable(QStringLiteral("gr_track"));
        ASSERT_TRUE(track);
        clickTick(child, track, "name");
        clickTick(child, track, "composer");
        settleWindow();
        // The statement typed on two lines, the first ending in a comment.
        typeStatement(child, firstLine);
        QPlainTextEdit *box = sqlPane(child)->textBox();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, secondLine);
        QTest::keyClick(box, Qt::Key_Escape);
        settleWindow();
        ASSERT_EQ(sqlPane(child)->SQLStatement(), typed);
        const QueryWindowDesign before = queryWindowDesignOf(child);
        messages.clear();
        clickTick(child, tableOf(child, "gr_track"), "name");
        settleWindow();
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(messages.lastPrompt().contains("sorted but not listed")) << messages.lastPrompt().toStdString();
        EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
        EXPECT_EQ(queryWindowDesignOf(child), before);
        EXPECT_EQ(run(child), db.rows(typed));
    }
    if (!ranOnPostgres)
        GTEST_SKIP() << "no PostgreSQL server";
}

// The host joins the track table to a genre table it adds through the model, naming each side's
// column by its key or its 1-based position (the table's "*" row first). A side that names a
// column is written as that column, whose rows are the database's own; a position past the
// columns, the "*" row, the key "*" or an absent key is refused in words before anything is
// written. Both with the typed statement unread and once F6 has read it.
TEST_F(QueryGateRoads, AJoinThroughTheModelNamesItsColumnsByKeyOrPositionOrIsRefused)
{
    const QString plainTyped = QStringLiteral("SELECT gr_track.name FROM gr_track WHERE gr_track.album_id = 1");
    const QString quotedTyped = QStringLiteral("SELECT \"gr_track\".name FROM \"gr_track\" WHERE \"gr_track\".\"album_id\" = 1");
    const QString joined = QStringLiteral("SELECT gr_track.name FROM gr_track INNER JOIN gr_genre ON gr_genre.genre_id = "
                                          "gr_track.genre_id WHERE gr_track.album_id = 1");
    const struct
    {
        const char *name;
        Variant source, target; // the sides in the track and the genre table
        bool applied;
    } joins[] = {
        {"positions 6 and 2", Variant(6), Variant(2), true},
        {"keys", Variant("genre_id"), Variant("genre_id"), true},
        {"positions 5 and 1, the genre's * row", Variant(5), Variant(1), false},
        {"a position past the genre's columns", Variant(6), Variant(9), false},
        {"the key *", Variant("genre_id"), Variant("*"), false},
        {"an absent key", Variant("no_such_column"), Variant("genre_id"), false},
    };
    for (const Database &db : databases()) {
        const QString &typed = db.typed(plainTyped, quotedTyped);
        for (const bool read : {false, true}) {
            for (const auto &join : joins) {
                SCOPED_TRACE(std::string(db.name) + ", " + join.name + (read ? ", the statement read" : ", the statement unread"));
                frmDemo *child = openMaximized(db.connection);
                ASSERT_TRUE(child);
                typeStatement(child, typed);
                if (read) {
                    pressKey(Qt::Key_F6);
                    settleWindow();
                    ASSERT_TRUE(tableOf(child, "gr_track")) << messages.prompts().join(" / ").toStdString();
                } else {
                    ASSERT_TRUE(child->designer()->AddTable(QStringLiteral("gr_track")));
                    settleWindow();
                    typeStatement(child, typed);
                }
                // The track table selected on the diagram stays selected whatever the outcome.
                diagram(child)->select({tableOf(child, "gr_track")->Caption(), 0});
                ASSERT_EQ(diagram(child)->SelectedObject(), tableOf(child, "gr_track"));
                QueryWindowDesign before = queryWindowDesignOf(child);
                messages.clear();
                dvDelvane *designer = child->designer();
                dvEntity *genre = designer->AddTable(QStringLiteral("gr_genre"));
                ASSERT_TRUE(genre);
                // On a query shown as read, the table is a change of its own, written at once: the
                // join is the change refused or applied. Unread, both come to the typed statement
                // together.
                QString shown = typed;
                if (read) {
                    settleWindow();
                    before = queryWindowDesignOf(child);
                    shown = sqlPane(child)->SQLStatement();
                    ASSERT_TRUE(shown.contains("gr_genre")) << shown.toStdString();
                }
                dvRelationship *r = tableOf(child, "gr_track")->Relationships()->Add(genre);
                r->setSourceItemIndex(join.source);
                r->setTargetItemIndex(join.target);
                emit designer->RefreshSQL();
                settleWindow();
                const QString text = sqlPane(child)->SQLStatement();
                if (join.applied) {
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                    EXPECT_TRUE(text.contains("genre_id") && text.contains(albumOne)) << text.toStdString();
                    EXPECT_EQ(run(child), db.rows(joined)) << text.toStdString();
                } else {
                    ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
                    EXPECT_TRUE(messages.lastPrompt().startsWith("The change was not applied: the join of"))
                        << messages.lastPrompt().toStdString();
                    EXPECT_EQ(queryWindowDesignOf(child), before);
                    EXPECT_EQ(text, shown);
                    EXPECT_EQ(diagram(child)->SelectedObject(), tableOf(child, "gr_track"));
                    EXPECT_EQ(run(child), db.rows(shown));
                }
                closeAll();
            }
        }
    }
}

// A tick in a box while the SQL pane holds a statement the designer cannot show is refused once
// in words; the typed text and the query stay as they were, and the box the click selected stays
// selected.
TEST_F(QueryGateRoads, ATickRefusedOnAnUnreadableStatementKeepsTheSelection)
{
    const QString typed = QStringLiteral("SELECT name FROM gr_track UNION SELECT label FROM gr_genre");
    for (const Database &db : databases()) {
        SCOPED_TRACE(db.name);
        frmDemo *child = openJoinedQuery(db);
        ASSERT_TRUE(child);
        clickJoinLine(diagram(child), onlyJoin(child));
        typeStatement(child, typed);
        ASSERT_EQ(diagram(child)->SelectedObject(), onlyJoin(child));
        const QueryWindowDesign before = queryWindowDesignOf(child);
        messages.clear();
        clickTick(child, tableOf(child, "gr_track"), "composer");
        settleWindow();
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(queryWindowDesignOf(child), before);
        EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
        EXPECT_EQ(diagram(child)->SelectedObject(), tableOf(child, "gr_track"));
        EXPECT_EQ(run(child), db.rows(typed));
        closeAll();
    }
}

// Add in the Add Tables dialog on a statement the designer cannot show (a UNION, a text with a
// syntax error) is refused once in words; the text and the query stay as they were.
TEST_F(QueryGateRoads, AnAddOnAnUnreadableStatementIsRefusedOnce)
{
    const QString statements[] = {
        QStringLiteral("SELECT name FROM gr_track UNION SELECT label FROM gr_genre"),
        QStringLiteral("SELECT name FROM gr_track WHERE (album_id = 1"),
    };
    for (const Database &db : databases()) {
        for (const QString &typed : statements) {
            SCOPED_TRACE(std::string(db.name) + ", " + typed.toStdString());
            frmDemo *child = openJoinedQuery(db);
            ASSERT_TRUE(child);
            typeStatement(child, typed);
            const QueryWindowDesign before = queryWindowDesignOf(child);
            messages.clear();
            inAddTables(child, [](frmTables &form) { addTables(form, {"gr_genre"}); });
            ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(messages.lastPrompt().startsWith(dvSQLPane::kTypedStatementUnreadable)) << messages.lastPrompt().toStdString();
            EXPECT_EQ(queryWindowDesignOf(child), before);
            EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
            closeAll();
        }
    }
}
