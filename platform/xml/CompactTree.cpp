// The compact tree: building it in document order, reading it, and copying it into libxml2.
#include "platform/xml/CompactTree.h"

#include "platform/xml/LibXml.h"
#include "platform/xml/SpillFile.h"
#include "platform/xml/XmlParser.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace xml {
namespace {

// Keeps an XML document as fixed-size entries numbered in document order, with names and texts
// stored apart. The building calls, startElement(), appendText() and endElement(), work through
// two parallel stacks, m_open and m_lastChild, which hold the open path and the last child linked
// at each level. Text waits in m_pendingText until the next start or end, so finish() has to come
// before the tree is read. Because a subtree is an unbroken run of numbers, searching, reading
// string values and copying are plain loops up to subtreeEnd(). Large trees move their later
// blocks from the heap to a temporary file.
constexpr const char *kTooLarge = "The document is too large for a compact tree.";
// Texts longer than this are kept on their own rather than in the shared blocks.
constexpr std::size_t kLongTextLength = 256 * 1024;
// Offsets in the blocks are 32-bit: 4095 blocks of 1 MiB, so that no offset is all ones.
constexpr std::size_t kMaxTextBlocks = 4095;

const xmlChar *chars(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

// Guards spillingNow, which all trees in the process share; readers take a copy under the lock.
std::mutex spillingMutex;
CompactTree::Spilling spillingNow;

} // namespace

CompactTree::CompactTree() : m_names(std::make_shared<Names>())
{
    // This has to be the first entry, made while m_open is still empty, so that it gets no parent
    // and the climbs through parent() end here. It has no name number, and kTextFlag stands in its
    // place.
    append(Entry{null, null, kTextFlag, 0});
    m_open.push_back(document);
    m_lastChild.push_back(null);
}

CompactTree::~CompactTree() = default;

CompactTree::Spilling CompactTree::spilling()
{
    const std::lock_guard lock(spillingMutex);
    return spillingNow;
}

void CompactTree::setSpilling(const Spilling &spilling)
{
    const std::lock_guard lock(spillingMutex);
    spillingNow = spilling;
}

// Null tells the caller to use the heap. That is the answer until full-size blocks there would
// exceed heapBytes; with a limit of 3 MiB and 3 MiB in use, the next 1 MiB block opens the file.
// From then on blocks come from the file, until one allocation fails and m_spillRefused sends the
// rest to the heap for good.
void *CompactTree::spilledBlock(std::size_t bytes)
{
    if (m_spillRefused)
        return nullptr;
    if (!m_spill) {
        const Spilling now = spilling();
        if (m_heapBlockBytes + bytes <= now.heapBytes)
            return nullptr;
        m_spill = std::make_unique<SpillFile>(now.folder);
    }
    void *block = m_spill->allocate(bytes);
    if (!block)
        m_spillRefused = true;
    return block;
}

void CompactTree::releaseResidentPages() const
{
    if (m_spill)
        m_spill->releaseResidentPages();
}

CompactTree::Node CompactTree::allocate()
{
    // The number equal to null must not be given to a node, or links to it would read as no link.
    if (m_count == null)
        throw std::length_error(kTooLarge);
    const Node node = m_count;
    // Blocks hold 65,536 nodes, except that the first starts small and grows to that size, so
    // that the many small trees copied out of a large one take little room.
    constexpr std::size_t blockSize = std::size_t(1) << kNodeBits;
    const std::size_t block = node >> kNodeBits;
    if (block == m_nodeBlocks.size() || (block == 0 && node == m_firstBlockCapacity)) {
        // The first block is sized for 64 nodes at node 0, 128 at node 64, and so on, doubling up
        // to 65,536. Node 65,536 then opens block 1 at full size.
        const std::size_t capacity = block > 0 ? blockSize : std::min(blockSize, std::max<std::size_t>(64, 2 * node));
        if (block == 0) {
            // Growing moves the entries of the first block, so a reference to an entry must not be
            // held across allocate().
            auto grown = std::make_unique_for_overwrite<Entry[]>(capacity);
            if (node > 0)
                std::memcpy(grown.get(), m_nodes[0].get(), node * sizeof(Entry));
            m_firstBlockCapacity = capacity;
            m_nodes.resize(1);
            m_nodeBlocks.resize(1);
            m_nodes[0] = std::move(grown);
            m_nodeBlocks[0] = m_nodes[0].get();
            // The first block counts toward the heap limit only once it has reached full size, so
            // small trees add nothing to it.
            if (capacity == blockSize)
                m_heapBlockBytes += blockSize * sizeof(Entry);
        } else if (void *spilled = spilledBlock(blockSize * sizeof(Entry))) {
            // The block filled before is read again only for a few links: its pages go, so
            // that the parse of a large document does not hold it all.
            m_spill->releaseResidentPages(m_nodeBlocks.back());
            // m_nodeBlocks lists the blocks by number wherever they lie, while m_nodes owns just
            // the heap ones. Their indexes therefore stop matching after the first spilled block.
            m_nodeBlocks.push_back(static_cast<Entry *>(spilled));
        } else {
            m_nodes.push_back(std::make_unique_for_overwrite<Entry[]>(capacity));
            m_nodeBlocks.push_back(m_nodes.back().get());
            m_heapBlockBytes += blockSize * sizeof(Entry);
        }
        // The vector may have moved its pointers, so the table is taken afresh after each change.
        m_nodeTable = m_nodeBlocks.data();
    }
    ++m_count;
    return node;
}

CompactTree::Node CompactTree::append(Entry entry)
{
    // Allocation comes first because it may move the entry of the previous sibling, which is
    // linked to the new node just below.
    const Node node = allocate();
    if (!m_open.empty()) {
        entry.parent = m_open.back();
        if (m_lastChild.back() != null)
            at(m_lastChild.back()).next = node;
        m_lastChild.back() = node;
    }
    entry.next = null;
    at(node) = entry;
    return node;
}

// Numbers are given in order of first use and stay fixed, since entries store them in place of the
// name.
std::uint32_t CompactTree::nameNumber(std::string_view name)
{
    const std::string key(name);
    if (const auto found = m_names->numbers.find(key); found != m_names->numbers.end())
        return found->second;
    // Trees made by copiesUnder() share this list. A new name goes into a private copy, so the
    // other trees' lists stay unchanged while the numbers known so far mean the same in both.
    if (m_names.use_count() > 1)
        m_names = std::make_shared<Names>(*m_names);
    const auto number = std::uint32_t(m_names->list.size());
    m_names->numbers.emplace(key, number);
    m_names->list.push_back(QByteArray(name.data(), qsizetype(name.size())));
    m_names->hashes.push_back(hashOf(name));
    // A name's bytes stay where they are when the list grows (and in copies of it).
    m_names->refs.push_back(NameRef{m_names->list.back().constData()});
    m_nameTable = m_names->refs.data();
    return number;
}

void CompactTree::startElement(std::string_view name)
{
    startElement(nameNumber(name));
}

void CompactTree::startElement(std::uint32_t nameNumber)
{
    // Text gathered so far precedes this element, so it must take its number first and become the
    // earlier sibling.
    flushText();
    const Node node = append(Entry{null, null, nameNumber, m_names->hashes[nameNumber]});
    m_open.push_back(node);
    m_lastChild.push_back(null);
}

// Pieces are only collected here: "ab" and "cd" arriving in a row become a single text node
// "abcd", and an empty piece makes no node.
void CompactTree::appendText(std::string_view text)
{
    m_pendingText.append(text);
}

void CompactTree::endElement()
{
    flushText();
    // The document at the bottom of the stack is never popped, so both stacks keep at least one
    // level for append() to use.
    if (m_open.size() > 1) {
        m_open.pop_back();
        m_lastChild.pop_back();
    }
}

void CompactTree::finish()
{
    flushText();
    // Swapping with an empty string gives the buffer's memory back, which clear() would not do.
    std::string().swap(m_pendingText);
}

void CompactTree::flushText()
{
    if (m_pendingText.empty())
        return;
    // The node is made before its text is stored because long texts are filed under the node's
    // number.
    const Node node = append(Entry{null, null, kTextFlag, 0});
    at(node).textOffset = storeText(m_pendingText, node);
    // A text in the blocks keeps its length beside the flag in the name field. A long text leaves
    // that part zero, since its own string knows its length.
    if (at(node).textOffset != kLongText)
        at(node).name = kTextFlag | std::uint32_t(m_pendingText.size());
    if (m_pendingText.capacity() > kLongTextLength)
        std::string().swap(m_pendingText);
    else
        m_pendingText.clear();
}

std::uint32_t CompactTree::storeText(std::string_view text, Node node)
{
    if (text.size() >= null)
        throw std::length_error(kTooLarge);
    if (text.size() > kLongTextLength) {
        m_longTexts.emplace(node, std::string(text));
        return kLongText;
    }
    // Blocks of 1 MiB, except that the first starts small and grows to that size.
    constexpr std::size_t blockSize = std::size_t(1) << kTextBlockBits;
    // A text is never split over two blocks; when it does not fit, the rest of the current block
    // stays unused.
    if (m_textBlocks.empty() || m_textUsed + text.size() > m_textCapacity) {
        if (m_textBlocks.size() == 1 && m_textCapacity < blockSize && m_textUsed + text.size() <= blockSize) {
            // With 1000 bytes used and 100 to add, 1100 rounds up to 2048 and doubles to 4096. The
            // bytes keep their offsets, so entries stay valid, but views into the old block do
            // not.
            const std::size_t capacity = std::min(blockSize, std::bit_ceil(m_textUsed + text.size()) * 2);
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            std::memcpy(grown.get(), m_textHeap[0].get(), m_textUsed);
            m_textHeap[0] = std::move(grown);
            m_textBlocks[0] = m_textHeap[0].get();
            m_textCapacity = std::uint32_t(capacity);
            if (capacity == blockSize)
                m_heapBlockBytes += blockSize;
        } else {
            if (m_textBlocks.size() >= kMaxTextBlocks)
                throw std::length_error(kTooLarge);
            const std::size_t capacity =
                m_textBlocks.empty() ? std::max<std::size_t>(1024, std::bit_ceil(text.size())) : blockSize;
            // The first text block always lies on the heap, so a small tree opens no file on
            // account of its texts.
            void *spilled = m_textBlocks.empty() ? nullptr : spilledBlock(blockSize);
            if (spilled) {
                // Texts are written once: the full block's pages go at once.
                m_spill->releaseResidentPages(m_textBlocks.back());
                m_textBlocks.push_back(static_cast<char *>(spilled));
            } else {
                m_textHeap.push_back(std::make_unique_for_overwrite<char[]>(capacity));
                m_textBlocks.push_back(m_textHeap.back().get());
                if (capacity == blockSize)
                    m_heapBlockBytes += blockSize;
            }
            m_textCapacity = std::uint32_t(capacity);
            m_textUsed = 0;
        }
    }
    std::memcpy(m_textBlocks.back() + m_textUsed, text.data(), text.size());
    // The block number goes above the low 20 bits and the position into them: 5 bytes into the
    // third block gives 2 * 1,048,576 + 5 = 2,097,157. text() splits it the same way.
    const std::uint32_t offset = std::uint32_t((m_textBlocks.size() - 1) << kTextBlockBits) | m_textUsed;
    m_textUsed += std::uint32_t(text.size());
    return offset;
}

std::uint32_t CompactTree::hashOf(std::string_view name)
{
    // FNV-1a.
    std::uint32_t hash = 2166136261u;
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
    // change the hash.
    for (const char c : name)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return hash;
}

CompactTree::Node CompactTree::documentElement() const
{
    return firstChildElement(document);
}

// The view points into the tree's own storage. While the tree is being built it must not be held
// across calls that add text, because the first block may move.
std::string_view CompactTree::text(Node node) const
{
    if (!isText(node))
        return {};
    const Entry &entry = at(node);
    if (entry.textOffset == kLongText)
        return m_longTexts.at(node);
    const char *block = m_textBlocks[entry.textOffset >> kTextBlockBits];
    return std::string_view(block + (entry.textOffset & ((1u << kTextBlockBits) - 1)), entry.name & ~kTextFlag);
}

// With elements a = 1, b = 2, a text in b = 3 and c = 4 beside b, the subtree of b ends at 4, its
// next sibling. For c no node on the way up has a next sibling, so the end is m_count, 5.
CompactTree::Node CompactTree::subtreeEnd(Node node) const
{
    // Everything between a node and the node after its subtree lies inside it.
    for (Node up = node; up != null; up = parent(up)) {
        if (const Node next = nextSibling(up); next != null)
            return next;
    }
    return m_count;
}

void CompactTree::appendStringValue(QByteArray &to, Node node) const
{
    if (isText(node)) {
        const std::string_view own = text(node);
        to.append(own.data(), qsizetype(own.size()));
        return;
    }
    const Node end = subtreeEnd(node);
    // Number order is document order, so the texts at all depths join up correctly without
    // following links.
    for (Node inside = node + 1; inside < end; ++inside) {
        if (isText(inside)) {
            const std::string_view part = text(inside);
            to.append(part.data(), qsizetype(part.size()));
        }
    }
}

QByteArray CompactTree::stringValue(Node node) const
{
    QByteArray value;
    appendStringValue(value, node);
    return value;
}

// Avoids a copy when the value is a single stored text. In the other cases the view may point into
// copy, so the caller must keep copy alive and unchanged while using it.
std::string_view CompactTree::stringValueView(Node node, QByteArray &copy) const
{
    if (isText(node))
        return text(node);
    const Node child = firstChild(node);
    if (child == null)
        return {};
    if (isText(child) && nextSibling(child) == null)
        return text(child);
    copy = stringValue(node);
    return std::string_view(copy.constData(), size_t(copy.size()));
}

// Looks at direct children only; an empty name accepts any element.
CompactTree::Node CompactTree::firstChildElement(Node node, const QByteArray &name) const
{
    for (Node child = firstChild(node); child != null; child = nextSibling(child)) {
        if (isElement(child) && (name.isEmpty() || isElementNamed(child, name)))
            return child;
    }
    return null;
}

CompactTree::Node CompactTree::nextSiblingElement(Node node, const QByteArray &name) const
{
    for (Node sibling = nextSibling(node); sibling != null; sibling = nextSibling(sibling)) {
        if (isElement(sibling) && (name.isEmpty() || isElementNamed(sibling, name)))
            return sibling;
    }
    return null;
}

CompactTree::Node CompactTree::firstElementNamed(const QByteArray &name) const
{
    for (Node node = 1; node < m_count; ++node) {
        if (isElementNamed(node, name))
            return node;
    }
    return null;
}

// Lists are kept as first made, so this must be called only once the tree is complete. An unknown
// name gives an empty list; null means instead that some element of that name lies inside another
// of the same name. The names in together are listed in the same pass, which saves a pass for each
// when they are asked for later.
const std::vector<CompactTree::Node> *CompactTree::namedElements(const QByteArray &name,
                                                                 const std::vector<QByteArray> &together) const
{
    const std::lock_guard lock(m_namedMutex);
    auto found = m_named.find(name.toStdString());
    if (found == m_named.end()) {
        std::vector<std::string> missing;
        for (const QByteArray &other : together) {
            if (!m_named.count(other.toStdString()))
                missing.push_back(other.toStdString());
        }
        if (std::find(missing.begin(), missing.end(), name.toStdString()) == missing.end())
            missing.push_back(name.toStdString());
        // One pass over the nodes for all names, comparing name numbers.
        std::vector<std::uint32_t> indexes;
        for (const std::string &one : missing) {
            const auto known = m_names->numbers.find(one);
            // kNoName stands for a name the tree does not have, so its list stays empty and is
            // remembered as such.
            indexes.push_back(known == m_names->numbers.end() ? kNoName : known->second);
        }
        std::vector<Named> lists(missing.size());
        for (Node node = 1; node < m_count; ++node) {
            // A document kept in a temporary file lets the pages passed go as the pass goes on.
            if ((node & 0x3FFFu) == 0)
                releaseResidentPages();
            const std::uint32_t own = at(node).name;
            if (own & kTextFlag)
                continue;
            for (std::size_t i = 0; i < indexes.size(); ++i) {
                if (own != indexes[i])
                    continue;
                // Climbs the ancestors looking for the same name. One hit settles the whole list,
                // so later elements of that name skip the climb.
                for (Node up = parent(node); up != document && !lists[i].nested; up = parent(up))
                    lists[i].nested = at(up).name == own;
                lists[i].nodes.push_back(node);
            }
        }
        for (std::size_t i = 0; i < missing.size(); ++i)
            m_named[missing[i]] = std::move(lists[i]);
        found = m_named.find(name.toStdString());
    }
    return found->second.nested ? nullptr : &found->second.nodes;
}

void CompactTree::copyChildren(Node from, xmlDoc *doc, xmlNode *to) const
{
    // The nodes inside from are the ones numbered after it up to the node after its subtree;
    // each is added to the copy of its parent, which was made before it.
    const Node end = subtreeEnd(from);
    std::vector<std::pair<Node, xmlNode *>> open{{from, to}};
    for (Node node = from + 1; node < end; ++node) {
        const Node up = at(node).parent;
        // The stack holds the copies on the path to the current node. Moving from a deep node to
        // one higher up drops the finished ones; from is the ancestor of every node here, so the
        // bottom pair remains.
        while (open.back().first != up)
            open.pop_back();
        if (isText(node)) {
            const std::string_view own = text(node);
            xmlAddChild(open.back().second, xmlNewDocTextLen(doc, chars(own.data()), int(own.size())));
            continue;
        }
        // The name goes in whole, without a namespace; its bytes end in the zero that libxml2
        // expects.
        xmlNode *element = xmlNewDocNode(doc, nullptr, chars(m_nameTable[at(node).name].text), nullptr);
        xmlAddChild(open.back().second, element);
        open.emplace_back(node, element);
    }
}

std::shared_ptr<xmlDoc> CompactTree::toLibxml() const
{
    std::shared_ptr<xmlDoc> doc = lib::emptyDoc();
    XmlParser::markAsReadAsUtf8(doc.get());
    // xmlDoc begins with the same common fields as xmlNode, which lets the document serve as the
    // parent of the top nodes.
    copyChildren(document, doc.get(), reinterpret_cast<xmlNode *>(doc.get()));
    return doc;
}

std::shared_ptr<CompactTree> CompactTree::copiesUnder(const QByteArray &rootName, const std::vector<Node> &nodes,
                                                      const std::vector<QByteArray> &recorded) const
{
    auto copy = std::make_shared<CompactTree>();
    // The copy numbers names as this tree does.
    copy->m_names = m_names;
    // nameNumber() refreshes this table only when it adds a name, so it must be set here for a
    // root name that is already known.
    copy->m_nameTable = m_nameTable;
    copy->startElement(copy->nameNumber(std::string_view(rootName.constData(), size_t(rootName.size()))));
    const Node root = copy->m_open.back();
    Node previous = null;
    for (const Node from : nodes) {
        if (from == null)
            continue;
        // A subtree is a run of nodes: it is copied entry by entry, its links moved by the
        // distance between the two runs and its texts stored again.
        const Node end = subtreeEnd(from);
        const Node start = copy->m_count;
        for (Node node = from; node < end; ++node) {
            // allocate() is used instead of append() because the links are computed below rather
            // than taken from the open path.
            const Node to = copy->allocate();
            Entry entry = at(node);
            // The first subtree starts at 2, after the document and the root. Copied from node 10,
            // a node whose parent was 11 gets 11 - 10 + 2 = 3.
            entry.parent = node == from ? root : entry.parent - from + start;
            // The top node's next sibling lies outside the run, so its link is cleared here and
            // set when the next subtree is copied.
            entry.next = node == from || entry.next == null ? null : entry.next - from + start;
            if (entry.name & kTextFlag)
                entry.textOffset = copy->storeText(text(node), to);
            copy->at(to) = entry;
        }
        if (previous != null)
            copy->at(previous).next = start;
        previous = start;
    }
    // Tells append() what the root's last child is, so that replayed elements are linked after the
    // copied subtrees.
    copy->m_lastChild.back() = previous;
    for (const QByteArray &events : recorded)
        copy->replay(events);
    copy->endElement();
    copy->finish();
    return copy;
}

// Each event is a kind byte; a start adds a 32-bit name number, a text a 32-bit length and its
// bytes, so "ab" takes 1 + 4 + 2 = 7 bytes. Name numbers must come from this tree's numbering.
// Malformed input throws with the events before it already applied.
void CompactTree::replay(const QByteArray &events)
{
    const char *at = events.constData();
    const char *const end = at + events.size();
    const auto number = [&] {
        std::uint32_t value = 0;
        if (end - at < qsizetype(sizeof value))
            throw std::invalid_argument("a recorded element is cut short");
        // The number can start at any byte, so it is copied out rather than read through a cast
        // pointer.
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
        return value;
    };
    while (at < end) {
        const char kind = *at++;
        if (kind == kRecordedStart) {
            const std::uint32_t name = number();
            // startElement() uses the number as an index without a check of its own.
            if (name >= m_names->list.size())
                throw std::invalid_argument("a recorded element names an unknown name");
            startElement(name);
        } else if (kind == kRecordedText) {
            const std::uint32_t length = number();
            if (end - at < qsizetype(length))
                throw std::invalid_argument("a recorded text is cut short");
            appendText(std::string_view(at, length));
            at += length;
        } else if (kind == kRecordedEnd) {
            endElement();
        } else {
            throw std::invalid_argument("a recorded element holds an unknown event");
        }
    }
}

} // namespace xml
