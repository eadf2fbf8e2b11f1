#include "generator/engine/OutputFileWriter.h"

#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr long kPathFileAccessError = 75;

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw ComError(kPathFileAccessError, QStringLiteral("KavoGenGeneral"),
                   QStringLiteral("Path/File access error: cannot write '%1' (%2)").arg(path, reason));
}
} // namespace

void writeOutputFile(const QString &path, const QString &text, bool recycleOld)
{
    QSaveFile file(path);
    // Permissions and owner of an existing file do not matter to a generated file; the direct
    // write fallback would break the promise that the old text survives a failed write.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    const QByteArray bytes = (text + vbCrLf).toUtf8();
    if (file.write(bytes) != bytes.size())
        fail(path, file.errorString());
    if (recycleOld && QFileInfo(path).isFile() && !QFile::moveToTrash(path))
        fail(path, QStringLiteral("the existing file could not be moved to the trash"));
    if (!file.commit())
        fail(path, file.errorString());
}
