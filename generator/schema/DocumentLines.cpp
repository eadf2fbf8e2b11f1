// Value lines, block tags and name fillers of the project document.
#include "generator/schema/DocumentLines.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/com/VbConstants.h"

#include <algorithm>
#include <cstring>

namespace doc {

namespace {
const QChar graveAccent(0x60);
// What a name's own grave accent stands as where the column and table scripts read it: a
// character reserved for a program's internal use, which no script writes by itself and which
// keeps the name's length.
constexpr char16_t nameGraveAccent = 0xFDD0;

// The code a character of a value stands as in the document ("%" and two hex digits), or 0 for a
// character that stands as itself. Markup characters and "%" itself are coded so that a value's
// own "%3C", "%15" or "%60" comes back as written; the controls XML cannot hold (and CR, which a
// parser would fold into the line break after it) are coded so that they reach the output
// unchanged; a grave accent is coded unless it is a filler, which the output turns into a blank;
// a name's grave accent as the scripts read it is one again.
char16_t documentCode(char16_t c, Encoding encoding)
{
    if (encoding == Encoding::None)
        return 0;
    switch (c) {
    case '<': case '>': case '&': case '%':
        return c;
    case '`':
        return encoding == Encoding::Text ? c : 0;
    case '\t': case '\n':
        return 0;
    case nameGraveAccent:
        return '`';
    default:
        return c < 0x20 ? c : 0;
    }
}

const char hexDigits[] = "0123456789ABCDEF";
} // namespace

QString documentText(QStringView text, Encoding encoding)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (const char16_t code = documentCode(c.unicode(), encoding)) {
            out += QLatin1Char('%');
            out += QLatin1Char(hexDigits[code >> 4]);
            out += QLatin1Char(hexDigits[code & 0xF]);
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
// "<element>value</element>" and the given end, built in one buffer of the right size.
QString documentLinesRun(const QString &element, const Variant &value, QLatin1String end,
                         Encoding encoding = Encoding::Text)
{
    const QString encoded = documentText(value.toString(), encoding);
    QString out;
    out.reserve(2 * element.size() + encoded.size() + 5 + end.size());
    out += QLatin1Char('<');
    out += element;
    out += QLatin1Char('>');
    out += encoded;
    out += QLatin1String("</");
    out += element;
    out += QLatin1Char('>');
    out += end;
    return out;
}
} // namespace

QString valueRun(const QString &element, const Variant &value)
{
    return documentLinesRun(element, value, QLatin1String());
}

QString valueLine(const QString &element, const Variant &value)
{
    return documentLinesRun(element, value, QLatin1String("\r\n"));
}

QString fillerLine(const QString &element, const QString &text)
{
    return documentLinesRun(element, text, QLatin1String("\r\n"), Encoding::Filler);
}

QString startLine(const QString &element)
{
    return QLatin1Char('<') + element + QLatin1Char('>') + vbCrLf;
}

QString endLine(const QString &element)
{
    return QLatin1String("</") + element + QLatin1Char('>') + vbCrLf;
}

QString keptGraveAccents(const QString &text)
{
    return QString(text).replace(graveAccent, QChar(nameGraveAccent));
}

QString filler25(const QString &compressedName)
{
    return compressedName.size() <= 25 ? QString(25 - compressedName.size(), graveAccent) : QString();
}

QString spacer(const QString &compressedName)
{
    return QString(compressedName.size(), graveAccent);
}

QString templateAttributeElement(const QString &templateFileName, const QString &attributeName)
{
    return MakeXMLName(templateFileName) + QLatin1String("--a--") + attributeName;
}

QString htmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '\\': out += QLatin1String("&#92;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        default: out += c;
        }
    }
    return out;
}

QString controlHtmlText(const QString &text)
{
    return htmlText(htmlText(text));
}

namespace {
// The characters VB.NET reads as a quote or a line end besides '"', CR and LF.
bool documentLinesVbSpecial(char16_t c)
{
    return c == 0x201C || c == 0x201D || c == 0xFF02 || c == 0x0085 || c == 0x2028 || c == 0x2029;
}
} // namespace

