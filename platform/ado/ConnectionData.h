// The state one Connection handle and its copies share.
#pragma once

#include "platform/ado/ProviderConnection.h"

#include <QString>

#include <memory>

namespace ado {

struct ConnectionData
{
    QString connectionString;
    int connectionTimeout = 15;
    int commandTimeout = 30;
    std::unique_ptr<ProviderConnection> provider;
};

} // namespace ado
