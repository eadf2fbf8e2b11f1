// The output passes of a transformed template.
#include "generator/engine/OutputPasses.h"

#include "generator/engine/OutputMarkers.h"
#include "platform/com/VbConstants.h"

#include <QList>

#include <algorithm>
#include <array>

namespace {
const QString removeFirst = QStringLiteral("{$RemoveFirst(");
const QString removeLast = QStringLiteral("{$RemoveLast(");

bool isWhiteSpace(QChar c)
{
    return c.unicode() <= 32;
}

// Removes each distinct remove tag and then one occurrence of its target, the first or the last.
QString removeOccurrences(const QString &source, const QString &tag, bool first)
{
    QString text = source;
    while (true) {
        const qsizetype at = text.indexOf(tag);
        const qsizetype close = at < 0 ? -1 : text.indexOf(QLatin1String(")}"), at);
        if (close < 0)
            return text;
        const QString tagText = text.mid(at, close + 2 - at);
        // The target lies between the quotes: past "(" and the opening quote, before the closing quote and ")}".
        const qsizetype targetAt = tagText.indexOf(QLatin1Char('(')) + 2;
        const QString target = tagText.mid(targetAt, qMax<qsizetype>(0, tagText.size() - 3 - targetAt));
        text.remove(tagText);
        if (target.isEmpty())
            continue;
        const qsizetype found = first ? text.indexOf(target) : text.lastIndexOf(target);
        if (found >= 0)
            text.remove(found, target.size());
    }
}
} // namespace

namespace OutputPasses {

QString ProcessLoopMarkers(const QString &text)
{
    return filterWholeText<LoopMarkerFilter>(text);
}

QString ProcessRemoveFirstLast(const QString &segment)
{
    QString text = segment;
    text.remove(OutputMarkers::loopStart);
    text.remove(OutputMarkers::loopEnd);
    if (text.contains(removeFirst))
        text = RemoveFirstOccurrence(text, removeFirst);
    if (text.contains(removeLast))
        text = RemoveLastOccurrence(text, removeLast);
    return text;
}

QString RemoveFirstOccurrence(const QString &text, const QString &tag)
{
    return removeOccurrences(text, tag, true);
}

QString RemoveLastOccurrence(const QString &text, const QString &tag)
{
    return removeOccurrences(text, tag, false);
}

QString DeleteWhiteSpaceBefore(const QString &text)
{
    return filterWholeText<WhiteSpaceBeforeFilter>(text);
}

QString DeleteWhiteSpaceAfter(const QString &text)
{
    return filterWholeText<WhiteSpaceAfterFilter>(text);
}

QString HoldBlanks(const QString &text)
{
    TextCollector out(text);
    BlankHoldFilter blanks(out);
    LineBreakRunFilter breaks(blanks);
    breaks.write(text);
    breaks.finish();
    return out.take();
}

namespace {
// The character a code of the document's values stands for ("3C", "1F" …), or 0 where the two
// characters are no such code.
char16_t decodedCode(QStringView code)
{
    const auto hex = [](QChar c) -> int {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return c.unicode() - '0';
        if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            return c.unicode() - 'A' + 10;
        return -1;
    };
    const int high = hex(code[0]);
    const int low = hex(code[1]);
    if (high < 0 || low < 0)
        return 0;
    const char16_t c = char16_t(high * 16 + low);
    switch (c) {
    case '<': case '>': case '&': case '`': case '%':
        return c;
    case '\t': case '\n':
        return 0;
    default:
        return c < 0x20 ? c : 0;
    }
}

bool isOlderCode(char16_t c)
{
    return c == '<' || c == '>' || c == '&' || c == '`';
}
} // namespace

QString TemplateTextForDecoding(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != QLatin1Char('%') || i + 2 >= text.size())
            continue;
        const char16_t c = decodedCode(QStringView(text).mid(i + 1, 2));
        if (c != 0 && !isOlderCode(c))
            out += QLatin1String("25");
    }
    return out;
}

QString DecodeEscapes(const QString &text)
{
    return filterWholeText<EscapeDecodeFilter>(text);
}

// Text outside frames goes on at once; a frame's text is held until its end marker. A marker cut
// by the end of a piece is held back whole.
qsizetype LoopMarkerFilter::process(QStringView text, bool last)
{
    using OutputMarkers::loopEnd;
    using OutputMarkers::loopStart;
    static const QString head = QStringLiteral("{$Loop");
    qsizetype from = 0;
    qsizetype search = 0;
    qsizetype at;
    while ((at = text.indexOf(head, search)) >= 0) {
        const QStringView rest = text.sliced(at);
        const bool opens = rest.startsWith(loopStart);
        if (!opens && !rest.startsWith(loopEnd)) {
            search = at + 1;
            continue;
        }
        add(text.sliced(from, at - from), true);
        if (opens) {
            m_open.emplace_back();
            from = at + loopStart.size();
        } else {
            from = at + loopEnd.size();
            // An end that closes no frame stays.
            if (m_open.empty())
                add(loopEnd, true);
            else
                close();
        }
        search = from;
    }
    if (!last) {
        const qsizetype held = std::min(markerPartAt(text, from, loopStart), markerPartAt(text, from, loopEnd));
        add(text.sliced(from, held - from), true);
        return held;
    }
    add(text.sliced(from), true);
    // A frame that never ends stays as written.
    while (!m_open.empty()) {
        LoopFrameText frame = std::move(m_open.back());
        m_open.pop_back();
        add(loopStart, true);
        frame.handOver([this](QStringView part) { add(part, false); });
    }
    return text.size();
}

