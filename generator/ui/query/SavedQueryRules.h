// What decides whether a query window's statement may be saved as a stored query: the kind of
// statement and the refusals with their messages.
#pragma once

#include <QString>

namespace SavedQueryRules {

inline const QString RefusalTitle = QStringLiteral("Unable to save query");
inline const QString DuplicateColumnsMessage =
    QStringLiteral("You have duplicate column names or aggregate columns that are not aliased in your query, please "
                   "remove any duplicates or use aliases");
inline const QString MultipleSelectsMessage =
    QStringLiteral("Sorry but this tool is not able to process SQL statements that have multiple select statements.  "
                   "If you want to generate code from a query with multiple select statements please create a view "
                   "in your database.");
inline const QString CheckErrorTitle = QStringLiteral("Error in query....");
inline const QString CheckingText = QStringLiteral("Executing Query...");

// True when the statement's first six characters after its leading blanks are "SELECT" in any
// letter case.
bool isSelect(const QString &statement);
// True when "SELECT", written in capitals, occurs twice in the statement (a sub-query, a union,
// or a name holding the word).
bool hasMultipleSelects(const QString &statement);

} // namespace SavedQueryRules
