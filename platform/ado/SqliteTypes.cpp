// SQLite declared types, stored values and bound values.
#include "platform/ado/SqliteTypes.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringEncoder>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ado {

namespace {

constexpr qint64 longSize = 1073741823; // the defined size of long text and binary columns

SqliteType fixed(DataTypeEnum type, qint64 size, int precision = 255, int scale = 255)
{
    SqliteType t;
    t.type = type;
    t.isFixed = true;
    t.size = size;
    t.precision = precision;
    t.scale = scale;
    return t;
}

SqliteType dated(SqliteType type, int digits)
{
    type.datetimePrecision = digits;
    return type;
}

SqliteType variable(DataTypeEnum type, qint64 size, bool isFixed = false)
{
    SqliteType t;
    t.type = type;
    t.size = size;
    t.isFixed = isFixed;
    return t;
}

SqliteType longType(DataTypeEnum type)
{
    SqliteType t;
    t.type = type;
    t.isLong = true;
    t.size = longSize;
    return t;
}

qint64 daysFromCivil(int y, int m, int d)
{
    return QDate(y, m, d).toJulianDay() - QDate(1899, 12, 30).toJulianDay();
}

int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const int c = p[i] - '0';
        if (c < 0 || c > 9)
            return -1;
        v = v * 10 + c;
    }
    return v;
}

} // namespace

SqliteType sqliteTypeOf(const QString &declared)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const auto m = shape.match(declared);
    const QString name = (m.hasMatch() ? m.captured(1) : declared).simplified().toUpper();
    const bool hasSize = m.hasMatch() && !m.captured(2).isEmpty();
    const qint64 size = hasSize ? m.captured(2).toLongLong() : 0;
    const int scale = m.hasMatch() && !m.captured(3).isEmpty() ? m.captured(3).toInt() : 0;

    if (name.isEmpty())
        return variable(adVariant, 0);
    if (name == QLatin1String("BOOLEAN") || name == QLatin1String("BOOL") || name == QLatin1String("BIT")
        || name == QLatin1String("YESNO") || name == QLatin1String("LOGICAL"))
        return fixed(adBoolean, 2);
    // Dates are stored as text to the second; a timestamp keeps milliseconds. A DATE column
    // holds a day without a time of day.
    if (name == QLatin1String("DATE"))
        return dated(fixed(adDBDate, 6), 0);
    if (name == QLatin1String("DATETIME") || name == QLatin1String("SMALLDATETIME"))
        return dated(fixed(adDate, 8), 0);
    if (name == QLatin1String("TIMESTAMP"))
        return dated(fixed(adDBTimeStamp, 16), 3);
    if (name == QLatin1String("TIME"))
        return dated(fixed(adDBTime, 6), 0);
    if (name == QLatin1String("GUID") || name == QLatin1String("UNIQUEIDENTIFIER") || name == QLatin1String("UUID"))
        return fixed(adGUID, 16);
    if (name == QLatin1String("CURRENCY") || name == QLatin1String("MONEY") || name == QLatin1String("SMALLMONEY"))
        return fixed(adCurrency, 8, 19, 4);
    if (name == QLatin1String("TINYINT") || name == QLatin1String("BYTE"))
        return fixed(adUnsignedTinyInt, 1, 3);
    if (name == QLatin1String("SMALLINT") || name == QLatin1String("INT2") || name == QLatin1String("SHORT"))
        return fixed(adSmallInt, 2, 5);
    if (name == QLatin1String("BIGINT") || name == QLatin1String("INT8") || name == QLatin1String("UNSIGNED BIG INT"))
        return fixed(adBigInt, 8, 19);
    if (name.contains(QLatin1String("INT")))
        return fixed(adInteger, 4, 10);
    // Text comes before binary and floating point, in SQLite's own order of its affinity rules:
    // "BLOB SUB_TYPE TEXT" holds text.
    if (name.contains(QLatin1String("CHAR")) || name.contains(QLatin1String("CLOB")) || name.contains(QLatin1String("TEXT"))
        || name == QLatin1String("MEMO") || name == QLatin1String("STRING")) {
        if (!hasSize)
            return longType(adLongVarWChar);
        const bool isFixedChar = name == QLatin1String("CHAR") || name == QLatin1String("NCHAR")
                              || name == QLatin1String("CHARACTER") || name == QLatin1String("NATIVE CHARACTER");
        return isFixedChar ? variable(adWChar, size, true) : variable(adVarWChar, size);
    }
    if (name == QLatin1String("DECIMAL") || name == QLatin1String("NUMERIC"))
        return fixed(adNumeric, 19, hasSize ? int(size) : 18, hasSize ? scale : 0);
    if (name == QLatin1String("SINGLE") || name == QLatin1String("FLOAT4"))
        return fixed(adSingle, 4, 7);
    if (name.contains(QLatin1String("REAL")) || name.contains(QLatin1String("FLOA")) || name.contains(QLatin1String("DOUB")))
        return fixed(adDouble, 8, 15);
    if (name == QLatin1String("BINARY"))
        return hasSize ? variable(adBinary, size, true) : longType(adLongVarBinary);
    if (name == QLatin1String("VARBINARY"))
        return hasSize ? variable(adVarBinary, size) : longType(adLongVarBinary);
    if (name.contains(QLatin1String("BLOB")) || name == QLatin1String("IMAGE") || name == QLatin1String("LONGBINARY"))
        return longType(adLongVarBinary);
    // SQLite reads any other declared type with numeric affinity, which keeps a number written
    // as text as a number and any other text as it was written. A type named as a number holds
    // numbers; one named otherwise ("JSON", "GEOMETRY", "ENUM") holds what was written in it,
    // mostly text, and is described as text, which shows and writes back every value it holds.
    if (name == QLatin1String("NUMBER") || name == QLatin1String("DEC") || name == QLatin1String("FIXED")
        || name.contains(QLatin1String("SERIAL")))
        return fixed(adNumeric, 19, hasSize ? int(size) : 18, hasSize ? scale : 0);
    return longType(adLongVarWChar);
}

