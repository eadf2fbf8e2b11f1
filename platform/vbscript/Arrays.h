// Script arrays: a Variant array per dimension (an array of arrays for more than one),
// indexed from 0 to the upper bound.
#pragma once

#include "platform/com/Variant.h"

#include <QList>

namespace vbs::arrays {

// A new array with the given upper bounds (-1 gives an empty dimension), elements Empty.
Variant make(const QList<int> &bounds);
// The array resized to the bounds; preserve keeps the elements that still fit.
void resize(Variant &array, const QList<int> &bounds, bool preserve);
// The element at the indices; raises 9 when an index is outside its dimension.
Variant element(const Variant &array, const QList<Variant> &indices);
// The element at the indices, for assignment (copies a shared array first).
Variant &elementForWrite(Variant &array, const QList<Variant> &indices);
// The upper bound of a dimension (1-based); raises 9 for a dimension the array lacks.
int upperBound(const Variant &array, int dimension);

} // namespace vbs::arrays
