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

// The server's answer about a grouped statement.
struct GroupingAnswer
{
    // The server's words refusing the grouping; empty where it takes it, where its answer is not
    // about grouping (a name no session sees, a lost connection) or where it was not asked.
    QString refusal;
    // Where the statement reads what only the user's session sees (a temporary table of its own)
    // and that session could not be asked without changing what it tells of the user's last
    // statement: why, in words. Empty otherwise.
    QString unchecked;
};

// The server's answer about statement's grouping, asked with EXPLAIN (never run) in program as a
// session in sqlMode with database as its current database would read it (both put back after;
// the session's own where empty). Where program cannot see a table or column of the statement
// (a temporary table of the user's session, or one that hides a table of that name), the
// question goes to user itself (where given and another session), only where that changes
// nothing the user can read afterwards (OdbcConnection::explainInSession).
GroupingAnswer askGrouping(ProviderConnection &program, ProviderConnection *user, const QString &sqlMode,
                           const QString &database, const QString &statement);

} // namespace ado
