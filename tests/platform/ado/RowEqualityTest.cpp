// What "the row is unchanged" means when a record-set row is written back: the values read are
// looked for as the database holds them, byte for byte, whatever the column's collation or pad
// attribute; floats and time-zoned date-times as held; NULL as NULL. A change another client made
// that only the column's collation hides is never written over, and an edit of a row nobody
// changed is written whatever the session's display settings.
#include "platform/ado/AdoError.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/ServerPlaces.h"
#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

#include <functional>

using namespace ado;

namespace {

// One database a case runs on: its connection, what goes before a table's name, and its rows read
// through the database's own client.
struct Engine
{
    const char *name;
    QString connection;
    QString prefix;
    std::function<QStringList(const QString &sql)> raw;
    std::function<void()> drop;
};

bool named(const Engine &e, const char *name)
{
    return QLatin1String(e.name) == QLatin1String(name);
}

} // namespace

class RowEqualityTest : public SqliteFixture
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
        for (const ServerPlace &place : serverPlaces("kavo_eq_"))
            engines.append({place.name, place.connection, place.prefix, place.raw, place.drop});
        servers = engines.size() > 2;
    }
    void TearDown() override
    {
        for (const Engine &e : engines)
            if (e.drop)
                e.drop();
    }
    static void run(const Engine &e, const QString &statements)
    {
        Connection cn;
        cn.open(e.connection);
        for (const QString &sql : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            cn.execute(sql.contains(QLatin1String("%1")) ? sql.arg(e.prefix) : sql);
    }

    QList<Engine> engines;
    bool servers = false;
};

// Another client changed only the letter case or the trailing blanks of a value: the column's
// collation still calls it equal to what was read, but the edit must not overwrite it.
TEST_F(RowEqualityTest, AChangeOnlyTheCollationHidesIsNeverWrittenOver)
{
    struct Case
    {
        const char *engine;
        const char *column; // the type of column v
        const char *read;
        const char *changed; // by the other client
    };
    const Case cases[] = {
        {"MariaDB", "VARCHAR(10) COLLATE utf8mb4_general_ci", "abc", "ABC"},
        {"MariaDB", "VARCHAR(10) COLLATE utf8mb4_general_ci", "b ", "b"},
        {"PostgreSQL", "citext", "abc", "ABC"},
        {"PostgreSQL", "VARCHAR(10)", "b ", "b"},
        {"SQLite", "TEXT COLLATE NOCASE", "abc", "ABC"},
        {"SQLite ODBC", "TEXT COLLATE NOCASE", "abc", "ABC"},
        {"SQLite", "TEXT COLLATE RTRIM", "b ", "b"},
    };
    for (const Engine &e : engines) {
        if (named(e, "PostgreSQL"))
            run(e, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext SCHEMA public"));
        for (const Case &c : cases) {
            if (!named(e, c.engine))
                continue;
            SCOPED_TRACE(QStringLiteral("%1, %2 '%3' -> '%4'").arg(e.name, c.column, c.read, c.changed).toStdString());
            run(e, QStringLiteral("DROP TABLE IF EXISTS %1tc;CREATE TABLE %1tc (id INT PRIMARY KEY, v ") + c.column
                       + QStringLiteral(", n INT);INSERT INTO %1tc VALUES (1, '") + c.read + QStringLiteral("', 0)"));
            Connection cn;
            cn.open(e.connection);
            Recordset rs;
            rs.open(QStringLiteral("SELECT id, v, n FROM %1tc").arg(e.prefix), cn, adOpenKeyset, adLockOptimistic);
            ASSERT_EQ(rs.field("v").toString(), QString::fromLatin1(c.read));
            run(e, QStringLiteral("UPDATE %1tc SET v = '") + c.changed + QStringLiteral("'"));

            rs.setField("n", Variant(5));
            rs.setField("v", Variant("typed"));
            QString description;
            EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), adoErr::RowNotFound) << description.toStdString();
            EXPECT_EQ(e.raw(QStringLiteral("SELECT id, v, n FROM %1tc").arg(e.prefix)),
                      QStringList{QStringLiteral("1|%1|0").arg(c.changed)});
        }
    }
    if (!servers)
        GTEST_SKIP() << "Only SQLite was tried: set KAVO_PG_ODBC and KAVO_MY_ODBC (scripts/test-servers.sh) for the servers.";
}

