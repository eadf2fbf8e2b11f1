// MariaDB's statement forms whose rows the prepared statement does not announce: the driver
// crashes on the connection's next statement after one of them, so they are refused in words
// before they are sent, while their harmless neighbours run; the program stays alive either way.
#include "platform/ado/Connection.h"
#include "platform/ado/MariadbResultForms.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/support/MariadbRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace ado;

namespace {

// What a forked child reported through its pipe, or "signal N" when a signal ended it.
QString outcomeInChild(const std::function<QString()> &work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        QByteArray report;
        try {
            report = work().toUtf8();
        } catch (const std::exception &error) {
            report = QByteArray("exception: ") + error.what();
        }
        [[maybe_unused]] const auto written = write(pipeEnds[1], report.constData(), size_t(report.size()));
        _exit(0);
    }
    close(pipeEnds[1]);
    QByteArray report;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return QStringLiteral("signal ") + QString::number(WTERMSIG(status));
    return QString::fromUtf8(report);
}

// Runs the text on a connection of its own, then SELECT 2 on the same connection: "refused" or
// "ran", then "|" and the value SELECT 2 read.
QString runThenSelectTwo(const QString &connection, const QString &sql)
{
    Connection cn;
    cn.open(connection);
    QString first = QStringLiteral("ran");
    try {
        cn.execute(sql);
    } catch (const ComError &error) {
        first = error.description() == unannouncedRowsText() ? QStringLiteral("refused")
                                                             : QStringLiteral("error: ") + error.description();
    }
    Recordset rs;
    rs.open(QStringLiteral("SELECT 2"), cn, adOpenStatic, adLockReadOnly);
    return first + QLatin1Char('|') + rs.field(0).toString();
}

} // namespace

TEST(MariadbResultForms, TheFormsWhoseRowsGoUnannouncedAreTold)
{
    struct Case { const char *sql; bool refused; };
    const Case cases[] = {
        {"SET STATEMENT max_statement_time=10 FOR SELECT 1", true},
        {"set statement max_statement_time=10 for select 1", true},
        {"  /* why */ SET STATEMENT max_statement_time=10 FOR SELECT 1", true},
        {"set statement max_statement_time=10 for/*c*/select 1", true},
        {"SET STATEMENT sql_mode='' FOR SELECT 1", true},
        {"SET STATEMENT sql_mode='for update' FOR SELECT 1", true},
        // A backslash that ends a quoted text where the session takes no backslash escapes.
        {"SET STATEMENT sql_mode='\\' FOR SELECT 1 -- '", true},
        {"SET STATEMENT sql_mode=\"\\\" FOR SELECT 1 -- \"", true},
        {"SET STATEMENT max_statement_time=10, sql_mode=(SELECT 'x') FOR (SELECT 1)", true},
        {"SET STATEMENT max_statement_time=10 FOR WITH a AS (SELECT 1) SELECT * FROM a", true},
        {"SET STATEMENT max_statement_time=10 FOR SHOW TABLES", true},
        {"SET STATEMENT max_statement_time=10 FOR EXPLAIN SELECT 1", true},
        {"SET STATEMENT max_statement_time=10 FOR DESC t", true},
        {"SET STATEMENT max_statement_time=10 FOR CHECK TABLE t", true},
        {"SET STATEMENT max_statement_time=10 FOR CALL p()", true},
        {"SET STATEMENT max_statement_time=10 FOR VALUES (1)", true},
        {"SET STATEMENT max_statement_time=10 FOR INSERT INTO t VALUES (1) RETURNING a", true},
        {"SET STATEMENT max_statement_time=10 FOR DELETE FROM t RETURNING a", true},
        {"VALUES (1)", true},
        {"(VALUES (1)) UNION SELECT 2", true},
        {"/*! VALUES (1) */", true},
        {"/*M!100000 VALUES (1) */", true},
        {"HELP 'contents'", true},
        {"XA RECOVER", true},
        {"OPTIMIZE NO_WRITE_TO_BINLOG TABLE t", true},
        {"REPAIR LOCAL TABLE t", true},
        // Their neighbours whose rows are announced, or that return none.
        {"SET STATEMENT max_statement_time=10 FOR UPDATE t SET a = 2", false},
        {"SET STATEMENT max_statement_time=10 FOR INSERT INTO t VALUES (1)", false},
        {"SET STATEMENT max_statement_time=10 FOR DO 1", false},
        {"SET STATEMENT max_statement_time=10 FOR INSERT INTO t SELECT 1", false},
        {"SET STATEMENT max_statement_time=10 FOR INSERT INTO t VALUES ('RETURNING')", false},
        {"SET @values = 1", false},
        {"SET SESSION max_statement_time=10", false},
        {"SELECT 1 UNION VALUES (2)", false},
        {"WITH a AS (SELECT 1) VALUES (1)", false},
        {"SELECT 'VALUES (1)'", false},
        {"-- VALUES (1)\nSELECT 1", false},
        {"# VALUES (1)\nSELECT 1", false},
        {"/* VALUES (1) */ SELECT 1", false},
        {"XA START 'x'", false},
        {"INSERT INTO t VALUES (1) RETURNING a", false},
        {"SHOW WARNINGS", false},
        {"ANALYZE TABLE t", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(returnsUnannouncedRows(QString::fromUtf8(c.sql)), c.refused);
    }
}

TEST(MariadbResultForms, NoTextTakesTheProgramDownOnAnyRoad)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    {
        Connection cn;
        cn.open(server);
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS unannounced_t"));
        cn.execute(QStringLiteral("CREATE TABLE unannounced_t (a INTEGER)"));
        cn.execute(QStringLiteral("DROP PROCEDURE IF EXISTS unannounced_p"));
        cn.execute(QStringLiteral("CREATE PROCEDURE unannounced_p() SELECT 1"));
    }
    struct Road { const char *name; QString connection; };
    const Road roads[] = {
        {"named driver", server},
        {"data source of the test's own", mariadbDataSource(QStringLiteral("kavo_unannounced"), QStringLiteral("0"))},
        {"driver file", QStringLiteral("Driver=") + mariadbDriverFile() + QLatin1Char(';') + mariadbServerPairs()},
    };
    struct Case { const char *sql; const char *outcome; };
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
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.sql);
            EXPECT_EQ(outcomeInChild([&] { return runThenSelectTwo(road.connection, QString::fromUtf8(c.sql)); }),
                      QString::fromUtf8(c.outcome));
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
