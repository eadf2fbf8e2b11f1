/*
 * Works on its arguments alone, except for the data source list, which is asked of the ODBC layer
 * on each call. Minimum and maximum share one scan and differ only in the comparison result it
 * looks for. The number reader finds the end of the number by hand and leaves the conversion to
 * Qt.
 */
#include "delvane/model/modGeneralFunctions.h"

#include "platform/ado/OdbcDrivers.h"

int CountOccurrences(const QString &text, const QString &find)
{
    // An empty find matches at every position and advances by nothing, so the loop below would
    // never end.
    if (find.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(find); at >= 0; at = text.indexOf(find, at + find.size()))
        ++count;
    return count;
}

qint32 MakeLong(qint16 low, qint16 high)
{
    // Each half passes through quint16 because a negative low would otherwise spread its sign over
    // the upper half: low -1 with high 1 gives 0x0001FFFF.
    return static_cast<qint32>((static_cast<quint32>(static_cast<quint16>(high)) << 16) | static_cast<quint16>(low));
}

namespace {
Variant extremeOf(const QList<Variant> &values, int wanted)
{
    if (values.isEmpty())
        return Variant();
    Variant result = values.first();
    for (qsizetype i = 1; i < values.size(); ++i) {
        // A comparison that yields Null gives no order, so the result found so far stays.
        const Variant c = Variant::compare(values[i], result);
        if (!c.isNull() && c.toLong() == wanted)
            result = values[i];
    }
    return result;
}
} // namespace

Variant MinOfArray(const QList<Variant> &values) { return extremeOf(values, -1); }
Variant MaxOfArray(const QList<Variant> &values) { return extremeOf(values, 1); }

Variant NullToDefault(const Variant &value, const Variant &def) { return value.isNull() ? def : value; }

QStringList GetODBCDataSources(const QString &driverName)
{
    QStringList result{QString()};
    for (const ado::OdbcDataSource &source : ado::odbcDataSources())
        if (driverName.isEmpty() || source.driver == driverName)
            result << source.name;
    return result;
}

double LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    while (i < text.size() && text[i].isDigit()) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit()) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // An exponent counts only with a digit behind it: "2e3x" gives 2000, while "12em" stops before
    // the "e" and gives 12.
    qsizetype end = i;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < text.size() && text[j].isDigit()) {
            while (j < text.size() && text[j].isDigit())
                ++j;
            end = j;
        }
    }
    return text.mid(start, end - start).toDouble();
}
