// The lock is flock(2) on an open description of the file. Unlike a lock file it names nothing
// that can be left behind or put in its way, and unlike fcntl(2) locks it does not meet the
// byte-range locks SQLite keeps on the same file, nor end when SQLite closes its own handle.
#include "platform/forms/FileLock.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::~FileLock()
{
    unlock();
}

FileLock::Result FileLock::lock(const QString &path)
{
    unlock();
    m_error.clear();
    m_file = QFileInfo(path).canonicalFilePath();
    // Non-blocking, so that a pipe at the path cannot hold start-up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Unavailable;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        m_error = QStringLiteral("not a regular file");
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        m_error = QString::fromLocal8Bit(std::strerror(error));
        return Result::Unavailable;
    }
    m_fd = fd;
    return Result::Locked;
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // closing the only descriptor of the open file ends its lock
    m_fd = -1;
}
