// The state one Connection handle and its copies share.
#pragma once

#include "platform/ado/BareNames.h"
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
    BareNames bareNames; // what the open session's database reads as a name; anew with each open
};

} // namespace ado
