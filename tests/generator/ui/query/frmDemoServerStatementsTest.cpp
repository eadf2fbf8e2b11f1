// Read from the server's own log: each statement the user runs in the query window reaches the
// user's session as that one statement, with none of the program's own before or after it (no
// look-up of a table list, a setting, a table's key or the transaction, no statement of the driver
// the program could spare), outside a transaction and inside one, while the user moves between the
// design tab and the SQL pane; and the database then holds what the statements wrote. The
// program's own questions go to a session of its own.
#include "generator/ui/query/QueryReconnect.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcConnection.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/MariadbSessionLog.h"
#include "tests/support/PostgresServerLog.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QRegularExpression>
#include <QTableView>

#include <algorithm>
#include <functional>

namespace {

// A statement the user types, what the window then shows (its message, or its rows, "a|b" per row
// joined by "; "), and how many statements of the driver's own reach the server with it (see
// driversOwn).
struct UserStatement
{
    const char *sql;
    const char *shown;
    int driversOwn = 0;
};

const char *const executed = "Query executed successfully.";

// The statements as the user wrote them: inside a transaction PostgreSQL's driver, rolling back a
// failed statement alone (the error handling the connection asks of it), sets a savepoint of its own
// before each statement, in front of it in the same message or in a message of its own (left empty
// here).
QStringList withoutDriversSavepoints(QStringList logged)
{
    static const QRegularExpression savepoint(QStringLiteral(R"(^(?:(?:RELEASE|SAVEPOINT) _EXEC_SVP_\w+(?:;|$))+)"));
    for (QString &text : logged)
        text.remove(savepoint);
    return logged;
}

} // namespace

class QueryServerStatements : public QueryChildFixture
{
protected:
    // Runs sql from the design tab as a user does, who then moves between the panes.
    QString run(frmDemo *child, const QString &sql) { return runMovingAround(child, sql); }

    // Runs each statement in the window and checks that the log then holds exactly that statement,
    // in the words typed (a comment after the statement included), and as many statements as the
    // step expects that `driversOwn` tells apart.
    void runEach(frmDemo *child, const QList<UserStatement> &statements, const std::function<QStringList()> &logged,
                 const std::function<bool(const QString &)> &driversOwn)
    {
        for (const UserStatement &s : statements) {
            const QString sql = QString::fromUtf8(s.sql);
            SCOPED_TRACE(sql.toStdString());
            const qsizetype before = logged().size();
            EXPECT_EQ(run(child, sql), QString::fromUtf8(s.shown));
            const QStringList all = logged().mid(before);
            QStringList users = all;
            users.removeIf(driversOwn);
            EXPECT_EQ(users, QStringList{sql}) << all.join(QLatin1String("\n")).toStdString();
            EXPECT_EQ(all.size() - users.size(), s.driversOwn) << all.join(QLatin1String("\n")).toStdString();
        }
    }
};

