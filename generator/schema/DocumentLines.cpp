// Value lines, block tags and name fillers of the project document.
#include "generator/schema/DocumentLines.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/com/VbConstants.h"

namespace doc {

namespace {
const QChar graveAccent(0x60);
} // namespace

QString valueRun(const QString &element, const Variant &value)
{
    return QLatin1Char('<') + element + QLatin1Char('>') + EncodeParameterValue(value) + QLatin1String("</")
           + element + QLatin1Char('>');
}

QString valueLine(const QString &element, const Variant &value)
{
    return valueRun(element, value) + vbCrLf;
}

QString startLine(const QString &element)
{
    return QLatin1Char('<') + element + QLatin1Char('>') + vbCrLf;
}

QString endLine(const QString &element)
{
    return QLatin1String("</") + element + QLatin1Char('>') + vbCrLf;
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

QString sqlEncodedQualifiedName(const QString &storedName)
{
    const QString owner = GetOwnerName(storedName);
    const QString object = SQLEncodeName(GetObjectName(storedName));
    return owner.isEmpty() ? object : SQLEncodeName(owner) + QLatin1Char('.') + object;
}

} // namespace doc
