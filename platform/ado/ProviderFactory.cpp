// Provider selection by the Provider= keyword.
#include "platform/ado/ProviderFactory.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/SqliteConnection.h"

namespace ado {

std::unique_ptr<ProviderConnection> openProvider(const QString &connectionString, const QString &userId,
                                                 const QString &password, int connectionTimeout,
                                                 int commandTimeout)
{
    const ConnectionString parts(connectionString);
    const QString provider = parts.value(QStringLiteral("Provider")).trimmed();
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return std::make_unique<SqliteConnection>(parts, connectionTimeout, commandTimeout);
    // No provider, or the one for ODBC ("MSDASQL", "MSDASQL.1"): the string goes to ODBC.
    if (provider.isEmpty() || provider.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive))
        return std::make_unique<OdbcConnection>(parts, userId, password, connectionTimeout, commandTimeout);
    raise(adoErr::ProviderNotFound, QStringLiteral("ADODB.Connection"));
}

} // namespace ado
