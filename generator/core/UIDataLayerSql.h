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

// A quoted literal, or Null for the empty text.
inline QString textOrNull(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("Null") : QLatin1Char('\'') + q(value) + QLatin1Char('\'');
}

} // namespace UIDataLayerSql
