// Reading a text column of ODBC results whole.
#include "platform/ado/OdbcText.h"

#include "platform/ado/OdbcSession.h"
#include "platform/ado/ValueStore.h"

#include <algorithm>

namespace ado {

namespace {

// A piece holds 4095 wide characters or 8191 narrow ones, with one unit left for the terminator.
constexpr size_t pieceBytes = 8192;
constexpr char fillByte = char(0xAA);

} // namespace

// The buffer must hold capacity + 1 units, since the terminator's place is read too. Say five
// characters were written and 4 reported: unit 4 is not zero, the search from 5 stops at the
// terminator there, and the result is 5.
qsizetype odbcWrittenUnits(const char *buffer, qsizetype unit, qsizetype capacity, qsizetype reported)
{
    const auto isZeroAt = [&](qsizetype at) {
        // A unit counts as zero only when all its bytes are: in UTF-16 a character such as U+0100
        // has one zero byte and ends nothing.
        return std::all_of(buffer + at * unit, buffer + (at + 1) * unit, [](char b) { return b == 0; });
    };
    const auto firstZeroFrom = [&](qsizetype from) {
        while (from < capacity && !isZeroAt(from))
            ++from;
        return from;
    };
    if (reported < 0)
        return firstZeroFrom(0);
    // A zero at the reported end confirms the count, so a NUL character earlier in the text does
    // not cut it short.
    if (reported >= capacity || isZeroAt(reported))
        return qMin(reported, capacity);
    // No terminator anywhere after the reported end leaves that end: the driver wrote none.
    const qsizetype end = firstZeroFrom(reported + 1);
    // A search that stops at capacity has either met the terminator in the last place, where the
    // text just fills the buffer, or found none; the unit at capacity tells which.
    return end < capacity || isZeroAt(capacity) ? end : reported;
}

OdbcShortText::OdbcShortText()
{
    // The fill is done only here, so one object serves one driver write: leftovers of an earlier
    // text could be taken for part of a later one.
    std::fill_n(reinterpret_cast<char *>(m_buffer.data()), sizeof m_buffer, fillByte);
}

QString OdbcShortText::text(qsizetype reportedUnits) const
{
    const qsizetype got = odbcWrittenUnits(reinterpret_cast<const char *>(m_buffer.data()), sizeof(SQLWCHAR), units - 1,
                                           reportedUnits);
    return fromOdbc(m_buffer.data(), got);
}

OdbcTextForm odbcTextForm(const OdbcSession &session)
{
    if (!session.knownIdentity().isMysqlFamily())
        return OdbcTextForm::Wide;
    // The driver names the connection's collation, whose name begins with its character set.
    return session.info(SQL_COLLATION_SEQ).startsWith(QLatin1String("utf8"), Qt::CaseInsensitive) ? OdbcTextForm::Utf8
                                                                                                    : OdbcTextForm::Wide;
}

qsizetype OdbcTextReader::writtenUnits(qsizetype reported, bool whole) const
{
    const qsizetype unit = m_form == OdbcTextForm::Wide ? 2 : 1;
    // A piece that is not the last is taken at full capacity, because its indicator tells what was
    // still to come before the call and not what this call wrote.
    const qsizetype capacity = qsizetype(m_buffer.size()) / unit - 1;
    return whole ? odbcWrittenUnits(m_buffer.data(), unit, capacity, reported) : capacity;
}

void OdbcTextReader::refill(qsizetype got, bool whole)
{
    const qsizetype unit = m_form == OdbcTextForm::Wide ? 2 : 1;
    // The terminator is refilled with the text: after 5 wide characters that is 12 bytes, not the
    // whole 8192.
    const size_t written = whole ? qMin(size_t((got + 1) * unit), m_buffer.size()) : m_buffer.size();
    std::fill(m_buffer.begin(), m_buffer.begin() + qsizetype(written), fillByte);
}

QByteArray OdbcTextReader::utf8Of(const char *units, qsizetype count) const
{
    if (m_form == OdbcTextForm::Utf8)
        return QByteArray(units, count);
    return QStringView(reinterpret_cast<const char16_t *>(units), count).toUtf8();
}

std::optional<QByteArray> OdbcTextReader::readUtf8(const OdbcHandle &statement, SQLUSMALLINT column)
{
    const qsizetype unit = m_form == OdbcTextForm::Wide ? 2 : 1;
    const SQLSMALLINT cType = m_form == OdbcTextForm::Wide ? SQL_C_WCHAR : SQL_C_CHAR;
    if (m_buffer.empty())
        m_buffer.assign(pieceBytes, fillByte);
    QByteArray units; // the pieces of a long text, read before its last
    for (;;) {
        SQLLEN indicator = 0;
        // Each further call for the same column goes on where the one before stopped.
        const SQLRETURN rc = SQLGetData(statement.get(), column, cType, m_buffer.data(), SQLLEN(m_buffer.size()),
                                        &indicator);
        if (rc == SQL_NO_DATA)
            break;
        statement.check(rc);
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        // A piece that fills the buffer comes with a warning and more to follow.
        const bool whole = rc == SQL_SUCCESS;
        // The indicator counts bytes: 10 of them are 5 wide units.
        const qsizetype got = writtenUnits(indicator == SQL_NO_TOTAL ? -1 : qsizetype(indicator / unit), whole);
        if (whole && units.isEmpty()) {
            QByteArray text = utf8Of(m_buffer.data(), got);
            refill(got, whole);
            return text;
        }
        units.append(m_buffer.data(), got * unit);
        refill(got, whole);
        if (whole)
            break;
    }
    // The pieces are converted only once joined, since a surrogate pair may be split between two
    // of them.
    return utf8Of(units.constData(), units.size() / unit);
}

std::optional<QString> OdbcTextReader::read(const OdbcHandle &statement, SQLUSMALLINT column)
{
    const std::optional<QByteArray> utf8 = readUtf8(statement, column);
    return utf8 ? std::optional<QString>(textOfUtf8(utf8->constData(), utf8->size())) : std::nullopt;
}

} // namespace ado
