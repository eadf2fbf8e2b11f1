// The list of a whole PostgreSQL database's tables read from its own catalog, shaped as its ODBC
// driver's SQLTables shapes it (the same columns, rows and values).
// The driver reads this list on statements of its own that it runs without a time limit, and
// sets the server's statement timeout off before each and on again after; these queries run as
// ours, under the command timeout, so the timeout is set once for a whole extraction.
#pragma once

#include <QString>

namespace ado {

// The kinds of relation a tables list asks for, as SQLTables' table types: every kind, "TABLE" or
// "VIEW".
enum class PostgresTableKinds { All, Tables, Views };

// SQLTables' rows for every schema but the system's: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, TABLE_TYPE
// and REMARKS, by schema and name.
QString postgresTablesQuery(PostgresTableKinds kinds);

} // namespace ado
