// A placeholder cut by the end of a piece is held back until the next piece tells whether it
// is one.
#include "generator/engine/LiteralRestoreFilter.h"

#include "generator/engine/LiteralStore.h"

qsizetype LiteralRestoreFilter::process(QStringView text, bool last)
{
    const qsizetype tagLength = m_prefix.size() + LiteralStore::numberDigits + m_suffix.size();
    qsizetype from = 0;
    qsizetype at;
    while ((at = text.indexOf(m_prefix, from)) >= 0) {
        if (at + tagLength > text.size() && !last) {
            pass(text.sliced(from, at - from));
            return at;
        }
        const int number = at + tagLength <= text.size()
                               ? m_store.placeholderNumber(text.sliced(at, tagLength), m_prefix, m_suffix)
                               : 0;
        if (number == 0) {
            // Not a placeholder: the search goes on after its prefix.
            pass(text.sliced(from, at + m_prefix.size() - from));
            from = at + m_prefix.size();
            continue;
        }
        pass(text.sliced(from, at - from));
        pass(m_store.entryText(number));
        from = at + tagLength;
    }
    const qsizetype held = last ? text.size() : markerPartAt(text, from, m_prefix);
    pass(text.sliced(from, held - from));
    return held;
}
