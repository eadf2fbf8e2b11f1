// The value cell of the property, attribute and code-map grids: a text cell, a drop-down list of
// the definition's options or a centred check box, built from the definition's check flag, its
// "|"-joined option list and the stored value; and the stored form of what the cell holds.
#pragma once

#include "platform/ado/Recordset.h"

#include <QString>

class SpreadGrid;

// A record field as text; Null reads as the empty text.
QString recordText(const ado::Recordset &rows, const QString &field);
// A definition flag (Check, Required, SystemAttribute): Null and False read as not set.
bool recordFlag(const ado::Recordset &rows, const QString &field);

// Builds cell (col, row) for a definition and a stored (encoded) value. A list selects the last
// option that, trimmed, equals the decoded stored value, the first option when none does and
// nothing when the value is empty; a check box is ticked when the value reads as true.
void fillAttributeValueCell(SpreadGrid &grid, int col, int row, bool check, const QString &list,
                            const QString &storedValue);

// The text to store for cell (col, row): the cell's text ("1"/"0" for a check box, the chosen
// option for a list) encoded, and the empty text when it is blank.
QString attributeCellStoredText(const SpreadGrid &grid, int col, int row);

// The option list handed to the grid: the "|"-joined options with TABs between them.
QString attributeOptionItems(const QString &list);
