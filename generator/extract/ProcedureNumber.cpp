// The procedure number a driver appends to a routine's listed name.
#include "generator/extract/ProcedureNumber.h"

QString withoutProcedureNumber(const QString &listedName)
{
    const qsizetype at = listedName.lastIndexOf(QLatin1Char(';'));
    if (at < 0 || at + 1 == listedName.size())
        return listedName;
    for (qsizetype i = at + 1; i < listedName.size(); ++i)
        if (listedName[i] < QLatin1Char('0') || listedName[i] > QLatin1Char('9'))
            return listedName;
    return listedName.left(at);
}
