// An edit in the query window's results grid changes exactly the row shown, in the table the rows
// came from as the user's session resolves it, or changes nothing and says why: another database
// (a qualified name, USE), a temporary table hiding a permanent one, an attached file, a view, a
// key another client dropped between two runs, and the user's own open transaction. A second
// session reads every table before and after each edit.
#include "generator/ui/query/QueryResultsModel.h"
#include "platform/ado/ConnectionString.h"
#include "tests/generator/ui/query/EngineDatabases.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/PostgresRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QLabel>
#include <QMap>
#include <QTableView>

#include <functional>

namespace {

const QString ranWithoutRows = QStringLiteral("Query executed successfully.");

// The start of what the window says when a value typed into a cell is not written.
QString notSaved(const QString &value)
{
    return QStringLiteral("The value \"%1\" was not saved").arg(value);
}

// One edit of a result and what it must leave behind.
struct EditCase
{
    const char *name;
    QStringList before;   // run in the window first
    QString query;        // the rows shown
    int row = 0;
    int column = 1;
    QString typed;
    // Words the refusal holds; empty where the edit is written.
    QString refusal;
    // What the second session reads afterwards, by query.
    QMap<QString, QStringList> stored;
    // What the window's own session reads afterwards (a temporary table), by query.
    QMap<QString, QStringList> ownRows;
};

// Runs sql on the SQLite file at path through SQLite itself, making the file where there is none.
void sqliteExec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace

class QueryWriteTarget : public QueryChildFixture
{
protected:
    QString run(frmDemo *child, const QString &sql) { return runMovingAround(child, sql); }

    // Types `text` into a cell of the shown rows as the user does; what the window then said.
    QString edit(frmDemo *child, int row, int column, const QString &text)
    {
        clickResultsTab(child);
        messages.clear();
        typeInCell(child->resultsGrid(), row, column, text);
        settleWindow();
        return messages.messages().isEmpty() ? QString() : messages.lastPrompt();
    }
    static bool editable(frmDemo *child, int row, int column)
    {
        QAbstractItemModel *model = child->resultsGrid()->model();
        return model && model->rowCount() > row && (model->flags(model->index(row, column)) & Qt::ItemIsEditable);
    }

    // Runs one case in a window of its own on `connection`: the rows the second session reads
    // through `stored` are checked before (unchanged by the query) and after the edit.
    void check(const EditCase &c, const QString &connection, const std::function<void()> &reset,
               const std::function<QStringList(const QString &)> &stored)
    {
        SCOPED_TRACE(c.name);
        reset();
        QMap<QString, QStringList> before;
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            before.insert(it.key(), stored(it.key()));
        frmDemo *child = openChild(connection);
        ASSERT_TRUE(child);
        for (const QString &statement : c.before) {
            const QString said = run(child, statement);
            EXPECT_TRUE(said == ranWithoutRows || said.endsWith(QLatin1String("record(s) affected."))) << said.toStdString();
        }
        // The query runs without a word, and shows rows.
        ASSERT_EQ(runTyped(child, c.query), QString());
        clickAround(child);
        ASSERT_GT(child->resultsGrid()->model()->rowCount(), c.row);
        const bool canType = editable(child, c.row, c.column);
        const QString said = canType ? edit(child, c.row, c.column, c.typed) : QString();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(canType) << child->gridInfo()->text().toStdString();
            EXPECT_EQ(said, QString());
            for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
                EXPECT_EQ(stored(it.key()), it.value()) << it.key().toStdString();
        } else {
            // Refused: when typed, in a box; else the line under the grid says why.
            const QString words = canType ? said : child->gridInfo()->text();
            if (canType) {
                EXPECT_TRUE(said.startsWith(notSaved(c.typed))) << said.toStdString();
            }
            EXPECT_TRUE(words.contains(c.refusal, Qt::CaseInsensitive)) << words.toStdString();
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                EXPECT_EQ(stored(it.key()), it.value()) << it.key().toStdString();
        }
        for (auto it = c.ownRows.cbegin(); it != c.ownRows.cend(); ++it)
            EXPECT_EQ(run(child, it.key()), it.value().join(QLatin1String("; "))) << it.key().toStdString();
    }
};

