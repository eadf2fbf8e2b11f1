// Where SQLite ends a statement, as its own parser says (sqlite3_complete): a ";" inside a
// trigger's BEGIN … END ends no statement.
#pragma once

#include <QString>

namespace ado {

// Whether the text, which ends with a ";", ends with a complete statement by SQLite's reading.
bool sqliteCompletes(const QString &sql);

} // namespace ado