bool parseStoredDate(const char *p, qsizetype n, double &ole)
{
    double days = 0;
    qsizetype pos = 0;
    bool any = false;
    if (n >= 10 && p[4] == '-' && p[7] == '-') {
        const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
        if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || !QDate::isValid(y, mo, d))
            return false;
        days = double(daysFromCivil(y, mo, d));
        pos = 10;
        any = true;
        if (pos < n && (p[pos] == ' ' || p[pos] == 'T'))
            ++pos;
    }
    if (pos < n) {
        if (n - pos < 5 || p[pos + 2] != ':')
            return false;
        const int h = digits(p + pos, 2), mi = digits(p + pos + 3, 2);
        int s = 0;
        qint64 us = 0; // the fraction of the second, kept to the microsecond
        pos += 5;
        if (pos < n && p[pos] == ':') {
            if (n - pos < 3 || (s = digits(p + pos + 1, 2)) < 0)
                return false;
            pos += 3;
            if (pos < n && p[pos] == '.') {
                ++pos;
                qint64 scale = 100000;
                while (pos < n && p[pos] >= '0' && p[pos] <= '9') {
                    us += (p[pos] - '0') * scale;
                    scale /= 10;
                    ++pos;
                }
            }
        }
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || s > 59)
            return false;
        if (pos < n && p[pos] == 'Z')
            ++pos;
        if (pos != n)
            return false;
        const double frac = double(((h * 60LL + mi) * 60LL + s) * 1000000LL + us) / 86400000000.0;
        days = days >= 0 ? days + frac : days - frac;
        any = true;
    }
    if (!any)
        return false;
    ole = days;
    return true;
}

bool sqliteDateOfNumber(double number, bool isInteger, double &ole)
{
    constexpr double lastJulianDay = 5373484.5; // the end of 9999-12-31
    if (!isInteger && number >= 0 && number < lastJulianDay)
        ole = number - 2415018.5;
    else
        ole = number / 86400.0 + 25569.0;
    // The days a Date holds: 1 January 100 up to the end of 31 December 9999.
    return std::isfinite(ole) && ole >= -657434.0 && ole < 2958466.0;
}

