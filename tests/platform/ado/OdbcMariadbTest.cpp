// The ODBC provider against the test command's MariaDB, where a database is a catalog: the
// rowsets stay in the connection's own database, sizes beyond the integer range, unsigned
// and auto-increment columns, and writing back a row whose values did not change.
#include "platform/ado/AsideSession.h"
#include "platform/ado/Command.h"
#include "platform/ado/Field.h"
#include "platform/ado/MariadbPlanDialogue.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <QRandomGenerator>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace ado;

class OdbcMariadbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString server = mariadbOdbcConnectionString();
        if (server.isEmpty())
            GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
        database = QStringLiteral("kavo_ado_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        admin.open(server);
        admin.execute(QStringLiteral("CREATE DATABASE ") + database);
        cn.open(withDatabase(server, database));
        for (const char *statement : {
                 "CREATE TABLE orders (order_id INT AUTO_INCREMENT PRIMARY KEY, customer VARCHAR(40) NOT NULL,"
                 " notes LONGTEXT, doc JSON, picture LONGBLOB, big BIGINT UNSIGNED, flag TINYINT(1),"
                 " placed DATETIME(3), at_time TIME, made YEAR, kind ENUM('a','b'), tags SET('x','y'),"
                 " doubled INT AS (order_id * 2) VIRTUAL)",
                 "CREATE VIEW order_names AS SELECT order_id, customer FROM orders"})
            cn.execute(QString::fromLatin1(statement));
    }
    void TearDown() override
    {
        if (cn.isOpen())
            cn.close();
        if (!admin.isOpen())
            return;
        for (const QString &name : others)
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
    }
    // A second database beside the test's, dropped with it.
    QString otherDatabase(const QString &suffix)
    {
        const QString name = database + suffix;
        admin.execute(QStringLiteral("CREATE DATABASE ") + name);
        others << name;
        return name;
    }

    QString database;
    QStringList others;
    Connection admin, cn;
};

TEST_F(OdbcMariadbTest, RowsetsListOnlyTheConnectionsOwnDatabase)
{
    EXPECT_EQ(rowsAsText(cn.openSchema(adSchemaTables), {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}),
              (QList<QStringList>{{database, "~", "orders", "TABLE"}, {database, "~", "order_names", "VIEW"}}));
    // Restricted by name only, the table is found in the connection's database.
    EXPECT_EQ(rowsAsText(cn.openSchema(adSchemaColumns, {Variant(), Variant(), Variant("orders"), Variant("customer")}),
                         {"TABLE_CATALOG", "COLUMN_NAME"}),
              (QList<QStringList>{{database, "customer"}}));
    EXPECT_EQ(rowsAsText(cn.openSchema(adSchemaPrimaryKeys, {Variant(), Variant(), Variant("orders")}), {"COLUMN_NAME"}),
              (QList<QStringList>{{"order_id"}}));
    // Views come from the tables list; a procedure's result columns are asked without an error.
    EXPECT_EQ(rowsAsText(cn.openSchema(adSchemaViews), {"TABLE_CATALOG", "TABLE_NAME"}),
              (QList<QStringList>{{database, "order_names"}}));
    EXPECT_NO_THROW(cn.openSchema(adSchemaProcedureColumns));
}

TEST_F(OdbcMariadbTest, ColumnsOfEveryKindAreDescribedWithoutAnOverflow)
{
    const auto columns = rowsAsText(cn.openSchema(adSchemaColumns, {Variant(), Variant(), Variant("orders")}),
                                    {"COLUMN_NAME", "DATA_TYPE", "COLUMN_FLAGS", "CHARACTER_MAXIMUM_LENGTH"});
    ASSERT_EQ(columns.size(), 13);
    // The auto-increment key is neither updatable nor nullable, whatever the driver says of it.
    EXPECT_EQ(columns[0], (QStringList{"order_id", "3", "16", "~"}));
    // LONGTEXT and JSON report 4294967295 characters: stored as the largest size.
    EXPECT_EQ(columns[2], (QStringList{"notes", "203", "228", "2147483647"}));
    EXPECT_EQ(columns[3][3], "2147483647");
    EXPECT_EQ(columns[5][1], "21") << "BIGINT UNSIGNED";
}

