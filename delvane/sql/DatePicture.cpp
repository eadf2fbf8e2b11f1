/*
 * Turns typed text into a date and time, and a date and time into text by a picture. Reading
 * splits the text at its first blank, tries the time, then matches the date against three patterns
 * in turn; the result is written only on success. Writing walks the picture once, replacing each
 * run of a known letter by the field its length selects. Both directions share the English month
 * table, so neither depends on the locale.
 */
#include "delvane/sql/DatePicture.h"

#include <QRegularExpression>

namespace {

const char *const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
const char *const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Gives 1 to 12, or 0 for no month. Only the full name or exactly its first three letters count,
// in any case: "mar" gives 3, "Sept" gives 0.
int monthOfName(const QString &name)
{
    if (name.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QString full = QString::fromLatin1(kMonths[m]);
        if (full.compare(name, Qt::CaseInsensitive) == 0 || full.left(3).compare(name, Qt::CaseInsensitive) == 0)
            return m + 1;
    }
    return 0;
}

bool readTime(const QString &text, QTime &out)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // The pattern lets through numbers such as 25:70; QTime turns them into an invalid time, which
    // the next line reports.
    out = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    return out.isValid();
}

} // namespace

bool DatePicture::read(const QString &text, QDateTime &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    QString datePart = t;
    QString timePart;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        datePart = t.left(blank);
        timePart = t.mid(blank + 1).trimmed();
    }
    QTime time(0, 0);
    if (!timePart.isEmpty() && !readTime(timePart, time))
        return false;
    // A text without a blank may be a time alone. It gets 1899-12-30, day zero of OLE Automation
    // dates, so the value holds just the time of day. A text that is no time goes on to the date
    // patterns.
    if (timePart.isEmpty() && readTime(datePart, time)) {
        out = QDateTime(QDate(1899, 12, 30), time);
        return true;
    }
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    static const QRegularExpression named(QStringLiteral("^(\\d{1,2})[-/ ]([A-Za-z]{3,9})[-/ ](\\d{2}|\\d{4})$"));
    QDate date;
    // Two-digit years below 30 fall in the 2000s, the others in the 1900s: "29" gives 2029, "30"
    // gives 1930.
    auto year = [](const QString &y) { int v = y.toInt(); return y.size() == 2 ? (v < 30 ? 2000 + v : 1900 + v) : v; };
    if (auto m = iso.match(datePart); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (auto m2 = us.match(datePart); m2.hasMatch())
        date = QDate(year(m2.captured(3)), m2.captured(1).toInt(), m2.captured(2).toInt());
    else if (auto m3 = named.match(datePart); m3.hasMatch()) {
        const int month = monthOfName(m3.captured(2));
        if (month == 0)
            return false;
        date = QDate(year(m3.captured(3)), month, m3.captured(1).toInt());
    }
    // Catches both a text that fits no pattern, where the date was never set, and an impossible
    // day such as 2/30/2024.
    if (!date.isValid())
        return false;
    out = QDateTime(date, time);
    return true;
}

QString DatePicture::format(const QDateTime &value, const QString &picture)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    qsizetype i = 0;
    // Length of the run of one letter from the current position, in either case; c must be lower
    // case.
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < picture.size() && picture[i + n].toLower() == c)
            ++n;
        return n;
    };
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    while (i < picture.size()) {
        const QChar c = picture[i].toLower();
        qsizetype n = 0;
        if (c == QLatin1Char('d')) {
            n = run(c);
            // Qt numbers Monday 1 to Sunday 7, so the remainder by 7 moves Sunday to the table's
            // index 0.
            out += n == 1 ? QString::number(d.day()) : n == 2 ? two(d.day())
                   : n == 3 ? QString::fromLatin1(kDays[d.dayOfWeek() % 7]).left(3) : QString::fromLatin1(kDays[d.dayOfWeek() % 7]);
        } else if (c == QLatin1Char('m')) {
            n = run(c);
            out += n == 1 ? QString::number(d.month()) : n == 2 ? two(d.month())
                   : n == 3 ? QString::fromLatin1(kMonths[d.month() - 1]).left(3) : QString::fromLatin1(kMonths[d.month() - 1]);
        } else if (c == QLatin1Char('y')) {
            n = run(c);
            out += n <= 2 ? two(d.year() % 100) : QString::number(d.year());
        } else if (c == QLatin1Char('h')) {
            n = run(c);
            out += n == 1 ? QString::number(t.hour()) : two(t.hour());
        } else if (c == QLatin1Char('n')) {
            // Minutes have their own letter because "m" is always the month here, even next to
            // hours.
            n = run(c);
            out += n == 1 ? QString::number(t.minute()) : two(t.minute());
        } else if (c == QLatin1Char('s')) {
            n = run(c);
            out += n == 1 ? QString::number(t.second()) : two(t.second());
        } else {
            out += picture[i];
            n = 1;
        }
        i += n;
    }
    return out;
}
