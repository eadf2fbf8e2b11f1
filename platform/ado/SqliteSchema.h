// The OLE DB schema rowsets of a SQLite database, read from sqlite_schema and its pragmas.
#pragma once

#include "platform/ado/ProviderConnection.h"

#include <memory>

namespace ado {

class SqliteSession;

// Raises 3251 for a rowset SQLite cannot describe.
std::unique_ptr<RowSource> sqliteSchemaRowset(SqliteSession &session, SchemaEnum schema,
                                              const QList<Variant> &restrictions);

} // namespace ado
