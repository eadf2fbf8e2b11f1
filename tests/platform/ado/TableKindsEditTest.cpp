// The tables users have, each edited through a record set opened as the generated edit page opens
// it (a static cursor, a pessimistic lock, in the page's own session), and read by a second
// session through the database's own client: where that client's UPDATE of the row changes
// exactly that row, so does the edit; where the row or the table is no longer the one read,
// nothing is written and the words say why; a table whose rows are no rows to edit is refused in
// words before anything is tried.
#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionString.h"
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

// Each engine has a bit of its own, so that a kind can name several of them in one number and
// checkAll can choose with a single &. A kind marked AnySqlite holds 1 | 2 = 3: against SqliteOdbc
// the test gives 3 & 2 = 2 and the kind runs, against Mariadb 3 & 4 = 0 and it is passed over. A
// further engine needs the next free bit, 8.
enum KindEngine : unsigned { SqliteBuiltIn = 1, SqliteOdbc = 2, Mariadb = 4 };
constexpr unsigned AnySqlite = SqliteBuiltIn | SqliteOdbc;
constexpr unsigned Everywhere = AnySqlite | Mariadb;

// One way to reach a database: the connection string the edited record set goes through, and
// beside it a reader that does not share that connection, so that what was stored is not judged by
// the session that wrote it.
struct Road
{
    // A single bit, never a combination: check compares it with == as well as masking it.
    KindEngine engine;
    const char *name;
    QString connection;
    std::function<QStringList(const QString &sql)> raw; // the second session
    // Empty on the SQLite roads, so it has to be tested before it is called: calling an empty
    // std::function throws.
    std::function<void()> drop;
};

// Written asks for no error and the expected rows afterwards; Refused asks for an error, the right
// words, and rows equal to those just before the edit.
enum class Outcome { Written, Refused };

// One case of the tables below, filled by position: a field added or moved in the middle shifts
// the values of the rows that follow it. The last two have defaults, so a kind that expects no
// refusal can leave them out.
struct Kind
{
    const char *name;
    // A mask of KindEngine bits. Where the SQL differs between databases, the same kind is listed
    // twice under one name with different masks, as the trigger and ANALYZE kinds are.
    unsigned engines;
    QStringList setup;   // run by the second session first
    QStringList session; // run in the page's session before the rows are read
    // Must give at least one row, and an order that makes the row to edit come first, because
    // check never moves the record set before it types the value.
    QString query;       // the rows; the first one is edited
    QStringList between; // run by the second session after the rows were read
    // The name the result shows, not the table's: for "SELECT id, a AS b" it is "b", and the edit
    // must find its way to a.
    const char *column;
    Variant value;
    Outcome outcome;
    // Left empty for a table that lives in the page's session alone; check then reads id and v of
    // k through that session.
    QString check;           // read by the second session afterwards
    // One string a row, its columns joined by "|", so the row (1, 'E') is "1|E".
    QStringList stored;      // what it reads; for a refusal, what it read before the edit
    QString words = QString(); // in the refusal's words
    // Guards against a refusal that blames the wrong thing. Left unset, nothing is looked for.
    QString notWords = QString(); // never in them
};

// The statements run in list order on one connection, so what an early one sets for the session
// still holds for the later ones and for the caller afterwards.
void runAll(Connection &cn, const QStringList &statements)
{
    for (const QString &sql : statements)
        cn.execute(sql);
}

} // namespace

// SetUp collects the roads, checkAll crosses them with the kinds of a test, and check plays one
// kind on one road with two sessions: one that prepares and interferes, and one that reads and
// edits. A new kind normally needs only a new row in a list, not new code here.
class TableKindsEditTest : public SqliteFixture
{
protected:
    // The two SQLite roads are added on each run; a MariaDB road joins them only where
    // serverPlaces gives one. The readers capture the file's path by value, because they are
    // called long after this method's locals are gone.
    void SetUp() override
    {
        open().close();
        const QString file = path();
        roads.append({SqliteBuiltIn, "SQLite", connectionString(), [file](const QString &sql) { return rawSqliteRows(file, sql); }, {}});
        const QString odbcFile = path(QStringLiteral("odbc.db"));
        createSqliteDatabase(odbcFile);
        roads.append({SqliteOdbc, "SQLite ODBC", QStringLiteral("Driver={SQLite3};Database=") + odbcFile + QLatin1Char(';'),
                      [odbcFile](const QString &sql) { return rawSqliteRows(odbcFile, sql); }, {}});
        // A place that is not MariaDB gets no road, so nothing would keep its drop for TearDown:
        // it is run here at once.
        for (const ServerPlace &place : serverPlaces("kavo_kinds_"))
            if (QLatin1String(place.name) == QLatin1String("MariaDB"))
                roads.append({Mariadb, place.name, place.connection, place.raw, place.drop});
            else
                place.drop();
    }
    // Runs after the test's body, and so after the destructors of the body's locals, such as the
    // one that drops the second database.
    void TearDown() override
    {
        for (const Road &r : roads)
            if (r.drop)
                r.drop();
    }

