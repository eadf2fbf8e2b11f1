// Template help pages from the catalogue.
#include "generator/help/TemplateHelpPages.h"

#include "generator/builtin/TemplateText.h"
#include "generator/help/HelpBook.h"
#include "generator/help/HelpTopics.h"

#include <QDir>
#include <QMap>
#include <QUrl>

namespace {

// Turns the template catalogue into static HTML: one page per template and an index that groups
// them. The small helpers return finished HTML fragments, which the page builders join between
// pageStart and PageEnd, so catalogue text is escaped where it enters a fragment and not again
// later. Links and file names both come from templateHelpPageName, which keeps them in step.
// Templates and their attributes are numbered from 1.
bool isTrue(const QString &flag)
{
    return flag.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// Takes the title as plain text and escapes it itself. The body and main elements stay open for
// PageEnd to close, and the "../" links hold only for pages one folder below the program folder.
QString pageStart(const QString &title)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>") + htmlText(title)
           + QStringLiteral(" - Kavogen Help</title>\n<link rel=\"stylesheet\" href=\"../") + HelpBookFolder
           + QStringLiteral("/help.css\">\n</head>\n<body class=\"template\">\n<main>\n<p class=\"book\"><a href=\"../")
           + HelpBookFileName + QStringLiteral("\">Kavogen Help</a> &gt; <a href=\"") + TemplateHelpIndexName
           + QStringLiteral("\">The built-in templates</a></p>\n");
}

// Each way out of a page builder has to append this, the early return for a template without
// attributes included.
const QString PageEnd = QStringLiteral("</main>\n</body>\n</html>\n");

// Who an attribute's value belongs to.
QString levelText(const QString &level)
{
    // Case is ignored, and any level other than Column or Table, an empty one included, counts as
    // the project.
    if (level.compare(QStringLiteral("Column"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("each column");
    if (level.compare(QStringLiteral("Table"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("each table");
    return QStringLiteral("the project");
}

// What the user sets: a tick, one of the choices, or any text.
QString valueText(const QString &check, const QString &list)
{
    // The check flag is tested first, so a list given along with it is not shown.
    if (isTrue(check))
        return QStringLiteral("A check box (ticked or not)");
    if (list.isEmpty())
        return QStringLiteral("Any text");
    QString html = QStringLiteral("One of:<ul class=\"choices\">");
    // "Yes|No" gives two items. split keeps empty parts, so "A||B" gives three, the middle one
    // blank.
    for (const QString &choice : list.split(QLatin1Char('|')))
        html += QStringLiteral("<li>") + htmlText(choice) + QStringLiteral("</li>");
    return html + QStringLiteral("</ul>");
}

// Both arguments go in unescaped; the caller passes plain catalogue values through htmlText first.
QString fact(const QString &name, const QString &htmlValue)
{
    return QStringLiteral("<tr><th>") + name + QStringLiteral("</th><td>") + htmlValue + QStringLiteral("</td></tr>\n");
}

QString pageLink(const QString &templateFileName)
{
    // Percent-encoding makes the name fit for a URL, a space becoming %20, and also encodes quotes
    // and ampersands, so the result can stand in an href without htmlText.
    return QString::fromUtf8(QUrl::toPercentEncoding(templateHelpPageName(templateFileName)));
}

} // namespace

QString templateHelpPageName(const QString &templateFileName)
{
    // Four characters are cut whatever they are, so the extension must be a dot and three letters:
    // "Page.html" would give "Page..htm". Two templates that differ only in extension would share
    // one page.
    return templateFileName.left(templateFileName.size() - 4) + QStringLiteral(".htm");
}

QString templateHelpPage(const TemplateText &catalogue, int index)
{
    const QString fileName = catalogue.TemplateFileName(index);
    // This comparison is exact, unlike the flag and level tests; any other type is described as
    // writing one file per selected object.
    const bool global = catalogue.TemplateType(index) == QStringLiteral("GLOBAL");
    QString html = pageStart(catalogue.TemplateName(index)) + QStringLiteral("<h1>")
                   + htmlText(catalogue.TemplateName(index)) + QStringLiteral("</h1>\n<p class=\"description\">")
                   + htmlText(catalogue.Description(index)) + QStringLiteral("</p>\n<table class=\"facts\">\n");
    html += fact(QStringLiteral("Group"), htmlText(catalogue.GroupName(index)));
    html += fact(QStringLiteral("Template file"), QStringLiteral("<code>") + htmlText(fileName) + QStringLiteral("</code>"));
    html += fact(QStringLiteral("Writes"), global ? QStringLiteral("One file for the whole project")
                                                  : QStringLiteral("One file for each selected table, view, query or stored procedure"));
    html += fact(QStringLiteral("Output file name"),
                 QStringLiteral("<code class=\"output\">") + htmlText(catalogue.OutputFileName(index)) + QStringLiteral("</code>"));
    // The reference is treated as a template file name, so the link leads to that template's own
    // help page.
    if (!catalogue.AttributeReference(index).isEmpty())
        html += fact(QStringLiteral("Uses the attributes of"),
                     QStringLiteral("<a href=\"") + pageLink(catalogue.AttributeReference(index)) + QStringLiteral("\">")
                         + htmlText(catalogue.AttributeReference(index)) + QStringLiteral("</a>"));
    html += QStringLiteral("</table>\n<h2>Attributes</h2>\n");

    // toInt gives 0 for text that is not a number, which leads to the page without attributes.
    const int count = catalogue.AttributeCount(index).toInt();
    if (count == 0)
        return html + QStringLiteral("<p>This template has no attributes of its own.</p>\n") + PageEnd;
    html += QStringLiteral("<p>Set them with the attribute wizard, or in the navigation tree: the project-wide ones "
                           "under Templates, the table and column ones under each selected table.</p>\n"
                           "<table class=\"attributes\">\n<tr><th>Attribute</th><th>Set for</th><th>Description</th>"
                           "<th>Value</th><th>Required</th></tr>\n");
    // The strings are declared inside the loop, so each attribute starts with empty values and
    // nothing carries over from the one before.
    for (int a = 1; a <= count; ++a) {
        QString owner, name, description, check, list, required, level;
        catalogue.GetTemplateAttribute(index, a, owner, name, description, check, list, required, level);
        html += QStringLiteral("<tr class=\"attribute\"><td class=\"name\">") + htmlText(name)
                + QStringLiteral("</td><td class=\"level\">") + levelText(level)
                + QStringLiteral("</td><td class=\"description\">") + htmlText(description)
                + QStringLiteral("</td><td class=\"value\">") + valueText(check, list)
                + QStringLiteral("</td><td class=\"required\">") + (isTrue(required) ? QStringLiteral("Yes") : QStringLiteral("No"))
                + QStringLiteral("</td></tr>\n");
    }
    return html + QStringLiteral("</table>\n") + PageEnd;
}

QString templateHelpIndex(const TemplateText &catalogue)
{
    // QMap sorts the groups by name, whatever their order in the catalogue. The first use of a
    // group creates an empty text to append to.
    QMap<QString, QString> groups; // group name -> its list items, in catalogue order
    for (int i = 1; i <= catalogue.Count(); ++i)
        groups[catalogue.GroupName(i)] += QStringLiteral("<li><a href=\"") + pageLink(catalogue.TemplateFileName(i))
                                          + QStringLiteral("\">") + htmlText(catalogue.TemplateName(i))
                                          + QStringLiteral("</a> <code>") + htmlText(catalogue.TemplateFileName(i))
                                          + QStringLiteral("</code></li>\n");
    QString html = pageStart(QStringLiteral("The built-in templates"))
                   + QStringLiteral("<h1>The built-in templates</h1>\n<p>Each page tells what the template "
                                    "writes, the name of the file it writes and the attributes it asks for.</p>\n");
    // Only the key needs escaping; the value is already HTML.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        html += QStringLiteral("<h2>") + htmlText(it.key()) + QStringLiteral("</h2>\n<ul>\n") + it.value()
                + QStringLiteral("</ul>\n");
    return html + PageEnd;
}

void writeTemplateHelpPages(const QString &programFolder)
{
    const QDir folder(QDir(programFolder).filePath(TemplateHelpFolder));
    // The index and the pages are made from the same catalogue object, so each index link has its
    // page.
    const TemplateText catalogue;
    writeHelpFile(folder.filePath(TemplateHelpIndexName), templateHelpIndex(catalogue).toUtf8());
    // Pages share the folder with the index, so a template file named "index" plus an extension
    // would overwrite index.htm. Nothing is deleted here: pages of templates no longer in the
    // catalogue remain.
    for (int i = 1; i <= catalogue.Count(); ++i)
        writeHelpFile(folder.filePath(templateHelpPageName(catalogue.TemplateFileName(i))),
                      templateHelpPage(catalogue, i).toUtf8());
}
