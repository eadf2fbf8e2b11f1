// Built-in maths and date functions.
#include "platform/vbscript/Builtins.h"

#include "platform/com/ComError.h"

#include <QLocale>

#include <cmath>

namespace vbs {

namespace {

using Args = QList<Variant>;

// Implements the built-in maths and date functions and lists them with their argument counts in
// the table at the end. Int, Fix and Round share rounded, which settles Null, Empty, Boolean and
// whole numbers itself and passes other values to the rounding function it is given, with sameKind
// restoring the type. The date functions convert their argument to a QDateTime, work on that and
// wrap the result again, and the functions from Year to Second are one template filled with
// different part readers.
bool isIntegral(const Variant &v)
{
    switch (v.type()) {
    case Variant::Byte: case Variant::Integer: case Variant::Long: case Variant::LongLong: return true;
    default: return false;
    }
}

// A rounded value in the type of the original: Single, Currency, Decimal and Date stay so;
// text and Double give a Double.
Variant sameKind(const Variant &original, double value)
{
    switch (original.type()) {
    case Variant::Single: return Variant::single(static_cast<float>(value));
    case Variant::Currency: return Variant::currency(value);
    case Variant::Decimal: return Variant::decimal(value);
    case Variant::Date: return Variant::oleDate(value);
    default: return Variant(value);
    }
}

// Int, Fix and Round: Null passes through, whole numbers stay as they are.
template <class Round>
Variant rounded(const Variant &v, Round round)
{
    if (v.isNull())
        return Variant::null();
    if (v.isEmpty())
        return Variant::integer(0);
    // True counts as -1 in scripts. Boolean is not among the types isIntegral accepts, so without
    // this step it would come back as a Double.
    if (v.type() == Variant::Boolean)
        return Variant::integer(v.toBool() ? -1 : 0);
    // Returning the value untouched keeps its type and spares a LongLong the trip through double,
    // which is exact only up to 2^53.
    if (isIntegral(v))
        return v;
    return sameKind(v, round(v.toDouble()));
}

Variant fnAbs(const Args &a)
{
    const Variant &v = a[0];
    if (v.isNull())
        return Variant::null();
    if (v.isEmpty())
        return Variant::integer(0);
    // The absolute value of True, which counts as -1, is 1.
    if (v.type() == Variant::Boolean)
        return Variant::integer(v.toBool() ? 1 : 0);
    // Text becomes a Double first, so that the sign test and the negation work on a number. Other
    // types go on as they are, and a value that is not negative is returned in its own type.
    const Variant number = v.isString() ? Variant(v.toDouble()) : v;
    return number.toDouble() < 0 ? Variant::negate(number) : number;
}

// Int goes down and Fix goes towards zero: -2.5 gives -3 with Int and -2 with Fix.
Variant fnInt(const Args &a) { return rounded(a[0], [](double d) { return std::floor(d); }); }
Variant fnFix(const Args &a) { return rounded(a[0], [](double d) { return std::trunc(d); }); }

Variant fnRound(const Args &a)
{
    const qint32 places = a.size() > 1 ? a[1].toLong() : 0;
    if (places < 0)
        builtinError(vbErr::InvalidProcedureCall);
    // The scale moves the wanted digits in front of the point and back again: 0.125 to 2 places
    // becomes 12.5, is rounded to 12 and gives 0.12.
    const double scale = std::pow(10.0, places);
    // Halves go to the even neighbour.
    return rounded(a[0], [scale](double d) { return std::nearbyint(d * scale) / scale; });
}

Variant fnSgn(const Args &a)
{
    const double d = a[0].toDouble();
    return Variant::integer(static_cast<qint16>(d < 0 ? -1 : d > 0 ? 1 : 0));
}

Variant fnSqr(const Args &a)
{
    const double d = a[0].toDouble();
    // std::sqrt would quietly return NaN for a negative number, so the error has to be raised
    // before it.
    if (d < 0)
        builtinError(vbErr::InvalidProcedureCall);
    return Variant(std::sqrt(d));
}

Variant fnNow(const Args &) { return Variant::date(QDateTime::currentDateTime()); }
Variant fnDate(const Args &) { return Variant::date(QDateTime(QDate::currentDate(), QTime(0, 0))); }
// A time without a date is the fraction of the day gone by: noon is 43200000 of 86400000
// milliseconds, which gives 0.5.
Variant fnTime(const Args &) { return Variant::oleDate(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0); }

// The part reader is a template argument, so datePart<yearOf> is a plain function with the
// signature the table stores. Null gives Null instead of an error.
template <int (*Part)(const QDateTime &)>
Variant datePart(const Args &a)
{
    if (a[0].isNull())
        return Variant::null();
    return Variant::integer(static_cast<qint16>(Part(a[0].toDateTime())));
}

int yearOf(const QDateTime &d) { return d.date().year(); }
int monthOf(const QDateTime &d) { return d.date().month(); }
int dayOf(const QDateTime &d) { return d.date().day(); }
int hourOf(const QDateTime &d) { return d.time().hour(); }
int minuteOf(const QDateTime &d) { return d.time().minute(); }
int secondOf(const QDateTime &d) { return d.time().second(); }

Variant fnFormatDateTime(const Args &a)
{
    // Unlike the date parts, which pass Null through, formatting refuses it.
    if (a[0].isNull())
        builtinError(vbErr::InvalidUseOfNull);
    const qint32 format = a.size() > 1 ? a[1].toLong() : 0;
    const double ole = a[0].toOleDate();
    // The argument goes through its day number, so text, numbers and dates reach the formats below
    // by one path.
    const QDateTime dt = Variant::oleDate(ole).toDateTime();
    // The C locale keeps the day and month names and the AM/PM marks in English whatever the
    // machine's settings are.
    const QLocale c = QLocale::c();
    switch (format) {
    case 0: return Variant(Variant::oleDate(ole).toString());
    case 1: return Variant(c.toString(dt.date(), QStringLiteral("dddd, MMMM d, yyyy")));
    case 2: return Variant(c.toString(dt.date(), QStringLiteral("M/d/yyyy")));
    // AP switches h to the 12-hour clock: 15:05:09 gives "3:05:09 PM" here and "15:05" in format
    // 4.
    case 3: return Variant(c.toString(dt.time(), QStringLiteral("h:mm:ss AP")));
    case 4: return Variant(c.toString(dt.time(), QStringLiteral("HH:mm")));
    default: builtinError(vbErr::InvalidProcedureCall);
    }
}


// DateAdd(interval, number, date): "yyyy", "q", "m" move by calendar months (the day kept within
// the month), "y", "d", "w", "ww", "h", "n", "s" by fixed spans.
Variant fnDateAdd(const Args &a)
{
    if (a[2].isNull())
        return Variant::null();
    const QString interval = a[0].toString().toLower();
    // A fraction is cut off towards zero, so -1.7 moves back by 1.
    const qint32 n = static_cast<qint32>(std::trunc(a[1].toDouble()));
    const QDateTime d = a[2].toDateTime();
    // The calendar steps move the date alone and put the time of day back on, so the time
    // survives. 29 February 2024 plus one year gives 28 February 2025.
    if (interval == QLatin1String("yyyy"))
        return Variant::date(QDateTime(d.date().addYears(n), d.time()));
    if (interval == QLatin1String("q"))
        return Variant::date(QDateTime(d.date().addMonths(3 * n), d.time()));
    // 31 January plus one month gives the last day of February, not a day in March.
    if (interval == QLatin1String("m"))
        return Variant::date(QDateTime(d.date().addMonths(n), d.time()));
    if (interval == QLatin1String("y") || interval == QLatin1String("d") || interval == QLatin1String("w"))
        return Variant::date(d.addDays(n));
    if (interval == QLatin1String("ww"))
        return Variant::date(d.addDays(7 * qint64(n)));
    // The count is widened before it is multiplied: 600000 hours are 2160000000 seconds, more than
    // a 32-bit number holds.
    if (interval == QLatin1String("h"))
        return Variant::date(d.addSecs(3600 * qint64(n)));
    if (interval == QLatin1String("n"))
        return Variant::date(d.addSecs(60 * qint64(n)));
    if (interval == QLatin1String("s"))
        return Variant::date(d.addSecs(n));
    builtinError(vbErr::InvalidProcedureCall);
}

// DateSerial(year, month, day): months and days out of range roll into the next ones.
Variant fnDateSerial(const Args &a)
{
    const QDate first(static_cast<int>(a[0].toLong()), 1, 1);
    // QDate has no year 0, so that year ends here along with others it cannot hold.
    if (!first.isValid())
        builtinError(vbErr::InvalidProcedureCall);
    // Months are added before days, so the days are counted from the first of the right month, and
    // starting on day 1 means no month is too short. For 2024, 14, 1 this adds 13 months and gives
    // 1 February 2025. For 2024, 3, 0 it goes one day back from 1 March and gives 29 February
    // 2024.
    const QDate date = first.addMonths(a[1].toLong() - 1).addDays(a[2].toLong() - 1);
    return Variant::date(QDateTime(date, QTime(0, 0)));
}

Variant fnMonthName(const Args &a)
{
    const qint32 month = a[0].toLong();
    // The month is checked first so that a number outside the year raises an error instead of
    // giving an empty name.
    if (month < 1 || month > 12)
        builtinError(vbErr::InvalidProcedureCall);
    const bool abbreviate = a.size() > 1 && a[1].toBool();
    return Variant(QLocale::c().monthName(month, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

// Weekday(date): 1 for Sunday up to 7 for Saturday.
Variant fnWeekday(const Args &a)
{
    if (a[0].isNull())
        return Variant::null();
    // Qt counts from Monday as 1 to Sunday as 7. The remainder turns Sunday into 0, and adding 1
    // gives Sunday 1, Monday 2 and Saturday 7.
    return Variant::integer(static_cast<qint16>(a[0].toDateTime().date().dayOfWeek() % 7 + 1));
}

} // namespace

const std::vector<Builtin> &Builtins::mathDateFunctions()
{
    // A further date part needs just a function from QDateTime to int and a row with its datePart
    // instance.
    static const std::vector<Builtin> table = {
        {"Abs", 1, 1, fnAbs},
        {"Int", 1, 1, fnInt},
        {"Fix", 1, 1, fnFix},
        {"Round", 1, 2, fnRound},
        {"Sgn", 1, 1, fnSgn},
        {"Sqr", 1, 1, fnSqr},
        {"Now", 0, 0, fnNow},
        {"Date", 0, 0, fnDate},
        {"Time", 0, 0, fnTime},
        {"Year", 1, 1, datePart<yearOf>},
        {"Month", 1, 1, datePart<monthOf>},
        {"Day", 1, 1, datePart<dayOf>},
        {"Hour", 1, 1, datePart<hourOf>},
        {"Minute", 1, 1, datePart<minuteOf>},
        {"Second", 1, 1, datePart<secondOf>},
        {"FormatDateTime", 1, 2, fnFormatDateTime},
        {"DateAdd", 3, 3, fnDateAdd},
        {"DateSerial", 3, 3, fnDateSerial},
        {"MonthName", 1, 2, fnMonthName},
        {"Weekday", 1, 2, fnWeekday},
    };
    return table;
}

} // namespace vbs
