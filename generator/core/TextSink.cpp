// The filter's holding back and handing on.
#include "generator/core/TextSink.h"

#include <algorithm>

// Counts characters instead of copying them for as long as the pieces continue the source's own
// buffer; take() can then return the source itself.
void TextCollector::write(QStringView piece)
{
    if (piece.isEmpty())
        return;
    // Pieces that are the source's own characters from its start on are only counted.
    if (m_text.isEmpty() && piece.data() == m_source.constData() + m_fromSource
        && m_fromSource + piece.size() <= m_source.size()) {
        m_fromSource += piece.size();
        return;
    }
    // The first foreign piece ends the counting: with 10 characters counted, they are copied into
    // m_text before the piece is added. As m_text is then no longer empty, counting does not
    // resume.
    if (m_fromSource > 0) {
        m_text = m_source.first(m_fromSource);
        m_fromSource = 0;
    }
    m_text += piece;
}

QString TextCollector::take()
{
    if (m_fromSource == m_source.size() && m_text.isEmpty())
        return std::exchange(m_source, QString());
    if (m_fromSource > 0)
        m_text = m_source.first(m_fromSource);
    m_fromSource = 0;
    return std::exchange(m_text, QString());
}

void TextFilter::write(QStringView piece)
{
    if (piece.isEmpty())
        return;
    if (m_held.isEmpty()) {
        // With nothing held back, the piece is processed in place. Only its unused rest is copied,
        // because the view ends with the call.
        const qsizetype used = process(piece, false);
        flush();
        m_held = piece.sliced(used).toString();
        return;
    }
    m_held += piece;
    const qsizetype used = process(m_held, false);
    // Flushing comes before the removal, since m_passed may still point into m_held.
    flush();
    m_held.remove(0, used);
}

void TextFilter::finish()
{
    // Runs even when nothing is held, so a filter can still add closing text before the next sink
    // is finished.
    process(m_held, true);
    flush();
    m_held.clear();
    m_next.finish();
}

void TextFilter::pass(QStringView text)
{
    if (text.isEmpty())
        return;
    // At most one of m_passed and m_out holds text between calls; flush() relies on this to
    // choose.
    if (m_out.isEmpty()) {
        if (m_passed.isEmpty()) {
            m_passed = text;
            return;
        }
        // Stretches of one input that follow each other stay one view.
        if (m_passed.data() + m_passed.size() == text.data()) {
            m_passed = QStringView(m_passed.data(), m_passed.size() + text.size());
            return;
        }
        m_out += m_passed;
        m_passed = QStringView();
    }
    m_out += text;
    if (m_out.size() >= pieceLength)
        flush();
}

void TextFilter::passCopy(QStringView text)
{
    if (text.isEmpty())
        return;
    if (text.size() >= pieceLength) {
        // What was handed on earlier must leave first, or the long text would overtake it.
        flush();
        writeInPieces(text);
        return;
    }
    if (!m_passed.isEmpty()) {
        m_out += m_passed;
        m_passed = QStringView();
    }
    m_out += text;
    if (m_out.size() >= pieceLength)
        flush();
}

void TextFilter::flush()
{
    writeInPieces(m_passed.isEmpty() ? QStringView(m_out) : m_passed);
    m_passed = QStringView();
    m_out.truncate(0);
}

void TextFilter::writeInPieces(QStringView text)
{
    while (!text.isEmpty()) {
        // A text of 150000 characters leaves as 65536, 65536 and 18928.
        const qsizetype length = std::min(pieceLength, text.size());
        m_next.write(text.first(length));
        text = text.sliced(length);
    }
}

qsizetype markerPartAt(QStringView text, qsizetype from, QStringView marker)
{
    const qsizetype size = text.size();
    // Only tails shorter than the marker are tried, longest first. For "ab<!" and the marker
    // "<!--" the search starts at 1 and returns 2.
    for (qsizetype at = std::max(from, size - marker.size() + 1); at < size; ++at) {
        if (text[at] == marker[0] && marker.startsWith(text.sliced(at)))
            return at;
    }
    return size;
}
