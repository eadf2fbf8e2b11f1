// Keeping the user's place in a tree across a rebuild.
#include "generator/ui/TreePlace.h"

#include "platform/forms/KeyedTree.h"

#include <QTreeWidgetItemIterator>

TreePlace::TreePlace(const KeyedTree &tree)
    : m_currentKey(KeyedTree::keyOf(tree.currentItem()))
{
    for (QTreeWidgetItemIterator it(const_cast<KeyedTree *>(&tree)); *it; ++it)
        if ((*it)->childCount() > 0)
            m_expanded.insert(KeyedTree::keyOf(*it), (*it)->isExpanded());
}

void TreePlace::restore(KeyedTree &tree) const
{
    for (auto it = m_expanded.cbegin(); it != m_expanded.cend(); ++it)
        if (QTreeWidgetItem *node = tree.node(it.key()))
            node->setExpanded(it.value());
    if (QTreeWidgetItem *current = tree.node(m_currentKey)) {
        // The current node is shown: the nodes above it open.
        for (QTreeWidgetItem *parent = current->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree.setCurrentItem(current);
        tree.scrollToItem(current);
    }
}
