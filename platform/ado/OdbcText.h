// Reading a text column of ODBC results whole, whatever length the driver reports for it.
#pragma once

#include "platform/ado/OdbcHandle.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace ado {

class OdbcSession;

// The form a connection's text is asked in.
enum class OdbcTextForm {
    Wide, // UTF-16
    Utf8, // the driver's narrow text, where the connection's character set is UTF-8
};

// The form in which `session`'s driver hands text over whole. MariaDB's and MySQL's drivers
// report a wide text two bytes short when its first character's code ends in D8–DB, lose its
// last character when it just fills the buffer and end it at a NUL character, while their narrow
// text in a UTF-8 connection is whole: they are asked for that. Every other driver is asked for
// wide text.
OdbcTextForm odbcTextForm(const OdbcSession &session);

// The units of text a driver wrote into a buffer of `capacity` units and a terminator, which was
// filled with bytes other than zero before the call: the `reported` count (none: -1), or up to
// the terminator the driver wrote beyond it.
qsizetype odbcWrittenUnits(const char *buffer, qsizetype unit, qsizetype capacity, qsizetype reported);

// A buffer for a short text a driver writes whole at once (a column's name or description, a
// setting of the connection), and the text it then holds: MariaDB's driver reports such texts
// short as it does values.
class OdbcShortText
{
public:
    static constexpr qsizetype units = 512;
    static constexpr SQLSMALLINT bytes = SQLSMALLINT(units * sizeof(SQLWCHAR));

    OdbcShortText();
    SQLWCHAR *data() { return m_buffer.data(); }
    // The text written, given the length the driver reported in characters.
    QString text(qsizetype reportedUnits) const;

private:
    std::array<SQLWCHAR, units> m_buffer;
};

// Reads text columns of a statement's rows one cell at a time, keeping one buffer.
class OdbcTextReader
{
public:
    explicit OdbcTextReader(OdbcTextForm form = OdbcTextForm::Wide) : m_form(form) {}

    OdbcTextForm form() const { return m_form; }
    void setForm(OdbcTextForm form) { m_form = form; }

    // The text of `column` in the statement's current row as UTF-8; none where it is NULL. A long
    // text is read in pieces. Where the driver reports a piece shorter than it wrote (the
    // terminating NUL lies beyond the reported end), what it wrote is taken.
    std::optional<QByteArray> readUtf8(const OdbcHandle &statement, SQLUSMALLINT column);
    std::optional<QString> read(const OdbcHandle &statement, SQLUSMALLINT column);

private:
    // The units of the piece just read: `reported` as the driver said (none: -1), or more where
    // its terminator says it wrote more. `whole`: the last piece, else one that fills the buffer.
    qsizetype writtenUnits(qsizetype reported, bool whole) const;
    // Fills again what the driver may have written of the buffer.
    void refill(qsizetype got, bool whole);
    QByteArray utf8Of(const char *units, qsizetype count) const;

    OdbcTextForm m_form;
    // Kept filled with a pattern of no zero bytes wherever a driver has not just written, so that
    // a zero in it is a terminator the driver wrote.
    std::vector<char> m_buffer;
};

} // namespace ado
