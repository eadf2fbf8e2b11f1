#include "generator/engine/OutputFileWriter.h"

#include "generator/engine/OutputRoot.h"
#include "generator/engine/modFolder.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr long kPathFileAccessError = 75;
// A temporary file is named after its target with this mark and six random letters or digits:
// a name no file of the user's is likely to have.
constexpr char temporaryMark[] = ".kavogen-partial-";
constexpr qsizetype temporaryRandomLength = 6;
// The sub-folder a run makes its temporary files in: this mark and six random letters or digits.
constexpr char runFolderMark[] = ".kavogen-run-";
// The file in a run's sub-folder that marks it as the program's own: its text names the folder's
// inode, so that neither a folder of the user's that happens to have such a name nor a copy of a
// run's folder is taken for one.
constexpr char ownFolderMarkName[] = ".kavogen-run-folder";
// The longest mark text read.
constexpr qsizetype kMarkRoom = 128;
// What a file's text gathers to before it is written.
constexpr qsizetype kFilePiece = 64 * 1024;

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw ComError(kPathFileAccessError, QStringLiteral("KavoGenGeneral"),
                   QStringLiteral("Path/File access error: cannot write '%1' (%2)").arg(path, reason));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray randomLetters(qsizetype count)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray text;
    for (qsizetype i = 0; i < count; ++i)
        text += letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    return text;
}

QByteArray runFolderName()
{
    return runFolderMark + randomLetters(temporaryRandomLength);
}

QByteArray ownFolderMark(ino_t folder)
{
    return QByteArrayLiteral("Kavogen generation run folder ") + QByteArray::number(quint64(folder)) + '\n';
}

// Marks the open folder as a run's own; false with errno set where the mark cannot be written.
bool markOwnFolder(int folder, ino_t inode)
{
    const int fd = ::openat(folder, ownFolderMarkName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray mark = ownFolderMark(inode);
    const ssize_t wrote = ::write(fd, mark.constData(), size_t(mark.size()));
    int error = wrote < 0 ? errno : wrote != mark.size() ? ENOSPC : 0;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    ::unlinkat(folder, ownFolderMarkName, 0);
    errno = error;
    return false;
}

// Whether the open folder carries the mark a run wrote into its own sub-folder.
bool isMarkedOwnFolder(int folder, ino_t inode)
{
    const int fd = ::openat(folder, ownFolderMarkName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat file {};
    QByteArray text(kMarkRoom, Qt::Uninitialized);
    ssize_t read = -1;
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size < kMarkRoom)
        read = ::pread(fd, text.data(), size_t(text.size()), 0);
    ::close(fd);
    return read > 0 && text.first(read) == ownFolderMark(inode);
}

// A temporary file's name: the target's with the mark and random letters and digits. A name so
// long that these would take it past the longest name a folder entry can have is shortened first
// (never inside a character), so that every name the file system takes can be written.
QByteArray temporaryName(const QByteArray &targetName)
{
    constexpr qsizetype maxName = 255;
    constexpr qsizetype suffixLength = sizeof(temporaryMark) - 1 + temporaryRandomLength;
    QByteArray name = targetName;
    if (name.size() + suffixLength > maxName) {
        qsizetype keep = maxName - suffixLength;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name.truncate(keep);
    }
    return name + temporaryMark + randomLetters(temporaryRandomLength);
}

// Why the file name in folder may not be replaced, or empty text: a file whose mode gives nobody
// the right to write it is read-only, whoever runs the program; one this user may not write (or
// that the file system keeps unchanged) gives the system's reason.
QString readOnlyReason(int folder, const QByteArray &name)
{
    struct stat existing {};
    if (::fstatat(folder, name.constData(), &existing, 0) != 0 || !S_ISREG(existing.st_mode))
        return QString();
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return QStringLiteral("the file is read-only");
    if (::faccessat(folder, name.constData(), W_OK, AT_EACCESS) != 0)
        return systemReason(errno);
    return QString();
}

} // namespace

