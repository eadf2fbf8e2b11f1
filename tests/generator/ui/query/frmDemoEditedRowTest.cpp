// An edit typed into the query window's results grid reaches the one stored row the grid showed,
// only while that row still holds what was shown, in the table the rows were read from, and the
// grid then shows what the database stored; otherwise nothing is written and the window says why.
// Every case runs on each engine it applies to (SQLite built in and through its ODBC driver,
// PostgreSQL, MariaDB), a second session reading the tables before and after the edit.
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTableView>

#include <functional>
#include <optional>

namespace {

// MariaDB is reached by its named driver, a data source (one that counts the rows an update found
// rather than those it changed, too) and the path of the driver's library.
enum Engine : unsigned {
    SqliteBuiltIn = 1,
    SqliteOdbc = 2,
    Postgres = 4,
    MariadbDriver = 8,
    MariadbDataSource = 16,
    MariadbFoundRows = 32,
    MariadbDriverFile = 64,
};
constexpr unsigned AnySqlite = SqliteBuiltIn | SqliteOdbc;
constexpr unsigned Mariadb = MariadbDriver | MariadbDataSource | MariadbFoundRows | MariadbDriverFile;
constexpr unsigned Everywhere = AnySqlite | Postgres | Mariadb;

const QString shownT = QStringLiteral("SELECT id, v FROM t ORDER BY id");
const QStringList baseRows{"1|base1", "2|base2"};

// What an edit must leave behind.
enum class Outcome {
    Written,  // written, nothing said
    Noted,    // written, and the window says the words (the database stored another value, or warned)
    Refused,  // typed, nothing written, the box says the words
    ReadOnly, // the cells take no typing; the line under the grid says the words (where given)
};

struct EditCase
{
    const char *name;
    unsigned engines;
    QStringList setup;   // run by the second session before the window opens
    QStringList before;  // run in the window before the query
    QString query;
    QStringList between; // run by the second session after the rows were read
    QStringList after;   // run in the window after the rows were read
    int row = 0;
    int column = 1;
    QString typed;
    Outcome outcome = Outcome::Written;
    QString words;
    QStringList stored;    // the table t afterwards as the second session reads it (shownT)
    QStringList gridAfter; // the grid's rows after the edit; empty: not checked
    // A second query run by the second session and what it must read afterwards.
    QString otherQuery;
    QStringList otherRows;
    // SQLite: the file otherQuery reads where it is not the table's own (an attached file).
    QString otherFile{};
    // Run in the window after the edit (the user's COMMIT or ROLLBACK), and the table t as the
    // second session then reads it.
    QStringList ending{};
    QStringList storedAtEnd{};
    // Run in the window last, and the rows it must show: what only the window's session sees (its
    // temporary tables), which no second session can read.
    QString sessionQuery{};
    QStringList sessionRows{};
};

// Runs sql on the SQLite file at path through SQLite itself.
void sqliteExec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace

class QueryEditedRow : public QueryChildFixture
{
protected:
    struct Target
    {
        Engine engine;
        const char *name;
        QString connection;
        std::function<void(const QString &)> exec; // the second session
        std::function<QStringList(const QString &)> rows;
    };

    QList<Target> targets()
    {
        QList<Target> out;
        const QString file = dir.filePath(QStringLiteral("edited_row.db"));
        const QString odbcFile = dir.filePath(QStringLiteral("edited_row_odbc.db"));
        out.append({SqliteBuiltIn, "SQLite", QStringLiteral("Provider=SQLite;Data Source=") + file,
                    [file](const QString &sql) { sqliteExec(file, sql); },
                    [file](const QString &sql) { return rawSqliteRows(file, sql); }});
        out.append({SqliteOdbc, "SQLite ODBC", QStringLiteral("Driver={SQLite3};Database=") + odbcFile + QLatin1Char(';'),
                    [odbcFile](const QString &sql) { sqliteExec(odbcFile, sql); },
                    [odbcFile](const QString &sql) { return rawSqliteRows(odbcFile, sql); }});
        if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty()) {
            pgDatabase.emplace(pg, QStringLiteral("kavo_er_"), true);
            out.append(server(Postgres, "PostgreSQL", pgDatabase->connection()));
        }
        if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty()) {
            myDatabase.emplace(my, QStringLiteral("kavo_er_"), false);
            // Each data source is named after the test's database: the driver manager keeps what it
            // read of a data source's name.
            const QString name = ado::ConnectionString(myDatabase->connection()).value(QStringLiteral("Database"));
            out.append(server(MariadbDriver, "MariaDB", myDatabase->connection()));
            out.append(server(MariadbDataSource, "MariaDB data source",
                              mariadbDataSource(name + QStringLiteral("_plain"), QStringLiteral("0"), QString(), name)));
            // The driver's option 2: an update counts the rows it found.
            out.append(server(MariadbFoundRows, "MariaDB data source counting rows found",
                              mariadbDataSource(name + QStringLiteral("_found"), QStringLiteral("2"), QString(),
                                                name)));
            out.append(server(MariadbDriverFile, "MariaDB driver file",
                              withDatabase(QStringLiteral("Driver=") + mariadbDriverFile() + QLatin1Char(';')
                                               + mariadbServerPairs(),
                                           name)));
        }
        return out;
    }

    Target server(Engine engine, const char *name, const QString &connection)
    {
        auto admin = std::make_shared<ado::Connection>();
        admin->open(connection);
        return {engine, name, connection, [admin](const QString &sql) { admin->execute(sql); },
                [connection](const QString &sql) { return rawOdbcRows(connection, sql); }};
    }

    static bool editable(frmDemo *child, int row, int column)
    {
        QAbstractItemModel *model = child->resultsGrid()->model();
        return model && model->rowCount() > row && (model->flags(model->index(row, column)) & Qt::ItemIsEditable);
    }

    void check(const EditCase &c, const Target &target)
    {
        SCOPED_TRACE(c.name);
        for (const char *sql : {"DROP VIEW IF EXISTS vself", "DROP TABLE IF EXISTS t_old", "DROP TABLE IF EXISTS t_kid",
                                "DROP TABLE IF EXISTS t", "DROP TABLE IF EXISTS t2"})
            target.exec(QString::fromLatin1(sql));
        target.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"));
        target.exec(QStringLiteral("INSERT INTO t VALUES (1, 'base1'), (2, 'base2')"));
        target.exec(QStringLiteral("CREATE TABLE t2 (id INT PRIMARY KEY, v VARCHAR(20))"));
        target.exec(QStringLiteral("INSERT INTO t2 VALUES (5, 't2five')"));
        for (const QString &sql : c.setup)
            target.exec(sql);
        frmDemo *child = openChild(target.connection);
        ASSERT_TRUE(child);
        for (const QString &sql : c.before)
            runMovingAround(child, sql);
        ASSERT_EQ(runTyped(child, c.query), QString());
        clickAround(child);
        ASSERT_GT(child->resultsGrid()->model()->rowCount(), c.row);
        for (const QString &sql : c.between)
            target.exec(sql);
        for (const QString &sql : c.after)
            runMovingAround(child, sql);
        // The tables as the edit finds them.
        const QStringList storedBefore = target.rows(shownT);
        const auto otherRows = [&] {
            return c.otherFile.isEmpty() ? target.rows(c.otherQuery) : rawSqliteRows(c.otherFile, c.otherQuery);
        };
        const QStringList otherBefore = c.otherQuery.isEmpty() ? QStringList() : otherRows();

        const bool canType = editable(child, c.row, c.column);
        QString said;
        if (canType) {
            clickResultsTab(child);
            messages.clear();
            typeInCell(child->resultsGrid(), c.row, c.column, c.typed);
            settleWindow();
            said = messages.messages().isEmpty() ? QString() : messages.lastPrompt();
        }
        screenshotIfAsked(*frame, QStringLiteral("query-edited-row-%1-%2")
                                      .arg(QLatin1String(target.name), QLatin1String(c.name))
                                      .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-")));
        switch (c.outcome) {
        case Outcome::Written:
        case Outcome::Noted:
            ASSERT_TRUE(canType) << child->gridInfo()->text().toStdString();
            if (c.outcome == Outcome::Written) {
                EXPECT_EQ(said, QString());
            } else {
                EXPECT_TRUE(said.contains(c.words)) << said.toStdString();
            }
            EXPECT_EQ(target.rows(shownT), c.stored);
            break;
        case Outcome::Refused:
            ASSERT_TRUE(canType) << child->gridInfo()->text().toStdString();
            EXPECT_TRUE(said.startsWith(QStringLiteral("The value \"%1\" was not saved").arg(c.typed))) << said.toStdString();
            EXPECT_TRUE(said.contains(c.words)) << said.toStdString();
            EXPECT_EQ(target.rows(shownT), storedBefore);
            break;
        case Outcome::ReadOnly:
            EXPECT_FALSE(canType);
            EXPECT_TRUE(child->gridInfo()->text().contains(c.words)) << child->gridInfo()->text().toStdString();
            EXPECT_EQ(target.rows(shownT), storedBefore);
            break;
        }
        if (!c.gridAfter.isEmpty()) {
            EXPECT_EQ(gridRows(child->resultsGrid()), c.gridAfter);
        }
        if (!c.otherQuery.isEmpty()) {
            EXPECT_EQ(otherRows(), c.otherRows.isEmpty() ? otherBefore : c.otherRows);
        }
        for (const QString &sql : c.ending)
            runMovingAround(child, sql);
        if (!c.ending.isEmpty()) {
            EXPECT_EQ(target.rows(shownT), c.storedAtEnd);
        }
        if (!c.sessionQuery.isEmpty()) {
            EXPECT_EQ(runMovingAround(child, c.sessionQuery), c.sessionRows.join(QStringLiteral("; ")));
        }
        // The user's own transaction is ended by the user, as the case began it.
        if (c.before.contains(QStringLiteral("BEGIN")) && c.ending.isEmpty())
            runMovingAround(child, QStringLiteral("ROLLBACK"));
    }

    void checkAll(const QList<EditCase> &cases)
    {
        for (const Target &target : targets()) {
            SCOPED_TRACE(target.name);
            for (const EditCase &c : cases)
                if (c.engines & target.engine)
                    check(c, target);
        }
    }

    std::optional<ServerTestDatabase> pgDatabase, myDatabase;
};