// MariaDB on its three roads: a table of another database by a qualified name or after USE, a
// table of the connection's database from another after USE, a table only the other database
// has, a temporary table over a permanent namesake with a key (InnoDB: the shown row alone
// changes; Aria, which cannot undo, without a key of its own: refused before anything is
// written), and a view, also one named as a table of the database of the table beneath it (which
// the driver gives as the view's).
TEST_F(QueryWriteTarget, OnMariadbEveryRoadWritesTheShownRowOfTheShownTableOrNothing)
{
    const QString my = mariadbOdbcConnectionString();
    if (my.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    ServerTestDatabase home(my, QStringLiteral("kavo_wt_"), false), other(my, QStringLiteral("kavo_wo_"), false);
    const QString homeName = ado::ConnectionString(home.connection()).value(QStringLiteral("Database"));
    const QString otherName = ado::ConnectionString(other.connection()).value(QStringLiteral("Database"));
    ado::Connection admin;
    admin.open(home.connection());
    const auto reset = [&] {
        for (const QString &sql :
             {QStringLiteral("DROP TABLE IF EXISTS t, acct, only_there, %1.t, %1.only_there").arg(otherName),
              QStringLiteral("DROP VIEW IF EXISTS tv, tv2"),
              QStringLiteral("DROP TABLE IF EXISTS %1.tv").arg(otherName),
              QStringLiteral("CREATE TABLE %1.tv (id INT, v VARCHAR(20))").arg(otherName),
              QStringLiteral("INSERT INTO %1.tv VALUES (1, 'o1'), (1, 'o1b'), (2, 'o2')").arg(otherName),
              QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=InnoDB"),
              QStringLiteral("INSERT INTO t VALUES (1, 'base1'), (2, 'base2')"),
              QStringLiteral("CREATE TABLE %1.t (id INT, v VARCHAR(20)) ENGINE=InnoDB").arg(otherName),
              QStringLiteral("INSERT INTO %1.t VALUES (1, 'o1'), (1, 'o1b'), (2, 'o2')").arg(otherName),
              QStringLiteral("CREATE TABLE %1.only_there (id INT, v VARCHAR(20))").arg(otherName),
              QStringLiteral("INSERT INTO %1.only_there VALUES (1, 'x'), (2, 'y')").arg(otherName),
              QStringLiteral("CREATE TABLE acct (id INT PRIMARY KEY, bal INT) ENGINE=InnoDB"),
              QStringLiteral("INSERT INTO acct VALUES (1, 10), (2, 30)"),
              QStringLiteral("CREATE VIEW tv AS SELECT id, v FROM %1.t").arg(otherName),
              QStringLiteral("CREATE VIEW tv2 AS SELECT id, v FROM %1.t").arg(otherName)})
            admin.execute(sql);
    };
    const auto stored = [&](const QString &sql) { return rawOdbcRows(home.connection(), sql); };
    const QString homeT = QStringLiteral("SELECT id, v FROM t ORDER BY id");
    const QString otherT = QStringLiteral("SELECT id, v FROM %1.t ORDER BY id, v").arg(otherName);
    const QString baseAcct = QStringLiteral("SELECT id, bal FROM acct ORDER BY id");
    const QStringList homeRows{"1|base1", "2|base2"}, otherRows{"1|o1", "1|o1b", "2|o2"};
    const QString use = QStringLiteral("USE ") + otherName;
    const QString temporary = QStringLiteral("CREATE TEMPORARY TABLE acct (id INT, bal INT) ENGINE=%1");
    const QString fill = QStringLiteral("INSERT INTO acct VALUES (1, 10), (1, 20), (2, 30)");
    const QString shownAcct = QStringLiteral("SELECT id, bal FROM acct ORDER BY id, bal");
    const QList<EditCase> cases{
        {"another database by a qualified name", {}, QStringLiteral("SELECT id, v FROM %1.t ORDER BY id, v").arg(otherName),
         0, 1, QStringLiteral("E"), {}, {{otherT, {"1|E", "1|o1b", "2|o2"}}, {homeT, homeRows}}, {}},
        {"another database after USE", {use}, QStringLiteral("SELECT id, v FROM t ORDER BY id, v"), 1, 1,
         QStringLiteral("E"), {}, {{otherT, {"1|E", "1|o1", "2|o2"}}, {homeT, homeRows}}, {}},
        {"the connection's database from another", {use}, QStringLiteral("SELECT id, v FROM %1.t ORDER BY id").arg(homeName),
         0, 1, QStringLiteral("E"), {}, {{homeT, {"1|E", "2|base2"}}, {otherT, otherRows}}, {}},
        {"a table only the other database has", {},
         QStringLiteral("SELECT id, v FROM %1.only_there ORDER BY id").arg(otherName), 1, 1, QStringLiteral("E"), {},
         {{QStringLiteral("SELECT id, v FROM %1.only_there ORDER BY id").arg(otherName), {"1|x", "2|E"}}}, {}},
        {"a temporary InnoDB table over a keyed namesake", {temporary.arg(QLatin1String("InnoDB")), fill}, shownAcct, 1,
         1, QStringLiteral("99"), {}, {{baseAcct, {"1|10", "2|30"}}},
         {{shownAcct, {"1|10", "1|99", "2|30"}}}},
        {"a temporary Aria table over a keyed namesake", {temporary.arg(QLatin1String("Aria")), fill}, shownAcct, 0, 1,
         QStringLiteral("99"), QStringLiteral("Aria"), {{baseAcct, {"1|10", "2|30"}}},
         {{shownAcct, {"1|10", "1|20", "2|30"}}}},
        {"a keyed temporary Aria table", {QStringLiteral("CREATE TEMPORARY TABLE acct (id INT PRIMARY KEY, bal INT) ENGINE=Aria"),
                                          QStringLiteral("INSERT INTO acct VALUES (1, 11), (2, 22)")},
         shownAcct, 0, 1, QStringLiteral("99"), {}, {{baseAcct, {"1|10", "2|30"}}}, {{shownAcct, {"1|99", "2|22"}}}},
        {"a view", {}, QStringLiteral("SELECT id, v FROM tv2 ORDER BY id, v"), 0, 1, QStringLiteral("E"),
         QStringLiteral("view"), {{otherT, otherRows}, {homeT, homeRows}}, {}},
        {"a view named as a table of the database beneath it", {}, QStringLiteral("SELECT id, v FROM tv ORDER BY id, v"),
         0, 1, QStringLiteral("E"), QStringLiteral("view"),
         {{otherT, otherRows}, {homeT, homeRows}, {QStringLiteral("SELECT id, v FROM %1.tv ORDER BY id, v").arg(otherName), otherRows}},
         {}},
    };
    const QList<std::pair<const char *, QString>> roads{
        {"named driver", home.connection()},
        {"data source", mariadbDataSource(QStringLiteral("kavo_write_target"), QStringLiteral("0"), QString(), homeName)},
        {"driver file", withDatabase(QStringLiteral("Driver=") + mariadbDriverFile() + QLatin1Char(';') + mariadbServerPairs(),
                                     homeName)},
    };
    for (const auto &[road, connection] : roads) {
        SCOPED_TRACE(road);
        for (const EditCase &c : cases)
            check(c, connection, reset, stored);
    }
}

// PostgreSQL: a search_path that puts a keyless namesake first, a qualified name past it, and a
// temporary namesake, written in the window's own session as psql writes it there.
TEST_F(QueryWriteTarget, OnPostgresTheSearchPathsTableIsWrittenAndSoIsATemporaryNamesake)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ServerTestDatabase database(pg, QStringLiteral("kavo_wt_"), true);
    ado::Connection admin;
    admin.open(database.connection());
    const auto reset = [&] {
        for (const char *sql :
             {"DROP SCHEMA IF EXISTS s2 CASCADE", "DROP TABLE IF EXISTS t", "CREATE SCHEMA s2",
              "CREATE TABLE t (id INT PRIMARY KEY, v TEXT)", "INSERT INTO t VALUES (1, 'base1'), (2, 'base2')",
              "CREATE TABLE s2.t (id INT, v TEXT)", "INSERT INTO s2.t VALUES (1, 'o1'), (1, 'o1b'), (2, 'o2')"})
            admin.execute(QString::fromLatin1(sql));
    };
    const auto stored = [&](const QString &sql) { return rawOdbcRows(database.connection(), sql); };
    const QString publicT = QStringLiteral("SELECT id, v FROM public.t ORDER BY id");
    const QString s2T = QStringLiteral("SELECT id, v FROM s2.t ORDER BY id, v");
    const QStringList publicRows{"1|base1", "2|base2"}, s2Rows{"1|o1", "1|o1b", "2|o2"};
    const QString path = QStringLiteral("SET search_path TO s2, public");
    const QList<EditCase> cases{
        {"the search path's first schema", {path}, QStringLiteral("SELECT id, v FROM t ORDER BY id, v"), 1, 1,
         QStringLiteral("E"), {}, {{s2T, {"1|E", "1|o1", "2|o2"}}, {publicT, publicRows}}, {}},
        {"a qualified name past it", {path}, QStringLiteral("SELECT id, v FROM public.t ORDER BY id"), 0, 1,
         QStringLiteral("E"), {}, {{publicT, {"1|E", "2|base2"}}, {s2T, s2Rows}}, {}},
        {"a temporary namesake", {QStringLiteral("CREATE TEMP TABLE t (id INT, v TEXT)"),
                                  QStringLiteral("INSERT INTO t VALUES (1, 'tmp')")},
         QStringLiteral("SELECT id, v FROM t"), 0, 1, QStringLiteral("E"), {},
         {{publicT, publicRows}, {s2T, s2Rows}}, {{QStringLiteral("SELECT id, v FROM t"), {"1|E"}}}},
    };
    for (const EditCase &c : cases)
        check(c, database.connection(), reset, stored);
}

