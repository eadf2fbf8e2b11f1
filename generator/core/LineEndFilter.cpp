// A CR at the end of a piece is held back: the next piece tells whether an LF follows it.
#include "generator/core/LineEndFilter.h"

namespace {
constexpr char16_t crLf[] = u"\r\n";
constexpr char16_t lineFeed[] = u"\n";
} // namespace

qsizetype LineEndFilter::process(QStringView text, bool last)
{
    const qsizetype size = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (c == u'\r' && i + 1 == size && !last) {
            pass(text.sliced(from, i - from));
            return i;
        }
        const bool pair = c == u'\r' && i + 1 < size && text[i + 1] == u'\n';
        if (m_newLine) {
            if (!pair)
                continue;
            pass(text.sliced(from, i - from));
            pass(lineFeed);
            from = i + 2;
            ++i;
        } else {
            if (pair) {
                ++i;
                continue;
            }
            pass(text.sliced(from, i - from));
            pass(crLf);
            from = i + 1;
        }
    }
    pass(text.sliced(from));
    return size;
}
