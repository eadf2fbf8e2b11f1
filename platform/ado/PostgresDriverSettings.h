// PostgreSQL's ODBC driver as this layer sets it up on an open connection, whatever named it (the
// driver's registered name, a data source, the driver's library file), and whether the settings it
// then reports leave its type descriptions and catalog lists as this layer reads them itself.
#pragma once

#include "platform/ado/ConnectionString.h"

#include <optional>

namespace ado {

class OdbcSession;

// Whether the open connection is PostgreSQL's own driver, as the connection tells: the server calls
// itself PostgreSQL and the driver's library is psqlODBC's.
bool isPostgresDriver(const OdbcSession &session);

// Sets on the open connection what this layer relies on: statements are prepared on the server (a
// text that must be one statement is parsed by the server as one) and, unless keepYesNoAsText,
// yes/no columns are Booleans as on every other database. False when the driver does not take
// them on an open connection.
bool setPostgresDriverSettings(const OdbcSession &session, bool keepYesNoAsText);

// The same settings written into a connection string, for a driver that takes them only there.
ConnectionString withPostgresSettings(ConnectionString parts, bool keepYesNoAsText);

// The driver's settings for the connection as it reports them: the connection string it completed
// when connecting, with the settings made afterwards as it reads them back now.
ConnectionString postgresDriverSettings(const OdbcSession &session, const QString &completed);

// The driver's Protocol setting to connect with instead of the one the settings hold, where that
// one ("7.4-1") has the driver roll back the whole transaction itself on an error: the driver then
// commits every later statement at once, which the user takes to be still inside the transaction.
// The setting given instead ("7.4-0") leaves the failed transaction to the server, which refuses
// every statement in it until the user ends it, and then rolls it back. nullopt where the setting
// stays as it is.
std::optional<QString> protocolKeepingFailedTransaction(const ConnectionString &settings);
// Whether the driver, as the settings set its error handling, wraps each statement inside a
// transaction in a savepoint of its own to undo a failed statement alone (its default, "-2").
bool rollsBackStatementAlone(const ConnectionString &settings);

// Whether the settings leave everything that changes how the driver describes types or lists
// tables, columns and indexes at its defaults (yes/no columns as Booleans): then the catalog read
// directly gives what the driver's catalog functions give.
bool postgresTypeSettingsAreDefault(const ConnectionString &settings);

} // namespace ado
