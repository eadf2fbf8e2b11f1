// What MariaDB's session says of the user's last statement (ROW_COUNT(), FOUND_ROWS(),
// LAST_INSERT_ID(), SHOW WARNINGS) reads in the query window as it reads in the database's own
// command-line client running the same statements in one session: outside a transaction, inside
// one, and with autocommit off.
#include "platform/ado/ConnectionString.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ServerTestDatabase.h"

#include <QMdiArea>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>

namespace {

// The rows of the last result the `mariadb` client printed for `statements`, run in one session
// of its own, each row's values joined by "|"; the client's error where it failed before.
QStringList clientLastResult(const QString &connection, const QStringList &statements)
{
    const ado::ConnectionString parts(connection);
    QProcess client;
    // Every statement echoed before its result, so that the last statement's result is found.
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--force"), QStringLiteral("-vvv"), QStringLiteral("-h"),
                  parts.value(QStringLiteral("Server")), QStringLiteral("-P"), parts.value(QStringLiteral("Port")),
                  QStringLiteral("-u"), parts.value(QStringLiteral("Uid")), parts.value(QStringLiteral("Database"))});
    client.write((statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8());
    client.closeWriteChannel();
    client.waitForFinished(60000);
    const QStringList lines = QString::fromUtf8(client.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QString last = statements.last();
    qsizetype at = lines.lastIndexOf(last);
    if (at < 0)
        return {QStringLiteral("<client: %1>").arg(QString::fromUtf8(client.readAllStandardError()))};
    // A table: a rule, the column names, a rule, the rows, a rule.
    QStringList rows;
    int rules = 0;
    for (qsizetype i = at + 2; i < lines.size() && rules < 3; ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1Char('+')))
            ++rules;
        else if (rules == 2 && line.startsWith(QLatin1Char('|'))) {
            QStringList cells = line.mid(1, line.size() - 2).split(QLatin1Char('|'));
            for (QString &cell : cells)
                cell = cell.trimmed();
            rows << cells.join(QLatin1Char('|'));
        } else if (line.startsWith(QLatin1String("Empty set")))
            break;
    }
    return rows;
}

} // namespace

class QueryClientAnswers : public QueryChildFixture
{
};

TEST_F(QueryClientAnswers, OnMariadbTheUsersLastStatementReadsAsInTheDatabasesOwnClient)
{
    const QString my = mariadbOdbcConnectionString();
    if (my.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    if (QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty())
        GTEST_SKIP() << "no mariadb command-line client to compare with";
    ServerTestDatabase database(my, QStringLiteral("kavo_ca_"), false);
    const QString connection = database.connection();
    ado::Connection server;
    server.open(connection);
    server.execute(QStringLiteral("CREATE PROCEDURE bump() UPDATE t SET a = a + 1"));
    server.execute(QStringLiteral("CREATE PROCEDURE add_row() INSERT INTO t (a) VALUES (9)"));
    server.execute(QStringLiteral("CREATE PROCEDURE finds() SELECT SQL_CALC_FOUND_ROWS a INTO @first FROM t ORDER BY a LIMIT 1"));
    server.execute(QStringLiteral("CREATE PROCEDURE said(n INT) SELECT n"));
    const auto fresh = [&] {
        server.execute(QStringLiteral("DROP TABLE IF EXISTS t"));
        server.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, a INT) ENGINE=InnoDB"));
        server.execute(QStringLiteral("INSERT INTO t (a) VALUES (1), (2), (3)"));
    };

    // Where the window answers otherwise than the client, and what it answers there: after a
    // statement that is neither a query nor a change of rows, the program asks the session whether
    // a transaction is open (a SELECT, which sets ROW_COUNT() and FOUND_ROWS() anew); where one may
    // be open it reads the session's rollback and begin counts before such a statement, and after
    // it where the transaction ended (a read of a table, which clears the warnings).
    enum class Differs { Never, Always, WhereOneMayBeOpen, InsideStartedTransaction };
    struct Pair
    {
        const char *statement;
        const char *question;
        Differs differs;
        QStringList window; // the window's answer where it differs
    };
    const QList<Pair> pairs{
        {"UPDATE t SET a = a + 1", "SELECT ROW_COUNT()", Differs::Never, {}},
        {"SELECT SQL_CALC_FOUND_ROWS a FROM t ORDER BY a LIMIT 1", "SELECT FOUND_ROWS()", Differs::Never, {}},
        {"INSERT INTO t (a) VALUES (9)", "SELECT LAST_INSERT_ID()", Differs::Never, {}},
        {"SELECT 1/0", "SHOW WARNINGS", Differs::Never, {}},
        {"DELETE FROM t WHERE a = 'x'", "SHOW WARNINGS", Differs::Never, {}},
        {"INSERT INTO t (a) VALUES ('abc')", "SHOW WARNINGS", Differs::Never, {}},
        {"CALL add_row()", "SELECT LAST_INSERT_ID()", Differs::Never, {}},
        {"CALL bump()", "SELECT ROW_COUNT()", Differs::Always, {"-1"}},
        {"SET STATEMENT max_statement_time = 100 FOR UPDATE t SET a = a + 1", "SELECT ROW_COUNT()", Differs::Always,
         {"-1"}},
        {"CALL finds()", "SELECT FOUND_ROWS()", Differs::Always, {"1"}},
        {"UPDATE t SET a = a + 1", "CALL said(ROW_COUNT())", Differs::WhereOneMayBeOpen, {"-1"}},
        {"DROP TABLE IF EXISTS nothing_here", "SHOW WARNINGS", Differs::InsideStartedTransaction, {}},
    };
    frmDemo *child = openChild(connection);
    ASSERT_TRUE(child);
    for (const char *setting : {"", "START TRANSACTION", "SET autocommit = 0"}) {
        for (const Pair &pair : pairs) {
            const QString statement = QString::fromLatin1(pair.statement), question = QString::fromLatin1(pair.question);
            SCOPED_TRACE(QStringLiteral("[%1] %2; %3").arg(QLatin1String(setting), statement, question).toStdString());
            QStringList typed;
            if (*setting)
                typed << QString::fromLatin1(setting);
            typed << statement << question;

            fresh();
            for (const QString &sql : typed) {
                runTyped(child, sql);
                if (sql != question)
                    clickAround(child);
            }
            const QStringList window = child->resultsGrid()->model() ? gridRows(child->resultsGrid()) : QStringList();
            runTyped(child, QStringLiteral("ROLLBACK"));
            runTyped(child, QStringLiteral("SET autocommit = 1"));

            fresh();
            const QStringList client = clientLastResult(connection, typed);
            const bool differs = pair.differs == Differs::Always
                              || (pair.differs == Differs::WhereOneMayBeOpen && *setting)
                              || (pair.differs == Differs::InsideStartedTransaction
                                  && QLatin1String(setting) == QLatin1String("START TRANSACTION"));
            if (differs) {
                EXPECT_EQ(window, pair.window);
                EXPECT_NE(client, pair.window);
            } else {
                EXPECT_EQ(window, client);
            }
        }
    }
    messages.answer(vb::No);
    frame->area()->closeAllSubWindows();
    settleWindow();
}
