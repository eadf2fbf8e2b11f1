// A tree whose nodes are found by text keys, the way the windows build their navigation and
// selection trees: nodes are added under a parent key with a key, a text and an icon key of
// the image list. A duplicate key fails with the collection's error, as an unknown parent does.
// Check boxes are a property of the tree at the time a node is added, so a message node added
// while they are off has none. NodeCheck is raised only for the user's clicks; a right click
// selects the node under the mouse, then reports MouseDown and MouseUp. From the keyboard, the
// menu key and Shift+F10 report a right click on the selected node. NodeKey reports the node the
// keys or a right click moved the selection to, or the one Enter or Space was pressed on
// (activated); unlike NodeClick it never means "open this".
#pragma once

#include <QHash>
#include <QTreeWidget>

class KeyedTree : public QTreeWidget
{
    Q_OBJECT

public:
    // The node's key is kept in this role of column 0.
    static constexpr int KeyRole = Qt::UserRole;

    explicit KeyedTree(QWidget *parent = nullptr);

    // Adds a node as the last child of parentKey (empty: a root). Throws ComError 35602 ("Key
    // is not unique in collection") for a key already in the tree and 35601 for an unknown parent.
    QTreeWidgetItem *addNode(const QString &parentKey, const QString &key, const QString &text,
                             const QString &iconKey = QString());
    QTreeWidgetItem *node(const QString &key) const { return m_nodes.value(key); }
    bool contains(const QString &key) const { return m_nodes.contains(key); }
    static QString keyOf(const QTreeWidgetItem *node);
    // Removes the node with its children; an unknown key does nothing.
    void removeNode(const QString &key);
    void clearNodes();
    int nodeCount() const { return int(m_nodes.size()); }

    bool checkBoxes() const { return m_checkBoxes; }
    void setCheckBoxes(bool on) { m_checkBoxes = on; }
    bool isChecked(const QTreeWidgetItem *node) const;
    // Sets a node's check mark without raising NodeCheck.
    void setChecked(QTreeWidgetItem *node, bool checked);
    // The same with a state, which may show a node partly checked.
    void setCheckState(QTreeWidgetItem *node, Qt::CheckState state);
    // Shows each node above node checked when all its children are, partly checked when some
    // are, unchecked when none is (without raising NodeCheck).
    void syncParentChecks(QTreeWidgetItem *node);

    QTreeWidgetItem *selectedNode() const { return currentItem(); }
    void setSelectedNode(QTreeWidgetItem *node);

    // Walks: the first of a node's siblings, the next sibling (nullptr after the last).
    static QTreeWidgetItem *firstSibling(QTreeWidgetItem *node);
    static QTreeWidgetItem *nextSibling(QTreeWidgetItem *node);

signals:
    void NodeClick(QTreeWidgetItem *node);
    void NodeCheck(QTreeWidgetItem *node);
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void NodeKey(QTreeWidgetItem *node, bool activated);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void forget(QTreeWidgetItem *node);

    QHash<QString, QTreeWidgetItem *> m_nodes;
    bool m_checkBoxes = false;
    int m_quiet = 0;
};
