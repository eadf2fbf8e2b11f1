// Node handles: names, string values, markup and pattern selection.
#include "platform/xml/Node.h"

#include "platform/com/ComError.h"
#include "platform/xml/CompiledPattern.h"
#include "platform/xml/LibXml.h"
#include "platform/xml/Stylesheet.h"
#include "platform/xml/XPathEvaluator.h"

namespace xml {
namespace {
// Turns a handle on a libxml2 node into Qt values: its name, its text, its markup and the nodes a
// pattern selects from it. The handles a selection returns share the document pointer of the node
// they were asked of, so the tree stays alive as long as one of them does. A null handle gives an
// empty name, empty markup and an empty selection.
const char *const kNotANodeSet = "The pattern \"%1\" does not select nodes.";

struct FreeBuffer { void operator()(xmlBuffer *p) const { xmlBufferFree(p); } };
} // namespace

Node::Node(std::shared_ptr<_xmlDoc> doc, _xmlNode *node) : m_doc(std::move(doc)), m_node(node) {}

QString Node::nodeName() const
{
    if (!m_node)
        return {};
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        if (m_node->ns && m_node->ns->prefix)
            return lib::toQString(m_node->ns->prefix) + QLatin1Char(':') + lib::toQString(m_node->name);
        return lib::toQString(m_node->name);
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE: return QStringLiteral("#document");
    default: return lib::toQString(m_node->name);
    }
}

QString Node::text() const
{
    return QString::fromUtf8(lib::stringValue(m_node));
}

QString Node::toXml() const
{
    if (!m_node)
        return {};
    if (m_node->type == XML_DOCUMENT_NODE) {
        xmlChar *memory = nullptr;
        int size = 0;
        xmlDocDumpMemoryEnc(reinterpret_cast<xmlDoc *>(m_node), &memory, &size, "UTF-8");
        // libxml2 leaves freeing the dumped text to the caller, so it gets an owner at once;
        // fromUtf8 copies it before that owner goes.
        lib::XmlCharPtr owned(memory);
        return QString::fromUtf8(reinterpret_cast<const char *>(memory), size);
    }
    std::unique_ptr<xmlBuffer, FreeBuffer> buffer(xmlBufferCreate());
    // Level 0 and format 0 add no indentation, which would otherwise become extra text in the
    // markup.
    xmlNodeDump(buffer.get(), m_doc.get(), m_node, 0, 0);
    return QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer.get())),
                             xmlBufferLength(buffer.get()));
}

QList<Node> Node::selectNodes(const QString &pattern) const
{
    QList<Node> nodes;
    // Returns before the pattern is compiled, so on a null node even a malformed pattern gives an
    // empty list, not an error.
    if (!m_node)
        return nodes;
    const CompiledPattern compiled(pattern);
    XPathEvaluator evaluator(m_doc.get());
    const lib::XPathObjectPtr result = evaluator.evaluate(compiled, m_node);
    if (result->type != XPATH_NODESET)
        throw ComError(vbErr::Unspecified, QString::fromLatin1(kProcessorSource),
                       QString::fromLatin1(kNotANodeSet).arg(pattern));
    if (const xmlNodeSet *set = result->nodesetval) {
        // An upper bound: namespace nodes are counted here but skipped below.
        nodes.reserve(set->nodeNr);
        for (int i = 0; i < set->nodeNr; ++i) {
            // Namespace nodes are copies owned by the result; they cannot outlive it.
            if (set->nodeTab[i]->type != XML_NAMESPACE_DECL)
                nodes.append(Node(m_doc, set->nodeTab[i]));
        }
    }
    return nodes;
}

Node Node::selectSingleNode(const QString &pattern) const
{
    // Evaluates the whole selection and keeps one node, so it costs as much as selectNodes and
    // raises the same errors.
    const QList<Node> nodes = selectNodes(pattern);
    return nodes.isEmpty() ? Node() : nodes.first();
}

} // namespace xml
