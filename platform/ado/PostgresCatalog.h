// The lists of a whole PostgreSQL database's tables and routines read from its own catalog, shaped
// as its ODBC driver's SQLTables and SQLProcedures shape them (the same columns, rows and values).
// The driver reads these lists on statements of its own that it runs without a time limit, and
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
// SQLProcedures' rows for every schema but the system's: PROCEDURE_CAT, PROCEDURE_SCHEM,
// PROCEDURE_NAME, NUM_INPUT_PARAMS, NUM_OUTPUT_PARAMS, NUM_RESULT_SETS, REMARKS and
// PROCEDURE_TYPE, by schema and name.
QString postgresProceduresQuery();

} // namespace ado
