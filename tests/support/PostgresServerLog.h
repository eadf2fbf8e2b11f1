// What the test command's PostgreSQL server logs for one database of a test's own: the connections
// made to it and the statements their sessions ran, read from the server's log (KAVO_PG_LOG, as
// scripts/test-servers.sh sets it) from a chosen moment on. Other databases' lines are left out.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

class PostgresServerLog
{
public:
    // Has the server log every statement of the sessions of `database` from the next connection on
    // (the server logs every connection, as the test command starts it); `server` opens another
    // database of the server to say so.
    PostgresServerLog(const QString &server, const QString &database)
        : m_server(server), m_database(database), m_log(qEnvironmentVariable("KAVO_PG_LOG"))
    {
        if (!m_log.isEmpty())
            m_log = alter(QStringLiteral("SET log_statement = 'all'")) ? m_log : QString();
    }
    // The database may be gone by now.
    ~PostgresServerLog()
    {
        try {
            if (!m_log.isEmpty())
                alter(QStringLiteral("RESET log_statement"));
        } catch (const ComError &) {
            // The database may be gone by now (see above).
        }
    }
    PostgresServerLog(const PostgresServerLog &) = delete;
    PostgresServerLog &operator=(const PostgresServerLog &) = delete;

    // Whether the test command names the server's log and the server logs connections.
    bool available() const { return !m_log.isEmpty(); }
    // Counts from here on.
    void start() { m_start = QFile(m_log).size(); }

    struct Counts
    {
        int connections = 0;
        int statements = 0; // a statement, or the execution of a prepared one, per line
    };
    Counts counts() const
    {
        Counts out;
        if (!read(out, nullptr))
            return {-1, -1};
        return out;
    }
    // The texts of the statements logged (a prepared one's as executed), in the order run; a
    // statement of several lines by its first.
    // Only those of one session, by its server process where `session` is given (as
    // pg_backend_pid() answers it).
    QStringList statements(const QString &session = QString()) const
    {
        Counts counted;
        QStringList texts;
        if (!read(counted, &texts, nullptr, session))
            return {QStringLiteral("<no log>")};
        return texts;
    }
    // The server processes of the sessions that connected to the database, in the order they did.
    QStringList sessions() const
    {
        Counts counted;
        QStringList processes;
        read(counted, nullptr, &processes);
        return processes;
    }

private:
    bool read(Counts &out, QStringList *texts, QStringList *processes = nullptr, const QString &only = QString()) const
    {
        static const QRegularExpression line(QStringLiteral(R"(\[(\d+)\] LOG:  (.*)$)"));
        static const QRegularExpression authorized(QStringLiteral(R"(^connection authorized: .*\bdatabase=(\S+))"));
        static const QRegularExpression statement(QStringLiteral(R"(^(?:statement|execute [^:]*): (.*)$)"));
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
            return false;
        QSet<QString> sessions; // the server processes of the database's connections
        while (!file.atEnd()) {
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(file.readLine()).trimmed());
            if (!m.hasMatch())
                continue;
            const QString message = m.captured(2);
            const QRegularExpressionMatch connection = authorized.match(message);
            if (connection.hasMatch()) {
                if (connection.captured(1) == m_database) {
                    sessions.insert(m.captured(1));
                    ++out.connections;
                    if (processes)
                        processes->append(m.captured(1));
                }
            } else if (sessions.contains(m.captured(1)) && (only.isEmpty() || only == m.captured(1))) {
                const QRegularExpressionMatch run = statement.match(message);
                if (!run.hasMatch())
                    continue;
                ++out.statements;
                if (texts)
                    texts->append(run.captured(1).trimmed());
            }
        }
        return true;
    }

    // Changes the database's setting; whether the server logs connections.
    bool alter(const QString &setting)
    {
        ado::Connection admin;
        admin.open(m_server);
        admin.execute(QStringLiteral("ALTER DATABASE ") + m_database + QLatin1Char(' ') + setting);
        ado::Recordset shown;
        shown.open(QStringLiteral("SHOW log_connections"), admin);
        const bool logged = !shown.eof() && shown.field(0).toString() == QLatin1String("on");
        shown.close();
        admin.close();
        return logged;
    }

    QString m_server, m_database, m_log;
    qint64 m_start = 0;
};
