// Variant conversions and operators.
#include "platform/com/Variant.h"

#include "platform/com/ComError.h"

#include <QTimeZone>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

const QDate oleEpoch(1899, 12, 30);

[[noreturn]] void raise(long number)
{
    throw ComError::standard(number);
}

// Boolean counts as whole because toLongLong reads it as -1 or 0. Empty is not in the list, so
// callers map it to Integer first where it should count.
bool isIntegral(Variant::Type t)
{
    return t == Variant::Byte || t == Variant::Integer || t == Variant::Long || t == Variant::LongLong
        || t == Variant::Boolean;
}

// Rank of numeric types for promotion; Boolean ranks as Integer.
int rankOf(Variant::Type t)
{
    // The ranks serve only to pick the wider of two operands. Callers pass types through
    // integralKind first, so Empty and Boolean arrive here as Integer.
    switch (t) {
    case Variant::Empty:
    case Variant::Byte: return 0;
    case Variant::Boolean:
    case Variant::Integer: return 1;
    case Variant::Long: return 2;
    case Variant::LongLong: return 3;
    case Variant::Single: return 4;
    case Variant::Double:
    case Variant::String: return 5;
    case Variant::Currency: return 6;
    case Variant::Decimal: return 7;
    case Variant::Date: return 8;
    default: return 5;
    }
}

qint64 roundHalfEven(double v)
{
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
    // gives 4. The caller must have checked the range, since casting a double that doesn't fit is
    // undefined.
    return static_cast<qint64>(std::nearbyint(v));
}

