// What generation's check of saved queries costs the server: one statement for each query, as the
// server's own log counts them (its general log, which the test switches on for the while), with
// the answers the check gave before.
#include "generator/engine/GenerationMonitor.h"
#include "generator/engine/Generator.h"
#include "generator/ui/generate/frmOverwritePrompt.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/support/MariadbSessionLog.h"
#include "tests/support/MissingServers.h"
#include "tests/support/PostgresServerLog.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>
#include <iostream>

namespace {

class QuietMonitor : public GenerationMonitor
{
public:
    int cancelValue() const override { return 0; }
    void setCancelValue(int) override {}
    void showFileTypeIcon(const QString &) override {}
    OverwriteAnswer askOverwrite(const QString &path) override { return frmOverwritePrompt::askAboutFile(path); }
};

class SavedQueryChecks : public GenerationTest
{
protected:
    QuietMonitor monitor;
};

} // namespace

// A hundred saved queries over one MariaDB table, and one over a table gone since it was saved:
// each query's check is one statement at the server (prepared or run, each counted), the gone
// one is refused in the database's words, and every other query gets its pages.
TEST_F(SavedQueryChecks, EachSavedQueryCostsMariadbOneStatement)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "cases not checked, missing: MariaDB server";
    selectTemplates({QStringLiteral("Asp_Index.kvt"), QStringLiteral("Asp_List.kvt")});
    ServerTestDatabase database(server, QStringLiteral("kavo_counted_"), false);
    run(QStringLiteral("UPDATE tblConnection SET ConnectionString = %1, DBMSName = 'MariaDB' WHERE Connection = 'Main'")
            .arg(sqlText(database.connection())));
    {
        ado::Connection user;
        user.open(database.connection());
        for (const char *table : {"kv_counted_q", "kv_counted_gone"})
            user.execute(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, label VARCHAR(20))").arg(QLatin1String(table)));
        user.execute(QStringLiteral("INSERT INTO kv_counted_q VALUES (1, 'one'), (2, 'two')"));
    }
    constexpr int count = 100;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Counted%1").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(storeSavedQuery(name, QStringLiteral("SELECT id, label FROM kv_counted_q ORDER BY label DESC")));
        selectTable(name);
    }
    ASSERT_TRUE(storeSavedQuery(QStringLiteral("Gone"), QStringLiteral("SELECT id, label FROM kv_counted_gone")));
    selectTable(QStringLiteral("Gone"));
    rawOdbcRows(database.connection(), QStringLiteral("DROP TABLE kv_counted_gone"));

    MariadbSessionLog log(server);
    // What the server was sent over the hundred queries' table, by any session (only the run's
    // sessions name it while it runs), "command|text" each: a statement run directly, a prepared
    // one executed, and one prepared only (described) are each one statement.
    const auto sent = [&] {
        return rawOdbcRows(server, QStringLiteral("SELECT command_type, CONVERT(argument USING utf8mb4) FROM mysql.general_log "
                                                  "WHERE command_type IN ('Query', 'Prepare', 'Execute') AND "
                                                  "CONVERT(argument USING utf8mb4) LIKE '%kv\\_counted\\_q%'"));
    };
    const qsizetype before = sent().size();

    ScriptedMessages messages;
    Generator generator(&monitor);
    generator.Generate(dir.path(), dir.filePath(QStringLiteral("Build")), QStringLiteral("Sales"));
    const QStringList logged = sent().mid(before);
    QStringList statements, prepared;
    for (const QString &line : logged) {
        const QString command = line.section(QLatin1Char('|'), 0, 0), text = line.section(QLatin1Char('|'), 1);
        if (command == QLatin1String("Prepare")) {
            prepared << text;
        } else {
            statements << text;
            if (command == QLatin1String("Execute"))
                prepared.removeOne(text);
        }
    }
    statements << prepared;
    EXPECT_EQ(statements.size(), count) << logged.join(QLatin1Char('\n')).toStdString();

    const RunReport &report = generator.report();
    EXPECT_TRUE(report.notes.isEmpty()) << report.summary().toStdString();
    ASSERT_EQ(report.refusals.size(), 1) << report.summary().toStdString();
    EXPECT_TRUE(report.refusals.first().startsWith(
        QStringLiteral("The saved query 'Gone' cannot be listed: its database refuses the statement its list pages run: ")))
        << report.refusals.first().toStdString();
    EXPECT_TRUE(report.refusals.first().contains(QStringLiteral("kv_counted_gone"))) << report.refusals.first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(deployment.path()).filePath(QStringLiteral("kvCounted099_List.asp"))));
}

namespace {

// The database a connection string names.
QString databaseOf(const QString &connection)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Database=([^;]*)"), QRegularExpression::CaseInsensitiveOption).match(connection);
    return m.captured(1);
}

