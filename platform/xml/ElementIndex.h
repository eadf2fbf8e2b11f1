// The elements of a document by name, for paths that start at every element of one name
// ("//A/..."). It is made on first use, for the names asked for, and kept with the tree until
// the tree is freed: every transform of one document shares it. Trees are not changed once
// parsed or built, so the index stays true.
#pragma once

#include "platform/xml/LibXml.h"

#include <QByteArray>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace xml {

class ElementIndex
{
public:
    // The elements named name in document order, or null when one lies inside another (then
    // document order needs the XPath engine). together: names the caller will ask for next,
    // found in the same walk of the tree. The list stays valid while the tree lives.
    static const std::vector<xmlNode *> *elements(xmlDoc *doc, const QByteArray &name,
                                                  const std::vector<QByteArray> &together);

    // Frees the index kept with a tree; the tree's deleter calls it.
    static void release(xmlDoc *doc);

private:
    struct Entry
    {
        std::vector<xmlNode *> nodes;
        bool nested = false;
    };
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace xml
