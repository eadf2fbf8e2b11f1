// MariaDB's statement kinds: only the kinds the driver reads right are run, every other kind is
// refused in words before it is sent (the driver crashes on the connection's next statement after
// rows it was not told of), and the program stays alive whatever the text.
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/MariadbResultForms.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlReader.h"
#include "platform/ado/StatementWords.h"
#include "platform/com/ComError.h"

#include "tests/support/MariadbRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace ado;

namespace {

// A forked child doing some work; its report comes through a pipe.
struct Child
{
    // Stays negative when there is no child to wait for: a failed pipe() returns the defaults and
    // a failed fork() yields -1. finishChild tests for this before it touches the pipe or calls
    // waitpid.
    pid_t pid = -1;
    // The parent's end of the report pipe. finishChild closes it, and a copied Child names the
    // same descriptor, so each started child is to be finished exactly once.
    int readEnd = -1;
};

// Forks and returns to the parent at once, so several children can run side by side until
// finishChild collects each. The work runs in the child's copy of memory: only the text it returns
// comes back, and any variable it changes stays unchanged in the parent. A connection the work
// needs is opened inside the work, so that parent and child do not share one.
Child startChild(const std::function<QString()> &work)
{
    // Index 0 is the end to read from and 1 the end to write to. The pipe has to exist before the
    // fork, as that is how both processes come to hold it.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        QByteArray report;
        // A std::exception that leaves the work becomes the report. Without the catch it would
        // unwind into the child's copy of the test that forked it, and the child would go on as a
        // second test runner.
        try {
            report = work().toUtf8();
        } catch (const std::exception &error) {
            report = QByteArray("exception: ") + error.what();
        }
        // A pipe holds a bounded amount, so a long report can block here until finishChild reads
        // it. The result is deliberately unused: a report that did not arrive shows up in the
        // parent as text that does not match.
        [[maybe_unused]] const auto written = write(pipeEnds[1], report.constData(), size_t(report.size()));
        // Ends the child without running exit handlers or static destructors and without flushing
        // stdio buffers. Those are copies of the parent's, and flushing them would print the test
        // runner's pending output a second time.
        _exit(0);
    }
    // The parent has to let go of its write end, since a read reports the end of the pipe only
    // once every write end is closed; finishChild would otherwise wait for ever. Closing it before
    // the next fork also keeps later children from inheriting it.
    close(pipeEnds[1]);
    return {child, pipeEnds[0]};
}

