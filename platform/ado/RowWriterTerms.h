// The conditions a row writer finds a stored row by: each value looked for as the database holds
// it, byte for byte, whatever the column's collation or pad attribute says is equal (a value whose
// case or trailing blanks another client changed is not the value read), and a value the driver
// gave in a lossy form (a float printed with fewer digits, a zoned date-time in the session's
// zone, SQLite's NULL box read as false) matched by every stored value that reads as it.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/com/Variant.h"

#include <QList>
#include <QStringList>

namespace ado {

// The engine a write goes to, as far as the form of its conditions goes.
enum class WriteEngine { SqliteNative, SqliteOdbc, PostgreSQL, MariaDB, Other };
WriteEngine writeEngineOf(const ProviderConnection &provider);

// A column compared in a row's condition: its name as the statement quotes it, what the result
// tells of it, and whether an index of the table may find it (a key column: its own comparison
// comes first, so the index finds the row, and the exact one is added to it).
struct ComparedColumn
{
    QString name;
    const ColumnInfo &info;
    bool keyed = false;
};

// A value bound for a column: a date keeps its column's kind (a day, a time of day or both), so
// that it is written and looked for in the form the column holds; a text the layer cannot read
// as a date goes as typed, for the database to read.
Parameter boundValue(const Variant &value, const ColumnInfo &column);

// Appends the condition that finds `column` holding `value` as read (stored: the form the value is
// stored in where it was read as a date from another form, else Empty), with its parameters.
void addValueTerm(WriteEngine engine, const ComparedColumn &column, const Variant &value, const Variant &stored,
                  QStringList &terms, QList<Parameter> &parameters);

} // namespace ado
