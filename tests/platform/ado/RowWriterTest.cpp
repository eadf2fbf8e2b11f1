// Writing record-set rows back on a table with a composite key, on SQLite (native and through its
// ODBC driver), PostgreSQL and MariaDB: a row is changed or deleted only when what identifies it
// finds that row alone, and a refused write leaves the table as it was.
#include "platform/ado/AdoError.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/StatementHooks.h"
#include "platform/ado/WriteTarget.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/ServerPlaces.h"
#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <QThread>

#include <functional>

using namespace ado;

namespace {

const QString tooManyRows = QStringLiteral("Key column information is insufficient or incorrect.");

// One database the fixture table lives in: how to reach it, the table's name as its SQL writes it,
// and its rows read through the database's own client.
struct KeyedDatabase
{
    const char *name;
    QString connection;
    QString table;
    std::function<QStringList(const QString &sql)> raw;
    std::function<void()> drop;
};

} // namespace

class RowWriterTest : public SqliteFixture
{
protected:
    void SetUp() override
    {
        const QString file = path();
        open().close();
        databases.append({"SQLite", connectionString(), QStringLiteral("\"order lines\""),
                          [file](const QString &sql) { return rawSqliteRows(file, sql); }, {}});
        const QString odbcFile = path(QStringLiteral("odbc.db"));
        createSqliteDatabase(odbcFile);
        databases.append({"SQLite ODBC", QStringLiteral("Driver={SQLite3};Database=") + odbcFile + QLatin1Char(';'),
                          QStringLiteral("\"order lines\""),
                          [odbcFile](const QString &sql) { return rawSqliteRows(odbcFile, sql); }, {}});
        for (const ServerPlace &place : serverPlaces("kavo_rw_")) {
            const bool postgres = QLatin1String(place.name) == QLatin1String("PostgreSQL");
            databases.append({place.name, place.connection,
                              place.prefix + (postgres ? QStringLiteral("\"order lines\"") : QStringLiteral("`order lines`")),
                              place.raw, place.drop});
        }
        for (const KeyedDatabase &db : databases) {
            const QString stamp = QLatin1String(db.name) == QLatin1String("PostgreSQL") ? QStringLiteral("TIMESTAMP(3)")
                : QLatin1String(db.name) == QLatin1String("MariaDB")                    ? QStringLiteral("DATETIME(3)")
                                                                                        : QStringLiteral("DATETIME");
            Connection cn;
            cn.open(db.connection);
            cn.execute(QStringLiteral("CREATE TABLE %1 (order_id INT NOT NULL, line_no INT NOT NULL,"
                                      " product VARCHAR(40), price NUMERIC(10,2), placed %2,"
                                      " PRIMARY KEY (order_id, line_no))")
                           .arg(db.table, stamp));
            cn.execute(QStringLiteral("INSERT INTO %1 VALUES (7, 1, 'apple', 1.25, '2024-03-01 10:00:00.250'),"
                                      " (7, 2, 'apple', 1.25, '2024-03-01 10:00:00.250'), (7, 3, 'plum', 2.50, NULL),"
                                      " (8, 1, 'pear', 0.75, '2024-03-02 11:30:00.125')")
                           .arg(db.table));
        }
    }
    void TearDown() override
    {
        for (const KeyedDatabase &db : databases)
            if (db.drop)
                db.drop();
    }

    static QStringList stored(const KeyedDatabase &db)
    {
        return db.raw(QStringLiteral("SELECT order_id, line_no, product FROM %1 ORDER BY order_id, line_no").arg(db.table));
    }
    static Recordset openWritable(const KeyedDatabase &db, const QString &sql)
    {
        Connection cn;
        cn.open(db.connection);
        Recordset rs;
        rs.open(sql.arg(db.table), cn, adOpenKeyset, adLockOptimistic);
        return rs;
    }

    QList<KeyedDatabase> databases;
};

