// The help book's table of contents: its first page beside the program, one page per section in
// a folder of the same name, and the help context numbers the windows pass, each opening the
// page of its own section.
#pragma once

#include <QList>
#include <QString>

// The book's first page (the contents) in the program folder, and the folder of its section pages.
inline const QString HelpBookFileName = QStringLiteral("KavoTool.htm");
inline const QString HelpBookFolder = QStringLiteral("KavoTool");

struct HelpSection
{
    QString id;          // the page is HelpBookFolder/<id>.htm, its section element has this id
    QString title;
    QList<int> contexts; // the help context numbers that open this section
};

// The sections in the book's order.
const QList<HelpSection> &helpSections();

// The section a context number opens; nullptr for the numbers that open the contents page
// (0, 1 and any number no window passes).
const HelpSection *helpSectionOf(int contextId);

// The page of a context's section for the help book at helpFile, or an empty text for the
// book's first page. The topic resolver of the help viewer.
QString helpTopicPath(const QString &helpFile, int contextId);
