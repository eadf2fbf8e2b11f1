// Describing a statement through the provider of its connection.
#include "platform/ado/StatementDescription.h"

#include "platform/ado/OdbcConnection.h"
#include "platform/ado/SqliteConnection.h"

namespace ado {

// Finds the provider's concrete class by dynamic_cast and hands the text to that class's own
// describe; a provider class added later needs its own branch here.
std::optional<QList<ColumnInfo>> describeStatement(const Connection &connection, const QString &statement)
{
    ProviderConnection &provider = connection.provider();
    if (auto *sqlite = dynamic_cast<SqliteConnection *>(&provider))
        return sqlite->describe(statement);
    if (auto *odbc = dynamic_cast<OdbcConnection *>(&provider))
        return odbc->describe(statement);
    // Neither class matched: the columns are unknown, which differs from an empty list.
    return std::nullopt;
}

} // namespace ado