// What the child reported, or "signal N" when a signal ended it.
QString finishChild(const Child &child)
{
    if (child.pid < 0)
        return QStringLiteral("no child");
    // The bytes are collected whole and decoded only at the end, so a UTF-8 character split
    // between two reads of 512 bytes is not damaged.
    QByteArray report;
    char buffer[512];
    // Blocks until the child writes or its end of the pipe closes, which happens on a normal exit
    // and on death by a signal alike. Zero means the end and a negative value an error; both stop
    // the loop.
    for (ssize_t got; (got = read(child.readEnd, buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    close(child.readEnd);
    int status = 0;
    // Comes after the reading: a child blocked on a full pipe cannot exit, so waiting for it first
    // could hang both processes. The call also reaps the child, which would otherwise remain as a
    // zombie.
    waitpid(child.pid, &status, 0);
    // A signal wins over whatever the child had already written. A segmentation fault on Linux,
    // for example, gives "signal 11", which matches none of the outcomes the tests expect, so a
    // crash fails one case and the test program goes on to the next.
    if (WIFSIGNALED(status))
        return QStringLiteral("signal ") + QString::number(WTERMSIG(status));
    return QString::fromUtf8(report);
}

// Starts the work and waits for it before returning, so successive calls never overlap. The tests
// whose texts change the same rows rely on that order; the grammar test calls startChild and
// finishChild itself to run children in parallel.
QString outcomeInChild(const std::function<QString()> &work)
{
    return finishChild(startChild(work));
}

// Runs the setup (when given) and the text on a connection of its own, then SELECT 2 on the same
// connection: "refused: <the words>" or "ran" or "error", then "|" and the value SELECT 2 read.
QString runThenSelectTwo(const QString &connection, const QString &sql, const QString &setup = QString(),
                         const QString &database = QString())
{
    // Opened here, and so inside the child when run through startChild. The text and SELECT 2 have
    // to share this one connection, because harm done by the text shows only on the next statement
    // of the same connection.
    Connection cn;
    cn.open(connection);
    // The database is chosen before the setup runs, as the setup statements name their tables
    // without a database.
    if (!database.isEmpty())
        cn.execute(QStringLiteral("USE ") + database);
    if (!setup.isEmpty())
        cn.execute(setup);
    QString first = QStringLiteral("ran");
    try {
        cn.execute(sql);
    } catch (const ComError &error) {
        // A refusal is told from an error of the server or driver only by how the description
        // begins, so a change to that opening phrase has to be made here and in the other tests
        // that look for it. The full description is kept after "refused: ", which lets the caller
        // compare the exact words.
        first = error.description().startsWith(QLatin1String("The statement was not run:"))
                  ? QStringLiteral("refused: ") + error.description()
                  : QStringLiteral("error");
    }
    // Stands outside the try on purpose: a connection that cannot go on raises an error that
    // leaves this function, and so can never be taken for the acceptable "error|2".
    Recordset rs;
    rs.open(QStringLiteral("SELECT 2"), cn, adOpenStatic, adLockReadOnly);
    return first + QLatin1Char('|') + rs.field(0).toString();
}

// Opens the text as the query window does (one statement, rows or none) on a connection of its
// own after the setup statements, then SELECT 2 on the same connection: "<the first column's
// values, comma-separated>|<rows changed>|<SELECT 2's value>", or "error: <description>" and then
// "|" and SELECT 2's value.
QString rowsThenSelectTwo(const QString &connection, const QString &sql, const QStringList &setup)
{
    Connection cn;
    cn.open(connection);
    for (const QString &statement : setup)
        cn.execute(statement);
    QString first;
    try {
        Recordset rs;
        // Starts at -2, a value none of the expected outcomes holds. Statements that return rows
        // are expected to give -1, so an open that never set the count would be noticed.
        qint64 affected = -2;
        rs.open(sql, cn, adOpenKeyset, adLockOptimistic, adCmdText, StatementsEnum::adStatementsOne, &affected);
        QStringList values;
        // The recordset stays closed after a statement without rows, and field() is then not
        // touched. An UPDATE of one row therefore gives an empty first part, "|1", and a query
        // that reads 1 gives "1|-1".
        for (; rs.isOpen() && !rs.eof(); rs.moveNext())
            values << rs.field(0).toString();
        first = values.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(affected);
    } catch (const ComError &error) {
        first = QStringLiteral("error: ") + error.description();
    }
    // A second recordset on the same connection, again outside the try: if SELECT 2 cannot run,
    // the error leaves the function and does not become part of a normal outcome.
    Recordset two;
    two.open(QStringLiteral("SELECT 2"), cn, adOpenStatic, adLockReadOnly);
    return first + QLatin1Char('|') + two.field(0).toString();
}

// Classifies the text alone, with no server involved. The result is the name of the refused kind,
// or an empty string when the text may run.
QString refusedKind(const char *sql, const char *sqlMode)
{
    const QString text = QString::fromUtf8(sql);
    // The SQL mode is turned into quoting rules for the reader, since the mode decides where a
    // quoted text ends and therefore which words count as code.
    return refusedMariadbKind(
        StatementWords(text, SqlReader(SqlDialect::MariaDB, mysqlQuoting(QString::fromLatin1(sqlMode)))));
}

// One way of naming the driver in a connection string. The tests repeat their cases on each road,
// because a refusal has to hold however the driver was reached.
struct Road
{
    // Points at a string literal from mariadbRoads, so it outlives the list; it serves as the
    // trace label of a failing case.
    const char *name;
    QString connection;
};

// The given server string is used as it stands for the first road only; the other two are built by
// the support helpers. Each test passes a data source name of its own. Some checks count on there
// being three roads, so a road added here changes their expected numbers.
QList<Road> mariadbRoads(const QString &server, const QString &dataSource)
{
    return {
        {"named driver", server},
        {"data source of the test's own", mariadbDataSource(dataSource, QStringLiteral("0"))},
        {"driver file", QStringLiteral("Driver=") + mariadbDriverFile() + QLatin1Char(';') + mariadbServerPairs()},
    };
}

} // namespace

// Needs no server: each text goes through refusedKind and the name of the refused kind is
// compared. This is also where SHUTDOWN is covered, as it must not be sent to a real server.
TEST(MariadbResultForms, OnlyTheKindsTheDriverReadsRightRunAndTheOthersAreNamed)
{
    // An empty refused means that the text may run. The names are compared exactly, so "HANDLER
    // ... READ" stands for each form of that statement, whatever table or key it names.
    struct Case { const char *sql; const char *sqlMode; const char *refused; };
    // The pairs that differ only in the mode show why it matters. In sql_mode='\' FOR SELECT 1 --
    // ' a backslash normally escapes the second quote, so the literal runs on to the last quote
    // and no FOR is seen: nothing is refused. Under NO_BACKSLASH_ESCAPES the literal is the single
    // backslash, FOR SELECT follows as code, and the text is refused. ANSI_QUOTES does the same
    // for double quotes, which then enclose an identifier.
    const Case cases[] = {
        {"CACHE INDEX t IN default", "", "CACHE INDEX"},
        {"cache index t in default", "", "CACHE INDEX"},
        {"LOAD INDEX INTO CACHE t", "", "LOAD INDEX"},
        {"load index into cache t ignore leaves", "", "LOAD INDEX"},
        {"LOAD INDEX INTO CACHE t KEY (PRIMARY)", "", "LOAD INDEX"},
        {"/*! CACHE INDEX t IN default */", "", "CACHE INDEX"},
        {"/*M!100000 LOAD INDEX INTO CACHE t */", "", "LOAD INDEX"},
        {"SET STATEMENT max_statement_time=10 FOR LOAD INDEX INTO CACHE t", "", "SET STATEMENT ... FOR LOAD INDEX"},
        {"SET STATEMENT max_statement_time=10 FOR CACHE INDEX t IN default", "", "SET STATEMENT ... FOR CACHE INDEX"},
        {"HANDLER t READ FIRST", "", "HANDLER ... READ"},
        {"handler t read kb next", "", "HANDLER ... READ"},
        {"SET STATEMENT max_statement_time=10 FOR SELECT 1", "", "SET STATEMENT ... FOR SELECT"},
        {"set statement max_statement_time=10 for select 1", "", "SET STATEMENT ... FOR SELECT"},
        {"  /* why */ SET STATEMENT max_statement_time=10 FOR SELECT 1", "", "SET STATEMENT ... FOR SELECT"},
        {"set statement max_statement_time=10 for/*c*/select 1", "", "SET STATEMENT ... FOR SELECT"},
        {"SET STATEMENT sql_mode='for update' FOR SELECT 1", "", "SET STATEMENT ... FOR SELECT"},
        {"SET STATEMENT max_statement_time=10, sql_mode=(SELECT 'x') FOR (SELECT 1)", "",
         "SET STATEMENT ... FOR SELECT"},
        {"SET STATEMENT max_statement_time=10 FOR SHOW TABLES", "", "SET STATEMENT ... FOR SHOW"},
        {"SET STATEMENT max_statement_time=10 FOR CALL p()", "", "SET STATEMENT ... FOR CALL"},
        {"SET STATEMENT max_statement_time=10 FOR VALUES (1)", "", "SET STATEMENT ... FOR VALUES"},
        {"SET STATEMENT max_statement_time=10 FOR DELETE FROM t RETURNING a", "", "SET STATEMENT ... FOR DELETE"},
        // The session's own mode decides where a quoted text ends, and so what follows it.
        {"SET STATEMENT sql_mode='\\' FOR SELECT 1 -- '", "NO_BACKSLASH_ESCAPES", "SET STATEMENT ... FOR SELECT"},
        {"SET STATEMENT sql_mode='\\' FOR SELECT 1 -- '", "", ""},
        {"SET STATEMENT sql_mode=\"\\\" FOR SELECT 1 -- \"", "ANSI_QUOTES", "SET STATEMENT ... FOR SELECT"},
        {"SET STATEMENT sql_mode=\"\\\" FOR SELECT 1 -- \"", "", ""},
        {"VALUES (1)", "", "VALUES"},
        {"(VALUES (1)) UNION SELECT 2", "", "VALUES"},
        {"/*! VALUES (1) */", "", "VALUES"},
        {"HELP 'contents'", "", "HELP"},
        {"XA RECOVER", "", "XA RECOVER"},
        {"OPTIMIZE NO_WRITE_TO_BINLOG TABLE t", "", "OPTIMIZE"},
        {"REPAIR LOCAL TABLE t", "", "REPAIR"},
        {"SHUTDOWN", "", "SHUTDOWN"},
        {"EXECUTE s", "", "EXECUTE"},
        {"PREPARE s FROM 'SELECT 1'", "", "PREPARE"},
        {"EXECUTE IMMEDIATE 'SELECT 1'", "", "EXECUTE"},
        {"TABLE t", "", "TABLE"},
        {"lbl: LOOP LEAVE lbl; END LOOP", "", ""},
        {"lbl: SELECT 1", "", "LBL"},
        {"IF 1 THEN SELECT 1; END IF", "", ""},
        {"{? = call f()}", "", "{"},
        // Kinds that run.
        {"SET STATEMENT max_statement_time=10 FOR UPDATE t SET a = 2", "", ""},
        {"SET STATEMENT max_statement_time=10 FOR INSERT INTO t VALUES (1)", "", ""},
        {"SET STATEMENT max_statement_time=10 FOR DO 1", "", ""},
        {"SET STATEMENT max_statement_time=10 FOR INSERT INTO t VALUES ('RETURNING')", "", ""},
        {"SET @values = 1", "", ""},
        {"SELECT 1 UNION VALUES (2)", "", ""},
        {"WITH a AS (SELECT 1) SELECT * FROM a", "", ""},
        {"SELECT 'VALUES (1)'", "", ""},
        {"-- VALUES (1)\nSELECT 1", "", ""},
        {"# CACHE INDEX t IN default\nSELECT 1", "", ""},
        {"/* VALUES (1) */ SELECT 1", "", ""},
        {"XA START 'x'", "", ""},
        {"HANDLER t OPEN", "", ""},
        {"LOAD DATA INFILE 'f' INTO TABLE t", "", ""},
        {"INSERT INTO t VALUES (1) RETURNING a", "", ""},
        {"SHOW WARNINGS", "", ""},
        {"ANALYZE TABLE t", "", ""},
        {"{call p(1)}", "", ""},
        {"", "", ""},
        {"/* nothing */", "", ""},
    };
    for (const Case &c : cases) {
        // Both the text and the mode are traced, because some texts appear twice with different
        // modes and different answers.
        SCOPED_TRACE(c.sql);
        SCOPED_TRACE(c.sqlMode);
        EXPECT_EQ(refusedKind(c.sql, c.sqlMode), QString::fromUtf8(c.refused));
    }
}

// Each text runs in a forked child with its own connection, followed by SELECT 2. A refused kind
// must give exactly the refusal's words; any other may succeed or fail, as long as SELECT 2 still
// reads 2.
TEST(MariadbResultForms, EveryKindOfTheServersGrammarLeavesTheConnectionWorkingOrIsRefusedInWords)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    // A database of the test's own holds what the texts make and change.
    const QString database = QStringLiteral("kavo_kinds");
    {
        // The block ends this connection's life before the first fork, so no child inherits it.
        Connection cn;
        cn.open(server);
        // Clears what an interrupted earlier run may have left, as CREATE DATABASE would fail on
        // it.
        cn.execute(QStringLiteral("DROP DATABASE IF EXISTS kavo_kinds"));
        cn.execute(QStringLiteral("CREATE DATABASE kavo_kinds"));
        cn.execute(QStringLiteral("USE kavo_kinds"));
        // The second key, kb, is there for the HANDLER text that reads along a named key.
        cn.execute(QStringLiteral("CREATE TABLE kk_t (a INTEGER PRIMARY KEY, b INTEGER, KEY kb (b))"));
        cn.execute(QStringLiteral("INSERT INTO kk_t VALUES (1, 1), (2, 2)"));
        cn.execute(QStringLiteral("CREATE PROCEDURE kk_p() SELECT 1"));
        // Holds a statement that is refused when sent directly. The CALL of this procedure is
        // expected to be let through, since the kind is judged by the text sent and not by what
        // the procedure runs.
        cn.execute(QStringLiteral("CREATE PROCEDURE kk_optimize() OPTIMIZE TABLE kk_t"));
        cn.execute(QStringLiteral("CREATE FUNCTION kk_f() RETURNS INTEGER RETURN 1"));
        cn.execute(QStringLiteral("CREATE VIEW kk_v AS SELECT 1 AS a"));
    }
    // One text for each statement of MariaDB 10.11's grammar (sql_yacc.yy's top-level verbs, the
    // SHOW, CREATE, ALTER and DROP objects one by one), with the statement it needs before it on
    // the same connection. The server may refuse a text (no replication, no such plugin): what
    // counts is that the connection goes on. SHUTDOWN is only in the table above.
    struct Case { const char *setup; const char *sql; const char *refused; };
    // An empty refused accepts both "ran" and "error". That tolerance is needed: the children of a
    // batch work on the same tables at the same time, and objects made on one road are still there
    // on the next, so CREATE TABLE kk_made succeeds once and then fails. A setup statement, by
    // contrast, must succeed, because its failure is not caught in runThenSelectTwo.
    const Case cases[] = {
        {"", "SELECT 1", ""},
        {"", "(SELECT a FROM kk_t) UNION (SELECT 2)", ""},
        {"", "WITH RECURSIVE w AS (SELECT 1 AS n) SELECT * FROM w", ""},
        {"", "SELECT 5 INTO @v", ""},
        {"", "SELECT 1 UNION VALUES (2)", ""},
        {"", "VALUES (1)", "VALUES"},
        {"", "TABLE kk_t", "TABLE"},
        {"", "INSERT INTO kk_t VALUES (10, 10)", ""},
        {"", "INSERT INTO kk_t VALUES (11, 11) RETURNING a", ""},
        {"", "INSERT INTO kk_t SELECT 12, 12", ""},
        {"", "INSERT INTO kk_t SET a = 13, b = 13 ON DUPLICATE KEY UPDATE b = 13", ""},
        {"", "REPLACE INTO kk_t VALUES (14, 14) RETURNING a", ""},
        {"", "UPDATE kk_t SET b = b WHERE a = 1", ""},
        {"", "DELETE FROM kk_t WHERE a = 11 RETURNING a", ""},
        {"", "DELETE kk_t FROM kk_t WHERE a = 99", ""},
        {"", "DO 1", ""},
        {"", "CALL kk_p()", ""},
        {"", "CALL kk_optimize()", ""},
        {"", "{call kk_p()}", ""},
        {"HANDLER kk_t OPEN", "HANDLER kk_t READ FIRST", "HANDLER ... READ"},
        {"HANDLER kk_t OPEN", "HANDLER kk_t READ kb NEXT", "HANDLER ... READ"},
        {"HANDLER kk_t OPEN", "HANDLER kk_t CLOSE", ""},
        {"", "CACHE INDEX kk_t IN default", "CACHE INDEX"},
        {"", "cache index kk_t in default", "CACHE INDEX"},
        {"", "/*! CACHE INDEX kk_t IN default */", "CACHE INDEX"},
        {"", "LOAD INDEX INTO CACHE kk_t", "LOAD INDEX"},
        {"", "load index into cache kk_t ignore leaves", "LOAD INDEX"},
        {"", "LOAD INDEX INTO CACHE kk_t KEY (PRIMARY)", "LOAD INDEX"},
        {"", "/*M!100000 LOAD INDEX INTO CACHE kk_t */", "LOAD INDEX"},
        {"", "SET STATEMENT max_statement_time=10 FOR LOAD INDEX INTO CACHE kk_t", "SET STATEMENT ... FOR LOAD INDEX"},
        {"", "LOAD DATA INFILE '/nonexistent/kavo' INTO TABLE kk_t", ""},
        {"", "LOAD XML INFILE '/nonexistent/kavo' INTO TABLE kk_t", ""},
        {"", "SHOW TABLES", ""},
        {"", "SHOW CREATE TABLE kk_t", ""},
        {"", "SHOW STATUS LIKE 'Uptime'", ""},
        {"", "SHOW PROCESSLIST", ""},
        {"", "SHOW ENGINE INNODB STATUS", ""},
        {"", "SHOW GRANTS", ""},
        {"", "SHOW INDEX FROM kk_t", ""},
        {"", "SHOW TABLE STATUS", ""},
        {"", "SHOW COUNT(*) WARNINGS", ""},
        {"", "SHOW PROCEDURE CODE kk_p", ""},
        {"", "SHOW CREATE VIEW kk_v", ""},
        {"", "SHOW EXPLAIN FOR 1", ""},
        {"", "SHOW BINLOG EVENTS", ""},
        {"", "SHOW SLAVE STATUS", ""},
        {"", "SHOW PROFILES", ""},
        {"", "SHOW AUTHORS", ""},
        {"", "SHOW PLUGINS", ""},
        {"", "SHOW PRIVILEGES", ""},
        {"", "SHOW CREATE USER", ""},
        {"", "SHOW LOCALES", ""},
        {"", "SHOW TABLE_STATISTICS", ""},
        {"", "SHOW PACKAGE STATUS", ""},
        {"", "DESCRIBE kk_t", ""},
        {"", "DESC kk_t", ""},
        {"", "EXPLAIN SELECT 1", ""},
        {"", "EXPLAIN FORMAT=JSON UPDATE kk_t SET b = 1 WHERE a = 0", ""},
        {"", "ANALYZE SELECT 1", ""},
        {"", "ANALYZE TABLE kk_t PERSISTENT FOR ALL", ""},
        {"", "CHECK TABLE kk_t", ""},
        {"", "CHECKSUM TABLE kk_t", ""},
        {"", "OPTIMIZE TABLE kk_t", "OPTIMIZE"},
        {"", "REPAIR TABLE kk_t", "REPAIR"},
        {"", "HELP 'contents'", "HELP"},
        {"", "XA RECOVER", "XA RECOVER"},
        {"XA START 'kavo'", "XA END 'kavo'", ""},
        {"", "SET @a = 1", ""},
        {"", "SET SESSION max_statement_time = 0", ""},
        {"", "SET NAMES utf8mb4", ""},
        {"", "SET ROLE NONE", ""},
        {"", "SET TRANSACTION ISOLATION LEVEL READ COMMITTED", ""},
        {"", "SET STATEMENT max_statement_time=10 FOR SELECT 1", "SET STATEMENT ... FOR SELECT"},
        {"", "SET STATEMENT max_statement_time=10 FOR UPDATE kk_t SET b = b", ""},
        {"", "BEGIN", ""},
        {"", "START TRANSACTION READ ONLY", ""},
        {"", "COMMIT", ""},
        {"", "ROLLBACK", ""},
        {"BEGIN", "SAVEPOINT s", ""},
        {"BEGIN", "RELEASE SAVEPOINT s", ""},
        {"BEGIN", "ROLLBACK TO SAVEPOINT s", ""},
        {"", "LOCK TABLES kk_t READ", ""},
        {"LOCK TABLES kk_t READ", "UNLOCK TABLES", ""},
        {"", "USE kavo_kinds", ""},
        {"", "CREATE TABLE kk_made AS SELECT 1 AS a", ""},
        {"", "CREATE TEMPORARY TABLE kk_temp (a INTEGER)", ""},
        {"", "CREATE INDEX kk_i ON kk_t (b)", ""},
        {"", "CREATE SEQUENCE kk_s", ""},
        {"", "CREATE EVENT kk_e ON SCHEDULE AT '2099-01-01' DO SELECT 1", ""},
        {"", "CREATE TRIGGER kk_tr BEFORE INSERT ON kk_t FOR EACH ROW SET @x = 1", ""},
        {"", "CREATE FUNCTION kk_udf RETURNS STRING SONAME 'kavo_nonexistent.so'", ""},
        {"", "CREATE ROLE kk_role", ""},
        {"", "ALTER TABLE kk_t COMMENT 'x'", ""},
        {"", "ALTER DATABASE kavo_kinds COMMENT 'x'", ""},
        {"", "ALTER PROCEDURE kk_p COMMENT 'x'", ""},
        {"", "DROP VIEW IF EXISTS kk_none", ""},
        {"", "DROP ROLE IF EXISTS kk_none", ""},
        {"", "RENAME TABLE kk_none TO kk_none2", ""},
        {"", "TRUNCATE TABLE kk_none", ""},
        {"", "GRANT SELECT ON kavo_kinds.kk_none TO kk_none", ""},
        {"", "REVOKE SELECT ON kavo_kinds.kk_none FROM kk_none", ""},
        {"", "FLUSH STATUS", ""},
        {"", "FLUSH TABLES kk_t FOR EXPORT", ""},
        {"", "RESET QUERY CACHE", ""},
        {"", "KILL 999999999", ""},
        {"", "PREPARE kk_ps FROM 'SELECT 1'", "PREPARE"},
        {"", "EXECUTE kk_ps", "EXECUTE"},
        {"", "DEALLOCATE PREPARE kk_ps", ""},
        {"", "EXECUTE IMMEDIATE 'VALUES (1)'", "EXECUTE"},
        {"", "SIGNAL SQLSTATE '45000'", ""},
        {"", "RESIGNAL", ""},
        {"", "GET DIAGNOSTICS @n = NUMBER", ""},
        {"", "INSTALL SONAME 'kavo_nonexistent'", ""},
        {"", "UNINSTALL PLUGIN kavo_nonexistent", ""},
        {"", "BINLOG 'x'", ""},
        {"", "PURGE BINARY LOGS TO 'kavo_nonexistent'", ""},
        {"", "RESET SLAVE 'kavo_nonexistent'", ""},
        {"", "CHANGE MASTER 'kavo_nonexistent' TO MASTER_PORT = -1", ""},
        {"", "START SLAVE 'kavo_nonexistent'", ""},
        {"", "STOP SLAVE 'kavo_nonexistent'", ""},
        {"", "BACKUP LOCK kk_t", ""},
        {"", "BACKUP STAGE START", ""},
        {"", "BEGIN NOT ATOMIC SELECT 1; END", ""},
        {"", "/*! SELECT 1 */", ""},
        {"", "/*! CALL kk_p() */", ""},
        {"", "{? = call kk_f()}", ""},
        {"", "IF 1 THEN SELECT 1; END IF", ""},
        {"", "CASE WHEN 1 THEN SELECT 1; END CASE", ""},
        {"", "FOR i IN 1..2 DO SELECT i; END FOR", ""},
        {"", "WHILE @kk_w IS NULL DO SET @kk_w = 1; SELECT 5; END WHILE", ""},
        {"", "REPEAT SELECT 1; UNTIL 1 END REPEAT", ""},
        {"", "kk_label: LOOP LEAVE kk_label; END LOOP", ""},
        {"", "CREATE TRIGGER kk_tr2 AFTER INSERT ON kk_t FOR EACH ROW BEGIN SET @x = 1; SET @y = 2; END", ""},
        {"", "CREATE OR REPLACE PROCEDURE kk_p2() BEGIN SELECT 1; SELECT 2; END", ""},
        {"", "CREATE EVENT kk_e2 ON SCHEDULE AT '2099-01-01 00:00:00' DO BEGIN SET @x = 1; SET @y = 2; END", ""},
    };
    for (const Road &road : mariadbRoads(server, QStringLiteral("kavo_kinds_dsn"))) {
        SCOPED_TRACE(road.name);
        // The children work side by side, a few at a time: each is one connection.
        constexpr qsizetype together = 8;
        const qsizetype count = qsizetype(std::size(cases));
        // Takes the texts in batches of at most eight; qMin cuts the last one short. With 20 texts
        // the batches would be 0 to 7, 8 to 15 and 16 to 19.
        for (qsizetype first = 0; first < count; first += together) {
            QList<Child> children;
            // The index is captured by value while the rest is captured by reference. The
            // references stay good because the child has its own copy of this stack frame from the
            // moment of the fork.
            for (qsizetype i = first; i < qMin(first + together, count); ++i)
                children << startChild([&, i] {
                    return runThenSelectTwo(road.connection, QString::fromUtf8(cases[i].sql),
                                            QString::fromUtf8(cases[i].setup), database);
                });
            // Collects the whole batch before the next one starts, which is what keeps the number
            // of open connections bounded. Children are finished in the order they were started;
            // one that ends earlier simply waits with its report in the pipe.
            for (qsizetype i = first; i < qMin(first + together, count); ++i) {
                const Case &c = cases[i];
                SCOPED_TRACE(c.sql);
                // The list holds this batch only, so the index counts from the batch's first text:
                // text 10 in the batch that starts at 8 is child 2.
                const QString outcome = finishChild(children[i - first]);
                // Tests the first character, so it is true for a non-empty name. The expected text
                // is then built with refusedMariadbKindText, the wording for that kind, and ends
                // in "|2" to show that the connection still answers after the refusal.
                if (*c.refused)
                    EXPECT_EQ(outcome, QStringLiteral("refused: ") + refusedMariadbKindText(QString::fromUtf8(c.refused))
                                           + QStringLiteral("|2"));
                else
                    EXPECT_TRUE(outcome == QLatin1String("ran|2") || outcome == QLatin1String("error|2")) << outcome.toStdString();
            }
        }
    }
    // The children's connections are gone by now, as each child was waited for above. A failed
    // expectation does not leave the test early, so this clean-up also runs after failures.
    Connection cn;
    cn.open(server);
    cn.execute(QStringLiteral("DROP DATABASE kavo_kinds"));
    // A role belongs to the whole server and not to a database, so dropping the database leaves it
    // behind. IF EXISTS covers a server that did not let the test create it.
    cn.execute(QStringLiteral("DROP ROLE IF EXISTS kk_role"));
}

// Stricter than the grammar test: a text that is not refused has to run here, and "error|2" is a
// failure. The children run one after another.
TEST(MariadbResultForms, NoTextTakesTheProgramDownOnAnyRoad)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    {
        Connection cn;
        cn.open(server);
        // Without a USE, the table and procedure are made in the connection's default database,
        // where the texts look for them on each road.
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS unannounced_t"));
        cn.execute(QStringLiteral("CREATE TABLE unannounced_t (a INTEGER)"));
        cn.execute(QStringLiteral("DROP PROCEDURE IF EXISTS unannounced_p"));
        cn.execute(QStringLiteral("CREATE PROCEDURE unannounced_p() SELECT 1"));
    }
    struct Case { const char *sql; const char *outcome; };
    // The table stays empty until the INSERT near the end, yet the DELETE with RETURNING is
    // refused: what decides is the kind of statement, not whether rows would come back.
    const Case cases[] = {
        {"SET STATEMENT max_statement_time=10 FOR SELECT 1", "refused|2"},
        {"SET STATEMENT max_statement_time=10 FOR SHOW TABLES", "refused|2"},
        {"SET STATEMENT max_statement_time=10 FOR CALL unannounced_p()", "refused|2"},
        {"SET STATEMENT max_statement_time=10 FOR DELETE FROM unannounced_t RETURNING a", "refused|2"},
        {"VALUES (1)", "refused|2"},
        {"/*! VALUES (1) */", "refused|2"},
        {"HELP 'contents'", "refused|2"},
        {"XA RECOVER", "refused|2"},
        {"OPTIMIZE TABLE unannounced_t", "refused|2"},
        {"REPAIR TABLE unannounced_t", "refused|2"},
        {"SET STATEMENT max_statement_time=10 FOR INSERT INTO unannounced_t VALUES (7)", "ran|2"},
        {"SELECT 1 UNION VALUES (2)", "ran|2"},
        {"SHOW WARNINGS", "ran|2"},
    };
    // Three roads that each insert 7 once give the count of 3 checked after the loop. The same
    // check would show a refused or repeated INSERT, which the outcome strings alone might not.
    for (const Road &road : mariadbRoads(server, QStringLiteral("kavo_unannounced"))) {
        SCOPED_TRACE(road.name);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.sql);
            QString outcome = outcomeInChild([&] { return runThenSelectTwo(road.connection, QString::fromUtf8(c.sql)); });
            // Drops the words and keeps the kind of outcome, so "refused: The statement was not
            // run: ...|2" becomes "refused|2". The cut is made at the last bar because SELECT 2's
            // value is appended last, whatever the wording before it contains.
            if (outcome.startsWith(QLatin1String("refused: ")))
                outcome = QStringLiteral("refused") + outcome.mid(outcome.lastIndexOf(QLatin1Char('|')));
            EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
        }
    }
    // The statement under SET STATEMENT that was let through did its work, once per road.
    EXPECT_EQ(rawOdbcRows(server, QStringLiteral("SELECT COUNT(*) FROM unannounced_t WHERE a = 7")),
              QStringList{QStringLiteral("3")});
    Connection cn;
    cn.open(server);
    cn.execute(QStringLiteral("DROP TABLE unannounced_t"));
    cn.execute(QStringLiteral("DROP PROCEDURE unannounced_p"));
}

