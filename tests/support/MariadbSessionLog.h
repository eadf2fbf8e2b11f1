// What MariaDB's general log holds for one session: its statements, run directly or prepared and
// executed (MariaDB's driver prepares each). The log is on while the object lives.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "tests/support/RawRows.h"

#include <QString>
#include <QStringList>

class MariadbSessionLog
{
public:
    explicit MariadbSessionLog(const QString &server)
    {
        m_admin.open(server);
        m_output = rawOdbcRows(server, QStringLiteral("SELECT @@GLOBAL.log_output")).value(0);
        m_admin.execute(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
        m_admin.execute(QStringLiteral("SET GLOBAL general_log = 1"));
    }
    ~MariadbSessionLog()
    {
        try {
            m_admin.execute(QStringLiteral("SET GLOBAL general_log = 0"));
            m_admin.execute(QStringLiteral("SET GLOBAL log_output = '%1'").arg(m_output));
        } catch (const ComError &) {
            // A server gone by the end of the test keeps no log setting to put back.
        }
    }
    MariadbSessionLog(const MariadbSessionLog &) = delete;
    MariadbSessionLog &operator=(const MariadbSessionLog &) = delete;

    int statements(const QString &session) { return int(texts(session).size()); }
    // The texts the session ran, in the order the log holds them (the log's table keeps the order
    // its rows were written in).
    QStringList texts(const QString &session)
    {
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log WHERE thread_id = %1 "
                               "AND command_type IN ('Query', 'Execute')")
                    .arg(session.toLongLong()),
                m_admin, ado::adOpenStatic);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toString().trimmed();
        rs.close();
        return out;
    }

private:
    ado::Connection m_admin;
    QString m_output;
};
