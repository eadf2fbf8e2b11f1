// The rows of a spreadsheet grid as the plain texts of their cells: element i of the list is
// grid row i + 1, element j of a row is grid column j + 1. The data layer takes grids this way.
#pragma once

#include <QList>
#include <QStringList>

using GridRows = QList<QStringList>;