// The batch's entries hold these, so the classes have a name of their own rather than living in
// the anonymous namespace.
namespace outputfile {

// An open folder the files of a batch are made in, by descriptor: should the folder be moved
// away, what is made or removed in it stays inside it. The batch's temporary files go into a
// sub-folder of the run's own, made when the first is asked for and locked while it exists: the
// program's temporaries are never confused with a file of the user's, whatever its name.
class Folder
{
public:
    explicit Folder(int fd) : m_fd(fd) {}
    ~Folder()
    {
        if (m_own >= 0) {
            ::unlinkat(m_own, ownFolderMarkName, 0);
            ::close(m_own);
            ::unlinkat(m_fd, m_ownName.constData(), AT_REMOVEDIR);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    int fd() const { return m_fd; }

    // The run's own sub-folder (made now where there is none yet), or -1 with errno set.
    int own()
    {
        for (int attempt = 0; attempt < 100 && m_own < 0; ++attempt) {
            const QByteArray name = runFolderName();
            if (::mkdirat(m_fd, name.constData(), 0700) != 0) {
                if (errno == EEXIST)
                    continue;
                return -1;
            }
            const int fd = ::openat(m_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                return -1;
            // Locked before anything goes in; a clean-up that removed it in the moment between
            // its making and the lock leaves it unlinked, and another is made.
            ::flock(fd, LOCK_EX);
            struct stat made {};
            if (::fstat(fd, &made) != 0 || made.st_nlink == 0) {
                ::close(fd);
                continue;
            }
            // Marked as the program's own before anything goes in: only a marked folder is ever
            // cleared by a later run.
            if (!markOwnFolder(fd, made.st_ino)) {
                const int error = errno;
                ::close(fd);
                ::unlinkat(m_fd, name.constData(), AT_REMOVEDIR);
                errno = error;
                return -1;
            }
            m_own = fd;
            m_ownName = name;
        }
        if (m_own < 0)
            errno = EEXIST;
        return m_own;
    }

private:
    int m_fd;
    int m_own = -1;
    QByteArray m_ownName;
};

// The temporary file of a target, in the run's own sub-folder beside it. It is removed unless it
// has taken the target's place, so a failed write leaves nothing behind.
class TemporaryFile
{
public:
    TemporaryFile(std::shared_ptr<Folder> folder, const QByteArray &targetName)
        : m_folder(std::move(folder))
    {
        if (!m_folder || m_folder->fd() < 0) {
            m_error = ENOENT;
            return;
        }
        m_own = m_folder->own();
        if (m_own < 0) {
            m_error = errno;
            return;
        }
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_name = temporaryName(targetName);
            m_fd = ::openat(m_own, m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (m_fd < 0) {
                m_error = errno;
                if (m_error != EEXIST)
                    return;
                continue;
            }
            m_made = true;
            m_error = 0;
        }
    }
    ~TemporaryFile()
    {
        closeFile();
        if (m_made && !m_kept)
            ::unlinkat(m_own, m_name.constData(), 0);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }
    // Why the file could not be made (an errno value), or 0.
    int error() const { return m_made ? 0 : m_error; }
    // The folder of the target, and the run's sub-folder in it that holds the file.
    int folder() const { return m_folder->fd(); }
    int own() const { return m_own; }
    const QByteArray &name() const { return m_name; }
    // Closes the file for writing.
    int closeFile()
    {
        const int result = m_fd >= 0 ? ::close(m_fd) : 0;
        m_fd = -1;
        return result;
    }
    void keep() { m_kept = true; }

private:
    std::shared_ptr<Folder> m_folder;
    QByteArray m_name;
    int m_own = -1;
    int m_fd = -1;
    int m_error = 0;
    bool m_made = false;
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
    QByteArray targetName;
    qsizetype size = 0;
    bool recycleOld = false;
    outputfile::TemporaryFile temporary;

    Pending(const QString &target, const QByteArray &name, qsizetype bytes, bool recycle,
            std::shared_ptr<outputfile::Folder> folder)
        : path(target), targetName(name), size(bytes), recycleOld(recycle), temporary(std::move(folder), name)
    {
    }
};

OutputFileBatch::OutputFileBatch(int maxFiles, std::shared_ptr<OutputRoot> root)
    : m_maxFiles(maxFiles < 1 ? 1 : maxFiles), m_root(std::move(root))
{
}

// What was not committed is removed by the temporary files' own clean-up.
OutputFileBatch::~OutputFileBatch() = default;

std::shared_ptr<outputfile::Folder> OutputFileBatch::folderOf(const QString &folder, QString *reason)
{
    std::shared_ptr<outputfile::Folder> &open = m_folders[folder];
    // A folder removed (and perhaps made again) since it was opened is opened anew.
    struct stat held {}, atPath {};
    if (open && ::fstat(open->fd(), &held) == 0 && ::stat(QFile::encodeName(folder).constData(), &atPath) == 0
        && held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino)
        return open;
    int fd = -1;
    if (m_root && m_root->holds(folder)) {
        fd = m_root->openFolder(folder, reason);
    } else {
        fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            *reason = systemReason(errno);
    }
    if (fd < 0) {
        m_folders.erase(folder);
        return nullptr;
    }
    open = std::make_shared<outputfile::Folder>(fd);
    return open;
}

void OutputFileBatch::makeFolder(const QString &folder)
{
    if (m_root)
        m_root->makeFolder(folder);
    else
        CreatePath(folder);
}

// The text is written now and its writeback started, so that the batch's files go to the disk
// side by side; the sync at commit then mostly finds them there.
void OutputFileBatch::add(const QString &path, const QString &text, bool recycleOld)
{
    const std::unique_ptr<OutputFileStream> file = open(path, recycleOld);
    file->write(text);
    file->finish();
}

std::unique_ptr<OutputFileStream> OutputFileBatch::open(const QString &path, bool recycleOld)
{
    const QFileInfo target(path);
    QString reason;
    std::shared_ptr<outputfile::Folder> folder = folderOf(target.absolutePath(), &reason);
    std::shared_ptr<Pending> pending;
    if (folder) {
        pending = std::make_shared<Pending>(path, QFile::encodeName(target.fileName()), 0, recycleOld, std::move(folder));
        if (const int error = pending->temporary.error()) {
            reason = systemReason(error);
            pending.reset();
        }
    }
    return std::unique_ptr<OutputFileStream>(new OutputFileStream(*this, std::move(pending), path, reason));
}

void OutputFileBatch::written(std::shared_ptr<Pending> pending)
{
    ::sync_file_range(pending->temporary.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
    m_pending.append(std::move(pending));
    if (m_pending.size() >= m_maxFiles)
        commit();
}

OutputFileStream::OutputFileStream(OutputFileBatch &batch, std::shared_ptr<OutputFileBatch::Pending> pending,
                                   const QString &path, const QString &failure)
    : m_batch(batch), m_pending(std::move(pending)), m_path(path), m_failure(failure)
{
}

// Unfinished, the temporary file goes with the pending entry.
OutputFileStream::~OutputFileStream() = default;

void OutputFileStream::write(QStringView piece)
{
    if (piece.isEmpty() || !m_failure.isEmpty())
        return;
    // A character cut in two is written whole, with the next piece.
    if (!m_highSurrogate.isNull()) {
        const QChar pair[2] = {m_highSurrogate, piece.front()};
        m_highSurrogate = QChar();
        writeBytes(QStringView(pair, 2));
        piece = piece.sliced(1);
    }
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) {
        m_highSurrogate = piece.back();
        piece.chop(1);
    }
    writeBytes(piece);
}

// The bytes gather to a piece of the file before they are written, as the text may come in
// many small pieces.
void OutputFileStream::writeBytes(QStringView text, bool last)
{
    if (!m_failure.isEmpty())
        return;
    m_bytes += text.toUtf8();
    if (m_bytes.size() < kFilePiece && !last)
        return;
    if (!writeAll(m_pending->temporary.fd(), m_bytes)) {
        m_failure = systemReason(errno);
        return;
    }
    m_pending->size += m_bytes.size();
    m_bytes.truncate(0);
}

void OutputFileStream::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (!m_highSurrogate.isNull()) {
        const QChar lone = std::exchange(m_highSurrogate, QChar());
        writeBytes(QStringView(&lone, 1));
    }
    writeBytes(vbCrLf, true);
    m_bytes.clear();
    if (m_failure.isEmpty())
        m_batch.written(std::exchange(m_pending, nullptr));
    else
        m_batch.noteFailure(m_path, m_failure);
    m_pending.reset();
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
        const int folder = pending->temporary.folder();
        // A deployment folder moved away takes no more files: what would land in it is dropped
        // with its temporary file, so that the run's words say where each file is.
        if (const QString moved = m_root && m_root->holds(path) ? m_root->problem() : QString(); !moved.isEmpty()) {
            drop(pending, moved);
            continue;
        }
        if (const QString readOnly = readOnlyReason(folder, pending->targetName); !readOnly.isEmpty()) {
            drop(pending, readOnly);
            continue;
        }
        QString trashed;
        if (pending->recycleOld && QFileInfo(path).isFile() && !QFile::moveToTrash(path, &trashed)) {
            drop(pending, QStringLiteral("the existing file could not be moved to the trash"));
            continue;
        }
        if (::renameat(pending->temporary.own(), pending->temporary.name().constData(), folder,
                       pending->targetName.constData()) != 0) {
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
    batch.clear();
    m_folders.clear();
}

namespace {

// Empties and removes a run's sub-folder that no run holds: of what it holds, only the files the
// run made go; anything else keeps the sub-folder where it is.
void removeRunFolder(int dir, const QByteArray &name)
{
    static const QRegularExpression temporaryName(QStringLiteral("^.+\\.kavogen-partial-[A-Za-z0-9]{6}$"));
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // Only a folder a run marked as its own, of this user's, that no running writer holds locked
    // is a leftover; a lock that cannot be asked for keeps the folder, and so does a folder of the
    // user's that merely has such a name.
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 || opened.st_uid != ::geteuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0
        || ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev
        || named.st_ino != opened.st_ino || !isMarkedOwnFolder(fd, opened.st_ino)) {
        ::close(fd);
        return;
    }
    const int listed = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr) {
        while (const dirent *entry = ::readdir(entries)) {
            struct stat file {};
            if (temporaryName.match(QFile::decodeName(entry->d_name)).hasMatch()
                && ::fstatat(fd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode))
                ::unlinkat(fd, entry->d_name, 0);
        }
        ::closedir(entries);
    } else if (listed >= 0) {
        ::close(listed);
    }
    // A folder that holds anything else keeps it and stays, as a folder of the user's from now on.
    ::unlinkat(fd, ownFolderMarkName, 0);
    ::unlinkat(dir, name.constData(), AT_REMOVEDIR);
    ::close(fd);
}

} // namespace

void removeLeftTemporaryFiles(const QString &folder)
{
    static const QRegularExpression leftName(QStringLiteral("^\\.kavogen-run-[A-Za-z0-9]{6}$"));
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    const QStringList candidates = QDir(folder).entryList({QStringLiteral(".kavogen-run-??????")},
                                                          QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &candidate : candidates) {
        if (leftName.match(candidate).hasMatch())
            removeRunFolder(dir, QFile::encodeName(candidate));
    }
    ::close(dir);
}

void writeOutputFile(const QString &path, const QString &text, bool recycleOld)
{
    writeOutputFile(path, recycleOld, [&](TextSink &file) {
        file.write(text);
        file.finish();
    });
}

void writeOutputFile(const QString &path, bool recycleOld, const std::function<void(TextSink &)> &produce)
{
    OutputFileBatch batch(1);
    {
        const std::unique_ptr<OutputFileStream> file = batch.open(path, recycleOld);
        produce(*file);
    }
    batch.commit();
    const QList<OutputFileFailure> failures = batch.takeFailures();
    if (!failures.isEmpty())
        fail(path, failures.first().reason);
}