// Works on text alone: an identity is built from a version string, and the result of
// mariadbTextAsRun is compared character by character, spaces included.
TEST(MariadbResultForms, ExecutableCommentsRunWhereTheServerRunsThem)
{
    // The driver is given the text as typed where it reads from it what the server runs (its
    // kind, and whether it returns rows); otherwise the code of the executable comments the server
    // runs, the comments it passes over left as they stand.
    struct Case { const char *sql; const char *serverVersion; const char *sent; };
    const Case cases[] = {
        {"SELECT 1 /*!50000 , 2 */", "10.11.6-MariaDB", "SELECT 1 /*!50000 , 2 */"},
        {"/*!50000 UPDATE t SET a = 1 */", "10.11.6-MariaDB", "/*!50000 UPDATE t SET a = 1 */"},
        {"/*!50700 SELECT 1 */ SELECT 10", "10.11.6-MariaDB", "/*!50700 SELECT 1 */ SELECT 10"},
        {"/*!50699 SELECT 4 */", "10.11.6-MariaDB", "         SELECT 4   "},
        {"/*!50700 SELECT 4 */", "10.11.6-MariaDB", "/*!50700 SELECT 4 */"},
        {"/*!1234 SELECT 4 */", "10.11.6-MariaDB", "/*!1234 SELECT 4 */"},
        {"DELETE FROM t /*!100000 RETURNING id */", "10.11.6-MariaDB", "DELETE FROM t           RETURNING id   "},
        {"/*! SELECT 1 */", "10.11.6-MariaDB", "    SELECT 1   "},
        {"/*!50000 SELECT 1*/", "10.11.6-MariaDB", "         SELECT 1  "},
        {"/*M!101106 SELECT 1*/", "10.11.6-MariaDB", "           SELECT 1  "},
        {"/*M!101107 SELECT 1*/", "10.11.6-MariaDB", "/*M!101107 SELECT 1*/"},
        {"/*M!SELECT 1*/", "8.0.36", "/*M!SELECT 1*/"},
        {"/*!80036 SELECT 1*/", "8.0.36", "         SELECT 1  "},
        {"SELECT '/*! 1 */', 1 /*!999999 + 1 */", "10.11.6-MariaDB", "SELECT '/*! 1 */', 1 /*!999999 + 1 */"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        SCOPED_TRACE(c.serverVersion);
        const QString sql = QString::fromUtf8(c.sql);
        const QString version = QString::fromUtf8(c.serverVersion);
        // No connection is needed: the product name is chosen from the version string, so
        // "10.11.6-MariaDB" stands for a MariaDB server and "8.0.36" for a MySQL one.
        const ConnectionIdentity server = ConnectionIdentity::of(
            version.contains(QLatin1String("MariaDB")) ? QStringLiteral("MariaDB") : QStringLiteral("MySQL"), version,
            QStringLiteral("libmaodbc.so"), QString());
        const SqlReader reader =
            SqlReader(SqlDialect::MariaDB).withExecutableComments(server.executableCommentVersion(), server.isMariadbServer());
        EXPECT_EQ(mariadbTextAsRun(sql, StatementWords(sql, reader), QStringLiteral("ODBC")), QString::fromUtf8(c.sent));
    }
}

// With no server version, nobody can tell whether a numbered comment is code or is passed over, so
// a text that consists of one has to be refused and not guessed at.
TEST(MariadbResultForms, AVersionedCommentTheDriverWouldMisreadIsRefusedWhereTheServersVersionIsUnknown)
{
    const QString sql = QStringLiteral("/*!50000 SELECT 1 */");
    // This reader is made without withExecutableComments, which is how an unknown server version
    // is expressed here.
    const StatementWords words(sql, SqlReader(SqlDialect::MariaDB));
    try {
        mariadbTextAsRun(sql, words, QStringLiteral("ODBC"));
        // Reached only when the call above did not throw; without this line the test would pass
        // even if nothing was refused.
        ADD_FAILURE() << "the text was let through";
    } catch (const ComError &error) {
        EXPECT_TRUE(error.description().startsWith(QLatin1String("The statement was not run:")));
    }
    // Unversioned, its code runs on every server: the marks are blanked.
    const QString unversioned = QStringLiteral("/*! SELECT 1 */");
    // The three characters of the mark become spaces and the one before SELECT stays, which gives
    // the four leading spaces expected; the space and the closing mark give the three at the end.
    EXPECT_EQ(mariadbTextAsRun(unversioned, StatementWords(unversioned, SqlReader(SqlDialect::MariaDB)), QStringLiteral("ODBC")),
              QStringLiteral("    SELECT 1   "));
}

// Runs each text under each SQL mode on each road, opened through a Recordset, and checks rows,
// changed count and the following SELECT 2 together. The final look at the table shows that the
// changes happened once and no more.
TEST(MariadbResultForms, EveryTextShowsItsRowsAndTheConnectionGoesOnInEveryModeAndOnEveryRoad)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    {
        Connection cn;
        cn.open(server);
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS ec_t"));
        cn.execute(QStringLiteral("CREATE TABLE ec_t (id INTEGER PRIMARY KEY, n INTEGER)"));
        cn.execute(QStringLiteral("INSERT INTO ec_t VALUES (1, 10), (2, 20), (3, 30)"));
        cn.execute(QStringLiteral("DROP PROCEDURE IF EXISTS ec_p"));
        // Returns two result sets. Only the first is read before SELECT 2 is opened, so the CALL
        // case also checks that an unread second set does not disturb the connection.
        cn.execute(QStringLiteral("CREATE PROCEDURE ec_p() BEGIN SELECT 1 AS a; SELECT 2 AS b; END"));
        cn.execute(QStringLiteral("DROP FUNCTION IF EXISTS ec_f"));
        cn.execute(QStringLiteral("CREATE FUNCTION ec_f() RETURNS INTEGER RETURN 7"));
    }
    // Each text and what it shows: its rows' first column, the rows it changed, then SELECT 2.
    struct Case { const char *sql; const char *outcome; };
    // "2|1|2" for the DELETE with RETURNING means that id 2 came back, one row was changed, and
    // SELECT 2 read 2. "|1|2" is a change without rows, and -1 goes with plain queries. SELECT 1
    // with two numbered comments gives 2: the server adds the 1 under 50000 and passes over the
    // one under 999999.
    const Case cases[] = {
        {"/*! SELECT 1 */", "1|-1|2"},
        {"/*!50000 SELECT n FROM ec_t WHERE id = 1 */", "10|-1|2"},
        {"/*M!SELECT 1*/", "1|-1|2"},
        {"/*! SHOW TABLES LIKE 'ec_t' */", "ec_t|-1|2"},
        {"/*!50000 WITH a AS (SELECT 1) SELECT * FROM a */", "1|-1|2"},
        {"/*M!100000 DELETE FROM ec_t WHERE id = 2 RETURNING id */", "2|1|2"},
        {"/*! CALL ec_p() */", "1|-1|2"},
        {"/* note */ SELECT 1", "1|-1|2"},
        {"(SELECT 1)", "1|-1|2"},
        {"\nSELECT 1", "1|-1|2"},
        {"SELECT 1 /*!50000 + 1 */ /*!999999 + 1 */", "2|-1|2"},
        {"{? = call ec_f()}", "7|-1|2"},
        {"/*! UPDATE ec_t SET n = n + 1 WHERE id = 2 */", "|1|2"},
        {"SET STATEMENT max_statement_time=10 FOR UPDATE ec_t SET n = n + 1 WHERE id = 3", "|1|2"},
        {"/*! SET STATEMENT max_statement_time=10 FOR DELETE FROM ec_t WHERE id = 2 */", "|1|2"},
    };
    // The expected outcomes are the same for each mode. Row 3 starts at 30 and gains 1 per mode
    // and road, 4 times 3, which is the 42 checked at the end; a mode or road added here changes
    // that number.
    const char *const modes[] = {"", "ORACLE", "ANSI_QUOTES", "NO_BACKSLASH_ESCAPES"};
    for (const Road &road : mariadbRoads(server, QStringLiteral("kavo_every_text"))) {
        SCOPED_TRACE(road.name);
        for (const char *mode : modes) {
            SCOPED_TRACE(mode);
            for (const Case &c : cases) {
                const QString sql = QString::fromUtf8(c.sql);
                SCOPED_TRACE(c.sql);
                // The row the DELETEs take is there again before each text; each runs in a child, as
                // the driver, left with rows it was not told of, ends the process.
                const QStringList setup = {QStringLiteral("REPLACE INTO ec_t VALUES (2, 20)"),
                                           QStringLiteral("SET SESSION sql_mode = '%1'").arg(QString::fromLatin1(mode))};
                // Each child is waited for before the next starts, which matters because the setup
                // restores row 2 and several texts update or delete it. The setup runs on the
                // child's own connection, so the session's mode is in force for the text that
                // follows.
                EXPECT_EQ(outcomeInChild([&] { return rowsThenSelectTwo(road.connection, sql, setup); }),
                          QString::fromUtf8(c.outcome));
            }
        }
    }
    // What the texts changed is what the database holds: the row of the last DELETE is gone, and
    // the UPDATE under SET STATEMENT added 1 once for each mode on each road.
    EXPECT_EQ(rawOdbcRows(server, QStringLiteral("SELECT id, n FROM ec_t ORDER BY id")),
              (QStringList{QStringLiteral("1|10"), QStringLiteral("3|42")}));
    Connection cn;
    cn.open(server);
    cn.execute(QStringLiteral("DROP TABLE ec_t"));
    cn.execute(QStringLiteral("DROP PROCEDURE ec_p"));
    cn.execute(QStringLiteral("DROP FUNCTION ec_f"));
}