// SQLite on both roads: a temporary table hiding a table of the file leaves the file's table to
// be written by its qualified name, and an attached file's table is written in the window's own
// session, never the file's namesake.
TEST_F(QueryWriteTarget, OnSqliteTheAttachedOrHiddenTableIsTheOneWrittenOrNothingIs)
{
    const QString file = dir.filePath(QStringLiteral("write_target.db"));
    const QString aux = dir.filePath(QStringLiteral("write_target_aux.db"));
    const auto reset = [&] {
        for (const QString &path : {file, aux})
            sqliteExec(path, QStringLiteral("DROP TABLE IF EXISTS t; CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                                            "INSERT INTO t VALUES (1, '%1'), (2, '%2')")
                                 .arg(path == file ? QLatin1String("main1") : QLatin1String("aux1"),
                                      path == file ? QLatin1String("main2") : QLatin1String("aux2")));
    };
    const auto stored = [&](const QString &sql) {
        return sql.startsWith(QLatin1String("aux:")) ? rawSqliteRows(aux, sql.mid(4)) : rawSqliteRows(file, sql);
    };
    const QString mainT = QStringLiteral("SELECT id, v FROM t ORDER BY id");
    const QString auxT = QStringLiteral("aux:SELECT id, v FROM t ORDER BY id");
    const QStringList mainRows{"1|main1", "2|main2"}, auxRows{"1|aux1", "2|aux2"};
    const QString attach = QStringLiteral("ATTACH DATABASE '%1' AS aux").arg(aux);
    const QList<EditCase> cases{
        {"the file's table under a temporary namesake",
         {QStringLiteral("CREATE TEMP TABLE t (id INTEGER PRIMARY KEY, v TEXT)"),
          QStringLiteral("INSERT INTO temp.t VALUES (1, 'tmp1'), (2, 'tmp2')")},
         QStringLiteral("SELECT id, v FROM main.t ORDER BY id"), 1, 1, QStringLiteral("E"), {},
         {{mainT, {"1|main1", "2|E"}}}, {{QStringLiteral("SELECT id, v FROM temp.t ORDER BY id"), {"1|tmp1", "2|tmp2"}}}},
        {"an attached file's table", {attach}, QStringLiteral("SELECT id, v FROM aux.t ORDER BY id"), 0, 1,
         QStringLiteral("E"), {}, {{mainT, mainRows}, {auxT, {"1|E", "2|aux2"}}},
         {{QStringLiteral("SELECT id, v FROM aux.t ORDER BY id"), {"1|E", "2|aux2"}}}},
    };
    const QList<std::pair<const char *, QString>> roads{
        {"built-in", QStringLiteral("Provider=SQLite;Data Source=") + file},
        {"ODBC", QStringLiteral("Driver={SQLite3};Database=") + file + QLatin1Char(';')},
    };
    for (const auto &[road, connection] : roads) {
        SCOPED_TRACE(road);
        for (const EditCase &c : cases)
            check(c, connection, reset, stored);
    }
}

// Another client drops the key and adds a second row of the same id between two runs of the same
// query in one window: the next edit changes the one row shown, not both.
TEST_F(QueryWriteTarget, AKeyDroppedBetweenTwoRunsOfOneWindowStillChangesOneRow)
{
    struct Server
    {
        const char *name;
        QString connection;
        const char *dropKey;
    };
    QList<Server> servers;
    std::optional<ServerTestDatabase> pgDatabase, myDatabase;
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty()) {
        pgDatabase.emplace(pg, QStringLiteral("kavo_wt_"), true);
        servers.append({"PostgreSQL", pgDatabase->connection(), "ALTER TABLE sk_t DROP CONSTRAINT sk_t_pkey"});
    }
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty()) {
        myDatabase.emplace(my, QStringLiteral("kavo_wt_"), false);
        servers.append({"MariaDB", myDatabase->connection(), "ALTER TABLE sk_t DROP PRIMARY KEY"});
    }
    if (servers.isEmpty())
        GTEST_SKIP() << "no PostgreSQL or MariaDB server";
    for (const Server &s : servers) {
        SCOPED_TRACE(s.name);
        ado::Connection other;
        other.open(s.connection);
        other.execute(QStringLiteral("CREATE TABLE sk_t (id INT PRIMARY KEY, name VARCHAR(20))"));
        other.execute(QStringLiteral("INSERT INTO sk_t VALUES (1, 'a'), (2, 'b')"));
        const QString query = QStringLiteral("SELECT id, name FROM sk_t ORDER BY id, name");
        frmDemo *child = openChild(s.connection);
        ASSERT_TRUE(child);
        EXPECT_EQ(run(child, query), "1|a; 2|b");
        EXPECT_EQ(edit(child, 0, 1, QStringLiteral("c")), QString());
        EXPECT_EQ(rawOdbcRows(s.connection, query), (QStringList{"1|c", "2|b"}));

        other.execute(QString::fromLatin1(s.dropKey));
        other.execute(QStringLiteral("INSERT INTO sk_t VALUES (1, 'z')"));
        EXPECT_EQ(run(child, query), "1|c; 1|z; 2|b");
        EXPECT_EQ(edit(child, 0, 1, QStringLiteral("d")), QString());
        EXPECT_EQ(rawOdbcRows(s.connection, query), (QStringList{"1|d", "1|z", "2|b"}));
    }
}

