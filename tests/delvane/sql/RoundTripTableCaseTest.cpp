// Two tables whose names differ only in case (disc and Disc), where the database tells them apart:
// PostgreSQL always, MariaDB where the server keeps table names as given. Each typed statement
// reads the table the database reads, or is refused by name; on SQLite the names are one table
// and read as before.
#include "RoundTripCases.h"
#include "tests/support/SqliteFile.h"

#include <QTemporaryDir>

using namespace roundtrip;

namespace {

// disc is made first on one server and last on another, so neither the catalog's order nor the
// first table met decides which one a name reads.
QStringList twinTables(Server server, bool twins)
{
    const QStringList lower{"CREATE TABLE disc (id INTEGER PRIMARY KEY, title VARCHAR(20))",
                            "INSERT INTO disc VALUES (1, 'lower one'), (2, 'lower two')"};
    const QString upperName = server & kMariaDB ? QStringLiteral("Disc") : QStringLiteral("\"Disc\"");
    const QStringList upper{"CREATE TABLE " + upperName + " (id INTEGER PRIMARY KEY, title VARCHAR(20), released INTEGER)",
                            "INSERT INTO " + upperName + " VALUES (1, 'Upper one', 2001), (3, 'Upper three', 2003), "
                                                         "(4, 'Upper four', 2004)"};
    if (!twins)
        return upper;
    return server == Postgres ? lower + upper : upper + lower;
}

constexpr int kTwinTables = Postgres | MariaDB | MariaDBAnsi;

// Each statement is run on the server (the oracle) and through the designer.
const Statement kTwinTableStatements[] = {
    // One table named bare, quoted, or in another case, with and without its columns qualified.
    {"SELECT id, title FROM disc ORDER BY id", nullptr, true},
    {"SELECT id, title FROM Disc ORDER BY id", nullptr, true},
    {"SELECT id, title FROM \"Disc\" ORDER BY id", nullptr, true, kCasing, -1, kAll, false, MariaDB},
    {"SELECT id, title FROM \"disc\" ORDER BY id", nullptr, true, kCasing, -1, kAll, false, MariaDB},
    {"SELECT disc.title FROM disc WHERE disc.id > 1 ORDER BY disc.title", nullptr, true},
    {"SELECT Disc.title, COUNT(*) FROM Disc GROUP BY Disc.title ORDER BY Disc.title", nullptr, true},
    {"SELECT released FROM \"Disc\" WHERE released > 2001 ORDER BY released", nullptr, true, kCasing, -1, kAll, false,
     MariaDB},
    {"SELECT `Disc`.title FROM `Disc` ORDER BY 1", nullptr, true, kMariaDB | SQLite},
    // Both tables, each under an alias of its own: a join and a cross product.
    {"SELECT a.title, b.title AS other FROM disc a JOIN \"Disc\" b ON b.id = a.id ORDER BY a.title", nullptr, true, kCasing,
     -1, kAll, false, MariaDB},
    {"SELECT a.title, b.title AS other FROM disc a LEFT JOIN Disc b ON b.id = a.id ORDER BY a.title", nullptr, true, kAll,
     -1, kAll},
    {"SELECT a.id, b.id AS bid FROM disc a, `Disc` b WHERE b.id >= a.id ORDER BY a.id, b.id", nullptr, true, kMariaDB | SQLite},
    // Both tables under their own names: the diagram holds its tables under names without regard
    // to case, so disc.id and "Disc".id would both read one of them.
    {"SELECT disc.title, \"Disc\".released FROM disc JOIN \"Disc\" ON \"Disc\".id = disc.id", "differ only in case", false,
     Postgres | MariaDBAnsi, -1, kTwinTables, false, MariaDB},
    {"SELECT disc.title, Disc.released FROM disc, Disc WHERE Disc.id = disc.id", "differ only in case", false, kMariaDB,
     -1, kTwinTables},
};

// Fills the standard fixture and the twin tables, then runs the table.
void checkTwinTables(Server server, const QString &connection, bool twins)
{
    fill(connection, server);
    ado::Connection cn;
    cn.open(connection);
    for (const QString &statement : twinTables(server, twins))
        cn.execute(statement);
    cn.close();
    if (twins) {
        // Each table's box shows its own columns, the other's never among them.
        Designer d(connection);
        const struct
        {
            const char *table;
            QStringList rows;
        } boxes[] = {{"disc", {"*", "id", "title"}}, {"Disc", {"*", "id", "title", "released"}}};
        for (const auto &box : boxes) {
            dvEntity *e = d.designer.AddTable(QString::fromLatin1(box.table));
            ASSERT_NE(e, nullptr) << box.table;
            QStringList rows;
            for (const dvEntityItem *row : *e->Items())
                rows << row->Text();
            EXPECT_EQ(rows, box.rows) << box.table;
            d.designer.Entities()->Clear();
        }
    }
    checkStatements(server, connection, kTwinTableStatements);
}

// Whether the MariaDB server keeps table names as given and compares them so
// (lower_case_table_names = 0), as the server itself says.
bool tellsTableNamesApart(const QString &server)
{
    ado::Connection cn;
    cn.open(server);
    QString error;
    const std::optional<QStringList> rows = roundtrip::rowsOf(cn, QStringLiteral("SELECT @@lower_case_table_names"), error);
    cn.close();
    return rows && rows->size() == 1 && rows->first() == QLatin1String("0");
}

} // namespace

TEST(SqlRoundTripTableCase, TwinTablesOnPostgreSQL)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerDatabase db(server, true);
    checkTwinTables(Postgres, db.connection, true);
}

TEST(SqlRoundTripTableCase, TwinTablesOnMariaDB)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    if (!tellsTableNamesApart(server))
        GTEST_SKIP() << "the MariaDB server compares table names without case (lower_case_table_names is not 0)";
    for (const Server mode : {MariaDB, MariaDBAnsi}) {
        SCOPED_TRACE(mode == MariaDB ? "default sql_mode" : "ANSI_QUOTES");
        // One database at a time: its name is the test's own.
        ServerDatabase db(server, false);
        const QString connection =
            mode == MariaDB ? db.connection
                            : db.connection + QStringLiteral(";InitStmt={SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')}");
        checkTwinTables(mode, connection, true);
    }
}

// Without twins the names are one table, read as before.
TEST(SqlRoundTripTableCase, OneTableOnSQLite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("music.db"));
    ensureSqliteFile(file);
    checkTwinTables(SQLite, QStringLiteral("Provider=SQLite;Data Source=") + file, false);
}
