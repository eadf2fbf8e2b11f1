// Reading ODBC results.
#include "platform/ado/OdbcRowSource.h"

#include "platform/ado/OdbcSession.h"
#include "platform/ado/OdbcText.h"
#include "platform/ado/OdbcTypes.h"
#include "platform/ado/SqliteTypes.h"
#include "platform/ado/TypeTraits.h"
#include "platform/com/ComError.h"

#include <QDate>

#include <cmath>
#include <limits>
#include <optional>

namespace ado {

namespace {

constexpr qint64 odbcLongSize = 1073741823;

QString textAttribute(SQLHSTMT statement, int column, SQLUSMALLINT field)
{
    OdbcShortText buffer;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(statement, SQLUSMALLINT(column), field, buffer.data(), OdbcShortText::bytes,
                                        &length, nullptr)))
        return QString();
    return buffer.text(length / qsizetype(sizeof(SQLWCHAR)));
}

SQLLEN numberAttribute(SQLHSTMT statement, int column, SQLUSMALLINT field, SQLLEN fallback)
{
    SQLLEN value = fallback;
    if (!SQL_SUCCEEDED(SQLColAttributeW(statement, SQLUSMALLINT(column), field, nullptr, 0, nullptr, &value)))
        return fallback;
    return value;
}

// PostgreSQL's driver gives the infinities of a date column as the first moment of the year -9999
// and the last second of 9999: the word each stands for, or empty.
QString postgresInfinity(const SQL_TIMESTAMP_STRUCT &ts)
{
    if (ts.year == -9999 && ts.month == 1 && ts.day == 1 && !ts.hour && !ts.minute && !ts.second && !ts.fraction)
        return QStringLiteral("-infinity");
    if (ts.year == 9999 && ts.month == 12 && ts.day == 31 && ts.hour == 23 && ts.minute == 59 && ts.second == 59
        && !ts.fraction)
        return QStringLiteral("infinity");
    return QString();
}

// A date read from the driver, to the microsecond; none where a Date cannot hold it: a day before
// the year 100 or after 9999, or a moment so near midnight that a Date's number, which is coarser
// far from 1899, would fall on the next day (9999-12-31 23:59:59.999999 beyond the last Date).
std::optional<Variant> dateOf(const SQL_TIMESTAMP_STRUCT &ts)
{
    const QDate day(ts.year, ts.month, ts.day);
    if (!day.isValid() || ts.year < 100 || ts.year > 9999)
        return std::nullopt;
    const qint64 microseconds = ((ts.hour * 60LL + ts.minute) * 60LL + ts.second) * 1000000LL + ts.fraction / 1000;
    const Variant date = Variant::dateOf(day, microseconds);
    const double ole = date.toDouble();
    if (ole >= 0 && std::floor(ole) != double(QDate(1899, 12, 30).daysTo(day)))
        return std::nullopt;
    return date;
}

// The text of a moment a Date cannot hold, as the database writes it: year-month-day, the time
// of day, and the fraction of a second (PostgreSQL writes it without trailing zeros, MariaDB in
// the column's digits).
QString timestampText(const SQL_TIMESTAMP_STRUCT &ts, int fractionDigits, bool postgres)
{
    const QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                             .arg(ts.year, 4, 10, QLatin1Char('0'))
                             .arg(ts.month, 2, 10, QLatin1Char('0'))
                             .arg(ts.day, 2, 10, QLatin1Char('0'))
                             .arg(ts.hour, 2, 10, QLatin1Char('0'))
                             .arg(ts.minute, 2, 10, QLatin1Char('0'))
                             .arg(ts.second, 2, 10, QLatin1Char('0'));
    QString fraction = QStringLiteral("%1").arg(ts.fraction, 9, 10, QLatin1Char('0')).left(qBound(0, fractionDigits, 9));
    while (postgres && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? text : text + QLatin1Char('.') + fraction;
}

} // namespace

