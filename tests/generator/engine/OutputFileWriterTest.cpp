#include "generator/engine/OutputFileWriter.h"

#include "platform/com/ComError.h"
#include "tests/generator/engine/KilledRunFolder.h"
#include "tests/generator/engine/PrivateTrash.h"
#include "tests/generator/engine/QStringPrinter.h"
#include "tests/support/FileSystemFaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {
// The system's words for an error, as the writer gives them in the user's language.
QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(OutputFileWriter, WritesTheTextWithAFinalLineEndAndReplacesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.asp"));
    writeOutputFile(path, QStringLiteral("first"), false);
    EXPECT_EQ(contents(path), QByteArray("first\r\n"));
    writeOutputFile(path, QStringLiteral("second é"), false);
    EXPECT_EQ(contents(path), QByteArray("second \xc3\xa9\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("page.asp")}));
}

// A long file is encoded a piece at a time: characters of two, three and four bytes (a surrogate
// pair) standing across every place a piece could end come out whole.
TEST(OutputFileWriter, ALongTextIsWrittenWholeWhereverItsCharactersStand)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("default.asp"));
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");
    QString text;
    for (int shift = 0; shift < 3; ++shift) {
        text += QString(64 * 1024 - 1 - shift, QLatin1Char('a'));
        text += pair + QString::fromUtf8("\xc3\xa9\xe2\x82\xac");
    }
    text += pair; // ends on the pair too
    writeOutputFile(path, text, false);
    EXPECT_EQ(contents(path), text.toUtf8() + "\r\n");
}

// A file written as its text comes: pieces that end inside a character of two, three or four
// bytes (a surrogate pair) give the same file as the whole text.
TEST(OutputFileWriter, AFileWrittenPieceByPieceHoldsTheWholeText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("default.asp"));
    const QString text = QString::fromUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" "b\xf0\x9f\x98\x80").repeated(9000);
    for (const qsizetype pieceLength : {1, 2, 3, 5, 7, 64 * 1024 + 1}) {
        SCOPED_TRACE(pieceLength);
        writeOutputFile(path, false, [&](TextSink &file) {
            for (qsizetype from = 0; from < text.size(); from += pieceLength)
                file.write(text.mid(from, pieceLength));
            file.finish();
        });
        EXPECT_EQ(contents(path), text.toUtf8() + "\r\n");
    }
}

// A file whose text fails part way (the template's error) leaves the old file and no temporary
// file, and is not named as a failure: the error tells. A file whose folder is missing is named
// once its text is whole, not before.
TEST(OutputFileWriter, AStreamLeftUnfinishedWritesNothingAndNamesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.asp"));
    writeOutputFile(path, QStringLiteral("old"), false);
    const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };

    EXPECT_THROW(writeOutputFile(path, false,
                                 [](TextSink &file) {
                                     file.write(QString(100 * 1024, QLatin1Char('x')));
                                     throw ComError(124, QStringLiteral("XSLParser"), QStringLiteral("template"));
                                 }),
                 ComError);
    EXPECT_EQ(contents(path), QByteArray("old\r\n"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("page.asp")}));

    OutputFileBatch batch;
    const QString missing = dir.filePath(QStringLiteral("missing/c.asp"));
    {
        const std::unique_ptr<OutputFileStream> unfinished = batch.open(path, false);
        unfinished->write(QStringLiteral("new"));
        const std::unique_ptr<OutputFileStream> lost = batch.open(missing, false);
        lost->write(QStringLiteral("c"));
        EXPECT_TRUE(batch.takeFailures().isEmpty());
        lost->finish();
    }
    batch.commit();
    const QList<OutputFileFailure> failures = batch.takeFailures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, missing);
    EXPECT_EQ(failures[0].reason, systemWords(ENOENT));
    EXPECT_EQ(batch.placedCount(), 0);
    EXPECT_EQ(contents(path), QByteArray("old\r\n"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("page.asp")}));
}

