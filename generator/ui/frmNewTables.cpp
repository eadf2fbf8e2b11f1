// The tables page: one connection's extracted objects in a check-box tree; a check selects an
// object for generation at once.
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/QueryWindowHost.h"
#include "generator/ui/TreeCheckMarks.h"
#include "generator/ui/frmNew.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/UiHelpers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <iterator>

namespace {

// Shows the extracted objects of the connection named in lblTableConnection as a tree of up to
// four groups and writes check marks straight to the repository. A node's key carries its meaning:
// a prefix for the kind followed by the object name, both of which the handlers read back.
// PageDisplay_Tables rebuilds the tree from the stored filter and selections, and a changed mark
// stays only when its save succeeds. Clicking a query remembers its name for the double click that
// opens it.
const QString TablesModule = QStringLiteral("frmNew");

// True for a single object, false for a group such as "KTable" or a message node such as
// "KNoTables". Each prefix is four characters long, which the mid(4) calls rely on: "tbl-Orders"
// gives "Orders".
bool isObjectKey(const QString &key)
{
    return key.startsWith(QLatin1String("tbl-")) || key.startsWith(QLatin1String("tvw-"))
        || key.startsWith(QLatin1String("qry-")) || key.startsWith(QLatin1String("pro-"));
}

} // namespace

void frmNew::PageDisplay_Tables()
{
    guardHandler(QStringLiteral("PageDisplay_Tables"), TablesModule, [&] {
        ShowFrame(QStringLiteral("frmTables"));
        KeyedTree &tree = *tvwTables;
        tree.setCheckBoxes(true);
        tree.clearNodes();
        txtTableNameFilter->setText(gUIDataLayer->GetPropertyValue(QStringLiteral("_TableNameFilter"), 0));
        const QString connection = lblTableConnection->text();
        const QString filter = txtTableNameFilter->text();
        struct Group { const char *type, *key, *text, *icon, *prefix; };
        const Group groups[] = {{"TABLE", "KTable", "Tables", "Table", "tbl-"},
                                {"VIEW", "KView", "Views", "View", "tvw-"},
                                {"PROCEDURE", "KProcedure", "Procedures", "StoredProc", "pro-"},
                                {"QUERY", "KQuery", "Queries", "Query", "qry-"}};
        QList<ado::Recordset> results;
        // All four kinds are queried before any node is added, because the message replaces the
        // tree only when every result is empty.
        bool any = false;
        for (const Group &group : groups) {
            results << gUIDataLayer->GetTablesForProject(connection, QString::fromLatin1(group.type), filter);
            any = any || !results.last().eof();
        }
        if (!any) {
            // Objects that the filter hides are not objects never extracted.
            const bool hidden = !filter.isEmpty() && std::any_of(std::begin(groups), std::end(groups), [&](const Group &g) {
                return !gUIDataLayer->GetTablesForProject(connection, QString::fromLatin1(g.type), QString()).eof();
            });
            // A message is not an object and gets no check box; the next display switches the
            // boxes on again.
            tree.setCheckBoxes(false);
            if (hidden)
                tree.addNode(QString(), "KNoMatch", noObjectMatchesFilterText(filter));
            else
                tree.addNode(QString(), "KNoTables", NoTablesText);
            return;
        }
        for (int g = 0; g < 4; ++g) {
            ado::Recordset &objects = results[g];
            if (objects.eof())
                continue;
            const Group &group = groups[g];
            tree.addNode(QString(), group.key, group.text, group.icon)->setExpanded(true);
            for (; !objects.eof(); objects.moveNext()) {
                const QString name = objects.field(QStringLiteral("TableName")).toString();
                const QString key = QString::fromLatin1(group.prefix) + name;
                // The prefix is part of the key, so a table and a view both named Orders,
                // "tbl-Orders" and "tvw-Orders", each get their node.
                if (tree.contains(key))
                    continue; // one name listed twice by the repository shows once
                QTreeWidgetItem *node = tree.addNode(group.key, key, name, group.icon);
                const Variant selected = objects.field(QStringLiteral("Selected"));
                // Null and empty text mean not selected; any other value checks the node.
                tree.setChecked(node, !selected.isNull() && !selected.toString().isEmpty());
                SyncParentNode_Table(node);
            }
        }
    });
}

void frmNew::cmdApplyFilter_Click()
{
    guardHandler(QStringLiteral("cmdApplyFilter_Click"), TablesModule, [&] {
        // A refused filter is not applied: the page shows again the filter that is stored.
        guardSave([&] {
            WaitCursor busy;
            gUIDataLayer->SetPropertyValue(QStringLiteral("_TableNameFilter"), 0, txtTableNameFilter->text());
        });
        WaitCursor busy;
        PageDisplay_Tables();
    });
}

