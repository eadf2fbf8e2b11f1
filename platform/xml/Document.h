// An XML document over libxml2, or over a compact tree for large documents that stylesheets read.
// Loading never reads a DTD, an external entity or anything from the network: a document type
// declaration is refused. A text that does not parse leaves an empty document and a parse error
// with the parser's code and reason.
#pragma once

#include "platform/xml/CompactTree.h"
#include "platform/xml/ElementNames.h"
#include "platform/xml/Node.h"
#include "platform/xml/ParseError.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct _xmlDoc;

namespace xml {

class Document
{
public:
    Document(); // empty

    // Parse a text. The text is already Unicode, so a declared encoding is not applied.
    // Returns false on a parse error, which parseError() then describes.
    bool loadXml(const QString &text);
    // The same for a text held as UTF-8 bytes.
    bool loadUtf8(const QByteArray &bytes);
    // The same for UTF-8 bytes that arrive in pieces, each ending on a whole character: next
    // fills in the next piece and returns false after the last; whole gives all of them at once.
    bool loadUtf8Pieces(const std::function<bool(QByteArray &)> &next, const std::function<QByteArray()> &whole);
    // The same into a compact tree (see CompactTree), for large documents of elements and text
    // that stylesheets read: anything else in the text is a parse error. The libxml2 tree that
    // handle() and the node API read is built from it when first asked for.
    // filter: the part of the document kept (see ContentFilter); all of it when null.
    bool loadCompactUtf8Pieces(const std::function<bool(QByteArray &)> &next,
                               const std::function<QByteArray()> &whole, const ContentFilter *filter = nullptr);
    // Parse a file (its encoding from its byte-order mark or declaration, UTF-8 by default).
    bool load(const QString &path);
    const ParseError &parseError() const { return m_error; }
    // A new document whose root element, named rootName, holds copies of nodes in their order
    // (nodes of any document; null nodes are left out).
    static Document withCopies(const QString &rootName, const QList<Node> &nodes);
    // The same for nodes of a compact tree (null nodes are left out), as a compact tree.
    // recorded: elements recorded while tree was parsed (see ContentFilter::recordScope), added
    // after the copies.
    static Document withCopies(const QByteArray &rootName, const CompactTree &tree,
                               const std::vector<CompactTree::Node> &nodes,
                               const std::vector<QByteArray> &recorded = {});

    bool isEmpty() const;
    Node documentElement() const;
    // The document node itself: patterns from here start at the root.
    Node root() const;
    QList<Node> selectNodes(const QString &pattern) const;
    Node selectSingleNode(const QString &pattern) const;
    // The whole document as markup, with its declaration.
    QString toXml() const;

    // The parsed tree, for the stylesheet processor. Never null.
    _xmlDoc *handle() const { return shared().get(); }
    // The compact tree of a document loaded as one, else null.
    const CompactTree *compactTree() const;
    // Lets go of the resident pages of a large compact tree (see CompactTree::releaseResidentPages):
    // for the owner once it has read through a part of the document. Nothing for other documents.
    void releaseResidentPages() const;

private:
    struct Compact;
    bool parse(const QByteArray &bytes, const char *encoding);
    void keep(std::shared_ptr<_xmlDoc> doc);
    const std::shared_ptr<_xmlDoc> &shared() const;

    std::shared_ptr<_xmlDoc> m_doc;
    // Copies of a document share its compact tree and the libxml2 tree made from it.
    std::shared_ptr<Compact> m_compact;
    ParseError m_error;
};

} // namespace xml
