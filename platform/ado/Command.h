// A statement, stored procedure or table with bound parameters, run on a connection.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Parameter.h"

#include <QList>
#include <QString>

namespace ado {

class Recordset;

class Command
{
public:
    Command() = default;

    Connection activeConnection() const { return m_connection; }
    void setActiveConnection(const Connection &connection) { m_connection = connection; }
    const QString &commandText() const { return m_text; }
    void setCommandText(const QString &text) { m_text = text; }
    // adCmdText (markers "?" for the parameters), adCmdStoredProc (a procedure name; the
    // parameters are its arguments, a return value first) or adCmdTable (a table name).
    CommandTypeEnum commandType() const { return m_type; }
    void setCommandType(CommandTypeEnum type) { m_type = type; }
    int commandTimeout() const { return m_timeout; }  // -1: the connection's
    void setCommandTimeout(int seconds) { m_timeout = seconds; }

    QList<Parameter> &parameters() { return m_parameters; }
    const QList<Parameter> &parameters() const { return m_parameters; }
    void appendParameter(const Parameter &parameter) { m_parameters.append(parameter); }
    // By name (case-insensitive); raises 3265 when there is none.
    Parameter &parameter(const QString &name);

    // Runs the command. The rows of its result come back as a static, read-only record set
    // (closed when it returns none); output parameters hold their values afterwards.
    Recordset execute(qint64 *recordsAffected = nullptr);

private:
    Connection m_connection;
    QString m_text;
    CommandTypeEnum m_type = adCmdText;
    int m_timeout = -1;
    QList<Parameter> m_parameters;
};

} // namespace ado
