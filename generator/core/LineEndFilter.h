// Line ends as a stream: CR LF throughout (a lone CR or LF becomes CR LF), or LF throughout
// (each CR LF becomes LF).
#pragma once

#include "generator/core/TextSink.h"

class LineEndFilter final : public TextFilter
{
public:
    LineEndFilter(TextSink &next, bool newLine) : TextFilter(next), m_newLine(newLine) {}

protected:
    qsizetype process(QStringView text, bool last) override;

private:
    bool m_newLine;
};
