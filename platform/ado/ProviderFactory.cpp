// Provider selection by the Provider= keyword.
#include "platform/ado/ProviderFactory.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/SqliteConnection.h"

#include <QHash>

namespace ado {

namespace {

// Turns a connection string into an open session, keeping a table of extra openers under
// lower-case provider names. An opener registered there is tried before the built-in SQLite and
// ODBC connections, so it must be registered before the open it is to serve. The table is a
// function-local static, built at its first use.
QHash<QString, ProviderOpener> &registered()
{
    static QHash<QString, ProviderOpener> openers;
    return openers;
}

} // namespace

void registerProvider(const QString &name, ProviderOpener opener)
{
    if (opener)
        registered().insert(name.toLower(), std::move(opener));
    else
        registered().remove(name.toLower());
}

std::unique_ptr<ProviderConnection> openProvider(const QString &connectionString, const QString &userId,
                                                 const QString &password, int connectionTimeout,
                                                 int commandTimeout)
{
    const ConnectionString parts(connectionString);
    const QString provider = parts.value(QStringLiteral("Provider")).trimmed();
    // A registered opener receives the connection string alone: the user id, password and both
    // timeouts are not passed on to it.
    if (const auto found = registered().constFind(provider.toLower()); found != registered().constEnd())
        return (*found)(connectionString);
    switch (providerKindOf(parts)) {
    case ProviderKind::SqliteFile: return std::make_unique<SqliteConnection>(parts, connectionTimeout, commandTimeout);
    case ProviderKind::Odbc: return std::make_unique<OdbcConnection>(parts, userId, password, connectionTimeout, commandTimeout);
    default: break;
    }
    // Reached for a kind that neither case above serves.
    raise(adoErr::ProviderNotFound, QStringLiteral("ADODB.Connection"));
}

} // namespace ado
