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

// The temporary file's path: the target's with the suffix. A name so long that the suffix would
// take it past the longest name a folder entry can have is shortened first (never inside a
// character), so that every name the file system takes can be written.
QByteArray temporaryPath(const QByteArray &target)
{
    constexpr qsizetype maxName = 255;
    constexpr qsizetype suffixLength = sizeof(temporarySuffix) - 1;
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray name = target.mid(slash + 1);
    if (name.size() + suffixLength > maxName) {
        qsizetype keep = maxName - suffixLength;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name.truncate(keep);
    }
    return target.left(slash + 1) + name + temporarySuffix;
}

// Why the file at path may not be replaced, or empty text: a file whose mode gives nobody the
// right to write it is read-only, whoever runs the program; one this user may not write (or
// that the file system keeps unchanged) gives the system's reason.
QString readOnlyReason(const QByteArray &path)
{
    struct stat existing {};
    if (::stat(path.constData(), &existing) != 0 || !S_ISREG(existing.st_mode))
        return QString();
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return QStringLiteral("the file is read-only");
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return systemReason(errno);
    return QString();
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
        : m_path(temporaryPath(QFile::encodeName(target)))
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
    if (fd < 0 || !writeAll(fd, bytes)) {
        noteFailure(path, systemReason(errno));
        return;
    }
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_pending.append(std::move(pending));
    if (m_pending.size() >= m_maxFiles)
        commit();
}

void OutputFileBatch::noteFailure(const QString &path, const QString &reason)
{
    m_failures.append({path, reason});
}

QList<OutputFileFailure> OutputFileBatch::takeFailures()
{
    return std::exchange(m_failures, {});
}

// Every step is checked: a disk that fills up may accept a write into the cache and refuse it
// only at the flush or the close, so the batch's files are synced, closed and measured before any
// of them replaces an old file. One file-system sync per device puts the whole batch on the disk
// at the cost of one journal commit instead of one per file; should it report a failure, each file
// of that device is synced on its own, so that the files it belongs to are found and left out
// while the others go on.
void OutputFileBatch::commit()
{
    QList<std::shared_ptr<Pending>> batch = std::exchange(m_pending, {});
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Leaves a file out of the batch with its reason; its temporary file goes with it.
    const auto drop = [this](std::shared_ptr<Pending> &pending, const QString &reason) {
        noteFailure(pending->path, reason);
        pending.reset();
    };
    QList<dev_t> devices(batch.size());
    for (qsizetype i = 0; i < batch.size(); ++i) {
        struct stat file {};
        if (::fstat(batch[i]->temporary.fd(), &file) != 0)
            drop(batch[i], systemReason(errno));
        else
            devices[i] = file.st_dev;
    }
    QList<dev_t> synced;
    for (qsizetype i = 0; i < batch.size(); ++i) {
        if (!batch[i] || synced.contains(devices[i]))
            continue;
        synced.append(devices[i]);
        if (::syncfs(batch[i]->temporary.fd()) == 0)
            continue;
        for (qsizetype j = i; j < batch.size(); ++j) {
            if (batch[j] && devices[j] == devices[i] && ::fsync(batch[j]->temporary.fd()) != 0)
                drop(batch[j], systemReason(errno));
        }
    }
    for (auto &pending : batch) {
        if (!pending)
            continue;
        outputfile::TemporaryFile &temporary = pending->temporary;
        struct stat written {};
        if (::fstat(temporary.fd(), &written) != 0) {
            drop(pending, systemReason(errno));
            continue;
        }
        if (written.st_size != pending->size) {
            drop(pending, QStringLiteral("only %1 of %2 bytes were written").arg(written.st_size).arg(pending->size));
            continue;
        }
        // A generated file is readable like any file the user saves; mkstemp makes it private.
        ::fchmod(temporary.fd(), 0666 & ~mask);
        if (temporary.closeFile() != 0)
            drop(pending, systemReason(errno));
    }
    for (auto &pending : batch) {
        if (!pending)
            continue;
        const QString &path = pending->path;
        const QByteArray target = QFile::encodeName(path);
        if (const QString readOnly = readOnlyReason(target); !readOnly.isEmpty()) {
            drop(pending, readOnly);
            continue;
        }
        QString trashed;
        if (pending->recycleOld && QFileInfo(path).isFile() && !QFile::moveToTrash(path, &trashed)) {
            drop(pending, QStringLiteral("the existing file could not be moved to the trash"));
            continue;
        }
        if (::rename(pending->temporary.path().constData(), target.constData()) != 0) {
            const int error = errno;
            // The old file goes back where it was rather than staying in the trash.
            if (!trashed.isEmpty())
                QFile::rename(trashed, path);
            drop(pending, systemReason(error));
            continue;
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
    batch.commit();
    const QList<OutputFileFailure> failures = batch.takeFailures();
    if (!failures.isEmpty())
        fail(path, failures.first().reason);
}