// Edits of rows nobody changed, whose values as read differ in form from what the database holds
// or compare in ways of their own: each is written to its row alone, as the last build wrote it.
TEST_F(RowEqualityTest, AnUnchangedRowIsFoundWhateverItsValuesLookLike)
{
    struct Case
    {
        const char *engine;
        const char *setup;   // after the table: CREATE TABLE %1tu (id INT PRIMARY KEY, n INT, v ...)
        const char *session; // run in the user's session before the rows are read
        const char *select;  // the rows shown; the first is edited
        const char *after;   // the stored rows after the edit of n to 5
    };
    const Case cases[] = {
        {"PostgreSQL", "CREATE TABLE %1tu (n INT, v float8);INSERT INTO %1tu VALUES (0, 0.1::float8 + 0.2::float8)",
         "SET extra_float_digits = 0", "SELECT n, v FROM %1tu", "5"},
        {"PostgreSQL", "CREATE TABLE %1tu (n INT, v float4);INSERT INTO %1tu VALUES (0, 1.2345678)", "",
         "SELECT n, v FROM %1tu", "5"},
        {"PostgreSQL",
         "CREATE TABLE %1tu (id INT PRIMARY KEY, n INT, v timestamptz);INSERT INTO %1tu VALUES (1, 0, '2024-10-27 00:30:00+00'), "
         "(2, 0, '2024-10-27 01:30:00+00')",
         "SET TimeZone = 'Europe/Berlin'", "SELECT id, n, v FROM %1tu ORDER BY id DESC", "1|0;2|5"},
        {"PostgreSQL",
         "CREATE TABLE %1tu (n INT, v timestamptz);INSERT INTO %1tu VALUES (0, '2024-10-27 00:30:00+00'), (1, '2024-10-27 01:30:00+00')",
         "SET TimeZone = 'Europe/Berlin'", "SELECT n, v FROM %1tu WHERE n = 0", "1;5"},
        {"PostgreSQL", "CREATE TABLE %1tu (id INT PRIMARY KEY, n INT, v char(5));INSERT INTO %1tu VALUES (1, 0, 'ab')", "",
         "SELECT id, n, v FROM %1tu", "1|5"},
        {"PostgreSQL", "CREATE TABLE %1tu (n INT, v json);INSERT INTO %1tu VALUES (0, '{\"a\": 1}')", "",
         "SELECT n, v FROM %1tu", "5"},
        {"MariaDB", "CREATE TABLE %1tu (id INT PRIMARY KEY, n INT, v VARCHAR(10));INSERT INTO %1tu VALUES (1, 0, 'b ')", "",
         "SELECT id, n, v FROM %1tu", "1|5"},
        {"MariaDB", "CREATE TABLE %1tu (id INT PRIMARY KEY, n INT, v CHAR(5) CHARACTER SET latin1);INSERT INTO %1tu VALUES (1, 0, 'Ä b')", "",
         "SELECT id, n, v FROM %1tu", "1|5"},
        {"SQLite", "CREATE TABLE %1tu (id INTEGER PRIMARY KEY, n INT, v BOOLEAN);INSERT INTO %1tu VALUES (1, 0, NULL)", "",
         "SELECT id, n, v FROM %1tu", "1|5"},
        {"SQLite ODBC", "CREATE TABLE %1tu (id INTEGER PRIMARY KEY, n INT, v BOOLEAN);INSERT INTO %1tu VALUES (1, 0, NULL)", "",
         "SELECT id, n, v FROM %1tu", "1|5"},
        {"SQLite", "CREATE TABLE %1tu (n INT, v TEXT COLLATE NOCASE);INSERT INTO %1tu VALUES (0, 'abc'), (0, 'ABC')", "",
         "SELECT n, v FROM %1tu WHERE v = 'ABC' COLLATE BINARY", "0;5"},
    };
    for (const Engine &e : engines) {
        for (const Case &c : cases) {
            if (!named(e, c.engine))
                continue;
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(e.name, c.setup).toStdString());
            run(e, QStringLiteral("DROP TABLE IF EXISTS %1tu;") + QString::fromUtf8(c.setup));
            Connection cn;
            cn.open(e.connection);
            if (*c.session)
                cn.execute(QString::fromLatin1(c.session));
            Recordset rs;
            rs.open(QString::fromLatin1(c.select).arg(e.prefix), cn, adOpenKeyset, adLockOptimistic);
            ASSERT_FALSE(rs.eof());
            rs.setField("n", Variant(5));
            QString description;
            EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), 0) << description.toStdString();
            const bool keyed = QString::fromLatin1(c.setup).contains(QLatin1String("PRIMARY KEY"));
            EXPECT_EQ(e.raw(QStringLiteral("SELECT %2 FROM %1tu ORDER BY %3")
                                .arg(e.prefix, keyed ? QStringLiteral("id, n") : QStringLiteral("n"),
                                     keyed ? QStringLiteral("id") : QStringLiteral("n"))),
                      QString::fromLatin1(c.after).split(QLatin1Char(';')));
        }
    }
    if (!servers)
        GTEST_SKIP() << "Only SQLite was tried: set KAVO_PG_ODBC and KAVO_MY_ODBC (scripts/test-servers.sh) for the servers.";
}

