// The help book: each section's page is written with its section element, every link of the
// book and of the templates' pages reaches a file, and the build step writes and refreshes both.
#include "generator/help/HelpBook.h"
#include "generator/help/HelpTopics.h"
#include "generator/help/TemplateHelpPages.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Gives an empty text when the page cannot be opened, so a missing page fails the content checks
// that follow.
QString pageText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs the help tool that lies beside the test program and returns its exit code. A tool that does
// not start, runs longer than a minute or crashes gives -1, which differs from the codes 0 and 2
// the tests expect.
int makeHelp(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + "/kavo_make_help", arguments);
    if (!tool.waitForFinished(60000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

} // namespace

TEST(HelpBook, EachSectionHasItsPageAndEveryContextOpensOne)
{
    QTemporaryDir folder;
    writeHelpBook(folder.path());
    const QString book = folder.filePath(HelpBookFileName);
    EXPECT_TRUE(pageText(book).contains("<section id=\"" + HelpContentsId + "\">"));
    for (const HelpSection &section : helpSections()) {
        SCOPED_TRACE(section.id.toStdString());
        const QString page = pageText(folder.filePath(HelpBookFolder + "/" + section.id + ".htm"));
        EXPECT_TRUE(page.contains("<section id=\"" + section.id + "\">\n<h1>" + section.title.toHtmlEscaped() + "</h1>"));
        // Takes the part between the heading and the end of the section; it relies on the layout
        // checked just above.
        const QString body = page.section("</h1>\n", 1).section("</section>", 0, 0);
        EXPECT_GT(body.size(), 1000) << "a section with little to say";
        // A section may serve several context numbers, and each must lead to that section's page.
        for (int context : section.contexts)
            EXPECT_EQ(helpTopicPath(book, context), folder.filePath(HelpBookFolder + "/" + section.id + ".htm"));
    }
    // Numbers that belong to no section give an empty path, not some default page.
    for (int context : {0, 1, 4242})
        EXPECT_TRUE(helpTopicPath(book, context).isEmpty()) << context;
}

TEST(HelpBook, EveryLinkOfTheBookAndTheTemplatePagesReachesAFile)
{
    QTemporaryDir folder;
    writeHelpBook(folder.path());
    writeTemplateHelpPages(folder.path());
    // Captures the quoted value of each href and src, so images and style sheets are checked as
    // well as links.
    static const QRegularExpression link(R"re((?:href|src)="([^"]*)")re");
    int links = 0;
    for (QDirIterator it(folder.path(), {"*.htm"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString page = it.next();
        for (auto m = link.globalMatch(pageText(page)); m.hasNext();) {
            const QString target = m.next().captured(1);
            if (target.startsWith("http://") || target.startsWith("https://"))
                continue;
            // The part after '#' is cut off before decoding. C%23_Edit.htm thus becomes
            // C#_Edit.htm; decoded first, it would be cut down to C.
            const QString file = QUrl::fromPercentEncoding(target.section('#', 0, 0).toUtf8());
            if (file.isEmpty())
                continue; // a link within the page
            // A relative link starts from the folder of the page that holds it, not from the top
            // of the book.
            EXPECT_TRUE(QFileInfo(QFileInfo(page).dir().filePath(file)).isFile()) << page.toStdString() << " -> "
                                                                                 << target.toStdString();
            ++links;
        }
    }
    // Guards against a pattern or a folder walk that finds nothing, in which case the loop would
    // pass without a check. Web links and links within a page are not counted.
    EXPECT_GT(links, 500);
}

TEST(HelpBook, TheBuildStepWritesTheBookAndTemplatePagesAndRefreshesOldCopies)
{
    QTemporaryDir folder;
    const QString program = folder.filePath("bin");
    // The folder bin does not exist yet, so the tool has to create it.
    ASSERT_EQ(makeHelp({program}), 0);
    EXPECT_TRUE(QFileInfo(program + "/KavoTool.htm").isFile());
    EXPECT_TRUE(QFileInfo(program + "/KavoTool/getting-started.htm").isFile());
    EXPECT_TRUE(QFileInfo(program + "/Helpfiles/Asp_Edit.htm").isFile());

    // Replaces one page with other text, so that the second run has to write over an existing file
    // and not merely add missing ones.
    QFile stale(program + "/Helpfiles/Asp_Edit.htm");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an older page");
    stale.close();
    ASSERT_EQ(makeHelp({program}), 0);
    EXPECT_TRUE(pageText(program + "/Helpfiles/Asp_Edit.htm").contains("<h2>Attributes</h2>"));

    // Without a target folder the tool ends with code 2.
    EXPECT_EQ(makeHelp({}), 2);
}
