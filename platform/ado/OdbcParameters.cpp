// Binding parameters to ODBC statements.
#include "platform/ado/OdbcParameters.h"

#include "platform/ado/OdbcTypes.h"
#include "platform/ado/TypeTraits.h"
#include "platform/com/ComError.h"

#include <QDateTime>

#include <cmath>
#include <climits>
#include <cstring>

namespace ado {

namespace {

// Carries parameter values to an ODBC statement and brings its outputs back. bind makes one slot
// per parameter, picks the SQL and C types, has fillDate or fillText lay out what is not a plain
// number or bit, and hands the driver the addresses of the slot's buffer and indicator. The driver
// uses those addresses when the statement runs, so this object must outlive the execution and must
// not be bound again before it. readOutputs then turns the same buffers into values, matching
// slots to parameters by position.
constexpr qsizetype defaultOutputChars = 4000;

// Sizes the buffer to exactly the value, since bind passes the buffer's size on as the data
// length. The copy avoids any assumption about the alignment of a char buffer.
template <class T>
void store(std::vector<char> &buffer, const T &value)
{
    buffer.resize(sizeof(T));
    std::memcpy(buffer.data(), &value, sizeof(T));
}

// The counterpart of store: a buffer shorter than T leaves the remaining bytes zero instead of
// reading past its end.
template <class T>
T load(const std::vector<char> &buffer)
{
    T value{};
    std::memcpy(&value, buffer.data(), std::min(sizeof(T), buffer.size()));
    return value;
}

// Integers of each listed width travel as 64 bits, so one store and one load serve them all.
// Fixed-scale numbers go as text because a double could not hold all their digits.
SQLSMALLINT cTypeFor(int sqlType)
{
    switch (sqlType) {
    case SQL_BIT: return SQL_C_BIT;
    case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIGINT: return SQL_C_SBIGINT;
    case SQL_REAL: case SQL_DOUBLE: return SQL_C_DOUBLE;
    case SQL_TYPE_TIMESTAMP: return SQL_C_TYPE_TIMESTAMP;
    case SQL_TYPE_DATE: return SQL_C_TYPE_DATE;
    case SQL_TYPE_TIME: return SQL_C_TYPE_TIME;
    case SQL_VARBINARY: return SQL_C_BINARY;
    default: return SQL_C_WCHAR; // text, numbers of fixed scale, GUIDs
    }
}

bool isCharacterSqlType(int sqlType)
{
    switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR:
        return true;
    default:
        return false;
    }
}

// The column size ODBC expects for a parameter of a fixed-size SQL type.
SQLULEN fixedSizeOfSql(int sqlType)
{
    switch (sqlType) {
    case SQL_BIT: return 1;
    case SQL_SMALLINT: return 5;
    case SQL_INTEGER: return 10;
    case SQL_BIGINT: return 19;
    case SQL_REAL: return 7;
    case SQL_DOUBLE: return 15;
    case SQL_GUID: return 36;
    default: return 0;
    }
}

// Counts SQLWCHAR units up to the first zero or the buffer's end. The C library's wcslen would not
// do, as wchar_t is wider than SQLWCHAR on Linux.
qsizetype wcslenOf(const std::vector<char> &buffer)
{
    const auto *text = reinterpret_cast<const SQLWCHAR *>(buffer.data());
    const qsizetype capacity = qsizetype(buffer.size() / sizeof(SQLWCHAR));
    qsizetype n = 0;
    while (n < capacity && text[n])
        ++n;
    return n;
}

SQLSMALLINT directionOf(ParameterDirectionEnum direction)
{
    switch (direction) {
    case adParamOutput: case adParamReturnValue: return SQL_PARAM_OUTPUT;
    case adParamInputOutput: return SQL_PARAM_INPUT_OUTPUT;
    default: return SQL_PARAM_INPUT;
    }
}

} // namespace

