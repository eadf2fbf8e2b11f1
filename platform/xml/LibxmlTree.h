// A libxml2 tree seen through the few calls the direct pattern walks and the stylesheet runner
// make, which the compact tree answers too: the walks are written once for both.
#pragma once

#include "platform/xml/ElementIndex.h"
#include "platform/xml/LibXml.h"

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace xml {

class LibxmlTree
{
public:
    using Node = xmlNode *;
    static constexpr Node null = nullptr;

    explicit LibxmlTree(xmlDoc *doc) : m_doc(doc) {}

    xmlDoc *doc() const { return m_doc; }
    [[gnu::always_inline]] Node documentNode() const { return reinterpret_cast<xmlNode *>(m_doc); }
    [[gnu::always_inline]] Node firstChild(Node node) const { return node->children; }
    [[gnu::always_inline]] Node nextSibling(Node node) const { return node->next; }
    [[gnu::always_inline]] Node parent(Node node) const { return node->parent; }
    [[gnu::always_inline]] bool canStartAt(Node node) const
    {
        return node && (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE);
    }
    [[gnu::always_inline]] bool isElementNamed(Node node, const QByteArray &name, std::uint32_t) const
    {
        return isElementNamed(node, name);
    }
    [[gnu::always_inline]] bool isElementNamed(Node node, const QByteArray &name) const
    {
        // The first character settles most comparisons without a call.
        return node->type == XML_ELEMENT_NODE && !node->ns && node->name[0] == xmlChar(name.at(0))
            && std::strcmp(reinterpret_cast<const char *>(node->name), name.constData()) == 0;
    }
    // The string value without a copy when it is one text or nothing; else copied into copy.
    std::string_view stringValueView(Node node, QByteArray &copy) const
    {
        if (node->type == XML_ELEMENT_NODE) {
            const xmlNode *child = node->children;
            if (!child)
                return {};
            if (!child->next && (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE))
                return child->content ? std::string_view(reinterpret_cast<const char *>(child->content))
                                      : std::string_view();
        }
        copy = lib::stringValue(node);
        return std::string_view(copy.constData(), size_t(copy.size()));
    }
    void appendStringValue(QByteArray &to, Node node) const
    {
        QByteArray copy;
        const std::string_view text = stringValueView(node, copy);
        to.append(text.data(), qsizetype(text.size()));
    }
    const std::vector<Node> *namedElements(const QByteArray &name, const std::vector<QByteArray> &together) const
    {
        return ElementIndex::elements(m_doc, name, together);
    }

private:
    xmlDoc *m_doc;
};

} // namespace xml
