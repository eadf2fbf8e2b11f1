// A record set's update, delete and insert go to the table its rows came from, named as the
// writing session resolves it, and never to a namesake that session would find first by the bare
// name: a temporary table on SQLite (native and through its ODBC driver), the database chosen by
// USE on MariaDB. A MariaDB table that cannot undo a change is written only by its own key. A
// record set's writes follow its result's plan, as the query window's grid does.
#include "platform/ado/Recordset.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/ServerPlaces.h"
#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <functional>

using namespace ado;

namespace {

// A database where the writing session finds a namesake of the table first by its bare name.
struct ShadowedTable
{
    const char *name;
    QString connection;
    QStringList session;    // run in the writing session before the query
    QString query;          // the rows of the shown table, by its qualified name
    std::function<QStringList()> shown;    // the shown table's rows, read by another session
    std::function<QStringList(Connection &)> namesake; // the namesake's rows
};

// The rows of sql in cn, "id|v" per row.
QStringList shadowRows(Connection &cn, const QString &sql)
{
    Recordset rs;
    rs.open(sql, cn, adOpenStatic);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext())
        rows << rs.field(0).toString() + QLatin1Char('|') + rs.field(1).toString();
    rs.close();
    return rows;
}

struct ShadowWrite
{
    const char *name;
    std::function<void(Recordset &)> write;
    QStringList shownAfter;
};

const QList<ShadowWrite> shadowWrites{
    {"update", [](Recordset &rs) { rs.setField("v", Variant("E")); rs.update(); }, {"1|E", "2|m2"}},
    {"delete", [](Recordset &rs) { rs.moveNext(); rs.deleteRecord(); }, {"1|m1"}},
    {"insert", [](Recordset &rs) { rs.addNew(); rs.setField("id", Variant(3)); rs.setField("v", Variant("n")); rs.update(); },
     {"1|m1", "2|m2", "3|n"}},
};

} // namespace

class WriteTargetTest : public SqliteFixture
{
};

TEST_F(WriteTargetTest, EveryWriteGoesToTheTableTheRowsCameFromNotItsNamesake)
{
    const auto sqliteFile = [this](const char *file) {
        const QString path = this->path(QString::fromLatin1(file));
        ado::createSqliteDatabase(path);
        return path;
    };
    const QString native = sqliteFile("native.db"), odbc = sqliteFile("odbc.db");
    const QStringList temporary{QStringLiteral("CREATE TEMP TABLE t (id INTEGER PRIMARY KEY, v TEXT)"),
                                QStringLiteral("INSERT INTO temp.t VALUES (1, 't1'), (2, 't2')")};
    const auto tempRows = [](Connection &cn) { return shadowRows(cn, QStringLiteral("SELECT id, v FROM temp.t ORDER BY id")); };
    QList<ShadowedTable> databases{
        {"SQLite", QStringLiteral("Provider=SQLite;Data Source=") + native, temporary,
         QStringLiteral("SELECT id, v FROM main.t ORDER BY id"),
         [native] { return rawSqliteRows(native, QStringLiteral("SELECT id, v FROM t ORDER BY id")); }, tempRows},
        {"SQLite ODBC", QStringLiteral("Driver={SQLite3};Database=") + odbc + QLatin1Char(';'), temporary,
         QStringLiteral("SELECT id, v FROM main.t ORDER BY id"),
         [odbc] { return rawSqliteRows(odbc, QStringLiteral("SELECT id, v FROM t ORDER BY id")); }, tempRows},
    };
    QList<std::function<void()>> drops;
    QString mariadbHome;
    for (const ServerPlace &place : serverPlaces("kavo_wt_")) {
        drops << place.drop;
        if (QLatin1String(place.name) != QLatin1String("MariaDB"))
            continue;
        mariadbHome = ado::ConnectionString(place.connection).value(QStringLiteral("Database"));
        const QString other = mariadbHome + QStringLiteral("_o");
        const auto raw = place.raw;
        databases.append({"MariaDB", place.connection, {QStringLiteral("USE ") + other},
                          QStringLiteral("SELECT id, v FROM %1.t ORDER BY id").arg(mariadbHome),
                          [raw] { return raw(QStringLiteral("SELECT id, v FROM t ORDER BY id")); },
                          [other](Connection &cn) {
                              return shadowRows(cn, QStringLiteral("SELECT id, v FROM %1.t ORDER BY id").arg(other));
                          }});
        // Dropped before the place whose session drops it.
        drops.prepend([connection = place.connection, other] {
            Connection cn;
            cn.open(connection);
            cn.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + other);
        });
    }
    for (const ShadowedTable &db : databases) {
        for (const ShadowWrite &w : shadowWrites) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(db.name), QLatin1String(w.name)).toStdString());
            {
                Connection admin;
                admin.open(db.connection);
                admin.execute(QStringLiteral("DROP TABLE IF EXISTS t"));
                admin.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v VARCHAR(20))"));
                admin.execute(QStringLiteral("INSERT INTO t VALUES (1, 'm1'), (2, 'm2')"));
                if (QLatin1String(db.name) == QLatin1String("MariaDB")) {
                    const QString other = mariadbHome + QStringLiteral("_o");
                    admin.execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + other);
                    admin.execute(QStringLiteral("DROP TABLE IF EXISTS %1.t").arg(other));
                    admin.execute(QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, v VARCHAR(20))").arg(other));
                    admin.execute(QStringLiteral("INSERT INTO %1.t VALUES (1, 't1'), (2, 't2')").arg(other));
                }
            }
            Connection cn;
            cn.open(db.connection);
            for (const QString &statement : db.session)
                cn.execute(statement);
            Recordset rs;
            rs.open(db.query, cn, adOpenKeyset, adLockOptimistic);
            ASSERT_TRUE(rs.supports(adUpdate));
            EXPECT_EQ(errorNumber([&] { w.write(rs); }), 0);
            EXPECT_EQ(db.shown(), w.shownAfter);
            EXPECT_EQ(db.namesake(cn), (QStringList{"1|t1", "2|t2"}));
        }
    }
    for (const auto &drop : drops)
        drop();
}

