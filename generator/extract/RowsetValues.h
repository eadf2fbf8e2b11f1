// Reading values of schema rowsets and record sets the way the extraction needs them: text
// with Null as empty, numbers by their leading digits, flags with Null as false.
#pragma once

#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

#include <QString>

namespace rowset {

// The value joined to the empty text: Null and Empty give "".
QString text(const Variant &value);
// The number that the text of the value begins with (blanks skipped, optional sign); 0 for
// Null, Empty and text that does not begin with a number.
qint32 leadingNumber(const Variant &value);
// The value as a Boolean; Null, Empty and values that are no Boolean give false.
bool flag(const Variant &value);

// The same, reading a field of the current row by name (an unknown name raises 3265).
inline QString text(const ado::Recordset &rows, const QString &name) { return text(rows.field(name)); }
inline qint32 leadingNumber(const ado::Recordset &rows, const QString &name) { return leadingNumber(rows.field(name)); }
inline bool flag(const ado::Recordset &rows, const QString &name) { return flag(rows.field(name)); }

// Whether the current column row of a columns rowset is one the database computes from
// others (a generated column); false where the provider does not say.
inline bool computedColumn(const ado::Recordset &columns)
{
    const QString name = QStringLiteral("IS_COMPUTED");
    return columns.fields().contains(name) && flag(columns.field(name));
}

} // namespace rowset
