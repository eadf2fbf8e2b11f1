// The one mapping from ODBC SQL types to ADO type codes, shared by result fields, the
// columns, procedure-parameters and types rowsets; and the ODBC types parameters bind as.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/com/Variant.h"

namespace ado {

struct OdbcType
{
    DataTypeEnum type = adVariant;
    bool isLong = false;
    bool isFixed = false;
};

OdbcType odbcTypeOf(int sqlType, bool isUnsigned = false);

// The ODBC SQL type a parameter of ADO type `type` (adVariant/adEmpty: by its value) binds as.
int sqlTypeForParameter(DataTypeEnum type, const Variant &value);

} // namespace ado