TEST_F(RowWriterTest, PartOfACompositeKeyWritesOnlyARowItsValuesFindAlone)
{
    for (const KeyedDatabase &db : databases) {
        SCOPED_TRACE(db.name);
        const QStringList before = stored(db);
        ASSERT_EQ(before, (QStringList{"7|1|apple", "7|2|apple", "7|3|plum", "8|1|pear"}));
        Recordset rs = openWritable(
            db, QStringLiteral("SELECT order_id, product, price, placed FROM %1 WHERE line_no = 1 ORDER BY order_id"));
        ASSERT_TRUE(rs.supports(adUpdate));

        // Order 7, apple, at that price and time, is two stored rows: neither is changed nor deleted.
        rs.setField("product", Variant("banana"));
        QString description;
        EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), -2147467259);
        EXPECT_TRUE(description.startsWith(tooManyRows)) << description.toStdString();
        rs.cancelUpdate();
        description.clear();
        EXPECT_EQ(errorNumber([&] { rs.deleteRecord(); }, &description), -2147467259);
        EXPECT_TRUE(description.startsWith(tooManyRows)) << description.toStdString();
        EXPECT_EQ(stored(db), before);
        EXPECT_EQ(rs.field("product").toString(), QStringLiteral("apple"));

        // Order 8's values find its one row: that row alone changes, then goes.
        rs.moveNext();
        rs.setField("product", Variant("quince"));
        rs.update();
        EXPECT_EQ(stored(db), (QStringList{"7|1|apple", "7|2|apple", "7|3|plum", "8|1|quince"}));
        rs.deleteRecord();
        EXPECT_EQ(stored(db), (QStringList{"7|1|apple", "7|2|apple", "7|3|plum"}));
    }
}

TEST_F(RowWriterTest, TheWholeKeyWritesExactlyItsRow)
{
    for (const KeyedDatabase &db : databases) {
        SCOPED_TRACE(db.name);
        // The key's columns in another order than the table's, one of them twice.
        Recordset rs = openWritable(
            db, QStringLiteral("SELECT line_no, product, order_id, line_no AS line_again FROM %1"
                               " WHERE product = 'apple' ORDER BY line_no"));
        rs.setField("product", Variant("banana"));
        rs.update();
        EXPECT_EQ(stored(db), (QStringList{"7|1|banana", "7|2|apple", "7|3|plum", "8|1|pear"}));
        rs.moveNext();
        rs.deleteRecord();
        EXPECT_EQ(stored(db), (QStringList{"7|1|banana", "7|3|plum", "8|1|pear"}));

        // A row added through the whole key reads back its own stored values, not a namesake's.
        rs.addNew();
        rs.setField("order_id", Variant(8));
        rs.setField("line_no", Variant(2));
        rs.setField("product", Variant("fig"));
        rs.update();
        EXPECT_EQ(rs.field("product").toString(), QStringLiteral("fig"));
        EXPECT_EQ(stored(db), (QStringList{"7|1|banana", "7|3|plum", "8|1|pear", "8|2|fig"}));
    }
}

// Another session adds a row with the same values as the one read just before the record set
// sends its write: the write reaches both, is undone and refused, and neither row changes. The same
// inside a transaction of the caller's, which the refusal leaves open and whole.
TEST_F(RowWriterTest, ANamesakeAddedJustBeforeTheWriteIsNeverChanged)
{
    struct Step
    {
        const char *name;
        std::function<void(Recordset &)> write;
    };
    const Step steps[] = {
        {"update", [](Recordset &rs) { rs.setField("product", Variant("banana")); rs.update(); }},
        {"delete", [](Recordset &rs) { rs.deleteRecord(); }},
    };
    for (const KeyedDatabase &db : databases) {
        for (const Step &step : steps) {
            for (bool inTransaction : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, %2%3").arg(db.name, step.name, inTransaction ? ", in a transaction" : "")
                                 .toStdString());
                Connection cn;
                cn.open(db.connection);
                Recordset rs;
                rs.open(QStringLiteral("SELECT order_id, product, price FROM %1 WHERE line_no = 3").arg(db.table), cn,
                        adOpenKeyset, adLockOptimistic);
                ASSERT_EQ(rs.field("product").toString(), QStringLiteral("plum"));
                // Whether it can write is asked as the rows are read, before the caller's
                // transaction: on SQLite the plan's questions inside it would hold the database
                // from the other session's write until it ends.
                ASSERT_TRUE(rs.supports(adUpdate));
                int added = 0;
                setStatementHook(ado::StatementHook::RowWrite, [&](const QString &) {
                    Connection other;
                    other.open(db.connection);
                    other.execute(QStringLiteral("INSERT INTO %1 VALUES (7, 9, 'plum', 2.50, NULL)").arg(db.table));
                    ++added;
                });
                if (inTransaction)
                    cn.beginTrans();
                QString description;
                const long error = errorNumber([&] { step.write(rs); }, &description);
                setStatementHook(ado::StatementHook::RowWrite, {});
                EXPECT_EQ(added, 1);
                EXPECT_EQ(error, -2147467259);
                EXPECT_TRUE(description.startsWith(tooManyRows)) << description.toStdString();
                if (inTransaction) {
                    // The caller's transaction goes on: its own change is kept.
                    cn.execute(QStringLiteral("UPDATE %1 SET product = 'pear2' WHERE order_id = 8").arg(db.table));
                    cn.commitTrans();
                }
                EXPECT_EQ(stored(db), (QStringList{"7|1|apple", "7|2|apple", "7|3|plum", "7|9|plum",
                                                   inTransaction ? "8|1|pear2" : "8|1|pear"}));
                Connection cleanup;
                cleanup.open(db.connection);
                cleanup.execute(QStringLiteral("DELETE FROM %1 WHERE line_no = 9").arg(db.table));
                cleanup.execute(QStringLiteral("UPDATE %1 SET product = 'pear' WHERE order_id = 8").arg(db.table));
            }
        }
    }
}

