// Owning handles and text conversion at the libxml2 edge.
#include "platform/xml/LibXml.h"

#include "platform/xml/ElementIndex.h"

#include <mutex>

namespace xml::lib {

// Sets up libxml2 once, mutes its generic messages for a scope, and ties each shared tree to a
// deleter that also frees its element index. emptyDoc() initialises the library before it creates
// a tree.
void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

namespace {
void dropMessage(void *, const char *, ...) {}
} // namespace

QuietGenericErrors::QuietGenericErrors() : m_previous(xmlGenericError), m_previousContext(xmlGenericErrorContext)
{
    xmlSetGenericErrorFunc(nullptr, dropMessage);
}

QuietGenericErrors::~QuietGenericErrors()
{
    // Puts back the saved handler and context, so nested scopes must end in reverse order.
    xmlSetGenericErrorFunc(m_previousContext, m_previous);
}

void FreeDoc::operator()(xmlDoc *p) const
{
    // The index is reached through the document, so it has to go first.
    ElementIndex::release(p);
    xmlFreeDoc(p);
}

std::shared_ptr<xmlDoc> shareDoc(xmlDoc *doc)
{
    return std::shared_ptr<xmlDoc>(doc, FreeDoc());
}

std::shared_ptr<xmlDoc> emptyDoc()
{
    ensureInitialised();
    return shareDoc(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")));
}

QByteArray stringValue(const xmlNode *node)
{
    if (!node)
        return {};
    // The returned string is owned here and freed after its bytes are copied.
    XmlCharPtr value(xmlXPathCastNodeToString(const_cast<xmlNode *>(node)));
    return value ? QByteArray(reinterpret_cast<const char *>(value.get())) : QByteArray();
}

} // namespace xml::lib
