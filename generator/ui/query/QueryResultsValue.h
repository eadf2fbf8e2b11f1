// A value of the query window's results grid as the user sees and types it: the text a stored
// value is shown and edited as, the value of the column's own type a typed text stands for, and
// the sentence that tells the user a typed value was not saved.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/com/Variant.h"

#include <QString>

namespace QueryResultsValue {

// What a cell without a value shows, set apart from a text by its look.
inline const QString NullText = QStringLiteral("NULL");
// The grid's command that empties a cell to NULL, and its key.
inline const QString SetNullText = QStringLiteral("Set to NULL");
inline const QString SetNullKey = QStringLiteral("Ctrl+0");

inline const QString NotANumber = QStringLiteral("it is not a number.");
inline const QString NotAWholeNumber = QStringLiteral("it is not a whole number.");
inline const QString NotADate = QStringLiteral("it is not a date.");
inline const QString TimeWithoutDay = QStringLiteral("it is a time of day without a day.");
inline const QString NotTrueOrFalse = QStringLiteral("it is neither True nor False.");
inline const QString NotHexBytes = QStringLiteral("it is not bytes written in hexadecimal, such as 0x00ff10.");

// The text a value of a column of `type` is shown and edited as: NULL as the empty text, a
// floating-point number with the digits that read back as the very same number, a date as
// "yyyy-MM-dd HH:mm:ss" with its fraction of a second to the microsecond (a date column's day
// without a time as the day alone, a time column's time as the time alone), bytes as "0x" and
// their hexadecimal digits, anything else as the platform writes it.
QString editText(const Variant &value, ado::DataTypeEnum type = ado::adVariant);

// The value that `text`, typed into a column of `type` whose stored value is `read`, stands for:
// a number as a number, a date as a date, a text as a text. An emptied cell is NULL in every
// column but a text column, where it is the empty text. A column of no declared type takes a
// number where it held one. False, with the reason in words, when the text is no such value.
// offsetDates: the database reads a date and time followed by its offset from UTC ("+00",
// "-05:30", "Z") as that instant (PostgreSQL); such a text in a date-time column is then handed to
// it as typed, for it to read.
bool typedValue(const QString &text, ado::DataTypeEnum type, const Variant &read, Variant &out, QString &reason,
                bool offsetDates = false);

// The sentence that tells the user the column was not changed to `text` (NULL when `toNull`),
// and why.
QString notSavedMessage(const QString &column, const QString &text, bool toNull, const QString &reason);

// What is said of a value written where the database stored another (stored, as the grid shows
// it) or, storedAsGiven, where it stored the value but has more to say.
QString storedOtherwiseMessage(const QString &column, const QString &text, bool storedAsGiven, bool toNull,
                               const QString &stored);

} // namespace QueryResultsValue
