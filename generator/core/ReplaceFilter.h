// Every occurrence of a marker replaced, as a stream: the occurrences are found from left to
// right in the text as given, and what replaces one is never searched again.
#pragma once

#include "generator/core/TextSink.h"

#include <functional>

class ReplaceFilter final : public TextFilter
{
public:
    // replacement: asked for once, at the first occurrence; none removes the marker.
    ReplaceFilter(TextSink &next, const QString &marker, std::function<QString()> replacement = {})
        : TextFilter(next), m_marker(marker), m_replacement(std::move(replacement))
    {
    }
    // Whether the text held the marker.
    bool found() const { return m_found; }

protected:
    qsizetype process(QStringView text, bool last) override;

private:
    QString m_marker;
    std::function<QString()> m_replacement;
    QString m_replaced;
    bool m_found = false;
};
