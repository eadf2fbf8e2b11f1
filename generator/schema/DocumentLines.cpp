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
} // namespace

namespace {
// "<element>value</element>" and the given end, built in one buffer of the right size.
QString documentLinesRun(const QString &element, const Variant &value, QLatin1String end)
{
    const QString encoded = EncodeParameterValue(value);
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
    return QString(text).replace(graveAccent, QLatin1String("%60"));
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
        else
            out += c;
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

// UTF-8 of text, with "<", ">" and "&" as "%3C", "%3E" and "%26" when encodeMarkup is set. At
// most three bytes come out per UTF-16 unit, so the room is taken once.
void utf8DocAppend(QByteArray &out, QStringView text, bool encodeMarkup)
{
    if (text.isEmpty())
        return;
    char *p = utf8DocGrow(out, 3 * text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (encodeMarkup && (c == '<' || c == '>' || c == '&')) {
                *p++ = '%';
                *p++ = c == '&' ? '2' : '3';
                *p++ = c == '<' ? 'C' : c == '>' ? 'E' : '6';
            } else {
                *p++ = char(c);
            }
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
    out.resize(p - out.constData());
}

void utf8DocTag(QByteArray &out, QLatin1String open, QStringView prefix, QStringView element)
{
    out.append(open.data(), open.size());
    utf8DocAppend(out, prefix, false);
    utf8DocAppend(out, element, false);
    out.append('>');
}

void utf8DocRun(QByteArray &out, QStringView prefix, QStringView element, QStringView text, bool lineEnd)
{
    utf8DocTag(out, QLatin1String("<"), prefix, element);
    utf8DocAppend(out, text, true);
    utf8DocTag(out, QLatin1String("</"), prefix, element);
    if (lineEnd)
        out.append("\r\n", 2);
}

// The text and its HTML and VB safe forms. Most names hold none of the characters the safe forms
// change, and are then their own safe forms.
void utf8DocSafeForms(QByteArray &out, QStringView element, const Variant &value, bool lineEnd)
{
    const QString text = value.isNull() || value.isEmpty() ? QString() : value.toString();
    utf8DocRun(out, {}, element, value.toString(), lineEnd);
    static const QString special = QStringLiteral("&<>\"'\\\r\n%");
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return special.contains(c); });
    utf8DocRun(out, u"HTML", element, plain ? text : htmlText(text), lineEnd);
    utf8DocRun(out, u"VB", element, plain ? text : vbLiteralText(text), lineEnd);
}

} // namespace

void appendText(QByteArray &out, QStringView text)
{
    utf8DocAppend(out, text, false);
}

void appendEncoded(QByteArray &out, const Variant &value)
{
    utf8DocAppend(out, value.toString(), true);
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
    utf8DocTag(out, QLatin1String("<"), {}, element);
    out.append("\r\n", 2);
}

void appendEndLine(QByteArray &out, QStringView element)
{
    utf8DocTag(out, QLatin1String("</"), {}, element);
    out.append("\r\n", 2);
}

void appendValueLinesWithSafeForms(QByteArray &out, QStringView element, const Variant &value)
{
    utf8DocSafeForms(out, element, value, true);
}

void appendValueRunsWithSafeForms(QByteArray &out, QStringView element, const Variant &value)
{
    utf8DocSafeForms(out, element, value, false);
}

void reserveForObjects(QByteArray &out, qsizetype firstObjectBytes, int objectCount)
{
    if (objectCount > 1)
        out.reserve(out.size() + (firstObjectBytes + 2) * qsizetype(objectCount) * 9 / 8 + 4096);
}

} // namespace doc
