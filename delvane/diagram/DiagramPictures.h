// The pictures the diagram pane draws with: the two join-end triangles and the two icons a
// host's control shows while it is dragged over a table box.
#pragma once

#include <QPixmap>

namespace diagram {

// A 4 x 7 pixel black triangle on a transparent ground, its point at the middle row.
QPixmap indicatorPicture(bool pointsLeft);
// 32 x 32 pixel drag icons: an arrow with a dotted drop frame (a drop is taken) and an arrow
// with a crossed circle (a drop is refused).
QPixmap dropAcceptedIcon();
QPixmap dropRefusedIcon();

} // namespace diagram
