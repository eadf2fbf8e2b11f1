// What the data layer's benchmarks share to reach the test servers (as scripts/test-servers.sh
// starts them) and count the statements a server receives: PostgreSQL's in its log (KAVO_PG_LOG),
// MariaDB's in its Questions count.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/com/ComError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <functional>
#include <limits>
#include <memory>

namespace benchservers {

// The server's connection string pointed at another database of the same server.
inline QString onDatabase(const QString &server, const QString &database)
{
    QStringList parts = server.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &part : parts)
        if (part.startsWith(QLatin1String("Database="), Qt::CaseInsensitive))
            part = QStringLiteral("Database=") + database;
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

// The statements PostgreSQL logged between bytes `from` and `to` of its log; -1 where it cannot
// be read.
inline int loggedStatements(const QString &log, qint64 from, qint64 to = std::numeric_limits<qint64>::max())
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return -1;
    int statements = 0;
    while (!file.atEnd() && file.pos() < to) {
        const QByteArray line = file.readLine();
        if (line.contains("LOG:  statement: ") || line.contains("LOG:  execute "))
            ++statements;
    }
    return statements;
}

// A running count of the statements a server received, asked from a session of its own, and what
// asking it adds; no count where the server cannot be asked.
struct StatementCount
{
    std::function<qint64()> now;
    qint64 own = 0;
};

// PostgreSQL: the benchmark's database, made once and kept between runs, whose statements the
// server logs while this lives where KAVO_PG_LOG names its log.
class PostgresBenchDatabase
{
public:
    PostgresBenchDatabase(const QString &server, const QString &database)
        : m_server(server), m_database(database), m_log(qEnvironmentVariable("KAVO_PG_LOG"))
    {
        m_admin.open(server);
        ado::Recordset found;
        found.open(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '") + database + QLatin1Char('\''), m_admin);
        if (found.eof())
            m_admin.execute(QStringLiteral("CREATE DATABASE ") + database);
        logStatements(!m_log.isEmpty());
    }
    ~PostgresBenchDatabase()
    {
        try {
            logStatements(false);
        } catch (const ComError &) {
            // The server is gone: its setting goes with it.
        }
    }
    PostgresBenchDatabase(const PostgresBenchDatabase &) = delete;
    PostgresBenchDatabase &operator=(const PostgresBenchDatabase &) = delete;

    QString connection() const { return onDatabase(m_server, m_database); }
    const QString &log() const { return m_log; }
    // The statements logged so far; none without a log.
    StatementCount count() const
    {
        if (m_log.isEmpty())
            return {};
        auto start = std::make_shared<qint64>(QFile(m_log).size());
        return {[log = m_log, start] {
                    QThread::msleep(20); // the server writes its log line after answering
                    return qint64(loggedStatements(log, *start, QFile(log).size()));
                },
                0};
    }

private:
    void logStatements(bool on)
    {
        m_admin.execute(QStringLiteral("ALTER DATABASE ") + m_database
                        + (on ? QStringLiteral(" SET log_statement = 'all'") : QStringLiteral(" RESET log_statement")));
    }

    QString m_server, m_database, m_log;
    ado::Connection m_admin;
};

// MariaDB: the server's Questions count, asked in a session of its own.
inline StatementCount mariadbQuestions(const QString &server)
{
    auto admin = std::make_shared<ado::Connection>();
    admin->open(server);
    const auto questions = [admin] {
        ado::Recordset rs;
        rs.open(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Questions'"), *admin);
        return rs.field(1).toLongLong();
    };
    const qint64 first = questions();
    const qint64 own = questions() - first; // one question counts itself
    return {questions, own};
}

// The engines a data-layer benchmark runs on: SQLite through its own provider and through its
// ODBC driver (always, on a fresh file), PostgreSQL (KAVO_PG_ODBC, in the database pgDatabase) and
// MariaDB (KAVO_MY_ODBC). A server that is not set is skipped in words.
enum class Engine { Sqlite, SqliteOdbc, Postgres, Mariadb };

// A benchmark's body on one engine's connection string, with the running count of the server's
// statements (none on SQLite) and what asking it adds.
using EngineBody = void (*)(benchmark::State &state, const QString &connection, const std::function<qint64()> &count,
                            qint64 own);

inline void onEngine(benchmark::State &state, Engine engine, const QString &pgDatabase, EngineBody body)
{
    if (engine == Engine::Sqlite || engine == Engine::SqliteOdbc) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bench.db"));
        ado::createSqliteDatabase(file);
        body(state,
             engine == Engine::Sqlite ? QStringLiteral("Provider=SQLite;Data Source=") + file
                                      : QStringLiteral("Driver={SQLite3};Database=") + file + QLatin1Char(';'),
             {}, 0);
        return;
    }
    const char *const variable = engine == Engine::Postgres ? "KAVO_PG_ODBC" : "KAVO_MY_ODBC";
    const QString server = qEnvironmentVariable(variable);
    if (server.isEmpty()) {
        state.SetLabel(std::string("no server: ") + variable + " is not set");
        for (auto _ : state) {
        }
        return;
    }
    if (engine == Engine::Postgres) {
        const PostgresBenchDatabase database(server, pgDatabase);
        const StatementCount count = database.count();
        body(state, database.connection(), count.now, count.own);
        return;
    }
    const StatementCount count = mariadbQuestions(server);
    body(state, server, count.now, count.own);
}

} // namespace benchservers
