// The state one Connection handle and its copies share.
#pragma once

#include "platform/ado/ProviderConnection.h"

#include <QHash>
#include <QString>

#include <memory>

namespace ado {

struct ConnectionData
{
    QString connectionString;
    int connectionTimeout = 15;
    int commandTimeout = 30;
    QHash<QString, Variant> properties; // set by the caller, lower-case names
    std::unique_ptr<ProviderConnection> provider;
};

} // namespace ado
