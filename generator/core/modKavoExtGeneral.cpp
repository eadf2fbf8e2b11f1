// The extraction's quote doubling.
#include "generator/core/modKavoExtGeneral.h"

#include "generator/core/modKavoGenGeneral.h"

QString KavoExtSQLEncode(const Variant &value)
{
    return SQLQuote(value);
}
