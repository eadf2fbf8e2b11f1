// The output passes of a transformed template.
#include "generator/engine/OutputPasses.h"

#include "generator/engine/OutputMarkers.h"
#include "platform/com/VbConstants.h"

#include <QList>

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
    // A text without loop markers stays as it is, without a copy.
    if (!text.contains(OutputMarkers::loopStart) && !text.contains(OutputMarkers::loopEnd))
        return text;
    // The open frames, innermost last; each collects its text until its end marker.
    QString outside;
    QList<QString> open;
    auto current = [&]() -> QString & { return open.isEmpty() ? outside : open.last(); };
    qsizetype from = 0;
    while (true) {
        const qsizetype startAt = text.indexOf(OutputMarkers::loopStart, from);
        const qsizetype endAt = text.indexOf(OutputMarkers::loopEnd, from);
        if (startAt < 0 && endAt < 0)
            break;
        if (startAt >= 0 && (endAt < 0 || startAt < endAt)) {
            current() += QStringView(text).mid(from, startAt - from);
            open.append(QString());
            from = startAt + OutputMarkers::loopStart.size();
            continue;
        }
        current() += QStringView(text).mid(from, endAt - from);
        from = endAt + OutputMarkers::loopEnd.size();
        if (open.isEmpty()) {
            outside += OutputMarkers::loopEnd;
            continue;
        }
        const QString frame = ProcessRemoveFirstLast(open.takeLast());
        current() += frame;
    }
    current() += QStringView(text).mid(from);
    // A frame that never ends stays as written.
    while (!open.isEmpty()) {
        const QString frame = open.takeLast();
        current() += OutputMarkers::loopStart + frame;
    }
    return outside;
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
    if (!text.contains(OutputMarkers::whiteSpaceBefore))
        return text;
    QString out;
    out.reserve(text.size());
    // White space before an earlier marker's place is out of reach of the later markers.
    qsizetype reach = 0;
    qsizetype from = 0;
    qsizetype at;
    while ((at = text.indexOf(OutputMarkers::whiteSpaceBefore, from)) >= 0) {
        out += QStringView(text).mid(from, at - from);
        qsizetype keep = out.size();
        while (keep > reach && isWhiteSpace(out.at(keep - 1)))
            --keep;
        out.truncate(keep);
        reach = keep;
        from = at + OutputMarkers::whiteSpaceBefore.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString DeleteWhiteSpaceAfter(const QString &text)
{
    if (!text.contains(OutputMarkers::whiteSpaceAfter))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    qsizetype at;
    while ((at = text.indexOf(OutputMarkers::whiteSpaceAfter, from)) >= 0) {
        out += QStringView(text).mid(from, at - from);
        from = at + OutputMarkers::whiteSpaceAfter.size();
        while (from < text.size() && (isWhiteSpace(text.at(from)) || text.at(from) == QLatin1Char('`')))
            ++from;
    }
    out += QStringView(text).mid(from);
    return out;
}

QString HoldBlanks(const QString &text)
{
    // Lines that held only tags leave runs of line breaks: each run becomes one line break.
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    qsizetype at;
    while ((at = text.indexOf(vbCrLf, from)) >= 0) {
        out += QStringView(text).mid(from, at + 2 - from);
        from = at + 2;
        while (QStringView(text).mid(from, 2) == vbCrLf)
            from += 2;
    }
    out += QStringView(text).mid(from);

    // The table and column elements pad names with backquotes.
    out.replace(QLatin1Char('`'), QLatin1Char(' '));
    // The blank lines written in the template were held by a marker between their line breaks.
    out.remove(OutputMarkers::blankHold);
    return out;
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
    QString out;
    qsizetype from = 0;
    qsizetype at = text.indexOf(QLatin1Char('%'));
    if (at < 0)
        return text;
    out.reserve(text.size());
    for (; at >= 0 && at + 2 < text.size(); at = text.indexOf(QLatin1Char('%'), at + 1)) {
        const char16_t c = decodedCode(QStringView(text).mid(at + 1, 2));
        if (c == 0)
            continue;
        const QChar decoded(c);
        out += QStringView(text).mid(from, at - from);
        out += decoded;
        from = at + 3;
        at += 2;
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace OutputPasses
