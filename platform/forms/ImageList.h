// The one image list of the windows: plain 16 x 16 icons drawn here, each under a text key
// ("Table", "Connect", "Template" ...). Trees name their node icons by these keys; picture
// buttons take theirs from here too. An unknown key gives a null icon.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace ImageList {
QIcon icon(const QString &key);
// Every key the list serves, the main window's keys first in their stored order.
QStringList keys();
// A larger picture of the same drawing, for picture buttons and the introduction page.
QPixmap picture(const QString &key, int size);
} // namespace ImageList
