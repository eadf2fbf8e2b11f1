// What kind of value an ADO type holds: which metadata (length, precision, scale,
// date precision) describes it, and the storage size of the fixed-size ones.
#pragma once

#include "platform/ado/AdoEnums.h"

#include <QString>

#include <QtGlobal>

namespace ado {

bool isCharacterType(DataTypeEnum type); // text and binary: a length describes it
bool isWideType(DataTypeEnum type);      // text of two-byte characters
bool isNumericType(DataTypeEnum type);   // a precision describes it
bool isDateType(DataTypeEnum type);
// A day and time followed by its offset from UTC ("2020-02-02 02:02:02+00", "...T...-05:30",
// "... Z"), as PostgreSQL reads a date-time: the day and time without the offset, or an empty
// text where the text is no such form.
QString dateTimeWithoutOffset(const QString &text);
// The storage size of a fixed-size type (4 for adInteger …), or 0.
qint64 fixedSizeOf(DataTypeEnum type);

} // namespace ado