OdbcRowSource::OdbcRowSource(std::shared_ptr<OdbcSession> session, OdbcHandle statement,
                             std::unique_ptr<OdbcParameters> parameters, QList<Parameter> *outputs, bool countsRows)
    : m_session(std::move(session)), m_statement(std::move(statement)), m_parameters(std::move(parameters)),
      m_outputs(outputs)
{
    SQLHSTMT st = m_statement.get();
    for (;;) {
        SQLSMALLINT count = 0;
        m_statement.check(SQLNumResultCols(st, &count));
        if (count > 0 && !isOutputsResult(count)) {
            // A statement that changes rows and returns them (DELETE … RETURNING) returns one row
            // for each row it changed.
            if (countsRows) {
                m_countsReturnedRows = true;
                m_rowsAffected = qMax<qint64>(m_rowsAffected, 0);
            }
            break;
        }
        SQLLEN changed = -1;
        if (countsRows && SQL_SUCCEEDED(SQLRowCount(st, &changed)) && changed >= 0)
            m_rowsAffected = (m_rowsAffected < 0 ? 0 : m_rowsAffected) + changed;
        const SQLRETURN more = count == 0 && endsAtResultWithoutColumns() ? SQL_NO_DATA : SQLMoreResults(st);
        if (more == SQL_NO_DATA) {
            if (countsRows && m_rowsAffected < 0)
                m_rowsAffected = 0;
            finish();
            return;
        }
        m_statement.check(more);
    }
    describe();
}

bool OdbcRowSource::endsAtResultWithoutColumns() const
{
    return m_session && m_session->isMysqlFamily();
}

