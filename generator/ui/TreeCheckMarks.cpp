// Putting a refused click on a selection tree back.
#include "generator/ui/TreeCheckMarks.h"

#include "platform/forms/KeyedTree.h"

namespace {

void collectBelow(QTreeWidgetItem *node, QList<QPair<QTreeWidgetItem *, Qt::CheckState>> &marks)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        marks.append({child, child->checkState(0)});
        collectBelow(child, marks);
    }
}

} // namespace

TreeCheckMarks::TreeCheckMarks(KeyedTree &tree, QTreeWidgetItem *node)
    : m_tree(tree), m_node(node),
      m_nodeBefore(node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked)
{
    collectBelow(node, m_below);
}

void TreeCheckMarks::putBack() const
{
    for (const auto &[node, state] : m_below)
        m_tree.setCheckState(node, state);
    // A group's mark follows from its members (it may have been partly checked); a single
    // object's mark is simply the other one.
    if (m_node->childCount() > 0)
        m_tree.syncParentChecks(m_node->child(0));
    else
        m_tree.setCheckState(m_node, m_nodeBefore);
    m_tree.syncParentChecks(m_node);
}
