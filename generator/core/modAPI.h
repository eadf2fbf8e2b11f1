// Reading one value of an INI file, and moving a file to the desktop's trash.
#pragma once

#include <QString>

// The value of key in [section] of the INI file (names compared without regard to case, at
// most 511 characters); the empty text for a missing file, section or key and on any error.
QString ReadIniValue(const QString &file, const QString &section, const QString &key);

// Moves the file to the trash without asking; failures are passed over silently, as the
// caller finds out when it next writes the file.
void DeleteFileToRecycleBin(const QString &path);
