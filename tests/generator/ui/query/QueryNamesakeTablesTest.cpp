// A table added beside a table of the same name, with or without its owner (public.genre beside
// genre on PostgreSQL, genre beside genre on MariaDB): the statement written names each table
// once, runs on the server without a message and lists the rows a user expects.
#include "delvane/diagram/frmTables.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/EngineDatabases.h"
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestSeams.h"

#include <QListWidget>
#include <QPushButton>

#include <functional>

namespace {

const char *const namesakeFixture[] = {
    "CREATE TABLE nm_genre (genre_id INTEGER PRIMARY KEY, label VARCHAR(20))",
    "INSERT INTO nm_genre VALUES (1, 'Rock'), (2, 'Jazz')",
};

// The rows of a statement through the database's own client, sorted.
QStringList namesakeRows(const QString &connection, const QString &sql)
{
    QStringList rows = rawOdbcRows(connection, sql);
    rows.sort();
    return rows;
}

// Opens Add Tables from the toolbar, clicks the listed entry of nm_genre (with its owner where
// the server lists one) and Add; the entry's text.
QString addGenreThroughTheDialog(frmDemo *child)
{
    QString entry;
    ScriptedModal modal([&](QDialog &dialog) {
        auto &form = static_cast<frmTables &>(dialog);
        QListWidget *list = form.lstTables[0];
        for (int i = 0; i < list->count() && entry.isEmpty(); ++i) {
            QListWidgetItem *item = list->item(i);
            if (item->text() != QLatin1String("nm_genre") && !item->text().endsWith(QLatin1String(".nm_genre")))
                continue;
            entry = item->text();
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        }
        QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
        return form.result();
    });
    pressToolButton(child, "add_tables");
    settleWindow();
    return entry;
}

} // namespace

class QueryNamesakeTables : public MaximizedQueryFixture
{
protected:
    // Runs the pane's statement from the toolbar: the rows the results tab shows, sorted.
    QStringList runShown(frmDemo *child)
    {
        clickDesignTab(child);
        messages.clear();
        pressToolButton(child, "execute_query");
        settleWindow();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
        QStringList rows = child->resultsGrid()->model() ? gridRows(child->resultsGrid()) : QStringList();
        rows.sort();
        return rows;
    }
};

TEST_F(QueryNamesakeTables, ATableAddedBesideItsNamesakeGetsAnAliasAndTheStatementRuns)
{
    EngineDatabases engines(QStringLiteral("kavo_namesake_"));
    missingServers.leftOut(QStringLiteral("PostgreSQL"), postgresOdbcConnectionString());
    missingServers.leftOut(QStringLiteral("MariaDB"), mariadbOdbcConnectionString());
    const struct Road
    {
        const char *name;
        std::function<void(frmDemo *)> before; // makes the box of nm_genre, or types a statement naming it
        const char *expected; // the same query written by hand, as the user means it
        int expectedRows;
    } roads[] = {
        {"a typed statement not yet read",
         [](frmDemo *child) { typeStatement(child, QStringLiteral("SELECT nm_genre.label FROM nm_genre WHERE nm_genre.genre_id = 1")); },
         "SELECT a.label FROM nm_genre a, nm_genre b WHERE a.genre_id = 1", 2},
        {"a box added by its bare name",
         [](frmDemo *child) {
             dvEntity *genre = child->designer()->AddTable(QStringLiteral("nm_genre"));
             ASSERT_TRUE(genre);
             clickTick(child, genre, "label");
         },
         "SELECT a.label FROM nm_genre a, nm_genre b", 4},
    };
    // The table added by the dialog's entry (PostgreSQL lists it with its schema, MariaDB by its
    // bare name), or by its name with its schema through the model as a host adds it.
    const struct Adder
    {
        const char *name;
        std::function<QString(frmDemo *)> add; // the name the table is added by
        bool schemaOwned; // only where the database has schemas
    } adders[] = {
        {"the Add Tables dialog", [](frmDemo *child) { return addGenreThroughTheDialog(child); }, false},
        {"the model with its owner",
         [](frmDemo *child) {
             const QString name = QStringLiteral("public.nm_genre");
             EXPECT_TRUE(child->designer()->AddTable(name));
             emit child->designer()->RefreshSQL();
             settleWindow();
             return name;
         },
         true},
    };
    int servers = 0;
    for (const EngineDatabases::Engine &engine : engines.engines) {
        if (engine.connection.isEmpty())
            continue; // the sample database: no owner names its tables
        ++servers;
        ado::Connection server;
        server.open(engine.connection);
        for (const char *sql : namesakeFixture)
            server.execute(QString::fromLatin1(sql));
        server.close();
        const bool schemas = QLatin1String(engine.name) == QLatin1String("PostgreSQL");
        for (const Road &road : roads) {
            for (const Adder &adder : adders) {
                if (adder.schemaOwned && !schemas)
                    continue;
                SCOPED_TRACE(std::string(engine.name) + ", " + road.name + ", " + adder.name);
                frmDemo *child = openMaximized(engine.connection);
                ASSERT_TRUE(child);
                road.before(child);
                messages.clear();
                const QString entry = adder.add(child);
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                ASSERT_EQ(child->designer()->Entities()->Count(), 2) << entry.toStdString();
                // The added table keeps its name and is known in the statement by an alias.
                dvEntity *added = child->designer()->Entities()->Item(Variant(2));
                EXPECT_EQ(added->TagVariant().toString(), entry);
                EXPECT_NE(added->Caption(), entry);
                EXPECT_NE(added->Caption().compare(QLatin1String("nm_genre"), Qt::CaseInsensitive), 0);
                const QString text = sqlPane(child)->SQLStatement();
                const QStringList expected = namesakeRows(engine.connection, QString::fromLatin1(road.expected));
                ASSERT_EQ(expected.size(), road.expectedRows);
                EXPECT_EQ(namesakeRows(engine.connection, text), expected) << text.toStdString();
                const QString shot = QStringLiteral("query-namesake-%1-%2-%3").arg(servers).arg(&road - roads).arg(&adder - adders);
                screenshotIfAsked(*frame, shot + QStringLiteral("-design"));
                EXPECT_EQ(runShown(child), expected) << text.toStdString();
                screenshotIfAsked(*frame, shot + QStringLiteral("-results"));
                closeAll();
            }
        }
    }
}
