// The built-in template texts as files in the templates folder, so that a user can open them in
// the template editor. Start-up writes the ones that are missing; a file already there, changed
// by the user or not, is never replaced.
#pragma once

#include <QStringList>

// Writes each built-in template missing from folder (made when needed) with its full text.
// Returns the names written. Raises an error naming the first file that could not be written.
QStringList writeMissingTemplateFiles(const QString &folder);