namespace {

const char *columnText(sqlite3_stmt *statement, int column, qsizetype &length)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    length = sqlite3_column_bytes(statement, column);
    return text;
}

void appendInteger(ValueStore &out, sqlite3_int64 v)
{
    const bool fits = v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    out.appendInteger(v, fits ? Variant::Long : Variant::LongLong);
}

void appendBytes(ValueStore &out, sqlite3_stmt *statement, int column)
{
    const auto *data = static_cast<const unsigned char *>(sqlite3_column_blob(statement, column));
    const int n = sqlite3_column_bytes(statement, column);
    QList<Variant> items;
    items.reserve(n);
    for (int i = 0; i < n; ++i)
        items.append(Variant::byte(data[i]));
    out.append(Variant::array(std::move(items)));
}

// Yes/no values stored as text: any Boolean spelling the platform writes.
void appendBooleanText(ValueStore &out, const char *text, qsizetype n)
{
    const QByteArray t = QByteArray::fromRawData(text, n).trimmed().toLower();
    if (t == "true" || t == "yes")
        return out.appendBool(true);
    if (t.isEmpty() || t == "false" || t == "no")
        return out.appendBool(false);
    double d;
    if (Variant::parseNumber(QString::fromLatin1(t), d))
        return out.appendBool(d != 0);
    out.appendText(text, n);
}

// A date kept as a number, read by SQLite's own conventions (sqliteDateOfNumber). The number is
// kept as stored, so that the row is found again by it; one that gives no date is read as itself.
void appendDateNumber(ValueStore &out, sqlite3_stmt *statement, int column, bool isInteger)
{
    double ole;
    if (isInteger) {
        const sqlite3_int64 seconds = sqlite3_column_int64(statement, column);
        if (sqliteDateOfNumber(double(seconds), true, ole))
            return out.appendStoredDate(ole, qint64(seconds));
        return appendInteger(out, seconds);
    }
    const double number = sqlite3_column_double(statement, column);
    if (sqliteDateOfNumber(number, false, ole))
        return out.appendStoredDate(ole, number);
    out.appendNumber(number, Variant::Double);
}

} // namespace

SqliteType sqliteTypeOfStoredDate(const SqliteType &declared, sqlite3_stmt *statement, int column)
{
    if ((declared.type != adDBDate && declared.type != adDate && declared.type != adDBTimeStamp)
        || sqlite3_column_type(statement, column) != SQLITE_TEXT)
        return declared;
    qsizetype n = 0;
    const char *text = columnText(statement, column, n);
    double ole;
    if (!parseStoredDate(text, n, ole) || n < 10 || text[4] != '-')
        return declared;
    if (declared.type == adDBDate && n > 10)
        return sqliteTypeOf(QStringLiteral("DATETIME"));
    if (declared.type != adDBDate && n == 10)
        return sqliteTypeOf(QStringLiteral("DATE"));
    return declared;
}