TEST_F(OdbcMariadbTest, UnsignedValuesAndUnchangedRowsRoundTrip)
{
    cn.execute("INSERT INTO orders (customer, big) VALUES ('Ann', 18446744073709551615), ('Bob', 7)");
    Recordset rs;
    rs.open(QStringLiteral("SELECT order_id, customer, big FROM orders ORDER BY order_id"), cn, adOpenKeyset,
            adLockOptimistic);
    EXPECT_DOUBLE_EQ(rs.field("big").toDouble(), 18446744073709551615.0);
    // Its text keeps every digit, so a page that shows the value and writes it back keeps it.
    EXPECT_EQ(rs.field("big").toString(), QStringLiteral("18446744073709551615"));
    // Writing back the values the row already holds finds the row (the server counts it as
    // not changed).
    rs.setField("customer", Variant("Ann"));
    EXPECT_NO_THROW(rs.update());
    rs.moveNext();
    EXPECT_EQ(rs.field("big").toLong(), 7);
    rs.setField("customer", Variant("Bea"));
    rs.update();
    Recordset check;
    check.open(QStringLiteral("SELECT customer FROM orders ORDER BY order_id"), cn);
    EXPECT_EQ(rowsAsText(check, {"customer"}), (QList<QStringList>{{"Ann"}, {"Bea"}}));
}

// Decimals keep every digit the server holds (a longer one than a Decimal holds as its text), a
// bigint beyond a double's exact range stays whole, and writing a row back with the values it was
// read with stores them unchanged, as the driver itself reads them.
TEST_F(OdbcMariadbTest, ExactNumbersReadAndWriteBackEveryDigit)
{
    cn.execute("CREATE TABLE exact (id INT PRIMARY KEY, fixed DECIMAL(18,6), wide DECIMAL(28,10), huge DECIMAL(65,20),"
               " big BIGINT)");
    cn.execute("INSERT INTO exact VALUES (1, 123456789012.123456, 123456789012345678.9012345678,"
               " 123456789012345678901234567890.12345678901234567890, 9007199254740993),"
               " (2, -0.000001, 0.5, 0, -9223372036854775808)");
    const QString raw = QStringLiteral("SELECT id, fixed, wide, huge, big FROM exact ORDER BY id");
    const QString connection = withDatabase(mariadbOdbcConnectionString(), database);
    const QStringList stored = rawOdbcRows(connection, raw);
    ASSERT_EQ(stored.size(), 2);
    Recordset rs;
    rs.open(raw, cn, adOpenKeyset, adLockOptimistic);
    EXPECT_EQ(rowsAsText(rs, {"fixed", "wide", "huge", "big"}),
              (QList<QStringList>{{"123456789012.123456", "123456789012345678.9012345678",
                                   "123456789012345678901234567890.12345678901234567890", "9007199254740993"},
                                  {"-0.000001", "0.5", "0", "-9223372036854775808"}}));
    rs.moveFirst();
    for (; !rs.eof(); rs.moveNext()) {
        for (const char *column : {"fixed", "wide", "huge", "big"})
            rs.setField(column, rs.field(column));
        rs.update();
    }
    EXPECT_EQ(rawOdbcRows(connection, raw), stored);
    rs.moveFirst();
    rs.setField("fixed", Variant("123456789012.654321"));
    rs.update();
    EXPECT_EQ(rawOdbcRows(connection, QStringLiteral("SELECT fixed FROM exact WHERE id = 1")),
              QStringList({"123456789012.654321"}));
}

