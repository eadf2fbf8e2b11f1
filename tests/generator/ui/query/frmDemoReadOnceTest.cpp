// Whether the results grid takes typing is decided by what the database reads: a view joined to
// its own table, a self-join written with quotes the session reads as a name, a compound or
// recursive query, a join of two tables, a common table expression, DISTINCT rows without the
// table's key, a sequence and a generated column are read-only with the reason under the grid; a
// column named minus, a table named with its own quote, a table joined to a view of itself showing
// its own columns, partitioned tables (a key typed moving the row), a table with a rule, a keyless
// table, a date key and DISTINCT rows holding the key are written, exactly the shown row, as the
// database's own client writes it; a parent table's row whose values a row of its child holds too
// is written nowhere. A second session reads every table before and after.
#include "generator/ui/query/QueryResultsModel.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QMap>
#include <QTableView>

#include <sqlite3.h>

namespace {

// One result and what an edit of it must leave behind.
struct ReadCase
{
    // The cases below fill these fields by position, so a field added or moved here shifts their
    // values. A case that stops early takes the defaults: X is typed and no message is expected.
    const char *name;
    QString query;
    // Zero-based column of the result that gets the typing, in row 0. It is also the column whose
    // editable flag is checked.
    int column = 1;
    // Words under the grid saying why the column is read-only; empty where the edit is written.
    QString reason;
    // The rows another session then reads, by query, where the edit changed them; every other
    // watched query reads as before.
    QMap<QString, QStringList> written;
    // These run in the case's own window because a setting such as the time zone or sql_mode holds
    // for the session that made it and no other.
    QStringList before; // run in the window before the query
    QString typed = QStringLiteral("X");
    // What the window then says, where the database stored other than what was typed (a rule
    // that writes elsewhere); empty where it says nothing.
    QString said = QString();
};

// sqlite3_exec runs the statements of sql in turn and stops at the first that fails, so one string
// can rebuild the whole schema. It works on a handle of its own, apart from the window's
// connection.
void sqliteExec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // The message stays null when all went well, and sqlite3_free does nothing with a null
    // pointer.
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace

class QueryReadOnce : public QueryChildFixture
{
protected:
    // Each case in a window of its own on connection, the tables made anew by reset; watched are
    // the queries another session reads (through stored) before and after.
    void check(const QList<ReadCase> &cases, const QString &connection, const std::function<void()> &reset,
               const QStringList &watched, const std::function<QStringList(const QString &)> &stored)
    {
        // A failed ASSERT in this loop returns from check, so the cases after it are not run; a
        // failed EXPECT lets them go on.
        for (const ReadCase &c : cases) {
            SCOPED_TRACE(c.name);
            reset();
            // The expectation starts from the rows read just after the reset, then takes over what
            // the case says it writes. For "a column named minus" on SQLite the query on t becomes
            // 1|X, 2|a, 3|b, while the other two queries keep the rows read here.
            QMap<QString, QStringList> expected;
            for (const QString &query : watched)
                expected.insert(query, stored(query));
            // The key must be the very text of the watched query. Another spelling would add a
            // second entry and leave the old rows expected under the first.
            for (auto it = c.written.cbegin(); it != c.written.cend(); ++it)
                expected.insert(it.key(), it.value());
            frmDemo *child = openChild(connection);
            ASSERT_TRUE(child);
            for (const QString &statement : c.before)
                EXPECT_EQ(runMovingAround(child, statement), QStringLiteral("Query executed successfully."));
            // An empty answer means that the window had nothing to say about the query; an error
            // text would stop the case here.
            ASSERT_EQ(runTyped(child, c.query), QString());
            clickAround(child);
            QAbstractItemModel *model = child->resultsGrid()->model();
            // Without a row the index below would be invalid, and its flags would tell nothing
            // about the column.
            ASSERT_TRUE(model && model->rowCount() > 0);
            // The flag is read before any typing, so the decision is tested by itself and not
            // through the outcome of a write.
            const bool editable = model->flags(model->index(0, c.column)) & Qt::ItemIsEditable;
            if (c.reason.isEmpty()) {
                EXPECT_TRUE(editable) << child->gridInfo()->text().toStdString();
                clickResultsTab(child);
                // Whatever is said after this line comes from the edit and not from running the
                // query or clicking around.
                messages.clear();
                typeInCell(child->resultsGrid(), 0, c.column, c.typed);
                settleWindow();
                // Silence is demanded where no words are given, so a write that lands but also
                // raises a message fails the case.
                if (c.said.isEmpty()) {
                    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
                } else {
                    EXPECT_TRUE(messages.lastPrompt().contains(c.said)) << messages.lastPrompt().toStdString();
                }
            } else {
                EXPECT_FALSE(editable);
                EXPECT_TRUE(child->gridInfo()->text().contains(c.reason)) << child->gridInfo()->text().toStdString();
                // Typing into the cell as the user does writes nothing.
                clickResultsTab(child);
                // The cell gets typing just as an editable one does, so a column that is flagged
                // read-only but still stores text shows up in the comparison below.
                typeInCell(child->resultsGrid(), 0, c.column, QStringLiteral("X"));
                settleWindow();
            }
            // Both branches end here. A read-only case has nothing under written, so each query
            // must read as it did after the reset; an edit that touched a second row or another
            // watched table fails here as well.
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                EXPECT_EQ(stored(it.key()), it.value()) << it.key().toStdString();
        }
    }
};

// The same cases run through SQLite's provider and through its ODBC driver, and both runs must
// give the same reasons and the same stored rows.
TEST_F(QueryReadOnce, OnSqliteTheDatabasesReadingDecidesOnBothRoads)
{
    const QString file = dir.filePath(QStringLiteral("read_once.db"));
    // The drops come first because the file still holds what an earlier case left, and the view
    // goes before the table it reads. Doubled quotes stand for one, so "a""b" is the table a"b.
    // The insert into g leaves w out, since a generated column takes no value.
    const auto reset = [&] {
        sqliteExec(file, QStringLiteral(
                             "DROP VIEW IF EXISTS v; DROP TABLE IF EXISTS t; DROP TABLE IF EXISTS \"a\"\"b\"; "
                             "DROP TABLE IF EXISTS g; CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); "
                             "INSERT INTO t VALUES (1, 'a'), (2, 'a'), (3, 'b'); CREATE VIEW v AS SELECT id, name FROM t; "
                             "CREATE TABLE \"a\"\"b\" (id INTEGER PRIMARY KEY, v TEXT); INSERT INTO \"a\"\"b\" VALUES (1, 'q'); "
                             "CREATE TABLE g (id INTEGER PRIMARY KEY, v INT, w INT GENERATED ALWAYS AS (v * 2)); "
                             "INSERT INTO g (id, v) VALUES (1, 5)"));
    };
    // These texts are both the watched queries and the keys of written, so each is kept in one
    // constant for the two to match.
    const QString tRows = QStringLiteral("SELECT id, name FROM t ORDER BY id");
    const QString abRows = QStringLiteral("SELECT id, v FROM \"a\"\"b\"");
    const QString gRows = QStringLiteral("SELECT id, v, w FROM g");
    // The view v selects from t, so joining the two reads t twice, and the reason names t.
    // DISTINCT name folds ids 1 and 2, both 'a', into one row, which then stands for no single
    // stored row. Typing 7 into v of g makes the generated w 7 * 2 = 14, hence 1|7|14.
    const QList<ReadCase> cases{
        {"a view joined to its own table", QStringLiteral("SELECT t.id, v.name FROM t JOIN v ON v.id = t.id + 1 ORDER BY t.id"),
         1, QStringLiteral("reads t more than once"), {}, {}},
        {"a column named minus", QStringLiteral("SELECT id, name AS minus FROM t ORDER BY id"), 1, {},
         {{tRows, {"1|X", "2|a", "3|b"}}}, {}},
        {"a table named with its own quote", QStringLiteral("SELECT id, v FROM \"a\"\"b\""), 1, {}, {{abRows, {"1|X"}}}, {}},
        {"DISTINCT rows holding the key", QStringLiteral("SELECT DISTINCT id, name FROM t ORDER BY id"), 1, {},
         {{tRows, {"1|X", "2|a", "3|b"}}}, {}},
        {"DISTINCT rows without the key", QStringLiteral("SELECT DISTINCT name FROM t ORDER BY name"), 0,
         QStringLiteral("DISTINCT"), {}, {}},
        {"a generated column", QStringLiteral("SELECT id, v, w FROM g"), 2, QStringLiteral("generated"), {}, {}},
        {"the other columns of its table", QStringLiteral("SELECT id, v, w FROM g"), 1, {}, {{gRows, {"1|7|14"}}}, {},
         QStringLiteral("7")},
    };
    // The ODBC driver names an aliased column by its alias alone: SQLite itself tells the column it
    // reads, and the edit is written there as through SQLite's own provider.
    const QList<ReadCase> odbcCases = cases;
    const auto stored = [&](const QString &sql) { return rawSqliteRows(file, sql); };
    check(cases, QStringLiteral("Provider=SQLite;Data Source=") + file, reset, {tRows, abRows, gRows}, stored);
    // The reset runs before each case, so this second run starts from the original rows and not
    // from the edits of the first.
    check(odbcCases, QStringLiteral("Driver={SQLite3};Database=") + file + QLatin1Char(';'), reset, {tRows, abRows, gRows},
          stored);
}

TEST_F(QueryReadOnce, OnPostgresInheritanceCompoundsJoinsSequencesAndGeneratedColumnsSayWhy)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    // The tables live in a database made for this test, so the drops in the reset cannot reach
    // tables of the server's other databases.
    ServerTestDatabase database(pg, QStringLiteral("kavo_ro_"), true);
    ado::Connection admin;
    admin.open(database.connection());
    // The order matters: CASCADE takes the view v and the partitions along with their tables, the
    // sequence needs a drop of its own, and a partition must exist before a row can be routed into
    // it. One connection serves all resets.
    const auto reset = [&] {
        for (const char *sql :
             {"DROP TABLE IF EXISTS t, u, par, chi, \"a\"\"b\", g, pt, pl, rl, rl_log, tz, kl, dk CASCADE",
              "DROP SEQUENCE IF EXISTS s",
              "CREATE TABLE pt (id INT PRIMARY KEY, v TEXT) PARTITION BY RANGE (id)",
              "CREATE TABLE pt_1 PARTITION OF pt FOR VALUES FROM (0) TO (10)",
              "CREATE TABLE pt_2 PARTITION OF pt FOR VALUES FROM (10) TO (100)", "INSERT INTO pt VALUES (1, 'a')",
              "CREATE TABLE pl (k TEXT, id INT, v TEXT, PRIMARY KEY (k, id)) PARTITION BY LIST (k)",
              "CREATE TABLE pl_a PARTITION OF pl FOR VALUES IN ('a')", "CREATE TABLE pl_b PARTITION OF pl FOR VALUES IN ('b')",
              "INSERT INTO pl VALUES ('a', 1, 'x')", "CREATE TABLE rl (id INT PRIMARY KEY, v TEXT)",
              "CREATE TABLE rl_log (id INT PRIMARY KEY, v TEXT)", "INSERT INTO rl VALUES (1, 'a')",
              "INSERT INTO rl_log VALUES (1, 'a')",
              "CREATE RULE r AS ON UPDATE TO rl DO INSTEAD UPDATE rl_log SET v = new.v WHERE rl_log.id = old.id",
              "CREATE TABLE tz (id INT PRIMARY KEY, ts TIMESTAMPTZ)", "INSERT INTO tz VALUES (1, '2000-01-01 00:00+00')",
              "CREATE TABLE kl (a INT, v TEXT)", "INSERT INTO kl VALUES (1, 'a'), (2, 'b')",
              "CREATE TABLE dk (d DATE, n INT, v TEXT, PRIMARY KEY (d, n))", "INSERT INTO dk VALUES ('2020-01-02', 1, 'a')",
              "CREATE TABLE t (id INT PRIMARY KEY, name TEXT)", "INSERT INTO t VALUES (1, 'a'), (2, 'a'), (3, 'b')",
              "CREATE VIEW v AS SELECT id, name FROM t", "CREATE TABLE u (id INT PRIMARY KEY, w TEXT)",
              "INSERT INTO u VALUES (1, 'u1')", "CREATE TABLE par (id INT PRIMARY KEY, v TEXT)",
              "CREATE TABLE chi () INHERITS (par)", "INSERT INTO par VALUES (1, 'p')", "INSERT INTO chi VALUES (1, 'p')",
              "CREATE TABLE \"a\"\"b\" (id INT PRIMARY KEY, v TEXT)", "INSERT INTO \"a\"\"b\" VALUES (1, 'q')",
              "CREATE TABLE g (id INT PRIMARY KEY, v INT, w INT GENERATED ALWAYS AS (v * 2) STORED)",
              "INSERT INTO g (id, v) VALUES (1, 5)", "CREATE SEQUENCE s"})
            admin.execute(QString::fromLatin1(sql));
    };
    const QString tRows = QStringLiteral("SELECT id, name FROM t ORDER BY id");
    // tableoid tells which table a row lies in. par and chi both hold 1 and 'p', which is possible
    // because an inheriting table does not take over the primary key; without this column the two
    // rows would look alike.
    const QString parRows = QStringLiteral("SELECT tableoid::regclass, id, v FROM par ORDER BY 1");
    const QString abRows = QStringLiteral("SELECT id, v FROM \"a\"\"b\"");
    const QString gRows = QStringLiteral("SELECT id, v, w FROM g");
    // The partition's name is part of the row. A range includes its lower bound and excludes its
    // upper one, so id 1 lies in pt_1 (0 to 9), and typing 15 must move the row to pt_2 (10 to
    // 99).
    const QString ptRows = QStringLiteral("SELECT c.relname, x.id, x.v FROM pt x JOIN pg_class c ON c.oid = x.tableoid");
    // Here the text key picks the partition: typing b over a turns pl_a|a|1|x into pl_b|b|1|x,
    // with id and v carried along.
    const QString plRows = QStringLiteral("SELECT c.relname, x.k, x.id, x.v FROM pl x JOIN pg_class c ON c.oid = x.tableoid");
    // The rule turns an update of rl into one of rl_log. After typing X the log row reads X and
    // the row of rl still reads a; the leading words keep the two apart and put log before own.
    const QString rlRows = QStringLiteral("SELECT 'log', id, v FROM rl_log UNION ALL SELECT 'own', id, v FROM rl ORDER BY 1");
    // Seconds since the epoch do not depend on the reading session's time zone. 2020-02-02
    // 02:02:02+00 is 1580608922; were the offset dropped and the text taken as Kolkata time, which
    // is five and a half hours ahead, the number would be 19800 smaller.
    const QString tzRows = QStringLiteral("SELECT id, extract(epoch FROM ts)::bigint FROM tz");
    // No key names a row of this table, so the untouched 2|b is the proof that the edit hit one
    // row and not both.
    const QString klRows = QStringLiteral("SELECT a, v FROM kl ORDER BY a");
    // The key is a date together with a number, so the edit lands only if the date is matched in a
    // form the server takes as the stored 2020-01-02.
    const QString dkRows = QStringLiteral("SELECT d, n, v FROM dk");
    // A join of t and v is refused when v.name is shown, yet written when both shown columns come
    // from t. The case of the inheriting tables differs from the rest: its column is editable, but
    // the write is refused with "more than one row", so written stays empty.
    const QList<ReadCase> cases{
        {"a view joined to its own table", QStringLiteral("SELECT t.id, v.name FROM t JOIN v ON v.id = t.id + 1 ORDER BY t.id"),
         1, QStringLiteral("several tables (t, v)"), {}, {}},
        {"a table joined to a view of itself, its own columns shown",
         QStringLiteral("SELECT t.id, t.name FROM t JOIN v ON v.id = t.id ORDER BY t.id"), 1, {},
         {{tRows, {"1|X", "2|a", "3|b"}}}, {}},
        {"a partitioned table", QStringLiteral("SELECT id, v FROM pt"), 1, {}, {{ptRows, {"pt_1|1|X"}}}, {}},
        {"a partitioned table's key moving the row", QStringLiteral("SELECT id, v FROM pt"), 0, {},
         {{ptRows, {"pt_2|15|a"}}}, {}, QStringLiteral("15")},
        {"a list-partitioned table's key moving the row", QStringLiteral("SELECT k, id, v FROM pl"), 0, {},
         {{plRows, {"pl_b|b|1|x"}}}, {}, QStringLiteral("b")},
        {"a rule updating another table instead", QStringLiteral("SELECT id, v FROM rl"), 1, {},
         {{rlRows, {"log|1|X", "own|1|a"}}}, {}, QStringLiteral("X"), QStringLiteral("the database stored another value")},
        {"a zoned date-time typed with its offset", QStringLiteral("SELECT id, ts FROM tz"), 1, {},
         {{tzRows, {"1|1580608922"}}}, {QStringLiteral("SET TimeZone = 'Asia/Kolkata'")},
         QStringLiteral("2020-02-02 02:02:02+00")},
        {"a table without a key", QStringLiteral("SELECT a, v FROM kl ORDER BY a"), 1, {}, {{klRows, {"1|X", "2|b"}}}, {}},
        {"a key of a date and a number", QStringLiteral("SELECT d, n, v FROM dk"), 2, {}, {{dkRows, {"2020-01-02|1|X"}}}, {}},
        // psql's UPDATE of par by the values shown would change the parent's row and the child's.
        {"a parent read with its inheriting tables, a row of each holding the values shown",
         QStringLiteral("SELECT id, v FROM par"), 1, {}, {}, {}, QStringLiteral("X"), QStringLiteral("more than one row")},
        {"a compound query", QStringLiteral("SELECT id, name FROM t UNION SELECT id, w FROM u ORDER BY 1"), 1,
         QStringLiteral("compound query (UNION)"), {}, {}},
        {"a join of two tables", QStringLiteral("SELECT t.id, u.w FROM t JOIN u ON u.id = t.id"), 1,
         QStringLiteral("several tables (t, u)"), {}, {}},
        {"a recursive query",
         QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 2) SELECT t.id, t.name "
                        "FROM t JOIN r ON r.n = t.id"),
         1, QStringLiteral("recursive query"), {}, {}},
        {"DISTINCT rows holding the key", QStringLiteral("SELECT DISTINCT id, name FROM t ORDER BY id"), 1, {},
         {{tRows, {"1|X", "2|a", "3|b"}}}, {}},
        {"DISTINCT rows without the key", QStringLiteral("SELECT DISTINCT name FROM t ORDER BY name"), 0,
         QStringLiteral("DISTINCT"), {}, {}},
        {"a sequence", QStringLiteral("SELECT last_value, is_called FROM s"), 0, QStringLiteral("sequence"), {}, {}},
        {"a generated column", QStringLiteral("SELECT id, v, w FROM g"), 2, QStringLiteral("generated"), {}, {}},
        {"a column named minus", QStringLiteral("SELECT id, name AS minus FROM t ORDER BY id"), 1, {},
         {{tRows, {"1|X", "2|a", "3|b"}}}, {}},
        {"a table named with its own quote", QStringLiteral("SELECT id, v FROM \"a\"\"b\""), 1, {}, {{abRows, {"1|X"}}}, {}},
    };
    const auto stored = [&](const QString &sql) { return rawOdbcRows(database.connection(), sql); };
    // All these queries are watched in each case, so an edit that reached a table other than its
    // own would be noticed.
    check(cases, database.connection(), reset, {tRows, parRows, abRows, gRows, ptRows, plRows, rlRows, tzRows, klRows, dkRows},
          stored);
}