// A floating key and its near twin (0.30000000000000004 and 0.3): a write to the row read reaches
// that row, or is refused where what finds it stands for both (SQLite's ODBC driver reads 15
// digits: a delete, found by the key alone; an update also finds the row by the value it changes
// as read, which the twin does not hold); the twin stays exactly as stored. The same inside a
// caller's transaction.
TEST_F(RowWriterTest, AFloatingKeyNeverReachesItsNearTwin)
{
    struct Step
    {
        const char *name;
        std::function<void(Recordset &)> write;
        const char *written; // the tag of the row read once written
    };
    const Step steps[] = {
        {"update", [](Recordset &rs) { rs.setField("tag", Variant("u1")); rs.update(); }, "u1"},
        {"delete", [](Recordset &rs) { rs.deleteRecord(); }, nullptr},
    };
    for (const KeyedDatabase &db : databases) {
        const QString table = QString(db.table).replace(QLatin1String("order lines"), QLatin1String("float keys"));
        const bool readsRounded = QLatin1String(db.name) == QLatin1String("SQLite ODBC");
        for (const Step &step : steps) {
            for (bool inTransaction : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, %2%3").arg(db.name, step.name, inTransaction ? ", in a transaction" : "")
                                 .toStdString());
                Connection cn;
                cn.open(db.connection);
                cn.execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
                cn.execute(QStringLiteral("CREATE TABLE %1 (k DOUBLE PRECISION PRIMARY KEY, tag VARCHAR(5))").arg(table));
                cn.execute(QStringLiteral("INSERT INTO %1 VALUES (0.30000000000000004, 't1'), (0.3, 't2')").arg(table));
                if (inTransaction)
                    cn.beginTrans();
                Recordset rs;
                rs.open(QStringLiteral("SELECT k, tag FROM %1 WHERE tag = 't1'").arg(table), cn, adOpenKeyset,
                        adLockOptimistic);
                QString description;
                const long error = errorNumber([&] { step.write(rs); }, &description);
                if (inTransaction)
                    cn.commitTrans();
                // The rows as stored: above 0.3 the row read, at exactly 0.3 its twin.
                const QStringList above = db.raw(QStringLiteral("SELECT tag FROM %1 WHERE k > 0.3").arg(table));
                const QStringList twin = db.raw(QStringLiteral("SELECT tag FROM %1 WHERE k = 0.3").arg(table));
                EXPECT_EQ(twin, QStringList{"t2"});
                if (readsRounded && !step.written) {
                    EXPECT_EQ(error, -2147467259);
                    EXPECT_TRUE(description.startsWith(tooManyRows)) << description.toStdString();
                    EXPECT_EQ(above, QStringList{"t1"});
                } else {
                    EXPECT_EQ(error, 0) << description.toStdString();
                    EXPECT_EQ(above, step.written ? QStringList{QString::fromLatin1(step.written)} : QStringList());
                }
            }
        }
    }
}