// The sessions opened on one database of a test server, and the statements they ran, from now
// on: PostgreSQL's log, MariaDB's general log (on while this lives). `server` reaches another
// database of the server.
class DatabaseSessions
{
public:
    DatabaseSessions(const QString &server, const QString &database, bool postgres)
        : m_server(server), m_database(database), m_postgres(postgres)
    {
        if (postgres) {
            m_postgresLog = std::make_unique<PostgresServerLog>(server, database);
            m_postgresLog->start();
        } else {
            m_mariadbLog = std::make_unique<MariadbSessionLog>(server);
            m_since = now();
        }
    }
    bool available() const { return !m_postgres || m_postgresLog->available(); }
    // Counts from here on.
    void restart()
    {
        if (m_postgres)
            m_postgresLog->start();
        else
            m_since = now();
    }
    int connections() const
    {
        if (m_postgres)
            return m_postgresLog->counts().connections;
        return rawOdbcRows(m_server, QStringLiteral("SELECT COUNT(*) FROM mysql.general_log WHERE command_type = 'Connect' "
                                                    "AND event_time >= '%1' AND CONVERT(argument USING utf8mb4) LIKE '%% on %2 %%'")
                                         .arg(m_since, m_database))
            .value(0)
            .toInt();
    }
    int statements() const
    {
        if (m_postgres)
            return m_postgresLog->counts().statements;
        return rawOdbcRows(m_server,
                           QStringLiteral("SELECT COUNT(*) FROM mysql.general_log l WHERE l.event_time >= '%1' AND "
                                          "l.command_type IN ('Query', 'Prepare', 'Execute') AND l.thread_id IN "
                                          "(SELECT c.thread_id FROM mysql.general_log c WHERE c.command_type = 'Connect' "
                                          "AND c.event_time >= '%1' AND CONVERT(c.argument USING utf8mb4) LIKE '%% on %2 %%')")
                               .arg(m_since, m_database))
            .value(0)
            .toInt();
    }

private:
    QString now() const
    {
        return rawOdbcRows(m_server, QStringLiteral("SELECT DATE_FORMAT(NOW(6), '%Y-%m-%d %H:%i:%s.%f')")).value(0);
    }

    QString m_server, m_database;
    bool m_postgres;
    std::unique_ptr<PostgresServerLog> m_postgresLog;
    std::unique_ptr<MariadbSessionLog> m_mariadbLog;
    QString m_since;
};

} // namespace

// Saving queries from the query window (each save checks its statement twice) takes one session of
// the program's own, kept from one save to the next, until the window closes; a generation run
// checks all its saved queries in one session more. The stored columns and the run's pages are as
// before.
TEST_F(SavedQueryChecks, SavedQueryStoresShareOneSessionAndARunChecksInOneMore)
{
    MissingServers missing;
    struct Server
    {
        const char *name;
        QString connection;
        bool postgres;
    };
    const Server servers[] = {{"PostgreSQL", postgresOdbcConnectionString(), true},
                              {"MariaDB", mariadbOdbcConnectionString(), false}};
    selectTemplates({QStringLiteral("Asp_Index.kvt"), QStringLiteral("Asp_List.kvt")});
    for (const Server &server : servers) {
        if (missing.leftOut(QString::fromLatin1(server.name), server.connection))
            continue;
        SCOPED_TRACE(server.name);
        ServerTestDatabase database(server.connection, QStringLiteral("kavo_sessions_"), server.postgres);
        run(QStringLiteral("DELETE FROM tblSelectedTable"));
        run(QStringLiteral("UPDATE tblConnection SET ConnectionString = %1, DBMSName = %2 WHERE Connection = 'Main'")
                .arg(sqlText(database.connection()), sqlText(server.postgres ? QStringLiteral("PostgreSQL")
                                                                               : QStringLiteral("MariaDB"))));
        rawOdbcRows(database.connection(), QStringLiteral("CREATE TABLE kv_sessions_q (id INTEGER PRIMARY KEY, label VARCHAR(20))"));
        // Counted from another database of the server: the counting's own sessions are not counted.
        DatabaseSessions sessions(server.connection, databaseOf(database.connection()), server.postgres);
        if (!sessions.available()) {
            missing.note(QStringLiteral("PostgreSQL's server log (KAVO_PG_LOG)"));
            continue;
        }
        constexpr int count = 100;
        const QString statement = QStringLiteral("SELECT id, label FROM kv_sessions_q ORDER BY label");
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("Kept%1").arg(i, 3, 10, QLatin1Char('0'));
            ASSERT_FALSE(gUIDataLayer->CheckHasDuplicates(QStringLiteral("Main"), statement));
            ASSERT_TRUE(storeSavedQuery(name, statement));
            selectTable(name);
        }
        const int storeConnections = sessions.connections(), storeStatements = sessions.statements();
        std::cout << server.name << ": " << count << " saves: " << storeConnections << " connections, "
                  << storeStatements << " statements" << std::endl;
        EXPECT_EQ(storeConnections, 1);
        EXPECT_EQ(rowCount("SELECT COUNT(*) AS N FROM tblColumn WHERE TableName LIKE 'Kept%'"), 2 * count);

        // The window closes: its session goes, and the next save opens one of its own again.
        gUIDataLayer->closeSavedQuerySession();
        sessions.restart();
        ASSERT_TRUE(storeSavedQuery(QStringLiteral("Kept000"), statement));
        EXPECT_EQ(sessions.connections(), 1);
        gUIDataLayer->closeSavedQuerySession();

        sessions.restart();
        ScriptedMessages messages;
        Generator generator(&monitor);
        generator.Generate(dir.path(), dir.filePath(QStringLiteral("Build")), QStringLiteral("Sales"));
        const int runConnections = sessions.connections(), runStatements = sessions.statements();
        std::cout << server.name << ": a run of " << count << " saved queries: " << runConnections << " connections, "
                  << runStatements << " statements" << std::endl;
        // One asks the server's name, one checks the queries.
        EXPECT_LE(runConnections, 2);
        EXPECT_TRUE(generator.report().refusals.isEmpty()) << generator.report().summary().toStdString();
        EXPECT_TRUE(QFileInfo::exists(QDir(deployment.path()).filePath(QStringLiteral("kvKept099_List.asp"))));
    }
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}
