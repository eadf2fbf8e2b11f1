// Group By turned on over statements read ungrouped, through the grid pane's Group By and through
// the host's Group By on the query's grid: the statement written runs on the database and gives
// the rows of the grouped statement it describes (grouped by each listed or sorted expression
// whole, never by a total, a window function or a constant, conditions kept whole in WHERE), or
// grouping is refused in words naming the expression, the statement kept.
#include "RoundTripCases.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/sql/SqlWriterGrouping.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestSeams.h"

#include <QTemporaryDir>

#include <cstdio>

using namespace roundtrip;

namespace {

struct GroupingCase
{
    const char *typed;
    const char *grouped; // the statement whose rows grouping gives; null: grouping is refused
    const char *named;   // the refusal names this
    bool ordered = false;
    int on = kAll;
};

const GroupingCase kGroupingCases[] = {
    // Totals without a key: one group of every row, no GROUP BY of the total itself.
    {"SELECT COUNT(1) AS n FROM Track", "SELECT COUNT(1) FROM Track", nullptr},
    {"SELECT SUM(Milliseconds) / 60000 AS minutes FROM Track", "SELECT SUM(Milliseconds) / 60000 FROM Track", nullptr},
    {"SELECT COUNT(*) FILTER (WHERE GenreId = 1) AS rock FROM Track", "SELECT COUNT(*) FILTER (WHERE GenreId = 1) FROM Track",
     nullptr, false, SQLite | Postgres},
    // Constants are one value for every group.
    {"SELECT 'abc' AS x, GenreId FROM Track", "SELECT 'abc', GenreId FROM Track GROUP BY GenreId", nullptr},
    {"SELECT InvoiceId FROM Invoice WHERE 5 < Total", "SELECT InvoiceId FROM Invoice WHERE 5 < Total GROUP BY InvoiceId", nullptr},
    // Conditions stay whole, on single rows.
    {"SELECT Name FROM Artist a WHERE NOT EXISTS (SELECT * FROM Album al WHERE al.ArtistId = a.ArtistId)",
     "SELECT Name FROM Artist a WHERE NOT EXISTS (SELECT * FROM Album al WHERE al.ArtistId = a.ArtistId) GROUP BY Name", nullptr},
    {"SELECT GenreId FROM Track WHERE NOT (GenreId = 1)", "SELECT GenreId FROM Track WHERE NOT (GenreId = 1) GROUP BY GenreId",
     nullptr},
    {"SELECT GenreId FROM Track WHERE CASE WHEN Composer IS NULL THEN 1 ELSE 0 END = 1",
     "SELECT GenreId FROM Track WHERE CASE WHEN Composer IS NULL THEN 1 ELSE 0 END = 1 GROUP BY GenreId", nullptr},
    {"SELECT Name FROM Artist WHERE Name SOUNDS LIKE 'Acdc'", "SELECT Name FROM Artist WHERE Name SOUNDS LIKE 'Acdc' GROUP BY Name",
     nullptr, false, kMariaDB},
    // A listed expression and a sorted column are keys, whole.
    {"SELECT UPPER(Name) AS shout FROM Genre", "SELECT UPPER(Name) FROM Genre GROUP BY UPPER(Name)", nullptr},
    {"SELECT GenreId FROM Track ORDER BY Milliseconds", "SELECT GenreId FROM Track GROUP BY GenreId, Milliseconds ORDER BY Milliseconds",
     nullptr, true},
    // A total stays one row with a condition beside it, wherever its aggregate stands: in
    // arithmetic, a function, CASE, a cast, nested, with FILTER or DISTINCT. The column the
    // condition names is no key.
    {"SELECT SUM(UnitPrice * Milliseconds) AS r FROM Track WHERE TrackId < 8",
     "SELECT SUM(UnitPrice * Milliseconds) FROM Track WHERE TrackId < 8", nullptr},
    {"SELECT AVG(Milliseconds / 1000) AS s FROM Track WHERE GenreId = 1", "SELECT AVG(Milliseconds / 1000) FROM Track WHERE GenreId = 1",
     nullptr},
    {"SELECT ROUND(AVG(Milliseconds), 0) AS a FROM Track WHERE Bytes > 0",
     "SELECT ROUND(AVG(Milliseconds), 0) FROM Track WHERE Bytes > 0", nullptr},
    {"SELECT SUM(Milliseconds) / 7.0 AS w FROM Track WHERE AlbumId < 5", "SELECT SUM(Milliseconds) / 7.0 FROM Track WHERE AlbumId < 5",
     nullptr},
    {"SELECT SUM(CASE WHEN Composer IS NULL THEN 1 ELSE 0 END) AS unknown FROM Track WHERE Milliseconds > 300000",
     "SELECT SUM(CASE WHEN Composer IS NULL THEN 1 ELSE 0 END) FROM Track WHERE Milliseconds > 300000", nullptr},
    {"SELECT CASE WHEN COUNT(*) > 3 THEN 'many' ELSE 'few' END AS size FROM Track WHERE GenreId = 1",
     "SELECT CASE WHEN COUNT(*) > 3 THEN 'many' ELSE 'few' END FROM Track WHERE GenreId = 1", nullptr},
    {"SELECT CAST(SUM(Milliseconds) AS DECIMAL(12, 0)) AS total FROM Track WHERE GenreId < 3",
     "SELECT CAST(SUM(Milliseconds) AS DECIMAL(12, 0)) FROM Track WHERE GenreId < 3", nullptr},
    {"SELECT MAX(Milliseconds) - MIN(Milliseconds) AS spread FROM Track WHERE Bytes IS NOT NULL",
     "SELECT MAX(Milliseconds) - MIN(Milliseconds) FROM Track WHERE Bytes IS NOT NULL", nullptr},
    {"SELECT ROUND(SUM(Milliseconds) / COUNT(*), 0) AS mean FROM Track WHERE TrackId BETWEEN 2 AND 8",
     "SELECT ROUND(SUM(Milliseconds) / COUNT(*), 0) FROM Track WHERE TrackId BETWEEN 2 AND 8", nullptr},
    {"SELECT COUNT(*) FILTER (WHERE GenreId = 1) * 2 AS twice FROM Track WHERE Milliseconds > 250000",
     "SELECT COUNT(*) FILTER (WHERE GenreId = 1) * 2 FROM Track WHERE Milliseconds > 250000", nullptr, false, SQLite | Postgres},
    {"SELECT COUNT(DISTINCT GenreId) + 0 AS kinds FROM Track WHERE Milliseconds > 250000",
     "SELECT COUNT(DISTINCT GenreId) + 0 FROM Track WHERE Milliseconds > 250000", nullptr},
    // Beside other columns the total is one per group of the listed columns alone.
    {"SELECT GenreId, SUM(UnitPrice * Milliseconds) AS r FROM Track WHERE TrackId < 8",
     "SELECT GenreId, SUM(UnitPrice * Milliseconds) FROM Track WHERE TrackId < 8 GROUP BY GenreId", nullptr},
    {"SELECT GenreId, ROUND(AVG(Milliseconds), 0) AS a FROM Track WHERE Bytes > 0 ORDER BY GenreId",
     "SELECT GenreId, ROUND(AVG(Milliseconds), 0) FROM Track WHERE Bytes > 0 GROUP BY GenreId ORDER BY GenreId", nullptr, true},
    // A column that only filters is no key without totals either.
    {"SELECT GenreId FROM Track WHERE Milliseconds > 300000", "SELECT GenreId FROM Track WHERE Milliseconds > 300000 GROUP BY GenreId",
     nullptr},
    // What the designer cannot group by whole is refused, naming it.
    {"SELECT Name, ROW_NUMBER() OVER (ORDER BY Milliseconds) AS n FROM Track", nullptr, "ROW_NUMBER"},
    {"SELECT SUM(Milliseconds) + TrackId AS odd FROM Track", nullptr, "TrackId"},
};

// A designer with its SQL pane on the connection, and its grid pane where asked.
struct GroupingDesigner
{
    QWidget window;
    dvDelvane designer;
    dvSQLPane *pane;
    dvGridPane *grid = nullptr;
    GroupingDesigner(const QString &connection, bool withGridPane)
    {
        pane = new dvSQLPane(&window);
        designer.setSQLPane(pane);
        if (withGridPane) {
            grid = new dvGridPane(&window);
            designer.setGridPane(grid);
        }
        designer.Connect(Variant(connection));
        pane->setSQLSyntax(syntaxForServer());
    }
    void groupBy(bool on)
    {
        if (grid)
            grid->setShowGroupBy(on);
        else
            designer.Grid()->setShowGroupBy(on);
        QCoreApplication::processEvents();
    }
};

void checkGroupingOn(Server server, const QString &connection)
{
    ado::Connection own;
    own.open(connection);
    for (const bool withGridPane : {true, false}) {
        SCOPED_TRACE(withGridPane ? "the grid pane's Group By" : "the host's Group By on the query's grid");
        // Printed at the end of the table: cases grouped to the hand-written statement's rows,
        // refused in words, and run.
        struct Counts
        {
            const char *server, *road;
            int grouped = 0, refused = 0, cases = 0;
            ~Counts() { std::printf("grouping on, %s, %s: %d of %d grouped with the rows written by hand, %d refused in words\n", server, road, grouped, cases, refused); }
        } counts{serverName(server), withGridPane ? "grid pane" : "query grid"};
        for (const GroupingCase &c : kGroupingCases) {
            if (!(c.on & server))
                continue;
            ++counts.cases;
            SCOPED_TRACE(c.typed);
            ScriptedMessages messages;
            GroupingDesigner d(connection, withGridPane);
            ASSERT_TRUE(d.pane->ParseSQLStatement(QString::fromUtf8(c.typed)));
            ASSERT_FALSE(d.designer.Grid()->ShowGroupBy());
            const QString ungrouped = d.pane->SQLStatement();
            d.groupBy(true);
            if (!c.grouped) {
                ASSERT_EQ(messages.messages().size(), 1);
                EXPECT_TRUE(messages.lastPrompt().startsWith(kGroupingOnRefused.section(QLatin1Char('%'), 0, 0)))
                    << messages.lastPrompt().toStdString();
                EXPECT_TRUE(messages.lastPrompt().contains(QLatin1String(c.named))) << messages.lastPrompt().toStdString();
                counts.refused += messages.lastPrompt().contains(QLatin1String(c.named)) ? 1 : 0;
                EXPECT_EQ(d.pane->SQLStatement(), ungrouped);
                EXPECT_FALSE(d.designer.Grid()->ShowGroupBy());
                if (d.grid) {
                    EXPECT_FALSE(d.grid->ShowGroupBy());
                }
                continue;
            }
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(d.designer.Grid()->ShowGroupBy());
            if (d.grid) {
                EXPECT_TRUE(d.grid->ShowGroupBy());
            }
            const QString written = d.pane->SQLStatement();
            QString error;
            const std::optional<QStringList> want = rowsOf(own, QString::fromUtf8(c.grouped), error);
            ASSERT_TRUE(want) << error.toStdString();
            const std::optional<QStringList> got = rowsOf(own, written, error);
            ASSERT_TRUE(got) << "the database refuses the grouped statement: " << error.toStdString() << "\n" << written.toStdString();
            QStringList have = *got, expected = *want;
            if (!c.ordered) {
                have.sort();
                expected.sort();
            }
            EXPECT_EQ(have, expected) << written.toStdString();
            counts.grouped += have == expected ? 1 : 0;
            // Grouping the pane turned on goes off again to the statement read, and on again to
            // the same grouped statement.
            if (d.grid) {
                d.groupBy(false);
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                EXPECT_EQ(d.pane->SQLStatement(), ungrouped);
                d.groupBy(true);
                EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join(" / ").toStdString();
                EXPECT_EQ(d.pane->SQLStatement(), written);
            }
        }
    }
}

} // namespace

