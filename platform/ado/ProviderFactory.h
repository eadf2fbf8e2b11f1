// Chooses and opens the provider a connection string names.
#pragma once

#include "platform/ado/ProviderConnection.h"

#include <QString>

#include <memory>

namespace ado {

// Opens a provider session; raises 3706 for a provider this layer does not have.
std::unique_ptr<ProviderConnection> openProvider(const QString &connectionString, const QString &userId,
                                                 const QString &password, int connectionTimeout,
                                                 int commandTimeout);

} // namespace ado