TEST(OutputFileWriter, RecyclingMovesTheOldFileToTheTrashBeforeTheNewOneTakesItsPlace)
{
    PrivateTrash trash;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.asp"));
    writeOutputFile(path, QStringLiteral("old"), false);
    writeOutputFile(path, QStringLiteral("new"), true);
    EXPECT_EQ(contents(path), QByteArray("new\r\n"));
    const QStringList trashed = trash.trashedFiles();
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(contents(trashed.first()), QByteArray("old\r\n"));
}

TEST(OutputFileWriter, AFailedWriteKeepsTheOldFileAndReportsThePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-folder/page.asp"));
    try {
        writeOutputFile(path, QStringLiteral("text"), true);
        FAIL();
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_TRUE(e.description().contains(path));
    }
    // A folder that cannot take the temporary file leaves the existing file untouched (the
    // superuser writes anywhere, so this half needs an ordinary account).
    if (geteuid() == 0)
        return;
    const QString kept = dir.filePath(QStringLiteral("kept.asp"));
    writeOutputFile(kept, QStringLiteral("old"), false);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(writeOutputFile(kept, QStringLiteral("new"), true), ComError);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(contents(kept), QByteArray("old\r\n"));
}

// A batch replaces nothing before its files are written and synced: a batch dropped uncommitted
// leaves each old file as it was and no temporary file behind. A file of the batch that cannot be
// written is named with the system's reason and keeps its old file; the others take their place.
TEST(OutputFileWriter, ABatchPlacesEveryFileItCouldWriteAndNamesTheOthers)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.asp"));
    const QString second = dir.filePath(QStringLiteral("b.asp"));
    writeOutputFile(first, QStringLiteral("old a"), false);
    writeOutputFile(second, QStringLiteral("old b"), false);
    const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    {
        OutputFileBatch batch;
        batch.add(first, QStringLiteral("new a"), false);
        batch.add(second, QStringLiteral("new b"), false);
        EXPECT_EQ(contents(first), QByteArray("old a\r\n"));
    }
    EXPECT_EQ(contents(first), QByteArray("old a\r\n"));
    EXPECT_EQ(contents(second), QByteArray("old b\r\n"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("a.asp"), QStringLiteral("b.asp")}));

    {
        const QString missing = dir.filePath(QStringLiteral("missing/c.asp"));
        OutputFileBatch batch;
        batch.add(first, QStringLiteral("new a"), false);
        batch.add(missing, QStringLiteral("c"), false);
        batch.add(second, QStringLiteral("new b"), false);
        batch.noteFailure(dir.filePath(QStringLiteral("d.asp")), QStringLiteral("the name is not a valid file name"));
        batch.commit();
        EXPECT_EQ(batch.placedCount(), 2);
        const QList<OutputFileFailure> failures = batch.takeFailures();
        ASSERT_EQ(failures.size(), 2);
        EXPECT_EQ(failures[0].path, missing);
        EXPECT_EQ(failures[0].reason, systemWords(ENOENT));
        EXPECT_EQ(failures[1].reason, QStringLiteral("the name is not a valid file name"));
        EXPECT_TRUE(batch.takeFailures().isEmpty());
    }
    EXPECT_EQ(contents(first), QByteArray("new a\r\n"));
    EXPECT_EQ(contents(second), QByteArray("new b\r\n"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("a.asp"), QStringLiteral("b.asp")}));

    // A full batch moves its files into place; the next one starts empty.
    OutputFileBatch batch(2);
    batch.add(first, QStringLiteral("newer a"), false);
    batch.add(second, QStringLiteral("newer b"), false);
    EXPECT_EQ(contents(first), QByteArray("newer a\r\n"));
    EXPECT_EQ(contents(second), QByteArray("newer b\r\n"));
    batch.add(first, QStringLiteral("newest a"), false);
    batch.commit();
    EXPECT_EQ(contents(first), QByteArray("newest a\r\n"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("a.asp"), QStringLiteral("b.asp")}));
}

