// A frame's text in memory or, once long, in a temporary file as UTF-16.
#include "generator/engine/LoopFrameText.h"

#include "generator/engine/OutputMarkers.h"
#include "platform/com/ComError.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>

namespace {
constexpr long kFrameFileError = 75;
const QString kFileFailed = QStringLiteral("A loop's output could not be held in a temporary file (%1): %2");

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

[[noreturn]] void fileFailed(const QTemporaryFile &file)
{
    throw ComError(kFrameFileError, QStringLiteral("KavoGenGeneral"), kFileFailed.arg(file.fileName(), file.errorString()));
}
} // namespace

LoopFrameText::LoopFrameText() = default;
LoopFrameText::~LoopFrameText() = default;
LoopFrameText::LoopFrameText(LoopFrameText &&) noexcept = default;
LoopFrameText &LoopFrameText::operator=(LoopFrameText &&) noexcept = default;

void LoopFrameText::append(QStringView text)
{
    if (text.isEmpty())
        return;
    const qsizetype reach = longestMark() - 1;
    if (m_file) {
        if (!m_marked) {
            // A mark that begins in the last characters stored and ends in the new text.
            QString seam = m_tail;
            seam += text.first(std::min(reach, text.size()));
            m_marked = holdsMark(seam) || holdsMark(text);
        }
        m_tail += text.last(std::min(reach, text.size()));
        m_tail.remove(0, std::max<qsizetype>(0, m_tail.size() - reach));
        store(text);
        return;
    }
    const qsizetype from = std::max<qsizetype>(0, m_text.size() - reach);
    m_text += text;
    if (!m_marked)
        m_marked = holdsMark(QStringView(m_text).sliced(from));
    if (m_text.size() > heldLength)
        spill();
}

void LoopFrameText::spill()
{
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("kavogen-loop-XXXXXX")));
    // Without a temporary file the text stays in memory, as it would for a short loop.
    if (!file->open())
        return;
    m_file = std::move(file);
    store(m_text);
    m_tail = m_text.right(longestMark() - 1);
    m_text = QString();
}

void LoopFrameText::store(QStringView text)
{
    const qint64 bytes = text.size() * qint64(sizeof(char16_t));
    if (m_file->write(reinterpret_cast<const char *>(text.data()), bytes) != bytes)
        fileFailed(*m_file);
    m_stored += text.size();
}

QString LoopFrameText::take()
{
    if (!m_file)
        return std::exchange(m_text, QString());
    QString text;
    handOver([&text](QStringView piece) { text += piece; });
    return text;
}

void LoopFrameText::handOver(const std::function<void(QStringView)> &out)
{
    if (!m_file) {
        out(m_text);
        return;
    }
    if (!m_file->flush() || !m_file->seek(0))
        fileFailed(*m_file);
    QString piece(heldLength / 4, Qt::Uninitialized);
    for (qsizetype left = m_stored; left > 0;) {
        const qsizetype length = std::min(left, piece.size());
        const qint64 bytes = length * qint64(sizeof(char16_t));
        if (m_file->read(reinterpret_cast<char *>(piece.data()), bytes) != bytes)
            fileFailed(*m_file);
        out(QStringView(piece).first(length));
        left -= length;
    }
}
