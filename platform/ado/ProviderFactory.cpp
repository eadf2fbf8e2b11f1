// Provider selection by the Provider= keyword.
#include "platform/ado/ProviderFactory.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/SqliteConnection.h"

namespace ado {

std::unique_ptr<ProviderConnection> openProvider(const QString &connectionString, const QString &userId,
                                                 const QString &password, int connectionTimeout,
                                                 int commandTimeout)
{
    Q_UNUSED(userId);
    Q_UNUSED(password);
    const ConnectionString parts(connectionString);
    const QString provider = parts.value(QStringLiteral("Provider")).trimmed();
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return std::make_unique<SqliteConnection>(parts, connectionTimeout, commandTimeout);
    raise(adoErr::ProviderNotFound, QStringLiteral("ADODB.Connection"));
}

} // namespace ado
