// A part of the marker at the end of a piece is held back until the next piece decides.
#include "generator/core/ReplaceFilter.h"

qsizetype ReplaceFilter::process(QStringView text, bool last)
{
    qsizetype from = 0;
    qsizetype at;
    while ((at = text.indexOf(m_marker, from)) >= 0) {
        if (!m_found && m_replacement)
            m_replaced = m_replacement();
        m_found = true;
        pass(text.sliced(from, at - from));
        pass(m_replaced);
        from = at + m_marker.size();
    }
    const qsizetype held = last ? text.size() : markerPartAt(text, from, m_marker);
    pass(text.sliced(from, held - from));
    return held;
}