// The smallest integral type that holds v, starting from the type both operands imply.
Variant integralResult(qint64 v, Variant::Type atLeast)
{
    // This compares the enum values themselves, not their ranks, so it depends on the order in
    // which Variant::Type declares them.
    if (atLeast <= Variant::Integer && atLeast != Variant::Byte && v >= -32768 && v <= 32767)
        return Variant::integer(static_cast<qint16>(v));
    if (atLeast == Variant::Byte && v >= 0 && v <= 255)
        return Variant::byte(static_cast<quint8>(v));
    // A Byte result below 0 or above 255 moves up to Integer: 200 + 100 gives the Integer 300.
    if (atLeast == Variant::Byte && v >= -32768 && v <= 32767)
        return Variant::integer(static_cast<qint16>(v));
    // An Integer result out of its range moves up to Long: 32767 + 1 gives the Long 32768.
    if (atLeast != Variant::LongLong && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        return Variant(static_cast<int>(v));
    // A LongLong operand keeps the result a LongLong, however small the value.
    if (atLeast == Variant::LongLong)
        return Variant(v);
    // Beyond 32 bits a result of narrower operands becomes a Double: the Long 2147483647 + 1 gives
    // 2147483648 as a Double.
    return Variant(static_cast<double>(v));
}

// The type an operand brings to a whole-number result. Types such as Double and String pass
// through unchanged, so callers that can meet them put Long in their place.
Variant::Type integralKind(const Variant &a)
{
    switch (a.type()) {
    case Variant::Empty: return Variant::Integer;
    case Variant::Boolean: return Variant::Integer;
    default: return a.type();
    }
}

// Numeric value of an operand of an arithmetic operator (strings read as Double).
double numberOf(const Variant &v)
{
    return v.toDouble();
}

// Dates run from 1 January 100 to the last moment of 31 December 9999; a number outside that
// (or not a number) is no date and raises Overflow before it reaches any calendar arithmetic.
constexpr double minOleDate = -657434.0;
// Exclusive bound: 31 December 9999 is day 2958465, and a time on that day stays below this
// number.
constexpr double endOleDate = 2958466.0;

double checkedOleDate(double ole)
{
    // Written as a negated range so that NaN, which fails both comparisons, raises too.
    if (!(ole >= minOleDate && ole < endOleDate))
        raise(vbErr::Overflow);
    return ole;
}

// Writes month/day/year and a 12-hour time, leaving out a part that says nothing: 1.5 gives
// "12/31/1899 12:00:00 PM", 1 gives "12/31/1899" and 0.5 gives "12:00:00 PM".
QString formatDate(double ole)
{
    checkedOleDate(ole);
    double days = std::floor(ole);
    const double frac = ole - days;
    qint64 secs = std::llround(frac * 86400.0);
    // The last half second of a day rounds to the start of the next one, not to a 24th hour.
    if (secs == 86400) {
        days += 1;
        secs = 0;
    }
    // The zero date is no day: a value on it (a time column's, midnight too) is its time alone, and
    // a day at midnight is the day alone.
    QString text;
    if (days != 0) {
        const QDate d = oleEpoch.addDays(static_cast<qint64>(days));
        text = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
    }
    if (secs != 0 || days == 0) {
        const int h = static_cast<int>(secs / 3600), m = static_cast<int>(secs / 60 % 60), s = static_cast<int>(secs % 60);
        // Hours 0 and 12 both show as 12, told apart by AM and PM.
        const int h12 = h % 12 == 0 ? 12 : h % 12;
        const QString time = QStringLiteral("%1:%2:%3 %4")
                                 .arg(h12)
                                 .arg(m, 2, 10, QLatin1Char('0'))
                                 .arg(s, 2, 10, QLatin1Char('0'))
                                 .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
        text = text.isEmpty() ? time : text + QLatin1Char(' ') + time;
    }
    return text;
}

constexpr double microsecondsPerDay = 86400000000.0;

// 6:00 on 29 December 1899 is day -1 with fraction 0.25, which gives -1.25. The conversions back
// must split with trunc and fabs to undo this.
double oleDays(const QDate &day, qint64 microseconds)
{
    const qint64 days = oleEpoch.daysTo(day);
    const double frac = double(microseconds) / microsecondsPerDay;
    // Dates before the epoch keep the time as a positive fraction away from the day.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

// Accepts only the digits 0 to 9, because callers turn them into values by subtracting '0';
// QChar::isDigit would let other scripts through. A position past the end is no digit, which
// spares callers a length test.
bool isDigitAt(const QString &t, qsizetype at)
{
    return at < t.size() && t[at] >= QLatin1Char('0') && t[at] <= QLatin1Char('9');
}

int digitsAt(const QString &t, qsizetype at, int count)
{
    // Exactly count digits are required. A real value is never negative, so -1 marks both a text
    // that ends early and a character that is no digit.
    if (at + count > t.size())
        return -1;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = t[at + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// A time of day "H:mm", "H:mm:ss" or "H:mm:ss.f" (one to nine digits of a second, kept to the
// microsecond) from `at` to the end of the text.
bool parseIsoTime(const QString &t, qsizetype at, qint64 &microseconds)
{
    qsizetype pos = at;
    int hour = 0, hourDigits = 0;
    while (hourDigits < 2 && isDigitAt(t, pos)) {
        hour = hour * 10 + (t[pos].unicode() - '0');
        ++pos;
        ++hourDigits;
    }
    // The loop takes two digits at most, so a third one fails here, where the colon must stand.
    if (hourDigits == 0 || pos >= t.size() || t[pos] != QLatin1Char(':'))
        return false;
    // A bad minute comes back as -1 and is refused by the final test; pos may then lie past the
    // end, which the length checks below allow for.
    const int minute = digitsAt(t, pos + 1, 2);
    pos += 3;
    int second = 0;
    qint64 fraction = 0;
    if (pos < t.size() && t[pos] == QLatin1Char(':')) {
        second = digitsAt(t, pos + 1, 2);
        pos += 3;
        if (second < 0)
            return false;
        if (pos < t.size() && t[pos] == QLatin1Char('.')) {
            ++pos;
            int digits = 0;
            // The first digit is worth 100000 microseconds, and after the sixth the scale is 0, so
            // later digits are read but add nothing: .1234567 gives 123456.
            qint64 scale = 100000;
            while (digits < 9 && isDigitAt(t, pos)) {
                fraction += (t[pos].unicode() - '0') * scale;
                scale /= 10;
                ++pos;
                ++digits;
            }
            if (digits == 0)
                return false;
        }
    }
    // Anything left over, such as AM or PM, makes this fail, and parseDate goes on to its own
    // formats. Hour 24 and second 60 are refused.
    if (pos != t.size() || hour > 23 || minute < 0 || minute > 59 || second > 59)
        return false;
    microseconds = ((hour * 60LL + minute) * 60LL + second) * 1000000LL + fraction;
    return true;
}

// The forms a database writes dates in: "yyyy-MM-dd", that day and a time of day after a blank
// or a "T", and a time of day alone, with any digits of a second.
bool parseIsoDate(const QString &t, double &ole)
{
    qint64 microseconds = 0;
    // Dashes in these two places settle that the text is a date; a bad day or time then fails it
    // without a try as a time alone.
    if (t.size() >= 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-')) {
        const int y = digitsAt(t, 0, 4), m = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
        // The year test also catches the -1 of digitsAt, and QDate::isValid catches it for month
        // and day.
        if (y < 100 || !QDate::isValid(y, m, d))
            return false;
        if (t.size() > 10 && ((t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T')) || !parseIsoTime(t, 11, microseconds)))
            return false;
        ole = oleDays(QDate(y, m, d), microseconds);
        return true;
    }
    if (!parseIsoTime(t, 0, microseconds))
        return false;
    // A time alone falls on the zero date, so "06:00" gives 0.25.
    ole = double(microseconds) / microsecondsPerDay;
    return true;
}

bool parseDate(const QString &text, double &ole)
{
    // The ISO reader goes first because it keeps microseconds, where the formats below stop at
    // milliseconds. Both leave ole untouched when they fail.
    const QString t = text.trimmed();
    if (parseIsoDate(t, ole))
        return true;
    // Dates with slashes are read month first: 3/4/2020 is 4 March.
    static const char *const formats[] = {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm",
                                          "M/d/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                                          "yyyy-MM-dd", "h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"};
    for (const char *f : formats) {
        const QString fmt = QString::fromLatin1(f);
        // A time alone is a time of the zero date (QDateTime would put it on 1 January 1900).
        if (!fmt.contains(QLatin1Char('d'))) {
            const QTime tm = QTime::fromString(t, fmt);
            if (tm.isValid()) {
                ole = tm.msecsSinceStartOfDay() / 86400000.0;
                return true;
            }
            continue;
        }
        const QDateTime dt = QDateTime::fromString(t, fmt);
        if (dt.isValid()) {
            // toOleDate checks the range, so a day that parses but lies outside it raises Overflow
            // here instead of returning false.
            ole = Variant::date(dt).toOleDate();
            return true;
        }
    }
    return false;
}

// The most digits, and the most places after the point, a Decimal holds.
constexpr int decimalDigits = 28;

// value in plain decimal notation (no exponent) from its first `precision` significant digits,
// trailing zeros dropped; empty text when that would take more than a Decimal's places.
QString plainDigits(double value, int precision)
{
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QString();
    char buf[64];
    // This form puts one digit before the point, so digits and exponent come apart easily: 1234.5
    // gives digits 12345 after trimming and exponent 3, which the last branch below joins as
    // 1234.5.
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    const QByteArray text(buf);
    const qsizetype e = text.indexOf('e');
    const bool negative = text.startsWith('-');
    QByteArray digits = text.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.replace('.', QByteArray());
    const int exponent = text.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    // The number has exponent + 1 whole digits and digits.size() - exponent - 1 places; more than
    // 28 of either gives up.
    if (exponent >= decimalDigits || -exponent > decimalDigits || digits.size() - exponent - 1 > decimalDigits)
        return QString();
    QByteArray out;
    if (exponent < 0) {
        // 0.0025 has digits 25 and exponent -3, so two zeros go between the point and the digits.
        out = "0." + QByteArray(-exponent - 1, '0') + digits;
    } else if (digits.size() <= exponent + 1) {
        // 1200 has digits 12 and exponent 3, so the two zeros trimmed above are put back.
        out = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        out = digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
    }
    return QString::fromLatin1(negative ? "-" + out : out);
}

// The text of a Decimal without digits of its own: plain notation, as the platform writes a
// Decimal, where it has at most a Decimal's places.
QString decimalText(double value)
{
    // Fifteen digits hide the binary tail of a double, so 0.1 shows as 0.1. The fallback may write
    // an exponent, and compareExactly looks for its E.
    const QString plain = plainDigits(value, 15);
    return plain.isEmpty() ? Variant::formatDouble(value) : plain;
}

// The text of a Currency: every digit of its whole part and up to four places, as the platform
// writes one (a double would show only 15 significant digits).
QString currencyText(double value)
{
    // Below this bound value * 10000 still fits 64 bits, as llround needs. The negated test sends
    // NaN to formatDouble as well.
    if (!(std::fabs(value) < 922337203685477.0))
        return Variant::formatDouble(value);
    // Works on whole ten-thousandths: 12.5 becomes 125000, split into 12 and 5000, whose zeros are
    // cut to leave 12.5. The sign is put back last because the whole part of -0.5 is 0 and can't
    // carry it.
    const qint64 scaled = std::llround(value * 10000.0);
    const quint64 magnitude = scaled < 0 ? quint64(-scaled) : quint64(scaled);
    QString text = QString::number(magnitude / 10000);
    QString places = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (places.endsWith(QLatin1Char('0')))
        places.chop(1);
    if (!places.isEmpty())
        text += QLatin1Char('.') + places;
    return scaled < 0 ? QLatin1Char('-') + text : text;
}

// Whether the text is a number in decimal notation too large for a Double ("1e400"), which the
// conversions refuse with Overflow, as the script language does, rather than read as infinity.
bool numberOutOfRange(const QString &text)
{
    // parseNumber refuses words and oversized numbers alike, so the conversions call this after it
    // has failed, to choose between Overflow and TypeMismatch.
    double v;
    if (Variant::parseNumber(text, v))
        return false;
    const QByteArray bytes = text.trimmed().toLatin1();
    // Admits the same characters as parseNumber; otherwise strtod would take the word "inf" for an
    // oversized number.
    for (char c : bytes) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    char *end = nullptr;
    v = std::strtod(bytes.constData(), &end);
    return !bytes.isEmpty() && end == bytes.constData() + bytes.size() && std::isinf(v);
}

} // namespace

Variant::Variant(bool value) : m_type(Boolean) { m_bool = value; }
Variant::Variant(int value) : m_type(Long) { m_int = value; }
Variant::Variant(qint64 value) : m_type(LongLong) { m_int = value; }
Variant::Variant(double value) : m_type(Double) { m_double = value; }
Variant::Variant(const QString &value) : m_type(String), m_string(value) {}
Variant::Variant(const char *value) : m_type(String), m_string(QString::fromUtf8(value)) {}
// Doesn't own the object: the deleter does nothing, so the caller must keep the object alive while
// this value is in use. A null pointer still gives type Object, and toObject then returns null.
Variant::Variant(QObject *object) : m_type(Object)
{
    if (object)
        m_object = std::shared_ptr<QObject>(object, [](QObject *) {});
}

Variant Variant::null()
{
    Variant v;
    v.m_type = Null;
    return v;
}

// Built as a Long and then retagged, since the whole-number types share m_int. Byte, below, does
// the same.
Variant Variant::integer(qint16 value)
{
    Variant v(static_cast<int>(value));
    v.m_type = Integer;
    return v;
}

Variant Variant::byte(quint8 value)
{
    Variant v(static_cast<int>(value));
    v.m_type = Byte;
    return v;
}

// Widening keeps the float's own error (0.1 becomes 0.10000000149), which toString hides by
// printing seven digits.
Variant Variant::single(float value)
{
    Variant v(static_cast<double>(value));
    v.m_type = Single;
    return v;
}

Variant Variant::currency(double value)
{
    // Rounds to four places on the way in: 1.23456 becomes 12345.6, then 12346, then 1.2346.
    Variant v(std::nearbyint(value * 10000.0) / 10000.0);
    v.m_type = Currency;
    return v;
}

Variant Variant::decimal(double value)
{
    Variant v(value);
    v.m_type = Decimal;
    return v;
}

Variant Variant::decimal(double value, const QString &digits)
{
    Variant v = decimal(value);
    v.m_string = digits;
    return v;
}

bool Variant::decimalFromText(const QString &text, Variant &out)
{
    // Accepts a sign, digits and one point, but no exponent. False leaves out untouched; true
    // means that the text was a number, though out may be a String when a Decimal can't hold it.
    const QString t = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == QLatin1Char('-');
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    QString whole, fraction;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            (point ? fraction : whole) += c;
        else
            return false;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    // The text a Decimal writes: no leading zeros before the point, no trailing zeros after it
    // (a decimal(10,2) 2.50 writes 2.5).
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Leading zeros don't count as digits of the number: 0.0012 has the two significant digits 12
    // but four places, and each count has its own test.
    QString significant = whole + fraction;
    while (significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    if (significant.size() > decimalDigits || fraction.size() > decimalDigits) {
        // Handing on the text as a String keeps every digit that a Decimal would have to drop.
        out = Variant(t);
        return true;
    }
    QString canonical = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    if (negative && !significant.isEmpty()) // no negative zero
        canonical.prepend(QLatin1Char('-'));
    const double value = std::strtod(canonical.toLatin1().constData(), nullptr);
    // Digits are stored only where the double can't give them back: 2.5 needs none, but
    // 12345678901234567.89 would show as 12345678901234600.
    out = canonical == decimalText(value) ? decimal(value) : decimal(value, canonical);
    return true;
}

Variant Variant::decimalOfDouble(double value)
{
    // Looks for the fewest digits that read back as the same double; 17 are enough for a finite
    // one. 0.1 + 0.2 needs all 17 and gives 0.30000000000000004.
    for (int precision = 15; precision <= 17; ++precision) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
        if (std::strtod(buf, nullptr) != value)
            continue;
        // decimalText writes 15 digits by itself, so nothing has to be stored.
        if (precision == 15)
            break;
        const QString plain = plainDigits(value, precision);
        return plain.isEmpty() ? decimal(value) : decimal(value, plain);
    }
    return decimal(value);
}

Variant Variant::date(const QDateTime &value)
{
    // Rebuilt from the date and the clock time alone, so the time zone of the given value plays no
    // part and the reading stays as it was.
    const QDateTime local(value.date(), value.time());
    const qint64 days = oleEpoch.daysTo(local.date());
    const double frac = local.time().msecsSinceStartOfDay() / 86400000.0;
    // Dates before the epoch keep the time as a positive fraction away from the day.
    return oleDate(days >= 0 ? days + frac : days - frac);
}

Variant Variant::dateOf(const QDate &day, qint64 microsecondsOfDay)
{
    // Takes microseconds, where date() takes a QDateTime and so stops at milliseconds.
    return oleDate(oleDays(day, microsecondsOfDay));
}

// Doesn't check the range. toOleDate and formatDate check when the value is read, and date
// arithmetic checks before it calls this.
Variant Variant::oleDate(double days)
{
    Variant v(days);
    v.m_type = Date;
    return v;
}

// Shares ownership: the object lives at least as long as a Variant holding this pointer, unlike
// one passed as a bare QObject pointer.
Variant Variant::ownedObject(std::shared_ptr<QObject> object)
{
    Variant v;
    v.m_type = Object;
    v.m_object = std::move(object);
    return v;
}

Variant Variant::array(QList<Variant> items)
{
    Variant v;
    v.m_type = Array;
    // Held through a shared pointer so that several values can refer to one list;
    // arrayItemsForWrite separates them before a change.
    v.m_array = std::make_shared<QList<Variant>>(std::move(items));
    return v;
}

// Plain casts, so the value must already fit the type, and a fraction is cut off instead of
// rounded: Long from 2.7 gives 2, where toLong would give 3.
Variant Variant::ofType(Type type, double value)
{
    switch (type) {
    case Byte: return byte(static_cast<quint8>(value));
    case Integer: return integer(static_cast<qint16>(value));
    case Long: return Variant(static_cast<int>(value));
    case LongLong: return Variant(static_cast<qint64>(value));
    case Single: return single(static_cast<float>(value));
    case Currency: return currency(value);
    case Decimal: return decimal(value);
    case Date: return oleDate(value);
    case Boolean: return Variant(value != 0);
    default: return Variant(value);
    }
}

// Tells which types hold a number inside. Date is one of them and Empty is not, the reverse of
// what isNumeric answers for these two.
bool Variant::isNumericType() const
{
    switch (m_type) {
    case Integer: case Long: case Single: case Double: case Currency: case Date: case Boolean:
    case Decimal: case Byte: case LongLong:
        return true;
    default:
        return false;
    }
}

bool Variant::isNumeric() const
{
    if (m_type == Empty)
        return true;
    if (m_type == Date)
        return false;
    if (isNumericType())
        return true;
    // Text counts when parseNumber takes it, so "12" is numeric and a date written as text is not.
    double d;
    return m_type == String && parseNumber(m_string, d);
}

bool Variant::toBool() const
{
    switch (m_type) {
    case Empty: return false;
    case Null: raise(vbErr::InvalidUseOfNull);
    case Boolean: return m_bool;
    case String: {
        const QString t = m_string.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        double d;
        if (parseNumber(t, d))
            return d != 0;
        raise(numberOutOfRange(t) ? vbErr::Overflow : vbErr::TypeMismatch);
    }
    default:
        if (isNumericType())
            return toDouble() != 0;
        raise(vbErr::TypeMismatch);
    }
}

double Variant::toDouble() const
{
    switch (m_type) {
    case Empty: return 0;
    case Null: raise(vbErr::InvalidUseOfNull);
    // True is -1, all bits set, which lets the bitwise operators serve as logical ones.
    case Boolean: return m_bool ? -1 : 0;
    case Byte: case Integer: case Long: case LongLong: return static_cast<double>(m_int);
    case Single: case Double: case Currency: case Decimal: case Date: return m_double;
    case String: {
        double d;
        if (parseNumber(m_string, d))
            return d;
        if (numberOutOfRange(m_string))
            raise(vbErr::Overflow);
        // Text that is no number may still be a date and then gives its day number: "12:00" reads
        // as 0.5.
        double ole;
        if (parseDate(m_string, ole))
            return ole;
        raise(vbErr::TypeMismatch);
    }
    default: raise(vbErr::TypeMismatch);
    }
}

qint64 Variant::toLongLong() const
{
    if (isIntegral(m_type))
        return m_type == Boolean ? (m_bool ? -1 : 0) : m_int;
    // A whole number written out, or a Decimal's digits, keeps every digit (a double holds 15).
    const QString *digits = m_type == String ? &m_string : hasDecimalDigits() ? &m_string : nullptr;
    if (digits) {
        bool ok = false;
        // The text 9007199254740993 comes through exact, where a double would make it
        // 9007199254740992. "2.5" is not whole, so it goes on to the rounding below and gives 2.
        const qint64 exact = digits->trimmed().toLongLong(&ok);
        if (ok)
            return exact;
    }
    const double d = toDouble();
    // The upper bound is exclusive because 2 to the power 63 is a valid double but doesn't fit.
    // NaN fails the range too and raises.
    if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18))
        raise(vbErr::Overflow);
    return roundHalfEven(d);
}

qint32 Variant::toLong() const
{
    // The range is tested after rounding: 2147483647.4 passes as 2147483647, while 2147483647.5
    // rounds up to an even number and overflows.
    const qint64 v = toLongLong();
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        raise(vbErr::Overflow);
    return static_cast<qint32>(v);
}

qint16 Variant::toInteger() const
{
    const qint64 v = toLongLong();
    if (v < -32768 || v > 32767)
        raise(vbErr::Overflow);
    return static_cast<qint16>(v);
}

double Variant::toOleDate() const
{
    // Text that is no date but a number is taken as a day number, so "1.5" is noon on 31 December
    // 1899.
    if (m_type == String) {
        double ole;
        if (parseDate(m_string, ole))
            return ole;
        double d;
        if (parseNumber(m_string, d))
            return checkedOleDate(d);
        raise(numberOutOfRange(m_string) ? vbErr::Overflow : vbErr::TypeMismatch);
    }
    return checkedOleDate(toDouble());
}

QDateTime Variant::toDateTime() const
{
    const double ole = toOleDate();
    // trunc and fabs undo the form of dates before the epoch: -1.25 splits into day -1 and
    // fraction 0.25, which is 6:00 on 29 December 1899.
    const double days = std::trunc(ole);
    const double frac = std::fabs(ole - days);
    const QDate d = oleEpoch.addDays(static_cast<qint64>(days));
    const QTime t = QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::llround(frac * 86400000.0)) % 86400000);
    return QDateTime(d, t);
}

void Variant::toDateParts(QDate &day, qint64 &microsecondsOfDay) const
{
    const double ole = toOleDate();
    const double days = std::trunc(ole);
    const double frac = std::fabs(ole - days);
    day = oleEpoch.addDays(static_cast<qint64>(days));
    // Neighbouring doubles near day 45000 lie about 0.6 microseconds apart, so the microseconds
    // stand. From day 65536 on the gap is above one microsecond, and the test below rounds to
    // milliseconds.
    qint64 us = std::llround(frac * microsecondsPerDay);
    // Far from the epoch the double holds no single microseconds: there the value is the nearest
    // millisecond, so that whole milliseconds (".999") come back as they were given.
    if ((std::nextafter(std::fabs(ole), HUGE_VAL) - std::fabs(ole)) * microsecondsPerDay >= 1)
        us = (us + 500) / 1000 * 1000;
    // A fraction a hair below the next day (the double's own rounding) stays on its day.
    microsecondsOfDay = std::min<qint64>(us, qint64(microsecondsPerDay) - 1);
}

QString Variant::cstr() const
{
    // The strict form of toString, which gives empty text for Null because concat relies on that.
    if (m_type == Null)
        raise(vbErr::InvalidUseOfNull);
    return toString();
}

QString Variant::toString() const
{
    switch (m_type) {
    case Empty: case Null: return QString();
    case Boolean: return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case Byte: case Integer: case Long: case LongLong: return QString::number(m_int);
    case Single: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.7G", m_double);
        return QString::fromLatin1(buf);
    }
    case Decimal: return m_string.isEmpty() ? decimalText(m_double) : m_string;
    case Double: return formatDouble(m_double);
    case Currency: return currencyText(m_double);
    case Date: return formatDate(m_double);
    case String: return m_string;
    case Error: return QStringLiteral("Error ") + QString::number(m_int);
    // Objects and arrays have no text of their own.
    default: raise(vbErr::TypeMismatch);
    }
}

QObject *Variant::toObject() const
{
    if (m_type != Object)
        raise(vbErr::ObjectRequired);
    return m_object.get();
}

const QList<Variant> &Variant::arrayItems() const
{
    if (m_type != Array)
        raise(vbErr::TypeMismatch);
    return *m_array;
}

QList<Variant> &Variant::arrayItemsForWrite()
{
    if (m_type != Array)
        raise(vbErr::TypeMismatch);
    // Another value may share the list, so it is copied before a write and the other keeps its
    // items. Ask for the reference again after copying this value; a write through an old one
    // would reach both.
    if (m_array.use_count() > 1)
        m_array = std::make_shared<QList<Variant>>(*m_array);
    return *m_array;
}

QVariant Variant::toQVariant() const
{
    switch (m_type) {
    case Empty: return QVariant();
    // A null pointer inside a valid QVariant keeps Null apart from Empty, and fromQVariant turns
    // it back into Null.
    case Null: return QVariant::fromValue(nullptr);
    case Boolean: return QVariant(m_bool);
    // The exact type is lost on this way: a Byte or an Integer comes back from fromQVariant as a
    // Long, and a Currency or a Decimal as a Double.
    case Byte: case Integer: case Long: return QVariant(static_cast<int>(m_int));
    case LongLong: return QVariant(m_int);
    case Single: case Double: case Currency: case Decimal: return QVariant(m_double);
    case Date: return QVariant(toDateTime());
    case String: return QVariant(m_string);
    case Object: return QVariant::fromValue(m_object.get());
    // An array or an error travels as a Variant inside the QVariant, which fromQVariant unwraps
    // before it looks at other types.
    default: return QVariant::fromValue(*this);
    }
}

Variant Variant::fromQVariant(const QVariant &value)
{
    if (!value.isValid())
        return Variant();
    if (value.metaType() == QMetaType::fromType<Variant>())
        return value.value<Variant>();
    switch (value.metaType().id()) {
    case QMetaType::Nullptr: return null();
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::UChar: case QMetaType::Char:
        return integer(static_cast<qint16>(value.toInt()));
    case QMetaType::Int: return Variant(value.toInt());
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long:
        return Variant(value.toLongLong());
    case QMetaType::Float: return single(value.toFloat());
    case QMetaType::Double: return Variant(value.toDouble());
    case QMetaType::QDateTime: return date(value.toDateTime());
    case QMetaType::QDate: return date(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QString: return Variant(value.toString());
    case QMetaType::QStringList: {
        QList<Variant> items;
        for (const QString &s : value.toStringList())
            items.append(Variant(s));
        return array(items);
    }
    case QMetaType::QObjectStar: return Variant(value.value<QObject *>());
    // Tried from the particular to the general: object pointers, then lists, converted item by
    // item so that nested lists become nested arrays, and text as the last resort.
    default:
        if (value.canConvert<QObject *>())
            return Variant(value.value<QObject *>());
        if (value.canConvert<QVariantList>()) {
            QList<Variant> items;
            for (const QVariant &item : value.toList())
                items.append(fromQVariant(item));
            return array(items);
        }
        return Variant(value.toString());
    }
}

QString Variant::formatDouble(double value)
{
    // Negative zero equals 0 as well, so it is written without its sign.
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    return QString::fromLatin1(buf);
}

bool Variant::parseNumber(const QString &text, double &out)
{
    // A text whose first sign cannot begin a number is refused before anything is copied: names
    // and words are tested here by the thousand.
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    if (first == text.size())
        return false;
    const char16_t lead = text[first].unicode();
    if (!((lead >= u'0' && lead <= u'9') || lead == u'.' || lead == u'-' || lead == u'+' || lead == u'e' || lead == u'E'
          || lead == u'&'))
        return false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        bool ok = false;
        const qint64 v = t.mid(2).toLongLong(&ok, t.at(1).toUpper() == QLatin1Char('H') ? 16 : 8);
        // Up to four hex digits are a signed 16-bit pattern, with the prefix counted in the length
        // of 6: &HFFFF is -1, while &H10000 is 65536.
        if (ok)
            out = v <= 0xFFFF && t.size() <= 6 ? static_cast<qint16>(v) : static_cast<qint32>(v);
        return ok;
    }
    const QByteArray bytes = t.toLatin1();
    const char *begin = bytes.constData();
    // Only plain decimal notation: no hex floats, no inf or nan words.
    for (char c : bytes) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    char *end = nullptr;
    const double v = std::strtod(begin, &end);
    // A number beyond a Double is none: the conversions raise Overflow for it (numberOutOfRange).
    if (end != begin + bytes.size() || std::isinf(v))
        return false;
    out = v;
    return true;
}

// ---- operators -------------------------------------------------------------

Variant Variant::concat(const Variant &a, const Variant &b)
{
    // Only two Nulls give Null; a single one reads as empty text beside the other operand.
    if (a.isNull() && b.isNull())
        return null();
    return Variant(a.toString() + b.toString());
}

namespace {

enum class Arith { Add, Sub, Mul };

Variant arithmetic(const Variant &a, const Variant &b, Arith op)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    if (a.isObject() || b.isObject() || a.isArray() || b.isArray())
        raise(vbErr::TypeMismatch);
    // Empty counts as an Integer 0, so Empty plus the Byte 5 gives the Integer 5.
    const Variant::Type ta = a.isEmpty() ? Variant::Integer : a.type();
    const Variant::Type tb = b.isEmpty() ? Variant::Integer : b.type();
    // A Date plus or minus a number stays a Date; the difference of two Dates is a Double.
    if (op != Arith::Mul && (ta == Variant::Date || tb == Variant::Date)) {
        // The Date 45000 plus 1.5 gives the Date 45001.5. Multiplication is kept out of this
        // branch, so a Date in a product is a plain number.
        const double x = a.toDouble(), y = b.toDouble();
        if (op == Arith::Sub && ta == Variant::Date && tb == Variant::Date)
            return Variant(x - y);
        return Variant::oleDate(checkedOleDate(op == Arith::Add ? x + y : x - y));
    }
    if (isIntegral(ta) && isIntegral(tb)) {
        const qint64 x = a.isEmpty() ? 0 : a.toLongLong(), y = b.isEmpty() ? 0 : b.toLongLong();
        qint64 r = 0;
        bool overflow = false;
        // The builtins report a result beyond 64 bits, where plain signed arithmetic would be
        // undefined. Leaving a narrower type is no error: integralResult then widens the result.
        switch (op) {
        case Arith::Add: overflow = __builtin_add_overflow(x, y, &r); break;
        case Arith::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
        case Arith::Mul: overflow = __builtin_mul_overflow(x, y, &r); break;
        }
        if (overflow)
            raise(vbErr::Overflow);
        if (ta == Variant::Boolean && tb == Variant::Boolean && op != Arith::Mul)
            return integralResult(r, Variant::Integer);
        const Variant::Type widest = rankOf(integralKind(a)) >= rankOf(integralKind(b)) ? integralKind(a) : integralKind(b);
        return integralResult(r, widest);
    }
    const double x = numberOf(a), y = numberOf(b);
    const double r = op == Arith::Add ? x + y : op == Arith::Sub ? x - y : x * y;
    // From here the first test that fits decides the type: Currency times Double gives a Currency
    // rounded to four places. A String counts as a Double, so "2" * 3 gives the Double 6.
    if (ta == Variant::Currency || tb == Variant::Currency)
        return Variant::currency(r);
    if (ta == Variant::Decimal || tb == Variant::Decimal)
        return Variant::decimal(r);
    if ((ta == Variant::Single || isIntegral(ta)) && (tb == Variant::Single || isIntegral(tb)))
        return Variant::single(static_cast<float>(r));
    return Variant(r);
}

} // namespace

Variant Variant::add(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return null();
    // Two texts are joined, so "1" + "2" is "12"; "1" + 2 goes on to arithmetic and gives the
    // Double 3.
    if (a.isString() && b.isString())
        return Variant(a.m_string + b.m_string);
    if ((a.isString() && b.isEmpty()) || (a.isEmpty() && b.isString()))
        return Variant(a.toString() + b.toString());
    return arithmetic(a, b, Arith::Add);
}

Variant Variant::subtract(const Variant &a, const Variant &b) { return arithmetic(a, b, Arith::Sub); }
Variant Variant::multiply(const Variant &a, const Variant &b) { return arithmetic(a, b, Arith::Mul); }

Variant Variant::divide(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return null();
    const double y = b.toDouble();
    const double x = a.toDouble();
    // Both operands are converted before this test, so a wrong type is reported ahead of a zero
    // divisor. Zero by zero raises Overflow, any other number by zero DivisionByZero. The quotient
    // is a Double even for 6 / 2.
    if (y == 0)
        raise(x == 0 ? vbErr::Overflow : vbErr::DivisionByZero);
    return Variant(x / y);
}

Variant Variant::intDivide(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return null();
    // Operands are rounded to whole numbers before the division: 7.5 by 2 becomes 8 by 2 and gives
    // 4. The quotient is cut toward zero, so -7 by 2 gives -3.
    const qint64 x = a.toLongLong(), y = b.toLongLong();
    if (y == 0)
        raise(vbErr::DivisionByZero);
    const Variant::Type widest = rankOf(integralKind(a)) >= rankOf(integralKind(b)) ? integralKind(a) : integralKind(b);
    // With a Double or a String as the wider operand the result starts from Long.
    return integralResult(x / y, isIntegral(widest) ? widest : Variant::Long);
}

Variant Variant::modulo(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return null();
    // Rounds its operands like intDivide, so 5.6 Mod 4 is 6 Mod 4, which is 2. The remainder takes
    // the sign of the first operand: -7 Mod 3 is -1.
    const qint64 x = a.toLongLong(), y = b.toLongLong();
    if (y == 0)
        raise(vbErr::DivisionByZero);
    const Variant::Type widest = rankOf(integralKind(a)) >= rankOf(integralKind(b)) ? integralKind(a) : integralKind(b);
    return integralResult(x % y, isIntegral(widest) ? widest : Variant::Long);
}

Variant Variant::power(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return null();
    const double x = a.toDouble(), y = b.toDouble();
    // A negative base with a fractional exponent has no real result, and pow would return NaN.
    if (x < 0 && y != std::floor(y))
        raise(vbErr::InvalidProcedureCall);
    return Variant(std::pow(x, y));
}

Variant Variant::negate(const Variant &a)
{
    switch (a.type()) {
    case Null: return null();
    case Empty: return integer(0);
    // True is -1, so its negation is the Integer 1.
    case Boolean: return integer(a.m_bool ? 1 : 0);
    // Starting from Integer lets a Byte go negative, and -32768 becomes the Long 32768.
    case Byte: case Integer: return integralResult(-a.m_int, Integer);
    case Long: return integralResult(-a.m_int, Long);
    case LongLong:
        // The smallest 64-bit number has no positive counterpart, and there is no wider whole type
        // to move to.
        if (a.m_int == std::numeric_limits<qint64>::min())
            raise(vbErr::Overflow);
        return Variant(-a.m_int);
    case Single: return single(static_cast<float>(-a.m_double));
    case Currency: return currency(-a.m_double);
    case Decimal: return decimal(-a.m_double);
    case Date: return oleDate(checkedOleDate(-a.m_double));
    default: return Variant(-a.toDouble());
    }
}

namespace {

bool bothBoolean(const Variant &a, const Variant &b)
{
    return a.type() == Variant::Boolean && b.type() == Variant::Boolean;
}

// Bitwise result: Boolean when both are Boolean, otherwise an integral type.
Variant bitwise(const Variant &a, const Variant &b, qint64 r)
{
    // Two Booleans bring only the bit patterns 0 and -1, so the combined bits are again one of
    // these two.
    if (bothBoolean(a, b))
        return Variant(r != 0);
    const Variant::Type widest = rankOf(integralKind(a)) >= rankOf(integralKind(b)) ? integralKind(a) : integralKind(b);
    return integralResult(r, isIntegral(widest) ? widest : Variant::Long);
}

qint64 bitsOf(const Variant &v)
{
    // toLongLong would refuse these two words with TypeMismatch; here they stand for the bits of
    // the Boolean values.
    if (v.type() == Variant::String) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0;
    }
    return v.toLongLong();
}

} // namespace

