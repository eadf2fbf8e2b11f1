#include "generator/engine/OutputFileWriter.h"

#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr long kPathFileAccessError = 75;
// A temporary file is named after its target with this suffix; mkstemp replaces the six X by
// letters and digits.
constexpr char temporarySuffix[] = ".kavo-XXXXXX";

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw ComError(kPathFileAccessError, QStringLiteral("KavoGenGeneral"),
                   QStringLiteral("Path/File access error: cannot write '%1' (%2)").arg(path, reason));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// The batch's entries hold these, so the class has a name of its own rather than living in the
// anonymous namespace.
namespace outputfile {

// The temporary file beside the target. It is removed unless it has taken the target's place,
// so a failed write leaves nothing behind.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QString &target)
        : m_path(QFile::encodeName(target) + temporarySuffix)
    {
        m_fd = ::mkstemp(m_path.data());
    }
    ~TemporaryFile()
    {
        closeFile();
        if (!m_kept)
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }
    const QByteArray &path() const { return m_path; }
    int closeFile()
    {
        const int result = m_fd >= 0 ? ::close(m_fd) : 0;
        m_fd = -1;
        return result;
    }
    void keep() { m_kept = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_kept = false;
};

} // namespace outputfile

namespace {

// Writes every byte, resuming after partial writes and interruptions.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace


struct OutputFileBatch::Pending
{
    QString path;
    qsizetype size = 0;
    bool recycleOld = false;
    outputfile::TemporaryFile temporary;

    Pending(const QString &target, qsizetype bytes, bool recycle)
        : path(target), size(bytes), recycleOld(recycle), temporary(target)
    {
    }
};

OutputFileBatch::OutputFileBatch(int maxFiles)
    : m_maxFiles(maxFiles < 1 ? 1 : maxFiles)
{
}

// What was not committed is removed by the temporary files' own clean-up.
OutputFileBatch::~OutputFileBatch() = default;

// The text is written now and its writeback started, so that the batch's files go to the disk
// side by side; the sync at commit then mostly finds them there.
void OutputFileBatch::add(const QString &path, const QString &text, bool recycleOld)
{
    const QByteArray bytes = (text + vbCrLf).toUtf8();
    auto pending = std::make_shared<Pending>(path, bytes.size(), recycleOld);
    const int fd = pending->temporary.fd();
    if (fd < 0)
        fail(path, systemReason(errno));
    if (!writeAll(fd, bytes))
        fail(path, systemReason(errno));
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_pending.append(std::move(pending));
    if (m_pending.size() >= m_maxFiles)
        commit();
}

// Every step is checked: a disk that fills up may accept a write into the cache and refuse it
// only at the flush or the close, so the batch's files are synced, closed and measured before any
// of them replaces an old file. One file-system sync per device puts the whole batch on the disk
// at the cost of one journal commit instead of one per file; should it report a failure, each file
// is synced on its own so that the error names the file it belongs to.
void OutputFileBatch::commit()
{
    const QList<std::shared_ptr<Pending>> batch = std::exchange(m_pending, {});
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QList<dev_t> synced;
    for (const auto &pending : batch) {
        struct stat file {};
        if (::fstat(pending->temporary.fd(), &file) != 0)
            fail(pending->path, systemReason(errno));
        if (synced.contains(file.st_dev))
            continue;
        synced.append(file.st_dev);
        if (::syncfs(pending->temporary.fd()) == 0)
            continue;
        const int error = errno;
        for (const auto &each : batch) {
            if (::fsync(each->temporary.fd()) != 0)
                fail(each->path, systemReason(errno));
        }
        fail(pending->path, systemReason(error));
    }
    for (const auto &pending : batch) {
        outputfile::TemporaryFile &temporary = pending->temporary;
        struct stat written {};
        if (::fstat(temporary.fd(), &written) != 0)
            fail(pending->path, systemReason(errno));
        if (written.st_size != pending->size)
            fail(pending->path,
                 QStringLiteral("only %1 of %2 bytes were written").arg(written.st_size).arg(pending->size));
        // A generated file is readable like any file the user saves; mkstemp makes it private.
        ::fchmod(temporary.fd(), 0666 & ~mask);
        if (temporary.closeFile() != 0)
            fail(pending->path, systemReason(errno));
    }
    for (const auto &pending : batch) {
        const QString &path = pending->path;
        QString trashed;
        if (pending->recycleOld && QFileInfo(path).isFile() && !QFile::moveToTrash(path, &trashed))
            fail(path, QStringLiteral("the existing file could not be moved to the trash"));
        if (::rename(pending->temporary.path().constData(), QFile::encodeName(path).constData()) != 0) {
            const int error = errno;
            // The old file goes back where it was rather than staying in the trash.
            if (!trashed.isEmpty())
                QFile::rename(trashed, path);
            fail(path, systemReason(error));
        }
        pending->temporary.keep();
        ++m_placed;
    }
}

void removeLeftTemporaryFiles(const QString &folder)
{
    static const QRegularExpression temporaryName(QStringLiteral("^.+\\.kavo-[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    const QStringList candidates = dir.entryList({QStringLiteral("*.kavo-??????")},
                                                 QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : candidates) {
        const QString path = dir.filePath(name);
        struct stat entry {};
        if (!temporaryName.match(name).hasMatch() || ::lstat(QFile::encodeName(path).constData(), &entry) != 0
            || !S_ISREG(entry.st_mode))
            continue;
        ::unlink(QFile::encodeName(path).constData());
    }
}

void writeOutputFile(const QString &path, const QString &text, bool recycleOld)
{
    OutputFileBatch batch(1);
    batch.add(path, text, recycleOld);
}
