// The help book's pages: the compiled-in bodies in the common frame.
#include "generator/help/HelpBook.h"

#include "generator/help/HelpTopics.h"
#include "platform/com/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Wraps page bodies compiled into the program in a generated HTML frame and writes the results to
// disk. The first page is made from a fixed body, the others by walking helpSections(), where one
// id gives the resource name, the file name, the link target and the id of the section element.
// Links are relative, so the up path given to a page has to match the folder it is written into.
const QString StyleSheetName = QStringLiteral("help.css");
const QString BookTitle = QStringLiteral("Kavogen Help");

QByteArray resource(const QString &name)
{
    // A missing body stops the run with an error, so each section id needs its own resource:
    // "lookups" needs lookups.htm.
    QFile file(QStringLiteral(":/kavo/help/book/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw ComError(vbErr::Unspecified, QStringLiteral("writeHelpBook"),
                       QStringLiteral("The help page '%1' is not compiled into the program").arg(name));
    return file.readAll();
}

// One page: its title, the contents and its body in its section element. up is the path from
// the page's folder to the program folder ("" for the first page, "../" for a section page).
QByteArray page(const QString &id, const QString &title, const QString &up, const QByteArray &body)
{
    // From a section page this gives "../KavoTool/", from the first page "KavoTool/".
    const QString sections = up + HelpBookFolder + QLatin1Char('/');
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
                   + htmlText(title) + QStringLiteral(" - ") + BookTitle
                   + QStringLiteral("</title>\n<link rel=\"stylesheet\" href=\"") + sections + StyleSheetName
                   + QStringLiteral("\">\n</head>\n<body>\n<nav class=\"contents\">\n<p class=\"book\"><a href=\"") + up
                   + HelpBookFileName + QStringLiteral("\">") + BookTitle + QStringLiteral("</a></p>\n<ol>\n");
    for (const HelpSection &section : helpSections()) {
        // The first page passes the id "contents", which equals no section id, so no entry is
        // marked there.
        html += QStringLiteral("<li") + (section.id == id ? QStringLiteral(" class=\"current\"") : QString())
                + QStringLiteral("><a href=\"") + sections + section.id + QStringLiteral(".htm\">")
                + htmlText(section.title) + QStringLiteral("</a></li>\n");
    }
    html += QStringLiteral("</ol>\n<p class=\"templates\"><a href=\"") + up
            + QStringLiteral("Helpfiles/index.htm\">The built-in templates</a></p>\n</nav>\n<main>\n<section id=\"") + id
            + QStringLiteral("\">\n<h1>") + htmlText(title) + QStringLiteral("</h1>\n");
    // The body goes in as raw bytes without escaping, so it must already be UTF-8 HTML.
    return html.toUtf8() + body + QByteArrayLiteral("</section>\n</main>\n</body>\n</html>\n");
}

} // namespace

QString htmlText(const QString &text)
{
    return text.toHtmlEscaped();
}

void writeHelpFile(const QString &path, const QByteArray &content)
{
    // An unchanged page is left untouched and keeps its file time; a missing file fails to open
    // and falls through to the write.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return;
    // Windows can refuse to replace a file that is still open, so the handle is released first.
    existing.close();
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the old page whole. The folder must exist before open(), hence the order of the
    // tests.
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
        || !file.commit())
        throw ComError(vbErr::Unspecified, QStringLiteral("writeHelpFile"),
                       QStringLiteral("Cannot write the help page '%1'").arg(QDir::toNativeSeparators(path)));
}

void writeHelpBook(const QString &programFolder)
{
    const QDir folder(programFolder);
    writeHelpFile(folder.filePath(HelpBookFileName),
                  page(HelpContentsId, BookTitle, QString(), resource(QStringLiteral("index.htm"))));
    for (const HelpSection &section : helpSections()) {
        writeHelpFile(folder.filePath(HelpBookFolder + QLatin1Char('/') + section.id + QStringLiteral(".htm")),
                      page(section.id, section.title, QStringLiteral("../"), resource(section.id + QStringLiteral(".htm"))));
    }
    writeHelpFile(folder.filePath(HelpBookFolder + QLatin1Char('/') + StyleSheetName), resource(StyleSheetName));
}
