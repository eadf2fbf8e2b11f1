// A query child window connected to the sample database (or the test PostgreSQL server), with
// helpers that drive its browser, diagram and SQL pane as a user would.
#pragma once

#include "delvane/diagram/DiagramGeometry.h"
#include "delvane/diagram/DiagramJoinDrop.h"
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/dvEntityList.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/ui/query/frmDemo.h"
#include "platform/ado/Recordset.h"
#include "tests/generator/ui/query/QueryFrameFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// The rows of a query on cn, read through the data layer, each row's values joined by "|".
inline QStringList sessionRows(ado::Connection &cn, const QString &sql)
{
    ado::Recordset rs;
    rs.open(sql, cn, ado::adOpenStatic);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fields().count(); ++i)
            cells << rs.field(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    rs.close();
    return rows;
}

// Lets the window finish what the last click or key set going (queued calls, repaints, focus).
inline void settleWindow()
{
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
}

// Clicks the check box of a column in a table box of the child's diagram, as the user ticks or
// unticks it.
inline void clickTick(frmDemo *child, dvEntity *table, const QString &column)
{
    auto *diagram = qobject_cast<dvDiagramPane *>(child->pane(0));
    ASSERT_TRUE(diagram && diagram->boxOf(table));
    QListWidget *list = diagram->boxOf(table)->ListView();
    const QList<QListWidgetItem *> rows = list->findItems(column, Qt::MatchExactly);
    ASSERT_FALSE(rows.isEmpty()) << column.toStdString();
    QListWidgetItem *row = rows.first();
    list->scrollToItem(row);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(row);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = row->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// Drops a column row of one box onto a column row of another, as the drag between boxes ends.
inline void dropColumnOnColumn(dvDiagramPane *pane, dvEntity *from, const QString &fromColumn, dvEntity *to, const QString &toColumn)
{
    QMimeData data;
    data.setText(diagram::columnDragText(from->Caption(), from->Items()->Item(Variant(fromColumn))->Index()));
    QListWidget *list = pane->boxOf(to)->ListView();
    const QPoint at = list->visualItemRect(list->item(to->Items()->Item(Variant(toColumn))->Index() - 1)).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
}

// Presses a tool button of the child as the user does.
inline void pressToolButton(frmDemo *child, const QString &key)
{
    QAction *action = child->toolButton(key);
    ASSERT_TRUE(action);
    for (QObject *o : action->associatedObjects())
        if (auto *button = qobject_cast<QToolButton *>(o)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button for " << key.toStdString();
}

// Clicks the design tab of the child (the toolbar's design commands work there only).
inline void clickDesignTab(frmDemo *child)
{
    QTabBar *bar = child->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
}

// Clicks the results tab of the child, where the results grid is.
inline void clickResultsTab(frmDemo *child)
{
    QTabBar *bar = child->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    settleWindow();
}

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
    // Connects a child on connection and runs sql in it from the design tab, as a user does.
    frmDemo *openAndRun(const QString &connection, const QString &sql)
    {
        frmDemo *child = openChild(connection);
        if (!child)
            return nullptr;
        clickDesignTab(child);
        typeSql(child, sql);
        pressToolButton(child, "execute_query");
        return child;
    }

    // Runs sql in the child from the design tab, as a user does; the message it raised, or empty text.
    QString runTyped(frmDemo *child, const QString &sql)
    {
        clickDesignTab(child);
        typeSql(child, sql);
        messages.clear();
        pressToolButton(child, "execute_query");
        return messages.messages().isEmpty() ? QString() : messages.lastPrompt();
    }

    // Runs sql as runTyped does, then moves between the panes as the user does between two
    // statements; the one message it raised, else the rows the grid shows.
    QString runMovingAround(frmDemo *child, const QString &sql)
    {
        const QString said = runTyped(child, sql);
        clickAround(child);
        if (!said.isEmpty())
            return said;
        return child->resultsGrid()->model() ? gridRows(child->resultsGrid()).join(QLatin1String("; ")) : QString();
    }
    // The first value a question answers in the child's own session (its number, say).
    static QString userSessionValue(frmDemo *child, const QString &question)
    {
        return sessionRows(child->userSession(), question).value(0);
    }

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
    // Clicks into the text of the child's SQL pane, as the user does before typing there.
    static void clickSqlPane(frmDemo *child)
    {
        QWidget *text = sqlPane(child)->textBox()->viewport();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, 4));
        settleWindow();
    }
    // Moves between the panes as the user does between two statements: the design tab, the SQL
    // pane, the design tab again.
    static void clickAround(frmDemo *child)
    {
        clickDesignTab(child);
        clickSqlPane(child);
        clickDesignTab(child);
        settleWindow();
    }

};

// The one join of the query, nullptr when it has none or more.
inline dvRelationship *onlyJoin(frmDemo *child)
{
    dvRelationship *join = nullptr;
    int count = 0;
    for (dvEntity *table : *child->designer()->Entities())
        for (dvRelationship *r : *table->Relationships()) {
            join = r;
            ++count;
        }
    return count == 1 ? join : nullptr;
}

// Clicks the middle of the join's line on the diagram, which selects the join.
inline void clickJoinLine(dvDiagramPane *pane, dvRelationship *join)
{
    const auto *line = pane->lineSetOf(join);
    ASSERT_TRUE(line && line->routed);
    const QPoint middle((diagram::toPixels(line->route.hook1.x2) + diagram::toPixels(line->route.hook2.x2)) / 2,
                        (diagram::toPixels(line->route.hook1.y1) + diagram::toPixels(line->route.hook2.y1)) / 2);
    QTest::mouseClick(pane->canvas(), Qt::LeftButton, Qt::NoModifier, middle);
}