Variant Variant::logicalNot(const Variant &a)
{
    if (a.isNull())
        return null();
    if (a.type() == Boolean)
        return Variant(!a.m_bool);
    // Outside Boolean the bits are inverted, so Not 5 is -6, and Not Empty is the Integer -1.
    const qint64 r = ~bitsOf(a);
    return integralResult(r, isIntegral(integralKind(a)) ? integralKind(a) : Long);
}

Variant Variant::logicalAnd(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull()) {
        const Variant &other = a.isNull() ? b : a;
        // Null stands for an unknown value, and And with 0 gives 0 whatever that value is. With
        // other operands the result stays unknown.
        if (!other.isNull() && bitsOf(other) == 0)
            return other.type() == Boolean ? Variant(false) : integralResult(0, Integer);
        return null();
    }
    return bitwise(a, b, bitsOf(a) & bitsOf(b));
}

Variant Variant::logicalOr(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull()) {
        const Variant &other = a.isNull() ? b : a;
        // A nonzero operand is returned as it is, so Null Or 5 is 5, while Null Or 0 stays Null.
        if (!other.isNull() && bitsOf(other) != 0)
            return other;
        return null();
    }
    return bitwise(a, b, bitsOf(a) | bitsOf(b));
}

Variant Variant::logicalXor(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return null();
    return bitwise(a, b, bitsOf(a) ^ bitsOf(b));
}

