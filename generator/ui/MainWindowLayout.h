// The main window's geometry as a function: the controls' places at load (twips), and the
// places that a client size gives them once the window has recorded its load size. Window
// controls are in client coordinates, page controls relative to their page frame. The window
// never lays out below its load size: a smaller client keeps the load layout.
#pragma once

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace MainWindowLayout {

// The client size the window has at the end of loading (an outside size of 10980 by 7650 twips
// less the frame and title bar).
inline constexpr int LoadClientWidth = 10860;
inline constexpr int LoadClientHeight = 7170;

// The fifteen page frames, in the order the page switch walks them.
const QStringList &frameNames();
// The frame each page control stands in ("" for window controls).
QString frameOf(const QString &control);

// Rectangles of every control at load, twips.
const QHash<QString, QRect> &atLoad();

// The rectangles for a client size (twips), computed from the load layout recorded at
// loadClient. Lines are given as rectangles of height 0 (x1 = left, x2 = right, y = top).
// navTreeExtra widens the navigation tree (and the project selector above it) by that many
// twips and moves the pages right; it takes at most the width the client has beyond its load
// size, so that no page gets narrower than at load.
QHash<QString, QRect> forClientSize(QSize client, QSize loadClient = QSize(LoadClientWidth, LoadClientHeight),
                                    int navTreeExtra = 0);
// The most navTreeExtra can take at a client size.
int maxNavTreeExtra(QSize client, QSize loadClient = QSize(LoadClientWidth, LoadClientHeight));

// The client size (twips) the window opens at: the size the user last gave it when one is
// stored (savedClient not empty), otherwise OpeningClientWidth by OpeningClientHeight, which
// shows every page whole; never smaller than the load size, nor larger than room (the screen's
// free area less the window's frame, twips) where room allows the load size.
inline constexpr int OpeningClientWidth = 14400;
inline constexpr int OpeningClientHeight = 9600;
QSize openingClientSize(QSize savedClient, QSize room);

// The width (twips) that the column fitting of a page grid passes as the grid's load width.
int gridLoadWidth(const QString &grid);

} // namespace MainWindowLayout
