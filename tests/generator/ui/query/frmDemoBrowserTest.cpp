// The object browser: two lazy folders after connecting, each filled once when it first opens with
// the tables or views and their columns; on PostgreSQL one name in two schemas gives two nodes.
#include "tests/generator/ui/query/QueryChildFixture.h"

#include "platform/forms/UiHelpers.h"

#include <QLabel>

using QueryBrowser = QueryChildFixture;

TEST_F(QueryBrowser, FoldersFillOnceWhenTheyFirstOpen)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    QTreeWidget *tree = child->browserTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    for (const char *key : {"tables", "views"}) {
        QTreeWidgetItem *f = folder(child, key);
        ASSERT_TRUE(f) << key;
        ASSERT_EQ(f->childCount(), 1);
        EXPECT_EQ(f->child(0)->text(0), "Please wait...");
    }
    EXPECT_EQ(folder(child, "tables")->text(0), "Tables");

    QTreeWidgetItem *tables = folder(child, "tables");
    tables->setExpanded(true);
    QStringList names;
    for (int i = 0; i < tables->childCount(); ++i)
        names << tables->child(i)->text(0);
    names.sort();
    EXPECT_EQ(names, QStringList({"Customers", "Order Details", "Orders", "Products"}));
    QTreeWidgetItem *orders = objectNode(child, "tables", "Orders");
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->data(0, Qt::UserRole).toString(), "kOrders");
    EXPECT_EQ(orders->data(0, Qt::UserRole + 1).toString(), "table");
    ASSERT_EQ(orders->childCount(), 4);
    EXPECT_TRUE(orders->child(0)->text(0).startsWith("OrderID (")) << orders->child(0)->text(0).toStdString();
    EXPECT_FALSE(orders->child(0)->text(0).contains("unknown")) << orders->child(0)->text(0).toStdString();
    EXPECT_EQ(frame->statusText(), "Ready");

    // Closing and opening again reads nothing: the nodes are the same ones.
    tables->setExpanded(false);
    tables->setExpanded(true);
    EXPECT_EQ(objectNode(child, "tables", "Orders"), orders);
    EXPECT_EQ(tables->childCount(), 4);

    QTreeWidgetItem *view = objectNode(child, "views", "Order Totals");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->data(0, Qt::UserRole + 1).toString(), "view");
    EXPECT_EQ(folder(child, "views")->childCount(), 1);
}

TEST_F(QueryBrowser, TheSplitterKeepsRoomAboveAndBelow)
{
    frmDemo *child = openSample();
    ASSERT_TRUE(child);
    child->szrProp_Moved(float(pixelsToTwips(child->browser()->height() / 4)), 0);
    EXPECT_NEAR(child->browserTree()->height(),
                child->browser()->height() / 4 - twipsToPixels(255), 2);
    // The property list fills the panel below its label.
    EXPECT_EQ(child->propertyList()->y() + child->propertyList()->height(), child->browser()->height());
    EXPECT_EQ(child->propertyLabel()->y() + child->propertyLabel()->height(), child->propertyList()->y());
}
