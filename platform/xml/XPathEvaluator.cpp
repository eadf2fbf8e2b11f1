// Evaluation of compiled patterns against one document.
#include "platform/xml/XPathEvaluator.h"

#include "platform/com/ComError.h"
#include "platform/xml/Stylesheet.h"

#include <iterator>

#include <libxml/xpathInternals.h>

namespace xml {
namespace {

// Keeps one XPath context per document and runs compiled patterns in it, setting the start node
// before each evaluation. Errors stay in the context, where lastMessage() turns them into text for
// the ComError that evaluate() throws. The context carries state from call to call, so an error is
// cleared once it has been read.
const char *const kEvaluationFailed = "The pattern \"%1\" could not be evaluated: %2";
const char *const kUnknownFailure = "Invalid expression";

// Does nothing on purpose: installed as the context's handler, it takes the place of libxml2's
// printing.
void keepQuiet(void *, xmlErrorPtr) {}

} // namespace

lib::XPathContextPtr XPathEvaluator::quietContext(xmlDoc *doc)
{
    lib::ensureInitialised();
    lib::XPathContextPtr context(xmlXPathNewContext(doc));
    if (!context)
        throw ComError(7, QString::fromLatin1(kProcessorSource), standardErrorText(7));
    context->error = keepQuiet;
    xmlResetError(&context->lastError);
    return context;
}

// Prefers libxml2's own text, then the table by error code, then a general message, so the result
// is never empty.
QString XPathEvaluator::lastMessage(const xmlXPathContext *context)
{
    // libxml2 leaves the message of XPath errors empty and keeps only the code.
    static const char *const messages[] = {
        "Ok", "Number encoding", "Unfinished literal", "Start of literal", "Expected $ for variable reference",
        "Undefined variable", "Invalid predicate", "Invalid expression", "Missing closing curly brace",
        "Unregistered function", "Invalid operand", "Invalid type", "Invalid number of arguments",
        "Invalid context size", "Invalid context position", "Memory allocation error", "Syntax error",
        "Resource error", "Sub resource error", "Undefined namespace prefix", "Encoding error",
        "Char out of XML range", "Invalid or incomplete context", "Stack usage error", "Forbidden variable",
    };
    const QString message = lib::toQString(reinterpret_cast<const xmlChar *>(context->lastError.message)).trimmed();
    if (!message.isEmpty())
        return message;
    // The table is indexed by distance from XML_XPATH_EXPRESSION_OK: a code 7 above it gives
    // "Invalid expression". The test below shuts out index 0, "Ok", and codes of other domains,
    // whose numbers mean something else.
    const int index = context->lastError.code - XML_XPATH_EXPRESSION_OK;
    if (context->lastError.domain == XML_FROM_XPATH && index > 0 && index < int(std::size(messages)))
        return QString::fromLatin1(messages[index]);
    return QString::fromLatin1(kUnknownFailure);
}

XPathEvaluator::XPathEvaluator(xmlDoc *doc) : m_context(quietContext(doc))
{
    // Lets the context reuse result objects between evaluations, with the default limits, which
    // saves allocations when a pattern runs once per loop node.
    xmlXPathContextSetCache(m_context.get(), 1, -1, 0);
}

lib::XPathObjectPtr XPathEvaluator::evaluate(const CompiledPattern &pattern, xmlNode *context)
{
    m_context->node = context;
    lib::XPathObjectPtr result(xmlXPathCompiledEval(pattern.expression(), m_context.get()));
    if (!result) {
        // The message is read before the reset, which frees it. The reset keeps a later failure
        // from reporting this one.
        const QString message = lastMessage(m_context.get());
        xmlResetError(&m_context->lastError);
        throw ComError(vbErr::Unspecified, QString::fromLatin1(kProcessorSource),
                       QString::fromLatin1(kEvaluationFailed).arg(pattern.text(), message));
    }
    // The engine does not promise document order, yet callers take the first node as the first in
    // the document. Sets of one node need no sorting.
    if (result->type == XPATH_NODESET && result->nodesetval && result->nodesetval->nodeNr > 1)
        xmlXPathNodeSetSort(result->nodesetval);
    return result;
}

} // namespace xml
