// ODBC SQL types and ADO types.
#include "platform/ado/OdbcTypes.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace ado {

// Each result gives the ADO type, then isLong, then isFixed. isUnsigned matters only to the four
// integer types and is ignored for the others.
OdbcType odbcTypeOf(int sqlType, bool isUnsigned)
{
    switch (sqlType) {
    case SQL_CHAR: return {adChar, false, true};
    case SQL_VARCHAR: return {adVarChar, false, false};
    case SQL_LONGVARCHAR: return {adLongVarChar, true, false};
    case SQL_WCHAR: return {adWChar, false, true};
    case SQL_WVARCHAR: return {adVarWChar, false, false};
    case SQL_WLONGVARCHAR: return {adLongVarWChar, true, false};
    case SQL_DECIMAL:
    case SQL_NUMERIC: return {adNumeric, false, true};
    case SQL_SMALLINT: return {isUnsigned ? adUnsignedSmallInt : adSmallInt, false, true};
    case SQL_INTEGER: return {isUnsigned ? adUnsignedInt : adInteger, false, true};
    case SQL_BIGINT: return {isUnsigned ? adUnsignedBigInt : adBigInt, false, true};
    case SQL_TINYINT: return {isUnsigned ? adUnsignedTinyInt : adTinyInt, false, true};
    case SQL_REAL: return {adSingle, false, true};
    // ODBC's SQL_FLOAT is double precision, so it goes with SQL_DOUBLE; only SQL_REAL is single.
    case SQL_FLOAT:
    case SQL_DOUBLE: return {adDouble, false, true};
    case SQL_BIT: return {adBoolean, false, true};
    // Dates, times and timestamps each have an ODBC 2 code and an ODBC 3 code, and a driver may
    // report either.
    case SQL_DATE:
    case SQL_TYPE_DATE: return {adDBDate, false, true};
    case SQL_TIME:
    case SQL_TYPE_TIME: return {adDBTime, false, true};
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return {adDBTimeStamp, false, true};
    case SQL_BINARY: return {adBinary, false, true};
    case SQL_VARBINARY: return {adVarBinary, false, false};
    case SQL_LONGVARBINARY: return {adLongVarBinary, true, false};
    case SQL_GUID: return {adGUID, false, true};
    default: return {adVariant, false, false};
    }
}

// The declared type decides first, and the value only where that type is adVariant, adEmpty or one
// not listed. A Long value under adVariant binds as SQL_INTEGER, but under adDouble as SQL_DOUBLE.
int sqlTypeForParameter(DataTypeEnum type, const Variant &value)
{
    switch (type) {
    case adEmpty:
    case adVariant:
        break;
    // Narrow text types bind as wide text too, so no character depends on a narrow character set.
    case adChar: case adVarChar: case adLongVarChar: case adWChar: case adVarWChar: case adLongVarWChar: case adBSTR:
        return SQL_WVARCHAR;
    case adBoolean: return SQL_BIT;
    // An unsigned tiny integer reaches 255, beyond a signed tiny integer's 127, so both bind one
    // size up.
    case adTinyInt: case adUnsignedTinyInt: return SQL_SMALLINT;
    case adSmallInt: return SQL_SMALLINT;
    // adUnsignedSmallInt goes one size up for its range: 65535 does not fit the signed 16 bits
    // that end at 32767. adUnsignedInt moves to SQL_BIGINT for the same reason.
    case adInteger: case adUnsignedSmallInt: return SQL_INTEGER;
    case adBigInt: case adUnsignedInt: case adUnsignedBigInt: return SQL_BIGINT;
    case adSingle: return SQL_REAL;
    case adDouble: return SQL_DOUBLE;
    case adCurrency: case adNumeric: case adDecimal: case adVarNumeric: return SQL_NUMERIC;
    // adDate carries a time of day as well, which SQL_TYPE_DATE would drop.
    case adDate: case adDBTimeStamp: return SQL_TYPE_TIMESTAMP;
    case adDBDate: return SQL_TYPE_DATE;
    case adDBTime: return SQL_TYPE_TIME;
    case adBinary: case adVarBinary: case adLongVarBinary: return SQL_VARBINARY;
    case adGUID: return SQL_GUID;
    default: break;
    }
    switch (value.type()) {
    case Variant::Boolean: return SQL_BIT;
    case Variant::Byte: case Variant::Integer: return SQL_SMALLINT;
    case Variant::Long: return SQL_INTEGER;
    case Variant::LongLong: return SQL_BIGINT;
    case Variant::Single: return SQL_REAL;
    case Variant::Double: return SQL_DOUBLE;
    case Variant::Currency: case Variant::Decimal: return SQL_NUMERIC;
    case Variant::Date: return SQL_TYPE_TIMESTAMP;
    case Variant::Array: return SQL_VARBINARY;
    // Text, and a value of any kind not named above, binds as wide text.
    default: return SQL_WVARCHAR;
    }
}

} // namespace ado
