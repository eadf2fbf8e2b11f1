// A handle on one node of a parsed document. It keeps the document alive, so a node stays valid
// after the document object it came from is gone or reloaded.
#pragma once

#include <QList>
#include <QString>
#include <memory>

struct _xmlDoc;
struct _xmlNode;

namespace xml {

class Node
{
public:
    Node() = default;
    Node(std::shared_ptr<_xmlDoc> doc, _xmlNode *node);

    bool isNull() const { return m_node == nullptr; }
    QString nodeName() const;
    // The string value: the text of the node and of all its descendants, as it stands.
    QString text() const;
    // The node as markup, without an XML declaration.
    QString toXml() const;
    // Patterns of the stylesheet dialect (or plain XPath 1.0), relative to this node.
    // A pattern that does not compile raises a ComError naming it.
    QList<Node> selectNodes(const QString &pattern) const;
    // The first selected node in document order, or a null node.
    Node selectSingleNode(const QString &pattern) const;

    // The node in the parsed tree, for this layer's own use. Null for a null node.
    _xmlNode *handle() const { return m_node; }

private:
    std::shared_ptr<_xmlDoc> m_doc;
    _xmlNode *m_node = nullptr;
};

} // namespace xml