// For each parameter the order is: types, buffer contents, column size, indicator, then the
// binding itself. A driver refusal raises from check and leaves the later parameters unbound.
void OdbcParameters::bind(const OdbcHandle &statement, const QList<Parameter> &parameters, bool narrowText)
{
    m_slots.clear();
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const Parameter &p = parameters[i];
        // Each slot is allocated on its own so that its indicator keeps its address while m_slots
        // grows; the driver holds on to that address.
        auto slot = std::make_unique<Slot>();
        slot->adoType = p.type();
        slot->direction = p.direction() == adParamUnknown ? adParamInput : p.direction();
        slot->sqlType = SQLSMALLINT(sqlTypeForParameter(p.type(), p.value()));
        slot->cType = cTypeFor(slot->sqlType);
        const bool sends = slot->direction == adParamInput || slot->direction == adParamInputOutput;
        const bool receives = slot->direction != adParamInput;
        // With narrow text, character inputs and whatever comes back except binary travel as
        // UTF-8. An integer input stays a 64-bit number, while an integer output arrives as text
        // and is parsed in readOutputs.
        if (narrowText && slot->cType != SQL_C_BINARY && (receives || isCharacterSqlType(slot->sqlType)))
            slot->cType = SQL_C_CHAR;
        const Variant &v = p.value();
        // A parameter that only receives is bound as NULL whatever value it holds, and an Empty
        // value is sent as NULL too.
        const bool isNull = !sends || v.isNull() || v.isEmpty();
        SQLULEN columnSize = 0;
        SQLSMALLINT digits = 0;
        switch (slot->cType) {
        case SQL_C_BIT: store(slot->buffer, static_cast<unsigned char>(!isNull && v.toBool() ? 1 : 0)); break;
        case SQL_C_SBIGINT: store(slot->buffer, static_cast<qint64>(isNull ? 0 : v.toLongLong())); break;
        case SQL_C_DOUBLE: store(slot->buffer, isNull ? 0.0 : v.toDouble()); break;
        case SQL_C_TYPE_TIMESTAMP: case SQL_C_TYPE_DATE: case SQL_C_TYPE_TIME:
            fillDate(*slot, v, isNull, columnSize, digits);
            break;
        default:
            fillText(*slot, p, isNull, receives, columnSize, digits);
            break;
        }
        // Still zero only for bits, integers and floating-point numbers, whose size follows from
        // the type; the fill functions set the others.
        if (columnSize == 0)
            columnSize = fixedSizeOfSql(slot->sqlType);
        // Computed after the fill, because fillDate may have turned the slot into text. Text gives
        // its own length in bytes, not the buffer's, which may include room for output: "abc" as
        // SQLWCHAR gives 6.
        slot->indicator = isNull ? SQL_NULL_DATA
                        : slot->cType == SQL_C_WCHAR ? SQLLEN(wcslenOf(slot->buffer) * sizeof(SQLWCHAR))
                        : slot->cType == SQL_C_CHAR ? SQLLEN(std::strlen(slot->buffer.data()))
                        : SQLLEN(slot->buffer.size());
        // ODBC numbers parameters from 1. The buffer's full size is passed as the limit on what
        // the driver may write back.
        statement.check(SQLBindParameter(statement.get(), SQLUSMALLINT(i + 1), directionOf(slot->direction),
                                         slot->cType, slot->sqlType, columnSize, digits, slot->buffer.data(),
                                         SQLLEN(slot->buffer.size()), &slot->indicator));
        m_slots.push_back(std::move(slot));
    }
}

// Fills the slot with a date or time structure, or with text where the structure cannot carry the
// value; in that case it changes the slot's C type, but not its SQL type. A null leaves the
// structure zeroed, and the indicator set by bind marks it NULL.
void OdbcParameters::fillDate(Slot &slot, const Variant &v, bool isNull, SQLULEN &columnSize, SQLSMALLINT &digits)
{
    // The date and time values sent, to the microsecond.
    QDate day;
    qint64 microseconds = 0;
    QString dateText; // a date or time sent as text, which the database reads itself
    if (!isNull) {
        // Text that is no date the platform reads (MariaDB's TIME holds durations beyond a day)
        // goes as it is, for the database to read or refuse with its own message.
        double ole;
        // Only text that is not a number gets the fallback. For a numeric string or another type,
        // an error from toDateParts leaves bind.
        if (v.isString() && !Variant::parseNumber(v.toString(), ole)) {
            try {
                v.toDateParts(day, microseconds);
            } catch (const ComError &) {
                dateText = v.toString().trimmed();
            }
        } else {
            v.toDateParts(day, microseconds);
        }
    }
    // Splits the time since midnight: 45296789000 microseconds give 45296 seconds, read below as
    // 12:34:56, and a fraction of 789000.
    const qint64 seconds = microseconds / 1000000, fraction = microseconds % 1000000;
    // The driver's time structure has no fraction of a second: such a time goes as its text.
    if (slot.cType == SQL_C_TYPE_TIME && fraction && dateText.isEmpty())
        dateText = QStringLiteral("%1:%2:%3.%4")
                       .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                       .arg(fraction, 6, 10, QLatin1Char('0'));
    if (!dateText.isEmpty()) {
        // bind measures the indicator by this C type, so it must change together with the buffer.
        // The extra zeroed unit is the terminator wcslenOf stops at.
        slot.cType = SQL_C_WCHAR;
        slot.buffer.assign(size_t(dateText.size() + 1) * sizeof(SQLWCHAR), 0);
        std::memcpy(slot.buffer.data(), dateText.utf16(), size_t(dateText.size()) * sizeof(SQLWCHAR));
        columnSize = SQLULEN(dateText.size());
        digits = 6;
        return;
    }
    SQL_TIMESTAMP_STRUCT ts{};
    if (!isNull) {
        // ODBC counts the fraction in nanoseconds, hence the factor of 1000: 789000 microseconds
        // become 789000000.
        ts = {SQLSMALLINT(day.year()), SQLUSMALLINT(day.month()), SQLUSMALLINT(day.day()),
              SQLUSMALLINT(seconds / 3600), SQLUSMALLINT(seconds / 60 % 60), SQLUSMALLINT(seconds % 60),
              SQLUINTEGER(fraction) * 1000u};
    }
    if (slot.cType == SQL_C_TYPE_DATE) {
        store(slot.buffer, SQL_DATE_STRUCT{ts.year, ts.month, ts.day});
        // The length of yyyy-mm-dd; the 8 below is that of hh:mm:ss.
        columnSize = 10;
    } else if (slot.cType == SQL_C_TYPE_TIME) {
        store(slot.buffer, SQL_TIME_STRUCT{ts.hour, ts.minute, ts.second});
        columnSize = 8;
    } else {
        // Milliseconds, or microseconds where the value has them.
        store(slot.buffer, ts);
        // A fraction of 789000 needs 3 digits and a column size of 23; 789123 needs 6 and 26.
        digits = fraction % 1000 ? 6 : 3;
        columnSize = SQLULEN(20 + digits);
    }
}

