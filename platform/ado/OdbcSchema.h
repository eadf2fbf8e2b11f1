// The OLE DB schema rowsets of an ODBC data source, built from the catalog functions and
// SQLGetInfo, with restrictions matched exactly.
#pragma once

#include "platform/ado/ProviderConnection.h"

#include <memory>

namespace ado {

class OdbcSession;

// Raises 3251 for a rowset the driver cannot describe.
std::unique_ptr<RowSource> odbcSchemaRowset(const std::shared_ptr<OdbcSession> &session, SchemaEnum schema,
                                            const QList<Variant> &restrictions);

} // namespace ado
