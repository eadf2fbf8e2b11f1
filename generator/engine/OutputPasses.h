// The passes that run over the transformed text of a template, after its literal text has
// been put back: loop frames with their remove tags, white space at the markers, empty lines.
// Each pass is a stream filter that holds back only what the next piece may change; the
// whole-text functions run it over the whole text.
#pragma once

#include "generator/core/TextSink.h"
#include "generator/engine/LoopFrameText.h"

#include <QString>

#include <vector>

namespace OutputPasses {

// Processes every loop frame ("{$LoopStart}" … "{$LoopEnd}"), inner frames before the
// frames that hold them, with ProcessRemoveFirstLast. Markers that close no frame stay.
QString ProcessLoopMarkers(const QString &text);
// Removes the loop markers of a frame and applies its remove-first, then its remove-last tags.
QString ProcessRemoveFirstLast(const QString &segment);
// Each distinct tag ("{$RemoveFirst(" or "{$RemoveLast(" … ")}") is removed, then the first
// (or last) occurrence of its quoted text.
QString RemoveFirstOccurrence(const QString &text, const QString &tag);
QString RemoveLastOccurrence(const QString &text, const QString &tag);
// Each "{$DeleteWhiteSpaceBefore}" eats the white space (codes up to 32) directly before it.
QString DeleteWhiteSpaceBefore(const QString &text);
// Each "{$DeleteWhiteSpaceAfter}" eats the white space and backquotes directly after it.
QString DeleteWhiteSpaceAfter(const QString &text);
// Backquotes become blanks, runs of line breaks collapse to one, held blank lines come back.
QString HoldBlanks(const QString &text);
// The codes of the document's values (doc::documentText) become their characters, in one pass:
// "%3C", "%3E", "%26", "%60" and "%25" give "<", ">", "&", the grave accent and "%", "%00" to
// "%1F" (tab and line feed aside) the control characters. The decoded characters never form a
// code, so this equals decoding one code after the other.
QString DecodeEscapes(const QString &text);
// A template's own literal text as it must stand before DecodeEscapes so that the pass decodes
// only the four codes template text has always had decoded ("%3C", "%3E", "%26", "%60"): the "%"
// of any other code is written as "%25".
QString TemplateTextForDecoding(const QString &text);

// The passes as stream filters, each handing on what its whole-text function above gives.
// A loop frame is held until it closes (see LoopFrameText): its remove tags act on all of it.
class LoopMarkerFilter final : public TextFilter
{
public:
    using TextFilter::TextFilter;

protected:
    qsizetype process(QStringView text, bool last) override;

private:
    // Adds text to the innermost open frame, or hands it on outside frames; lasting: the text
    // stays as it is until process returns.
    void add(QStringView text, bool lasting);
    // Closes the innermost frame: its text, with the frame rule applied, goes to the one around it.
    void close();
    std::vector<LoopFrameText> m_open; // innermost last
};

class WhiteSpaceBeforeFilter final : public TextFilter
{
public:
    using TextFilter::TextFilter;

protected:
    qsizetype process(QStringView text, bool last) override;

private:
    QString m_white; // white space at the end of what was handed on, held for a marker
};

class WhiteSpaceAfterFilter final : public TextFilter
{
public:
    using TextFilter::TextFilter;

protected:
    qsizetype process(QStringView text, bool last) override;

private:
    bool m_eating = false; // a marker was read and the white space after it is not yet over
};

// The first step of HoldBlanks: each run of line breaks becomes one.
class LineBreakRunFilter final : public TextFilter
{
public:
    using TextFilter::TextFilter;

protected:
    qsizetype process(QStringView text, bool last) override;

private:
    bool m_afterBreak = false; // the last thing handed on was a line break
};

// The rest of HoldBlanks: backquotes become blanks, the blank-line markers go.
class BlankHoldFilter final : public TextFilter
{
public:
    using TextFilter::TextFilter;

protected:
    qsizetype process(QStringView text, bool last) override;
};

class EscapeDecodeFilter final : public TextFilter
{
public:
    using TextFilter::TextFilter;

protected:
    qsizetype process(QStringView text, bool last) override;
};

} // namespace OutputPasses
