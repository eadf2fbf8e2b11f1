// File existence and the removal of a template's configuration header.
#include "generator/engine/KavoGenFiles.h"

#include "tests/generator/engine/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Tries two helpers on small prepared inputs. The first test fills a temporary folder with a plain
// file, a dot file and a sub-folder, then asks FileExists about each; the second runs a table of
// texts through KavoGenRemoveConfigHeader and compares what is left.
TEST(KavoGenFiles, OnlyVisibleNormalFilesExist)
{
    QTemporaryDir folder;
    for (const char *name : {"plain.txt", ".hidden"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    EXPECT_TRUE(FileExists(folder.filePath(QStringLiteral("plain.txt"))));
    EXPECT_FALSE(FileExists(folder.filePath(QStringLiteral(".hidden"))));
    EXPECT_FALSE(FileExists(folder.filePath(QStringLiteral("sub"))));
    EXPECT_FALSE(FileExists(folder.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(FileExists(QString()));
    // QStringLiteral takes its length from the array, so the leading NUL stays in the name instead
    // of ending it.
    EXPECT_FALSE(FileExists(QStringLiteral("\0bad*?path")));
}

TEST(KavoGenFiles, ConfigHeaderEndsWithItsEndTagAndLineBreak)
{
    struct Case { const char *text, *body; };
    // The cut follows the first end tag, opened or not; a bare line feed after the tag cuts
    // nothing.
    const Case cases[] = {
        {"<WizardConfiguration>\r\n<A/>\r\n</WizardConfiguration>\r\nbody\r\n", "body\r\n"},
        {"junk</WizardConfiguration>\r\n</WizardConfiguration>\r\nx", "</WizardConfiguration>\r\nx"},
        {"<WizardConfiguration></WizardConfiguration>\nbody", "<WizardConfiguration></WizardConfiguration>\nbody"},
        {"no header", "no header"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KavoGenRemoveConfigHeader(QLatin1String(c.text)), QLatin1String(c.body)) << c.text;
}
