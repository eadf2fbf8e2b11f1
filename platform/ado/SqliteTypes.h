// How the SQLite provider describes and converts values: one mapping from a declared column
// type to its ADO type (shared by result fields, the columns rowset and the types rowset),
// and the conversions between stored values and Variants.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ValueStore.h"
#include "platform/com/Variant.h"

#include <QString>

struct sqlite3_stmt;

namespace ado {

struct SqliteType
{
    DataTypeEnum type = adVariant;
    bool isLong = false;
    bool isFixed = false;
    qint64 size = 0;      // characters or bytes; the storage size of fixed types
    int precision = 255;  // 255 where it does not apply
    int scale = 255;      // 255 where it does not apply
    int datetimePrecision = -1; // digits of a second kept; -1 for types other than dates
};

// The ADO description of a declared type ("VARCHAR(40)", "NUMERIC(10,2)", "BOOLEAN" …).
// A type SQLite would read by affinity alone is described by that affinity.
SqliteType sqliteTypeOf(const QString &declared);

// A date column as the value in the statement's current row is stored: SQLite keeps any text, so a
// DATE column may hold a day with its time of day and a date-time column a day alone; such a
// column is described as a date-time or a date column, so that its value is shown, and written
// back, in the form it is stored in. Any other column is described as declared.
SqliteType sqliteTypeOfStoredDate(const SqliteType &declared, sqlite3_stmt *statement, int column);

// Appends the value of column `column` of the statement's current row, read as a field of
// `type`: yes/no columns give Boolean (never set: False), date columns give Date.
void appendSqliteValue(ValueStore &out, sqlite3_stmt *statement, int column, DataTypeEnum type);

// Binds value to marker `index` (1-based); dates as ISO text (in the form a column of type
// `column` holds: the day alone for adDBDate, the time alone for adDBTime), Booleans as 1 or 0.
int sqliteBind(sqlite3_stmt *statement, int index, const Variant &value, DataTypeEnum column = adVariant);

// Reads stored date text ("2024-05-01 13:45:00", "2024-05-01", "13:45") as OLE days.
bool parseStoredDate(const char *text, qsizetype length, double &ole);

// Reads a date SQLite keeps as a number as its date functions read one with the 'auto' modifier:
// a real number from 0 to the Julian day of 9999-12-31 is a Julian day number; an integer, and
// any other real, Unix seconds (a fraction of a second kept). False for a number that gives no
// date from year 100 to 9999, which is then read as the number it is.
bool sqliteDateOfNumber(double number, bool isInteger, double &ole);

} // namespace ado
