// Window helpers shared by the generator's windows.
#include "generator/ui/app/modMainWindowHelpers.h"

#include "platform/com/ComError.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SpreadGrid.h"
#include "platform/forms/UiHelpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeWidgetItem>

#include <cmath>

QString nodeKey(const QTreeWidgetItem &node)
{
    // A node without a key gives empty text, which matches none of the prefixes tested below.
    return node.data(0, NodeKeyRole).toString();
}

void SelectAllText(QLineEdit &box)
{
    withTrail(QStringLiteral("Main.SelectAllText"), [&] {
        if (!box.text().isEmpty())
            box.setSelection(0, box.text().size());
    });
}

void SelectAllText(QPlainTextEdit &box)
{
    withTrail(QStringLiteral("Main.SelectAllText"), [&] {
        if (!box.toPlainText().isEmpty())
            box.selectAll();
    });
}

QString GetConnectionFromNode(const QTreeWidgetItem *node)
{
    static const QString prefix = QStringLiteral("con-");
    // A null node skips the loop and gives empty text. Otherwise the walk climbs towards the root
    // and stops at the first match, so "con-Northwind" gives "Northwind".
    for (; node; node = node->parent()) {
        const QString key = nodeKey(*node);
        if (key.startsWith(prefix))
            return key.mid(prefix.size());
    }
    return QString();
}

QString GetNodeObjectType(const QTreeWidgetItem *node)
{
    for (; node; node = node->parent()) {
        const QString key = nodeKey(*node);
        // A view answers as a table does; the comparison is case-sensitive.
        if (key.startsWith(QLatin1String("KTable-")) || key.startsWith(QLatin1String("KView-")))
            return QStringLiteral("TABLE");
        if (key.startsWith(QLatin1String("KProcedure-")))
            return QStringLiteral("PROCEDURE");
    }
    return QString();
}

void ResizeGridColumn(QTableView &grid, float referenceGridWidth, int column, float referenceColumnWidth)
{
    try {
        // A grid without a model counts as having no columns, so any column is refused; the error
        // ends in the box below.
        if (column < 0 || column >= (grid.model() ? grid.model()->columnCount() : 0))
            throw ComError::standard(vbErr::SubscriptOutOfRange, QStringLiteral("Kavogen"));
        const double columnTwips = double(referenceColumnWidth) * 15.0;
        // The sum is in twips, with the pixel width taken at 15 each: a 100 pixel column (1500) in
        // a grid grown from 6000 to 6600 gets 2100.
        const double newTwips = std::nearbyint(double(pixelsToTwips(grid.width())) + columnTwips - double(referenceGridWidth));
        // A grid that shrank by more than the column's width would give a negative result, so the
        // width stops at zero.
        grid.setColumnWidth(column, std::max(0, twipsToPixels(static_cast<int>(newTwips))));
    } catch (const ComError &e) {
        showErrorBox(QStringLiteral("ResizeGridColumn"), QStringLiteral("Main"), e);
    }
}

void ResizeGridColumn(SpreadGrid &grid, double originalWidth, int col, double baseWidth)
{
    try {
        // Both 0 and maxCols itself are accepted here, unlike in the table view, where the column
        // count is already out of range.
        if (col < 0 || col > grid.maxCols())
            throw ComError::standard(vbErr::SubscriptOutOfRange, QStringLiteral("Kavogen"));
        const int baseTwips = grid.colWidthToTwips(baseWidth);
        const double newTwips = std::nearbyint(double(pixelsToTwips(grid.width())) + baseTwips - originalWidth);
        grid.setColWidth(col, std::max(0.0, grid.twipsToColWidth(int(newTwips))));
    } catch (const ComError &e) {
        showErrorBox(QStringLiteral("ResizeGridColumn"), QStringLiteral("Main"), e);
    }
}
