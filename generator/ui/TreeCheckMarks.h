// The check marks of a selection tree's node and of every node below it as they were before the
// user's click, so that a selection the repository refused is shown again as stored.
#pragma once

#include <QList>
#include <QPair>
#include <Qt>

class KeyedTree;
class QTreeWidgetItem;

class TreeCheckMarks
{
public:
    // Taken in the node's check handler: the tree has just changed the node's own mark, and the
    // marks below it still show what the repository holds.
    TreeCheckMarks(KeyedTree &tree, QTreeWidgetItem *node);

    // Shows the node, the nodes below it and those above it as they were before the click.
    void putBack() const;

private:
    KeyedTree &m_tree;
    QTreeWidgetItem *m_node;
    Qt::CheckState m_nodeBefore;
    QList<QPair<QTreeWidgetItem *, Qt::CheckState>> m_below;
};