TEST_F(QueryReadOnce, OnMariadbTheSessionsSqlModeAndCommonTableExpressionsAreReadAsTheServerReadsThem)
{
    const QString my = mariadbOdbcConnectionString();
    if (my.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    ServerTestDatabase database(my, QStringLiteral("kavo_ro_"), false);
    ado::Connection admin;
    admin.open(database.connection());
    // The view is dropped apart from the tables, and before them. The table is named with this
    // server's own quote: `a``b` is the name a`b. The column w is virtual, computed from v when it
    // is read, so the insert gives id and v alone.
    const auto reset = [&] {
        for (const char *sql :
             {"DROP VIEW IF EXISTS v", "DROP TABLE IF EXISTS t, u, `a``b`, g",
              "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20))", "INSERT INTO t VALUES (1, 'a'), (2, 'a'), (3, 'b')",
              "CREATE VIEW v AS SELECT id, name FROM t", "CREATE TABLE u (id INT PRIMARY KEY, w VARCHAR(20))",
              "INSERT INTO u VALUES (1, 'u1')", "CREATE TABLE `a``b` (id INT PRIMARY KEY, v VARCHAR(20))",
              "INSERT INTO `a``b` VALUES (1, 'q')", "CREATE TABLE g (id INT PRIMARY KEY, v INT, w INT AS (v * 2) VIRTUAL)",
              "INSERT INTO g (id, v) VALUES (1, 5)"})
            admin.execute(QString::fromLatin1(sql));
    };
    const QString tRows = QStringLiteral("SELECT id, name FROM t ORDER BY id");
    const QString abRows = QStringLiteral("SELECT id, v FROM `a``b`");
    const QString gRows = QStringLiteral("SELECT id, v, w FROM g");
    // Appends to the session's present modes instead of replacing them. With ANSI_QUOTES the
    // server reads "t" as a name; without it that is a string, and the self-join would be a syntax
    // error.
    const QString ansi = QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',ANSI_QUOTES')");
    // The first case reads t under the aliases a and b, so the reason names t as read twice; the
    // join with the view names t and v as two tables. The common table expression shows the key of
    // t and still counts as read-only.
    const QList<ReadCase> cases{
        {"a self-join whose second name is quoted in ANSI_QUOTES",
         QStringLiteral("SELECT a.id, b.name FROM t a JOIN \"t\" b ON b.id = a.id + 1 ORDER BY a.id"), 1,
         QStringLiteral("reads t more than once"), {}, {ansi}},
        {"a view joined to its own table", QStringLiteral("SELECT t.id, v.name FROM t JOIN v ON v.id = t.id + 1 ORDER BY t.id"),
         1, QStringLiteral("several tables (t, v)"), {}, {}},
        {"a common table expression", QStringLiteral("WITH c AS (SELECT id, name FROM t) SELECT id, name FROM c ORDER BY id"),
         1, QStringLiteral("common table expression"), {}, {}},
        {"a compound query", QStringLiteral("SELECT id, name FROM t UNION SELECT id, w FROM u ORDER BY 1"), 1,
         QStringLiteral("compound query (UNION)"), {}, {}},
        {"a join of two tables", QStringLiteral("SELECT t.id, u.w FROM t JOIN u ON u.id = t.id"), 1,
         QStringLiteral("several tables (t, u)"), {}, {}},
        {"a generated column", QStringLiteral("SELECT id, v, w FROM g"), 2, QStringLiteral("generated"), {}, {}},
        {"DISTINCT rows holding the key", QStringLiteral("SELECT DISTINCT id, name FROM t ORDER BY id"), 1, {},
         {{tRows, {"1|X", "2|a", "3|b"}}}, {}},
        {"DISTINCT rows without the key", QStringLiteral("SELECT DISTINCT name FROM t ORDER BY name"), 0,
         QStringLiteral("DISTINCT"), {}, {}},
        {"a column named minus", QStringLiteral("SELECT id, name AS minus FROM t ORDER BY id"), 1, {},
         {{tRows, {"1|X", "2|a", "3|b"}}}, {}},
        {"a table named with its own quote", QStringLiteral("SELECT id, v FROM `a``b`"), 1, {}, {{abRows, {"1|X"}}}, {}},
    };
    const auto stored = [&](const QString &sql) { return rawOdbcRows(database.connection(), sql); };
    check(cases, database.connection(), reset, {tRows, abRows, gRows}, stored);
}
