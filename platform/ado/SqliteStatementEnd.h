// Where SQLite ends a statement, as its own parser says (sqlite3_complete): a ";" inside a
// trigger's BEGIN … END ends no statement.
#pragma once

#include <QString>

namespace ado {

// Whether the text holds more than one statement by SQLite's reading: after the ";" that
// completes the first statement, more than blanks, comments and ";" follows.
bool sqliteHoldsSeveralStatements(const QString &sql);

} // namespace ado