// Plain edits by key still write the row shown; a row another client changed, whose data another
// client swapped with another row's, or deleted since the rows were read, is not written over.
TEST_F(QueryEditedRow, AnEditWritesTheShownRowOnlyWhileItHoldsWhatWasShown)
{
    const QString missing = QStringLiteral("Row cannot be located for updating.");
    checkAll({
        {"a plain edit", Everywhere, {}, {}, shownT, {}, {}, 1, 1, QStringLiteral("E"), Outcome::Written, {},
         {"1|base1", "2|E"}, {"1|base1", "2|E"}, {}, {}},
        {"another client changed the row", Everywhere, {}, {}, shownT,
         {QStringLiteral("UPDATE t SET v = 'other' WHERE id = 1")}, {}, 0, 1, QStringLiteral("X"), Outcome::Refused,
         missing, {}, {}, {}, {}},
        {"another client swapped the rows' data", Everywhere, {}, {}, shownT,
         {QStringLiteral("UPDATE t SET v = CASE id WHEN 1 THEN 'base2' ELSE 'base1' END")}, {}, 0, 1,
         QStringLiteral("X"), Outcome::Refused, missing, {}, {}, {}, {}},
        {"another client deleted the row", Everywhere, {}, {}, shownT, {QStringLiteral("DELETE FROM t WHERE id = 1")},
         {}, 0, 1, QStringLiteral("X"), Outcome::Refused, missing, {}, {}, {}, {}},
        {"an edit inside the user's transaction, rolled back", Everywhere, {}, {QStringLiteral("BEGIN")}, shownT, {},
         {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, baseRows, {"1|E", "2|base2"}, {}, {}, {},
         {QStringLiteral("ROLLBACK")}, baseRows},
        {"an edit inside the user's transaction, committed", Everywhere, {}, {QStringLiteral("BEGIN")}, shownT, {},
         {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, baseRows, {"1|E", "2|base2"}, {}, {}, {},
         {QStringLiteral("COMMIT")}, {"1|E", "2|base2"}},
    });
}

// The row is found by the values the grid read, each compared as the database stores it: a text
// with trailing blanks, a float that reads rounded, a date-time with fractions of a second. The
// table without a key is found by every value of the row, another column being edited; with a
// key, the changed column's value as read is compared.
TEST_F(QueryEditedRow, ARowIsFoundByItsValuesAsStored)
{
    const auto keyless = [](const QString &type, const QString &value) {
        return QStringList{QStringLiteral("DROP TABLE t"),
                           QStringLiteral("CREATE TABLE t (id INT, v VARCHAR(20), x %1)").arg(type),
                           QStringLiteral("INSERT INTO t VALUES (1, 'base1', %1), (2, 'base2', %1)").arg(value)};
    };
    const auto keyed = [](const QString &type, const QString &value) {
        return QStringList{QStringLiteral("ALTER TABLE t ADD x %1").arg(type),
                           QStringLiteral("UPDATE t SET x = %1").arg(value)};
    };
    const QString wide = QStringLiteral("SELECT id, v, x FROM t ORDER BY id");
    const QString narrow = QStringLiteral("SELECT id, x FROM t ORDER BY id");
    const QString blanks = QStringLiteral("'ab  '");
    const QString fraction = QStringLiteral("'2024-01-02 03:04:05.123456'");
    const QStringList edited{"1|E", "2|base2"};
    checkAll({
        {"a CHAR column, another column edited", Everywhere, keyless(QStringLiteral("CHAR(6)"), blanks), {}, wide, {},
         {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, {}, {}, {}},
        {"a VARCHAR with trailing blanks, another column edited", Everywhere,
         keyless(QStringLiteral("VARCHAR(6)"), blanks), {}, wide, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written,
         {}, edited, {}, {}, {}},
        {"a single-precision float, another column edited", Mariadb, keyless(QStringLiteral("FLOAT"), "0.1"), {}, wide,
         {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, {}, {}, {}},
        {"a single-precision float, another column edited", Postgres, keyless(QStringLiteral("REAL"), "0.1"), {}, wide,
         {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, {}, {}, {}},
        {"a double-precision float, another column edited", Everywhere,
         keyless(QStringLiteral("DOUBLE PRECISION"), "0.1"), {}, wide, {}, {}, 0, 1, QStringLiteral("E"),
         Outcome::Written, {}, edited, {}, {}, {}},
        {"a date-time with fractions, another column edited", AnySqlite | Postgres,
         keyless(QStringLiteral("TIMESTAMP"), fraction), {}, wide, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written,
         {}, edited, {}, {}, {}},
        {"a date-time with fractions, another column edited", Mariadb, keyless(QStringLiteral("DATETIME(6)"), fraction),
         {}, wide, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, {}, {}, {}},
        {"a VARCHAR with trailing blanks edited", Everywhere, keyed(QStringLiteral("VARCHAR(6)"), blanks), {}, narrow,
         {}, {}, 0, 1, QStringLiteral("cd"), Outcome::Written, {}, baseRows, {"1|cd", "2|ab  "}, narrow,
         {"1|cd", "2|ab  "}},
        {"a single-precision float edited", Mariadb, keyed(QStringLiteral("FLOAT"), "0.1"), {}, narrow, {}, {}, 0, 1,
         QStringLiteral("0.5"), Outcome::Written, {}, baseRows, {"1|0.5", "2|0.1"}, narrow, {"1|0.5", "2|0.1"}},
        {"a single-precision float edited", Postgres, keyed(QStringLiteral("REAL"), "0.1"), {}, narrow, {}, {}, 0, 1,
         QStringLiteral("0.5"), Outcome::Written, {}, baseRows, {"1|0.5", "2|0.1"}, narrow, {"1|0.5", "2|0.1"}},
        {"a double-precision float edited", Everywhere, keyed(QStringLiteral("DOUBLE PRECISION"), "0.1"), {}, narrow,
         {}, {}, 0, 1, QStringLiteral("0.5"), Outcome::Written, {}, baseRows, {"1|0.5", "2|0.1"}, narrow,
         {"1|0.5", "2|0.1"}},
        // SQLite keeps a text whole whatever length its column's type names.
        {"a text longer than its VARCHAR's length", AnySqlite, keyed(QStringLiteral("VARCHAR(3)"), "'x'"), {}, narrow,
         {}, {}, 0, 1, QStringLiteral("abcdef"), Outcome::Written, {}, baseRows, {"1|abcdef", "2|x"}, narrow,
         {"1|abcdef", "2|x"}},
    });
}

// Rows whose stored origin the statement leaves uncertain are read-only, saying why.
TEST_F(QueryEditedRow, RowsOfUncertainOriginAreReadOnlyWithTheReason)
{
    const QString twice = QStringLiteral("more than once");
    const QString selfJoin = QStringLiteral("SELECT a.id, b.v FROM t a JOIN t b ON b.id = a.id + 1");
    // An attached file holding a table of the main file's name and another.
    const QString attached = dir.filePath(QStringLiteral("edited_row_other.db"));
    sqliteExec(attached, QStringLiteral("DROP TABLE IF EXISTS t; DROP TABLE IF EXISTS t2; "
                                        "CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)); "
                                        "INSERT INTO t VALUES (1, 'other1'); "
                                        "CREATE TABLE t2 (id INT PRIMARY KEY, v VARCHAR(20)); "
                                        "INSERT INTO t2 VALUES (7, 'other7')"));
    const QString attachedRows = QStringLiteral("SELECT 't', id, v FROM t UNION ALL SELECT 't2', id, v FROM t2");
    checkAll({
        {"a self-join", Everywhere, {}, {}, selfJoin, {}, {}, 0, 1, QStringLiteral("X"), Outcome::ReadOnly, twice, {},
         {}, {}, {}},
        {"a self-join through a common table expression", Postgres | AnySqlite, {}, {},
         QStringLiteral("WITH x AS (SELECT id, v FROM t) SELECT a.id, b.v FROM x a JOIN x b ON b.id = a.id + 1"), {},
         {}, 0, 1, QStringLiteral("X"), Outcome::ReadOnly, twice, {}, {}, {}, {}},
        {"a self-join through derived tables", Postgres | AnySqlite, {}, {},
         QStringLiteral("SELECT a.id, b.v FROM (SELECT id, v FROM t) a JOIN (SELECT id, v FROM t) b ON b.id = a.id + 1"),
         {}, {}, 0, 1, QStringLiteral("X"), Outcome::ReadOnly, twice, {}, {}, {}, {}},
        {"a derived table", Mariadb, {}, {}, QStringLiteral("SELECT s.id, s.v FROM (SELECT id, v FROM t) s"), {}, {}, 0,
         1, QStringLiteral("X"), Outcome::ReadOnly, QStringLiteral("rows of a subquery"), {}, {}, {}, {}},
        {"a lateral self-join", Postgres, {}, {},
         QStringLiteral("SELECT a.id, l.v FROM t a JOIN LATERAL (SELECT v FROM t b WHERE b.id = a.id + 1) l ON true"),
         {}, {}, 0, 1, QStringLiteral("X"), Outcome::ReadOnly, twice, {}, {}, {}, {}},
        {"a view over a self-join", AnySqlite,
         {QStringLiteral("CREATE VIEW vself AS SELECT a.id AS id, b.v AS v FROM t a JOIN t b ON b.id = a.id + 1")}, {},
         QStringLiteral("SELECT id, v FROM vself"), {}, {}, 0, 1, QStringLiteral("X"), Outcome::ReadOnly,
         QStringLiteral("view"), {}, {}, {}, {}},
        {"a compound query", AnySqlite, {}, {},
         QStringLiteral("SELECT id, v FROM t WHERE id = 2 UNION ALL SELECT id, v FROM t2"), {}, {}, 1, 1,
         QStringLiteral("X"), Outcome::ReadOnly, QStringLiteral("compound"), {}, {},
         QStringLiteral("SELECT id, v FROM t2"), {}},
        {"a compound query with a literal branch", AnySqlite, {}, {},
         QStringLiteral("SELECT id, v FROM t WHERE id = 2 UNION ALL SELECT 1, 'fake'"), {}, {}, 1, 1,
         QStringLiteral("X"), Outcome::ReadOnly, QStringLiteral("compound"), {}, {}, {}, {}},
        {"a compound query with an attached file's branch and a literal branch", AnySqlite, {},
         {QStringLiteral("ATTACH DATABASE '%1' AS other").arg(attached)},
         QStringLiteral("SELECT id, v FROM t WHERE id = 2 UNION ALL SELECT id, v FROM other.t2 UNION ALL SELECT 1, "
                        "'fake'"),
         {}, {}, 1, 1, QStringLiteral("X"), Outcome::ReadOnly, QStringLiteral("compound"), {}, {}, attachedRows, {},
         attached},
        {"a compound query with an attached namesake's branch", AnySqlite, {},
         {QStringLiteral("ATTACH DATABASE '%1' AS other").arg(attached)},
         QStringLiteral("SELECT id, v FROM t WHERE id = 2 UNION ALL SELECT id, v FROM other.t"), {}, {}, 1, 1,
         QStringLiteral("X"), Outcome::ReadOnly, QStringLiteral("compound"), {}, {}, attachedRows, {}, attached},
        {"a view", Mariadb, {QStringLiteral("CREATE VIEW vself AS SELECT id, v FROM t")}, {},
         QStringLiteral("SELECT id, v FROM vself ORDER BY id"), {}, {}, 0, 1, QStringLiteral("X"), Outcome::ReadOnly,
         QStringLiteral("is a view"), {}, {}, {}, {}},
        {"a history query", Mariadb,
         {QStringLiteral("DROP TABLE IF EXISTS sv"),
          QStringLiteral("CREATE TABLE sv (id INT PRIMARY KEY, v VARCHAR(20)) WITH SYSTEM VERSIONING"),
          QStringLiteral("INSERT INTO sv VALUES (1, 'old')"), QStringLiteral("UPDATE sv SET v = 'new' WHERE id = 1")},
         {}, QStringLiteral("SELECT id, v, row_end FROM sv FOR SYSTEM_TIME ALL ORDER BY row_end"), {}, {}, 0, 1,
         QStringLiteral("X"), Outcome::ReadOnly, QStringLiteral("history"), {}, {},
         QStringLiteral("SELECT id, v FROM sv FOR SYSTEM_TIME ALL ORDER BY row_end"), {}},
    });
}

// The table written is the table the rows were read from: a temporary namesake made after the
// query, or a table another client renamed and made again under the name, gets nothing.
TEST_F(QueryEditedRow, ATableThatTookTheNameSinceTheRowsWereReadIsNotWritten)
{
    const QString changed = QStringLiteral("another table now");
    checkAll({
        {"a temporary namesake made after the query", Mariadb, {}, {}, shownT, {},
         {QStringLiteral("CREATE TEMPORARY TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"),
          QStringLiteral("INSERT INTO t VALUES (1, 'base1'), (2, 'base2')")},
         0, 1, QStringLiteral("X"), Outcome::Refused, changed, {}, {}, {}, {}},
        // After the refusal the grid keeps the rows of the table it showed, never the namesake's.
        {"a temporary namesake with other rows made after the query", Mariadb, {}, {}, shownT, {},
         {QStringLiteral("CREATE TEMPORARY TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"),
          QStringLiteral("INSERT INTO t VALUES (1, 'temp1'), (2, 'temp2')")},
         0, 1, QStringLiteral("X"), Outcome::Refused, changed, {}, baseRows, {}, {}},
        // An Aria or MyISAM table keeps no id: a twin made in the same batch and renamed into the
        // name is told by the tables made in that second, in words true for a user with every
        // privilege.
        {"an Aria twin renamed into the name", Mariadb,
         {QStringLiteral("DROP TABLE t"), QStringLiteral("DROP TABLE IF EXISTS t_twin"),
          QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=Aria"),
          QStringLiteral("CREATE TABLE t_twin (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=Aria"),
          QStringLiteral("INSERT INTO t VALUES (1, 'base1'), (2, 'base2')"),
          QStringLiteral("INSERT INTO t_twin VALUES (1, 'base1'), (2, 'base2')")},
         {}, shownT, {QStringLiteral("RENAME TABLE t TO t_old, t_twin TO t")}, {}, 0, 1, QStringLiteral("X"),
         Outcome::Refused, QStringLiteral("renamed into its name"), {}, {},
         QStringLiteral("SELECT id, v FROM t_old ORDER BY id"), {}},
        {"a MyISAM twin renamed into the name", Mariadb,
         {QStringLiteral("DROP TABLE t"), QStringLiteral("DROP TABLE IF EXISTS t_twin"),
          QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=MyISAM"),
          QStringLiteral("CREATE TABLE t_twin (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=MyISAM"),
          QStringLiteral("INSERT INTO t VALUES (1, 'base1'), (2, 'base2')"),
          QStringLiteral("INSERT INTO t_twin VALUES (1, 'base1'), (2, 'base2')")},
         {}, shownT, {QStringLiteral("RENAME TABLE t TO t_old, t_twin TO t")}, {}, 0, 1, QStringLiteral("X"),
         Outcome::Refused, QStringLiteral("renamed into its name"), {}, {},
         QStringLiteral("SELECT id, v FROM t_old ORDER BY id"), {}},
        {"a table renamed and made again by another client", Everywhere, {}, {}, shownT,
         {QStringLiteral("ALTER TABLE t RENAME TO t_old"),
          QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"),
          QStringLiteral("INSERT INTO t VALUES (1, 'base1'), (2, 'base2')")},
         {}, 0, 1, QStringLiteral("X"), Outcome::Refused, changed, {}, {},
         QStringLiteral("SELECT id, v FROM t_old ORDER BY id"), {}},
    });
}

// Tables users have beside the plain one (other keys, engines, partitions, inheritance, views,
// names differing in case, tables kept in order by another client,
// cascading keys): each is written as the database's own client writes it, or shown read-only or
// refused in words saying why; nothing is written where the client's UPDATE would reach another
// row than the one shown.
TEST_F(QueryEditedRow, EachKindOfTableIsWrittenAsItsOwnClientWritesIt)
{
    // t made again as another kind of table with the two rows every case starts from; numbered:
    // the database gives the keys.
    const auto remade = [](const QString &create) {
        return QStringList{QStringLiteral("DROP TABLE t"), create,
                           QStringLiteral("INSERT INTO t (id, v) VALUES (1, 'base1'), (2, 'base2')")};
    };
    const auto numbered = [](const QString &create) {
        return QStringList{QStringLiteral("DROP TABLE t"), create,
                           QStringLiteral("INSERT INTO t (v) VALUES ('base1'), ('base2')")};
    };
    const QStringList edited{"1|E", "2|base2"};
    const QString partitioned = QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)) PARTITION BY RANGE (id) "
                                               "(PARTITION p0 VALUES LESS THAN (5), PARTITION p1 VALUES LESS THAN MAXVALUE)");
    const QStringList inherited{QStringLiteral("CREATE TABLE t_kid () INHERITS (t)"),
                                QStringLiteral("INSERT INTO t_kid VALUES (3, 'kid3')")};
    const QString viewRows = QStringLiteral("SELECT id, v FROM vself ORDER BY id");
    // A view whose column its database writes only through a trigger or a rule.
    const QString computedView = QStringLiteral("CREATE VIEW vself AS SELECT id, v || '' AS v FROM t");
    const QString joinView =
        QStringLiteral("CREATE VIEW vself AS SELECT t.id, t.v, t2.v AS w FROM t LEFT JOIN t2 ON t2.id = t.id");
    const QString viewFunction = QStringLiteral("CREATE OR REPLACE FUNCTION t_vup() RETURNS trigger AS $$ BEGIN UPDATE t "
                                                "SET v = NEW.v WHERE id = OLD.id; RETURN NEW; END $$ LANGUAGE plpgsql");
    const QString viewTrigger =
        QStringLiteral("CREATE TRIGGER vself_up INSTEAD OF UPDATE ON vself FOR EACH ROW EXECUTE FUNCTION t_vup()");
    const QStringList quotedUpperT{QStringLiteral("DROP TABLE IF EXISTS \"T\""),
                                   QStringLiteral("CREATE TABLE \"T\" (id INT PRIMARY KEY, v VARCHAR(20))"),
                                   QStringLiteral("INSERT INTO \"T\" VALUES (1, 'U1'), (2, 'U2')")};
    const QStringList cascading{
        QStringLiteral("CREATE TABLE t_kid (id INT PRIMARY KEY, tid INT, FOREIGN KEY (tid) REFERENCES t (id) ON UPDATE "
                       "CASCADE)"),
        QStringLiteral("INSERT INTO t_kid VALUES (1, 1)")};
    const QStringList upperT{QStringLiteral("DROP TABLE IF EXISTS T"),
                             QStringLiteral("CREATE TABLE T (id INT PRIMARY KEY, v VARCHAR(20))"),
                             QStringLiteral("INSERT INTO T VALUES (1, 'U1'), (2, 'U2')")};
    checkAll({
        // The server keeps names as given (lower_case_table_names = 0): t and T are two tables.
        {"names differing only in case", Mariadb, upperT, {}, shownT, {}, {}, 0, 1, QStringLiteral("E"),
         Outcome::Written, {}, {"1|E", "2|base2"}, {"1|E", "2|base2"}, QStringLiteral("SELECT id, v FROM T ORDER BY id"),
         {"1|U1", "2|U2"}},
        {"names differing only in case, the upper one", Mariadb, upperT, {}, QStringLiteral("SELECT id, v FROM T ORDER BY id"),
         {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, baseRows, {"1|E", "2|U2"},
         QStringLiteral("SELECT id, v FROM T ORDER BY id"), {"1|E", "2|U2"}},
        {"a sequence", Mariadb, {QStringLiteral("DROP SEQUENCE IF EXISTS sq"), QStringLiteral("CREATE SEQUENCE sq")}, {},
         QStringLiteral("SELECT * FROM sq"), {}, {}, 0, 1, QStringLiteral("5"), Outcome::ReadOnly,
         QStringLiteral("is a sequence"), {}, {}, {}, {}},
        // VACUUM moves the root page of a table made after a large one that was emptied.
        {"a table after VACUUM moved it", AnySqlite,
         {QStringLiteral("DROP TABLE IF EXISTS big"), QStringLiteral("DROP TABLE t"), QStringLiteral("CREATE TABLE big (x)"),
          QStringLiteral("INSERT INTO big VALUES (randomblob(200000))"),
          QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"),
          QStringLiteral("INSERT INTO t VALUES (1, 'base1'), (2, 'base2')")},
         {}, shownT, {QStringLiteral("DELETE FROM big"), QStringLiteral("VACUUM")}, {}, 0, 1, QStringLiteral("E"),
         Outcome::Written, {}, {"1|E", "2|base2"}, {"1|E", "2|base2"}, {}, {}},
        // NULL is shown as NULL; False typed over it stores false. (SQLite's own provider reads a
        // NULL yes/no as False, which the repository's outer joins rely on.)
        {"a NULL boolean", SqliteOdbc, {QStringLiteral("ALTER TABLE t ADD b BOOLEAN")}, {},
         QStringLiteral("SELECT id, b FROM t ORDER BY id"), {}, {}, 0, 1, QStringLiteral("False"), Outcome::Written, {},
         baseRows, {"1|False", "2|NULL"}, QStringLiteral("SELECT id, quote(b) FROM t ORDER BY id"), {"1|0", "2|NULL"}},
        // SQLite's driver names the alias as the table's column: SQLite itself tells the column read.
        {"a column read under another column's name", AnySqlite,
         {QStringLiteral("DROP TABLE t"), QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a, v)"),
          QStringLiteral("INSERT INTO t VALUES (1, 'X', 'X'), (2, 'Y', 'Y')")},
         {}, QStringLiteral("SELECT id, a AS v FROM t ORDER BY id"), {}, {}, 0, 1, QStringLiteral("EDIT"),
         Outcome::Written, {}, {"1|X", "2|Y"}, {"1|EDIT", "2|Y"}, QStringLiteral("SELECT id, a FROM t ORDER BY id"),
         {"1|EDIT", "2|Y"}},
        {"a unique key only", Everywhere, remade(QStringLiteral("CREATE TABLE t (id INT NOT NULL UNIQUE, v VARCHAR(20))")),
         {}, shownT, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a key of a number and a date", Everywhere,
         remade(QStringLiteral("CREATE TABLE t (id INT, v VARCHAR(20), d DATE DEFAULT '2024-01-02', PRIMARY KEY (id, d))")),
         {}, QStringLiteral("SELECT id, v, d FROM t ORDER BY id"), {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written,
         {}, edited, {}, {}, {}},
        {"a table WITHOUT ROWID", AnySqlite,
         remade(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)) WITHOUT ROWID")), {}, shownT, {}, {},
         0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a STRICT table", AnySqlite, remade(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT) STRICT")), {},
         shownT, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a key the database numbers", AnySqlite,
         numbered(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v VARCHAR(20))")), {}, shownT, {},
         {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"an identity column", Postgres,
         numbered(QStringLiteral("CREATE TABLE t (id INT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, v VARCHAR(20))")), {},
         shownT, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"an AUTO_INCREMENT key", Mariadb,
         numbered(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(20))")), {}, shownT, {},
         {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"an Aria table", Mariadb, remade(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=Aria")),
         {}, shownT, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a MyISAM table", Mariadb,
         remade(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=MyISAM")), {}, shownT, {}, {},
         0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a MEMORY table", Mariadb,
         remade(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=MEMORY")), {}, shownT, {}, {},
         0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a partitioned InnoDB table", Mariadb, remade(partitioned), {}, shownT, {}, {}, 0, 1, QStringLiteral("E"),
         Outcome::Written, {}, edited, edited, {}, {}},
        {"a partitioned InnoDB table, the key moving the row", Mariadb, remade(partitioned), {}, shownT, {}, {}, 0, 0,
         QStringLiteral("7"), Outcome::Written, {}, {"2|base2", "7|base1"}, {}, QStringLiteral("SELECT id, v FROM t PARTITION (p1)"),
         {"7|base1"}},
        // PostgreSQL: t read with the table inheriting from it, and that table read alone.
        {"an inheritance parent's own row", Postgres, inherited, {}, shownT, {}, {}, 0, 1, QStringLiteral("E"),
         Outcome::Written, {}, {"1|E", "2|base2", "3|kid3"}, {}, QStringLiteral("SELECT id, v FROM t_kid"), {"3|kid3"}},
        {"an inheriting table's row read through its parent", Postgres, inherited, {}, shownT, {}, {}, 2, 1,
         QStringLiteral("E"), Outcome::Written, {}, {"1|base1", "2|base2", "3|E"}, {},
         QStringLiteral("SELECT id, v FROM t_kid"), {"3|E"}},
        {"a parent's and an inheriting table's row of one key", Postgres,
         {QStringLiteral("CREATE TABLE t_kid () INHERITS (t)"), QStringLiteral("INSERT INTO t_kid VALUES (1, 'base1')")},
         {}, shownT, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Refused, QStringLiteral("more than one row"), {}, {},
         QStringLiteral("SELECT id, v FROM t_kid"), {}},
        {"an inheriting table read alone", Postgres, inherited, {}, QStringLiteral("SELECT id, v FROM t_kid"), {}, {}, 0, 1,
         QStringLiteral("E"), Outcome::Written, {}, {"1|base1", "2|base2", "3|E"}, {}, QStringLiteral("SELECT id, v FROM t_kid"),
         {"3|E"}},
        // A PostgreSQL view is written through itself as psql writes it (its own updatability, its
        // INSTEAD OF trigger or its rule decide); where the view cannot say it wrote the row,
        // nothing is kept.
        {"an updatable view", Postgres, {QStringLiteral("CREATE VIEW vself AS SELECT id, v FROM t")}, {}, viewRows, {}, {},
         0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a view with an INSTEAD OF trigger", Postgres, {computedView, viewFunction, viewTrigger}, {}, viewRows, {}, {}, 0,
         1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a view with a rule", Postgres,
         {computedView, QStringLiteral("CREATE RULE vself_up AS ON UPDATE TO vself DO INSTEAD UPDATE t SET v = new.v "
                                       "WHERE id = old.id")},
         {}, viewRows, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        // (psql: UPDATE 0, though the trigger wrote the row.)
        {"a view whose INSTEAD OF trigger says it wrote nothing", Postgres,
         {computedView,
          QStringLiteral("CREATE OR REPLACE FUNCTION t_vup() RETURNS trigger AS $$ BEGIN UPDATE t SET v = NEW.v WHERE id "
                         "= OLD.id; RETURN NULL; END $$ LANGUAGE plpgsql"),
          viewTrigger},
         {}, viewRows, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Refused,
         QStringLiteral("vself is a view, and it reports no row written"), {}, {}, {}, {}},
        // (A view of a join is not updatable by itself: its trigger or rule writes every column.)
        {"a view of a join with an INSTEAD OF trigger", Postgres, {joinView, viewFunction, viewTrigger}, {}, viewRows, {},
         {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a view of a join with a rule", Postgres,
         {joinView, QStringLiteral("CREATE RULE vself_up AS ON UPDATE TO vself DO INSTEAD UPDATE t SET v = new.v "
                                   "WHERE id = old.id")},
         {}, viewRows, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a view psql cannot update", Postgres, {computedView}, {}, viewRows, {}, {}, 0, 1, QStringLiteral("E"),
         Outcome::ReadOnly, QStringLiteral("the view vself cannot write v"), {}, {}, {}, {}},
        {"a view psql cannot update, another column edited", Postgres, {computedView}, {}, viewRows, {}, {}, 0, 0,
         QStringLiteral("7"), Outcome::Written, {}, {"2|base2", "7|base1"}, {}, {}, {}},
        {"a view with an INSTEAD OF trigger", AnySqlite,
         {QStringLiteral("CREATE VIEW vself AS SELECT id, v FROM t"),
          QStringLiteral("CREATE TRIGGER vself_up INSTEAD OF UPDATE ON vself BEGIN UPDATE t SET v = NEW.v WHERE id = "
                         "OLD.id; END")},
         {}, viewRows, {}, {}, 0, 1, QStringLiteral("E"), Outcome::ReadOnly, QStringLiteral("read through a view"), {}, {},
         {}, {}},
        {"names differing only in case", Postgres, quotedUpperT, {}, shownT, {}, {}, 0, 1, QStringLiteral("E"),
         Outcome::Written, {}, edited, edited, QStringLiteral("SELECT id, v FROM \"T\" ORDER BY id"), {"1|U1", "2|U2"}},
        {"names differing only in case, the upper one", Postgres, quotedUpperT, {},
         QStringLiteral("SELECT id, v FROM \"T\" ORDER BY id"), {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {},
         baseRows, {"1|E", "2|U2"}, QStringLiteral("SELECT id, v FROM \"T\" ORDER BY id"), {"1|E", "2|U2"}},
        // Another client keeps the table in order between the read and the edit.
        {"a table analyzed, given a column and an index", AnySqlite, {}, {}, shownT,
         {QStringLiteral("ANALYZE"), QStringLiteral("ALTER TABLE t ADD COLUMN w INT"),
          QStringLiteral("CREATE INDEX t_v ON t (v)")},
         {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        {"a table vacuumed, analyzed, given a column and an index", Postgres, {}, {}, shownT,
         {QStringLiteral("VACUUM FULL t"), QStringLiteral("ANALYZE t"), QStringLiteral("ALTER TABLE t ADD COLUMN w INT"),
          QStringLiteral("CREATE INDEX t_v ON t (v)")},
         {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        // (OPTIMIZE rebuilds an InnoDB table as ALTER TABLE ... ENGINE=InnoDB does.)
        {"a table rebuilt, analyzed, given a column and an index", Mariadb, {}, {}, shownT,
         {QStringLiteral("ALTER TABLE t ENGINE=InnoDB"), QStringLiteral("ANALYZE TABLE t"), QStringLiteral("ALTER TABLE t ADD COLUMN w INT"),
          QStringLiteral("CREATE INDEX t_v ON t (v)")},
         {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, edited, edited, {}, {}},
        // A key edit that the database carries on to the rows referring to it.
        {"a key other rows refer to with ON UPDATE CASCADE", Postgres | Mariadb, cascading, {}, shownT, {}, {}, 0, 0,
         QStringLiteral("7"), Outcome::Written, {}, {"2|base2", "7|base1"}, {}, QStringLiteral("SELECT id, tid FROM t_kid"),
         {"1|7"}},
        {"a key other rows refer to with ON UPDATE CASCADE", AnySqlite, cascading,
         {QStringLiteral("PRAGMA foreign_keys = ON")}, shownT, {}, {}, 0, 0, QStringLiteral("7"), Outcome::Written, {},
         {"2|base2", "7|base1"}, {}, QStringLiteral("SELECT id, tid FROM t_kid"), {"1|7"}},
    });
}

// A table only the window's session sees (a temporary table, also one hiding t): the plan is
// asked in that session where that leaves all it tells as it was, and the row is written there as
// the database's client writes it, the permanent t untouched; elsewhere the rows are read-only,
// saying why. (Its own test: each case keeps its window's sessions open.)
TEST_F(QueryEditedRow, ATableOnlyTheWindowsSessionSeesIsWrittenThereAsItsClientWritesIt)
{
    const QStringList edited{"1|E", "2|base2"};
    const QStringList temporary{QStringLiteral("CREATE TEMPORARY TABLE tt (id INT PRIMARY KEY, v VARCHAR(20))"),
                                QStringLiteral("INSERT INTO tt VALUES (1, 'base1'), (2, 'base2')")};
    const QStringList temporaryThenBegin = temporary + QStringList{QStringLiteral("BEGIN")};
    const QString ttRows = QStringLiteral("SELECT id, v FROM tt ORDER BY id");
    const QString ttWithT =
        QStringLiteral("SELECT id, v FROM tt WHERE EXISTS (SELECT 1 FROM t WHERE t.id = tt.id) ORDER BY id");
    const QStringList hidingT{QStringLiteral("CREATE TEMPORARY TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"),
                              QStringLiteral("INSERT INTO t VALUES (1, 'temp1'), (2, 'temp2')")};
    checkAll({
        {"a temporary table", Everywhere, {}, temporary, ttRows, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {},
         baseRows, edited, {}, {}, {}, {}, {}, ttRows, edited},
        {"a temporary table hiding t", Everywhere, {}, hidingT, shownT, {}, {}, 0, 1, QStringLiteral("E"),
         Outcome::Written, {}, baseRows, {"1|E", "2|temp2"}, {}, {}, {}, {}, {}, shownT, {"1|E", "2|temp2"}},
        {"a temporary table read with another table", AnySqlite | Postgres, {}, temporary, ttWithT, {}, {}, 0, 1,
         QStringLiteral("E"), Outcome::Written, {}, baseRows, edited, {}, {}, {}, {}, {}, ttRows, edited},
        // MariaDB's plan of a statement reading more than the table would be asked with statements
        // that change FOUND_ROWS(); inside a transaction a question would take part in it.
        {"a temporary table read with another table", Mariadb, {}, temporary, ttWithT, {}, {}, 0, 1, QStringLiteral("E"),
         Outcome::ReadOnly, QStringLiteral("reads more than tt alone"), {}, {}, {}, {}, {}, {}, {}, ttRows, baseRows},
        {"a temporary table in the user's transaction, committed", AnySqlite | Postgres, {}, temporaryThenBegin, ttRows,
         {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, baseRows, edited, {}, {}, {}, {QStringLiteral("COMMIT")},
         baseRows, ttRows, edited},
        {"a temporary table in the user's transaction, rolled back", AnySqlite | Postgres, {}, temporaryThenBegin, ttRows,
         {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written, {}, baseRows, edited, {}, {}, {},
         {QStringLiteral("ROLLBACK")}, baseRows, ttRows, baseRows},
        {"a temporary table in the user's transaction", Mariadb, {}, temporaryThenBegin, ttRows, {}, {}, 0, 1,
         QStringLiteral("E"), Outcome::ReadOnly, QStringLiteral("a transaction is or may be open"), {}, {}, {}, {}, {},
         {QStringLiteral("ROLLBACK")}, baseRows, ttRows, baseRows},
        {"a temporary table, warnings of the query to read", Mariadb, {}, temporary,
         QStringLiteral("SELECT id, v, 1/0 AS w FROM tt ORDER BY id"), {}, {}, 0, 1, QStringLiteral("E"),
         Outcome::ReadOnly, QStringLiteral("SHOW WARNINGS"), {}, {}, {}, {}, {}, {}, {}, ttRows, baseRows},
    });
}

// PostgreSQL with the driver set to roll the whole transaction back on a failed statement: a
// question inside the user's transaction could end it, so none is asked there; outside one it is.
TEST_F(QueryEditedRow, OnPostgresNoQuestionThatCouldEndTheUsersTransactionIsAskedInIt)
{
    const QString pg = postgresOdbcConnectionString();
    if (missingServers.leftOut(QStringLiteral("PostgreSQL"), pg))
        return;
    pgDatabase.emplace(pg, QStringLiteral("kavo_er_"), true);
    const Target target = server(Postgres, "PostgreSQL, a failed statement ending the transaction",
                                 pgDatabase->connection() + QStringLiteral("Protocol=7.4-1;"));
    const QStringList temporary{QStringLiteral("CREATE TEMPORARY TABLE tt (id INT PRIMARY KEY, v VARCHAR(20))"),
                                QStringLiteral("INSERT INTO tt VALUES (1, 'base1'), (2, 'base2')")};
    const QString ttRows = QStringLiteral("SELECT id, v FROM tt ORDER BY id");
    const QList<EditCase> cases{
        {"outside a transaction", Postgres, {}, temporary, ttRows, {}, {}, 0, 1, QStringLiteral("E"), Outcome::Written,
         {}, baseRows, {"1|E", "2|base2"}, {}, {}, {}, {}, {}, ttRows, {"1|E", "2|base2"}},
        {"inside the user's transaction", Postgres, {}, temporary + QStringList{QStringLiteral("BEGIN")}, ttRows, {}, {},
         0, 1, QStringLiteral("E"), Outcome::ReadOnly, QStringLiteral("a transaction is open in it"), {}, {}, {}, {}, {},
         {QStringLiteral("COMMIT")}, baseRows, ttRows, baseRows},
    };
    for (const EditCase &c : cases)
        check(c, target);
}

// MariaDB: the window asks the plan of a temporary table's rows in its own session only where
// that changes nothing the session tells. The same steps over a temporary table and over a
// permanent one (whose plan is asked beside the session) must leave ROW_COUNT(), FOUND_ROWS(),
// LAST_INSERT_ID(), the transaction and SHOW WARNINGS alike: after the query, after an edit, and
// after a query that left warnings to read.
TEST_F(QueryEditedRow, AQuestionInTheWindowsOwnSessionLeavesWhatItTellsAsItWas)
{
    const QString told = QStringLiteral("SELECT ROW_COUNT(), FOUND_ROWS(), LAST_INSERT_ID(), @@in_transaction");
    for (const Target &target : targets()) {
        if (!(target.engine & Mariadb))
            continue;
        SCOPED_TRACE(target.name);
        QStringList answers[2];
        for (const bool temporary : {true, false}) {
            SCOPED_TRACE(temporary ? "temporary" : "permanent");
            const QString table = temporary ? QStringLiteral("tt") : QStringLiteral("tp");
            target.exec(QStringLiteral("DROP TABLE IF EXISTS tp"));
            frmDemo *child = openChild(target.connection);
            ASSERT_TRUE(child);
            QStringList &out = answers[temporary ? 0 : 1];
            const QString read = QStringLiteral("SELECT SQL_CALC_FOUND_ROWS id, v FROM %1 ORDER BY id LIMIT 2").arg(table);
            runMovingAround(child, QStringLiteral("CREATE %1 TABLE %2 (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(20))")
                                       .arg(temporary ? QStringLiteral("TEMPORARY") : QString(), table));
            // (A trigger has the permanent table's edit written in the form the temporary table's
            // is, in a transaction of its own: the edit's statements are then the same.)
            if (!temporary)
                runMovingAround(child,
                                QStringLiteral("CREATE TRIGGER tp_up BEFORE UPDATE ON tp FOR EACH ROW SET NEW.v = NEW.v"));
            runMovingAround(child, QStringLiteral("INSERT INTO %1 (v) VALUES ('a'), ('b'), ('c')").arg(table));
            ASSERT_EQ(runMovingAround(child, read), QStringLiteral("1|a; 2|b"));
            EXPECT_TRUE(editable(child, 0, 1)) << child->gridInfo()->text().toStdString();
            out << runMovingAround(child, told) << runMovingAround(child, QStringLiteral("SHOW WARNINGS"));
            runMovingAround(child, read);
            clickResultsTab(child);
            messages.clear();
            typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("E"));
            settleWindow();
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            out << runMovingAround(child, told) << runMovingAround(child, QStringLiteral("SHOW WARNINGS"));
            EXPECT_EQ(runMovingAround(child, QStringLiteral("SELECT id, v FROM %1 ORDER BY id").arg(table)),
                      QStringLiteral("1|E; 2|b; 3|c"));
            runMovingAround(child,
                            QStringLiteral("SELECT SQL_CALC_FOUND_ROWS id, v, 1/0 FROM %1 ORDER BY id LIMIT 2").arg(table));
            out << runMovingAround(child, told) << runMovingAround(child, QStringLiteral("SHOW WARNINGS"));
            if (!temporary)
                target.exec(QStringLiteral("DROP TABLE tp"));
        }
        EXPECT_EQ(answers[0], answers[1]);
        // What the client tells after the query: no count of changed rows, 3 rows found, the first
        // number given, no transaction, no warning; the warnings of the last query kept.
        EXPECT_EQ(answers[0].value(0), QStringLiteral("-1|3|1|0"));
        EXPECT_EQ(answers[0].value(1), QString());
        EXPECT_TRUE(answers[0].value(5).contains(QStringLiteral("Division by 0"))) << answers[0].value(5).toStdString();
    }
}

// The grid shows what the database stored: a trigger that changes the value, a column that
// stores less than was typed, and a change the database did not store at all.
TEST_F(QueryEditedRow, TheGridShowsWhatTheDatabaseStored)
{
    const QString upperFunction =
        QStringLiteral("CREATE OR REPLACE FUNCTION t_up() RETURNS trigger AS $$ BEGIN NEW.v := upper(NEW.v); "
                       "RETURN NEW; END $$ LANGUAGE plpgsql");
    // Changes the row again once the UPDATE has stored it, which the UPDATE's own answer does not show.
    const QString afterFunction = QStringLiteral(
        "CREATE OR REPLACE FUNCTION t_after() RETURNS trigger AS $$ BEGIN IF NEW.v <> upper(NEW.v) THEN UPDATE t SET v "
        "= upper(NEW.v) WHERE id = NEW.id; END IF; RETURN NULL; END $$ LANGUAGE plpgsql");
    const QString ignoreFunction =
        QStringLiteral("CREATE OR REPLACE FUNCTION t_keep() RETURNS trigger AS $$ BEGIN RETURN NULL; END $$ "
                       "LANGUAGE plpgsql");
    const QString notStored = QStringLiteral("did not store the change");
    // Columns whose type keeps less than may be typed, written in a session without strict mode.
    const QStringList modeColumns{QStringLiteral("ALTER TABLE t ADD n TINYINT DEFAULT 1, ADD w VARCHAR(3) DEFAULT 'x'")};
    const QString modeQuery = QStringLiteral("SELECT id, n, w FROM t ORDER BY id");
    checkAll({
        {"a trigger that changes the value", AnySqlite,
         {QStringLiteral("CREATE TRIGGER t_up AFTER UPDATE OF v ON t BEGIN UPDATE t SET v = upper(NEW.v) WHERE id = "
                         "NEW.id; END")},
         {}, shownT, {}, {}, 0, 1, QStringLiteral("low"), Outcome::Noted, QStringLiteral("as \"LOW\""),
         {"1|LOW", "2|base2"}, {"1|LOW", "2|base2"}, {}, {}},
        {"a trigger that changes the value", Postgres,
         {upperFunction, QStringLiteral("CREATE TRIGGER t_up BEFORE UPDATE ON t FOR EACH ROW EXECUTE FUNCTION t_up()")},
         {}, shownT, {}, {}, 0, 1, QStringLiteral("low"), Outcome::Noted, QStringLiteral("as \"LOW\""),
         {"1|LOW", "2|base2"}, {"1|LOW", "2|base2"}, {}, {}},
        {"a trigger that changes the value", Mariadb,
         {QStringLiteral("CREATE TRIGGER t_up BEFORE UPDATE ON t FOR EACH ROW SET NEW.v = UPPER(NEW.v)")}, {}, shownT,
         {}, {}, 0, 1, QStringLiteral("low"), Outcome::Noted, QStringLiteral("as \"LOW\""), {"1|LOW", "2|base2"},
         {"1|LOW", "2|base2"}, {}, {}},
        {"a trigger that changes the value after the write", Postgres,
         {afterFunction, QStringLiteral("CREATE TRIGGER t_after AFTER UPDATE ON t FOR EACH ROW EXECUTE FUNCTION t_after()")},
         {}, shownT, {}, {}, 0, 1, QStringLiteral("low"), Outcome::Noted, QStringLiteral("as \"LOW\""),
         {"1|LOW", "2|base2"}, {"1|LOW", "2|base2"}, {}, {}},
        {"a trigger that declines the change", AnySqlite,
         {QStringLiteral("CREATE TRIGGER t_keep BEFORE UPDATE ON t BEGIN SELECT RAISE(IGNORE); END")}, {}, shownT, {},
         {}, 0, 1, QStringLiteral("X"), Outcome::Refused, notStored, {}, {"1|base1", "2|base2"}, {}, {}},
        {"a trigger that declines the change", Postgres,
         {ignoreFunction, QStringLiteral("CREATE TRIGGER t_keep BEFORE UPDATE ON t FOR EACH ROW EXECUTE FUNCTION t_keep()")},
         {}, shownT, {}, {}, 0, 1, QStringLiteral("X"), Outcome::Refused, notStored, {}, {"1|base1", "2|base2"}, {}, {}},
        {"a row-level security policy that declines the change", Postgres,
         {QStringLiteral("DO $$ BEGIN CREATE ROLE kavo_er_policy; EXCEPTION WHEN duplicate_object THEN NULL; END $$"),
          QStringLiteral("GRANT USAGE ON SCHEMA public TO kavo_er_policy"),
          QStringLiteral("GRANT SELECT, UPDATE ON t TO kavo_er_policy"),
          QStringLiteral("ALTER TABLE t ENABLE ROW LEVEL SECURITY"),
          QStringLiteral("CREATE POLICY t_read ON t FOR SELECT USING (true)"),
          QStringLiteral("CREATE POLICY t_write ON t FOR UPDATE USING (id <> 1)")},
         {QStringLiteral("SET ROLE kavo_er_policy")}, shownT, {}, {}, 0, 1, QStringLiteral("X"), Outcome::Refused,
         QStringLiteral("row-level security"), {}, {"1|base1", "2|base2"}, {}, {}},
        {"a trigger that keeps the value", Mariadb,
         {QStringLiteral("CREATE TRIGGER t_keep BEFORE UPDATE ON t FOR EACH ROW SET NEW.v = OLD.v")}, {}, shownT, {},
         {}, 0, 1, QStringLiteral("X"), Outcome::Refused, notStored, {}, {"1|base1", "2|base2"}, {}, {}},
        {"a value cut to the column's size", Mariadb, {}, {QStringLiteral("SET sql_mode = ''")}, shownT, {}, {}, 0, 1,
         QStringLiteral("abcdefghijklmnopqrstuvwxyz"), Outcome::Noted, QStringLiteral("as \"abcdefghijklmnopqrst\""),
         {"1|abcdefghijklmnopqrst", "2|base2"}, {"1|abcdefghijklmnopqrst", "2|base2"}, {}, {}},
        {"a number out of a TINYINT's range", Mariadb, modeColumns, {QStringLiteral("SET SESSION sql_mode = ''")},
         modeQuery, {}, {}, 0, 1, QStringLiteral("300"), Outcome::Noted,
         QStringLiteral("as \"127\": the database stored another value than the one typed.\r\nThe database warned: "
                        "Out of range value for column 'n'"),
         baseRows, {"1|127|x", "2|1|x"}, modeQuery, {"1|127|x", "2|1|x"}},
        {"a text longer than its VARCHAR", Mariadb, modeColumns, {QStringLiteral("SET SESSION sql_mode = ''")},
         modeQuery, {}, {}, 0, 2, QStringLiteral("abcdef"), Outcome::Noted,
         QStringLiteral("as \"abc\": the database stored another value than the one typed.\r\nThe database warned: "
                        "Data truncated for column 'w'"),
         baseRows, {"1|1|abc", "2|1|x"}, modeQuery, {"1|1|abc", "2|1|x"}},
        {"rows read under ANSI_QUOTES, edited after the default mode is back", Mariadb, {},
         {QStringLiteral("SET SESSION sql_mode = 'ANSI_QUOTES'")}, shownT, {},
         {QStringLiteral("SET SESSION sql_mode = DEFAULT")}, 1, 1, QStringLiteral("E"), Outcome::Written, {},
         {"1|base1", "2|E"}, {"1|base1", "2|E"}, {}, {}},
        {"an edit under ANSI_QUOTES", Mariadb, {}, {QStringLiteral("SET SESSION sql_mode = 'ANSI_QUOTES'")}, shownT,
         {}, {}, 1, 1, QStringLiteral("E"), Outcome::Written, {}, {"1|base1", "2|E"}, {"1|base1", "2|E"}, {}, {}},
        {"names quoted in every sql_mode", Mariadb, {},
         {QStringLiteral("SET sql_mode = 'ANSI_QUOTES'"), QStringLiteral("SELECT 1"),
          QStringLiteral("SET sql_mode = DEFAULT")},
         shownT, {}, {}, 1, 1, QStringLiteral("E"), Outcome::Written, {}, {"1|base1", "2|E"}, {"1|base1", "2|E"}, {},
         {}},
    });
}

// The window says the database stored another value than the one typed only where the database,
// comparing the two itself, holds another: a char(n) padded with blanks and a time given more
// digits of its fraction hold what was typed; a number rounded to its column's scale and a text
// a trigger changed in letter case alone do not.
TEST_F(QueryEditedRow, AValueIsSaidToBeStoredOtherwiseOnlyWhereTheDatabaseHoldsAnother)
{
    const QString otherValue = QStringLiteral("the database stored another value");
    const QString charQuery = QStringLiteral("SELECT id, c FROM t ORDER BY id");
    const QString timeQuery = QStringLiteral("SELECT id, tm FROM t ORDER BY id");
    const QString numberQuery = QStringLiteral("SELECT id, n FROM t ORDER BY id");
    checkAll({
        {"a char(n) padded with blanks", Postgres, {QStringLiteral("ALTER TABLE t ADD c CHAR(4) DEFAULT 'x'")}, {},
         charQuery, {}, {}, 0, 1, QStringLiteral("ab"), Outcome::Written, {}, baseRows, {"1|ab  ", "2|x   "},
         QStringLiteral("SELECT id, c || '|' || octet_length(c) FROM t ORDER BY id"), {"1|ab|4", "2|x|4"}},
        {"a time given more digits of its fraction", Mariadb,
         {QStringLiteral("ALTER TABLE t ADD tm TIME(3) DEFAULT '10:00:00'")}, {}, timeQuery, {}, {}, 0, 1,
         QStringLiteral("11:00:00.5"), Outcome::Written, {}, baseRows, {"1|11:00:00.500", "2|10:00:00.000"}, timeQuery,
         {"1|11:00:00.500", "2|10:00:00.000"}},
        {"a number rounded to its column's scale", Postgres | Mariadb,
         {QStringLiteral("ALTER TABLE t ADD n NUMERIC(5,2) DEFAULT 1")}, {}, numberQuery, {}, {}, 0, 1,
         QStringLiteral("1.234"), Outcome::Noted, QStringLiteral("as \"1.23\": ") + otherValue, baseRows, {}, numberQuery,
         {"1|1.23", "2|1.00"}},
        {"a text a trigger changed in letter case alone", Mariadb,
         {QStringLiteral("CREATE TRIGGER t_low BEFORE UPDATE ON t FOR EACH ROW SET NEW.v = LOWER(NEW.v)")}, {}, shownT,
         {}, {}, 0, 1, QStringLiteral("ABC"), Outcome::Noted, QStringLiteral("as \"abc\": ") + otherValue,
         {"1|abc", "2|base2"}, {"1|abc", "2|base2"}, {}, {}},
    });
}

// A trigger that changes the row's key as an edit writes it: the grid shows the row as stored,
// with the key it has now (PostgreSQL returns it from the write itself; elsewhere it is the one
// row holding the values written, and the window says so), and the next edit of the row writes it.
TEST_F(QueryEditedRow, ARowWhoseKeyATriggerChangedShowsItsNewKeyAndTakesTheNextEdit)
{
    struct Trigger
    {
        unsigned engines;
        QStringList setup;
        QString words; // what the window says of the first edit; empty: nothing
    };
    const QString byValues = QStringLiteral("no longer stored with the key shown");
    const Trigger triggers[] = {
        {AnySqlite,
         {QStringLiteral("CREATE TRIGGER t_move AFTER UPDATE OF v ON t WHEN NEW.v = 'moved' BEGIN UPDATE t SET id = "
                         "id + 100 WHERE id = NEW.id; END")},
         byValues},
        {Postgres,
         {QStringLiteral("CREATE OR REPLACE FUNCTION t_move() RETURNS trigger AS $$ BEGIN IF NEW.v = 'moved' THEN "
                         "NEW.id := NEW.id + 100; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"),
          QStringLiteral("CREATE TRIGGER t_move BEFORE UPDATE ON t FOR EACH ROW EXECUTE FUNCTION t_move()")},
         {}},
        {Mariadb,
         {QStringLiteral("CREATE TRIGGER t_move BEFORE UPDATE ON t FOR EACH ROW SET NEW.id = IF(NEW.v = 'moved', "
                         "NEW.id + 100, NEW.id)")},
         byValues},
    };
    for (const Target &target : targets()) {
        SCOPED_TRACE(target.name);
        for (const Trigger &trigger : triggers) {
            if (!(trigger.engines & target.engine))
                continue;
            target.exec(QStringLiteral("DROP TABLE IF EXISTS t"));
            target.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))"));
            target.exec(QStringLiteral("INSERT INTO t VALUES (1, 'base1'), (2, 'base2')"));
            for (const QString &sql : trigger.setup)
                target.exec(sql);
            frmDemo *child = openChild(target.connection);
            ASSERT_TRUE(child);
            ASSERT_EQ(runTyped(child, shownT), QString());
            clickResultsTab(child);
            QTableView *grid = child->resultsGrid();
            messages.clear();
            typeInCell(grid, 0, 1, QStringLiteral("moved"));
            settleWindow();
            const QString said = messages.messages().isEmpty() ? QString() : messages.lastPrompt();
            if (trigger.words.isEmpty()) {
                EXPECT_EQ(said, QString());
            } else {
                EXPECT_TRUE(said.contains(trigger.words)) << said.toStdString();
            }
            EXPECT_EQ(target.rows(shownT), (QStringList{"2|base2", "101|moved"}));
            EXPECT_EQ(gridRows(grid), (QStringList{"101|moved", "2|base2"}));

            messages.clear();
            typeInCell(grid, 0, 1, QStringLiteral("again"));
            settleWindow();
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            EXPECT_EQ(target.rows(shownT), (QStringList{"2|base2", "101|again"}));
            EXPECT_EQ(gridRows(grid), (QStringList{"101|again", "2|base2"}));
            messages.answer(vb::No);
            frame->area()->closeAllSubWindows();
            settleWindow();
            messages.clear();
        }
    }
}