namespace {

// What the tables of the client test hold, one line.
QString clientFixtureState(const QString &server)
{
    // Joins the rows with commas; within a row the columns are separated by a bar. Freshly reset
    // tables therefore give "acct 1|0,2|0; victim 1,2", with nothing after u and d.
    const auto rows = [&](const char *sql) { return rawOdbcRows(server, QString::fromUtf8(sql)).join(QLatin1Char(',')); };
    // All four values go into one arg() call, which fills the places in a single pass, so a
    // percent sign in a value could not be taken for a place. The part after d is empty while the
    // database kavo_ec_d does not exist, and otherwise shows which character set it was created
    // with.
    return QStringLiteral("acct %1; victim %2; u %3; d %4")
        .arg(rows("SELECT id, bal FROM ec_acct ORDER BY id"), rows("SELECT id FROM ec_victim ORDER BY id"),
             rows("SELECT id FROM ec_u ORDER BY id"),
             rows("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'kavo_ec_d'"));
}

// Brings the tables back to one known state. It runs before the client and again before each road,
// so that every run of a text starts from the same data and the states can be compared.
void resetClientFixture(const QString &server)
{
    Connection cn;
    cn.open(server);
    // The drops come first, and use IF EXISTS because the first call may find nothing. kavo_ec_d
    // is only dropped: creating it is the job of one of the texts.
    for (const char *sql : {"DROP TABLE IF EXISTS ec_acct", "DROP TABLE IF EXISTS ec_victim", "DROP TABLE IF EXISTS ec_u",
                            "DROP DATABASE IF EXISTS kavo_ec_d", "CREATE TABLE ec_acct (id INTEGER, bal INTEGER)",
                            "INSERT INTO ec_acct VALUES (1, 0), (2, 0)", "CREATE TABLE ec_victim (id INTEGER)",
                            "INSERT INTO ec_victim VALUES (1), (2)", "CREATE TABLE ec_u (id INTEGER)"})
        cn.execute(QString::fromUtf8(sql));
}

// What a run shows: "error", or the rows as "a\tb" lines under a line of the column count.
struct Shown
{
    bool error = false;
    bool refused = false; // in words, before anything ran
    // The first entry is the column count, such as "1 columns", and the others are the rows with
    // tabs between cells. The list is empty when the client printed nothing, as for an UPDATE.
    QStringList rows;
};

// The server's own client given the text whole (its delimiter one the text does not hold, so that
// it sends the text as the server is to read it), in batch mode: a line of column names, then rows.
Shown clientShows(const QString &server, const QString &sql)
{
    // Takes the connection string apart, so that the client reaches the same server and database
    // as the ODBC connections do.
    const ado::ConnectionString parts(server);
    QProcess client;
    // The arguments go to the program as a list and through no shell, so quotes, dollar signs and
    // comment marks in the text arrive unchanged. --no-defaults keeps option files on the machine
    // from altering the output.
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--batch"), QStringLiteral("--delimiter=$$kavo$$"),
                  QStringLiteral("-h"), parts.value(QStringLiteral("Server")), QStringLiteral("-P"),
                  parts.value(QStringLiteral("Port")), QStringLiteral("-u"), parts.value(QStringLiteral("Uid")),
                  parts.value(QStringLiteral("Database")), QStringLiteral("-e"), sql});
    client.waitForFinished(60000);
    Shown shown;
    // Both a crash of the client and a non-zero exit code count as an error; the message itself is
    // not compared, as the driver words its errors differently.
    shown.error = client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0;
    QStringList lines = QString::fromUtf8(client.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Replaces the line of column names by their number, one more than its tabs: "a", tab, "b"
    // becomes "2 columns". Only the number is compared with the program's result, not the names.
    if (!lines.isEmpty())
        lines[0] = QString::number(lines[0].count(QLatin1Char('\t')) + 1) + QStringLiteral(" columns");
    shown.rows = lines;
    return shown;
}