// Another session changes what finds the row read (its key, or a value of a row read without its
// key) after the caller's transaction began: the write to it is refused in words, as without a
// transaction, and the caller's own earlier write commits. (SQLite lets no other session write
// while the caller's transaction reads.)
TEST_F(RowWriterTest, ARowAnotherSessionChangedIsRefusedInsideATransaction)
{
    struct Case
    {
        const char *name;
        const char *select;
        const char *change;  // by the other session
        const char *restore;
        const char *changed; // the row as the other session left it
    };
    const Case cases[] = {
        {"by its key", "SELECT order_id, line_no, product FROM %1 WHERE line_no = 3",
         "UPDATE %1 SET line_no = 4 WHERE line_no = 3", "UPDATE %1 SET line_no = 3 WHERE line_no = 4", "7|4|plum"},
        {"by all its values", "SELECT order_id, product FROM %1 WHERE line_no = 3",
         "UPDATE %1 SET product = 'plum9' WHERE line_no = 3", "UPDATE %1 SET product = 'plum' WHERE line_no = 3",
         "7|3|plum9"},
    };
    for (const KeyedDatabase &db : databases) {
        if (!db.drop)
            continue;
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(db.name, c.name).toStdString());
            Connection cn;
            cn.open(db.connection);
            cn.beginTrans();
            Recordset rs;
            rs.open(QString::fromLatin1(c.select).arg(db.table), cn, adOpenKeyset, adLockOptimistic);
            ASSERT_EQ(rs.field("product").toString(), QStringLiteral("plum"));
            Connection other;
            other.open(db.connection);
            other.execute(QString::fromLatin1(c.change).arg(db.table));
            cn.execute(QStringLiteral("UPDATE %1 SET product = 'pear2' WHERE order_id = 8").arg(db.table));
            rs.setField("product", Variant("CHANGED"));
            QString description;
            EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), -2147217864);
            EXPECT_TRUE(description.startsWith(QLatin1String("Row cannot be located for updating.")))
                << description.toStdString();
            cn.commitTrans();
            EXPECT_EQ(stored(db), (QStringList{"7|1|apple", "7|2|apple", QString::fromLatin1(c.changed), "8|1|pear2"}));
            other.execute(QString::fromLatin1(c.restore).arg(db.table));
            other.execute(QStringLiteral("UPDATE %1 SET product = 'pear' WHERE order_id = 8").arg(db.table));
        }
    }
}

// A row added to a table without a key, whose column the database fills with its default: the
// record set holds what was stored, and a later write changes that row; where the values written
// do not find the added row alone, a later write is refused and no other row changes.
TEST_F(RowWriterTest, ARowAddedWithoutAKeyHoldsWhatWasStoredOrRefusesLaterWrites)
{
    for (const KeyedDatabase &db : databases) {
        SCOPED_TRACE(db.name);
        const QString table = QString(db.table).replace(QLatin1String("order lines"), QLatin1String("defaults"));
        Connection cn;
        cn.open(db.connection);
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        cn.execute(QStringLiteral("CREATE TABLE %1 (a INT, b VARCHAR(10) DEFAULT 'dflt')").arg(table));
        cn.execute(QStringLiteral("INSERT INTO %1 (a, b) VALUES (1, NULL)").arg(table));
        const auto storedRows = [&] {
            QStringList rows = db.raw(QStringLiteral("SELECT a, b FROM %1").arg(table));
            rows.sort();
            return rows;
        };
        Recordset rs;
        rs.open(QStringLiteral("SELECT a, b FROM %1").arg(table), cn, adOpenKeyset, adLockOptimistic);

        // Found alone by the value written: the default shows, and a change reaches that row.
        rs.addNew();
        rs.setField("a", Variant(5));
        rs.update();
        EXPECT_EQ(rs.field("b").toString(), QStringLiteral("dflt"));
        rs.setField("a", Variant(6));
        rs.update();
        EXPECT_EQ(storedRows(), (QStringList{"1|<null>", "6|dflt"}));

        // The value written finds an older row too: a later change or delete is refused.
        rs.addNew();
        rs.setField("a", Variant(1));
        rs.update();
        rs.setField("a", Variant(2));
        QString description;
        EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), -2147217864);
        EXPECT_TRUE(description.startsWith(QLatin1String("Row cannot be located for updating.")))
            << description.toStdString();
        rs.cancelUpdate();
        EXPECT_EQ(errorNumber([&] { rs.deleteRecord(); }), -2147217864);
        EXPECT_EQ(storedRows(), (QStringList{"1|<null>", "1|dflt", "6|dflt"}));
    }
}

