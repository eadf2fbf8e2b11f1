// Built-in template texts written out to the templates folder.
#include "generator/builtin/BuiltInTemplateFiles.h"

#include "generator/builtin/TemplateText.h"
#include "platform/com/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList writeMissingTemplateFiles(const QString &folder)
{
    return withTrail(QStringLiteral("writeMissingTemplateFiles"), [&] {
        QStringList written;
        const TemplateText catalogue;
        const QDir dir(folder);
        for (int i = 1; i <= catalogue.Count(); ++i) {
            const QString name = catalogue.TemplateFileName(i);
            const QString path = dir.filePath(name);
            if (QFileInfo::exists(path))
                continue;
            const QByteArray text = catalogue.GetFileText(name).toUtf8();
            QFile file(path);
            // NewOnly: a file that appeared since the test above is the user's and stays.
            const bool opened = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
            if (!opened || file.write(text) != text.size() || !file.flush()) {
                if (opened)
                    file.remove(); // only a half-written file of our own
                throw ComError(vbErr::Unspecified, QStringLiteral("Kavogen"),
                               QStringLiteral("Cannot write the template file '%1'").arg(QDir::toNativeSeparators(path)));
            }
            written << name;
        }
        return written;
    });
}
