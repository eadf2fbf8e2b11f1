// A table's new caption (an alias given after the query was made) carried into every grid cell
// that names the table: its "table" cells and the references "caption.column" inside expressions,
// function arguments, criteria and sub-queries, read as the connected database reads the text.
#pragma once

#include <QString>

class dvDelvane;

// Why the caption cannot be carried into the cells: a cell names the table otherwise than as the
// owner of a column (a sub-query that reads a table of that name itself, say), where a rename
// would change what the name stands for. Empty when it can.
QString tableRenameRefusal(dvDelvane *designer, const QString &oldCaption, const QString &newCaption);

// Writes the new caption wherever the cells name the old one.
void renameTableInGrid(dvDelvane *designer, const QString &oldCaption, const QString &newCaption);
