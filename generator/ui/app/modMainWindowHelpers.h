// Helpers the windows share: selecting a text box's text, the connection and object type of a
// tree node, and letting one grid column absorb a change of its grid's width.
#pragma once

#include "platform/forms/KeyedTree.h"

#include <QString>

class QLineEdit;
class SpreadGrid;
class QPlainTextEdit;
class QTableView;
class QTreeWidgetItem;

// Tree nodes carry their key (such as "con-Northwind" or "KTable-Orders") in this role of column 0.
inline constexpr int NodeKeyRole = KeyedTree::KeyRole;
QString nodeKey(const QTreeWidgetItem &node);

// Selects the box's whole text; a box without text is left alone.
void SelectAllText(QLineEdit &box);
void SelectAllText(QPlainTextEdit &box);

// The connection name of the nearest node, from node up, whose key starts "con-"; empty when none.
QString GetConnectionFromNode(const QTreeWidgetItem *node);
// "TABLE" for the nearest table or view node from node up, "PROCEDURE" for a stored procedure, else empty.
QString GetNodeObjectType(const QTreeWidgetItem *node);

// Sets the width of column so that it takes up the change of the grid's width against
// referenceGridWidth (twips); referenceColumnWidth is the column's width at that time (pixels).
// Shows the standard error box itself on failure.
void ResizeGridColumn(QTableView &grid, float referenceGridWidth, int column, float referenceColumnWidth);
// The same for a spreadsheet grid, in its own terms: column col (grid coordinates) gets
// baseWidth (grid units) when the grid is originalWidth twips wide and takes every twip more.
void ResizeGridColumn(SpreadGrid &grid, double originalWidth, int col, double baseWidth);
