/*
 * Translates between stored values and the text of a grid cell, and words the messages about
 * writes that failed or came out differently. editText chooses a form mainly by the value's own
 * variant type, while typedValue chooses a parser by the column's declared type. The parsers share
 * one contract: true with out filled, or false with reason filled for notSavedMessage. Nothing is
 * kept between calls.
 */
#include "generator/ui/query/QueryResultsValue.h"

#include "platform/ado/TypeTraits.h"
#include "platform/com/ComError.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace QueryResultsValue {

namespace {

// Columns of these types refuse a typed fraction; number sends them to wholeNumber.
bool isWholeNumberType(ado::DataTypeEnum type)
{
    switch (type) {
    case ado::adTinyInt: case ado::adUnsignedTinyInt: case ado::adSmallInt: case ado::adUnsignedSmallInt:
    case ado::adInteger: case ado::adUnsignedInt: case ado::adBigInt: case ado::adUnsignedBigInt:
        return true;
    default:
        return false;
    }
}

bool isBinaryType(ado::DataTypeEnum type)
{
    return type == ado::adBinary || type == ado::adVarBinary || type == ado::adLongVarBinary;
}

// Binary types are excluded explicitly because typedValue asks for text first; a binary column let
// through here would store its hexadecimal digits as characters.
bool isTextType(ado::DataTypeEnum type)
{
    return (ado::isCharacterType(type) && !isBinaryType(type)) || type == ado::adBSTR;
}

QString dateText(const Variant &value, ado::DataTypeEnum type)
{
    // The time is a count of microseconds within the day: 3723450000 gives 3723 seconds, shown as
    // 01:02:03, and a fraction of 450000, shown as .45.
    QDate day;
    qint64 microseconds = 0;
    value.toDateParts(day, microseconds);
    const qint64 seconds = microseconds / 1000000;
    QString time = QStringLiteral("%1:%2:%3")
                       .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (const qint64 fraction = microseconds % 1000000) {
        // Padding to six digits must come before the zeros are cut: 50000 microseconds become
        // "050000" and then ".05", where unpadded digits would read ".5".
        QString digits = QStringLiteral("%1").arg(fraction, 6, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        time += QLatin1Char('.') + digits;
    }
    const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    // A date column's value that does carry a time falls through to the full form, so the time is
    // not hidden.
    if (type == ado::adDBDate && microseconds == 0)
        return dayText;
    // 1899-12-30 is day zero of OLE dates, the day a bare time carries. On another day the day is
    // shown as well.
    if (type == ado::adDBTime && day == QDate(1899, 12, 30))
        return time;
    return dayText + QLatin1Char(' ') + time;
}

QString bytesText(const Variant &value)
{
    QByteArray bytes;
    for (const Variant &item : value.arrayItems())
        bytes.append(char(item.toLong()));
    // An empty array gives the empty text rather than a lone "0x".
    return bytes.isEmpty() ? QString() : QStringLiteral("0x") + QString::fromLatin1(bytes.toHex());
}

// Hexadecimal digits, two to a byte, after an optional "0x".
bool bytes(const QString &text, Variant &out, QString &reason)
{
    QStringView digits(text);
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    const bool hex = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    });
    // The digits are checked before decoding because QByteArray::fromHex skips characters it does
    // not know instead of failing. "0x00ff10" gives the bytes 0, 255 and 16, "fff" is refused for
    // its odd count, and "0x" alone gives an empty array.
    if (!hex || digits.size() % 2) {
        reason = NotHexBytes;
        return false;
    }
    QList<Variant> items;
    for (const char byte : QByteArray::fromHex(digits.toLatin1()))
        items.append(Variant::byte(quint8(byte)));
    out = Variant::array(std::move(items));
    return true;
}

bool wholeNumber(const QString &text, Variant &out, QString &reason)
{
    bool ok = false;
    // The integer parse comes first to keep all 64-bit values exact. Through a double,
    // 9007199254740993 would turn into 9007199254740992.
    const qint64 whole = text.toLongLong(&ok);
    if (ok) {
        out = Variant(whole);
        return true;
    }
    double number = 0;
    if (!Variant::parseNumber(text, number)) {
        reason = NotANumber;
        return false;
    }
    // A parsed 2.5 differs from its truncated 2 and is refused. The limit below, 9.2e18, lies just
    // under 2^63 (about 9.223e18), so the cast to qint64 stays in range for both signs.
    if (number != std::trunc(number)) {
        reason = NotAWholeNumber;
        return false;
    }
    // Beyond a 64-bit number the exact digits go to the database, which takes or refuses them.
    if (std::fabs(number) < 9.2e18)
        out = Variant(qint64(number));
    else if (!Variant::decimalFromText(text, out))
        out = Variant::decimalOfDouble(number);
    return true;
}

bool number(const QString &text, ado::DataTypeEnum type, Variant &out, QString &reason)
{
    if (isWholeNumberType(type))
        return wholeNumber(text, out, reason);
    const bool exactDigits = type == ado::adDecimal || type == ado::adNumeric || type == ado::adVarNumeric
                             || type == ado::adCurrency;
    // Decimal columns try the text itself first, so that 0.1 does not pass through a binary
    // double; the double below is their fallback.
    if (exactDigits && Variant::decimalFromText(text, out))
        return true;
    double value = 0;
    if (!Variant::parseNumber(text, value)) {
        reason = NotANumber;
        return false;
    }
    if (exactDigits)
        out = Variant::decimalOfDouble(value);
    else
        out = type == ado::adSingle ? Variant::single(float(value)) : Variant(value);
    return true;
}

