// A PostgreSQL database's routines and their parameters and result columns read from its own
// catalog, shaped as its ODBC driver's SQLProcedures and SQLProcedureColumns shape them, in one
// statement for every routine of the database or for the routines of one schema and name.
// Only routines that can be called with values are listed: aggregates, window functions, trigger
// and event-trigger functions and the server's handlers are left out. Overloads (routines of a
// schema that share a name) are told apart: each is named by its name followed by its argument
// types in parentheses, as "f(integer)" and "f(text)"; so is a routine whose own name holds "(",
// which could else be taken for an overload ("f(integer)()"). Any other routine keeps its plain
// name.
#pragma once

#include "platform/ado/OdbcCatalog.h"

namespace ado {

class OdbcSession;

// The SQL expression of the argument types in the oidvector `argumentTypes`, as a routine's
// listed name writes them: "integer, text, towns.town_status", each of the server's own types as
// it writes them, any other with its schema wherever a session may need it to find the type.
QString postgresArgumentTypes(const QString &argumentTypes);

// SQLProcedures' rows: PROCEDURE_CAT, PROCEDURE_SCHEM, PROCEDURE_NAME, NUM_INPUT_PARAMS,
// NUM_OUTPUT_PARAMS, NUM_RESULT_SETS, REMARKS and PROCEDURE_TYPE, by schema and name, then
// SPECIFIC_NAME: the routine's name followed by its argument types, as an overload is listed, for
// every routine, so that a routine is known by it whatever its namesakes. `schema`
// and `name` (each empty: any) pick the routines by PROCEDURE_SCHEM and PROCEDURE_NAME exactly.
CatalogResult postgresProcedures(const OdbcSession &session, const QString &schema, const QString &name);

// SQLProcedureColumns' rows of the same routines under the same names: routine after routine,
// the return value first, then the arguments in order, then the columns of a composite result.
// The OUT and TABLE arguments of a routine that returns a set are its result columns.
CatalogResult postgresProcedureColumns(const OdbcSession &session, const QString &schema, const QString &name);

} // namespace ado
