// Small list, collection and text functions every part of the designer library uses.
#pragma once

#include "platform/com/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

// Number of non-overlapping occurrences of find in text, case-sensitive; find must not be empty.
int CountOccurrences(const QString &text, const QString &find);

// High in the upper 16 bits, the 16 bits of low in the lower.
qint32 MakeLong(qint16 low, qint16 high);

// The smallest (largest) value, the first of equal ones; Empty for an empty array.
Variant MinOfArray(const QList<Variant> &values);
Variant MaxOfArray(const QList<Variant> &values);

// def when value is Null, else value.
Variant NullToDefault(const Variant &value, const Variant &def);

// The ODBC data source names: index 0 always the empty text, then the names, only those of the
// driver description given when one is.
QStringList GetODBCDataSources(const QString &driverName = QString());

// The number the text begins with (blanks skipped, sign, digits, decimal point, exponent),
// 0 when it begins with none; '.' is the decimal point whatever the locale.
double LeadingNumber(const QString &text);

// 1-based position of an entry in a list, by identity; -1 when it is not there.
template <class List, class T>
int IndexOfObject(const List &list, const T *item)
{
    int i = 1;
    for (const auto *p : list) {
        if (p == item)
            return i;
        ++i;
    }
    return -1;
}
