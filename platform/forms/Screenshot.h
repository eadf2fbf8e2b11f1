// Renders a window to a PNG file, for looking at windows under the offscreen platform.
#pragma once

#include <QString>

class QImage;
class QWidget;

// Renders widget (with its children) to a PNG at path; false when the file cannot be written.
bool saveScreenshot(QWidget &widget, const QString &path);
// When the environment variable KAVO_SCREENSHOTS names a folder, saves widget there as
// name + ".png" and returns the path; otherwise does nothing and returns an empty text.
QString screenshotIfAsked(QWidget &widget, const QString &name);
// The same for a picture composed by the caller (a window with its pop-up drawn over it).
QString screenshotIfAsked(const QImage &picture, const QString &name);
