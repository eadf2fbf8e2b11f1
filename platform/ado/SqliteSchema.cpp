// SQLite schema rowsets.
#include "platform/ado/SqliteSchema.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/SqliteSession.h"

namespace ado {

std::unique_ptr<RowSource> sqliteSchemaRowset(SqliteSession &session, SchemaEnum schema,
                                              const QList<Variant> &restrictions)
{
    Q_UNUSED(session);
    Q_UNUSED(schema);
    Q_UNUSED(restrictions);
    raise(adoErr::NotCapable, QStringLiteral("SQLite"));
}

} // namespace ado
