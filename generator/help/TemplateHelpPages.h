// The help pages of the built-in templates, made from the template catalogue so that a page
// always says what the catalogue holds: what the template writes, its output file name and its
// attributes with their descriptions and choices. One page per template in the folder
// Helpfiles of the program folder, and an index page listing them by group.
#pragma once

#include <QString>

class TemplateText;

inline const QString TemplateHelpFolder = QStringLiteral("Helpfiles");
inline const QString TemplateHelpIndexName = QStringLiteral("index.htm");

// The help page's file name of a template file: its name without its four-character extension,
// and ".htm" ("Asp_Edit.kvt" gives "Asp_Edit.htm").
QString templateHelpPageName(const QString &templateFileName);

// The page of the catalogue's template at index (1 to Count()).
QString templateHelpPage(const TemplateText &catalogue, int index);
// The index page: every template by group, linked to its page.
QString templateHelpIndex(const TemplateText &catalogue);

// Writes or refreshes the index and every template's page in programFolder/Helpfiles.
void writeTemplateHelpPages(const QString &programFolder);
