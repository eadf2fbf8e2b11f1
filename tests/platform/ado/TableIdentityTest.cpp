// Whether the table a write reaches is the one the rows were read from: its identity is read in
// another session as the rows are read (as the query window does) and asked again with the write.
// Changes that keep the table (columns added, an index, a comment, a rebuild, the writing session's
// time zone) let the edit through; a table swapped in under the name, or dropped and made again,
// receives nothing, and the words say what may have happened.
#include "platform/ado/AdoError.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/WriteTarget.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/ServerPlaces.h"
#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

#include <functional>

using namespace ado;

namespace {

struct Engine
{
    const char *name;
    QString connection;
    QString prefix;
    std::function<QStringList(const QString &sql)> raw;
    std::function<void()> drop;
};

struct Case
{
    const char *engine;   // the engines whose name starts so
    const char *between;  // run by another session between the read and the write (";" apart)
    const char *user;     // run in the writing session before the write
    const char *refusal;  // the words the refusal holds, or nullptr where the edit is written
};

} // namespace

class TableIdentityTest : public SqliteFixture
{
protected:
    void SetUp() override
    {
        open().close();
        const QString file = path();
        engines.append({"SQLite", connectionString(), QString(), [file](const QString &sql) { return rawSqliteRows(file, sql); }, {}});
        const QString odbcFile = path(QStringLiteral("odbc.db"));
        createSqliteDatabase(odbcFile);
        engines.append({"SQLite ODBC", QStringLiteral("Driver={SQLite3};Database=") + odbcFile + QLatin1Char(';'), QString(),
                        [odbcFile](const QString &sql) { return rawSqliteRows(odbcFile, sql); }, {}});
        for (const ServerPlace &place : serverPlaces("kavo_ti_"))
            engines.append({place.name, place.connection, place.prefix, place.raw, place.drop});
    }
    void TearDown() override
    {
        for (const Engine &e : engines)
            if (e.drop)
                e.drop();
    }
    static void run(Connection &cn, const Engine &e, const char *statements)
    {
        for (const QString &sql : QString::fromLatin1(statements).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            cn.execute(sql.contains(QLatin1String("%1")) ? sql.arg(e.prefix) : sql);
    }
    // Reads the rows of t as the query window does, lets `c` happen, edits v of row 1 and checks
    // what the tables then hold.
    void check(const Engine &e, const Case &c)
    {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(e.name, c.between).toStdString());
        Connection other;
        other.open(e.connection);
        run(other, e,
            "DROP TABLE IF EXISTS %1t;DROP TABLE IF EXISTS %1t_old;DROP TABLE IF EXISTS %1t_twin;DROP TABLE IF EXISTS %1later;"
            "CREATE TABLE %1t_twin (id INT PRIMARY KEY, v VARCHAR(10));INSERT INTO %1t_twin VALUES (1, 'a');"
            "CREATE TABLE %1t (id INT PRIMARY KEY, v VARCHAR(10));INSERT INTO %1t VALUES (1, 'a');"
            "CREATE TABLE %1later (x INT)");
        Connection user;
        user.open(e.connection);
        Recordset rs;
        rs.setPlanSession(other);
        rs.open(QStringLiteral("SELECT id, v FROM %1t").arg(e.prefix), user, adOpenKeyset, adLockOptimistic);
        decideResultWritePlan(rs, other);
        run(other, e, c.between);
        run(user, e, c.user);
        rs.setField("v", Variant("typed"));
        QString description;
        const long error = errorNumber([&] { rs.update(); }, &description);
        const QString t = QStringLiteral("SELECT id, v FROM %1t").arg(e.prefix);
        const QString twin = QStringLiteral("SELECT id, v FROM %1t_twin").arg(e.prefix);
        if (!c.refusal) {
            EXPECT_EQ(error, 0) << description.toStdString();
            EXPECT_EQ(e.raw(t), QStringList{QStringLiteral("1|typed")});
            return;
        }
        EXPECT_NE(error, 0);
        EXPECT_TRUE(description.startsWith(QLatin1String("The change is not written: ")) && description.contains(QLatin1String(c.refusal)))
            << description.toStdString();
        EXPECT_EQ(e.raw(t), QStringList{QStringLiteral("1|a")});
        if (!QString::fromLatin1(c.between).contains(QLatin1String("RENAME"))) {
            EXPECT_EQ(e.raw(twin), QStringList{QStringLiteral("1|a")});
        }
    }

    QList<Engine> engines;
};

