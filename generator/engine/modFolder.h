// Checks and creates the folders generated files go into: the deployment folder before a run,
// and the folder of each output file while it is written.
#pragma once

#include <QString>

// The empty text when the path is an absolute folder path on a writable file system whose
// deepest existing level takes a new file, else the message that says why it cannot take output.
QString CheckFolderRootExists(const QString &path);
// True when a folder of that path exists.
bool CheckFolderExists(const QString &path);
// Creates every missing level of an absolute path; levels that exist are passed over.
void CreatePath(const QString &path);
// True when the folder exists or was created on the user's word; otherwise tells the user why
// and returns false.
bool ValidateFolderPath(const QString &path);
// The same checks and question, leaving the creation to the caller: true when the folder exists
// (mustCreate false) or the user agreed to create it (mustCreate true).
bool ConfirmFolderPath(const QString &path, bool *mustCreate);

namespace folderMessages {
inline const QString NoPath = QStringLiteral("No Path Specified");
inline const QString InvalidPath = QStringLiteral("Invalid Path Specified");
inline const QString ReadOnly = QStringLiteral("Drive Specified is a CD-ROM");
inline const QString InvalidFolderPath = QStringLiteral("Invalid Folder Path");
// The folder at path cannot be made or used because the file at file stands where one of its
// levels should be.
QString fileInTheWay(const QString &path, const QString &file);
// The folder at path cannot be made or used because nothing can be written into the folder
// `folder` (path itself, or the deepest of its levels that exists), for `reason`.
QString cannotWrite(const QString &path, const QString &folder, const QString &reason);
constexpr long InvalidFolderPathNumber = -2147221503; // hex 80040001
} // namespace folderMessages
