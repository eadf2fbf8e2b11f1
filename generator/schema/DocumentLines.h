// The pieces the project document is made of: value lines and runs, block tags alone on their
// line, and the grave-accent filler and spacer that the output passes turn into blanks. Every
// value is written here, in the one form the output passes turn back (OutputPasses::DecodeEscapes).
#pragma once

#include "platform/com/Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace doc {

// How a text stands in the document. Text: every character comes out of the output passes as it
// is ("<", ">", "&", "%", the grave accent and the control characters other than tab and line
// feed as "%" and two hex digits). Filler: the same, but a grave accent stays one and comes out
// as a blank (fillers, spacers, the column and table scripts' results, whose names' own grave
// accents are coded as grave accents: see keptGraveAccents). None: as it stands (element names,
// text already in document form). The output passes decode a value once, so its own "%15" or
// "%3c" comes out as written.
enum class Encoding { Text, Filler, None };
QString documentText(QStringView text, Encoding encoding = Encoding::Text);

// "<element>value</element>" with the value encoded; a Null or Empty value gives no text.
QString valueRun(const QString &element, const Variant &value);
// The same, ended by CR LF.
QString valueLine(const QString &element, const Variant &value);
// "<element>" or "</element>" alone, ended by CR LF.
QString startLine(const QString &element);
QString endLine(const QString &element);

// "<element>filler</element>" and CR LF: a text whose grave accents are blanks to be.
QString fillerLine(const QString &element, const QString &text);

// A name as the column and table scripts read it: its own grave accents (the back quotes of a
// MariaDB or MySQL name) as a character reserved for internal use, so that a script's result
// tells them from the fillers it pads with; the result is written in the Filler encoding, which
// codes them as grave accents and keeps the fillers.
QString keptGraveAccents(const QString &text);
// Grave accents that pad a compressed name to 25 columns; empty for 25 characters or more.
QString filler25(const QString &compressedName);
// One grave accent per character of the compressed name.
QString spacer(const QString &compressedName);
// The element name of a template's attribute: the template file name's element form, "--a--"
// and the attribute name (templates write it as "Template." and the attribute name).
QString templateAttributeElement(const QString &templateFileName, const QString &attributeName);

// The safe forms of a text from outside (a database's names, a user's descriptions) that
// templates write into generated code. Plain names (letters, digits, "_" and blanks) are their
// own safe forms.
// HTML text: "&", "<", ">", quotes and "\\" as character references, line breaks as "&#13;" and
// "&#10;"; it holds no quote or line break, so it may also stand in a comment or a string.
QString htmlText(const QString &text);
// Text that an ASP.NET server control shows as it stands (a label's text, a grid column's header,
// a validator's message), written in one of the control's attributes: the page parser decodes
// character references there before the control gets the text, so this is the HTML form encoded
// once more, and the control gets and shows the HTML form.
QString controlHtmlText(const QString &text);
// The inside of a VBScript or VB.NET string literal: quotes doubled, line breaks joined in as
// vbCr and vbLf, the characters VB.NET also reads as quotes or line ends joined in through ChrW,
// and "%>" split in two, so the text can end neither the literal, the line nor the page's script
// block.
QString vbLiteralText(const QString &text);
// The inside of a C# string literal: backslashes, quotes and apostrophes escaped, line breaks and
// other control characters as escapes and the ">" of "%>" as one, so the text can end neither the
// literal, the line, a page's data-binding block nor an attribute around it.
QString csLiteralText(const QString &text);
// The element and, after it, its "HTML", "VB" and "CS" safe forms ("<ColumnName>",
// "<HTMLColumnName>", "<VBColumnName>", "<CSColumnName>"), each line ended by CR LF.
QString valueLinesWithSafeForms(const QString &element, const Variant &value);
// The same three as runs, without line ends.
QString valueRunsWithSafeForms(const QString &element, const Variant &value);

// The same pieces appended to a document held as UTF-8 bytes, each value encoded once, straight
// into the buffer. Their bytes are the UTF-8 of the text forms above; appendText adds a text as
// it stands.
void appendText(QByteArray &out, QStringView text);
void appendFillerLine(QByteArray &out, QStringView element, const QString &text);
void appendValueRun(QByteArray &out, QStringView element, const Variant &value);
void appendValueLine(QByteArray &out, QStringView element, const Variant &value);
void appendStartLine(QByteArray &out, QStringView element);
void appendEndLine(QByteArray &out, QStringView element);
void appendValueLinesWithSafeForms(QByteArray &out, QStringView element, const Variant &value);
void appendValueRunsWithSafeForms(QByteArray &out, QStringView element, const Variant &value);
// The safe forms and, after them, the "ControlHTML" form ("<ControlHTMLTableName>"), for the names
// and descriptions that pages show in server controls.
void appendValueLinesWithShownForms(QByteArray &out, QStringView element, const Variant &value);
// The same with the shown forms (HTML, ControlHTML) made of another text than the value's own.
void appendValueLinesWithShownForms(QByteArray &out, QStringView element, const Variant &value, const QString &shownText);
void appendValueRunsWithShownForms(QByteArray &out, QStringView element, const Variant &value);

} // namespace doc
