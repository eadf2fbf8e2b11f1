// The element names a stylesheet can reach in a document, and the part of a document a compact
// parse keeps for such a stylesheet. A stylesheet whose every pattern is a direct path sees only
// the elements its steps and tests name (with their ancestors), and the text of those whose
// string value it reads or compares: the rest of a large document can be left out of the tree
// without changing what the stylesheet writes.
#pragma once

#include <QByteArray>

#include <functional>
#include <set>
#include <string_view>
#include <vector>

namespace xml {

struct ElementNames
{
    // Named by a step or a test: the elements themselves are needed, not their text.
    std::set<QByteArray> walked;
    // Whose string value is read (written or compared): the whole content is needed.
    std::set<QByteArray> read;

    void merge(const ElementNames &other)
    {
        walked.insert(other.walked.begin(), other.walked.end());
        read.insert(other.read.begin(), other.read.end());
    }
};

// Which content of a document a compact parse keeps. The elements at the path scope (names from
// the document element down) keep, of their content, only the elements names.walked or
// names.read name, with the elements between them and the scope element, and the whole content
// of those names.read names; other text inside the scope elements is left out. Everything
// outside the scope elements is kept.
struct ContentFilter
{
    std::vector<QByteArray> scope;
    ElementNames names;
    // When set, called as each scope element ends with the element as the parse read it, whole,
    // in the form CompactTree::copiesUnder rebuilds it from (the tree's name numbers).
    std::function<void(std::string_view recorded)> recordScope;
};

} // namespace xml
