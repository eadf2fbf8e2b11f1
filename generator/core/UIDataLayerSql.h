// Pieces of the repository SQL that the data-access class builds: quote-doubled literals, flags
// and literals that may be Null.
#pragma once

#include "generator/core/UILogicLayer.h"

#include <QString>

namespace UIDataLayerSql {

// A value for a quoted SQL literal.
inline QString q(const QString &value)
{
    return WorkSQLEncode(value);
}

// SQL's True or False.
inline QString flag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// True when the value holds nothing but blanks: the value writers store such a value as Null.
// Only spaces count: a TAB or a line break is a value of its own.
inline bool isBlank(const QString &value)
{
    for (const QChar c : value)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// A quoted literal, or Null for the empty text.
inline QString textOrNull(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("Null") : QLatin1Char('\'') + q(value) + QLatin1Char('\'');
}

} // namespace UIDataLayerSql
