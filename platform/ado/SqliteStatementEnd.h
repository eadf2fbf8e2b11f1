// Where SQLite ends a statement, as its own parser says (sqlite3_complete): a ";" inside a
// trigger's BEGIN … END ends no statement.
#pragma once

#include <QString>

#include <optional>

namespace ado {

// SQLite's answer for each ";" of one text in turn, each stretch of the text read once: the cost
// grows with the text, not with the text times its ";".
class SqliteStatementEnds
{
public:
    // The words after the last ";" asked about (from the text's start for the first) up to and
    // including the next ";": whether that ";" ends a statement by SQLite's reading of the text
    // up to it.
    bool endsAt(const QString &wordsSinceLastEnd);

private:
    // The last ";" asked about stood inside a trigger's body, so it ended nothing.
    bool m_insideTrigger = false;
    // SQLite reads a text only up to its first NUL: from there on every answer is the same.
    std::optional<bool> m_answerAfterNul;
};

} // namespace ado
