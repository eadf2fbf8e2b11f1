// The main window's own pictures, drawn here: the banner across its top and the picture of the
// introduction page.
#pragma once

#include <QPixmap>
#include <QSize>

QPixmap bannerPicture(QSize size);
QPixmap introductionPicture();
