// Functions of the general module that the engine uses on template files.
#pragma once

#include <QString>

// True when path names an existing normal file; folders and hidden files count as absent,
// and a bad path is no error.
bool FileExists(const QString &path);

// The template text without its configuration header: everything after the first
// "</WizardConfiguration>" and its CR LF, or the whole text when it has no header.
QString KavoGenRemoveConfigHeader(const QString &text);