// A file whose mode says nobody writes it, and one the file system will not change (immutable,
// where the test may make one), keep their text and are named with the reason; the file beside
// them is written.
TEST(OutputFileWriter, AReadOnlyOrImmutableFileKeepsItsTextAndIsNamed)
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(QStringLiteral("read-only.asp"));
    const QString immutable = dir.filePath(QStringLiteral("immutable.asp"));
    const QString free = dir.filePath(QStringLiteral("free.asp"));
    for (const QString &path : {readOnly, immutable, free})
        writeOutputFile(path, QStringLiteral("old"), false);
    const Unwritable readOnlyMark(readOnly, Unwritable::How::ModeBits);
    ASSERT_TRUE(readOnlyMark.applied());
    const Unwritable immutableMark(immutable, Unwritable::How::ImmutableFlag);
    const bool madeImmutable = immutableMark.applied();

    OutputFileBatch batch;
    for (const QString &path : {readOnly, immutable, free})
        batch.add(path, QStringLiteral("new"), false);
    batch.commit();
    QMap<QString, QString> failures;
    for (const OutputFileFailure &failure : batch.takeFailures())
        failures.insert(failure.path, failure.reason);
    EXPECT_EQ(contents(readOnly), QByteArray("old\r\n"));
    EXPECT_EQ(failures.value(readOnly), QStringLiteral("the file is read-only"));
    EXPECT_EQ(contents(free), QByteArray("new\r\n"));
    EXPECT_FALSE(failures.contains(free));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.kavogen-*")}, QDir::Files | QDir::Hidden), QStringList());
    if (!madeImmutable)
        GTEST_SKIP() << "chattr +i is not permitted here: the immutable file was not tried";
    EXPECT_EQ(contents(immutable), QByteArray("old\r\n"));
    EXPECT_EQ(failures.value(immutable), systemWords(EPERM));
    EXPECT_EQ(batch.placedCount(), 1);
}