// Another session drops the table's key after an edit of the rows read as the query window reads
// them (the table's identity asked aside), and adds a second row of the same key and values:
// neither the next update nor a delete of the row reaches the two, and both stay as they were.
TEST_F(RowWriterTest, AKeyDroppedAfterTheRowsWereReadNeverLetsAWriteReachTwoRows)
{
    bool ran = false;
    for (const KeyedDatabase &db : databases) {
        const bool postgres = QLatin1String(db.name) == QLatin1String("PostgreSQL");
        if (!postgres && QLatin1String(db.name) != QLatin1String("MariaDB"))
            continue;
        ran = true;
        SCOPED_TRACE(db.name);
        Connection aside;
        aside.open(db.connection);
        Recordset rs = openWritable(
            db, QStringLiteral("SELECT order_id, line_no, product FROM %1 WHERE order_id = 8 ORDER BY line_no"));
        decideResultWritePlan(rs, aside);
        // A first edit, with the key as the rows were read.
        rs.setField("product", Variant("peach"));
        rs.update();
        aside.execute(QStringLiteral("ALTER TABLE %1 ").arg(db.table)
                      + (postgres ? QStringLiteral("DROP CONSTRAINT \"order lines_pkey\"")
                                  : QStringLiteral("DROP PRIMARY KEY")));
        aside.execute(QStringLiteral("INSERT INTO %1 VALUES (8, 1, 'peach', 0.75, NULL)").arg(db.table));
        const QStringList twins{"7|1|apple", "7|2|apple", "7|3|plum", "8|1|peach", "8|1|peach"};
        ASSERT_EQ(stored(db), twins);

        rs.setField("product", Variant("quince"));
        QString description;
        EXPECT_NE(errorNumber([&] { rs.update(); }, &description), 0);
        EXPECT_FALSE(description.isEmpty());
        rs.cancelUpdate();
        EXPECT_EQ(stored(db), twins);
        EXPECT_NE(errorNumber([&] { rs.deleteRecord(); }, &description), 0);
        EXPECT_EQ(stored(db), twins);
    }
    if (!ran)
        GTEST_SKIP() << "no PostgreSQL or MariaDB server (KAVO_PG_ODBC, KAVO_MY_ODBC)";
}

namespace {

// The MariaDB place of the servers set, or nullptr.
const KeyedDatabase *mariadbOf(const QList<KeyedDatabase> &databases)
{
    for (const KeyedDatabase &db : databases)
        if (QLatin1String(db.name) == QLatin1String("MariaDB"))
            return &db;
    return nullptr;
}

} // namespace