// The text opened as the query window opens it, in a child process (the driver, left with rows it
// was not told of, ends the process): "refused", "error" or the rows as the client prints them.
QString programShows(const QString &connection, const QString &sql)
{
    // Builds its text in the same shape as the joined rows of clientShows, so the test can compare
    // the two as plain strings.
    return outcomeInChild([&] {
        Connection cn;
        cn.open(connection);
        try {
            Recordset rs;
            rs.open(sql, cn, adOpenKeyset, adLockOptimistic, adCmdText, StatementsEnum::adStatementsOne);
            // A statement without rows leaves the recordset closed. The empty string returned
            // equals the client's empty list of lines once joined.
            if (!rs.isOpen())
                return QString();
            QStringList lines{QString::number(rs.fields().count()) + QStringLiteral(" columns")};
            for (; !rs.eof(); rs.moveNext()) {
                QStringList cells;
                for (int i = 0; i < rs.fields().count(); ++i)
                    cells << rs.field(i).toString();
                lines << cells.join(QLatin1Char('\t'));
            }
            // Ends without a line break, just as the client's lines do after they were split and
            // joined again.
            return lines.join(QLatin1Char('\n'));
        } catch (const ComError &error) {
            return error.description().startsWith(QLatin1String("The statement was not run:")) ? QStringLiteral("refused")
                                                                                                 : QStringLiteral("error");
        }
    });
}

} // namespace

