// The repository's writability check, asked before start-up opens the window and before each change.
#include "generator/core/RepositoryWritable.h"

#include "platform/ado/ConnectionString.h"
#include "platform/com/ComError.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Visual Basic's "Path/File access error".
constexpr long PathFileAccessError = 75;
} // namespace

QString repositoryNotWritableText(const QString &path)
{
    return RepositoryNotWritableMessage.arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

QString repositoryNotWritable(const QString &path)
{
    // Asked of the file system each time (no cached answer): a flag or a mode may change while
    // the program runs. The answer counts the immutable flag and read-only mounts too.
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (file.isWritable() && folder.isWritable())
        return QString();
    return repositoryNotWritableText(path);
}

void ensureRepositoryWritable(const QString &connectionString)
{
    const QString path = ado::ConnectionString(connectionString).value(QStringLiteral("Data Source"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString problem = repositoryNotWritable(path);
    if (!problem.isEmpty())
        throw ComError(PathFileAccessError, QStringLiteral("Kavogen"), problem);
}

void writeRepository(const QString &connectionString, const std::function<void()> &write)
{
    try {
        write();
    } catch (const ComError &) {
        ensureRepositoryWritable(connectionString);
        throw;
    }
}
