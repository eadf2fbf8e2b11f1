// A frame's text in memory or, once long, in a temporary file as UTF-16.
#include "generator/engine/LoopFrameText.h"

#include "generator/engine/OutputMarkers.h"
#include "platform/com/ComError.h"

#include <algorithm>

namespace {
// Collects a loop frame's text and notes whether it contains a loop marker or remove tag. append()
// gathers it in m_text until it exceeds heldLength; spill() then moves it to the file and later
// pieces go through store(). While the file is open between calls, m_text is empty; if a write
// fails, unspill() returns the text to memory for good. take() and handOver() read from whichever
// place is current.
constexpr long kFrameFileError = 75;
const QString kFileFailed = QStringLiteral("A loop's output could not be read back from %1: %2");

// What the frame rule acts on.
const QString &removeFirstTag()
{
    static const QString tag = QStringLiteral("{$RemoveFirst(");
    return tag;
}
const QString &removeLastTag()
{
    static const QString tag = QStringLiteral("{$RemoveLast(");
    return tag;
}

bool holdsMark(QStringView text)
{
    for (qsizetype at = text.indexOf(u"{$"); at >= 0; at = text.indexOf(u"{$", at + 1)) {
        const QStringView rest = text.sliced(at);
        if (rest.startsWith(OutputMarkers::loopStart) || rest.startsWith(OutputMarkers::loopEnd)
            || rest.startsWith(removeFirstTag()) || rest.startsWith(removeLastTag()))
            return true;
    }
    return false;
}

qsizetype longestMark()
{
    static const qsizetype longest = std::max({OutputMarkers::loopStart.size(), OutputMarkers::loopEnd.size(),
                                               removeFirstTag().size(), removeLastTag().size()});
    return longest;
}
} // namespace

void LoopFrameText::fileFailed() const
{
    throw ComError(kFrameFileError, QStringLiteral("KavoGenGeneral"),
                   kFileFailed.arg(m_file.description(), m_file.errorString()));
}

LoopFrameText::LoopFrameText() = default;
LoopFrameText::~LoopFrameText() = default;
LoopFrameText::LoopFrameText(LoopFrameText &&) noexcept = default;
LoopFrameText &LoopFrameText::operator=(LoopFrameText &&) noexcept = default;

void LoopFrameText::append(QStringView text)
{
    if (text.isEmpty())
        return;
    // A mark that straddles two appends has at least one character in the new piece, so at most
    // its length less one lies in the old text.
    const qsizetype reach = longestMark() - 1;
    if (m_file.isOpen()) {
        if (!m_marked) {
            // A mark that begins in the last characters stored and ends in the new text.
            QString seam = m_tail;
            seam += text.first(std::min(reach, text.size()));
            m_marked = holdsMark(seam) || holdsMark(text);
        }
        // Updated only after the seam check, which needs the old tail. Short pieces add up: with a
        // reach of 12, a tail of 10 and a piece of 5 make 15, and the first 3 are dropped.
        m_tail += text.last(std::min(reach, text.size()));
        m_tail.remove(0, std::max<qsizetype>(0, m_tail.size() - reach));
        store(text);
        // A failed store() has closed the file and brought back only the earlier text, so this
        // piece must still be added.
        if (m_file.isOpen())
            return;
        m_text += text;
        return;
    }
    const qsizetype from = std::max<qsizetype>(0, m_text.size() - reach);
    m_text += text;
    if (!m_marked)
        m_marked = holdsMark(QStringView(m_text).sliced(from));
    if (m_text.size() > heldLength && !m_fileRefused)
        spill();
}

void LoopFrameText::spill()
{
    // Without a temporary file the text stays in memory, as it would for a short loop.
    if (!m_file.open()) {
        m_fileRefused = true;
        return;
    }
    store(m_text);
    // On failure nothing was counted as stored, so unspill() has left m_text whole.
    if (!m_file.isOpen())
        return;
    m_tail = m_text.right(longestMark() - 1);
    m_text = QString();
}

void LoopFrameText::store(QStringView text)
{
    const qint64 bytes = text.size() * qint64(sizeof(char16_t));
    if (m_file.writeAt(m_stored * qint64(sizeof(char16_t)), reinterpret_cast<const char *>(text.data()), bytes)) {
        // Counted only after a successful write, so a failed piece is never read back as stored
        // text.
        m_stored += text.size();
        return;
    }
    unspill();
}

void LoopFrameText::unspill()
{
    QString stored(m_stored, Qt::Uninitialized);
    if (!m_file.readAt(0, reinterpret_cast<char *>(stored.data()), m_stored * qint64(sizeof(char16_t))))
        fileFailed();
    m_file.close();
    m_fileRefused = true;
    m_stored = 0;
    m_tail.clear();
    stored += m_text;
    m_text = std::move(stored);
}

QString LoopFrameText::take()
{
    if (!m_file.isOpen())
        return std::exchange(m_text, QString());
    QString text;
    handOver([&text](QStringView piece) { text += piece; });
    return text;
}

void LoopFrameText::handOver(const std::function<void(QStringView)> &out)
{
    if (!m_file.isOpen()) {
        out(m_text);
        return;
    }
    // One buffer serves every piece, so out must use or copy its view before returning. A text of
    // 300000 characters comes as four pieces of 65536 and one of 37856.
    QString piece(heldLength / 4, Qt::Uninitialized);
    for (qsizetype done = 0; done < m_stored;) {
        const qsizetype length = std::min(m_stored - done, piece.size());
        const qint64 bytes = length * qint64(sizeof(char16_t));
        if (!m_file.readAt(done * qint64(sizeof(char16_t)), reinterpret_cast<char *>(piece.data()), bytes))
            fileFailed();
        out(QStringView(piece).first(length));
        done += length;
    }
}
