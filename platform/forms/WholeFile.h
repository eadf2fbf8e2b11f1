// Writing a file of the user's work so that it is either all there or as it was: the bytes go to
// a new file beside it, every byte of every write is checked, the file is flushed to the disk and
// closed, and only then does it take the name. A short write is an error that names the disk's
// own reason ("No space left on device"), never a file cut short that reads back as whole.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Replaces (or makes) the file at path with bytes. A file already there keeps its permissions;
// a new one gets `permissions` (the user's default when none are given). Raises the disk-full
// error (61) when the disk has no room, the file-access error (75) for any other failure, each
// from `source`, naming the file and the system's reason; the file at path is then untouched.
void writeWholeFile(const QString &path, const QByteArray &bytes, const QString &source,
                    std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The error writeWholeFile raises for the system error number `error` on path.
[[noreturn]] void raiseFileWriteError(const QString &path, int error, const QString &source);
