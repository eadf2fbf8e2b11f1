// Output folders on a POSIX file system: absolute paths only, a read-only file system refused
// the way a CD-ROM drive is.
#include "generator/engine/modFolder.h"

#include "generator/core/UserQuestions.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("modFolder.");

// The deepest level of path that exists (at worst the root).
QString existingAncestor(const QString &path)
{
    // Walks up one level at a time: for "/out/a/b" with only "/out" present it tries "/out/a/b",
    // "/out/a", then "/out". The root is its own parent, which ends the loop.
    QString at = QDir::cleanPath(path);
    while (!QFileInfo::exists(at)) {
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    return at;
}

bool onReadOnlyFileSystem(const QString &path)
{
    // Asks about the deepest existing level, because statvfs fails on a path that is not there
    // yet. A failed query counts as not read-only, leaving the verdict to the later write attempt.
    struct statvfs info {};
    if (statvfs(QFile::encodeName(existingAncestor(path)).constData(), &info) != 0)
        return false;
    return (info.f_flag & ST_RDONLY) != 0;
}

// Why no file can be made in the folder, or the empty text when one can. The file system's own
// answer to a real attempt counts, not the permission bits: root passes every permission check,
// yet cannot write into /sys or /proc.
QString whyNotWritable(const QString &folder)
{
    // mkstemp overwrites the six X's in this buffer with the name it chose, so the buffer must be
    // writable, and the same buffer then names the file to unlink.
    QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.kavogen-probe-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    ::unlink(probe.constData());
    return QString();
}

} // namespace

QString folderMessages::cannotWrite(const QString &path, const QString &folder, const QString &reason)
{
    // One arg() call fills all three places in a single pass, so a path that itself contains "%2"
    // is not substituted again.
    return QStringLiteral("The folder '%1' cannot be used: nothing can be written into '%2' (%3).")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder), reason);
}

QString folderMessages::fileInTheWay(const QString &path, const QString &file)
{
    return QStringLiteral("The folder '%1' cannot be used: '%2' is a file, not a folder.")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(file));
}

QString CheckFolderRootExists(const QString &path)
{
    return withTrail(kModule + QStringLiteral("CheckFolderRootExists"), [&] {
        if (path.isEmpty())
            return folderMessages::NoPath;
        if (!QDir::isAbsolutePath(path))
            return folderMessages::InvalidPath;
        // The path need not exist yet: what counts is the level where creation would start. If
        // "/out/a" is a file, "/out/a/b" is refused with "/out/a" named as the obstacle.
        const QFileInfo deepest(existingAncestor(path));
        if (!deepest.isDir())
            return folderMessages::fileInTheWay(path, deepest.filePath());
        // Comes before the write attempt, which would also fail on such a file system but give the
        // general message instead of this one.
        if (onReadOnlyFileSystem(path))
            return folderMessages::ReadOnly;
        if (const QString reason = whyNotWritable(deepest.filePath()); !reason.isEmpty())
            return folderMessages::cannotWrite(path, deepest.filePath(), reason);
        return QString();
    });
}

bool CheckFolderExists(const QString &path)
{
    return withTrail(kModule + QStringLiteral("CheckFolderExists"), [&] {
        return !path.isEmpty() && QFileInfo(path).isDir();
    });
}

void CreatePath(const QString &path)
{
    withTrail(kModule + QStringLiteral("CreatePath"), [&] {
        if (!QDir::isAbsolutePath(path))
            throw ComError(folderMessages::InvalidFolderPathNumber, QStringLiteral("modFolder"),
                           folderMessages::InvalidFolderPath);
        // Cleaning first resolves ".." and doubled slashes, so "/out//a/../b" creates "/out" and
        // "/out/b" but no "a". The root alone gives no parts and nothing is done.
        const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString running;
        for (const QString &part : parts) {
            running += QLatin1Char('/') + part;
            // EEXIST from mkdir counts as success, since another process may create the level
            // between this look and the call. The mode 0777 is still narrowed by the process's
            // umask.
            const QFileInfo level(running);
            if (level.isDir())
                continue;
            // A file in the folder's place, or a folder the system will not make, with its reason.
            const int error = level.exists() ? ENOTDIR
                              : ::mkdir(QFile::encodeName(running).constData(), 0777) == 0 || errno == EEXIST ? 0
                                                                                                               : errno;
            // Levels created before the failing one are left in place.
            if (error != 0)
                throw ComError(75, QStringLiteral("modFolder"),
                               QStringLiteral("Path/File access error: cannot create the folder '%1' (%2)")
                                   .arg(running, QString::fromLocal8Bit(std::strerror(error))));
        }
    });
}

bool ConfirmFolderPath(const QString &path, bool *mustCreate)
{
    *mustCreate = false;
    // Runs for existing folders too, so one that takes no new file is refused here before its
    // existence is considered.
    const QString problem = CheckFolderRootExists(path);
    if (!problem.isEmpty()) {
        askUser(problem, vb::OKOnly);
        return false;
    }
    if (CheckFolderExists(path))
        return true;
    const QString question = QStringLiteral("The path '") + path
                             + QStringLiteral("' doesn't exist. Do you want to create it?");
    // Any answer but Yes refuses the path, and mustCreate stays false. On Yes the folder still
    // does not exist when this returns true; the caller has to create it.
    if (askUser(question, vb::YesNo | vb::Question) != vb::Yes)
        return false;
    *mustCreate = true;
    return true;
}

bool ValidateFolderPath(const QString &path)
{
    return withTrail(kModule + QStringLiteral("ValidateFolderPath"), [&] {
        bool mustCreate = false;
        if (!ConfirmFolderPath(path, &mustCreate))
            return false;
        // Creation can fail even after the checks passed, as they tried only the deepest existing
        // level: a new level whose name is too long makes CreatePath raise error 75.
        if (mustCreate)
            CreatePath(path);
        return true;
    });
}