// On MariaDB an edit by the table's key, in a session that commits each statement, is one UPDATE
// that asks inside itself whether the table is still the one read. Where another session has
// since dropped the key (rebuilding the table) and stored a twin of the row, neither an update nor
// a delete reaches the two; where a trigger kept the row's values, the refusal leaves nothing of
// what the trigger wrote elsewhere.
TEST_F(RowWriterTest, OnMariadbAnEditByTheKeyAloneNeverKeepsWhatAGuardedWriteWouldUndo)
{
    const KeyedDatabase *db = mariadbOf(databases);
    if (!db)
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC)";
    Connection aside;
    aside.open(db->connection);
    aside.execute(QStringLiteral("CREATE TABLE goods (id INT PRIMARY KEY, product VARCHAR(20)) ENGINE=InnoDB"));
    aside.execute(QStringLiteral("INSERT INTO goods VALUES (1, 'apple'), (2, 'plum')"));
    const auto goods = [&] { return db->raw(QStringLiteral("SELECT id, product FROM goods ORDER BY id, product")); };
    const auto openGoods = [&](const QString &sql) {
        Connection user;
        user.open(db->connection);
        Recordset rs;
        rs.open(sql, user, adOpenKeyset, adLockOptimistic);
        return rs;
    };
    {
        SCOPED_TRACE("the key dropped and a twin stored");
        Recordset rs = openGoods(QStringLiteral("SELECT id, product FROM goods WHERE id = 1"));
        decideResultWritePlan(rs, aside);
        rs.setField("product", Variant("peach"));
        rs.update();
        EXPECT_EQ(goods(), (QStringList{"1|peach", "2|plum"}));
        aside.execute(QStringLiteral("ALTER TABLE goods DROP PRIMARY KEY"));
        aside.execute(QStringLiteral("INSERT INTO goods VALUES (1, 'peach')"));
        const QStringList twins{"1|peach", "1|peach", "2|plum"};
        rs.setField("product", Variant("quince"));
        QString description;
        EXPECT_NE(errorNumber([&] { rs.update(); }, &description), 0);
        EXPECT_TRUE(description.contains(tooManyRows)) << description.toStdString();
        rs.cancelUpdate();
        EXPECT_EQ(goods(), twins);
        EXPECT_NE(errorNumber([&] { rs.deleteRecord(); }, &description), 0);
        EXPECT_EQ(goods(), twins);
    }
    {
        SCOPED_TRACE("a trigger that keeps the row's values and writes elsewhere");
        aside.execute(QStringLiteral("DROP TABLE goods"));
        aside.execute(QStringLiteral("CREATE TABLE goods (id INT PRIMARY KEY, product VARCHAR(20)) ENGINE=InnoDB"));
        aside.execute(QStringLiteral("INSERT INTO goods VALUES (1, 'apple')"));
        aside.execute(QStringLiteral("CREATE TABLE tried (id INT) ENGINE=InnoDB"));
        aside.execute(QStringLiteral("CREATE TRIGGER goods_keep BEFORE UPDATE ON goods FOR EACH ROW "
                                     "BEGIN SET NEW.product = OLD.product; INSERT INTO tried VALUES (OLD.id); END"));
        Recordset rs = openGoods(QStringLiteral("SELECT id, product FROM goods"));
        decideResultWritePlan(rs, aside);
        rs.setField("product", Variant("peach"));
        QString description;
        EXPECT_NE(errorNumber([&] { rs.update(); }, &description), 0);
        EXPECT_TRUE(description.contains(QLatin1String("did not store the change"))) << description.toStdString();
        EXPECT_EQ(goods(), QStringList{"1|apple"});
        EXPECT_EQ(db->raw(QStringLiteral("SELECT COUNT(*) FROM tried")), QStringList{"0"});
    }
}