// The driver writes output values as narrow text whatever the buffer: they are bound so and
// read back as their types.
TEST_F(OdbcMariadbTest, OutputParametersOfAProcedureComeBackAsTheirValues)
{
    cn.execute(QStringLiteral("CREATE PROCEDURE totals(IN a INT, OUT b INT, OUT c DECIMAL(10,2), OUT d DATETIME, "
                              "OUT e VARCHAR(20), INOUT f INT) BEGIN SET b = a + 4; SET c = 12.5; "
                              "SET d = '2026-03-04 10:30:15'; SET e = 'O''Neil \\\\ x'; SET f = f * 2; END"));
    Command call;
    call.setActiveConnection(cn);
    call.setCommandText(QStringLiteral("totals"));
    call.setCommandType(adCmdStoredProc);
    call.appendParameter(Parameter(QStringLiteral("a"), adInteger, adParamInput, 0, Variant(3)));
    call.appendParameter(Parameter(QStringLiteral("b"), adInteger, adParamOutput));
    call.appendParameter(Parameter(QStringLiteral("c"), adDecimal, adParamOutput));
    call.appendParameter(Parameter(QStringLiteral("d"), adDBTimeStamp, adParamOutput));
    call.appendParameter(Parameter(QStringLiteral("e"), adVarWChar, adParamOutput, 20));
    call.appendParameter(Parameter(QStringLiteral("f"), adInteger, adParamInputOutput, 0, Variant(21)));
    call.execute();
    EXPECT_EQ(call.parameter(QStringLiteral("b")).value().toLong(), 7);
    EXPECT_DOUBLE_EQ(call.parameter(QStringLiteral("c")).value().toDouble(), 12.5);
    EXPECT_EQ(call.parameter(QStringLiteral("d")).value().toDateTime(),
              QDateTime(QDate(2026, 3, 4), QTime(10, 30, 15)));
    EXPECT_EQ(call.parameter(QStringLiteral("e")).value().toString(), QStringLiteral("O'Neil \\ x"));
    EXPECT_EQ(call.parameter(QStringLiteral("f")).value().toLong(), 42);
}

// Without a table named, the key, index and foreign-key rowsets of the connection's database come
// from one catalog query each; each table's rows must be the ones the driver gives for it alone.
// The foreign keys are every one the catalog holds, also one that refers to an index of its
// parent that is not the primary key, read whole or by either of its tables.
TEST_F(OdbcMariadbTest, WholeDatabaseKeyRowsetsEqualTheTablesOwnReads)
{
    for (const char *statement : {
             "CREATE TABLE order_lines (line_no INT NOT NULL, order_id INT NOT NULL, code CHAR(3),"
             " qty INT, PRIMARY KEY (order_id, line_no), UNIQUE KEY lines_code (code, qty),"
             " KEY lines_qty (qty), CONSTRAINT lines_order FOREIGN KEY (order_id) REFERENCES orders (order_id)"
             " ON DELETE RESTRICT)",
             "CREATE TABLE `Mixed Case` (`Key` INT PRIMARY KEY, order_id INT, line_no INT, code CHAR(3),"
             " CONSTRAINT mixed_line FOREIGN KEY (order_id, line_no) REFERENCES order_lines (order_id, line_no)"
             " ON DELETE CASCADE ON UPDATE SET NULL,"
             " CONSTRAINT mixed_code FOREIGN KEY (code) REFERENCES order_lines (code))"})
        cn.execute(QString::fromLatin1(statement));
    const Variant none;
    const QStringList tables = {"orders", "order_lines", "Mixed Case"};
    expectWholeReadsEqualTableReads(
        cn, tables,
        {{"primary keys", adSchemaPrimaryKeys, {}, [&](const QString &t) { return QList<Variant>{none, none, t}; }},
         {"indexes", adSchemaIndexes, {}, [&](const QString &t) { return QList<Variant>{none, none, none, none, t}; }},
         {"foreign keys", adSchemaForeignKeys, {},
          [&](const QString &t) { return QList<Variant>{none, none, none, none, none, t}; }},
         {"foreign keys by the table they refer to", adSchemaForeignKeys, {},
          [&](const QString &t) { return QList<Variant>{none, none, t}; }}});
    EXPECT_EQ(rowsAsText(cn.openSchema(adSchemaForeignKeys, {none, none, Variant("order_lines")}),
                         {"FK_TABLE_NAME", "FK_NAME", "ORDINAL", "PK_COLUMN_NAME", "FK_COLUMN_NAME", "UPDATE_RULE",
                          "DELETE_RULE", "PK_NAME"}),
              QList<QStringList>({{"Mixed Case", "mixed_code", "1", "code", "code", "NO ACTION", "NO ACTION", "lines_code"},
                                  {"Mixed Case", "mixed_line", "1", "order_id", "order_id", "SET NULL", "CASCADE", "PRIMARY"},
                                  {"Mixed Case", "mixed_line", "2", "line_no", "line_no", "SET NULL", "CASCADE", "PRIMARY"}}));
}

