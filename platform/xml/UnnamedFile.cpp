// An unnamed temporary file, read and written at offsets without a buffer of the process.
#include "platform/xml/UnnamedFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace xml {

// Owns one descriptor to a file without a name and does all reading and writing by explicit
// offset, so no file position is shared between calls. open() must succeed before the other
// operations; each failure leaves the system's reason in m_error. Closing the descriptor, here or
// in close(), frees the file's storage once no duplicate of it is open.
UnnamedFile::~UnnamedFile()
{
    close();
}

// The source is left with -1, so its destructor does not close the descriptor that moved here.
UnnamedFile::UnnamedFile(UnnamedFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_folder(std::move(other.m_folder)), m_error(std::move(other.m_error))
{
}

UnnamedFile &UnnamedFile::operator=(UnnamedFile &&other) noexcept
{
    // Without this test, assigning an object to itself would close its own file.
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_folder = std::move(other.m_folder);
        m_error = std::move(other.m_error);
    }
    return *this;
}

void UnnamedFile::failed(int error) const
{
    m_error = QString::fromLocal8Bit(std::strerror(error));
}

bool UnnamedFile::open(const QString &folder)
{
    close();
    m_folder = QDir::cleanPath(folder.isEmpty() ? QDir::tempPath() : folder);
    const QByteArray path = QFile::encodeName(m_folder);
    int fd = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only errors that can mean O_TMPFILE is not supported lead to the named file; others, such as
    // a missing folder or denied access, are reported as they are.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: the name goes the moment the file is made.
        QByteArray pattern = path + "/kavogen-XXXXXX";
        // mkostemp writes the chosen name into pattern, which is why unlink can use the same
        // buffer.
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0 && ::unlink(pattern.constData()) != 0) {
            // ::close may change errno, so the reason unlink failed is saved first.
            const int error = errno;
            ::close(fd);
            errno = error;
            fd = -1;
        }
    }
    if (fd < 0) {
        failed(errno);
        return false;
    }
    m_fd = fd;
    return true;
}

void UnnamedFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool UnnamedFile::writeAt(qint64 offset, const char *data, qint64 bytes)
{
    while (bytes > 0) {
        // The system may store less than asked: if 4096 of 10000 bytes go in, the next call writes
        // 5904 bytes from 4096 further on.
        const ssize_t written = ::pwrite(m_fd, data, size_t(bytes), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A return of 0 sets no errno, so a full device is reported in its place.
            failed(written == 0 ? ENOSPC : errno);
            return false;
        }
        data += written;
        offset += written;
        bytes -= written;
    }
    return true;
}

bool UnnamedFile::readAt(qint64 offset, char *data, qint64 bytes) const
{
    while (bytes > 0) {
        const ssize_t read = ::pread(m_fd, data, size_t(bytes), off_t(offset));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0) {
            // Nothing where the file was written: it was cut short from outside.
            failed(read == 0 ? EIO : errno);
            return false;
        }
        data += read;
        offset += read;
        bytes -= read;
    }
    return true;
}

// Growing the file fills the new part with zero bytes; shrinking it drops what lies past size.
bool UnnamedFile::resize(qint64 size)
{
    int result;
    do
        result = ::ftruncate(m_fd, off_t(size));
    while (result != 0 && errno == EINTR);
    if (result != 0)
        failed(errno);
    return result == 0;
}

QString UnnamedFile::description() const
{
    return QStringLiteral("a temporary file in '%1'").arg(m_folder);
}

} // namespace xml