// Lays out narrow text, bytes or wide text by the slot's C type. Each branch sets a column size of
// at least 1, even for an empty or null value, so bind does not fall back on the size by type.
void OdbcParameters::fillText(Slot &slot, const Parameter &p, bool isNull, bool receives, SQLULEN &columnSize,
                              SQLSMALLINT &digits)
{
    const Variant &v = p.value();
    switch (slot.cType) {
    case SQL_C_CHAR: {
        const QByteArray text = isNull ? QByteArray() : v.toString().toUtf8();
        // A UTF-8 character takes up to four bytes, so a declared size of 10 reserves 40 bytes
        // plus the terminator.
        const qsizetype bytes = qMax<qsizetype>(text.size(), p.size() > 0 ? qsizetype(p.size()) * 4 : defaultOutputChars);
        slot.buffer.assign(size_t(bytes + 1), 0);
        std::memcpy(slot.buffer.data(), text.constData(), size_t(text.size()));
        columnSize = SQLULEN(qMax<qsizetype>(qMax<qsizetype>(text.size(), qsizetype(p.size())), 1));
        break;
    }
    case SQL_C_BINARY: {
        if (!isNull && v.isArray())
            for (const Variant &b : v.arrayItems())
                slot.buffer.push_back(char(b.toLong()));
        // Taken before the buffer grows for output, so the 8000-byte minimum does not become the
        // declared size.
        columnSize = SQLULEN(qMax<qsizetype>(qsizetype(slot.buffer.size()), qMax<qint64>(p.size(), 1)));
        if (receives)
            slot.buffer.resize(qMax<size_t>(slot.buffer.size(), size_t(qMax<qint64>(p.size(), 8000))));
        break;
    }
    default: {
        QString text;
        // Whole numbers and Decimals go as every digit they have; other numbers as the
        // platform writes a double.
        if (!isNull)
            text = v.type() == Variant::Single || v.type() == Variant::Double ? Variant::formatDouble(v.toDouble())
                                                                              : v.toString();
        // An input needs only its own length; a parameter that receives gets its declared size, or
        // 4000 characters where none is given.
        qsizetype chars = text.size();
        if (receives)
            chars = qMax<qsizetype>(chars, p.size() > 0 ? qsizetype(p.size()) : defaultOutputChars);
        slot.buffer.assign(size_t(chars + 1) * sizeof(SQLWCHAR), 0);
        std::memcpy(slot.buffer.data(), text.utf16(), size_t(text.size()) * sizeof(SQLWCHAR));
        if (slot.sqlType == SQL_NUMERIC) {
            columnSize = p.precision() > 0 ? SQLULEN(p.precision()) : 38;
            // Without a declared scale, the digits after the point are counted: "12.345" has
            // length 6 and its point at index 2, which gives 3.
            digits = SQLSMALLINT(p.numericScale() > 0 ? p.numericScale() : (text.contains(QLatin1Char('.')) ? text.size() - text.indexOf(QLatin1Char('.')) - 1 : 0));
        } else {
            columnSize = SQLULEN(qMax<qsizetype>(qMax<qsizetype>(text.size(), qsizetype(p.size())), 1));
        }
        break;
    }
    }
}