// A name as long as a folder entry may be is written, though the temporary file's suffix would
// not fit behind it; a name one byte longer is refused by the file system, with its reason.
TEST(OutputFileWriter, ANameOfTheLongestLengthIsWritten)
{
    QTemporaryDir dir;
    // 127 two-byte letters and one more byte: 255 bytes, the suffix would split a letter.
    const QString longest = QString(127, QChar(0x00e9)) + QLatin1Char('x');
    ASSERT_EQ(longest.toUtf8().size(), 255);
    const QString path = dir.filePath(longest);
    writeOutputFile(path, QStringLiteral("text"), false);
    EXPECT_EQ(contents(path), QByteArray("text\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({longest}));
    try {
        writeOutputFile(path + QLatin1Char('x'), QStringLiteral("text"), false);
        ADD_FAILURE() << "a name of 256 bytes was taken";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_TRUE(e.description().contains(systemWords(ENAMETOOLONG))) << e.description().toStdString();
    }
}

namespace {
// The names of the entries of a folder, hidden ones included.
QStringList entriesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

void writeUserFile(const QString &path, const QByteArray &text = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

// Only what is unmistakably a writer's own and no longer in use goes: a stopped run's sub-folder,
// marked as its own when it was made, with its temporary files. The user's files stay whatever
// their names (also one named exactly like a temporary file), and so does a folder of the user's
// named like a run's sub-folder, with all it holds (also a copy of a run's sub-folder), and the
// sub-folder of a run still writing.
TEST(OutputFileWriter, WhatAStoppedRunLeftIsRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QStringList users = {QStringLiteral("page.asp.kavogen-partial-Ab12Cd"),
                               QStringLiteral(".hidden.kavogen-partial-000000"), QStringLiteral("notes.kavo-backup"),
                               QStringLiteral(".kavogen-run-Ab12Cd.txt"), QStringLiteral("page.asp")};
    for (const QString &name : users)
        writeUserFile(folder.filePath(name));
    // Left by killed runs: one sub-folder as the run left it, one that also holds a file of the
    // user's (which keeps it), one whose temporary file is gone already.
    const QString left = leaveKilledRunFolder(dir.path(), {QStringLiteral("page.asp"), QStringLiteral("site.css")});
    const QString leftWithUsers = leaveKilledRunFolder(dir.path(), {QStringLiteral("page.asp")});
    const QString leftEmptied = leaveKilledRunFolder(dir.path(), {QStringLiteral("page.asp")});
    ASSERT_FALSE(left.isEmpty() || leftWithUsers.isEmpty() || leftEmptied.isEmpty());
    ASSERT_EQ(entriesOf(folder.filePath(left)).filter(QStringLiteral(".kavogen-partial-")).size(), 2);
    writeUserFile(folder.filePath(leftWithUsers + QStringLiteral("/mine.txt")));
    for (const QString &partial : entriesOf(folder.filePath(leftEmptied)).filter(QStringLiteral(".kavogen-partial-")))
        ASSERT_TRUE(QFile::remove(folder.filePath(leftEmptied + QLatin1Char('/') + partial)));
    // The user's folders named like a run's sub-folder: with files named like temporary files,
    // empty, a name of five characters, and a copy of a stopped run's sub-folder, mark and all.
    struct UsersFolder { QString folder; QStringList files; };
    const QStringList leftFiles = entriesOf(folder.filePath(left));
    const UsersFolder usersFolders[] = {
        {QStringLiteral(".kavogen-run-Q1w2E3"), {"page.asp.kavogen-partial-Zz9Yy8", "site.css.kavogen-partial-000000"}},
        {QStringLiteral(".kavogen-run-U7i8O9"), {}},
        {QStringLiteral(".kavogen-run-Ab12C"), {"page.asp.kavogen-partial-Zz9Yy8"}},
        {QStringLiteral(".kavogen-run-C0p1ed"), leftFiles},
    };
    for (const UsersFolder &made : usersFolders) {
        ASSERT_TRUE(folder.mkdir(made.folder));
        for (const QString &file : made.files) {
            const QString path = folder.filePath(made.folder + QLatin1Char('/') + file);
            if (made.files == leftFiles)
                ASSERT_TRUE(QFile::copy(folder.filePath(left + QLatin1Char('/') + file), path));
            else
                writeUserFile(path);
        }
    }
    // A link named like a run's sub-folder is not followed.
    ASSERT_TRUE(folder.mkdir(QStringLiteral("elsewhere")));
    writeUserFile(folder.filePath(QStringLiteral("elsewhere/page.asp.kavogen-partial-Zz9Yy8")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("elsewhere")), folder.filePath(QStringLiteral(".kavogen-run-L1n2K3"))));

    removeLeftTemporaryFiles(dir.path());
    for (const QString &name : users)
        EXPECT_EQ(contents(folder.filePath(name)), QByteArray("x")) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(left)));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(leftEmptied)));
    EXPECT_EQ(entriesOf(folder.filePath(leftWithUsers)), QStringList{QStringLiteral("mine.txt")});
    for (const UsersFolder &kept : usersFolders) {
        SCOPED_TRACE(kept.folder.toStdString());
        QStringList expected = kept.files;
        expected.sort();
        EXPECT_EQ(entriesOf(folder.filePath(kept.folder)), expected);
        if (kept.files != leftFiles) {
            for (const QString &file : kept.files)
                EXPECT_EQ(contents(folder.filePath(kept.folder + QLatin1Char('/') + file)), QByteArray("x"));
        }
    }
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("elsewhere/page.asp.kavogen-partial-Zz9Yy8"))));

    // The sub-folder of a batch still writing (another run into the same folder) stays, and the
    // batch puts its file in place afterwards; once a batch is gone, committed or not, nothing of
    // it is left.
    const QStringList before = entriesOf(dir.path());
    {
        OutputFileBatch running;
        running.add(folder.filePath(QStringLiteral("new.asp")), QStringLiteral("text"), false);
        const QStringList during = entriesOf(dir.path());
        ASSERT_EQ(during.size(), before.size() + 1); // the batch's sub-folder
        removeLeftTemporaryFiles(dir.path());
        EXPECT_EQ(entriesOf(dir.path()), during);
        running.commit();
        EXPECT_TRUE(running.takeFailures().isEmpty());
        EXPECT_EQ(contents(folder.filePath(QStringLiteral("new.asp"))), QByteArray("text\r\n"));
    }
    {
        OutputFileBatch dropped;
        dropped.add(folder.filePath(QStringLiteral("other.asp")), QStringLiteral("text"), false);
    }
    QStringList after = QStringList(before) << QStringLiteral("new.asp");
    after.sort();
    EXPECT_EQ(entriesOf(dir.path()), after);

    // A folder that does not exist has nothing to remove.
    removeLeftTemporaryFiles(folder.filePath(QStringLiteral("missing")));
}