    // The order of steps is the test: the second session sets up, the page's session reads the
    // rows, the second session interferes, and only then is the value typed and updated. The
    // record set stays open throughout, so what it knows of the table dates from before the
    // interference.
    void check(const Road &road, const Kind &k, int serial)
    {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(road.name), QLatin1String(k.name)).toStdString());
        // Each kind in a database of its own on SQLite (one file each); on MariaDB the database of
        // the road, its tables dropped first.
        QString connection = road.connection;
        // A copy, since on SQLite it is replaced by a reader of this kind's own file; the road's
        // reader would look into a different database.
        std::function<QStringList(const QString &)> raw = road.raw;
        if (road.engine != Mariadb) {
            // The serial runs on across the roads and is not started again for the second one, so
            // the built-in and the ODBC road never share a file: kind1.db belongs to the first
            // kind on the first road alone.
            const QString file = path(QStringLiteral("kind%1.db").arg(serial));
            createSqliteDatabase(file);
            connection = road.engine == SqliteBuiltIn ? QStringLiteral("Provider=SQLite;Data Source=") + file
                                                      : QStringLiteral("Driver={SQLite3};Database=") + file + QLatin1Char(';');
            raw = [file](const QString &sql) { return rawSqliteRows(file, sql); };
        }
        Connection other;
        other.open(connection);
        if (road.engine == Mariadb) {
            // The tables come in no particular order, and MariaDB refuses to drop a table that
            // another one's foreign key points to, such as k while kc remains. The setting belongs
            // to this session, so the page's session is not affected.
            other.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
            // The list is read in full before the first drop. The second entry of a row is the
            // keyword the DROP needs, as a view or a sequence is not dropped as a table; the
            // backquotes let names with blanks, quotes or backslashes through.
            for (const QStringList &table : rawTables(raw))
                other.execute(QStringLiteral("DROP %1 IF EXISTS `%2`").arg(table[1], table[0]));
            // Put back before the setup runs on this same connection, so that rows added to a
            // referencing table are checked against their parent as usual.
            other.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
        }
        // Done before the page's session opens, so to that session the tables have always been
        // there.
        runAll(other, k.setup);
        Connection page;
        page.open(connection);
        runAll(page, k.session);
        Recordset rs;
        rs.open(k.query, page, adOpenStatic, adLockPessimistic);
        // Without a row there is nothing to edit. The assertion leaves check alone, and checkAll
        // goes on with the next kind.
        ASSERT_FALSE(rs.eof());
        // From here the table under the name may be altered, rebuilt or a different one, while the
        // record set still holds the rows and the first one is still current.
        runAll(other, k.between);
        // A table of the page's session alone is read back there.
        const auto stored = [&] {
            // The second session's reader cannot see a temporary table of the page's session, so
            // an empty check sends the reading to the page's own connection.
            if (!k.check.isEmpty())
                return raw(k.check);
            QStringList rows;
            Recordset own;
            own.open(QStringLiteral("SELECT id, v FROM k ORDER BY id"), page);
            // Joined in the same form the raw reader gives, so that both ways of reading can be
            // compared with the same expected list.
            for (const QStringList &row : rowsAsText(own, {QStringLiteral("id"), QStringLiteral("v")}))
                rows << row.join(QLatin1Char('|'));
            return rows;
        };
        // Taken after the interference and before the edit, so a refusal is measured against the
        // edit's effect alone. After a twin is renamed into the name, for instance, this already
        // holds the twin's rows.
        const QStringList before = stored();
        QString description;
        // Both calls are inside, so a refusal counts whether it is raised when the value is typed
        // or when the row is updated.
        const long error = errorNumber(
            [&] {
                rs.setField(QString::fromLatin1(k.column), k.value);
                rs.update();
            },
            &description);
        if (k.outcome == Outcome::Written) {
            EXPECT_EQ(error, 0) << description.toStdString();
            EXPECT_EQ(stored(), k.stored);
            // The record set holds what is stored.
            if (!error && !k.value.isNull()) {
                // Compared as text, since the type a driver gives a value back in need not be the
                // type typed. This shows that the record set agrees with the database after the
                // update and does not merely lack an error.
                EXPECT_EQ(rs.fields().item(QString::fromLatin1(k.column)).value().toString(), k.value.toString());
            }
        } else {
            EXPECT_NE(error, 0);
            EXPECT_TRUE(description.contains(k.words)) << description.toStdString();
            if (!k.notWords.isEmpty()) {
                EXPECT_FALSE(description.contains(k.notWords)) << description.toStdString();
            }
            // The words alone would not do: an edit could write and then fail. The rows must be
            // the ones read just before it.
            EXPECT_EQ(stored(), before);
            if (!k.stored.isEmpty()) {
                // Checks the case itself: had the setup or the rename not produced the tables it
                // means to, an unchanged result would prove nothing about the edit.
                EXPECT_EQ(before, k.stored);
            }
        }
    }

    // MariaDB: the tables and views of the road's database, each as its name and what drops it.
    static QList<QStringList> rawTables(const std::function<QStringList(const QString &)> &raw)
    {
        // TABLE_TYPE is turned into the word a DROP statement takes: a view gives "VIEW", a
        // sequence "SEQUENCE" and the rest "TABLE". A row such as "k|TABLE" is then split into the
        // name and the keyword, which requires that no table name in these tests holds a "|".
        // DATABASE() limits the list to the connection's own database, so tables in a second
        // database are not found here.
        QList<QStringList> out;
        for (const QString &row :
             raw(QStringLiteral("SELECT TABLE_NAME, CASE TABLE_TYPE WHEN 'VIEW' THEN 'VIEW' WHEN 'SEQUENCE' THEN "
                                "'SEQUENCE' ELSE 'TABLE' END FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                "DATABASE()")))
            out << row.split(QLatin1Char('|'));
        return out;
    }

    // Runs each kind on the roads its mask names. A kind for an engine without a road is passed
    // over silently, which is why the missing server is reported at the end.
    void checkAll(const QList<Kind> &kinds)
    {
        bool server = false;
        int serial = 0;
        for (const Road &road : roads) {
            server = server || road.engine == Mariadb;
            for (const Kind &k : kinds)
                if (k.engines & road.engine)
                    check(road, k, ++serial);
        }
        // Comes after the loops, so the SQLite kinds have been checked in full by the time the
        // test is marked as skipped.
        if (!server)
            GTEST_SKIP() << "Only SQLite was tried: set KAVO_MY_ODBC (scripts/test-servers.sh) for MariaDB.";
    }

    QList<Road> roads;
};

TEST_F(TableKindsEditTest, EachKindOfTableIsWrittenAsItsOwnClientWritesIt)
{
    // The order does two things: it makes the row with id 1 the one edited, and it fixes the order
    // of the rows compared afterwards.
    const QString kv = QStringLiteral("SELECT id, v FROM k ORDER BY id");
    // The second row is there to be left alone: an update that reached more than the row edited
    // would change "2|b" as well.
    const QStringList plain{QStringLiteral("CREATE TABLE k (id INT PRIMARY KEY, v VARCHAR(20))"),
                            QStringLiteral("INSERT INTO k VALUES (1, 'a'), (2, 'b')")};
    const QStringList edited{"1|E", "2|b"};
    // The plain table's statements come first, because the triggers, views and references added
    // after them need k to exist.
    const auto withPlain = [&](const QStringList &more) { return plain + more; };
    // The C++ literal's double backslash is one in SQL, so the name is o'k\s. The table oks is
    // that name with the quote and the backslash lost: a write that mishandled either would land
    // there or fail.
    const QStringList oddNames{QStringLiteral("CREATE TABLE `o'k\\s` (id INT PRIMARY KEY, v VARCHAR(20))"),
                               QStringLiteral("INSERT INTO `o'k\\s` VALUES (1, 'a'), (2, 'b')"),
                               QStringLiteral("CREATE TABLE oks (id INT PRIMARY KEY, v VARCHAR(20))"),
                               QStringLiteral("INSERT INTO oks VALUES (1, 'a'), (2, 'b')")};
    // The odd table's rows come first, then those of oks, so "1|E", "2|b", "1|a", "2|b" says that
    // the edit reached the first table and not the second.
    const QString bothOdd = QStringLiteral("SELECT id, v FROM `o'k\\s` UNION ALL SELECT id, v FROM oks");
    // Several expected lists show more than the edited value. The trigger kinds append the log's
    // row count, so "1|E|1" means that the trigger fired once. The cascade kinds change the key
    // from 1 to 7 and expect kc.kid to read 7 as well. In the partition kind, id 15 no longer fits
    // below 10, so the row must move from p0 to p1. In the alias kinds the value belongs in a, and
    // b must keep what it held, "1|EDIT|X".
    checkAll({
        {"a plain table", Everywhere, plain, {}, kv, {}, "v", Variant("E"), Outcome::Written, kv, edited},
        {"a table without a key", Everywhere,
         {QStringLiteral("CREATE TABLE k (id INT, v VARCHAR(20))"), QStringLiteral("INSERT INTO k VALUES (1, 'a'), (2, 'b')")},
         {}, kv, {}, "v", Variant("E"), Outcome::Written, kv, edited},
        {"a unique key only", Everywhere,
         {QStringLiteral("CREATE TABLE k (id INT NOT NULL UNIQUE, v VARCHAR(20))"),
          QStringLiteral("INSERT INTO k VALUES (1, 'a'), (2, 'b')")},
         {}, kv, {}, "v", Variant("E"), Outcome::Written, kv, edited},
        {"a composite key with a date", Everywhere,
         {QStringLiteral("CREATE TABLE k (d DATE, n INT, v VARCHAR(20), PRIMARY KEY (d, n))"),
          QStringLiteral("INSERT INTO k VALUES ('2024-01-02', 1, 'a'), ('2024-01-02', 2, 'b')")},
         {}, QStringLiteral("SELECT d, n, v FROM k ORDER BY n"), {}, "v", Variant("E"), Outcome::Written,
         QStringLiteral("SELECT n, v FROM k ORDER BY n"), edited},
        {"a name that needs quoting", Everywhere,
         {QStringLiteral("CREATE TABLE `odd name` (id INT PRIMARY KEY, `v v` VARCHAR(20))"),
          QStringLiteral("INSERT INTO `odd name` VALUES (1, 'a'), (2, 'b')")},
         {}, QStringLiteral("SELECT id, `v v` FROM `odd name` ORDER BY id"), {}, "v v", Variant("E"), Outcome::Written,
         QStringLiteral("SELECT id, `v v` FROM `odd name` ORDER BY id"), edited},
        {"a table after ADD COLUMN, a new index and ANALYZE", AnySqlite, plain, {}, kv,
         {QStringLiteral("ALTER TABLE k ADD COLUMN w INT"), QStringLiteral("CREATE INDEX kw ON k (w)"),
          QStringLiteral("ANALYZE k")},
         "v", Variant("E"), Outcome::Written, kv, edited},
        {"a table after ADD COLUMN, a new index and ANALYZE", Mariadb, plain, {}, kv,
         {QStringLiteral("ALTER TABLE k ADD COLUMN w INT"), QStringLiteral("CREATE INDEX kw ON k (w)"),
          QStringLiteral("ANALYZE TABLE k")},
         "v", Variant("E"), Outcome::Written, kv, edited},
        {"a table with a trigger", AnySqlite,
         withPlain({QStringLiteral("CREATE TABLE log (id INT)"),
                    QStringLiteral("CREATE TRIGGER kt AFTER UPDATE ON k FOR EACH ROW BEGIN INSERT INTO log VALUES "
                                   "(NEW.id); END")}),
         {}, kv, {}, "v", Variant("E"), Outcome::Written,
         QStringLiteral("SELECT k.id, k.v, (SELECT COUNT(*) FROM log) FROM k ORDER BY k.id"), {"1|E|1", "2|b|1"}},
        {"a table with a trigger", Mariadb,
         withPlain({QStringLiteral("CREATE TABLE log (id INT)"),
                    QStringLiteral("CREATE TRIGGER kt AFTER UPDATE ON k FOR EACH ROW INSERT INTO log VALUES (NEW.id)")}),
         {}, kv, {}, "v", Variant("E"), Outcome::Written,
         QStringLiteral("SELECT k.id, k.v, (SELECT COUNT(*) FROM log) FROM k ORDER BY k.id"), {"1|E|1", "2|b|1"}},
        {"a key another table's rows follow", AnySqlite,
         withPlain({QStringLiteral("CREATE TABLE kc (kid INT REFERENCES k (id) ON UPDATE CASCADE)"),
                    QStringLiteral("INSERT INTO kc VALUES (1)")}),
         {QStringLiteral("PRAGMA foreign_keys = ON")}, kv, {}, "id", Variant(7), Outcome::Written,
         QStringLiteral("SELECT k.id, k.v, kc.kid FROM k, kc ORDER BY k.id"), {"2|b|7", "7|a|7"}},
        {"a key another table's rows follow", Mariadb,
         withPlain({QStringLiteral("CREATE TABLE kc (kid INT, FOREIGN KEY (kid) REFERENCES k (id) ON UPDATE CASCADE)"),
                    QStringLiteral("INSERT INTO kc VALUES (1)")}),
         {}, kv, {}, "id", Variant(7), Outcome::Written,
         QStringLiteral("SELECT k.id, k.v, kc.kid FROM k, kc ORDER BY k.id"), {"2|b|7", "7|a|7"}},

        // SQLite's own kinds.
        {"a table WITHOUT ROWID", AnySqlite,
         {QStringLiteral("CREATE TABLE k (id INT PRIMARY KEY, v TEXT) WITHOUT ROWID"),
          QStringLiteral("INSERT INTO k VALUES (1, 'a'), (2, 'b')")},
         {}, kv, {}, "v", Variant("E"), Outcome::Written, kv, edited},
        {"a STRICT table", AnySqlite,
         {QStringLiteral("CREATE TABLE k (id INTEGER PRIMARY KEY, v TEXT) STRICT"),
          QStringLiteral("INSERT INTO k VALUES (1, 'a'), (2, 'b')")},
         {}, kv, {}, "v", Variant("E"), Outcome::Written, kv, edited},
        {"a generated column", AnySqlite,
         {QStringLiteral("CREATE TABLE k (id INTEGER PRIMARY KEY, v TEXT, g TEXT GENERATED ALWAYS AS (upper(v)))"),
          QStringLiteral("INSERT INTO k (id, v) VALUES (1, 'a'), (2, 'b')")},
         {}, QStringLiteral("SELECT id, v, g FROM k ORDER BY id"), {}, "v", Variant("e"), Outcome::Written,
         QStringLiteral("SELECT id, v, g FROM k ORDER BY id"), {"1|e|E", "2|b|B"}},
        {"a view with an INSTEAD OF trigger", AnySqlite,
         withPlain({QStringLiteral("CREATE VIEW kview AS SELECT id, v FROM k"),
                    QStringLiteral("CREATE TRIGGER kview_up INSTEAD OF UPDATE ON kview BEGIN UPDATE k SET v = NEW.v "
                                   "WHERE id = OLD.id; END")}),
         // Its rows are not told apart from the table's through the view: refused in words, as before.
         {}, QStringLiteral("SELECT id, v FROM kview ORDER BY id"), {}, "v", Variant("E"), Outcome::Refused, kv,
         {"1|a", "2|b"}, QStringLiteral("read through a view")},
        {"a temporary table of the session", AnySqlite, {},
         {QStringLiteral("CREATE TEMP TABLE k (id INT PRIMARY KEY, v TEXT)"),
          QStringLiteral("INSERT INTO k VALUES (1, 'a'), (2, 'b')")},
         kv, {}, "v", Variant("E"), Outcome::Written, QString(), edited},
        {"a table after VACUUM moved its root page", AnySqlite,
         {QStringLiteral("CREATE TABLE big (x)"), QStringLiteral("INSERT INTO big VALUES (randomblob(200000))"),
          plain[0], plain[1]},
         {}, kv, {QStringLiteral("DELETE FROM big"), QStringLiteral("VACUUM")}, "v", Variant("E"), Outcome::Written,
         kv, edited},
        {"a NULL boolean set to false", AnySqlite,
         {QStringLiteral("CREATE TABLE k (id INTEGER PRIMARY KEY, v BOOLEAN)"),
          QStringLiteral("INSERT INTO k VALUES (1, NULL), (2, 1)")},
         {}, QStringLiteral("SELECT id, v FROM k ORDER BY id"), {}, "v", Variant(false), Outcome::Written,
         QStringLiteral("SELECT id, quote(v) FROM k ORDER BY id"), {"1|0", "2|1"}},
        {"a column read under another column's name", AnySqlite,
         {QStringLiteral("CREATE TABLE k (id INTEGER PRIMARY KEY, a, b)"), QStringLiteral("INSERT INTO k VALUES (1, 'X', 'X')")},
         {}, QStringLiteral("SELECT id, a AS b FROM k"), {}, "b", Variant("EDIT"), Outcome::Written,
         QStringLiteral("SELECT id, a, b FROM k"), {"1|EDIT|X"}},
        {"both columns NULL, one read under the other's name", AnySqlite,
         {QStringLiteral("CREATE TABLE k (id INTEGER PRIMARY KEY, a, b)"), QStringLiteral("INSERT INTO k VALUES (1, NULL, NULL)")},
         {}, QStringLiteral("SELECT id, a AS b FROM k"), {}, "b", Variant("EDIT"), Outcome::Written,
         QStringLiteral("SELECT id, a, quote(b) FROM k"), {"1|EDIT|NULL"}},

        // MariaDB's own kinds.
        {"a generated column", Mariadb,
         {QStringLiteral("CREATE TABLE k (id INT PRIMARY KEY, v VARCHAR(20), g VARCHAR(20) AS (UPPER(v)) VIRTUAL)"),
          QStringLiteral("INSERT INTO k (id, v) VALUES (1, 'a'), (2, 'b')")},
         {}, QStringLiteral("SELECT id, v, g FROM k ORDER BY id"), {}, "v", Variant("e"), Outcome::Written,
         QStringLiteral("SELECT id, v, g FROM k ORDER BY id"), {"1|e|E", "2|b|B"}},
        {"a partitioned InnoDB table", Mariadb,
         {QStringLiteral("CREATE TABLE k (id INT PRIMARY KEY, v VARCHAR(20)) PARTITION BY RANGE (id) (PARTITION p0 "
                         "VALUES LESS THAN (10), PARTITION p1 VALUES LESS THAN MAXVALUE)"),
          plain[1]},
         {}, kv, {}, "id", Variant(15), Outcome::Written, kv, {"2|b", "15|a"}},
        {"an Aria table", Mariadb,
         {plain[0] + QStringLiteral(" ENGINE=Aria"), plain[1]}, {}, kv, {}, "v", Variant("E"), Outcome::Written, kv,
         edited},
        {"a MyISAM table", Mariadb,
         {plain[0] + QStringLiteral(" ENGINE=MyISAM"), plain[1]}, {}, kv, {}, "v", Variant("E"), Outcome::Written, kv,
         edited},
        {"a MEMORY table", Mariadb,
         {plain[0] + QStringLiteral(" ENGINE=MEMORY"), plain[1]}, {}, kv, {}, "v", Variant("E"), Outcome::Written, kv,
         edited},
        {"an Aria table beside another made in the same batch", Mariadb,
         {plain[0] + QStringLiteral(" ENGINE=Aria"), plain[1],
          QStringLiteral("CREATE TABLE k_twin (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=Aria")},
         {}, kv, {QStringLiteral("INSERT INTO k_twin VALUES (1, 'a')")}, "v", Variant("E"), Outcome::Written, kv,
         edited},
        {"an Aria twin renamed into the name", Mariadb,
         {plain[0] + QStringLiteral(" ENGINE=Aria"), plain[1],
          QStringLiteral("CREATE TABLE k_twin (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=Aria"),
          QStringLiteral("INSERT INTO k_twin VALUES (1, 'a'), (2, 'b')")},
         {}, kv, {QStringLiteral("RENAME TABLE k TO k_old, k_twin TO k")}, "v", Variant("E"), Outcome::Refused,
         QStringLiteral("SELECT id, v FROM k UNION ALL SELECT id, v FROM k_old"), {"1|a", "2|b", "1|a", "2|b"},
         QStringLiteral("another table now"), QStringLiteral("PROCESS")},
        {"a MyISAM twin renamed into the name", Mariadb,
         {plain[0] + QStringLiteral(" ENGINE=MyISAM"), plain[1],
          QStringLiteral("CREATE TABLE k_twin (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=MyISAM"),
          QStringLiteral("INSERT INTO k_twin VALUES (1, 'a'), (2, 'b')")},
         {}, kv, {QStringLiteral("RENAME TABLE k TO k_old, k_twin TO k")}, "v", Variant("E"), Outcome::Refused,
         QStringLiteral("SELECT id, v FROM k UNION ALL SELECT id, v FROM k_old"), {"1|a", "2|b", "1|a", "2|b"},
         QStringLiteral("another table now"), QStringLiteral("PROCESS")},
        {"names differing only in case, the lower one", Mariadb,
         {plain[0], plain[1], QStringLiteral("CREATE TABLE K (id INT PRIMARY KEY, v VARCHAR(20))"),
          QStringLiteral("INSERT INTO K VALUES (1, 'A'), (2, 'B')")},
         {}, kv, {}, "v", Variant("E"), Outcome::Written,
         QStringLiteral("SELECT id, v FROM k UNION ALL SELECT id, v FROM K"), {"1|E", "2|b", "1|A", "2|B"}},
        {"names differing only in case, the upper one", Mariadb,
         {plain[0], plain[1], QStringLiteral("CREATE TABLE K (id INT PRIMARY KEY, v VARCHAR(20))"),
          QStringLiteral("INSERT INTO K VALUES (1, 'A'), (2, 'B')")},
         {}, QStringLiteral("SELECT id, v FROM K ORDER BY id"), {}, "v", Variant("E"), Outcome::Written,
         QStringLiteral("SELECT id, v FROM k UNION ALL SELECT id, v FROM K"), {"1|a", "2|b", "1|E", "2|B"}},
        {"a name with a quote and a backslash, beside the name without them", Mariadb, oddNames, {},
         QStringLiteral("SELECT id, v FROM `o'k\\s` ORDER BY id"), {}, "v", Variant("E"), Outcome::Written, bothOdd,
         {"1|E", "2|b", "1|a", "2|b"}},
        {"the same, read in a session that escapes nothing and quotes names with \"", Mariadb, oddNames,
         {QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES,ANSI_QUOTES')")},
         QStringLiteral("SELECT id, v FROM \"o'k\\s\" ORDER BY id"), {}, "v", Variant("E"), Outcome::Written, bothOdd,
         {"1|E", "2|b", "1|a", "2|b"}},
        {"a sequence", Mariadb, {QStringLiteral("CREATE SEQUENCE k")}, {}, QStringLiteral("SELECT * FROM k"), {},
         "increment", Variant(5), Outcome::Refused, QStringLiteral("SELECT increment FROM k"), {"1"},
         QStringLiteral("is a sequence"), QStringLiteral("doesn't have this option")},
        {"a table after OPTIMIZE (the rebuild it makes)", Mariadb, plain, {}, kv, {QStringLiteral("ALTER TABLE k ENGINE=InnoDB")}, "v", Variant("E"),
         Outcome::Written, kv, edited},
        {"a temporary table of the session", Mariadb, {},
         {QStringLiteral("CREATE TEMPORARY TABLE k (id INT PRIMARY KEY, v VARCHAR(20))"),
          QStringLiteral("INSERT INTO k VALUES (1, 'a'), (2, 'b')")},
         kv, {}, "v", Variant("E"), Outcome::Written, QString(), edited},
    });
}

// Builds two kinds for each of three engines, six in all, and hands them to checkAll. The twins
// hold the same id and v as the table read, so comparing values could not tell them apart.
TEST_F(TableKindsEditTest, ATwinRenamedIntoTheNameOfATableWithoutAnIdIsNotWritten)
{
    // Aria, MyISAM and MEMORY keep no id of a table, and keep the second a table was made through
    // its renames: a twin made beside it in that second, renamed into its name after the rows were
    // read, from another database or by a swap of three names, receives nothing.
    QString twins, server;
    // Without a MariaDB road both strings stay empty. The kinds built from them are then never
    // run, since their mask matches no road.
    for (const Road &road : roads)
        if (road.engine == Mariadb) {
            server = road.connection;
            // The second database is named after the connection's own, with "_tw" added, so that
            // runs against different databases do not share it.
            twins = ConnectionString(road.connection).value(QStringLiteral("Database")) + QStringLiteral("_tw");
        }
    // Drops the second database when the test's scope is left, also when an exception leaves it.
    // The road's own cleanup is not relied on for this, since the database is made by the test
    // itself. It opens its own connection because those in check are closed by then.
    struct Drop
    {
        QString connection, name;
        ~Drop()
        {
            // No road means no second database, and no server to connect to.
            if (name.isEmpty())
                return;
            Connection cn;
            cn.open(connection);
            cn.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        }
    } drop{server, twins};
    const QString kv = QStringLiteral("SELECT id, v FROM k ORDER BY id");
    const QString rows = QStringLiteral("INSERT INTO %1 VALUES (1, 'a'), (2, 'b')");
    QList<Kind> kinds;
    struct Engine
    {
        // The two descriptions are whole literals because Kind keeps bare pointers to its name:
        // text put together in the loop would be gone before checkAll reads it.
        const char *name, *fromElsewhere, *swapped;
    };
    const Engine engines[] = {
        {"Aria", "an Aria twin from another database", "three Aria names swapped, the twin of other columns"},
        {"MyISAM", "a MyISAM twin from another database", "three MyISAM names swapped, the twin of other columns"},
        {"MEMORY", "a MEMORY twin from another database", "three MEMORY names swapped, the twin of other columns"},
    };
    for (const Engine &engine : engines) {
        // The blank at the front separates it from the closing bracket of the CREATE TABLE it is
        // appended to.
        const QString with = QStringLiteral(" ENGINE=") + QLatin1String(engine.name);
        // The second database is dropped and made anew in the setup, because check empties only
        // the connection's own database and a k_old from the previous engine would still be there.
        // One RENAME moves k out and the twin in. The check reads the twin and then the original
        // in its new place: an "E" in either half would show which table was wrongly written.
        kinds.append({engine.fromElsewhere, Mariadb,
                      {QStringLiteral("DROP DATABASE IF EXISTS ") + twins, QStringLiteral("CREATE DATABASE ") + twins,
                       QStringLiteral("CREATE TABLE k (id INT PRIMARY KEY, v VARCHAR(20))") + with, rows.arg("k"),
                       QStringLiteral("CREATE TABLE %1.k_twin (id INT PRIMARY KEY, v VARCHAR(20))").arg(twins) + with,
                       rows.arg(twins + QStringLiteral(".k_twin"))},
                      {}, kv,
                      {QStringLiteral("RENAME TABLE k TO %1.k_old, %1.k_twin TO k").arg(twins)}, "v", Variant("E"),
                      Outcome::Refused,
                      QStringLiteral("SELECT id, v FROM k UNION ALL SELECT id, v FROM %1.k_old").arg(twins),
                      {"1|a", "2|b", "1|a", "2|b"}, QStringLiteral("another table"), QStringLiteral("PROCESS")});
        // The renames take effect from left to right: k becomes k_x, the twin becomes k, and k_x
        // takes the twin's old name. Afterwards both names exist as before with their tables
        // exchanged. The additional column, note, is not among those the query reads, so the rows
        // alone still look the same.
        kinds.append({engine.swapped, Mariadb,
                      {QStringLiteral("CREATE TABLE k (id INT PRIMARY KEY, v VARCHAR(20))") + with, rows.arg("k"),
                       QStringLiteral("CREATE TABLE k_twin (id INT PRIMARY KEY, v VARCHAR(20), note INT)") + with,
                       QStringLiteral("INSERT INTO k_twin VALUES (1, 'a', 0), (2, 'b', 0)")},
                      {}, kv, {QStringLiteral("RENAME TABLE k TO k_x, k_twin TO k, k_x TO k_twin")}, "v",
                      Variant("E"), Outcome::Refused,
                      QStringLiteral("SELECT id, v FROM k UNION ALL SELECT id, v FROM k_twin"),
                      {"1|a", "2|b", "1|a", "2|b"}, QStringLiteral("another table"), QStringLiteral("PROCESS")});
    }
    checkAll(kinds);
}

// SQLite through its driver: which column a result column reads is asked of SQLite on the file at
// each open, as the file's schema is then: a table made, or made again with other columns, after
// an earlier open of the same file is answered for as it is now, and the column typed into is the
// one written.
TEST_F(TableKindsEditTest, ColumnOriginsFollowTheFilesSchemaBetweenOpens)
{
    const QString file = path(QStringLiteral("origins.db"));
    createSqliteDatabase(file);
    Connection page;
    // This one connection stays open through the whole test. The schema changes are made on it
    // between the opens, so an answer kept from an earlier open would show as a wrong write.
    page.open(QStringLiteral("Driver={SQLite3};Database=") + file + QLatin1Char(';'));
    // Makes the table, types into the column shown as b, which is really a, and returns the row as
    // the file holds it. The different start values tell the columns apart: "1|E|Y" is right,
    // whereas a write that went by the shown name would give "1|X|E".
    const auto editAliased = [&](const QString &table) {
        page.execute(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, a, b)").arg(table));
        page.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'X', 'Y')").arg(table));
        Recordset rs;
        rs.open(QStringLiteral("SELECT id, a AS b FROM %1").arg(table), page, adOpenStatic, adLockPessimistic);
        QString description;
        const long error = errorNumber(
            [&] {
                rs.setField(QStringLiteral("b"), Variant(QStringLiteral("E")));
                rs.update();
            },
            &description);
        EXPECT_EQ(error, 0) << description.toStdString();
        // Closed before the function returns, so that no record set is open on first_t when it is
        // dropped further down.
        rs.close();
        return rawSqliteRows(file, QStringLiteral("SELECT id, a, b FROM %1").arg(table));
    };
    EXPECT_EQ(editAliased(QStringLiteral("first_t")), QStringList{QStringLiteral("1|E|Y")});
    // This table did not exist when the file was first opened for first_t, so its columns cannot
    // be answered from what was learned then.
    EXPECT_EQ(editAliased(QStringLiteral("later_t")), QStringList{QStringLiteral("1|E|Y")});
    // The first table made again with another column after the file's schema was read: SELECT *
    // reads the new column, which takes the value typed.
    page.execute(QStringLiteral("DROP TABLE first_t"));
    // The same name now has c in second place where a used to be. An origin remembered from the
    // first open would name a column that is gone.
    page.execute(QStringLiteral("CREATE TABLE first_t (id INTEGER PRIMARY KEY, c)"));
    page.execute(QStringLiteral("INSERT INTO first_t VALUES (1, 'X')"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM first_t"), page, adOpenStatic, adLockPessimistic);
    QString description;
    const long error = errorNumber(
        [&] {
            rs.setField(QStringLiteral("c"), Variant(QStringLiteral("E")));
            rs.update();
        },
        &description);
    EXPECT_EQ(error, 0) << description.toStdString();
    // Read from the file by the database's own client, not through the page's connection, so this
    // is what was stored and not what the record set believes.
    EXPECT_EQ(rawSqliteRows(file, QStringLiteral("SELECT id, c FROM first_t")), QStringList{QStringLiteral("1|E")});
}