bool OdbcRowSource::isOutputsResult(int count) const
{
    if (!m_outputs || !m_parameters || !m_session || !m_session->isMysqlFamily())
        return false;
    QStringList outputs;
    for (const Parameter &p : *m_outputs)
        if (p.direction() == adParamOutput || p.direction() == adParamInputOutput)
            outputs << p.name();
    if (outputs.isEmpty() || outputs.size() != count)
        return false;
    SQLHSTMT st = m_statement.get();
    for (int i = 1; i <= count; ++i)
        if (textAttribute(st, i, SQL_DESC_NAME).compare(outputs[i - 1], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

OdbcRowSource::OdbcRowSource(std::shared_ptr<OdbcSession> session, OdbcHandle statement)
    : m_session(std::move(session)), m_statement(std::move(statement)), m_outputs(nullptr), m_done(true)
{
    describe();
}

QList<ColumnInfo> OdbcRowSource::describePrepared(std::shared_ptr<OdbcSession> session, OdbcHandle statement)
{
    return OdbcRowSource(std::move(session), std::move(statement)).columns();
}

void OdbcRowSource::describe()
{
    if (m_session)
        m_text.setForm(odbcTextForm(*m_session));
    m_datesAsStored = m_session && m_session->isSqlite();
    m_postgresDates = m_session && m_session->isPostgres();
    m_timesAsDurations = m_session && m_session->isMysqlFamily();
    const bool placesByDatabase = m_session && (m_session->isMysqlFamily() || m_session->isSqlite());
    SQLHSTMT st = m_statement.get();
    SQLSMALLINT count = 0;
    m_statement.check(SQLNumResultCols(st, &count));
    for (int i = 1; i <= count; ++i) {
        OdbcShortText name;
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        m_statement.check(SQLDescribeColW(st, SQLUSMALLINT(i), name.data(), SQLSMALLINT(OdbcShortText::units), &nameLength,
                                          &sqlType, &size, &digits, &nullable));
        ColumnInfo c;
        c.name = name.text(nameLength);
        const bool isUnsigned = numberAttribute(st, i, SQL_DESC_UNSIGNED, SQL_FALSE) == SQL_TRUE;
        OdbcType t = odbcTypeOf(sqlType, isUnsigned);
        // PostgreSQL's driver reports its money type as a float, which holds 15 of its 19 digits:
        // it is read as the currency it is, from its text.
        if (t.type == adDouble
            && textAttribute(st, i, SQL_DESC_TYPE_NAME).compare(QLatin1String("money"), Qt::CaseInsensitive) == 0)
            t = {adCurrency, false, true};
        c.type = t.type;
        c.readRounded = m_datesAsStored && (t.type == adDouble || t.type == adSingle);
        if (isCharacterType(t.type))
            c.definedSize = size > 0 && size < SQLULEN(odbcLongSize) ? qint64(size) : odbcLongSize;
        else
            c.definedSize = fixedSizeOf(t.type) ? fixedSizeOf(t.type) : qint64(size);
        if (isNumericType(t.type))
            c.precision = int(qMin<SQLULEN>(size, 255));
        if (t.type == adNumeric || t.type == adDecimal)
            c.numericScale = digits;
        if (isDateType(t.type))
            c.datetimePrecision = t.type == adDBTimeStamp ? digits : 0;
        c.autoIncrement = numberAttribute(st, i, SQL_DESC_AUTO_UNIQUE_VALUE, SQL_FALSE) == SQL_TRUE;
        c.baseTableName = textAttribute(st, i, SQL_DESC_BASE_TABLE_NAME);
        c.baseColumnName = textAttribute(st, i, SQL_DESC_BASE_COLUMN_NAME);
        c.baseSchemaName = textAttribute(st, i, SQL_DESC_SCHEMA_NAME);
        if (placesByDatabase) {
            // MariaDB's and SQLite's drivers tell the table's database (an attached file's name on
            // SQLite) as its catalog; on SQLite it is also the schema a key is asked in.
            c.baseCatalogName = textAttribute(st, i, SQL_DESC_CATALOG_NAME);
            if (m_session->isSqlite() && c.baseSchemaName.isEmpty() && c.baseCatalogName != QLatin1String("main"))
                c.baseSchemaName = c.baseCatalogName;
        }
        if (c.baseTableName.isEmpty()) {
            c.baseColumnName.clear();
            c.baseCatalogName.clear();
        }
        if (t.isFixed)
            c.attributes |= adFldFixed;
        if (t.isLong)
            c.attributes |= adFldLong;
        if (nullable != SQL_NO_NULLS)
            c.attributes |= adFldMayBeNull | (nullable == SQL_NULLABLE ? adFldIsNullable : 0);
        if (!c.baseTableName.isEmpty() && !c.autoIncrement)
            c.attributes |= numberAttribute(st, i, SQL_DESC_UPDATABLE, SQL_ATTR_READWRITE_UNKNOWN) == SQL_ATTR_READONLY
                ? 0 : adFldUpdatable;
        c.keyToLookUp = m_session && !c.baseTableName.isEmpty();
        m_columns.append(c);
        m_sqlTypes.push_back(sqlType);
    }
    // A server's drivers ask for a key with a statement in this same session, which would change
    // what the session then says of the user's statement (FOUND_ROWS(), SHOW WARNINGS) and cost a
    // statement for every query: there the key is asked when a write or a caller first needs it.
    // Any other driver reads it now, before a caller's transaction may begin: SQLite's driver
    // reading its catalog inside a transaction would hold the file's read lock until the
    // transaction ends, and no other session could write meanwhile.
    if (m_session && !m_session->isPostgres() && !m_session->isMysqlFamily()) {
        const std::shared_ptr<OdbcSession> session = m_session;
        markKeyColumns(m_columns, [&session](const QString &schema, const QString &table) {
            return session->primaryKey(QString(), schema, table);
        });
    }
}

void OdbcRowSource::readStoredDate(ValueStore &out, SQLUSMALLINT number)
{
    const std::optional<QByteArray> stored = m_text.readUtf8(m_statement, number);
    if (!stored)
        return out.appendNull();
    const QByteArray &text = *stored;
    double ole;
    if (parseStoredDate(text.constData(), text.size(), ole))
        return out.appendStoredDate(ole, text.constData(), text.size());
    // A date kept as a number, read by SQLite's own conventions; a number that gives no date is
    // read as itself.
    bool isNumber = false;
    if (const qint64 seconds = text.toLongLong(&isNumber); isNumber)
        return sqliteDateOfNumber(double(seconds), true, ole) ? out.appendStoredDate(ole, seconds)
                                                              : out.appendInteger(seconds, Variant::LongLong);
    if (const double number = text.toDouble(&isNumber); isNumber && std::isfinite(number))
        return sqliteDateOfNumber(number, false, ole) ? out.appendStoredDate(ole, number)
                                                      : out.appendNumber(number, Variant::Double);
    out.appendText(text.constData(), text.size());
}

bool OdbcRowSource::fetch(ValueStore &out)
{
    if (m_done)
        return false;
    // A fetch may wait on the server (a driver reading the rows in batches runs the query on):
    // it is under the session's limit as the statement's execution was.
    SQLHSTMT st = m_statement.get();
    const SQLRETURN rc = m_session ? m_session->execute(m_statement, [st] { return SQLFetch(st); }) : SQLFetch(st);
    if (rc == SQL_NO_DATA) {
        finish();
        return false;
    }
    m_statement.check(rc);
    for (int i = 0; i < m_columns.size(); ++i)
        readCell(out, i);
    if (m_countsReturnedRows)
        ++m_rowsAffected;
    return true;
}

void OdbcRowSource::readCell(ValueStore &out, int column)
{
    SQLHSTMT st = m_statement.get();
    const SQLUSMALLINT number = SQLUSMALLINT(column + 1);
    const DataTypeEnum type = m_columns[column].type;
    SQLLEN indicator = 0;
    switch (type) {
    case adUnsignedBigInt: {
        // Read unsigned: the largest values do not fit a signed 64-bit number.
        quint64 v = 0;
        m_statement.check(SQLGetData(st, number, SQL_C_UBIGINT, &v, sizeof v, &indicator));
        if (indicator == SQL_NULL_DATA)
            return out.appendNull();
        if (v <= quint64(std::numeric_limits<qint64>::max()))
            return out.appendInteger(qint64(v), Variant::LongLong);
        return out.append(Variant::decimal(double(v), QString::number(v)));
    }
    case adTinyInt: case adUnsignedTinyInt: case adSmallInt: case adUnsignedSmallInt: case adInteger:
    case adUnsignedInt: case adBigInt: {
        qint64 v = 0;
        m_statement.check(SQLGetData(st, number, SQL_C_SBIGINT, &v, sizeof v, &indicator));
        if (indicator == SQL_NULL_DATA)
            return out.appendNull();
        const Variant::Type kind = type == adSmallInt && v >= -32768 && v <= 32767 ? Variant::Integer
            : type == adUnsignedTinyInt && v >= 0 && v <= 255 ? Variant::Byte
            : (type == adBigInt || type == adUnsignedBigInt || v < INT_MIN || v > INT_MAX) ? Variant::LongLong
                                                                                            : Variant::Long;
        return out.appendInteger(v, kind);
    }
    case adSingle: case adDouble: {
        double v = 0;
        m_statement.check(SQLGetData(st, number, SQL_C_DOUBLE, &v, sizeof v, &indicator));
        if (indicator == SQL_NULL_DATA)
            return out.appendNull();
        return out.appendNumber(v, type == adSingle ? Variant::Single : Variant::Double);
    }
    case adBoolean: {
        unsigned char v = 0;
        m_statement.check(SQLGetData(st, number, SQL_C_BIT, &v, sizeof v, &indicator));
        if (indicator == SQL_NULL_DATA)
            return out.appendNull();
        return out.appendBool(v != 0);
    }
    case adDBDate: case adDBTimeStamp: case adDate: {
        if (m_datesAsStored)
            return readStoredDate(out, number);
        SQL_TIMESTAMP_STRUCT ts{};
        m_statement.check(SQLGetData(st, number, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator));
        if (indicator == SQL_NULL_DATA)
            return out.appendNull();
        if (m_postgresDates) {
            if (const QString infinity = postgresInfinity(ts); !infinity.isEmpty())
                return out.append(Variant(infinity));
        }
        if (const std::optional<Variant> date = dateOf(ts))
            return out.append(*date);
        return out.append(Variant(timestampText(ts, m_columns[column].datetimePrecision, m_postgresDates)));
    }
    case adBinary: case adVarBinary: case adLongVarBinary: {
        QList<Variant> bytes;
        char chunk[8192];
        for (;;) {
            const SQLRETURN rc = SQLGetData(st, number, SQL_C_BINARY, chunk, sizeof chunk, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            m_statement.check(rc);
            if (indicator == SQL_NULL_DATA)
                return out.appendNull();
            const SQLLEN got = indicator == SQL_NO_TOTAL || indicator > SQLLEN(sizeof chunk) ? SQLLEN(sizeof chunk) : indicator;
            for (SQLLEN b = 0; b < got; ++b)
                bytes.append(Variant::byte(quint8(chunk[b])));
            if (rc == SQL_SUCCESS)
                break;
        }
        return out.append(Variant::array(bytes));
    }
    default:
        return readTextCell(out, number, type);
    }
}

void OdbcRowSource::readTextCell(ValueStore &out, SQLUSMALLINT number, DataTypeEnum type)
{
    const std::optional<QByteArray> text = m_text.readUtf8(m_statement, number);
    if (!text)
        return out.appendNull();
    // Plain text goes to the store as it was read.
    if (type != adDBTime && type != adNumeric && type != adDecimal && type != adCurrency)
        return out.appendText(text->constData(), text->size());
    appendReadText(out, textOfUtf8(text->constData(), text->size()), type);
}

void OdbcRowSource::appendReadText(ValueStore &out, const QString &text, DataTypeEnum type)
{
    // A time of day is read as text, which keeps the fraction of a second the driver's time
    // structure has no room for; a time outside a day stays text. MariaDB's and MySQL's TIME is a
    // duration, of any length: it stays the text the server writes ("02:30:00", "27:00:00"),
    // shown alike whatever its length.
    if (type == adDBTime && m_timesAsDurations)
        return out.append(Variant(text));
    if (type == adDBTime) {
        const Variant time(text);
        double ole = -1;
        if (text.contains(QLatin1Char(':'))) {
            try {
                ole = time.toOleDate();
            } catch (const ComError &) {
                // Not a time of day the date type can hold: the value stays text.
            }
        }
        if (ole >= 0 && ole < 1)
            return out.append(Variant::oleDate(ole));
        return out.append(time);
    }
    // A decimal keeps every digit the database gave (a double would keep about 15).
    if (type == adNumeric || type == adDecimal) {
        Variant exact;
        if (Variant::decimalFromText(text, exact))
            return out.append(exact);
    }
    if (type == adCurrency) {
        double v;
        if (Variant::parseNumber(text, v))
            return out.appendNumber(v, Variant::Currency);
        // A currency written with its symbol and group separators ("-$1,234.50"): its digits,
        // every one kept (such a currency may hold more than the platform's Currency does).
        QString digits;
        for (const QChar c : text)
            if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
                digits += c;
        if (text.contains(QLatin1Char('(')) && !digits.startsWith(QLatin1Char('-')))
            digits.prepend(QLatin1Char('-'));
        Variant exact;
        if (Variant::decimalFromText(digits, exact))
            return out.append(exact);
    }
    const QByteArray utf8 = text.toUtf8();
    out.appendText(utf8.constData(), utf8.size());
}

void OdbcRowSource::finish()
{
    if (m_done)
        return;
    m_done = true;
    // Output parameters are complete once every result has been read.
    SQLHSTMT st = m_statement.get();
    const auto atLastResult = [&] {
        SQLSMALLINT count = 0;
        return endsAtResultWithoutColumns() && SQL_SUCCEEDED(SQLNumResultCols(st, &count)) && count == 0;
    };
    for (bool last = atLastResult(); !last && SQL_SUCCEEDED(SQLMoreResults(st));)
        last = atLastResult();
    if (m_outputs && m_parameters)
        m_parameters->readOutputs(*m_outputs);
    SQLFreeStmt(st, SQL_CLOSE);
}

} // namespace ado
