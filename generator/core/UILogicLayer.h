// Shared functions of the windows, the data-access class, the schema model, the engine and the
// extraction: quoting, value encoding, name checks, saved-query readers, SELECT clause splitters
// and connection-string helpers. None keeps state.
#pragma once

#include "platform/ado/SqlReader.h"
#include "platform/com/Variant.h"

#include <QString>

// Quoting and value encoding.
QString WorkSQLEncode(const Variant &value);          // every single quote doubled
QString EncodeParameterValue(const Variant &value);   // "<" ">" "&" to "%3C" "%3E" "%26"
QString DecodeParameterValue(const Variant &value);   // and back
QString ProcessGridBoolean(const Variant &value);     // "1" or "0"
Variant BlankToNull(const Variant &value);            // Null for a blank value, else the value

// Name checks.
bool IsValidIdentifier(const QString &text);
bool HasNoQuote(const QString &text);
bool HasNoIllegalChars(const QString &text);
bool HasNoSymbols(const QString &text);
bool IsValidFileName(const QString &text);
QString MakeSafeName(const QString &name);

// Line ends.
QString ConvertToCrLf(const QString &text);
QString ConvertToNewLine(const QString &text);

// Readers of the saved-query text ("Begin X" … "End X" blocks of "Key=Value" lines).
QString GetBlockText(const QString &text, const QString &blockName);
QString GetNamedValue(const QString &text, const QString &key);
// The SQL statement of a saved query (the "SQLStatement" line of its "SQLData" block) exactly as
// the designer saved it: line breaks, tabs and runs of blanks kept, and a statement the designer
// wrote escaped (under "SQLStatement:escaped", "\r", "\n" and "\\" for CR, LF and a
// backslash) read back whole. The empty text when there is none.
QString SavedQueryStatement(const QString &queryText);

// Clauses of a SELECT statement written with upper-case keywords (SelectClauses, the text read
// once). A keyword inside a quoted literal, a quoted name or a comment, as the connection's
// database reads them in its session, splits nothing; a database whose reading is not known is
// read by the standard rules (quotes doubled, no backslash escapes, [brackets] as names), which
// SQLite follows. AliasCheck gives the whole expression the list names columnName with "AS".
QString GetSQLQuery_Select(const QString &sql, const ado::SqlReader &reading = ado::SqlReader(ado::SqlDialect::SQLite));
QString GetSQLQuery_SelectList(const QString &sql, const ado::SqlReader &reading = ado::SqlReader(ado::SqlDialect::SQLite));
QString GetSQLQuery_Where(const QString &sql, const ado::SqlReader &reading = ado::SqlReader(ado::SqlDialect::SQLite));
QString GetSQLQuery_GroupBy(const QString &sql, const ado::SqlReader &reading = ado::SqlReader(ado::SqlDialect::SQLite));
QString GetSQLQuery_Having(const QString &sql, const ado::SqlReader &reading = ado::SqlReader(ado::SqlDialect::SQLite));
QString GetSQLQuery_OrderBy(const QString &sql, const ado::SqlReader &reading = ado::SqlReader(ado::SqlDialect::SQLite));
QString GetSQLQuery_AliasCheck(const QString &sql, const QString &columnName,
                               const ado::SqlReader &reading = ado::SqlReader(ado::SqlDialect::SQLite));

// Connections and qualified names.
bool TestConnection(const QString &connectionString);
// A stored object name is the owner and the object joined by "."; a part that holds a "." (or
// starts with a double quote) is stored in double quotes, so that stock."item.archive" names the
// object item.archive of the owner stock. The object is the last part, the owner all before
// it, each without its quotes; a name without quoted parts splits at its last ".".
QString GetObjectName(const QString &name);
QString GetOwnerName(const QString &name);
// The stored name of an object of an owner (the owner may be empty).
QString QualifiedObjectName(const QString &owner, const QString &name);
// Whether a stored name has a part in double quotes, which only a name holding a "." needs.
bool HasQuotedNamePart(const QString &name);
QString GetProviderClause(const QString &connectionString);
QString GetProviderName(const QString &connectionString);
