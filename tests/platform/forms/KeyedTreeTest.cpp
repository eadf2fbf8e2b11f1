// The keyed tree: keys, the duplicate-key and unknown-parent failures, removal and walks,
// NodeCheck only for the user, a right click that keeps the selection, and the keyboard.
#include "platform/forms/KeyedTree.h"

#include "platform/com/ComError.h"
#include "platform/forms/ImageList.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// These tests drive KeyedTree as its windows do: nodes are added under a parent's key, found again
// by key, and reported through signals when the user checks, clicks or moves to them. The signal
// tests write each signal to a log, so that the order of signals is checked along with their
// content. The last test checks that ImageList, which supplies the pictures named when nodes are
// added, has a distinct one for each key.
TEST(KeyedTree, FindsNodesByKeyAndRefusesDuplicateKeysAndUnknownParents)
{
    KeyedTree tree;
    // An empty parent key puts the node at the top level.
    tree.addNode("", "KProject", "Project - (Web)", "Project");
    tree.addNode("KProject", "KConnections", "Connections", "Connections");
    tree.addNode("KConnections", "con-Shop", "Shop", "Connect");
    tree.addNode("KConnections", "con-Archive", "Archive", "Connect");
    EXPECT_EQ(tree.node("con-Shop")->text(0), "Shop");
    EXPECT_EQ(KeyedTree::keyOf(tree.node("con-Shop")->parent()), "KConnections");
    EXPECT_FALSE(tree.node("con-Shop")->icon(0).isNull());

    struct Case { const char *parent, *key; long number; };
    // The first row uses a parent that exists and has no such child, so a key must be unique in
    // the whole tree and not just among siblings.
    const Case failures[] = {{"KProject", "con-Shop", 35602}, {"KMissing", "new", 35601}};
    for (const Case &c : failures) {
        SCOPED_TRACE(c.key);
        try {
            tree.addNode(c.parent, c.key, "x");
            ADD_FAILURE() << "no failure";
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
    // Neither refused call left a node behind.
    EXPECT_EQ(tree.nodeCount(), 4);

    QTreeWidgetItem *first = tree.node("con-Shop");
    EXPECT_EQ(KeyedTree::firstSibling(tree.node("con-Archive")), first);
    EXPECT_EQ(KeyedTree::nextSibling(first), tree.node("con-Archive"));
    EXPECT_EQ(KeyedTree::nextSibling(tree.node("con-Archive")), nullptr);

    // The two connections go with their parent, and their keys with them: of four nodes only
    // KProject is left.
    tree.removeNode("KConnections");
    EXPECT_FALSE(tree.contains("con-Shop"));
    EXPECT_EQ(tree.nodeCount(), 1);
    tree.addNode("KProject", "con-Shop", "Shop again"); // the key is free again
    tree.clearNodes();
    EXPECT_EQ(tree.nodeCount(), 0);
    // The count of keys and the items in the view are checked separately, since both have to be
    // emptied.
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(KeyedTree, NodeCheckIsRaisedOnlyForTheUsersChecks)
{
    KeyedTree tree;
    tree.setCheckBoxes(true);
    QTreeWidgetItem *group = tree.addNode("", "KTable", "Tables", "Table");
    QTreeWidgetItem *orders = tree.addNode("KTable", "tbl-Orders", "Orders", "Table");
    // The setting applies to nodes added from now on; the two above keep their check boxes.
    tree.setCheckBoxes(false);
    QTreeWidgetItem *message = tree.addNode("", "KNoTables", "nothing");
    EXPECT_TRUE(group->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(message->flags() & Qt::ItemIsUserCheckable);
    // The view draws a box as soon as there is a check state, even an unchecked one, so the state
    // must be absent altogether.
    EXPECT_FALSE(message->data(0, Qt::CheckStateRole).isValid());

    QStringList checked;
    QObject::connect(&tree, &KeyedTree::NodeCheck, [&](QTreeWidgetItem *node) { checked << KeyedTree::keyOf(node); });
    tree.setChecked(orders, true);
    tree.setChecked(group, true);
    // Renaming changes the item's data just as checking does, and must not be taken for a check.
    orders->setText(0, "Orders renamed");
    EXPECT_TRUE(checked.isEmpty());
    EXPECT_TRUE(tree.isChecked(orders));

    // What the view does when the user clicks a check box.
    orders->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(checked, QStringList{"tbl-Orders"});
}

TEST(KeyedTree, ARightClickSelectsTheNodeUnderTheMouseWithoutOpeningIt)
{
    KeyedTree tree;
    tree.resize(300, 200);
    QTreeWidgetItem *project = tree.addNode("", "KProject", "Project", "Project");
    QTreeWidgetItem *other = tree.addNode("", "KDeployment", "Deployment", "Deployment");
    tree.show();
    // Selected before the signals are connected, so that this move does not appear in the log.
    tree.setSelectedNode(project);

    QStringList log;
    QObject::connect(&tree, &KeyedTree::MouseDown, [&](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
        // Records the selection at the moment of the press. This shows that the node under the
        // mouse is already selected when MouseDown is raised, so a handler can act on
        // selectedNode.
        log << QStringLiteral("down %1 with %2 selected").arg(int(button)).arg(KeyedTree::keyOf(tree.selectedNode()));
    });
    QObject::connect(&tree, &KeyedTree::MouseUp, [&](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
        log << QStringLiteral("up %1").arg(int(button));
    });
    QObject::connect(&tree, &KeyedTree::NodeClick, [&](QTreeWidgetItem *node) { log << "click " + KeyedTree::keyOf(node); });
    QObject::connect(&tree, &KeyedTree::NodeKey, [&](QTreeWidgetItem *node, bool activated) {
        log << "moved to " + KeyedTree::keyOf(node) + (activated ? " activated" : "");
    });
    const QPoint onOther = tree.visualItemRect(other).center();
    // Item views receive their mouse events through the viewport, so the click is sent there and
    // not to the tree itself.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, onOther);
    EXPECT_EQ(tree.selectedNode(), other);
    // The 2 is the value of Qt::RightButton. NodeClick is missing from the list, which is what
    // keeps a right click from opening the node.
    EXPECT_EQ(log, (QStringList{"moved to KDeployment", "down 2 with KDeployment selected", "up 2"}));

    // Again on the selected node, and on empty space: the selection stays and only the mouse is reported.
    log.clear();
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, onOther);
    // The two rows stand at the top of a tree 200 pixels high, so this point lies below both.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, QPoint(150, 190));
    EXPECT_EQ(tree.selectedNode(), other);
    EXPECT_EQ(log, (QStringList{"down 2 with KDeployment selected", "up 2", "down 2 with KDeployment selected", "up 2"}));

    log.clear();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(project).center());
    EXPECT_EQ(tree.selectedNode(), project);
    // Only the click is looked for, as a left click also logs its move and its mouse entries.
    EXPECT_TRUE(log.contains("click KProject")) << log.join(", ").toStdString();
}

TEST(KeyedTree, KeysMoveOrActivateANodeAndTheMenuKeysActAsARightClick)
{
    KeyedTree tree;
    tree.resize(300, 200);
    // The project must be expanded, or the Down key would find no child to move to.
    tree.addNode("", "KProject", "Project", "Project")->setExpanded(true);
    tree.addNode("KProject", "KDatabase", "Project Settings", "Properties");
    // The name is wider than the 300 pixels of the tree, so the middle of its row may lie outside
    // the visible part. The menu keys must still report a point on this node.
    tree.addNode("KProject", "KDeployment", "A deployment node whose name is far wider than the tree", "Deployment");
    tree.show();
    tree.setFocus();
    tree.setSelectedNode(tree.node("KProject"));

    QStringList log;
    QObject::connect(&tree, &KeyedTree::NodeKey, [&](QTreeWidgetItem *node, bool activated) {
        log << KeyedTree::keyOf(node) + (activated ? " activated" : " moved");
    });
    QObject::connect(&tree, &KeyedTree::MouseUp, [&](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint at) {
        // Looks up the node from the reported position, so the entry is right only if that point
        // really lies on the selected node.
        log << QStringLiteral("up %1 on %2").arg(int(button)).arg(KeyedTree::keyOf(tree.itemAt(at)));
    });
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Return);
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Space);
    QTest::keyClick(&tree, Qt::Key_Down); // the last node: the selection stays
    // Shift+F10 and the Menu key are reported as the release of the right button, so one handler
    // can open the menu for mouse and keyboard.
    QTest::keyClick(&tree, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(&tree, Qt::Key_Up);
    QTest::keyClick(&tree, Qt::Key_Menu);
    QTest::keyClick(&tree, Qt::Key_F10); // alone it is not the menu key
    // Nine key presses give seven entries: the Down on the last node and the lone F10 add none.
    EXPECT_EQ(log, (QStringList{"KDatabase moved", "KDatabase activated", "KDeployment moved", "KDeployment activated",
                                "up 2 on KDeployment", "KDatabase moved", "up 2 on KDatabase"}));
    // Every node names itself whole in its tool tip.
    EXPECT_EQ(tree.node("KDeployment")->toolTip(0), "A deployment node whose name is far wider than the tree");
}

TEST(ImageList, ServesEveryKeyOfTheWindowsAsA16PixelIcon)
{
    const QStringList windowKeys = {"Template", "Connections", "TableA", "DataMap", "Wizard", "ColumnsA",
                                    "Attribute", "Properties", "Errors", "GlobalProperties", "Info", "Project",
                                    "Table", "Templates", "ProjectSettings", "Tables", "Dropdown", "Deployment",
                                    "Connect", "StoredProc", "Query", "View", "ParentChild", "Validator",
                                    "LightOn", "LightOff"};
    // The first 24 keys must also keep their order. LightOn and LightOff come after them and only
    // have to exist, which the loop below checks.
    EXPECT_EQ(ImageList::keys().mid(0, 24), windowKeys.mid(0, 24));
    for (const QString &key : windowKeys) {
        SCOPED_TRACE(key.toStdString());
        const QIcon icon = ImageList::icon(key);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16));
    }
    // An unknown key gives a null icon and raises no error.
    EXPECT_TRUE(ImageList::icon("NoSuchKey").isNull());
    // Distinct pictures: no two keys share one drawing.
    QSet<QString> seen;
    for (const QString &key : ImageList::keys()) {
        QByteArray bytes;
        // Writes the picture out as bytes, so that equal drawings give equal texts and fall
        // together in the set.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << ImageList::picture(key, 16).toImage();
        seen.insert(QString::fromLatin1(bytes.toBase64()));
    }
    // A drawing used for two keys would leave the set smaller than the list of keys.
    EXPECT_EQ(seen.size(), ImageList::keys().size());
}