// The ASP edit page saves a row by setting every field: a NULL box saved as false is written,
// and the row then holds exactly what was set.
TEST_F(RowEqualityTest, ARowWithANullBooleanIsSavedWithEveryFieldSet)
{
    for (const Engine &e : engines) {
        if (!QLatin1String(e.name).startsWith(QLatin1String("SQLite")))
            continue;
        SCOPED_TRACE(e.name);
        run(e, QStringLiteral("CREATE TABLE tb (id INTEGER PRIMARY KEY, name TEXT, done BOOLEAN);"
                              "INSERT INTO tb VALUES (1, 'one', NULL);INSERT INTO tb VALUES (2, 'two', 1)"));
        Connection cn;
        cn.open(e.connection);
        Recordset rs;
        rs.open(QStringLiteral("SELECT id, name, done FROM tb WHERE id = 1"), cn, adOpenKeyset, adLockOptimistic);
        rs.setField("name", Variant("uno"));
        rs.setField("done", Variant(false));
        QString description;
        EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), 0) << description.toStdString();
        EXPECT_EQ(e.raw(QStringLiteral("SELECT id, name, done FROM tb ORDER BY id")),
                  (QStringList{QStringLiteral("1|uno|0"), QStringLiteral("2|two|1")}));
    }
}

// A table whose key or unique column resolves conflicts by REPLACE: an edit or an added row that
// takes another row's key or unique value would delete that row unseen. It is refused, and both
// rows stay as stored.
TEST_F(RowEqualityTest, AWriteNeverDeletesAnotherRowByReplacingIt)
{
    struct Case
    {
        const char *column;
        Variant value;
    };
    const Case cases[] = {{"id", Variant(2)}, {"v", Variant("b")}};
    for (const Engine &e : engines) {
        if (!QLatin1String(e.name).startsWith(QLatin1String("SQLite")))
            continue;
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(e.name, c.column).toStdString());
            run(e, QStringLiteral("DROP TABLE IF EXISTS tr;CREATE TABLE tr (id INTEGER PRIMARY KEY ON CONFLICT REPLACE,"
                                  " v TEXT UNIQUE ON CONFLICT REPLACE);INSERT INTO tr VALUES (1, 'a');INSERT INTO tr VALUES (2, 'b')"));
            const QStringList before{QStringLiteral("1|a"), QStringLiteral("2|b")};
            Connection cn;
            cn.open(e.connection);
            Recordset rs;
            rs.open(QStringLiteral("SELECT id, v FROM tr ORDER BY id"), cn, adOpenKeyset, adLockOptimistic);
            rs.setField(QString::fromLatin1(c.column), c.value);
            QString description;
            EXPECT_NE(errorNumber([&] { rs.update(); }, &description), 0);
            EXPECT_TRUE(description.contains(QLatin1String("UNIQUE constraint failed"))) << description.toStdString();
            EXPECT_EQ(e.raw(QStringLiteral("SELECT id, v FROM tr ORDER BY id")), before);

            rs.cancelUpdate();
            rs.addNew();
            rs.setField("id", Variant(3));
            rs.setField(QString::fromLatin1(c.column), c.value);
            description.clear();
            EXPECT_NE(errorNumber([&] { rs.update(); }, &description), 0);
            EXPECT_EQ(e.raw(QStringLiteral("SELECT id, v FROM tr ORDER BY id")), before);
        }
    }
}
