#include "delvane/model/QueryTextLines.h"

#include "platform/com/ComError.h"

#include <QIODevice>

namespace {

constexpr qint64 kReadBlock = 1 << 20;
// A character of the text takes at most three bytes of UTF-8 (four for two characters).
constexpr qsizetype kMaxLineBytes = QueryTextLines::MaxLineLength * 3;

} // namespace

void QueryTextLines::tooLong()
{
    throw ComError(vbErr::SubscriptOutOfRange, QStringLiteral("qfDelvane"),
                   QStringLiteral("A line of the saved query is longer than %1 characters.").arg(MaxLineLength));
}

void QueryTextLines::textTooLong()
{
    throw ComError(vbErr::SubscriptOutOfRange, QStringLiteral("qfDelvane"),
                   QStringLiteral("The saved query is longer than %1 characters.").arg(MaxTextLength));
}

void QueryTextLines::count(qsizetype characters)
{
    m_given += characters;
    if (m_given > MaxTextLength)
        textTooLong();
}

bool QueryTextLines::next(QString &line)
{
    if (!m_started) {
        m_started = true;
        // What is longer as a whole is refused before any of it is read: a file of more than
        // three bytes for each character the text may hold holds more characters than that.
        if (m_text && m_text->size() > MaxTextLength)
            textTooLong();
        if (m_file && !m_file->isSequential() && m_file->size() - m_file->pos() > MaxTextLength * 3)
            textTooLong();
    }
    return m_text ? nextOfText(line) : nextOfFile(line);
}

bool QueryTextLines::nextOfText(QString &line)
{
    if (m_textDone)
        return false;
    qsizetype end = m_text->indexOf(QLatin1String("\r\n"), m_at);
    if (end < 0) {
        end = m_text->size();
        m_textDone = true;
    }
    if (end - m_at > MaxLineLength)
        tooLong();
    line = m_text->mid(m_at, end - m_at);
    m_at = end + 2;
    count(m_textDone ? line.size() : line.size() + 2);
    return true;
}

bool QueryTextLines::nextOfFile(QString &line)
{
    qsizetype searched = m_bufferAt;
    for (;;) {
        const qsizetype cr = m_buffer.indexOf('\r', searched);
        // A CR at the end of what was read may be the first half of a CR LF: read on first.
        if (cr >= 0 && (cr + 1 < m_buffer.size() || m_fileAtEnd)) {
            if (cr - m_bufferAt > kMaxLineBytes)
                tooLong();
            line = QString::fromUtf8(m_buffer.constData() + m_bufferAt, cr - m_bufferAt);
            m_bufferAt = cr + 1 < m_buffer.size() && m_buffer[cr + 1] == '\n' ? cr + 2 : cr + 1;
            if (line.size() > MaxLineLength)
                tooLong();
            count(line.size() + 2);
            return true;
        }
        if (m_fileAtEnd) {
            if (m_bufferAt >= m_buffer.size())
                return false;
            line = QString::fromUtf8(m_buffer.constData() + m_bufferAt, m_buffer.size() - m_bufferAt);
            m_bufferAt = m_buffer.size();
            if (line.size() > MaxLineLength)
                tooLong();
            count(line.size());
            return true;
        }
        if (m_buffer.size() - m_bufferAt > kMaxLineBytes)
            tooLong();
        // The lines already given are dropped before the next block is read.
        m_buffer.remove(0, m_bufferAt);
        m_bufferAt = 0;
        // Nothing before the end holds a CR; a CR at the very end is looked at again.
        searched = m_buffer.endsWith('\r') ? m_buffer.size() - 1 : m_buffer.size();
        const QByteArray block = m_file->read(kReadBlock);
        if (block.isEmpty())
            m_fileAtEnd = true;
        m_buffer += block;
    }
}