TEST_F(QueryServerStatements, OnPostgresOnlyTheUsersStatementsReachTheServer)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ServerTestDatabase database(pg, QStringLiteral("kavo_ss_"), true);
    {
        ado::Connection server;
        server.open(database.connection());
        server.execute(QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY, bal INT, note TEXT)"));
        server.execute(QStringLiteral("INSERT INTO r VALUES (1, 1, 'a')"));
    }
    PostgresServerLog log(pg, ado::ConnectionString(database.connection()).value(QStringLiteral("Database")));
    if (!log.available())
        GTEST_SKIP() << "the server's log is not known";
    const auto stored = [&] {
        return rawOdbcRows(database.connection(), QStringLiteral("SELECT id, bal, note FROM r ORDER BY id"));
    };
    log.start(); // the window's sessions are known by their connections
    frmDemo *child = openChild(database.connection());
    ASSERT_TRUE(child);
    const QString program = log.sessions().value(0);
    const QString user = run(child, QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_NE(user, program);
    const auto logged = [&] { return withoutDriversSavepoints(log.statements(user)); };
    const qsizetype asked = log.statements(program).size();

    // PostgreSQL's driver describes the columns of a table's rows from the catalog, once per table
    // and session (it keeps what it read): the look-up is its own. No statement changes a setting
    // of the session (the program's time limit is its own, kept without the server). Inside a transaction, where the driver sets its
    // savepoint before each statement, the statement is prepared (run directly, the driver would
    // send its savepoint with the text, and a syntax error would make it roll the whole transaction
    // back): its savepoint comes alone, and the prepared statement is dropped after it ran.
    const auto driversOwn = [](const QString &text) {
        return text.startsWith(QLatin1String("select n.nspname, c.relname, a.attname")) || text.isEmpty()
            || text.contains(QRegularExpression(QStringLiteral(R"(^SAVEPOINT _per_query_svp_;DEALLOCATE "_PLAN\w+";RELEASE _per_query_svp_$)")));
    };
    runEach(child, {{"SELECT id, bal, note FROM r ORDER BY id", "1|1|a", 1}}, logged, driversOwn);
    // A text holding a backslash in a quoted part reads the same whatever the session's quoting.
    const QList<UserStatement> statements{
        {"UPDATE r SET bal = bal + 1 WHERE id = 1", "1 record(s) affected."},
        {"INSERT INTO r VALUES (2, 20, 'b')", "1 record(s) affected."},
        {"DELETE FROM r WHERE id = 2", "1 record(s) affected."},
        {"SET search_path = public", executed},
        {"/* doubled */ UPDATE r SET bal = bal * 2 WHERE id = 1 -- by the user", "1 record(s) affected."},
        {"UPDATE r SET note = note || '\\x' WHERE id = 1", "1 record(s) affected."},
        {"SELECT id, bal, note FROM r WHERE note LIKE '%\\x' -- read", "1|4|a\\x"},
    };
    runEach(child, statements, logged, driversOwn);
    EXPECT_EQ(stored(), QStringList{"1|4|a\\x"});

    // Inside the user's transaction: another session sees nothing before the user's COMMIT.
    runEach(child, {{"BEGIN", executed}}, logged, driversOwn);
    QList<UserStatement> inTransaction = statements.mid(0, 6);
    for (UserStatement &s : inTransaction)
        s.driversOwn = 2;
    runEach(child, inTransaction, logged, driversOwn);
    // A statement the server cannot parse is undone alone: the transaction goes on whole.
    EXPECT_EQ(run(child, QStringLiteral("SELEC 1")).section(QLatin1String("\r\n"), -1),
              QueryReconnect::TransactionGoesOnMessage);
    EXPECT_EQ(stored(), QStringList{"1|4|a\\x"});
    runEach(child, {{"SELECT id, bal, note FROM r ORDER BY id", "1|10|a\\x\\x", 2}, {"COMMIT", executed}}, logged,
            driversOwn);
    EXPECT_EQ(stored(), QStringList{"1|10|a\\x\\x"});

    // The shown rows of a table are edited in the grid: the edit finds its row by the table's key,
    // asked in the program's session.
    EXPECT_EQ(run(child, QStringLiteral("SELECT id, note FROM r ORDER BY id")), "1|a\\x\\x");
    const qsizetype before = logged().size();
    messages.clear();
    clickResultsTab(child);
    typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("e"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(stored(), QStringList{"1|10|e"});
    // The write itself is one statement, whose own condition makes sure the key still is the
    // table's primary key; nothing else asks for the key.
    const QStringList edit = logged().mid(before);
    EXPECT_EQ(edit.size(), 1) << edit.join(QLatin1Char('\n')).toStdString();
    for (const QString &text : edit)
        EXPECT_TRUE(text.startsWith(QLatin1String("WITH written AS (UPDATE ONLY "))
                    || !(text.contains(QLatin1String("pg_constraint")) || text.contains(QLatin1String("indisprimary"))))
            << text.toStdString();
    // The clicks between the statements had the program ask its questions, in its own session.
    EXPECT_GT(log.statements(program).size(), asked);
}

// Where the connection leaves a failed transaction to the server, the driver sets no savepoints:
// inside a transaction too, each statement reaches the server alone.
TEST_F(QueryServerStatements, OnPostgresWithTheTransactionLeftToTheServerOnlyTheUsersStatementsReachItInATransaction)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ServerTestDatabase database(pg, QStringLiteral("kavo_ss_"), true);
    {
        ado::Connection server;
        server.open(database.connection());
        server.execute(QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY, bal INT)"));
        server.execute(QStringLiteral("INSERT INTO r VALUES (1, 1)"));
    }
    PostgresServerLog log(pg, ado::ConnectionString(database.connection()).value(QStringLiteral("Database")));
    if (!log.available())
        GTEST_SKIP() << "the server's log is not known";
    const auto stored = [&] { return rawOdbcRows(database.connection(), QStringLiteral("SELECT id, bal FROM r ORDER BY id")); };
    log.start();
    frmDemo *child = openChild(database.connection() + QStringLiteral("Protocol=7.4-0;"));
    ASSERT_TRUE(child);
    const QString user = run(child, QStringLiteral("SELECT pg_backend_pid()"));
    // The driver's one look-up of the table's columns, as above.
    const auto driversOwn = [](const QString &text) {
        return text.startsWith(QLatin1String("select n.nspname, c.relname, a.attname"));
    };
    const auto logged = [&] { return log.statements(user); };
    runEach(child,
            {{"BEGIN", executed},
             {"SELECT id, bal FROM r ORDER BY id", "1|1", 1},
             {"UPDATE r SET bal = bal + 1 WHERE id = 1", "1 record(s) affected."},
             {"INSERT INTO r VALUES (2, 20)", "1 record(s) affected."},
             {"SET search_path = public", executed},
             {"/* doubled */ UPDATE r SET bal = bal * 2 WHERE id = 1 -- by the user", "1 record(s) affected."},
             {"SELECT id, bal FROM r ORDER BY id", "1|4; 2|20"}},
            logged, driversOwn);
    EXPECT_EQ(stored(), QStringList{"1|1"});
    runEach(child, {{"COMMIT", executed}}, logged, driversOwn);
    EXPECT_EQ(stored(), (QStringList{"1|4", "2|20"}));
}