TEST_F(TableIdentityTest, AnEditReachesTheTableItWasReadFromOrNone)
{
    const Case cases[] = {
        {"SQLite", "", "", nullptr},
        {"SQLite", "ALTER TABLE t ADD COLUMN w INT", "", nullptr},
        {"SQLite", "DROP TABLE t_twin;VACUUM", "", nullptr},
        {"SQLite", "DROP TABLE t;CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(10));INSERT INTO t VALUES (1, 'a')", "",
         "renamed, and made again"},
        {"SQLite", "DROP TABLE t;ALTER TABLE t_twin RENAME TO t", "", "another table now"},
        // The last table dropped and made again on other pages, after a table made since.
        {"SQLite", "DROP TABLE later;DROP TABLE t;CREATE TABLE big (x);INSERT INTO big VALUES (randomblob(9000));"
                   "CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(10));INSERT INTO t VALUES (1, 'a')", "",
         "made since the rows were read"},
        // VACUUM moves the root of the last table, made after one that is gone: the same table.
        {"SQLite", "DROP TABLE later;DROP TABLE t_twin;VACUUM", "", nullptr},
        {"SQLite", "DROP TABLE later;DELETE FROM t_twin;VACUUM;ANALYZE;CREATE INDEX iv ON t (v)", "", nullptr},
        {"PostgreSQL", "ALTER TABLE %1t ADD COLUMN w INT;CREATE INDEX ON %1t (v);VACUUM FULL %1t", "", nullptr},
        {"PostgreSQL", "ALTER TABLE %1t RENAME TO t_old;ALTER TABLE %1t_twin RENAME TO t", "", "another table now"},
        {"MariaDB", "", "SET time_zone = '+05:30'", nullptr},
        {"MariaDB", "ALTER TABLE t ADD COLUMN w INT", "", nullptr},
        {"MariaDB", "ALTER TABLE t COMMENT = 'kept'", "", nullptr},
        {"MariaDB", "CREATE INDEX iv ON t (v)", "", nullptr},
        {"MariaDB", "ALTER TABLE t FORCE", "", nullptr}, // the rebuild OPTIMIZE TABLE makes
        {"MariaDB", "RENAME TABLE t TO t_old, t_twin TO t", "", "renamed"},
    };
    bool servers = false;
    for (const Engine &e : engines) {
        servers = servers || e.drop;
        for (const Case &c : cases)
            if (QLatin1String(e.name).startsWith(QLatin1String(c.engine)))
                check(e, c);
    }
    if (!servers)
        GTEST_SKIP() << "Only SQLite was tried: set KAVO_PG_ODBC and KAVO_MY_ODBC (scripts/test-servers.sh) for the servers.";
}

// A row of a table that inherits from the one read is never written by an edit of the parent's
// own rows: the write reaches the parent's rows alone, or none.
TEST_F(TableIdentityTest, AParentsEditNeverReachesItsChildsRow)
{
    const Engine *pg = nullptr;
    for (const Engine &e : engines)
        if (QLatin1String(e.name) == QLatin1String("PostgreSQL"))
            pg = &e;
    if (!pg)
        GTEST_SKIP() << "No PostgreSQL server is set: set KAVO_PG_ODBC (scripts/test-servers.sh).";
    Connection other;
    other.open(pg->connection);
    run(other, *pg,
        "CREATE TABLE %1par (id INT PRIMARY KEY, v VARCHAR(10));CREATE TABLE %1chi () INHERITS (%1par);"
        "INSERT INTO %1par VALUES (1, 'p');INSERT INTO %1chi VALUES (1, 'p')");
    const auto rowsOf = [&](const char *table) {
        return pg->raw(QStringLiteral("SELECT id, v FROM ONLY %1%2").arg(pg->prefix, QLatin1String(table)));
    };
    Connection user;
    user.open(pg->connection);
    Recordset rs;
    rs.open(QStringLiteral("SELECT id, v FROM ONLY %1par").arg(pg->prefix), user, adOpenKeyset, adLockOptimistic);
    rs.setField("v", Variant("x"));
    rs.update();
    EXPECT_EQ(rowsOf("par"), QStringList{QStringLiteral("1|x")});
    EXPECT_EQ(rowsOf("chi"), QStringList{QStringLiteral("1|p")});

    // The parent's row goes: the edit finds none of its own, and the child's row stays.
    run(other, *pg, "DELETE FROM ONLY %1par");
    rs.setField("v", Variant("y"));
    QString description;
    EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), adoErr::RowNotFound) << description.toStdString();
    EXPECT_EQ(rowsOf("par"), QStringList());
    EXPECT_EQ(rowsOf("chi"), QStringList{QStringLiteral("1|p")});
}