// Uses the server's own client as the measure and not a table of expected results, so the answers
// follow the version of the server at hand. For each text the client runs first, then each road
// has to show the same and leave the same data.
TEST(MariadbResultForms, ExecutableCommentsShowWhatTheServersOwnClientShowsOnEveryRoad)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    if (QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty())
        GTEST_SKIP() << "the server's own client (mariadb) is not installed";
    // The numbers lie on both sides of limits, such as 50699 and 50700. Many texts change data,
    // because an UPDATE or DELETE shows no rows: only the state of the tables tells whether the
    // code in the comment ran.
    const char *const texts[] = {
        "/*!50700 UPDATE ec_acct SET bal=1 */",
        "/*!0 DELETE FROM ec_victim */",
        "/*!1234 DELETE FROM ec_victim */",
        "INSERT INTO ec_u VALUES (7) /*!80000 , (8) */",
        "SELECT 1 /*!50700 , 2 */",
        "/*!99999 SELECT 3 */",
        "CREATE DATABASE kavo_ec_d /*!40100 DEFAULT CHARACTER SET utf8mb4 */ /*!80016 DEFAULT ENCRYPTION='N' */",
        "SELECT 1 /*!50700 ; SELECT 2 */",
        "/*!50699 UPDATE ec_acct SET bal=4 WHERE id = 1 */",
        "/*!50699 SELECT 4 */",
        "/*!100000 SELECT bal FROM ec_acct WHERE id = 2 */",
        "/*M!99999 DELETE FROM ec_victim WHERE id = 1 */",
        "/*M!99999 SELECT 6 */",
        "/*M!999999 DELETE FROM ec_victim */",
        "/*M!999999 SELECT 7 */",
        "SELECT /*!40001 SQL_NO_CACHE */ 1",
        "DELETE FROM ec_victim WHERE id = 2 /*!100000 RETURNING id */",
    };
    const QList<Road> roads = mariadbRoads(server, QStringLiteral("kavo_ec_client"));
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const QString sql = QString::fromUtf8(text);
        resetClientFixture(server);
        // Taken between the reset and the client's run, as it is what a refused text has to leave
        // behind. clientState is read right after the client, before the next reset wipes its
        // effect.
        const QString untouched = clientFixtureState(server);
        const Shown client = clientShows(server, sql);
        const QString clientState = clientFixtureState(server);
        // The client itself answered: a query shows its column line.
        if (sql.startsWith(QLatin1String("SELECT"))) {
            // Guards the comparison itself. A client that could not connect would report an error
            // for each text, and a program that failed as well would then seem to agree with it.
            EXPECT_FALSE(client.error);
            // value(0) gives an empty string for an empty list, so a client that printed nothing
            // fails the check without an out-of-range access. One column is right for each text
            // that begins with SELECT, also where a second one stands in a comment.
            EXPECT_EQ(client.rows.value(0), QStringLiteral("1 columns"));
        }
        for (const Road &road : roads) {
            SCOPED_TRACE(road.name);
            resetClientFixture(server);
            const QString shown = programShows(road.connection, sql);
            // Read after programShows has waited for its child, so whatever the text did has been
            // done by then.
            const QString state = clientFixtureState(server);
            if (shown == QLatin1String("refused")) {
                // Only a text the server refuses too may be refused here.
                EXPECT_TRUE(client.error);
                // Compared with the state before the client ran, not after: a refusal has to come
                // before anything is sent, even where the server would have run a part of the
                // text.
                EXPECT_EQ(state, untouched);
            } else if (client.error) {
                // Both failed, but a text may have done part of its work first, so the data is
                // compared with what the client left and not with the untouched state.
                EXPECT_EQ(shown, QStringLiteral("error"));
                EXPECT_EQ(state, clientState);
            } else {
                // The column count and each cell have to agree, and the state check after it
                // catches a text that shows the right rows but changes different data.
                EXPECT_EQ(shown, client.rows.join(QLatin1Char('\n')));
                EXPECT_EQ(state, clientState);
            }
        }
    }
    Connection cn;
    cn.open(server);
    // Only the database needs IF EXISTS: the last reset created the three tables but dropped
    // kavo_ec_d, which is there again only if a later text made it.
    for (const char *sql : {"DROP TABLE ec_acct", "DROP TABLE ec_victim", "DROP TABLE ec_u", "DROP DATABASE IF EXISTS kavo_ec_d"})
        cn.execute(QString::fromUtf8(sql));
}
