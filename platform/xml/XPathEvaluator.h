// Evaluates compiled patterns against one document, with libxml2's messages captured so that a
// failure becomes a ComError naming the pattern instead of console output.
#pragma once

#include "platform/xml/CompiledPattern.h"
#include "platform/xml/LibXml.h"

#include <QString>

namespace xml {

class XPathEvaluator
{
public:
    explicit XPathEvaluator(xmlDoc *doc);

    // The result with any node set in document order. context: the node patterns start from.
    lib::XPathObjectPtr evaluate(const CompiledPattern &pattern, xmlNode *context);

    // Makes an XPath context whose errors are kept in the context instead of being printed.
    static lib::XPathContextPtr quietContext(xmlDoc *doc);
    // The message of the context's last error, or a general one.
    static QString lastMessage(const xmlXPathContext *context);

private:
    lib::QuietGenericErrors m_quiet;
    lib::XPathContextPtr m_context;
};

} // namespace xml