void frmNew::tvwTables_NodeCheck(QTreeWidgetItem *Node)
{
    guardHandler(QStringLiteral("tvwTables_NodeCheck"), TablesModule, [&] {
        const QString connection = lblTableConnection->text();
        const bool checked = tvwTables->isChecked(Node);
        const QString key = KeyedTree::keyOf(Node);
        // Has to be taken before tvwTables_SubNodeCheck changes the children, so that a failed
        // save can put the old marks back.
        const TreeCheckMarks before(*tvwTables, Node);
        // A group: every object below it at once, stored in one go, as Select All does.
        QStringList names;
        if (!isObjectKey(key))
            tvwTables_SubNodeCheck(Node, checked, names);
        const bool saved = guardSave([&] {
            if (isObjectKey(key))
                gUIDataLayer->SetSelectedTable(connection, key.mid(4), checked);
            else
                gUIDataLayer->SetSelectedTables(connection, names, checked);
        });
        if (!saved)
            return before.putBack();
        SyncParentNode_Table(Node);
        LoadNavTree();
    });
}

// Gives every node below Node the same mark and appends the object names, without their prefix, to
// TableNames. The list is not cleared here, so the recursion gathers all levels in one list; a
// nested group is descended into and its own key is not collected.
void frmNew::tvwTables_SubNodeCheck(QTreeWidgetItem *Node, bool Checked, QStringList &TableNames)
{
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem *child = Node->child(i);
        tvwTables->setChecked(child, Checked);
        const QString key = KeyedTree::keyOf(child);
        if (isObjectKey(key))
            TableNames << key.mid(4);
        else
            tvwTables_SubNodeCheck(child, Checked, TableNames);
    }
}

void frmNew::SyncParentNode_Table(QTreeWidgetItem *Node)
{
    // A group shows partly checked when only some of its objects are selected.
    tvwTables->syncParentChecks(Node);
}

// Visits groups and objects alike, so no parent needs syncing afterwards.
void frmNew::setAllChecked(KeyedTree &tree, bool checked)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        tree.setChecked(*it, checked);
}

void frmNew::btnTableAll_Click()
{
    guardHandler(QStringLiteral("btnTableAll_Click"), TablesModule, [&] {
        // The save comes first: if it fails, no mark has been touched and nothing has to be put
        // back, unlike in tvwTables_NodeCheck.
        if (!guardSave([&] { gUIDataLayer->SetSelectAllTables(lblTableConnection->text()); }))
            return;
        setAllChecked(*tvwTables, true);
        LoadNavTree();
    });
}

void frmNew::btnTableNone_Click()
{
    guardHandler(QStringLiteral("btnTableNone_Click"), TablesModule, [&] {
        if (!guardSave([&] { gUIDataLayer->SetDeselectAllTables(lblTableConnection->text()); }))
            return;
        setAllChecked(*tvwTables, false);
        LoadNavTree();
    });
}

// Clicking any other node empties the selected query, so a later double click there does not open
// a query chosen before.
void frmNew::tvwTables_NodeClick(QTreeWidgetItem *Node)
{
    const QString key = KeyedTree::keyOf(Node);
    setSelectedQuery(key.startsWith(QLatin1String("qry-")) ? key.mid(4) : QString());
}

void frmNew::tvwTables_DblClick()
{
    guardHandler(QStringLiteral("tvwTables_DblClick"), TablesModule, [&] {
        if (SelectedQuery().isEmpty())
            return;
        openQueryWindow(this, lblTableConnection->text(), SelectedQuery());
    });
}

// The menu entries follow the selected node, which need not be the one under the pointer. For a
// query extraction is disabled and removal enabled; for a group both are disabled.
void frmNew::tvwTables_MouseUp(Qt::MouseButton Button, QPoint position)
{
    if (Button != Qt::RightButton || tvwTables->topLevelItemCount() == 0)
        return;
    const QString key = KeyedTree::keyOf(tvwTables->selectedNode());
    mnuTableExtract->setEnabled(key.startsWith(QLatin1String("tbl-")) || key.startsWith(QLatin1String("tvw-"))
                                || key.startsWith(QLatin1String("pro-")));
    // Schema removal acts on object nodes only.
    mnuTableDelete->setEnabled(isObjectKey(key));
    // popup needs screen coordinates, so position is converted from those of the viewport.
    mnuTableRC->popup(tvwTables->viewport()->mapToGlobal(position));
}