// Opening rows writable leaves the session's answers about its statement as a read-only Open
// does: the count SQL_CALC_FOUND_ROWS kept and the statement's warnings; the rows are still
// written, and a swap of the table after the Open is still told.
TEST_F(OdbcMariadbTest, AWritableOpenLeavesTheSessionsAnswersAsTheStatementLeftThem)
{
    cn.execute(QStringLiteral("CREATE TABLE fr (id INT PRIMARY KEY, v VARCHAR(10))"));
    cn.execute(QStringLiteral("INSERT INTO fr VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')"));
    // Every row holds a text compared as a number: each comparison warns.
    const QString query = QStringLiteral("SELECT SQL_CALC_FOUND_ROWS id, v FROM fr WHERE v = 0 ORDER BY id LIMIT 1");
    const auto answers = [&] {
        Recordset found;
        found.open(QStringLiteral("SELECT FOUND_ROWS() AS n"), cn);
        return rowsAsText(found, {"n"}).value(0).value(0);
    };
    const auto warnings = [&] {
        Recordset shown;
        shown.open(QStringLiteral("SHOW WARNINGS"), cn);
        return rowsAsText(shown, {"Code"}).size();
    };
    for (LockTypeEnum lock : {adLockReadOnly, adLockOptimistic, adLockPessimistic}) {
        SCOPED_TRACE(int(lock));
        Recordset rs;
        rs.open(query, cn, adOpenStatic, lock);
        ASSERT_FALSE(rs.eof());
        EXPECT_GT(warnings(), 0);
        rs.close();
        rs.open(query, cn, adOpenStatic, lock);
        EXPECT_EQ(answers(), QStringLiteral("4"));
        if (lock != adLockReadOnly) {
            rs.setField("v", Variant("e"));
            QString description;
            EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), 0) << description.toStdString();
            EXPECT_EQ(rawOdbcRows(withDatabase(mariadbOdbcConnectionString(), database),
                                  QStringLiteral("SELECT v FROM fr WHERE id = 1")),
                      QStringList{QStringLiteral("e")});
            cn.execute(QStringLiteral("UPDATE fr SET v = 'a' WHERE id = 1"));
        }
    }
}

TEST_F(OdbcMariadbTest, RowsReadAfterUseAreJudgedAndWrittenInTheDatabaseTheSessionUses)
{
    // The same table in the connection's database and in another the session switches to; only
    // the other holds a view of it, so its statements can be planned only there.
    const QString other = otherDatabase(QStringLiteral("_use"));
    cn.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(10))"));
    cn.execute(QStringLiteral("INSERT INTO t VALUES (1, 'home'), (2, 'home')"));
    Connection there;
    there.open(withDatabase(mariadbOdbcConnectionString(), other));
    there.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(10))"));
    there.execute(QStringLiteral("INSERT INTO t VALUES (1, 'away'), (2, 'away')"));
    there.execute(QStringLiteral("CREATE VIEW tv AS SELECT id AS vid FROM t"));
    const auto stored = [&](const QString &in) {
        return rawOdbcRows(withDatabase(mariadbOdbcConnectionString(), in), QStringLiteral("SELECT v FROM t ORDER BY id"));
    };
    // Opened after USE, a row of the table is written into the database the session uses.
    cn.execute(QStringLiteral("USE ") + other);
    Recordset rs;
    rs.open(QStringLiteral("SELECT id, v FROM t WHERE id = 1"), cn, adOpenStatic, adLockPessimistic);
    ASSERT_FALSE(rs.eof());
    rs.setField("v", Variant("e"));
    QString description;
    EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), 0) << description.toStdString();
    EXPECT_EQ(stored(other), (QStringList{"e", "away"}));
    EXPECT_EQ(stored(database), (QStringList{"home", "home"}));
    rs.close();

    // A statement only the database's plan can judge is judged after USE as in a session that
    // began in that database: the same outcome, in the same words.
    const QString joined = QStringLiteral("SELECT id, v FROM t JOIN tv ON tv.vid = t.id WHERE id = 2");
    const auto edit = [&](Connection &session) {
        Recordset rows;
        rows.open(joined, session, adOpenStatic, adLockPessimistic);
        QString words;
        const long error = errorNumber(
            [&] {
                rows.setField("v", Variant("x"));
                rows.update();
            },
            &words);
        return QStringLiteral("%1 %2").arg(error).arg(words);
    };
    const QString begun = edit(there);
    there.execute(QStringLiteral("UPDATE t SET v = 'away' WHERE id = 2"));
    EXPECT_EQ(edit(cn), begun);
    EXPECT_EQ(stored(database), (QStringList{"home", "home"}));
}

