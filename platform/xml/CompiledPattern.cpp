// Translation and compilation of one pattern.
#include "platform/xml/CompiledPattern.h"

#include "platform/com/ComError.h"
#include "platform/xml/PatternTranslator.h"
#include "platform/xml/Stylesheet.h"
#include "platform/xml/XPathEvaluator.h"

namespace xml {
namespace {
const char *const kInvalidPattern = "The pattern \"%1\" is not valid: %2";
}

// Compiling comes before the direct form is tried, so a pattern that libxml2 rejects raises the
// error even where DirectPath could read it.
CompiledPattern::CompiledPattern(const QString &pattern) : m_text(pattern)
{
    const PatternTranslation translation = PatternTranslator::translate(pattern);
    m_absolute = translation.absolute;
    const lib::QuietGenericErrors quiet;
    lib::XPathContextPtr context = XPathEvaluator::quietContext(nullptr);
    const QByteArray utf8 = translation.xpath.toUtf8();
    // The context must outlive this call, since the error message below is read from it.
    m_expression.reset(xmlXPathCtxtCompile(context.get(), reinterpret_cast<const xmlChar *>(utf8.constData())));
    if (!m_expression)
        throw ComError(vbErr::Unspecified, QString::fromLatin1(kProcessorSource),
                       QString::fromLatin1(kInvalidPattern).arg(pattern, XPathEvaluator::lastMessage(context.get())));
    // Parses the pattern as written, not its translation; without a direct form m_direct stays
    // empty and direct() gives null.
    m_direct = DirectPath::parse(pattern);
}

} // namespace xml
