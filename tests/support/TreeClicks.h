// Clicks a tree node's check box with the mouse, as the user does: the view toggles the box and
// the tree reports the change.
#pragma once

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

inline void clickCheckBox(QTreeWidget &tree, QTreeWidgetItem *node)
{
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree.scrollToItem(node);
    QStyleOptionViewItem option;
    option.initFrom(tree.viewport());
    option.rect = tree.visualItemRect(node);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    if (!node->icon(0).isNull())
        option.features |= QStyleOptionViewItem::HasDecoration;
    option.decorationSize = tree.iconSize();
    option.text = node->text(0);
    const QRect box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box.center());
}
