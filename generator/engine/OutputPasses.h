// The passes that run over the transformed text of a template, after its literal text has
// been put back: loop frames with their remove tags, white space at the markers, empty lines.
// Each pass reads the text once or close to it.
#pragma once

#include <QString>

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

} // namespace OutputPasses
