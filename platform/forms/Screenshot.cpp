// Window screenshots.
#include "platform/forms/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// Saves widgets or finished images as PNG files. Both screenshotIfAsked functions get their target
// from askedScreenshotPath, which reads the environment on each call and creates the folder if
// needed. Their empty result means either that no picture was asked for or that saving failed.
bool saveScreenshot(QWidget &widget, const QString &path)
{
    // Runs waiting events first, so that pending layout work is done before the widget is grabbed;
    // other handlers may therefore run inside this call.
    QCoreApplication::processEvents();
    widget.ensurePolished();
    const QPixmap picture = widget.grab();
    return !picture.isNull() && picture.save(path, "PNG");
}

namespace {

// The path a screenshot called name goes to, or an empty text when none is asked for.
QString askedScreenshotPath(const QString &name)
{
    const QString folder = qEnvironmentVariable("KAVO_SCREENSHOTS");
    if (folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

} // namespace

QString screenshotIfAsked(QWidget &widget, const QString &name)
{
    const QString path = askedScreenshotPath(name);
    return !path.isEmpty() && saveScreenshot(widget, path) ? path : QString();
}

QString screenshotIfAsked(const QImage &picture, const QString &name)
{
    const QString path = askedScreenshotPath(name);
    return !path.isEmpty() && !picture.isNull() && picture.save(path, "PNG") ? path : QString();
}
