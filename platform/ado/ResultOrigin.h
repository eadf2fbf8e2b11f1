// Whether a result's rows come from one reading of their table, as the statement that read them
// says: a driver names the base table of each column, but two readings of one table (a self-join,
// a common table expression read twice, a lateral subquery), a compound query, a table's history
// or a view report the same table for rows that are not its stored rows one for one. Where the
// statement does not read the table exactly once, plainly, the rows are not written back.
#pragma once

#include "platform/ado/SqlReader.h"

#include <QString>

namespace ado {

// Why the rows that statement reads from table cannot be written back, in the user's words; empty
// where the statement reads the table once, by its name, and returns its rows as stored.
QString uncertainOrigin(const QString &statement, const SqlReader &reader, const QString &table);

} // namespace ado
