// The extraction's quote doubling, shared with the repository clean-up.
#pragma once

#include "platform/com/Variant.h"

#include <QString>

QString KavoExtSQLEncode(const Variant &value); // every single quote doubled
