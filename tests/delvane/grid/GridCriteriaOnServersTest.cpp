// Criteria typed by keys into the grid of a designer connected to each database (and MariaDB in
// each sql_mode): a condition the designer accepts returns the rows the database's own client
// returns for the typed condition; one it refuses stays in its cell for the user to mend, raises
// one message, and the query keeps the condition accepted before.
#include "tests/delvane/grid/PaneHost.h"

#include "delvane/sql/SqlWriter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"

#include <QTemporaryDir>

#include <functional>

namespace {

enum Engine { SQLite = 1, Postgres = 2, MariaDB = 4, MariaDBAnsiQuotes = 8, MariaDBNoBackslash = 16, MariaDBAnsi = 32 };
constexpr int kMariaDBModes = MariaDB | MariaDBAnsiQuotes | MariaDBNoBackslash | MariaDBAnsi;
constexpr int kAll = SQLite | Postgres | kMariaDBModes;

const QStringList kFixture = {
    "CREATE TABLE crit (id INTEGER PRIMARY KEY, s VARCHAR(20), n INTEGER)",
    "INSERT INTO crit VALUES (1, 'x', 5), (2, 'x#n', 100), (3, 'c', 6), (4, 'a b', 7), (5, 'ab', 100), (6, 's', 8)",
};

// A condition typed into the criteria cell of `column`, over the condition `previous` accepted
// there before: read (its rows are the client's) on the engines of `read`, refused on those of
// `refused`.
struct Typed
{
    const char *column;
    const char *previous;
    const char *typed;
    int read;
    int refused;
};

const Typed kTyped[] = {
    {"n", "= 100", "= 6", kAll, 0},
    // A comment that never ends would take the rest of the statement.
    {"n", "= 100", "= 5 /* x", 0, kAll},
    // "#" comments where the database reads them so.
    {"s", "= 'c'", "= 'x' #n", kMariaDBModes, 0},
    {"s", "= 'c'", "IN ('x','c') # two", kMariaDBModes, 0},
    {"s", "= 'c'", "LIKE 'a%' # any a", kMariaDBModes, 0},
    {"n", "= 100", "= 5 # five", kMariaDBModes, 0},
    {"n", "= 100", "= 5 -- five", kAll, 0},
    // What an executable comment holds runs: the designer cannot show it.
    {"n", "= 100", "= 5 /*! + 1 */", 0, kMariaDBModes},
    // A column in back quotes is a column.
    {"s", "= 'c'", "= `s`", SQLite | kMariaDBModes, 0},
    // A comment ends at its first "*/" except on PostgreSQL, where comments nest.
    {"n", "= 100", "= 5 /* a /* b */ c */", Postgres, SQLite | kMariaDBModes},
};

struct Server
{
    Engine engine;
    QString connection;
    std::function<QStringList(const QString &)> clientRows; // through the database's own client
};

QString firstColumn(const QStringList &rows)
{
    QStringList ids;
    for (const QString &row : rows)
        ids << row.section(QLatin1Char('|'), 0, 0);
    ids.sort();
    return ids.join(QLatin1Char(','));
}

void checkTypedCriteria(const Server &server)
{
    PaneHost h(server.connection);
    dvEntity *crit = h.designer.AddTable(QStringLiteral("crit"));
    ASSERT_NE(crit, nullptr);
    h.pane->ColumnChecked(QStringLiteral("id"), true, crit->Caption(), false);
    h.pane->ColumnChecked(QStringLiteral("s"), true, crit->Caption(), false);
    h.pane->ColumnChecked(QStringLiteral("n"), true, crit->Caption(), false);
    auto rowOf = [](const char *column) { return QLatin1String(column) == QLatin1String("s") ? 2 : 3; };
    auto written = [&] { return SqlWriter(&h.designer).BuildSQLStatement(); };
    for (const Typed &t : kTyped) {
        const bool read = t.read & server.engine, refused = t.refused & server.engine;
        if (!read && !refused)
            continue;
        SCOPED_TRACE(t.typed);
        for (const char *other : {"s", "n"})
            h.pane->setValue(Variant(rowOf(other)), Variant("criteria"), Variant(QString()));
        h.typeInto(rowOf(t.column), "criteria", QString::fromUtf8(t.previous));
        const QString before = written();
        ASSERT_TRUE(before.contains(QLatin1String("WHERE"))) << before.toStdString();
        const QString previousRows = firstColumn(server.clientRows(before));
        h.messages.clear();
        h.typeInto(rowOf(t.column), "criteria", QString::fromUtf8(t.typed));
        const QString after = written();
        if (refused) {
            EXPECT_EQ(h.messages.messages().size(), 1) << h.messages.prompts().join('\n').toStdString();
            EXPECT_EQ(h.text(rowOf(t.column), "criteria"), QString::fromUtf8(t.typed));
            EXPECT_EQ(after, before);
            EXPECT_EQ(firstColumn(server.clientRows(after)), previousRows);
            continue;
        }
        EXPECT_TRUE(h.messages.messages().isEmpty()) << h.messages.lastPrompt().toStdString();
        const QString typedRows = firstColumn(server.clientRows(
            QStringLiteral("SELECT id FROM crit WHERE %1 %2").arg(QLatin1String(t.column), QString::fromUtf8(t.typed))));
        EXPECT_EQ(firstColumn(server.clientRows(after)), typedRows) << after.toStdString();
    }
}

// Runs the fixture in a database of the test's own on the server.
void fill(const ServerTestDatabase &db)
{
    ado::Connection cn;
    cn.open(db.connection());
    for (const QString &statement : kFixture)
        cn.execute(statement);
    cn.close();
}

} // namespace

TEST(GridCriteriaOnServers, SQLite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("crit.db"));
    const QString connection = sqliteFile(path, kFixture);
    checkTypedCriteria({SQLite, connection, [&](const QString &sql) { return rawSqliteRows(path, sql); }});
}

TEST(GridCriteriaOnServers, PostgreSQL)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerTestDatabase db(server, QStringLiteral("kavo_gridcrit_"), true);
    fill(db);
    checkTypedCriteria({Postgres, db.connection(), [&](const QString &sql) { return rawOdbcRows(db.connection(), sql); }});
}

TEST(GridCriteriaOnServers, MariaDBInEachSqlMode)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerTestDatabase db(server, QStringLiteral("kavo_gridcrit_"), false);
    fill(db);
    struct Mode { Engine engine; const char *mode; };
    for (const Mode &m : {Mode{MariaDB, nullptr}, Mode{MariaDBAnsiQuotes, "ANSI_QUOTES"},
                          Mode{MariaDBNoBackslash, "NO_BACKSLASH_ESCAPES"}, Mode{MariaDBAnsi, "ANSI"}}) {
        SCOPED_TRACE(m.mode ? m.mode : "default");
        QString connection = db.connection();
        if (m.mode)
            connection += QStringLiteral(";InitStmt={SET SESSION sql_mode = CONCAT(@@sql_mode, ',%1')}").arg(QLatin1String(m.mode));
        checkTypedCriteria({m.engine, connection, [&](const QString &sql) { return rawOdbcRows(connection, sql); }});
    }
}
