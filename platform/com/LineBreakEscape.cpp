// The escaping that keeps a text with line breaks on one line of a saved file.
#include "platform/com/LineBreakEscape.h"

// Turns CR, LF and backslash into two-character pairs and back, so that unescaping an escaped text
// gives the same text again.
QString escapeLineBreaks(QStringView value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString unescapeLineBreaks(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        // A pair is consumed as a unit: C:\\new gives C:\new, and its n is not read as a line
        // feed. A backslash before any other character, or at the end, is kept as it is.
        if (c == QLatin1Char('\\') && (next == QLatin1Char('\\') || next == QLatin1Char('r') || next == QLatin1Char('n'))) {
            out += next == QLatin1Char('r') ? QChar(QLatin1Char('\r')) : next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