namespace {

// Every entry below folder whose name carries a temporary file's mark, old or new.
QStringList temporaryFilesBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String(".kavogen-partial-")) || path.contains(QLatin1String(".kavo-")))
            found << path;
    }
    return found;
}

} // namespace

// A deployment folder moved away while a batch is open takes no more files and is not made anew:
// the files not yet in place are named with the reason, and no temporary file stays anywhere,
// in the moved folder either. The files placed before the move are where the folder went.
TEST(OutputFileWriter, ADeploymentFolderMovedAwayTakesNoMoreFilesAndKeepsNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("site"));
    const QString moved = dir.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().mkpath(root));
    OutputFileBatch batch(64, std::make_shared<OutputRoot>(root));
    batch.makeFolder(root + QStringLiteral("/css"));
    batch.add(root + QStringLiteral("/placed.asp"), QStringLiteral("placed"), false);
    batch.commit();
    batch.add(root + QStringLiteral("/pending.asp"), QStringLiteral("pending"), false);
    batch.add(root + QStringLiteral("/css/site.css"), QStringLiteral("pending"), false);
    ASSERT_EQ(temporaryFilesBelow(root).size(), 2);

    ASSERT_TRUE(QDir().rename(root, moved));
    // A folder of a later file is not made, neither at the old place nor in the moved folder.
    try {
        batch.makeFolder(root + QStringLiteral("/images"));
        ADD_FAILURE() << "a folder was made below a deployment folder moved away";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_TRUE(e.description().contains(QStringLiteral("was moved or removed during the run"))) << e.description().toStdString();
    }
    batch.add(root + QStringLiteral("/late.asp"), QStringLiteral("late"), false);
    batch.commit();

    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(batch.placedCount(), 1);
    QStringList failed;
    for (const OutputFileFailure &failure : batch.takeFailures()) {
        failed << QFileInfo(failure.path).fileName();
        EXPECT_EQ(failure.reason, QStringLiteral("the deployment folder '%1' was moved or removed during the run").arg(root));
    }
    failed.sort();
    EXPECT_EQ(failed, QStringList({QStringLiteral("late.asp"), QStringLiteral("pending.asp"), QStringLiteral("site.css")}));
    EXPECT_EQ(temporaryFilesBelow(moved), QStringList());
    EXPECT_EQ(contents(moved + QStringLiteral("/placed.asp")), QByteArray("placed\r\n"));
    EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("/pending.asp")));
    EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("/images")));

    // A deployment folder the run did not find is made by its first file's folder.
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    OutputFileBatch first(64, std::make_shared<OutputRoot>(fresh));
    first.makeFolder(fresh + QStringLiteral("/sub"));
    first.add(fresh + QStringLiteral("/sub/a.asp"), QStringLiteral("a"), false);
    first.commit();
    EXPECT_TRUE(first.takeFailures().isEmpty());
    EXPECT_EQ(contents(fresh + QStringLiteral("/sub/a.asp")), QByteArray("a\r\n"));
}
