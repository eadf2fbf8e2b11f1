// Window screenshots.
#include "platform/forms/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

bool saveScreenshot(QWidget &widget, const QString &path)
{
    QCoreApplication::processEvents();
    widget.ensurePolished();
    const QPixmap picture = widget.grab();
    return !picture.isNull() && picture.save(path, "PNG");
}

QString screenshotIfAsked(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("KAVO_SCREENSHOTS");
    if (folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return saveScreenshot(widget, path) ? path : QString();
}