// PostgreSQL's reading of a backslash in a quoted text follows standard_conforming_strings, which
// any statement may change: the session is asked again only for a text that reads otherwise with
// the other setting, and such a text is read as the session reads it now.
TEST_F(QueryServerStatements, OnPostgresATextIsReadAsTheSessionReadsItAskingOnlyWhereThatDecides)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ServerTestDatabase database(pg, QStringLiteral("kavo_ss_"), true);
    {
        ado::Connection server;
        server.open(database.connection());
        server.execute(QStringLiteral("CREATE TABLE victim (id INT)"));
        server.execute(QStringLiteral("INSERT INTO victim VALUES (1)"));
    }
    PostgresServerLog log(pg, ado::ConnectionString(database.connection()).value(QStringLiteral("Database")));
    if (!log.available())
        GTEST_SKIP() << "the server's log is not known";
    log.start();
    frmDemo *child = openChild(database.connection());
    ASSERT_TRUE(child);
    const QString user = run(child, QStringLiteral("SELECT pg_backend_pid()"));
    const QString asked = QStringLiteral("SHOW standard_conforming_strings");
    // With the backslash escaping the quote this is one text holding a second statement; without,
    // a text and a second statement.
    const QString hidden = QStringLiteral("SELECT 'a\\'; DELETE FROM victim; --' AS t");
    struct Step
    {
        QString sql;
        QString shown;
        QStringList logged;
    };
    const Step steps[] = {
        {QStringLiteral("SET standard_conforming_strings = off"), executed, {QStringLiteral("SET standard_conforming_strings = off")}},
        {QStringLiteral("SELECT 'b\\c' AS t"), QStringLiteral("bc"), {QStringLiteral("SELECT 'b\\c' AS t")}},
        {hidden, QStringLiteral("a'; DELETE FROM victim; --"), {asked, hidden}},
        {QStringLiteral("SET standard_conforming_strings = on"), executed, {QStringLiteral("SET standard_conforming_strings = on")}},
        {hidden, frmDemo::OneStatementText, {asked}},
        {QStringLiteral("SELECT 'b\\c' AS t"), QStringLiteral("b\\c"), {QStringLiteral("SELECT 'b\\c' AS t")}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.sql.toStdString());
        const qsizetype before = log.statements(user).size();
        EXPECT_EQ(run(child, step.sql), step.shown);
        EXPECT_EQ(log.statements(user).mid(before), step.logged);
        EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT COUNT(*) FROM victim")), QStringList{"1"});
    }
}