QString vbLiteralText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            out += QLatin1String("\"\"");
        else if (c == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('>'))
            out += QLatin1String("%\" & \"");  // "%>" would end the page's script block
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\" & vbCr & \"");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\" & vbLf & \"");
        else if (documentLinesVbSpecial(c.unicode()))
            out += QLatin1String("\" & ChrW(") + QString::number(c.unicode()) + QLatin1String(") & \"");
        else
            out += c;
    }
    return out;
}

QString csLiteralText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c < 0x20 || c == 0x7F || c == 0x0085 || c == 0x2028 || c == 0x2029
                || (c == '>' && i > 0 && text.at(i - 1) == QLatin1Char('%')))
                out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
            else
                out += QChar(c);
        }
    }
    return out;
}

namespace {
QString safeForms(const QString &element, const Variant &value, QLatin1String end)
{
    const QString text = value.isNull() || value.isEmpty() ? QString() : value.toString();
    QString out = documentLinesRun(element, value, end);
    out += documentLinesRun(QStringLiteral("HTML") + element, htmlText(text), end);
    out += documentLinesRun(QStringLiteral("VB") + element, vbLiteralText(text), end);
    out += documentLinesRun(QStringLiteral("CS") + element, csLiteralText(text), end);
    return out;
}
} // namespace

QString valueLinesWithSafeForms(const QString &element, const Variant &value)
{
    return safeForms(element, value, QLatin1String("\r\n"));
}

QString valueRunsWithSafeForms(const QString &element, const Variant &value)
{
    return safeForms(element, value, QLatin1String());
}

namespace {

// Room for at least extra more bytes at the end of out, growing its capacity geometrically.
char *utf8DocGrow(QByteArray &out, qsizetype extra)
{
    const qsizetype size = out.size();
    if (out.capacity() < size + extra)
        out.reserve(std::max(size + extra, out.capacity() * 2));
    out.resize(size + extra);
    return out.data() + size;
}

// For each encoding, whether each ASCII character is coded (see documentCode): the writer looks
// it up rather than asking for every character of every value.
struct CodedAscii
{
    bool coded[4][0x80] = {};
    CodedAscii()
    {
        for (Encoding encoding : {Encoding::Text, Encoding::Filler, Encoding::None}) {
            for (char16_t c = 0; c < 0x80; ++c)
                coded[int(encoding)][c] = documentCode(c, encoding) != 0;
        }
    }
};

// Writes the UTF-8 of text at p in the given encoding (see documentText) and returns the end.
// At most three bytes come out per UTF-16 unit.
char *utf8DocWrite(char *p, QStringView text, Encoding encoding)
{
    static const CodedAscii codedAscii;
    const bool *const coded = codedAscii.coded[int(encoding)];
    const char16_t *const units = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        if (c < 0x80) {
            if (coded[c]) {
                *p++ = '%';
                *p++ = hexDigits[c >> 4];
                *p++ = hexDigits[c & 0xF];
            } else {
                *p++ = char(c);
            }
        } else if (c == nameGraveAccent && encoding != Encoding::None) {
            *p++ = '%';
            *p++ = '6';
            *p++ = '0';
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            // A surrogate without its partner comes out as the text form's conversion gives it.
            const QByteArray lone = text.sliced(i, 1).toUtf8();
            std::memcpy(p, lone.constData(), size_t(lone.size()));
            p += lone.size();
        }
    }
    return p;
}

void utf8DocAppend(QByteArray &out, QStringView text, Encoding encoding)
{
    if (text.isEmpty())
        return;
    char *end = utf8DocWrite(utf8DocGrow(out, 3 * text.size()), text, encoding);
    out.resize(end - out.constData());
}

// "<prefix element>", or "</prefix element>" when closing, written at p.
char *utf8DocWriteTag(char *p, bool closing, QStringView prefix, QStringView element)
{
    *p++ = '<';
    if (closing)
        *p++ = '/';
    p = utf8DocWrite(p, prefix, Encoding::None);
    p = utf8DocWrite(p, element, Encoding::None);
    *p++ = '>';
    return p;
}

