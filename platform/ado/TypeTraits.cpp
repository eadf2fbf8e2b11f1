// Kinds of ADO types.
#include "platform/ado/TypeTraits.h"

#include <QRegularExpression>

namespace ado {

bool isCharacterType(DataTypeEnum type)
{
    switch (type) {
    case adChar: case adVarChar: case adLongVarChar: case adWChar: case adVarWChar: case adLongVarWChar:
    case adBinary: case adVarBinary: case adLongVarBinary:
        return true;
    default:
        return false;
    }
}

// Exact and approximate numbers alike. adBoolean and the date types fall to the default, although
// fixedSizeOf gives them a size.
bool isNumericType(DataTypeEnum type)
{
    switch (type) {
    case adTinyInt: case adUnsignedTinyInt: case adSmallInt: case adUnsignedSmallInt: case adInteger:
    case adUnsignedInt: case adBigInt: case adUnsignedBigInt: case adSingle: case adDouble: case adCurrency:
    case adNumeric: case adDecimal:
        return true;
    default:
        return false;
    }
}

bool isDateType(DataTypeEnum type)
{
    return type == adDate || type == adDBDate || type == adDBTime || type == adDBTimeStamp;
}

// The sizes are those of the OLE DB structures, not of a value's text: adDBDate and adDBTime are
// three two-byte fields (6), adNumeric is precision, scale and sign bytes followed by a 16-byte
// number (19). Character types and types not listed give 0, so 0 means no fixed size.
qint64 fixedSizeOf(DataTypeEnum type)
{
    switch (type) {
    case adTinyInt: case adUnsignedTinyInt: return 1;
    case adSmallInt: case adUnsignedSmallInt: case adBoolean: return 2;
    case adInteger: case adUnsignedInt: case adSingle: return 4;
    case adBigInt: case adUnsignedBigInt: case adDouble: case adCurrency: case adDate: return 8;
    case adDBDate: return 6;
    case adDBTime: return 6;
    case adDBTimeStamp: return 16;
    case adNumeric: case adDecimal: return 19;
    case adGUID: return 16;
    default: return 0;
    }
}

bool isWideType(DataTypeEnum type)
{
    return type == adWChar || type == adVarWChar || type == adLongVarWChar;
}

// The offset is dropped, not applied: "2020-02-02T02:02:02+05:30" gives "2020-02-02 02:02:02", the
// same clock time. Without an offset nothing matches and the result is empty, as it is with a
// seventh digit of the fraction.
QString dateTimeWithoutOffset(const QString &text)
{
    static const QRegularExpression offset(
        QStringLiteral("^(\\d{4}-\\d{1,2}-\\d{1,2}[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,6})?)?)\\s*"
                       "(?:[+-]\\d{1,2}(?::?\\d{2}){0,2}|Z|UTC)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = offset.match(text.trimmed());
    return found.hasMatch() ? found.captured(1).replace(QLatin1Char('T'), QLatin1Char(' ')) : QString();
}

} // namespace ado