TEST(GroupingOn, GroupsByWholeListedExpressionsOnSQLite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ensureSqliteFile(dir.filePath(QStringLiteral("music.db")));
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("music.db"));
    fill(connection, SQLite);
    checkGroupingOn(SQLite, connection);
}

TEST(GroupingOn, GroupsByWholeListedExpressionsOnPostgreSQL)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerDatabase db(server, true);
    fill(db.connection, Postgres);
    checkGroupingOn(Postgres, db.connection);
}

TEST(GroupingOn, GroupsByWholeListedExpressionsOnMariaDB)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerDatabase db(server, false);
    fill(db.connection, MariaDB);
    checkGroupingOn(MariaDB, db.connection);
}

// The same in each sql_mode the round-trip table runs MariaDB in, with ONLY_FULL_GROUP_BY added:
// the server's own rule on grouping holds on every road (the designer asks its connection where
// no host asks), and what the designer writes for these statements the server takes.
TEST(GroupingOn, GroupsByWholeListedExpressionsOnMariaDBWithOnlyFullGroupByInEachSqlMode)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    for (const MariadbMode &m : kMariadbModes) {
        SCOPED_TRACE(m.mode ? m.mode : "default");
        ServerDatabase db(server, false);
        fill(db.connection, m.server);
        const QString mode = m.mode ? QLatin1String(m.mode) + QStringLiteral(",ONLY_FULL_GROUP_BY") : QStringLiteral("ONLY_FULL_GROUP_BY");
        checkGroupingOn(m.server, withSqlMode(db.connection, mode));
    }
}