Variant Variant::logicalEqv(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return null();
    // Sets the bits in which both operands agree: 5 Xor 3 is 6, and inverted that is -7.
    return bitwise(a, b, ~(bitsOf(a) ^ bitsOf(b)));
}

Variant Variant::logicalImp(const Variant &a, const Variant &b)
{
    // Imp is (Not a) Or b. With a unknown, only a nonzero b settles the result, and it is returned
    // unchanged.
    if (a.isNull()) {
        if (b.isNull() || bitsOf(b) == 0)
            return null();
        return b;
    }
    if (b.isNull()) {
        // Not 0 has all bits set, so the result is known without b: True for a Boolean, otherwise
        // the Integer -1.
        if (bitsOf(a) == 0)
            return bothBoolean(a, a) ? Variant(true) : integralResult(-1, Integer);
        return null();
    }
    return bitwise(a, b, ~bitsOf(a) | bitsOf(b));
}

namespace {

// A number in plain decimal notation split into its sign, whole digits (no leading zeros) and
// places (no trailing zeros).
struct DecimalParts
{
    bool negative = false;
    QString whole, places;
};

DecimalParts decimalParts(const QString &text)
{
    // The text must be in plain notation; an exponent would end up among the digits, so
    // compareExactly turns such text away first.
    DecimalParts p;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    p.negative = text.startsWith(QLatin1Char('-'));
    // A length of -1 makes mid take the rest of the text, which is right when there is no point.
    p.whole = text.mid(p.negative ? 1 : 0, point < 0 ? -1 : point - (p.negative ? 1 : 0));
    p.places = point < 0 ? QString() : text.mid(point + 1);
    while (p.whole.startsWith(QLatin1Char('0')))
        p.whole.remove(0, 1);
    while (p.places.endsWith(QLatin1Char('0')))
        p.places.chop(1);
    // Zero loses its sign, so that -0 and 0 compare as equal.
    if (p.whole.isEmpty() && p.places.isEmpty())
        p.negative = false;
    return p;
}

} // namespace