// Call it after the statement has run, with the list given to bind in the same order. Drivers may
// fill outputs only once the statement's results have been read through. Inputs are left as they
// were.
void OdbcParameters::readOutputs(QList<Parameter> &parameters) const
{
    for (size_t i = 0; i < m_slots.size() && qsizetype(i) < parameters.size(); ++i) {
        const Slot &s = *m_slots[i];
        if (s.direction == adParamInput)
            continue;
        Parameter &p = parameters[qsizetype(i)];
        // Checked before the buffer is read, since the driver need not write a buffer for NULL.
        if (s.indicator == SQL_NULL_DATA) {
            p.setValue(Variant::null());
            continue;
        }
        switch (s.cType) {
        case SQL_C_BIT: p.setValue(Variant(load<unsigned char>(s.buffer) != 0)); break;
        case SQL_C_SBIGINT: {
            const qint64 v = load<qint64>(s.buffer);
            // 2147483647 comes back as an int, 2147483648 as a 64-bit value.
            p.setValue(v >= INT_MIN && v <= INT_MAX ? Variant(int(v)) : Variant(v));
            break;
        }
        case SQL_C_DOUBLE: p.setValue(Variant(load<double>(s.buffer))); break;
        case SQL_C_TYPE_TIMESTAMP: {
            const auto ts = load<SQL_TIMESTAMP_STRUCT>(s.buffer);
            // Nanoseconds become milliseconds, the finest QTime holds; smaller digits are dropped.
            p.setValue(Variant::date(QDateTime(QDate(ts.year, ts.month, ts.day),
                                               QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000)))));
            break;
        }
        case SQL_C_TYPE_DATE: {
            const auto d = load<SQL_DATE_STRUCT>(s.buffer);
            p.setValue(Variant::date(QDateTime(QDate(d.year, d.month, d.day), QTime(0, 0))));
            break;
        }
        case SQL_C_TYPE_TIME: {
            const auto t = load<SQL_TIME_STRUCT>(s.buffer);
            // A time is the fraction of a day with no date: 06:00 is 21600000 / 86400000 = 0.25.
            p.setValue(Variant::oleDate(QTime(t.hour, t.minute, t.second).msecsSinceStartOfDay() / 86400000.0));
            break;
        }
        case SQL_C_BINARY: {
            QList<Variant> bytes;
            // The indicator can exceed the buffer where the data was cut, or be negative where the
            // driver knows no total; both are held within the buffer.
            const size_t n = std::min(s.buffer.size(), size_t(qMax<SQLLEN>(s.indicator, 0)));
            for (size_t b = 0; b < n; ++b)
                bytes.append(Variant::byte(quint8(s.buffer[b])));
            p.setValue(Variant::array(bytes));
            break;
        }
        case SQL_C_CHAR: {
            // The last byte is kept for the terminator: with a 41-byte buffer and an indicator of
            // 60, 40 bytes are read.
            const qsizetype bytes = qBound(qsizetype(0), qsizetype(s.indicator), qsizetype(s.buffer.size()) - 1);
            const QString text = QString::fromUtf8(s.buffer.data(), bytes);
            double number;
            Variant exact;
            // The declared type decides how the text is read. Exact decimals are tried before the
            // double, which could lose digits. Among other numeric types "42" gives an int and
            // "2.5" a double; what parses as neither stays text.
            if (s.adoType == adBoolean)
                p.setValue(Variant(text.trimmed() != QLatin1String("0") && !text.trimmed().isEmpty()));
            else if (isDateType(s.adoType))
                p.setValue(Variant::date(QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')),
                                                               Qt::ISODateWithMs)));
            else if ((s.sqlType == SQL_NUMERIC || s.sqlType == SQL_DECIMAL) && Variant::decimalFromText(text, exact))
                p.setValue(exact);
            else if (isNumericType(s.adoType) && Variant::parseNumber(text, number))
                p.setValue(s.sqlType == SQL_NUMERIC || s.sqlType == SQL_DECIMAL ? Variant::decimal(number)
                           : number == std::floor(number) && number >= INT_MIN && number <= INT_MAX ? Variant(int(number))
                                                                                                    : Variant(number));
            else
                p.setValue(Variant(text));
            break;
        }
        case SQL_C_WCHAR: {
            // The indicator counts bytes, so it is divided by the unit's size, then capped one
            // unit short of the buffer for the terminator.
            const qsizetype chars = qMin<qsizetype>(s.indicator / qsizetype(sizeof(SQLWCHAR)),
                                                    qsizetype(s.buffer.size() / sizeof(SQLWCHAR)) - 1);
            const QString text = fromOdbc(reinterpret_cast<const SQLWCHAR *>(s.buffer.data()), chars);
            Variant exact;
            if (s.sqlType == SQL_NUMERIC && Variant::decimalFromText(text, exact))
                p.setValue(exact);
            else
                p.setValue(Variant(text));
            break;
        }
        default:
            break;
        }
    }
}

} // namespace ado