void appendSqliteValue(ValueStore &out, sqlite3_stmt *statement, int column, DataTypeEnum type)
{
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL)
        return type == adBoolean ? out.appendBool(false) : out.appendNull();
    qsizetype n = 0;
    switch (type) {
    case adBoolean:
        if (storage == SQLITE_INTEGER)
            return out.appendBool(sqlite3_column_int64(statement, column) != 0);
        if (storage == SQLITE_FLOAT)
            return out.appendBool(sqlite3_column_double(statement, column) != 0);
        {
            const char *text = columnText(statement, column, n);
            return appendBooleanText(out, text, n);
        }
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return appendDateNumber(out, statement, column, storage == SQLITE_INTEGER);
        if (storage == SQLITE_TEXT) {
            // The text is kept beside the date it gives: two rows may hold one moment in two
            // forms ("T" or a space, ".25" or ".250", a day or its midnight).
            const char *text = columnText(statement, column, n);
            double ole;
            if (parseStoredDate(text, n, ole))
                return out.appendStoredDate(ole, text, n);
            return out.appendText(text, n);
        }
        break;
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(statement, column);
        switch (type) {
        case adSmallInt:
            return v >= -32768 && v <= 32767 ? out.appendInteger(v, Variant::Integer) : appendInteger(out, v);
        case adUnsignedTinyInt:
            return v >= 0 && v <= 255 ? out.appendInteger(v, Variant::Byte) : appendInteger(out, v);
        case adBigInt: return out.appendInteger(v, Variant::LongLong);
        case adCurrency: return out.appendNumber(double(v), Variant::Currency);
        case adDouble: return out.appendNumber(double(v), Variant::Double);
        case adSingle: return out.appendNumber(double(v), Variant::Single);
        default: return appendInteger(out, v);
        }
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(statement, column);
        switch (type) {
        case adCurrency: return out.appendNumber(v, Variant::Currency);
        case adSingle: return out.appendNumber(v, Variant::Single);
        // A decimal column stores its numbers as doubles: its text gives the digits that read
        // back as the very same double, so a value saved unchanged stays the same.
        case adNumeric: case adDecimal: return out.append(Variant::decimalOfDouble(v));
        default: return out.appendNumber(v, Variant::Double);
        }
    }
    case SQLITE_BLOB:
        if (type == adLongVarBinary || type == adVarBinary || type == adBinary || type == adVariant)
            return appendBytes(out, statement, column);
        break;
    default:
        break;
    }
    const char *text = columnText(statement, column, n);
    out.appendText(text, n);
}

int sqliteBind(sqlite3_stmt *statement, int index, const Variant &value, DataTypeEnum column)
{
    switch (value.type()) {
    case Variant::Empty:
    case Variant::Null:
        return sqlite3_bind_null(statement, index);
    case Variant::Boolean:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    case Variant::Byte:
    case Variant::Integer:
    case Variant::Long:
    case Variant::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case Variant::Single:
    case Variant::Double:
    case Variant::Currency:
    case Variant::Decimal:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case Variant::Date: {
        // A day without a time of day goes into a date column as the day alone, and a time of
        // day on the zero date into a time column as the time alone: the forms such columns
        // hold. Anything else (SQLite stores what it is given) keeps both.
        // A fraction of a second is written with three digits, or six where milliseconds do not
        // hold it.
        QDate day;
        qint64 us = 0;
        value.toDateParts(day, us);
        const qint64 seconds = us / 1000000, fraction = us % 1000000;
        QString time = QStringLiteral("%1:%2:%3")
                           .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                           .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        if (fraction % 1000)
            time += QStringLiteral(".%1").arg(fraction, 6, 10, QLatin1Char('0'));
        else if (fraction)
            time += QStringLiteral(".%1").arg(fraction / 1000, 3, 10, QLatin1Char('0'));
        const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
        const QByteArray text = (column == adDBDate && us == 0 ? dayText
                                 : column == adDBTime && day == QDate(1899, 12, 30) ? time
                                                                                    : dayText + QLatin1Char(' ') + time)
                                    .toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    case Variant::Array: {
        QByteArray data;
        for (const Variant &item : value.arrayItems())
            data.append(char(item.toLong()));
        return sqlite3_bind_blob(statement, index, data.constData(), int(data.size()), SQLITE_TRANSIENT);
    }
    case Variant::String: {
        // Encoded into a buffer kept for the next text (SQLite copies it): a statement run for
        // row after row allocates nothing per text. A text that is not valid UTF-16 is encoded as
        // QString::toUtf8 encodes it, as everywhere else.
        thread_local std::vector<char> buffer;
        QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = value.toString();
        buffer.resize(size_t(toUtf8.requiredSpace(text.size())) + 1);
        const char *end = toUtf8.appendToBuffer(buffer.data(), text);
        if (toUtf8.hasError()) {
            const QByteArray utf8 = text.toUtf8();
            return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        return sqlite3_bind_text(statement, index, buffer.data(), int(end - buffer.data()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace ado
