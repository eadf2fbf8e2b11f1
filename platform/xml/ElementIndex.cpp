// The per-document index of elements by name.
#include "platform/xml/ElementIndex.h"

#include "platform/xml/DirectPath.h"

#include <algorithm>

namespace xml {

// Answers name lookups from an index hung on the document's _private pointer, walking the tree
// only when the name asked for has no entry yet. That walk also gathers the missing names in
// together, and release() later frees the index.
const std::vector<xmlNode *> *ElementIndex::elements(xmlDoc *doc, const QByteArray &name,
                                                     const std::vector<QByteArray> &together)
{
    if (!doc->_private)
        doc->_private = new ElementIndex;
    auto *index = static_cast<ElementIndex *>(doc->_private);
    const std::lock_guard lock(index->m_mutex);
    auto found = index->m_entries.find(name.toStdString());
    if (found == index->m_entries.end()) {
        std::vector<QByteArray> missing;
        // With B indexed already, a request for A with together {A, B} searches for A alone.
        for (const QByteArray &other : together) {
            if (!index->m_entries.count(other.toStdString()))
                missing.push_back(other);
        }
        // The caller may leave name out of together; adding it guarantees that the lookup after
        // the walk succeeds.
        if (std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
        std::vector<std::vector<xmlNode *>> nodes;
        std::vector<bool> nested;
        DirectPath::collectNamedElements(doc, missing, nodes, nested);
        for (size_t i = 0; i < missing.size(); ++i)
            index->m_entries[missing[i].toStdString()] = Entry{std::move(nodes[i]), nested[i]};
        // Inserting may rehash the map and invalidate iterators, though pointers to stored entries
        // survive.
        found = index->m_entries.find(name.toStdString());
    }
    return found->second.nested ? nullptr : &found->second.nodes;
}

void ElementIndex::release(xmlDoc *doc)
{
    delete static_cast<ElementIndex *>(doc->_private);
    doc->_private = nullptr;
}

} // namespace xml