// Inside the user's open transaction an edit that would reach two rows is undone and refused,
// leaving the transaction and its earlier change as they were; an accepted edit is undone by the
// user's ROLLBACK with the rest.
TEST_F(QueryWriteTarget, InsideTheUsersTransactionARefusedEditKeepsItAndRollbackUndoesAnAcceptedOne)
{
    const EngineDatabases databases(QStringLiteral("kavo_wt_"));
    const QString file = dir.filePath(QStringLiteral("transaction.db"));
    for (const EngineDatabases::Engine &s : databases.engines) {
        SCOPED_TRACE(s.name);
        const QString connection = s.connection.isEmpty() ? QStringLiteral("Provider=SQLite;Data Source=") + file : s.connection;
        const QString create = QStringLiteral("CREATE TABLE twin (id INT, v VARCHAR(20))");
        const QString fill = QStringLiteral("INSERT INTO twin VALUES (1, 'd'), (1, 'd'), (2, 'e')");
        if (s.connection.isEmpty()) {
            sqliteExec(file, create + QLatin1Char(';') + fill);
        } else {
            ado::Connection admin;
            admin.open(connection);
            admin.execute(create);
            admin.execute(fill);
        }
        const QString query = QStringLiteral("SELECT id, v FROM twin ORDER BY id, v");
        const auto stored = [&] {
            return s.connection.isEmpty() ? rawSqliteRows(file, query) : rawOdbcRows(connection, query);
        };
        frmDemo *child = openChild(connection);
        ASSERT_TRUE(child);
        EXPECT_EQ(run(child, QStringLiteral("BEGIN")), ranWithoutRows);
        EXPECT_EQ(run(child, QStringLiteral("INSERT INTO twin VALUES (3, 'early')")), "1 record(s) affected.");
        EXPECT_EQ(run(child, query), "1|d; 1|d; 2|e; 3|early");
        const QString said = edit(child, 0, 1, QStringLiteral("x"));
        EXPECT_TRUE(said.startsWith(tooManyRows(QStringLiteral("v"), QStringLiteral("x")))) << said.toStdString();
        EXPECT_EQ(run(child, query), "1|d; 1|d; 2|e; 3|early") << "the transaction's own change is kept";
        if (!s.connection.isEmpty()) {
            EXPECT_EQ(stored(), (QStringList{"1|d", "1|d", "2|e"})) << "nothing is committed";
        }

        EXPECT_EQ(edit(child, 2, 1, QStringLiteral("y")), QString());
        EXPECT_EQ(run(child, query), "1|d; 1|d; 2|y; 3|early");
        EXPECT_EQ(run(child, QStringLiteral("ROLLBACK")), ranWithoutRows);
        EXPECT_EQ(run(child, query), "1|d; 1|d; 2|e");
        EXPECT_EQ(stored(), (QStringList{"1|d", "1|d", "2|e"}));
    }
}
