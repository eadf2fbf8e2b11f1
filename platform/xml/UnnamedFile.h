// A temporary file that has no name in its folder: made with O_TMPFILE where the file system
// supports it, else named and removed at once. It lives as long as its descriptor, so a run that
// ends in any way (a kill -9 too) leaves nothing behind. Writes go straight to the system, never
// through a buffer of the process: a refusal (a full folder) is seen by the write that meets it,
// and what a write reported as stored can be read back.
#pragma once

#include <QString>

namespace xml {

class UnnamedFile
{
public:
    UnnamedFile() = default;
    ~UnnamedFile();
    UnnamedFile(UnnamedFile &&other) noexcept;
    UnnamedFile &operator=(UnnamedFile &&other) noexcept;
    UnnamedFile(const UnnamedFile &) = delete;
    UnnamedFile &operator=(const UnnamedFile &) = delete;

    // Makes the file in folder (the system's temporary folder when empty); false, with the
    // system's reason, where none can be made there.
    bool open(const QString &folder = QString());
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    void close();

    // Each of these does all or fails with the system's reason (a short write counts as a
    // failure: what it stored is past the size the caller keeps).
    bool writeAt(qint64 offset, const char *data, qint64 bytes);
    bool readAt(qint64 offset, char *data, qint64 bytes) const;
    bool resize(qint64 size);

    // The system's reason for the last failure.
    QString errorString() const { return m_error; }
    // What a message calls the file: it has no name of its own.
    QString description() const;

private:
    void failed(int error) const;

    int m_fd = -1;
    QString m_folder;
    mutable QString m_error;
};

} // namespace xml
