// What the data layer's tests share: the error a step raises, and a rowset as text.
#pragma once

#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <QStringList>

#include <functional>

// The number of the error body raises (0 when none), and its description.
inline long errorNumber(const std::function<void()> &body, QString *description = nullptr)
{
    try {
        body();
    } catch (const ComError &e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

// The rows of a record set as text, one list per row, of the columns asked for ("~" for Null).
inline QList<QStringList> rowsAsText(ado::Recordset rs, const QStringList &columns)
{
    QList<QStringList> out;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (const QString &c : columns) {
            const Variant v = rs.field(c);
            row << (v.isNull() ? QStringLiteral("~") : v.toString());
        }
        out << row;
    }
    return out;
}
