/*
 * Makes and opens the folders of a run beneath one directory descriptor, taken in the constructor
 * or, when the folder was absent then, by the first makeFolder at or below it. makeFolder and
 * openFolder ask problem() whether the path still leads to that directory, then split the folder
 * into levels and step down with mkdirat or openat, so that below the root no full path is looked
 * up again. The descriptor stays with the object until its destructor, while one from openFolder
 * belongs to the caller.
 */
#include "generator/engine/OutputRoot.h"

#include "generator/engine/modFolder.h"
#include "platform/com/ComError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long kRootFileAccessError = 75;

int openDirectory(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

[[noreturn]] void cannotMake(const QString &folder, const QString &reason)
{
    throw ComError(kRootFileAccessError, QStringLiteral("modFolder"),
                   QStringLiteral("Path/File access error: cannot create the folder '%1' (%2)").arg(folder, reason));
}

} // namespace

OutputRoot::OutputRoot(const QString &path)
    : m_path(QDir::cleanPath(path))
{
    m_fd = openDirectory(m_path);
    m_found = m_fd >= 0;
}

OutputRoot::~OutputRoot()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString OutputRoot::problem() const
{
    const QString moved = QStringLiteral("the deployment folder '%1' was moved or removed during the run")
                              .arg(QDir::toNativeSeparators(m_path));
    if (m_fd < 0)
        return m_found ? moved : QString();
    // Device and inode together tell one directory from another: a new folder at the same path has
    // another inode, since the open descriptor keeps the old one in use.
    struct stat held {}, atPath {};
    if (::fstat(m_fd, &held) != 0 || ::stat(QFile::encodeName(m_path).constData(), &atPath) != 0
        || held.st_dev != atPath.st_dev || held.st_ino != atPath.st_ino)
        return moved;
    return QString();
}

bool OutputRoot::holds(const QString &path) const
{
    // With the root /out, /out/a/b gives "a/b" and is held, while /other gives "../other" and is
    // not. A folder named "..a" below the root is held too, as only a whole ".." level leads out.
    const QString relative = QDir(m_path).relativeFilePath(QDir::cleanPath(path));
    return !QDir::isAbsolutePath(relative) && relative != QLatin1String("..")
           && !relative.startsWith(QLatin1String("../"));
}

QStringList OutputRoot::levelsOf(const QString &path) const
{
    const QString relative = QDir(m_path).relativeFilePath(QDir::cleanPath(path));
    if (relative == QLatin1String("."))
        return {};
    return relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

void OutputRoot::makeFolder(const QString &folder)
{
    if (!holds(folder)) {
        CreatePath(folder);
        return;
    }
    if (m_fd < 0 && !m_found) {
        // The run had no folder yet: it is made at its path, as any output folder.
        CreatePath(m_path);
        m_fd = openDirectory(m_path);
        if (m_fd < 0)
            cannotMake(folder, QString::fromLocal8Bit(std::strerror(errno)));
        m_found = true;
    }
    // The run's words for every file that would have gone below it.
    if (const QString moved = problem(); !moved.isEmpty())
        throw ComError(kRootFileAccessError, QStringLiteral("modFolder"), moved);
    // Each level is made inside the level above it as held open: should the root move meanwhile,
    // the levels go with it rather than making it anew.
    int at = ::dup(m_fd);
    for (const QString &level : levelsOf(folder)) {
        const QByteArray name = QFile::encodeName(level);
        // A level that exists already is fine; if a plain file has its name, the openat below
        // refuses it because of O_DIRECTORY.
        if (::mkdirat(at, name.constData(), 0777) != 0 && errno != EEXIST) {
            // Kept before the close, which may change errno.
            const int error = errno;
            ::close(at);
            cannotMake(folder, QString::fromLocal8Bit(std::strerror(error)));
        }
        const int next = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        ::close(at);
        if (next < 0)
            cannotMake(folder, QString::fromLocal8Bit(std::strerror(error)));
        at = next;
    }
    ::close(at);
}

int OutputRoot::openFolder(const QString &folder, QString *reason) const
{
    if (const QString moved = problem(); !moved.isEmpty() || m_fd < 0) {
        *reason = moved.isEmpty() ? QString::fromLocal8Bit(std::strerror(ENOENT)) : moved;
        return -1;
    }
    // A duplicate, so that the loop can close each level it leaves while m_fd stays open; for the
    // root itself the duplicate is what the caller gets.
    int at = ::dup(m_fd);
    for (const QString &level : levelsOf(folder)) {
        const int next = ::openat(at, QFile::encodeName(level).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        ::close(at);
        if (next < 0) {
            *reason = QString::fromLocal8Bit(std::strerror(error));
            return -1;
        }
        at = next;
    }
    return at;
}
