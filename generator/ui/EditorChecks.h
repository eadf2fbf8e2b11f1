// What the configuration dialogs check when OK is pressed, apart from their windows: each
// function returns the message to show for the first check that fails, or an empty text.
#pragma once

#include "generator/core/UIDataLayer.h"

#include <QString>
#include <QStringList>

namespace editorChecks {

// Property and attribute editor. The options of a drop-down definition joined by "|", read
// from the first cell down to the first empty one; "FAILED" when one holds "|" or a
// character the names may not hold.
inline const QString ListFailed = QStringLiteral("FAILED");
QString CreateListFromGrid(const QStringList &cells);
// Name and description (the name as typed).
QString attributeMessage(const QString &name, const QString &description);
// The drop-down option list built by CreateListFromGrid.
QString dropdownListMessage(const QString &list);

// Relationship editor: link rows are (from column, join type, to column).
QString relationshipMessage(const QString &name, const QString &relatedTable, const GridRows &linkRows);

// Validator editor: condition rows are (and/or, column, relation, related column or value).
QString validatorMessage(const QString &name, const QString &errorText, const GridRows &conditionRows);

// Lookup editor: list rows are (key, display value).
QString lookupListMessage(const GridRows &listRows);
QString lookupTableMessage(const QString &relatedConnection, const QString &relatedTable,
                           const QString &relatedColumn, const QString &displayColumn);

// A new relationship or validator may not take the name of one the object already has.
QString relationshipExistsMessage();
QString validatorExistsMessage();

} // namespace editorChecks
