// A transaction the user begins with a statement (BEGIN, START TRANSACTION) on SQLite, PostgreSQL
// and MariaDB: the data layer's own writes and transactions inside it never end it, other
// sessions see nothing of it until the user's COMMIT, and the user's last word decides what is
// stored. A COMMIT or ROLLBACK that the database says did nothing is not reported as done.
#include "platform/ado/Recordset.h"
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

const QString tooManyRows = QStringLiteral("Key column information is insufficient or incorrect.");

struct Database
{
    const char *name;
    QString connection;
    QString prefix;                 // before a table's name: the test's own schema, where it has one
    QString begin;                  // the statement that begins a transaction, as a user types it
    bool reportsEmptyEnd;           // whether the database says so of a COMMIT or ROLLBACK without a transaction
    std::function<QStringList(const QString &sql)> raw; // another session, through the database's own client
    std::function<void()> drop;
};

} // namespace

class UserTransactionTest : public SqliteFixture
{
protected:
    void SetUp() override
    {
        const QString file = path();
        open().close();
        databases.append({"SQLite", connectionString(), QString(), QStringLiteral("BEGIN"), true,
                          [file](const QString &sql) { return rawSqliteRows(file, sql); }, {}});
        for (const ServerPlace &place : serverPlaces("kavo_ut_")) {
            const bool postgres = QLatin1String(place.name) == QLatin1String("PostgreSQL");
            databases.append({place.name, place.connection, place.prefix,
                              postgres ? QStringLiteral("BEGIN") : QStringLiteral("START TRANSACTION"), postgres,
                              place.raw, place.drop});
        }
    }
    void TearDown() override
    {
        for (const Database &db : databases)
            if (db.drop)
                db.drop();
    }

    static void createTables(const Database &db)
    {
        Connection cn;
        cn.open(db.connection);
        for (const char *sql : {"DROP TABLE IF EXISTS %1acct", "DROP TABLE IF EXISTS %1one_row",
                                "DROP TABLE IF EXISTS %1twin_rows", "CREATE TABLE %1acct (id INT PRIMARY KEY, bal INT)",
                                "INSERT INTO %1acct VALUES (1, 100)", "CREATE TABLE %1one_row (a INT, b VARCHAR(10))",
                                "INSERT INTO %1one_row VALUES (1, 'x')", "CREATE TABLE %1twin_rows (a INT, b VARCHAR(10))",
                                "INSERT INTO %1twin_rows VALUES (2, 'y'), (2, 'y')"})
            cn.execute(QString::fromLatin1(sql).arg(db.prefix));
    }
    // What another session reads: the balance, the keyless row and its twins.
    static QStringList seenByOthers(const Database &db)
    {
        return db.raw(QStringLiteral("SELECT bal FROM %1acct").arg(db.prefix))
             + db.raw(QStringLiteral("SELECT b FROM %1one_row").arg(db.prefix))
             + db.raw(QStringLiteral("SELECT b FROM %1twin_rows").arg(db.prefix));
    }

    QList<Database> databases;
};

TEST_F(UserTransactionTest, TheUsersLastWordDecidesAndNothingShowsBeforeIt)
{
    const QStringList before{"100", "x", "y", "y"};
    for (const Database &db : databases) {
        for (const char *lastWord : {"ROLLBACK", "COMMIT"}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(db.name), QLatin1String(lastWord)).toStdString());
            createTables(db);
            Connection cn;
            cn.open(db.connection);
            auto typed = [&cn](const QString &sql) { return cn.execute(sql, StatementsEnum::adStatementsOne); };
            typed(db.begin);
            typed(QStringLiteral("UPDATE %1acct SET bal = 0 WHERE id = 1").arg(db.prefix));
            EXPECT_EQ(seenByOthers(db), before);

            // A keyless row the values find alone is written inside the user's transaction.
            Recordset one;
            one.open(QStringLiteral("SELECT a, b FROM %1one_row").arg(db.prefix), cn, adOpenKeyset, adLockOptimistic);
            one.setField("b", Variant("edited"));
            QString description;
            EXPECT_EQ(errorNumber([&] { one.update(); }, &description), 0) << description.toStdString();
            EXPECT_EQ(seenByOthers(db), before);

            // Twin rows are refused, and the refusal undoes nothing of the user's.
            Recordset twins;
            twins.open(QStringLiteral("SELECT a, b FROM %1twin_rows").arg(db.prefix), cn, adOpenKeyset, adLockOptimistic);
            twins.setField("b", Variant("z"));
            EXPECT_EQ(errorNumber([&] { twins.update(); }, &description), -2147467259);
            EXPECT_TRUE(description.startsWith(tooManyRows)) << description.toStdString();
            twins.cancelUpdate();

            // A transaction of the program's own inside the user's is undone alone.
            cn.beginTrans();
            cn.execute(QStringLiteral("UPDATE %1acct SET bal = 50 WHERE id = 1").arg(db.prefix));
            cn.rollbackTrans();
            Recordset own;
            own.open(QStringLiteral("SELECT bal FROM %1acct").arg(db.prefix), cn);
            EXPECT_EQ(own.field("bal").toString(), QStringLiteral("0"));
            own.close();
            EXPECT_EQ(seenByOthers(db), before);

            typed(QString::fromLatin1(lastWord));
            const QStringList committed{"0", "edited", "y", "y"};
            EXPECT_EQ(seenByOthers(db), QLatin1String(lastWord) == QLatin1String("COMMIT") ? committed : before);

            // Said again, the word ends nothing: where the database says so, so does the layer.
            description.clear();
            const long again = errorNumber([&] { typed(QString::fromLatin1(lastWord)); }, &description);
            if (db.reportsEmptyEnd) {
                EXPECT_NE(again, 0);
                EXPECT_TRUE(description.contains(QLatin1String("no transaction"), Qt::CaseInsensitive))
                    << description.toStdString();
            }
        }
    }
}

// The program's own transaction, begun where the user has none, commits and rolls back as before.
TEST_F(UserTransactionTest, TheProgramsOwnTransactionStillEndsAsAsked)
{
    for (const Database &db : databases) {
        SCOPED_TRACE(db.name);
        createTables(db);
        Connection cn;
        cn.open(db.connection);
        cn.beginTrans();
        cn.execute(QStringLiteral("UPDATE %1acct SET bal = 7 WHERE id = 1").arg(db.prefix));
        EXPECT_EQ(db.raw(QStringLiteral("SELECT bal FROM %1acct").arg(db.prefix)), QStringList{"100"});
        cn.rollbackTrans();
        EXPECT_EQ(db.raw(QStringLiteral("SELECT bal FROM %1acct").arg(db.prefix)), QStringList{"100"});
        cn.beginTrans();
        cn.execute(QStringLiteral("UPDATE %1acct SET bal = 8 WHERE id = 1").arg(db.prefix));
        cn.commitTrans();
        EXPECT_EQ(db.raw(QStringLiteral("SELECT bal FROM %1acct").arg(db.prefix)), QStringList{"8"});
        // After it, statements commit one by one again.
        cn.execute(QStringLiteral("UPDATE %1acct SET bal = 9 WHERE id = 1").arg(db.prefix));
        EXPECT_EQ(db.raw(QStringLiteral("SELECT bal FROM %1acct").arg(db.prefix)), QStringList{"9"});
    }
}
