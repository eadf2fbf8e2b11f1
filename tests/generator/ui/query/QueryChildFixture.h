// A query child window connected to the sample database (or the test PostgreSQL server), with
// helpers that drive its browser, diagram and SQL pane as a user would.
#pragma once

#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/ui/query/frmDemo.h"
#include "tests/generator/ui/query/QueryFrameFixture.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

class QueryChildFixture : public QueryFrameFixture
{
protected:
    // Connects a child on connection; nullptr (with a test failure) when that fails.
    frmDemo *openChild(const QString &connection)
    {
        if (!frame->MakeConnection(connection)) {
            ADD_FAILURE() << "cannot connect: " << messages.lastPrompt().toStdString();
            return nullptr;
        }
        return frame->children().last();
    }
    frmDemo *openSample() { return openChild(sampleConnection); }

    static QTreeWidgetItem *folder(frmDemo *child, const QString &key)
    {
        QTreeWidget *tree = child->browserTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
                return tree->topLevelItem(i);
        return nullptr;
    }
    // The node of a table or view (opening its folder first), nullptr when it is not listed.
    static QTreeWidgetItem *objectNode(frmDemo *child, const QString &folderKey, const QString &text)
    {
        QTreeWidgetItem *f = folder(child, folderKey);
        if (!f)
            return nullptr;
        f->setExpanded(true);
        for (int i = 0; i < f->childCount(); ++i)
            if (f->child(i)->text(0) == text)
                return f->child(i);
        return nullptr;
    }
    // Drops a browser node on the diagram as the drag from the tree does.
    static void drop(frmDemo *child, QTreeWidgetItem *node)
    {
        child->browserTree()->setCurrentItem(node);
        child->dvDiagramPane1_DragDrop(child->browserTree(), 100, 100);
    }
    static dvSQLPane *sqlPane(frmDemo *child) { return qobject_cast<dvSQLPane *>(child->pane(2)); }
    static dvDiagramPane *diagram(frmDemo *child) { return qobject_cast<dvDiagramPane *>(child->pane(0)); }
    static void typeSql(frmDemo *child, const QString &sql) { sqlPane(child)->textBox()->setPlainText(sql); }
};