TEST_F(OdbcMariadbTest, RowsOfAViewNamedAsATableOfAnotherDatabaseAreNotWrittenIntoThatTable)
{
    // MariaDB describes the view's column v by the view's name and the database beneath it, so it
    // looks like viewed.v of this database, while it shows viewed.w (both hold the same value, so
    // the value read finds the row either way). Only rows read by the table's bare name in its own
    // database are the table's. (A name no other test gives a table: a view of it anywhere on the
    // server makes such a table's rows read by a qualified name read-only.)
    const QString other = otherDatabase(QStringLiteral("_view"));
    cn.execute(QStringLiteral("CREATE TABLE viewed (id INT PRIMARY KEY, v VARCHAR(10), w VARCHAR(10))"));
    cn.execute(QStringLiteral("INSERT INTO viewed VALUES (1, 's', 's')"));
    admin.execute(QStringLiteral("CREATE VIEW %1.viewed AS SELECT id, w AS v FROM %2.viewed").arg(other, database));
    const auto stored = [&] {
        return rawOdbcRows(withDatabase(mariadbOdbcConnectionString(), database),
                           QStringLiteral("SELECT v, w FROM viewed"));
    };
    struct Case
    {
        const char *use;   // the database the session is in, when not the table's
        const char *query; // %1: the view's database
        bool written;
    };
    const Case cases[] = {
        {"", "SELECT id, v FROM viewed", true},
        {"", "SELECT id, v FROM %1.viewed", false},
        {"other", "SELECT id, v FROM viewed", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.use) + " " + c.query);
        Connection session;
        session.open(withDatabase(mariadbOdbcConnectionString(), *c.use ? other : database));
        Recordset rs;
        const QString query = QString::fromLatin1(c.query);
        rs.open(query.contains(QLatin1String("%1")) ? query.arg(other) : query, session, adOpenStatic,
                adLockPessimistic);
        ASSERT_FALSE(rs.eof());
        rs.setField("v", Variant("x"));
        QString description;
        const long error = errorNumber([&] { rs.update(); }, &description);
        if (c.written) {
            EXPECT_EQ(error, 0) << description.toStdString();
            EXPECT_EQ(stored(), QStringList{QStringLiteral("x|s")});
            cn.execute(QStringLiteral("UPDATE viewed SET v = 's' WHERE id = 1"));
        } else {
            EXPECT_NE(error, 0);
            EXPECT_TRUE(description.contains(other)) << description.toStdString();
            EXPECT_EQ(stored(), QStringList{QStringLiteral("s|s")});
        }
    }
}

