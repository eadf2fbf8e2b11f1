// The keyed tree.
#include "platform/forms/KeyedTree.h"

#include "platform/com/ComError.h"
#include "platform/forms/ImageList.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// The errors of a tree's node collection: a key that names no node, a key already used.
constexpr long ElementNotFound = 35601;
constexpr long KeyNotUnique = 35602;
// The check state a node had when last seen, to tell a check click from a text change.
constexpr int SeenCheckRole = Qt::UserRole + 1;
} // namespace

// A tree whose nodes are found by text key through m_nodes, which must match the items in the
// widget at all times. Qt's item signals and input events are turned into NodeCheck, NodeClick,
// NodeKey and mouse signals. Changes made by the code itself raise m_quiet around them, so
// NodeCheck stands for a user's click; being a counter, it can be nested.
KeyedTree::KeyedTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 0 || m_quiet)
            return;
        const QVariant state = item->data(0, Qt::CheckStateRole);
        // itemChanged also fires for text, icon and tool tip changes; those leave the check state
        // equal to the remembered one and are dropped here.
        if (!state.isValid() || item->data(0, SeenCheckRole) == state)
            return;
        // Storing the seen state fires itemChanged again, so the handler is silenced meanwhile.
        ++m_quiet;
        item->setData(0, SeenCheckRole, state);
        --m_quiet;
        emit NodeCheck(item);
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { emit NodeClick(item); });
}

QString KeyedTree::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

// An empty parentKey adds a top-level node. Both key checks come before the item is created, so a
// throw leaves the tree and m_nodes unchanged.
QTreeWidgetItem *KeyedTree::addNode(const QString &parentKey, const QString &key, const QString &text,
                                    const QString &iconKey)
{
    if (m_nodes.contains(key))
        throw ComError(KeyNotUnique, QStringLiteral("KeyedTree"), QStringLiteral("Key is not unique in collection"));
    QTreeWidgetItem *parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = m_nodes.value(parentKey);
        if (!parent)
            throw ComError(ElementNotFound, QStringLiteral("KeyedTree"), QStringLiteral("Element not found"));
    }
    ++m_quiet;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    // A name wider than the tree is cut off; the tool tip shows it whole.
    item->setToolTip(0, text);
    item->setData(0, KeyRole, key);
    if (!iconKey.isEmpty())
        item->setIcon(0, ImageList::icon(iconKey));
    // Nodes added while m_checkBoxes is off get no check state, and setCheckState() skips them
    // later.
    if (m_checkBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, SeenCheckRole, int(Qt::Unchecked));
    } else {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    --m_quiet;
    m_nodes.insert(key, item);
    return item;
}

// Deleting an item deletes its children as well, so the keys of the whole branch must go first, or
// m_nodes would keep dangling pointers.
void KeyedTree::forget(QTreeWidgetItem *node)
{
    for (int i = 0; i < node->childCount(); ++i)
        forget(node->child(i));
    m_nodes.remove(keyOf(node));
}

void KeyedTree::removeNode(const QString &key)
{
    QTreeWidgetItem *item = m_nodes.value(key);
    // An unknown key is ignored here, whereas addNode() throws for an unknown parent.
    if (!item)
        return;
    forget(item);
    delete item;
}

void KeyedTree::clearNodes()
{
    m_nodes.clear();
    ++m_quiet;
    clear();
    --m_quiet;
}

bool KeyedTree::isChecked(const QTreeWidgetItem *node) const
{
    return node && node->checkState(0) == Qt::Checked;
}

void KeyedTree::setChecked(QTreeWidgetItem *node, bool checked)
{
    setCheckState(node, checked ? Qt::Checked : Qt::Unchecked);
}

