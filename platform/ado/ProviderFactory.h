// Chooses and opens the provider a connection string names.
#pragma once

#include "platform/ado/ProviderConnection.h"

#include <QString>

#include <functional>
#include <memory>

namespace ado {

// Opens a provider session; raises 3706 for a provider this layer does not have.
std::unique_ptr<ProviderConnection> openProvider(const QString &connectionString, const QString &userId,
                                                 const QString &password, int connectionTimeout,
                                                 int commandTimeout);

// Opens a session of a provider registered by name, for the whole connection string.
using ProviderOpener = std::function<std::unique_ptr<ProviderConnection>(const QString &connectionString)>;
// Registers a provider under the name its Provider= keyword gives (compared without regard to
// case); it takes precedence over the layer's own. An empty opener removes the registration.
// Tests use it to stand in for databases that cannot run here.
void registerProvider(const QString &name, ProviderOpener opener);

} // namespace ado
