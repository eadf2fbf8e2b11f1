// Loading documents from text or file and reading them.
#include "platform/xml/Document.h"

#include "platform/xml/LibXml.h"
#include "platform/xml/XmlParser.h"

#include <QFile>

#include <mutex>

namespace xml {
namespace {
// Holds one XML document in either of two forms: a libxml2 tree in m_doc, or a compact tree in
// m_compact, which wins when present. Loads pass their result through keep(), which replaces both,
// and report success from m_error. Node access goes through shared(), so the first such call on a
// compact document converts it to libxml2, while isEmpty() and releaseResidentPages() ask the
// compact tree directly and avoid that cost.
const char *const kCannotOpen = "The file \"%1\" could not be opened: %2";
}

// One instance is shared by all copies of a document, so the flag lets a single conversion serve
// them all; full stays null until then.
struct Document::Compact
{
    std::shared_ptr<const CompactTree> tree;
    std::once_flag built;
    std::shared_ptr<xmlDoc> full;
};

Document::Document() : m_doc(lib::emptyDoc()) {}

void Document::keep(std::shared_ptr<xmlDoc> doc)
{
    // A null doc becomes an empty one, so handle() has a tree to return even after a failed load.
    m_doc = doc ? std::move(doc) : lib::emptyDoc();
    // shared() prefers m_compact, so leaving it set would hide the new tree. Other copies of the
    // document keep their own reference.
    m_compact.reset();
}

const std::shared_ptr<xmlDoc> &Document::shared() const
{
    if (!m_compact)
        return m_doc;
    // Concurrent callers wait here until the one conversion is finished, then read the same tree.
    std::call_once(m_compact->built, [this] { m_compact->full = m_compact->tree->toLibxml(); });
    return m_compact->full;
}

const CompactTree *Document::compactTree() const
{
    return m_compact ? m_compact->tree.get() : nullptr;
}

void Document::releaseResidentPages() const
{
    if (const CompactTree *tree = compactTree())
        tree->releaseResidentPages();
}

bool Document::loadCompactUtf8Pieces(const std::function<bool(QByteArray &)> &next,
                                     const std::function<QByteArray()> &whole, const ContentFilter *filter)
{
    std::shared_ptr<CompactTree> tree = XmlParser::parseCompactPieces(next, whole, m_error, filter);
    // Must come before m_compact is set, because keep() clears it. If parsing gave no tree, the
    // document simply stays empty.
    keep(nullptr);
    if (tree) {
        m_compact = std::make_shared<Compact>();
        m_compact->tree = std::move(tree);
    }
    return !m_error.failed();
}

bool Document::parse(const QByteArray &bytes, const char *encoding)
{
    keep(XmlParser::parse(bytes, encoding, m_error));
    return !m_error.failed();
}

bool Document::loadXml(const QString &text)
{
    keep(XmlParser::parseText(text, m_error));
    return !m_error.failed();
}

bool Document::loadUtf8(const QByteArray &bytes)
{
    keep(XmlParser::parseUtf8(bytes, m_error));
    return !m_error.failed();
}

bool Document::loadUtf8Pieces(const std::function<bool(QByteArray &)> &next, const std::function<QByteArray()> &whole)
{
    keep(XmlParser::parseUtf8Pieces(next, whole, m_error));
    return !m_error.failed();
}

Document Document::withCopies(const QString &rootName, const QList<Node> &nodes)
{
    Document result;
    // A fresh Document has no compact tree, so m_doc is the tree that callers will see.
    xmlDoc *doc = result.m_doc.get();
    // Marked as a parsed text is, so both serialise alike.
    doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar *>("UTF-8"));
    xmlNode *root = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar *>(rootName.toUtf8().constData()), nullptr);
    xmlDocSetRootElement(doc, root);
    for (const Node &node : nodes) {
        // The 1 asks for a deep copy made for doc, so the source node stays in its own tree.
        if (!node.isNull())
            xmlAddChild(root, xmlDocCopyNode(node.handle(), doc, 1));
    }
    return result;
}

Document Document::withCopies(const QByteArray &rootName, const CompactTree &tree,
                              const std::vector<CompactTree::Node> &nodes, const std::vector<QByteArray> &recorded)
{
    Document result;
    result.m_compact = std::make_shared<Compact>();
    // m_doc keeps its empty tree, which goes unread because m_compact is set.
    result.m_compact->tree = tree.copiesUnder(rootName, nodes, recorded);
    return result;
}

bool Document::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        keep(nullptr);
        // Starts from a blank error so that no detail of an earlier parse remains beside the new
        // code and reason.
        m_error = ParseError();
        m_error.errorCode = XML_IO_LOAD_ERROR;
        m_error.reason = QString::fromLatin1(kCannotOpen).arg(path, file.errorString());
        return false;
    }
    // No encoding is passed, which leaves it to be found from the bytes.
    return parse(file.readAll(), nullptr);
}

bool Document::isEmpty() const
{
    if (const CompactTree *tree = compactTree())
        return tree->documentElement() == CompactTree::null;
    return xmlDocGetRootElement(handle()) == nullptr;
}

Node Document::documentElement() const
{
    xmlNode *element = xmlDocGetRootElement(handle());
    return element ? Node(shared(), element) : Node();
}

Node Document::root() const
{
    return Node(shared(), reinterpret_cast<xmlNode *>(handle()));
}

QList<Node> Document::selectNodes(const QString &pattern) const
{
    return root().selectNodes(pattern);
}

Node Document::selectSingleNode(const QString &pattern) const
{
    return root().selectSingleNode(pattern);
}

QString Document::toXml() const
{
    return root().toXml();
}

} // namespace xml
