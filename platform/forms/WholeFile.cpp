// Whole-file writes: a temporary file beside the target, checked writes, fsync, close, rename.
#include "platform/forms/WholeFile.h"

#include "platform/com/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long DiskFull = 61;
constexpr long PathFileAccessError = 75;

// The file that is written: the target itself, or what a link at the target names, so that a
// link keeps pointing where it did.
QString writtenPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

mode_t modeOf(QFileDevice::Permissions p)
{
    mode_t mode = 0;
    if (p & (QFileDevice::ReadOwner | QFileDevice::ReadUser))
        mode |= S_IRUSR;
    if (p & (QFileDevice::WriteOwner | QFileDevice::WriteUser))
        mode |= S_IWUSR;
    if (p & (QFileDevice::ExeOwner | QFileDevice::ExeUser))
        mode |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        mode |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        mode |= S_IXOTH;
    return mode;
}

// The new file while it is written: removed again unless it took the target's name.
class PendingFile
{
public:
    explicit PendingFile(const QString &target)
    {
        const QFileInfo info(target);
        m_name = QFile::encodeName(info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
        m_openError = m_fd < 0 ? errno : 0;
        m_made = m_fd >= 0;
    }
    ~PendingFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_made && !m_placed)
            ::unlink(m_name.constData());
    }
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    int openError() const { return m_openError; }
    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }
    // Closes the file; the error number of a failed close (a write the disk refused at the end).
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }
    void placed() { m_placed = true; }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_openError = 0;
    bool m_made = false;
    bool m_placed = false;
};

// Writes every byte, resuming after a partial write or an interruption; 0 or the error number.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

int syncFile(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    // A file system that cannot sync (a pipe-like or special one) has written what it could.
    return result == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

} // namespace

void raiseFileWriteError(const QString &path, int error, const QString &source)
{
    const bool full = error == ENOSPC || error == EDQUOT;
    throw ComError(full ? DiskFull : PathFileAccessError, source,
                   QStringLiteral("The file '") + QDir::toNativeSeparators(path)
                       + QStringLiteral("' could not be written: ") + QString::fromLocal8Bit(std::strerror(error)));
}

void writeWholeFile(const QString &path, const QByteArray &bytes, const QString &source,
                    std::optional<QFileDevice::Permissions> permissions)
{
    const QString target = writtenPath(path);
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isFile())
        raiseFileWriteError(path, existing.isDir() ? EISDIR : EINVAL, source);

    PendingFile pending(target);
    if (const int error = pending.openError())
        raiseFileWriteError(path, error, source);

    // The file keeps the permissions it had; a new one gets those asked for, else the user's
    // default (what creating it with 0666 under the user's mask gives).
    mode_t mode;
    struct stat status = {};
    if (::stat(QFile::encodeName(target).constData(), &status) == 0) {
        mode = status.st_mode & 07777;
    } else if (permissions) {
        mode = modeOf(*permissions);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(pending.fd(), mode) != 0)
        raiseFileWriteError(path, errno, source);

    if (const int error = writeAll(pending.fd(), bytes))
        raiseFileWriteError(path, error, source);
    if (const int error = syncFile(pending.fd()))
        raiseFileWriteError(path, error, source);
    if (const int error = pending.close())
        raiseFileWriteError(path, error, source);
    if (::rename(pending.name().constData(), QFile::encodeName(target).constData()) != 0)
        raiseFileWriteError(path, errno, source);
    pending.placed();
}
