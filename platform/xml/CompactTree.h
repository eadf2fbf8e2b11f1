// A read-only tree of elements and text, a fraction of the size of libxml2's: a node is four
// 32-bit numbers and the texts lie together in large blocks. It is made for the large documents
// that stylesheets read (a project document of thousands of tables), which hold elements without
// namespaces or attributes, and text. The stylesheet processor walks it directly for the pattern
// forms it walks; a libxml2 tree of the same document is built from it when another form needs
// the XPath engine. A large tree keeps its blocks past the first few MB in a temporary file (see
// SpillFile), whose pages the owner lets go once read through.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace xml {

class SpillFile;

class CompactTree
{
public:
    using Node = std::uint32_t;
    static constexpr Node null = 0xFFFFFFFFu;
    static constexpr Node document = 0; // the document node, parent of the document element

    CompactTree();
    ~CompactTree();
    CompactTree(const CompactTree &) = delete;
    CompactTree &operator=(const CompactTree &) = delete;

    // Where the blocks of trees built from now on go: the heap up to heapBytes of blocks, then
    // regions of one temporary file in folder (the system's temporary folder when empty); the
    // heap again where no such file can be made.
    struct Spilling
    {
        std::size_t heapBytes = std::size_t(1) << 20;
        QString folder;
    };
    static Spilling spilling();
    static void setSpilling(const Spilling &spilling);

    // Building, in document order. Text given in several parts between two tags is one node.
    // A tree that outgrows its 32-bit numbers throws std::length_error.
    void startElement(std::string_view name);
    // The same for a name given by its number (see nameNumber).
    void startElement(std::uint32_t nameNumber);
    // The number of a name, given to it when first seen.
    std::uint32_t nameNumber(std::string_view name);
    void appendText(std::string_view text);
    void endElement();
    // Ends the building: the last text becomes a node, the spare room is given back.
    void finish();

    // Reading. Nodes are numbered in document order; null stands for no node.
    Node documentNode() const { return document; }
    Node documentElement() const;
    // Whether a relative pattern may start at the node: an element or the document.
    bool canStartAt(Node node) const { return node != null && !isText(node); }
    // The walks of the stylesheet processor call these for every node they pass: they are kept
    // inline in builds that inline little.
    [[gnu::always_inline]] Node parent(Node node) const { return at(node).parent; }
    [[gnu::always_inline]] Node firstChild(Node node) const
    {
        // Nodes are numbered in document order: a node's first child comes right after it.
        const Node next = node + 1;
        return next < m_count && at(next).parent == node ? next : null;
    }
    [[gnu::always_inline]] Node nextSibling(Node node) const { return at(node).next; }
    [[gnu::always_inline]] bool isElement(Node node) const { return node != document && !(at(node).name & kTextFlag); }
    [[gnu::always_inline]] bool isText(Node node) const { return node != document && (at(node).name & kTextFlag); }
    // Whether the node is an element of the given name.
    [[gnu::always_inline]] bool isElementNamed(Node node, const QByteArray &name) const
    {
        if (!isElement(node))
            return false;
        const NameRef &own = m_nameTable[at(node).name];
        const char *wanted = name.constData();
        return own.text[0] == wanted[0] && std::strcmp(own.text, wanted) == 0;
    }
    // The same with the name's hash (hashOf), which settles most comparisons at once.
    [[gnu::always_inline]] bool isElementNamed(Node node, const QByteArray &name, std::uint32_t nameHash) const
    {
        if (!isElement(node) || at(node).textOffset != nameHash)
            return false;
        return std::strcmp(m_nameTable[at(node).name].text, name.constData()) == 0;
    }
    static std::uint32_t hashOf(std::string_view name);
    // A text node's text.
    std::string_view text(Node node) const;
    // The string value of a node: its text and the text of all its descendants.
    void appendStringValue(QByteArray &to, Node node) const;
    QByteArray stringValue(Node node) const;
    // The string value without a copy when the node's only child is one text, or it has none;
    // else the value copied into copy.
    std::string_view stringValueView(Node node, QByteArray &copy) const;
    // The first child element of a name (any name when name is empty), or null.
    Node firstChildElement(Node node, const QByteArray &name = QByteArray()) const;
    Node nextSiblingElement(Node node, const QByteArray &name = QByteArray()) const;
    // The first element of a name in document order, or null.
    Node firstElementNamed(const QByteArray &name) const;

    // The elements named name in document order, or null when one lies inside another. together:
    // names asked for next, found in the same pass. Kept with the tree; safe from any thread.
    const std::vector<Node> *namedElements(const QByteArray &name, const std::vector<QByteArray> &together) const;