bool date(const QString &text, ado::DataTypeEnum type, Variant &out, QString &reason, bool offsetDates)
{
    // The part without the offset is checked by one recursive call, with offsetDates false so that
    // it cannot recurse again. Its parsed date is then overwritten by the full text, offset
    // included.
    if (offsetDates && (type == ado::adDBTimeStamp || type == ado::adDate))
        if (const QString local = ado::dateTimeWithoutOffset(text); !local.isEmpty()) {
            // The day and time must be a date of their own; the database reads the whole text.
            if (!date(local, type, out, reason, false))
                return false;
            out = Variant(text);
            return true;
        }
    double ole = 0;
    try {
        // The conversion reports unreadable text by throwing, which becomes an ordinary refusal
        // here.
        ole = Variant(text).toOleDate();
    } catch (const ComError &) {
        reason = NotADate;
        return false;
    }
    // A time alone would land on the platform's zero day, a day the user never typed.
    const bool timeAlone = ole >= 0 && ole < 1 && !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('-'));
    // "12:00" converts to 0.5, noon of day zero, and is refused outside a time column. "1899-12-30
    // 12:00" gives the same 0.5 but is accepted, because its dashes show that a day was typed.
    if (timeAlone && type != ado::adDBTime) {
        reason = TimeWithoutDay;
        return false;
    }
    out = Variant::oleDate(ole);
    return true;
}

QString elided(const QString &text)
{
    constexpr int longest = 80;
    // A text of 81 characters shows its first 80 and three dots. Only messages are shortened, not
    // the value written.
    return text.size() <= longest ? text : text.left(longest) + QStringLiteral("...");
}

} // namespace

QString editText(const Variant &value, ado::DataTypeEnum type)
{
    if (value.isNull() || value.isEmpty() || value.isObject())
        return QString();
    if (value.isArray())
        return bytesText(value);
    if (value.type() == Variant::Date)
        return dateText(value, type);
    if (value.type() != Variant::Double && value.type() != Variant::Single)
        return value.toString();
    // The shortest digits that read back as the same number (where the platform's text keeps 15
    // or 7), written alike in every locale.
    char buf[64];
    const double number = value.toDouble();
    // A Single is narrowed to float before formatting: 0.1 held as a float prints "0.1", but
    // widened to double it would print 0.10000000149011612. to_chars writes no terminating zero,
    // so the length comes from end.ptr.
    const std::to_chars_result end = value.type() == Variant::Single ? std::to_chars(buf, buf + sizeof buf, float(number))
                                                                     : std::to_chars(buf, buf + sizeof buf, number);
    // Upper case affects the exponent mark: 1e+20 is shown as 1E+20.
    return QString::fromLatin1(buf, end.ptr - buf).toUpper();
}

bool typedValue(const QString &text, ado::DataTypeEnum type, const Variant &read, Variant &out, QString &reason,
                bool offsetDates)
{
    // This test must precede the blank test: two blanks typed into a text column are kept as two
    // blanks, while in a number column they mean NULL.
    if (isTextType(type)) {
        out = Variant(text);
        return true;
    }
    if (text.trimmed().isEmpty()) {
        out = Variant::null();
        return true;
    }
    if (type == ado::adBoolean) {
        try {
            out = Variant(Variant(text.trimmed()).toBool());
            return true;
        } catch (const ComError &) {
            reason = NotTrueOrFalse;
            return false;
        }
    }
    if (ado::isNumericType(type))
        return number(text.trimmed(), type, out, reason);
    if (ado::isDateType(type))
        return date(text.trimmed(), type, out, reason, offsetDates);
    if (isBinaryType(type))
        return bytes(text.trimmed(), out, reason);
    // A column of no declared type keeps a number a number; anything else is kept as typed.
    if (type == ado::adVariant && read.isNumericType() && read.type() != Variant::Boolean
        && read.type() != Variant::Date) {
        // With a number stored, "7" becomes a 64-bit integer and "7.5" a double, while a text that
        // is no number falls through and is stored as text.
        bool whole = false;
        const qint64 wholeValue = text.trimmed().toLongLong(&whole);
        double value = 0;
        if (whole || Variant::parseNumber(text, value)) {
            out = whole ? Variant(wholeValue) : Variant(value);
            return true;
        }
    }
    // Also the way out for declared types that none of the branches above handles.
    out = Variant(text);
    return true;
}

QString notSavedMessage(const QString &column, const QString &text, bool toNull, const QString &reason)
{
    if (toNull)
        return QStringLiteral("The column \"%1\" was not set to NULL: %2").arg(column, reason);
    // The several-argument form of arg fills all places in one pass, so a "%2" inside the typed
    // text stays as typed instead of being replaced by the column name.
    return QStringLiteral("The value \"%1\" was not saved in the column \"%2\": %3").arg(elided(text), column, reason);
}

QString storedOtherwiseMessage(const QString &column, const QString &text, bool storedAsGiven, bool toNull,
                               const QString &stored)
{
    // These sentences only confirm the write; the caller appends the database's warning or row
    // note that made a message necessary.
    if (storedAsGiven)
        return toNull ? QStringLiteral("The column \"%1\" was set to NULL.").arg(column)
                      : QStringLiteral("The value \"%1\" was saved in the column \"%2\".").arg(elided(text), column);
    if (toNull)
        return QStringLiteral("The column \"%1\" was not set to NULL: the database stored \"%2\" instead.")
            .arg(column, elided(stored));
    return QStringLiteral("The value \"%1\" was saved in the column \"%2\" as \"%3\": the database stored "
                          "another value than the one typed.")
        .arg(elided(text), column, elided(stored));
}

} // namespace QueryResultsValue