// Two numbers compared digit by digit where both are whole numbers or Decimals (a Decimal's digits
// may differ past what a double holds); false where either is another kind of number.
bool Variant::compareExactly(const Variant &a, const Variant &b, int &result)
{
    // Double, Single, Currency and Date are left out, and compare then falls back to the
    // difference of the doubles.
    auto exactKind = [](const Variant &v) {
        return isIntegral(v.m_type) || v.m_type == Decimal || v.m_type == Empty;
    };
    if (!exactKind(a) || !exactKind(b))
        return false;
    auto textOf = [](const Variant &v) {
        return v.m_type == Empty     ? QStringLiteral("0")
             : v.m_type == Boolean ? QString::number(v.m_bool ? -1 : 0)
                                   : v.toString();
    };
    const QString ta = textOf(a), tb = textOf(b);
    if (ta.contains(QLatin1Char('E')) || tb.contains(QLatin1Char('E')))
        return false; // beyond a Decimal's places: as doubles
    const DecimalParts x = decimalParts(ta), y = decimalParts(tb);
    if (x.negative != y.negative) {
        result = x.negative ? -1 : 1;
        return true;
    }
    // Without leading zeros the longer whole part is the larger number, and parts of equal length
    // order as text just as they do as numbers. Places compare from the left: "25" sorts before
    // "3", as 0.25 is less than 0.3.
    int magnitude = x.whole.size() != y.whole.size() ? (x.whole.size() < y.whole.size() ? -1 : 1)
                  : x.whole != y.whole               ? (x.whole < y.whole ? -1 : 1)
                  : x.places == y.places             ? 0
                                                     : (x.places < y.places ? -1 : 1);
    // Between two negative numbers the one with the larger magnitude is the smaller.
    result = x.negative ? -magnitude : magnitude;
    return true;
}

