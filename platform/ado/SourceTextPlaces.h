// Where a place in a SQL text stands: in the statement's code, or inside a quoted literal, a
// quoted name or a comment, as a given database reads the text.
#pragma once

#include "platform/ado/SourceText.h"

namespace ado {

// True when the place `at` (0 to the text's length) stands in code as the database reads the
// text: outside every quoted literal, quoted name and comment, a quoted part or comment that is
// never closed running to the end (SqlText::standsInCode, the text read once). A place after a
// ";" is read like any other. AnyDatabase answers true when any of the databases could read the
// place as code.
bool standsInCode(const QString &sql, qsizetype at, SqlDialect dialect, const SessionQuoting &session);
bool standsInCode(const QString &sql, qsizetype at, SqlDialect dialect);

} // namespace ado