void LoopMarkerFilter::close()
{
    LoopFrameText frame = std::move(m_open.back());
    m_open.pop_back();
    // A frame the rule leaves as it is goes on in pieces, never read whole.
    if (frame.isPlain())
        frame.handOver([this](QStringView part) { add(part, false); });
    else
        add(ProcessRemoveFirstLast(frame.take()), false);
}

void LoopMarkerFilter::add(QStringView text, bool lasting)
{
    if (!m_open.empty())
        m_open.back().append(text);
    else if (lasting)
        pass(text);
    else
        passCopy(text);
}

// White space at the end of what is handed on is held until something else follows it: a
// marker after it would take it back.
qsizetype WhiteSpaceBeforeFilter::process(QStringView text, bool last)
{
    const QString &marker = OutputMarkers::whiteSpaceBefore;
    // Hands on a stretch: the white space held, then the stretch less its white end, which is
    // held in turn.
    const auto handOn = [this](QStringView stretch) {
        qsizetype keep = stretch.size();
        while (keep > 0 && isWhiteSpace(stretch[keep - 1]))
            --keep;
        if (keep > 0) {
            passCopy(m_white);
            m_white.clear();
            pass(stretch.first(keep));
        }
        m_white += stretch.sliced(keep);
    };
    qsizetype from = 0;
    qsizetype at;
    while ((at = text.indexOf(marker, from)) >= 0) {
        handOn(text.sliced(from, at - from));
        m_white.clear();
        from = at + marker.size();
    }
    if (last) {
        passCopy(m_white);
        m_white.clear();
        pass(text.sliced(from));
        return text.size();
    }
    const qsizetype held = markerPartAt(text, from, marker);
    handOn(text.sliced(from, held - from));
    return held;
}

qsizetype WhiteSpaceAfterFilter::process(QStringView text, bool last)
{
    const QString &marker = OutputMarkers::whiteSpaceAfter;
    const qsizetype size = text.size();
    qsizetype from = 0;
    // Eats from `from` on; false when the text ends first and more may follow.
    const auto eat = [&] {
        while (from < size && (isWhiteSpace(text[from]) || text[from] == QLatin1Char('`')))
            ++from;
        m_eating = from == size && !last;
        return !m_eating;
    };
    if (m_eating && !eat())
        return size;
    qsizetype at;
    while ((at = text.indexOf(marker, from)) >= 0) {
        pass(text.sliced(from, at - from));
        from = at + marker.size();
        if (!eat())
            return size;
    }
    const qsizetype held = last ? size : markerPartAt(text, from, marker);
    pass(text.sliced(from, held - from));
    return held;
}

qsizetype LineBreakRunFilter::process(QStringView text, bool last)
{
    const qsizetype size = text.size();
    // Skips the line breaks from p on; false when the text ends before it can tell whether
    // another follows.
    const auto skipBreaks = [&](qsizetype &p) {
        while (p + 2 <= size && text[p] == QLatin1Char('\r') && text[p + 1] == QLatin1Char('\n'))
            p += 2;
        return last || p + 1 < size || (p + 1 == size && text[p] != QLatin1Char('\r'));
    };
    qsizetype from = 0;
    if (m_afterBreak) {
        if (!skipBreaks(from))
            return from;
        m_afterBreak = false;
    }
    qsizetype at;
    while ((at = text.indexOf(vbCrLf, from)) >= 0) {
        pass(text.sliced(from, at + 2 - from));
        from = at + 2;
        if (!skipBreaks(from)) {
            m_afterBreak = true;
            return from;
        }
    }
    const qsizetype held = !last && size > from && text[size - 1] == QLatin1Char('\r') ? size - 1 : size;
    pass(text.sliced(from, held - from));
    return held;
}

qsizetype BlankHoldFilter::process(QStringView text, bool last)
{
    static constexpr char16_t blank[] = u" ";
    const QString &marker = OutputMarkers::blankHold;
    qsizetype from = 0;
    // The marker holds no backquote, so the two are found each on its own.
    qsizetype quote = text.indexOf(QLatin1Char('`'));
    qsizetype hold = text.indexOf(marker);
    while (quote >= 0 || hold >= 0) {
        if (hold < 0 || (quote >= 0 && quote < hold)) {
            pass(text.sliced(from, quote - from));
            pass(blank);
            from = quote + 1;
            quote = text.indexOf(QLatin1Char('`'), from);
        } else {
            pass(text.sliced(from, hold - from));
            from = hold + marker.size();
            hold = text.indexOf(marker, from);
        }
    }
    const qsizetype held = last ? text.size() : markerPartAt(text, from, marker);
    pass(text.sliced(from, held - from));
    return held;
}

qsizetype EscapeDecodeFilter::process(QStringView text, bool last)
{
    // The characters codes stand for, each of which is below 128, to be handed on in place.
    static const auto characters = [] {
        std::array<char16_t, 128> all{};
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = char16_t(i);
        return all;
    }();
    const qsizetype size = text.size();
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('%')); at >= 0; at = text.indexOf(QLatin1Char('%'), at + 1)) {
        if (at + 2 >= size) {
            if (last)
                break;
            pass(text.sliced(from, at - from));
            return at;
        }
        const char16_t c = decodedCode(text.sliced(at + 1, 2));
        if (c == 0)
            continue;
        pass(text.sliced(from, at - from));
        pass(QStringView(&characters[c], 1));
        from = at + 3;
        at += 2;
    }
    pass(text.sliced(from));
    return size;
}

} // namespace OutputPasses
