// Value lines, block tags and name fillers of the project document.
#include "generator/schema/DocumentLines.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/com/VbConstants.h"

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

} // namespace doc
