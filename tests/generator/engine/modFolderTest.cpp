/*
 * Checks how an output folder is judged, created and confirmed with the user. The three functions
 * report trouble in different ways: CheckFolderRootExists returns a message that is empty when the
 * path will do, CreatePath throws a ComError, and ValidateFolderPath shows a message or a question
 * and returns false when the folder cannot be used. The tests work mostly in temporary folders,
 * with ScriptedMessages in the place of the user: an answer is set before the call and the prompt
 * is read after it. The last test changes the installed answerer, which is shared state, and has
 * to put the old one back.
 */
#include "generator/engine/modFolder.h"

#include "generator/core/UserQuestions.h"

#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(OutputFolders, RootCheckNamesWhyAPathCannotTakeOutput)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case { QString path, message; };
    // A path need not exist to pass: for "missing/deeper" neither level is there, but the
    // temporary folder above them takes files, so the message is empty. For "plain/below" the
    // message names both the path asked for and the file that stands in its way.
    const Case cases[] = {
        {QString(), folderMessages::NoPath},
        {QStringLiteral("Output/Web"), folderMessages::InvalidPath},
        {dir.path(), QString()},
        {dir.filePath(QStringLiteral("missing/deeper")), QString()},
        {dir.filePath(QStringLiteral("plain/below")),
         QStringLiteral("The folder '%1/plain/below' cannot be used: '%1/plain' is a file, not a folder.").arg(dir.path())},
        {dir.filePath(QStringLiteral("plain")),
         QStringLiteral("The folder '%1/plain' cannot be used: '%1/plain' is a file, not a folder.").arg(dir.path())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(CheckFolderRootExists(c.path), c.message);
    }
    // The check leaves nothing behind in a folder it could write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("plain")});
}

// A folder that exists but takes no file is named with the system's reason, also where the tests
// run as root, whom no permission bit stops: sysfs refuses new files to everyone.
TEST(OutputFolders, RootCheckNamesAFolderThatCannotBeWritten)
{
    const QString kernel = QStringLiteral("/sys/kernel");
    // A mount that is read-only as a whole refuses with another message, so the texts expected
    // below would not fit; the test is skipped there, and also where the folder does not exist.
    if (!QFileInfo(kernel).isDir() || CheckFolderRootExists(kernel) == folderMessages::ReadOnly)
        GTEST_SKIP() << "no writable sysfs mount here";
    // The system's words for the refusal, in the machine's language.
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    struct Case { QString path, message; };
    // In the second case two levels are missing, and the message blames "/sys/kernel", the nearest
    // folder that exists, while still quoting the full path that was asked for.
    const Case cases[] = {
        {kernel, QStringLiteral("The folder '/sys/kernel' cannot be used: nothing can be written into '/sys/kernel'"
                                " (%1).").arg(denied)},
        {kernel + QStringLiteral("/Web Shop/out"),
         QStringLiteral("The folder '/sys/kernel/Web Shop/out' cannot be used: nothing can be written into"
                        " '/sys/kernel' (%1).").arg(denied)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(CheckFolderRootExists(c.path), c.message);
    }
}

TEST(OutputFolders, CreatePathMakesEveryMissingLevelAndRefusesRelativePaths)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("a"));
    // "a" is there already, so only "b" and "c" have to be made; the slash at the end must not
    // matter.
    CreatePath(dir.filePath(QStringLiteral("a/b/c/")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/b/c"))).isDir());
    CreatePath(dir.filePath(QStringLiteral("a/b/c"))); // existing levels are passed over

    try {
        CreatePath(QStringLiteral("relative/folder"));
        FAIL() << "a relative path was accepted";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), folderMessages::InvalidFolderPathNumber);
        EXPECT_EQ(e.description(), folderMessages::InvalidFolderPath);
        // Only the end of the source is compared, which leaves open what stands before the
        // procedure's name.
        EXPECT_TRUE(e.source().endsWith(QLatin1String("modFolder.CreatePath")));
    }

    // A plain file takes the place of a folder level, so nothing can be created below it and the
    // call has to throw.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(CreatePath(dir.filePath(QStringLiteral("file/sub"))), ComError);
}

TEST(OutputFolders, ValidateAsksBeforeCreatingAndReportsBadPaths)
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    EXPECT_TRUE(ValidateFolderPath(dir.path()));
    EXPECT_TRUE(messages.messages().isEmpty());

    const QString missing = dir.filePath(QStringLiteral("out/web"));
    // The answer must be waiting before the call, because the question is asked and answered
    // inside ValidateFolderPath.
    messages.answer(vb::No);
    EXPECT_FALSE(ValidateFolderPath(missing));
    EXPECT_EQ(messages.lastPrompt(),
              QStringLiteral("The path '") + missing + QStringLiteral("' doesn't exist. Do you want to create it?"));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // The same path is tried again, now with Yes: both "out" and "web" are missing and have to be
    // created by the one call.
    messages.answer(vb::Yes);
    EXPECT_TRUE(ValidateFolderPath(missing));
    EXPECT_TRUE(QFileInfo(missing).isDir());

    // These two paths are refused with the same texts that CheckFolderRootExists returns for them,
    // not with an offer to create a folder.
    EXPECT_FALSE(ValidateFolderPath(QString()));
    EXPECT_EQ(messages.lastPrompt(), folderMessages::NoPath);
    EXPECT_FALSE(ValidateFolderPath(QStringLiteral("Output/Web")));
    EXPECT_EQ(messages.lastPrompt(), folderMessages::InvalidPath);
}

TEST(OutputFolders, WorkWithoutAWindowCreatesNoFolderItWasNotAllowedTo)
{
    // No answerer installed (a run without windows): the question is answered No, nothing is
    // created and no message box is shown.
    const UserAnswerer shown = setUserAnswerer({});
    QTemporaryDir dir;
    ScriptedMessages messages;
    const QString missing = dir.filePath(QStringLiteral("out/web"));
    EXPECT_FALSE(ValidateFolderPath(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(messages.messages().isEmpty());
    // The checks above are EXPECT and do not leave the test when they fail, so this line is
    // reached and later tests find the answerer they expect.
    setUserAnswerer(shown);
}
