// MariaDB's own rule on a grouped statement, asked without running it. With ONLY_FULL_GROUP_BY
// in a session's sql_mode the server refuses some groupings (an expression with a text in it is
// another item to it in GROUP BY than in the list); without it every grouping of listed items is
// taken, and nothing needs asking.
#pragma once

#include "platform/ado/ProviderConnection.h"

#include <QString>

class ComError;

namespace ado {

// Whether a session in sqlMode checks a statement's grouping (ONLY_FULL_GROUP_BY, also within a
// combined mode such as ANSI).
bool sqlModeChecksGrouping(const QString &sqlMode);

// Whether an error is the server's refusal of a statement's grouping (1055 "isn't in GROUP BY"
// and its kin), not of its names, its syntax or the connection.
bool isGroupingRefusal(const ComError &error);

// The server's words refusing statement's grouping, asked with EXPLAIN in session as a session
// in sqlMode with database as its current database would read it (both put back after; the
// session's own where empty). Empty where the server takes the statement, where its answer is not
// about grouping (a name it cannot see, a lost connection) or where it cannot be asked.
QString groupingRefusal(ProviderConnection &session, const QString &sqlMode, const QString &database, const QString &statement);

} // namespace ado