    // Drops from memory the pages of the blocks kept in the temporary file; the next read brings
    // them back, nodes and texts unchanged. For the owner once it has read through a part of the
    // tree; not while the tree is built.
    void releaseResidentPages() const;

    // A libxml2 tree of the whole document, marked as a text read as UTF-8 is.
    std::shared_ptr<_xmlDoc> toLibxml() const;
    // A tree whose root element rootName holds copies of the given nodes in their order (null
    // nodes are left out), then the elements recorded (see ContentFilter::recordScope) while this
    // tree was parsed. It shares this tree's names, not its nodes.
    std::shared_ptr<CompactTree> copiesUnder(const QByteArray &rootName, const std::vector<Node> &nodes,
                                             const std::vector<QByteArray> &recorded = {}) const;
    // The kinds of recorded events: a start with its name's number, a text with its length and
    // bytes, an end.
    static constexpr char kRecordedStart = 'S';
    static constexpr char kRecordedText = 'T';
    static constexpr char kRecordedEnd = 'E';

private:
    // Marks a text node (and the document node) in Entry::name; the other bits hold its length.
    static constexpr std::uint32_t kTextFlag = 0x80000000u;
    static constexpr std::uint32_t kNoName = 0xFFFFFFFFu;
    static constexpr std::uint32_t kLongText = 0xFFFFFFFFu;
    static constexpr int kNodeBits = 16;
    static constexpr int kTextBlockBits = 20;

    struct Entry
    {
        Node parent;
        Node next;
        // Elements: the index in m_names. Texts: kTextFlag with the text's length (a long text's
        // length is its string's).
        std::uint32_t name;
        std::uint32_t textOffset; // in the text blocks; kLongText: in m_longTexts; elements: the name's hash
    };

    [[gnu::always_inline]] const Entry &at(Node node) const
    {
        return m_nodeTable[node >> kNodeBits][node & ((1u << kNodeBits) - 1)];
    }
    [[gnu::always_inline]] Entry &at(Node node) { return m_nodeTable[node >> kNodeBits][node & ((1u << kNodeBits) - 1)]; }
    // A name as the walks compare it: its bytes, ending with a zero.
    struct NameRef
    {
        const char *text;
    };
    // Room for one more node, unlinked.
    Node allocate();
    // A full-sized block in the temporary file once the heap holds enough of them, else null.
    void *spilledBlock(std::size_t bytes);
    // A node added as the last child of the open element.
    Node append(Entry entry);
    void flushText();
    std::uint32_t storeText(std::string_view text, Node node);
    // The node after the subtree of node (the count of nodes when none follows).
    Node subtreeEnd(Node node) const;
    void copyChildren(Node from, _xmlDoc *doc, _xmlNode *to) const;
    // Builds the recorded events into the open element.
    void replay(const QByteArray &events);

    // The blocks in the heap; those in m_spill belong to it.
    std::vector<std::unique_ptr<Entry[]>> m_nodes;
    std::vector<Entry *> m_nodeBlocks;
    Entry *const *m_nodeTable = nullptr; // m_nodeBlocks' array, read without a call
    std::uint32_t m_count = 0;
    std::vector<std::unique_ptr<char[]>> m_textHeap;
    std::vector<char *> m_textBlocks;
    std::size_t m_heapBlockBytes = 0; // of full-sized blocks, which are all a block can spill as
    std::unique_ptr<SpillFile> m_spill;
    bool m_spillRefused = false; // no temporary file could be made
    std::uint32_t m_textUsed = 0;     // in the last block
    std::uint32_t m_textCapacity = 0; // of the last block
    std::size_t m_firstBlockCapacity = 0; // nodes the first node block has room for
    std::unordered_map<Node, std::string> m_longTexts;
    // The element names by number; copies of a tree share them until one adds a name.
    struct Names
    {
        std::vector<QByteArray> list;
        std::vector<NameRef> refs;
        std::vector<std::uint32_t> hashes;
        std::unordered_map<std::string, std::uint32_t> numbers;
    };
    std::shared_ptr<Names> m_names;
    const NameRef *m_nameTable = nullptr; // m_names' refs array

    // While building: the open elements, the last child of each, and text not yet a node.
    std::vector<Node> m_open;
    std::vector<Node> m_lastChild;
    std::string m_pendingText;

    struct Named
    {
        std::vector<Node> nodes;
        bool nested = false;
    };
    mutable std::mutex m_namedMutex;
    mutable std::unordered_map<std::string, Named> m_named;
};

} // namespace xml