// Works upwards from the node's parent, so each level sees the already updated state of the one
// below. Children checked and unchecked give a partly checked parent, and a partly checked child
// makes its parent partly checked too.
void KeyedTree::syncParentChecks(QTreeWidgetItem *node)
{
    for (QTreeWidgetItem *parent = node ? node->parent() : nullptr; parent; parent = parent->parent()) {
        bool all = true, some = false;
        for (int i = 0; i < parent->childCount(); ++i) {
            const Qt::CheckState state = parent->child(i)->checkState(0);
            all = all && state == Qt::Checked;
            some = some || state != Qt::Unchecked;
        }
        setCheckState(parent, all ? Qt::Checked : some ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

void KeyedTree::setCheckState(QTreeWidgetItem *node, Qt::CheckState state)
{
    if (!node || !(node->flags() & Qt::ItemIsUserCheckable))
        return;
    ++m_quiet;
    node->setCheckState(0, state);
    // The remembered state must follow, or the next text change on this node would be taken for a
    // check click.
    node->setData(0, SeenCheckRole, int(state));
    --m_quiet;
}

void KeyedTree::setSelectedNode(QTreeWidgetItem *node)
{
    setCurrentItem(node);
}

QTreeWidgetItem *KeyedTree::firstSibling(QTreeWidgetItem *node)
{
    if (!node)
        return nullptr;
    if (QTreeWidgetItem *parent = node->parent())
        return parent->child(0);
    QTreeWidget *tree = node->treeWidget();
    // A node that belongs to no tree counts as its own first sibling.
    return tree ? tree->topLevelItem(0) : node;
}

QTreeWidgetItem *KeyedTree::nextSibling(QTreeWidgetItem *node)
{
    if (!node)
        return nullptr;
    // Children are counted within their parent, top-level nodes within the tree; the last one of
    // either has no next sibling and gives null.
    if (QTreeWidgetItem *parent = node->parent()) {
        const int index = parent->indexOfChild(node);
        return index + 1 < parent->childCount() ? parent->child(index + 1) : nullptr;
    }
    QTreeWidget *tree = node->treeWidget();
    if (!tree)
        return nullptr;
    const int index = tree->indexOfTopLevelItem(node);
    return index + 1 < tree->topLevelItemCount() ? tree->topLevelItem(index + 1) : nullptr;
}

void KeyedTree::mousePressEvent(QMouseEvent *event)
{
    // A right click on a node selects it first, so that a menu shown on the button's release
    // acts on the node under the mouse; on empty space the selection stays.
    if (event->button() == Qt::RightButton) {
        QTreeWidgetItem *under = itemAt(event->position().toPoint());
        if (under && under != currentItem()) {
            setCurrentItem(under);
            emit NodeKey(under, false);
        }
        emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
        // The base class does not get right presses, so it cannot change the selection by its own
        // rules.
        event->accept();
        return;
    }
    // Sent before the base class reacts, so a receiver still sees the selection from before the
    // click.
    emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
    QTreeWidget::mousePressEvent(event);
}

void KeyedTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        // The base class goes first, so for a left click NodeClick comes before Click, and MouseUp
        // follows last.
        QTreeWidget::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            emit Click();
    }
    emit MouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void KeyedTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void KeyedTree::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter on the numeric keypad carries the keypad modifier; without this mask it would not
    // count as a plain key press below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        QTreeWidgetItem *node = currentItem();
        // Scrolling comes first because visualItemRect() depends on the scroll position, and the
        // menu should open on a visible node.
        if (node)
            scrollToItem(node);
        const QPoint at = node ? visualItemRect(node).center() : QPoint(0, 0);
        // The keyboard request is sent as a right press and release, so receivers need no separate
        // path for it.
        emit MouseDown(Qt::RightButton, Qt::NoModifier, at);
        emit MouseUp(Qt::RightButton, Qt::NoModifier, at);
        event->accept();
        return;
    }
    // Kept just to compare with the current item afterwards, and not dereferenced, as handling the
    // key may change the tree.
    QTreeWidgetItem *before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem *now = currentItem();
    if (!now)
        return;
    // NodeKey carries true for Enter or Space on the current node and false when a key moved to
    // another node.
    const bool activates = modifiers == Qt::NoModifier
                           && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
    // Enter stays unhandled, so that in a dialog it still presses the default button.
    if (activates)
        emit NodeKey(now, true);
    else if (now != before)
        emit NodeKey(now, false);
}
