// The first value a repository query returns, as a test compares it: "<no row>" where the query
// returns no row and "<Null>" for a Null.
#pragma once

#include "generator/core/modKavoGenGeneral.h"

#include <QString>

inline QString repositoryValue(const QString &select)
{
    auto rows = KavoGenGetRecordSet(select);
    if (rows.eof())
        return QStringLiteral("<no row>");
    const Variant v = rows.field(0);
    return v.isNull() ? QStringLiteral("<Null>") : v.toString();
}
