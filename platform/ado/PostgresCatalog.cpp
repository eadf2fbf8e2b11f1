// PostgreSQL's tables list from the catalog, as its ODBC driver lists them.
#include "platform/ado/PostgresCatalog.h"

namespace ado {

QString postgresTablesQuery(PostgresTableKinds kinds)
{
    // The driver lists tables (partitioned ones too), views, materialized views and foreign tables,
    // and leaves out the system's schemas and temporary tables.
    QString relkinds;
    switch (kinds) {
    case PostgresTableKinds::All: relkinds = QStringLiteral("'r', 'v', 'm', 'f', 'p'"); break;
    case PostgresTableKinds::Tables: relkinds = QStringLiteral("'r', 'p'"); break;
    case PostgresTableKinds::Views: relkinds = QStringLiteral("'v'"); break;
    }
    return QStringLiteral(
               "SELECT current_database()::varchar AS TABLE_CAT, n.nspname::varchar AS TABLE_SCHEM,"
               " c.relname::varchar AS TABLE_NAME,"
               " (CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATVIEW' WHEN 'f' THEN 'FOREIGN TABLE'"
               " ELSE 'TABLE' END)::varchar AS TABLE_TYPE, ''::varchar AS REMARKS"
               " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
               " WHERE c.relkind IN (%1) AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')"
               " AND left(n.nspname, 8) <> 'pg_temp_' ORDER BY n.nspname, c.relname")
        .arg(relkinds);
}

} // namespace ado
