// Rowset value readers.
#include "generator/extract/RowsetValues.h"

#include "platform/com/ComError.h"

namespace rowset {

// Reads numbers and flags so that Null, Empty or a ComError from the conversion becomes 0 or
// false, while text passes the conversion to the Variant itself.
QString text(const Variant &value)
{
    return value.toString();
}

qint32 leadingNumber(const Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return 0;
    // Booleans and dates are left to the text path below, so they count by the digits their text
    // starts with.
    if (value.isNumericType() && value.type() != Variant::Boolean && value.type() != Variant::Date) {
        try {
            return value.toLong();
        } catch (const ComError &) {
            return 0;
        }
    }
    const QString t = value.toString().trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    qint64 n = 0;
    // Stopping once n passes 2147483648 keeps it far inside qint64: "99999999999" stops at
    // 9999999999 and is then clamped to 2147483647.
    while (i < t.size() && t[i].isDigit() && n <= 2147483648LL)
        n = n * 10 + t[i++].digitValue();
    if (negative)
        n = -n;
    return qint32(qBound<qint64>(-2147483647LL - 1, n, 2147483647LL));
}

bool flag(const Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return false;
    try {
        return value.toBool();
    } catch (const ComError &) {
        return false;
    }
}

} // namespace rowset