// A MariaDB session that may not read the tables' InnoDB ids (no PROCESS privilege) writes the
// rows whose identity the program's own session read with it: the write asks the identity apart,
// as that session may, and reaches the one row shown.
TEST_F(RowWriterTest, OnMariadbASessionWithoutTheProcessPrivilegeStillWritesTheRowShown)
{
    const KeyedDatabase *db = mariadbOf(databases);
    if (!db)
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC)";
    const auto asUser = [&](const QString &user) {
        return QString(db->connection)
            .replace(QRegularExpression(QStringLiteral("Uid=[^;]*"), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("Uid=") + user);
    };
    // The test servers' root account, which may grant, makes a user of the test's own.
    Connection root;
    try {
        root.open(asUser(QStringLiteral("root")));
    } catch (const ComError &error) {
        GTEST_SKIP() << "the MariaDB server's root account cannot be reached to make a user without the PROCESS "
                        "privilege: "
                     << error.description().toStdString();
    }
    const QString database = db->raw(QStringLiteral("SELECT DATABASE()")).value(0);
    const QString user = QStringLiteral("kavo_np_") + database.right(8);
    root.execute(QStringLiteral("CREATE USER '%1'@'127.0.0.1'").arg(user));
    struct DropUser
    {
        Connection &root;
        QString user;
        ~DropUser()
        {
            try {
                root.execute(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(user));
            } catch (const ComError &) {
                // The server's users are its own; a user left behind holds no rights elsewhere.
            }
        }
    } dropUser{root, user};
    root.execute(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'127.0.0.1'").arg(database, user));
    Connection writer;
    writer.open(asUser(user));
    EXPECT_NE(errorNumber([&] { writer.execute(QStringLiteral("SELECT * FROM information_schema.INNODB_SYS_TABLES")); }), 0);

    // A plain name, which the InnoDB dictionary lists as it is.
    writer.execute(QStringLiteral("CREATE TABLE goods (id INT PRIMARY KEY, product VARCHAR(20)) ENGINE=InnoDB"));
    writer.execute(QStringLiteral("INSERT INTO goods VALUES (1, 'apple'), (2, 'apple'), (3, 'plum')"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT id, product FROM goods ORDER BY id"), writer, adOpenKeyset, adLockOptimistic);
    // The rows' identity is read by the program's own session, which may read the InnoDB id.
    Connection aside;
    aside.open(db->connection);
    decideResultWritePlan(rs, aside);
    rs.moveNext();
    rs.setField("product", Variant("peach"));
    QString description;
    EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), 0) << description.toStdString();
    EXPECT_EQ(db->raw(QStringLiteral("SELECT id, product FROM goods ORDER BY id")),
              (QStringList{"1|apple", "2|peach", "3|plum"}));

    // Asked by a session of the same user, the table's identity is the second it was made, which a
    // rename sets too: a twin renamed into the name cannot be told from the table altered in place,
    // and the edit is refused in those words rather than written to either.
    Connection sameUser;
    sameUser.open(asUser(user));
    writer.execute(QStringLiteral("CREATE TABLE goods_twin LIKE goods"));
    writer.execute(QStringLiteral("INSERT INTO goods_twin SELECT * FROM goods"));
    Recordset read;
    read.open(QStringLiteral("SELECT id, product FROM goods ORDER BY id"), writer, adOpenKeyset, adLockOptimistic);
    decideResultWritePlan(read, sameUser);
    // The rename falls in a later second than the one the rows' table was made in, as any rename
    // after a read of a table made earlier does.
    while (db->raw(QStringLiteral("SELECT UNIX_TIMESTAMP() > UNIX_TIMESTAMP(CREATE_TIME) FROM "
                                  "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'goods'"))
               .value(0)
           != QLatin1String("1"))
        QThread::msleep(100);
    sameUser.execute(QStringLiteral("RENAME TABLE goods TO goods_old, goods_twin TO goods"));
    read.setField("product", Variant("pear"));
    EXPECT_EQ(errorNumber([&] { read.update(); }, &description), adoErr::RowNotFound) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("cannot tell which"))) << description.toStdString();
    for (const QString &table : {QStringLiteral("goods"), QStringLiteral("goods_old")})
        EXPECT_EQ(db->raw(QStringLiteral("SELECT id, product FROM %1 ORDER BY id").arg(table)),
                  (QStringList{"1|apple", "2|peach", "3|plum"}))
            << table.toStdString();
}

// A MariaDB table whose name needs quoting is told by its InnoDB id as well: a twin made in the
// same second and swapped in under the name since the rows were read receives nothing, and the
// words name where the table read went, as the user writes the name.
TEST_F(RowWriterTest, OnMariadbATableSwappedInUnderAQuotedNameReceivesNothing)
{
    const KeyedDatabase *db = mariadbOf(databases);
    if (!db)
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC)";
    Connection aside;
    aside.open(db->connection);
    aside.execute(QStringLiteral("CREATE TABLE `order-twin` LIKE %1").arg(db->table));
    aside.execute(QStringLiteral("INSERT INTO `order-twin` SELECT * FROM %1").arg(db->table));
    Recordset rs = openWritable(*db, QStringLiteral("SELECT order_id, line_no, product FROM %1 WHERE order_id = 8"));
    decideResultWritePlan(rs, aside);
    aside.execute(QStringLiteral("RENAME TABLE %1 TO `order lines@old`, `order-twin` TO %1").arg(db->table));
    rs.setField("product", Variant("peach"));
    QString description;
    EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), adoErr::RowNotFound) << description.toStdString();
    const QString database = db->raw(QStringLiteral("SELECT DATABASE()")).value(0);
    EXPECT_TRUE(description.contains(QStringLiteral("that one may be %1.order lines@old now").arg(database)))
        << description.toStdString();
    const QStringList stored{"7|1|apple", "7|2|apple", "7|3|plum", "8|1|pear"};
    EXPECT_EQ(RowWriterTest::stored(*db), stored);
    EXPECT_EQ(db->raw(QStringLiteral("SELECT order_id, line_no, product FROM `order lines@old` ORDER BY order_id, line_no")),
              stored);
}