// One element with its text, and CR LF after it when lineEnd is set, written in one go.
void utf8DocRun(QByteArray &out, QStringView prefix, QStringView element, QStringView text, bool lineEnd,
                Encoding encoding = Encoding::Text)
{
    const qsizetype tag = 3 * (prefix.size() + element.size()) + 3;
    char *p = utf8DocGrow(out, 2 * tag + 3 * text.size() + 2);
    p = utf8DocWriteTag(p, false, prefix, element);
    p = utf8DocWrite(p, text, encoding);
    p = utf8DocWriteTag(p, true, prefix, element);
    if (lineEnd) {
        *p++ = '\r';
        *p++ = '\n';
    }
    out.resize(p - out.constData());
}

// A tag alone on its line.
void utf8DocTagLine(QByteArray &out, bool closing, QStringView element)
{
    char *p = utf8DocGrow(out, 3 * element.size() + 5);
    p = utf8DocWriteTag(p, closing, {}, element);
    *p++ = '\r';
    *p++ = '\n';
    out.resize(p - out.constData());
}

// The characters the safe forms change (and "%", which starts the "%>" they split).
bool utf8DocChangesInSafeForms(QChar c)
{
    const char16_t u = c.unicode();
    switch (u) {
    case '&': case '<': case '>': case '"': case '\'': case '\\': case '%':
        return true;
    default:
        return u < 0x20 || u == 0x7F || u == 0x0085 || u == 0x2028 || u == 0x2029 || u == 0x201C || u == 0x201D
               || u == 0xFF02;
    }
}

bool utf8DocIsPlain(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), utf8DocChangesInSafeForms);
}

// The text and its HTML, VB and CS safe forms, and its ControlHTML form when the text is shown in
// server controls. Most names hold none of the characters the safe forms change, and are then their
// own safe forms. The forms that pages only show (HTML, ControlHTML) may be of another text than
// the one code works with.
void utf8DocSafeForms(QByteArray &out, QStringView element, const Variant &value, bool lineEnd, bool shown = false,
                      const QString *shownText = nullptr)
{
    const QString text = value.isNull() || value.isEmpty() ? QString() : value.toString();
    const QString &display = shownText ? *shownText : text;
    utf8DocRun(out, {}, element, text, lineEnd);
    const bool plain = utf8DocIsPlain(text);
    const bool plainDisplay = shownText ? utf8DocIsPlain(display) : plain;
    utf8DocRun(out, u"HTML", element, plainDisplay ? display : htmlText(display), lineEnd);
    utf8DocRun(out, u"VB", element, plain ? text : vbLiteralText(text), lineEnd);
    utf8DocRun(out, u"CS", element, plain ? text : csLiteralText(text), lineEnd);
    if (shown)
        utf8DocRun(out, u"ControlHTML", element, plainDisplay ? display : controlHtmlText(display), lineEnd);
}

} // namespace

void appendText(QByteArray &out, QStringView text)
{
    utf8DocAppend(out, text, Encoding::None);
}

void appendFillerLine(QByteArray &out, QStringView element, const QString &text)
{
    utf8DocRun(out, {}, element, text, true, Encoding::Filler);
}

void appendValueRun(QByteArray &out, QStringView element, const Variant &value)
{
    utf8DocRun(out, {}, element, value.toString(), false);
}

void appendValueLine(QByteArray &out, QStringView element, const Variant &value)
{
    utf8DocRun(out, {}, element, value.toString(), true);
}

void appendStartLine(QByteArray &out, QStringView element)
{
    utf8DocTagLine(out, false, element);
}

void appendEndLine(QByteArray &out, QStringView element)
{
    utf8DocTagLine(out, true, element);
}

void appendValueLinesWithSafeForms(QByteArray &out, QStringView element, const Variant &value)
{
    utf8DocSafeForms(out, element, value, true);
}

void appendValueRunsWithSafeForms(QByteArray &out, QStringView element, const Variant &value)
{
    utf8DocSafeForms(out, element, value, false);
}

void appendValueLinesWithShownForms(QByteArray &out, QStringView element, const Variant &value)
{
    utf8DocSafeForms(out, element, value, true, true);
}

void appendValueLinesWithShownForms(QByteArray &out, QStringView element, const Variant &value, const QString &shownText)
{
    utf8DocSafeForms(out, element, value, true, true, &shownText);
}

void appendValueRunsWithShownForms(QByteArray &out, QStringView element, const Variant &value)
{
    utf8DocSafeForms(out, element, value, false, true);
}

} // namespace doc
