// A change made in the diagram or by the host's table commands applies to the statement the SQL
// pane shows: a statement typed there and not read since is read into the query first.
#pragma once

class dvDelvane;

namespace diagram {

enum class TypedStatement
{
    None,   // the pane holds no unread statement: the change goes ahead as it is
    Read,   // the query holds the typed statement now; its tables and joins were made anew
    Refused // the designer cannot show it: the user was told why, the pane keeps the text
};

// Reads the SQL pane's unread statement into the designer's query before a change.
TypedStatement readTypedStatementFirst(dvDelvane *designer);

// The word shown when a change made on the tables shown before the read has nothing to apply to.
void sayChangeNotApplied();

} // namespace diagram