Variant Variant::compare(const Variant &a, const Variant &b, bool textCompare)
{
    if (a.isNull() || b.isNull())
        return null();
    if (a.isObject() || b.isObject() || a.isArray() || b.isArray())
        raise(vbErr::TypeMismatch);
    auto sign = [](double d) { return Variant(d < 0 ? -1 : d > 0 ? 1 : 0); };
    const bool sa = a.isString(), sb = b.isString();
    // Empty beside a text counts as empty text, and two Empty values are equal by the same path.
    if ((sa || a.isEmpty()) && (sb || b.isEmpty())) {
        static const QString emptyText;
        const QString &ta = sa ? *a.stringData() : emptyText;
        const QString &tb = sb ? *b.stringData() : emptyText;
        const int c = QString::compare(ta, tb, textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return sign(c);
    }
    // A number is less than any text; Empty against a number counts as 0.
    if (sa)
        return Variant(1);
    if (sb)
        return Variant(-1);
    // As doubles 12345678901234567.89 and 12345678901234567.88 are the same number, so stored
    // digits are compared first.
    if (a.hasDecimalDigits() || b.hasDecimalDigits()) {
        int exact = 0;
        if (compareExactly(a, b, exact))
            return Variant(exact);
    }
    return sign(a.toDouble() - b.toDouble());
}

bool Variant::equals(const Variant &other) const
{
    // Null equals nothing, not even another Null. Otherwise compare returns a Long of -1, 0 or 1,
    // which is why m_int can be read directly.
    const Variant c = compare(*this, other);
    return !c.isNull() && c.m_int == 0;
}
