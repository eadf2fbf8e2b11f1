// What kind of value an ADO type holds: which metadata (length, precision, scale,
// date precision) describes it, and the storage size of the fixed-size ones.
#pragma once

#include "platform/ado/AdoEnums.h"

#include <QtGlobal>

namespace ado {

bool isCharacterType(DataTypeEnum type); // text and binary: a length describes it
bool isWideType(DataTypeEnum type);      // text of two-byte characters
bool isNumericType(DataTypeEnum type);   // a precision describes it
bool isDateType(DataTypeEnum type);
// The storage size of a fixed-size type (4 for adInteger …), or 0.
qint64 fixedSizeOf(DataTypeEnum type);

} // namespace ado