TEST_F(OdbcMariadbTest, TheProgramsOwnSessionAsksAboutNamesWithQuotesAndBackslashesInEveryMode)
{
    // Each name beside a decoy its value would name if a quote or a backslash were read otherwise
    // than written; the program's own session answers for the named table alone, whichever of the
    // modes that change how quotes and backslashes read it is in.
    const QStringList names{QStringLiteral("q'uote"), QStringLiteral("back\\slash"), QStringLiteral("bo\\'th"),
                            QString::fromUtf8("\xc3\xbc\\'ber")};
    const QStringList decoys{QStringLiteral("quote"), QStringLiteral("backslash"), QStringLiteral("bo'th"),
                             QStringLiteral("both")};
    for (const QString &name : names)
        cn.execute(QStringLiteral("CREATE TABLE `%1` (id INT PRIMARY KEY, v VARCHAR(10))").arg(name));
    for (const QString &decoy : decoys)
        cn.execute(QStringLiteral("CREATE TABLE `%1` (other INT)").arg(decoy));
    const char *const modes[] = {"", "NO_BACKSLASH_ESCAPES", "ANSI_QUOTES", "NO_BACKSLASH_ESCAPES,ANSI_QUOTES"};
    for (const char *mode : modes) {
        SCOPED_TRACE(mode);
        AsideSession aside(cn);
        ASSERT_TRUE(aside.isOpen());
        aside.connection().execute(QStringLiteral("SET SESSION sql_mode = '%1'").arg(QLatin1String(mode)));
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            ColumnInfo column;
            column.baseCatalogName = database;
            column.baseTableName = name;
            const std::optional<MariadbPlanAnswers> answers = askMariadbPlan(aside.connection().provider(), column);
            ASSERT_TRUE(answers.has_value());
            EXPECT_TRUE(answers->found);
            EXPECT_EQ(answers->type, QStringLiteral("BASE TABLE"));
            EXPECT_EQ(answers->key, QStringList{QStringLiteral("id")});
            QStringList columns = answers->columns.keys();
            columns.sort();
            EXPECT_EQ(columns, (QStringList{QStringLiteral("ID"), QStringLiteral("V")}));
            EXPECT_FALSE(answers->identity.isEmpty());
        }
        // Its mode is not one the next user of the session expects.
        aside.discard();
    }
}

TEST_F(OdbcMariadbTest, EachRecordSetOpenedForWritingIsAnsweredForTheTableAsItIsThen)
{
    // The program's own session keeps its catalogue question prepared from one record set to the
    // next: each record set is still answered for the table as it is when its rows are read.
    cn.execute(QStringLiteral("CREATE TABLE kept (id INT PRIMARY KEY, v VARCHAR(10))"));
    cn.execute(QStringLiteral("INSERT INTO kept VALUES (1, 'a')"));
    const auto edit = [&](const char *column, const char *value) {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM kept"), cn, adOpenStatic, adLockOptimistic);
        QString words;
        const long error = errorNumber(
            [&] {
                rs.setField(column, Variant(value));
                rs.update();
            },
            &words);
        return QStringLiteral("%1 %2").arg(error).arg(words);
    };
    const auto stored = [&] {
        return rawOdbcRows(withDatabase(mariadbOdbcConnectionString(), database),
                           QStringLiteral("SELECT id, v, g FROM kept"));
    };
    EXPECT_EQ(edit("v", "b"), QStringLiteral("0 "));
    cn.execute(QStringLiteral("ALTER TABLE kept ADD COLUMN g VARCHAR(20) AS (CONCAT(v, '!')) VIRTUAL"));
    const QString computed = edit("g", "x");
    EXPECT_TRUE(computed.contains(QLatin1String("computes the values of g"))) << computed.toStdString();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1|b|b!")});
    cn.execute(QStringLiteral("ALTER TABLE kept DROP COLUMN g, ADD COLUMN g VARCHAR(20)"));
    EXPECT_EQ(edit("g", "y"), QStringLiteral("0 "));
    // Made again with another key, the table's rows are found by the key it has now.
    cn.execute(QStringLiteral("DROP TABLE kept"));
    cn.execute(QStringLiteral("CREATE TABLE kept (id INT, v VARCHAR(10) PRIMARY KEY, g VARCHAR(20))"));
    cn.execute(QStringLiteral("INSERT INTO kept VALUES (1, 'k', 'y'), (1, 'l', 'y')"));
    EXPECT_EQ(edit("g", "z"), QStringLiteral("0 "));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1|k|z"), QStringLiteral("1|l|y")}));
}
