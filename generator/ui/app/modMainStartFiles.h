// What start-up puts in place beside the settings: the help book with its topic pages, and the
// built-in template files in the templates folder.
#pragma once

#include <QString>

// The help file in the program folder ("KavoTool.htm", the help book's first page), with the
// help viewer told where the book keeps each context's topic.
QString InstallHelpBook();

// Writes the built-in templates missing from the templates folder. A folder that cannot take
// them (a read-only installation) is no reason to stop: the template editor command then names
// the missing file.
void WriteMissingTemplateFiles(const QString &templateDir);
