// Command: running a statement, procedure or table with its parameters.
#include "platform/ado/Command.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionData.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SourceText.h"

namespace ado {

namespace {
const QString commandSource = QStringLiteral("ADODB.Command");
}

// The first match wins. The reference points into the command's own list, so appending a parameter
// may leave it dangling.
Parameter &Command::parameter(const QString &name)
{
    for (Parameter &p : m_parameters)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    raise(adoErr::ItemNotFound, QStringLiteral("ADODB.Parameters"));
}

Recordset Command::execute(qint64 *recordsAffected)
{
    if (!m_connection.isOpen())
        raise(3709, commandSource,
              QStringLiteral("The connection cannot be used to perform this operation. It is either closed or "
                             "invalid in this context."));
    ProviderConnection &provider = m_connection.provider();
    const int connectionTimeout = m_connection.commandTimeout();
    if (m_timeout >= 0)
        provider.setCommandTimeout(m_timeout);
    // Puts the session's limit back on every way out, also when run() raises. With 30 seconds on
    // the connection and 5 on the command, later statements would otherwise keep running under 5.
    struct RestoreTimeout
    {
        ProviderConnection &provider;
        int seconds;
        bool active;
        ~RestoreTimeout()
        {
            if (active)
                provider.setCommandTimeout(seconds);
        }
    } restore{provider, connectionTimeout, m_timeout >= 0};

    std::unique_ptr<RowSource> rows;
    // A table name is first turned into a statement and then run as plain text, so the provider
    // never sees a table command type.
    if (m_type == adCmdTable || m_type == adCmdTableDirect)
        rows = provider.run(tableStatement(m_text, provider), adCmdText, m_parameters);
    else
        rows = provider.run(m_text, m_type == adCmdStoredProc ? adCmdStoredProc : adCmdText, m_parameters);
    // The count has to be read here, before the row source is moved into the record set below.
    if (recordsAffected)
        *recordsAffected = rows->rowsAffected();
    return Recordset::fromSource(std::move(rows), m_connection, adOpenStatic, adLockReadOnly, m_text);
}

} // namespace ado