// A temporary Aria table, which keeps a change the moment it is made, hides a keyed permanent
// namesake: without a key of its own a change or deletion is refused before it runs, and the rows
// stay (also where comments in its definition name another engine); an added row reaches no other
// and is written; with a key of its own the shown row alone changes.
TEST_F(WriteTargetTest, OnMariadbATableThatCannotUndoIsWrittenOnlyByItsOwnKey)
{
    const QList<ServerPlace> places = serverPlaces("kavo_wt_");
    const ServerPlace *mariadb = nullptr;
    for (const ServerPlace &place : places)
        if (QLatin1String(place.name) == QLatin1String("MariaDB"))
            mariadb = &place;
    if (!mariadb) {
        for (const ServerPlace &place : places)
            place.drop();
        GTEST_SKIP() << "no MariaDB server";
    }
    {
        Connection admin;
        admin.open(mariadb->connection);
        admin.execute(QStringLiteral("CREATE TABLE acct (id INT PRIMARY KEY, bal INT) ENGINE=InnoDB"));
        admin.execute(QStringLiteral("INSERT INTO acct VALUES (1, 10), (2, 30)"));
    }
    const QString read = QStringLiteral("SELECT id, bal FROM acct ORDER BY id, bal");
    struct Case
    {
        const char *name;
        QString create;
        std::function<void(Recordset &)> write;
        long error;
        QStringList after;
    };
    const QString keyless = QStringLiteral("CREATE TEMPORARY TABLE acct (id INT, bal INT) ENGINE=Aria");
    const QString keyed = QStringLiteral("CREATE TEMPORARY TABLE acct (id INT PRIMARY KEY, bal INT) ENGINE=Aria");
    // Comments naming an engine that can undo are not the table's engine.
    const QString disguised = QStringLiteral("CREATE TEMPORARY TABLE acct (id INT COMMENT 'a) ENGINE=InnoDB', "
                                             "bal INT COMMENT 'it''s \\' ENGINE=InnoDB') ENGINE=Aria "
                                             "COMMENT=') ENGINE=InnoDB'");
    const QList<Case> cases{
        {"change without a key", keyless, [](Recordset &rs) { rs.setField("bal", Variant(99)); rs.update(); },
         adoErr::NotCapable, {"1|10", "1|20", "2|30"}},
        {"change without a key, under comments naming another engine", disguised,
         [](Recordset &rs) { rs.setField("bal", Variant(99)); rs.update(); }, adoErr::NotCapable, {"1|10", "1|20", "2|30"}},
        {"delete without a key", keyless, [](Recordset &rs) { rs.deleteRecord(); }, adoErr::NotCapable,
         {"1|10", "1|20", "2|30"}},
        {"insert without a key", keyless,
         [](Recordset &rs) { rs.addNew(); rs.setField("id", Variant(5)); rs.setField("bal", Variant(50)); rs.update(); },
         0, {"1|10", "1|20", "2|30", "5|50"}},
        {"change by its own key", keyed, [](Recordset &rs) { rs.setField("bal", Variant(99)); rs.update(); }, 0,
         {"1|99", "2|30"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Connection cn;
        cn.open(mariadb->connection);
        cn.execute(c.create);
        cn.execute(c.create == keyed ? QStringLiteral("INSERT INTO acct VALUES (1, 10), (2, 30)")
                                     : QStringLiteral("INSERT INTO acct VALUES (1, 10), (1, 20), (2, 30)"));
        Recordset rs;
        rs.open(read, cn, adOpenKeyset, adLockOptimistic);
        QString description;
        EXPECT_EQ(errorNumber([&] { c.write(rs); }, &description), c.error) << description.toStdString();
        if (c.error) {
            EXPECT_TRUE(description.contains(QLatin1String("Aria"))) << description.toStdString();
        }
        EXPECT_EQ(shadowRows(cn, read), c.after);
        EXPECT_EQ(mariadb->raw(read), (QStringList{"1|10", "2|30"})) << "the permanent namesake";
    }
    for (const ServerPlace &place : places)
        place.drop();
}

// A record set opened as a generated page opens one follows the same plan as the query window's
// grid: where the database's own plan reads the table more than once and the columns shown come
// from more than one reading (a view of it joined to it, a name quoted as the session's sql_mode
// reads it), the rows are read-only in words and nothing is written; a column the database
// computes is not written either, while its other columns are. (A parent table's rows read with
// those of the tables inheriting from it: PostgresTableKindsTest.)
TEST_F(WriteTargetTest, ARecordSetWritesOnlyWhatTheResultsPlanAllows)
{
    struct Engine
    {
        const char *name;
        QString connection;
        QString prefix;
        std::function<QStringList(const QString &)> raw;
    };
    QList<Engine> engines;
    const QString native = path(QStringLiteral("plan.db")), odbc = path(QStringLiteral("plan-odbc.db"));
    ado::createSqliteDatabase(native);
    ado::createSqliteDatabase(odbc);
    engines.append({"SQLite", QStringLiteral("Provider=SQLite;Data Source=") + native, QString(),
                    [native](const QString &sql) { return rawSqliteRows(native, sql); }});
    engines.append({"SQLite ODBC", QStringLiteral("Driver={SQLite3};Database=") + odbc + QLatin1Char(';'), QString(),
                    [odbc](const QString &sql) { return rawSqliteRows(odbc, sql); }});
    const QList<ServerPlace> places = serverPlaces("kavo_wp_");
    for (const ServerPlace &place : places)
        engines.append({place.name, place.connection, place.prefix, place.raw});

    struct Refused
    {
        const char *engine; // the engines whose name starts so
        const char *session; // run in the reading session before the query
        const char *query;
        const char *words;   // what the reason says
    };
    const Refused refusals[] = {
        {"SQLite", "", "SELECT t.id, v.name FROM t JOIN v ON v.id = t.id + 1", "more than once"},
        {"MariaDB", "SET SESSION sql_mode = 'ANSI_QUOTES'", "SELECT a.id, b.name FROM t a JOIN \"t\" b ON b.id = a.id + 1",
         "more than once"},
    };
    for (const Engine &e : engines) {
        SCOPED_TRACE(e.name);
        {
            Connection admin;
            admin.open(e.connection);
            for (const QString &sql : {
                     QStringLiteral("CREATE TABLE %1t (id INT PRIMARY KEY, name VARCHAR(10))"),
                     QStringLiteral("INSERT INTO %1t VALUES (1, 'a'), (2, 'a')"),
                     QStringLiteral("CREATE VIEW %1v AS SELECT id, name FROM %1t"),
                     QStringLiteral("CREATE TABLE %1g (id INT PRIMARY KEY, a INT, b INT GENERATED ALWAYS AS (a * 2) STORED)"),
                     QStringLiteral("INSERT INTO %1g (id, a) VALUES (1, 1)"),
                 })
                admin.execute(sql.arg(e.prefix));
        }
        for (const Refused &r : refusals) {
            if (!QLatin1String(e.name).startsWith(QLatin1String(r.engine)))
                continue;
            Connection cn;
            cn.open(e.connection);
            if (*r.session)
                cn.execute(QString::fromLatin1(r.session));
            Recordset rs;
            const QString query = QString::fromLatin1(r.query);
            rs.open(query.contains(QLatin1String("%1")) ? query.arg(e.prefix) : query, cn, adOpenKeyset, adLockOptimistic);
            EXPECT_FALSE(rs.supports(adUpdate));
            EXPECT_TRUE(rs.readOnlyReason().contains(QLatin1String(r.words))) << rs.readOnlyReason().toStdString();
            QString description;
            EXPECT_EQ(errorNumber([&] { rs.setField(1, Variant("x")); rs.update(); }, &description), adoErr::NotCapable);
            EXPECT_TRUE(description.contains(QLatin1String(r.words))) << description.toStdString();
        }
        EXPECT_EQ(e.raw(QStringLiteral("SELECT id, name FROM %1t ORDER BY id").arg(e.prefix)),
                  (QStringList{"1|a", "2|a"}));

        // The table joined to a view of itself, every column shown from the table's own reading:
        // the row shown is the table's row, written as the database's client would write it.
        if (!QLatin1String(e.name).startsWith(QLatin1String("SQLite"))) {
            Connection cn;
            cn.open(e.connection);
            Recordset rs;
            rs.open(QStringLiteral("SELECT s.id, s.name FROM %1t s JOIN %1v w ON w.id = s.id WHERE s.id = 2").arg(e.prefix),
                    cn, adOpenKeyset, adLockOptimistic);
            EXPECT_TRUE(rs.supports(adUpdate)) << rs.readOnlyReason().toStdString();
            QString description;
            EXPECT_EQ(errorNumber([&] { rs.setField(1, Variant("b")); rs.update(); }, &description), 0)
                << description.toStdString();
            EXPECT_EQ(e.raw(QStringLiteral("SELECT id, name FROM %1t ORDER BY id").arg(e.prefix)),
                      (QStringList{"1|a", "2|b"}));
            cn.execute(QStringLiteral("UPDATE %1t SET name = 'a' WHERE id = 2").arg(e.prefix));
        }

        // The computed column is refused in the plan's words; the stored one is written.
        Connection cn;
        cn.open(e.connection);
        Recordset rs;
        rs.open(QStringLiteral("SELECT id, a, b FROM %1g").arg(e.prefix), cn, adOpenKeyset, adLockOptimistic);
        ASSERT_TRUE(rs.supports(adUpdate));
        QString description;
        EXPECT_EQ(errorNumber([&] { rs.setField("b", Variant(9)); rs.update(); }, &description), adoErr::NotCapable);
        EXPECT_TRUE(description.contains(QLatin1String("computes"))) << description.toStdString();
        rs.cancelUpdate();
        EXPECT_EQ(errorNumber([&] { rs.setField("a", Variant(5)); rs.update(); }, &description), 0)
            << description.toStdString();
        EXPECT_EQ(e.raw(QStringLiteral("SELECT id, a, b FROM %1g").arg(e.prefix)), QStringList{"1|5|10"});
    }
    for (const ServerPlace &place : places)
        place.drop();
    if (places.isEmpty())
        GTEST_SKIP() << "Only SQLite was tried: set KAVO_PG_ODBC and KAVO_MY_ODBC (scripts/test-servers.sh) for the servers.";
}
