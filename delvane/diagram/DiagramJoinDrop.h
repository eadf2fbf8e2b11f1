// Making a join by dropping a dragged column row ("caption.position") on a row of another table.
#pragma once

#include <QString>

class dvEntity;
class dvRelationship;

namespace diagram {

// The drag text of row `position` (1-based) of the table captioned `caption`.
QString columnDragText(const QString &caption, int position);

// Drops the dragged row described by `dragText` on row `targetPosition` (1-based) of `target`.
// The join's source is the table dragged from and its target `target`. Returns the new join, or
// nullptr when the drop is refused: unreadable text, an unknown table or row, the same table,
// either end on the "*" (all columns) row, or a join on these two columns already there.
dvRelationship *dropColumnOnTable(dvEntity *target, const QString &dragText, int targetPosition);

} // namespace diagram