TEST_F(QueryServerStatements, OnMariadbOnlyTheUsersStatementsReachTheServer)
{
    const QString my = mariadbOdbcConnectionString();
    if (my.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    ServerTestDatabase database(my, QStringLiteral("kavo_ss_"), false);
    {
        ado::Connection server;
        server.open(database.connection());
        server.execute(QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY, bal INT, note VARCHAR(20)) ENGINE=InnoDB"));
        server.execute(QStringLiteral("INSERT INTO r VALUES (1, 1, 'a')"));
    }
    const auto stored = [&] {
        return rawOdbcRows(database.connection(), QStringLiteral("SELECT id, bal, note FROM r ORDER BY id"));
    };
    MariadbSessionLog log(my);
    frmDemo *child = openChild(database.connection());
    ASSERT_TRUE(child);
    const QString session = run(child, QStringLiteral("SELECT CONNECTION_ID()"));
    const auto logged = [&] { return log.texts(session); };

    const QList<UserStatement> statements{
        {"SELECT id, bal, note FROM r ORDER BY id", "1|1|a"},
        {"UPDATE r SET bal = bal + 1 WHERE id = 1", "1 record(s) affected."},
        {"INSERT INTO r VALUES (2, 20, 'b')", "1 record(s) affected."},
        {"DELETE FROM r WHERE id = 2", "1 record(s) affected."},
        {"SET @step = 2", executed},
        {"/* doubled */ UPDATE r SET bal = bal * @step WHERE id = 1 -- by the user", "1 record(s) affected."},
        {"UPDATE r SET note = CONCAT(note, 'x') WHERE id = 1", "1 record(s) affected."},
        {"SELECT id, bal, note FROM r WHERE note LIKE '%x' # read", "1|4|ax"},
    };
    // After the user's COMMIT or ROLLBACK the session is asked whether a transaction is open: the
    // session's completion_type may have chained a new one.
    const auto driversOwn = [](const QString &text) { return text == QLatin1String("SELECT @@in_transaction"); };
    runEach(child, statements, logged, driversOwn);
    EXPECT_EQ(stored(), QStringList{"1|4|ax"});

    runEach(child, {{"START TRANSACTION", executed}}, logged, driversOwn);
    runEach(child, statements.mid(1, 6), logged, driversOwn);
    EXPECT_EQ(stored(), QStringList{"1|4|ax"});
    runEach(child, {{"SELECT id, bal, note FROM r ORDER BY id", "1|10|axx"}, {"COMMIT", executed, 1}}, logged,
            driversOwn);
    EXPECT_EQ(stored(), QStringList{"1|10|axx"});

    // With autocommit off the session may begin a transaction itself: a COMMIT where none began
    // still says that nothing was committed.
    EXPECT_EQ(run(child, QStringLiteral("SET autocommit = 0")), executed);
    EXPECT_EQ(run(child, QStringLiteral("COMMIT")), ado::NoTransactionToCommitMessage);
    EXPECT_EQ(run(child, QStringLiteral("SET autocommit = 1")), executed);

    EXPECT_EQ(run(child, QStringLiteral("SELECT id, note FROM r ORDER BY id")), "1|axx");
    const qsizetype before = logged().size();
    messages.clear();
    clickResultsTab(child);
    typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("e"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(stored(), QStringList{"1|10|e"});
    // The user's session holds the edit alone: the questions about the table the write goes to
    // (its engine and key, which a temporary table there may hide from any other session, whether
    // a view elsewhere bears its name, and what tells it from a table that took its name since the
    // rows were read, which the UPDATE itself asks), the UPDATE and the warnings it raised, all
    // naming the table by its database.
    const QString databaseName = ado::ConnectionString(database.connection()).value(QStringLiteral("Database"));
    const QString table = QStringLiteral("`%1`.`r`").arg(databaseName);
    const QStringList aboutTheTable{
        QStringLiteral("SELECT 0, TABLE_SCHEMA FROM information_schema.VIEWS WHERE TABLE_NAME = 'r'"),
        QStringLiteral("SELECT t.CREATE_TIME FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = '%1' AND "
                       "t.TABLE_NAME = 'r'").arg(databaseName),
        QStringLiteral("SELECT TABLE_ID FROM information_schema.INNODB_SYS_TABLES WHERE IF(@@lower_case_table_names = 0, "
                       "BINARY NAME = BINARY '%1/r', NAME = '%1/r')").arg(databaseName)};
    bool updated = false;
    for (const QString &text : logged().mid(before)) {
        if (text.contains(QLatin1String("information_schema"), Qt::CaseInsensitive)
            && !text.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)) {
            EXPECT_TRUE(std::any_of(aboutTheTable.cbegin(), aboutTheTable.cend(),
                                    [&](const QString &question) { return text.startsWith(question); }))
                << text.toStdString();
        }
        if (text.startsWith(QLatin1String("SHOW"), Qt::CaseInsensitive) && text != QLatin1String("SHOW WARNINGS")) {
            EXPECT_TRUE(text.contains(table)) << text.toStdString();
        }
        if (text.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)) {
            EXPECT_TRUE(text.startsWith(QLatin1String("UPDATE ") + table)) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String("(") + aboutTheTable.last() + QLatin1String(") = "))) << text.toStdString();
            updated = true;
        }
    }
    EXPECT_TRUE(updated);

    // The table's engine, key and views are asked once for the rows shown, not again per edit.
    const qsizetype second = logged().size();
    typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("f"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(stored(), QStringList{"1|10|f"});
    for (const QString &text : logged().mid(second)) {
        EXPECT_FALSE(text.startsWith(QLatin1String("SHOW CREATE")) || text.startsWith(QLatin1String("SHOW KEYS"))
                     || text.contains(QLatin1String("information_schema.VIEWS")))
            << text.toStdString();
    }
}
