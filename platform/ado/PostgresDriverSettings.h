// PostgreSQL's ODBC driver as this layer sets it up on an open connection, whatever named it (the
// driver's registered name, a data source, the driver's library file), and whether the settings it
// then reports leave its type descriptions and catalog lists as this layer reads them itself.
#pragma once

#include "platform/ado/ConnectionString.h"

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

// Whether the settings leave everything that changes how the driver describes types or lists
// tables, columns and indexes at its defaults (yes/no columns as Booleans): then the catalog read
// directly gives what the driver's catalog functions give.
bool postgresTypeSettingsAreDefault(const ConnectionString &settings);

} // namespace ado
