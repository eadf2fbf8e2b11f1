// The splitter bar's two pointers: "SIZE_VERT" (a vertical double line with arrows left and
// right) and "SIZE_HORZ" (a horizontal double line with arrows up and down), 32 x 32,
// black with a white outline, hot spot (15, 15).
#pragma once

#include <QCursor>

QCursor sizeVertCursor();
QCursor sizeHorzCursor();
