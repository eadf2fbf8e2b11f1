// Start-up: the single running copy, the settings a fresh user gets, finding the repository
// file (the browse loop) and refusing files that are not a repository.
#include "tests/generator/ui/app/StartupFixture.h"

#include "generator/builtin/TemplateText.h"
#include "generator/core/MainWindowServices.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/forms/FileLock.h"
#include "platform/forms/Settings.h"
#include "platform/forms/UiHelpers.h"
#include "generator/ui/app/frmWait.h"
#include "generator/ui/app/modMainCleanExit.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Recordset.h"
#include "tests/generator/ui/app/LargeRepository.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/RacingStatementClock.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFileInfo>
#include <QProcess>

#include <iostream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// IndexMissingRows leaves each page well formed, so it comes to light only when an index is
// compared with its table. MalformedPage breaks the structure of a page, which SQLite reports when
// it reads that page.
enum class Damage { IndexMissingRows, MalformedPage };

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The root page of a table or index of the SQLite file at connection.
int rootPage(ado::Connection &connection, const QString &name)
{
    // The name must exist in the schema, as the first row is read without asking for the end of
    // the recordset.
    ado::Recordset rs;
    rs.open("SELECT rootpage FROM sqlite_schema WHERE name = '" + name + "'", connection, ado::adOpenStatic,
            ado::adLockReadOnly);
    return rs.field(0).toLong();
}

class Startup : public StartupFixture
{
protected:
    // Runs start-up with a recording main window; true when the window was shown.
    bool start()
    {
        // Main makes the window through this factory, so no real main window is needed. It returns
        // null when start-up ended before a window was shown, and tests tell the two outcomes
        // apart by that.
        window = Main([this] { return std::make_unique<RecordingMainWindow>(windowLog); });
        return window != nullptr;
    }

    // The recording window writes into this list, so it is declared before the window and outlives
    // it.
    QStringList windowLog;
    std::unique_ptr<MainWindowServices> window;

    // A fresh repository in the program folder, damaged by hand as a crash or a bad disk would:
    // an index that no longer holds its table's rows, or a table page whose header is garbage.
    QString makeDamagedRepository(Damage damage)
    {
        // Earlier cases of the same test leave a text file or a foreign database at this path, and
        // the damage has to start from a fresh repository.
        QFile::remove(inProgramFolder("KavoTool.dat"));
        const QString path = makeRepository();
        damageRepository(path, damage);
        return path;
    }

    // Also works on a repository that is already in use by a test, as long as the z tables do not
    // exist in it yet. The file must not be open elsewhere, since one kind of damage writes to it
    // directly.
    void damageRepository(const QString &path, Damage damage)
    {
        ado::Connection connection;
        connection.open(BuildInternalConnectionString(path));
        // The damage is done to tables of its own, so the repository's own rows stay whole. Such
        // tables are themselves no part of a repository, so callers match the text of the reason
        // to show that the damage was what got the file refused.
        connection.execute("CREATE TABLE zDamaged (x TEXT)");
        connection.execute("CREATE INDEX zDamagedX ON zDamaged (x)");
        connection.execute("CREATE TABLE zEmpty (x TEXT)");
        connection.execute("CREATE INDEX zEmptyX ON zEmpty (x)");
        // Only zDamaged gets rows, so its index holds three entries and the index of zEmpty none.
        // That difference is what makes the swap below visible to the integrity check.
        connection.execute("INSERT INTO zDamaged VALUES ('a'), ('b'), ('c')");
        const int table = rootPage(connection, "zDamaged");
        const int full = rootPage(connection, "zDamagedX");
        const int empty = rootPage(connection, "zEmptyX");
        if (damage == Damage::IndexMissingRows) {
            // The two indexes swap their pages: the filled table's index is now empty.
            connection.execute("PRAGMA writable_schema = ON");
            // After both updates zDamagedX starts at the empty page and lacks all three rows,
            // while zEmptyX holds three entries for a table without rows. SQLite reports the first
            // as missing rows and the second as a wrong number of entries.
            connection.execute(QString("UPDATE sqlite_schema SET rootpage = %1 WHERE name = 'zDamagedX'").arg(empty));
            connection.execute(QString("UPDATE sqlite_schema SET rootpage = %1 WHERE name = 'zEmptyX'").arg(full));
            // This connection still works with the schema it read earlier. Closing it makes the
            // next one load the swapped root pages from the file.
            connection.close();
            return;
        }
        ado::Recordset size;
        size.open("PRAGMA page_size", connection, ado::adOpenStatic, ado::adLockReadOnly);
        const qint64 pageSize = size.field(0).toLong();
        size.close();
        // SQLite must have let go of the file before its bytes are changed by hand, or the
        // connection could keep using a page it had already read.
        connection.close();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page 5 of a file with 4096-byte pages starts at 4 * 4096
        // = 16384.
        EXPECT_TRUE(file.seek((table - 1) * pageSize));
        // A b-tree page begins with its header, and the first byte gives the page type. 0x7f is
        // none of the types SQLite knows, so reading the table fails.
        file.write(QByteArray(8, '\x7f'));
    }

    void TearDown() override
    {
        // The window goes before the fixture takes down what the window was started on.
        window.reset();
        StartupFixture::TearDown();
    }
};

// Another copy of the program on the repository: a process of its own that holds the lock on
// the file at path until the object goes.
class OtherCopy
{
public:
    explicit OtherCopy(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        // Two pipes tie the processes together: over ready the child reports whether it got the
        // lock, over done the parent tells it to end. Each side closes the ends it does not use;
        // if the child kept its own write end of done open, it would not see the parent close the
        // other and would wait for ever.
        int ready[2], done[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(done), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            const int fd = ::open(name.constData(), O_RDONLY);
            // LOCK_NB makes a lock that is already taken fail at once, so the child reports '0'
            // instead of hanging while the parent waits for its answer.
            const char locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            char ignored = 0;
            // No byte is sent over done. The read blocks while the parent holds its end open and
            // returns at end of file when that is closed, or when the parent dies.
            if (::write(ready[1], &locked, 1) == 1)
                (void)!::read(done[0], &ignored, 1); // until the parent lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        m_done = done[1];
        char locked = 0;
        // Waits for the child's answer, so when the constructor returns the lock has been tried
        // and a test can start the program against it without a race.
        EXPECT_EQ(::read(ready[0], &locked, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(locked, '1') << "the other copy could not lock " << name.constData();
    }
    // Closing the pipe lets the child run to its end, and the system drops its lock with it.
    // Waiting for the child makes sure that the lock is gone when the destructor returns, so the
    // next start cannot meet it by chance.
    ~OtherCopy()
    {
        ::close(m_done);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    // A copy would close the same descriptor and wait for the same child a second time.
    OtherCopy(const OtherCopy &) = delete;
    OtherCopy &operator=(const OtherCopy &) = delete;

private:
    pid_t m_pid = -1;
    // The parent's write end of done. Holding it open is what keeps the child, and so the lock,
    // alive.
    int m_done = -1;
};

const QStringList folderKeys = {"InternalDBPath", "TemplateDir", "ScriptDir"};
// A fresh start gives these switches their values in the globals only. Their absence from the
// stored settings is checked, so that a value not chosen by the user is not kept as if it were.
const QStringList switchKeys = {"ExtractStoredProcs", "StoredProcNoUpdate", "StoredProcNoAsk", "GenRecycle",
                                "GenOverwriteAsk"};

} // namespace

TEST_F(Startup, FreshUserGetsProgramFolderDefaultsAndNoSwitchKeys)
{
    const QString repository = makeRepository();
    ScriptedMessages messages;
    ASSERT_TRUE(start());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(windowLog, QStringList{"Show"});

    EXPECT_EQ(GetSetting("InternalDBPath"), repository);
    EXPECT_EQ(GetSetting("TemplateDir"), inProgramFolder("Templates"));
    EXPECT_EQ(GetSetting("ScriptDir"), inProgramFolder("Scripts"));
    for (const QString &key : switchKeys)
        EXPECT_FALSE(HasSetting(key)) << key.toStdString();

    EXPECT_EQ(gInternalDBPath, repository);
    EXPECT_EQ(gInternalConnectionString, BuildInternalConnectionString(repository));
    EXPECT_EQ(gTemplateDir, inProgramFolder("Templates"));
    EXPECT_EQ(gScriptDir, inProgramFolder("Scripts"));
    // In the order of the list: extracting on, no update on, not asking off, recycling off, asking
    // before overwriting on.
    EXPECT_EQ((QStringList{gExtractStoredProcs, gStoredProcNoUpdate, gStoredProcNoAsk, gGenRecycle, gGenOverwriteAsk}),
              (QStringList{"1", "1", "0", "0", "1"}));
    EXPECT_EQ(gHelpFile, inProgramFolder("KavoTool.htm"));
    ASSERT_NE(gUIDataLayer, nullptr);
    EXPECT_EQ(gUIDataLayer->ConnectionString(), gInternalConnectionString);
}

TEST_F(Startup, StoredSettingsAreReadAsTheyStand)
{
    // Not the default file name, so a start that fell back to the default path would find no
    // repository.
    const QString repository = makeRepository("Elsewhere.dat");
    SaveSetting("InternalDBPath", repository);
    const QString templates = inProgramFolder("My Templates");
    SaveSetting("TemplateDir", templates);
    // An empty stored value counts as not set. For the script folder the default is used and also
    // written back to the settings; for StoredProcNoAsk below the global takes its default \"0\".
    SaveSetting("ScriptDir", "");
    // This and GenRecycle get the opposite of their defaults (\"1\" and \"0\"), so a start that
    // ignored the stored values would be noticed.
    SaveSetting("ExtractStoredProcs", "0");
    SaveSetting("GenRecycle", "1");
    SaveSetting("StoredProcNoAsk", "");
    ScriptedMessages messages;
    ASSERT_TRUE(start());
    EXPECT_EQ(gInternalDBPath, repository);
    EXPECT_EQ(gTemplateDir, templates);
    EXPECT_EQ(gScriptDir, inProgramFolder("Scripts"));
    EXPECT_EQ(GetSetting("ScriptDir"), inProgramFolder("Scripts"));
    EXPECT_EQ(gExtractStoredProcs, "0");
    EXPECT_EQ(gGenRecycle, "1");
    EXPECT_EQ(gStoredProcNoAsk, "0");
}

TEST_F(Startup, ASecondCopyIsRefusedWhateverPathReachesTheRepositoryFile)
{
    const QString repository = makeRepository();
    // The refusal names the file with links and dot segments resolved, so the expected text needs
    // the canonical path, not the one that was stored.
    const QString file = QFileInfo(repository).canonicalFilePath();
    const QString other = makeRepository("Second.dat");
    ASSERT_TRUE(QDir(programFolder.path()).mkdir("links"));
    ASSERT_TRUE(QFile::link(repository, inProgramFolder("links/Symlink.dat")));
    // A hard link is a second equal name for the file and resolves to nothing else. Only a lock on
    // the file itself, not one derived from its path, can tell that both names reach the same
    // repository.
    ASSERT_EQ(::link(QFile::encodeName(repository).constData(),
                     QFile::encodeName(inProgramFolder("links/Hardlink.dat")).constData()),
              0);
    ASSERT_TRUE(QFile::link(programFolder.path(), inProgramFolder("links/folder")));
    // path is what the settings hold, named is the path the message should show. They differ for
    // symbolic links and dot segments; the hard link is named as it was given.
    struct Case { const char *name; QString path, named; };
    const Case cases[] = {
        {"the same path", repository, file},
        {"a symbolic link to the file", inProgramFolder("links/Symlink.dat"), file},
        {"a hard link to the file", inProgramFolder("links/Hardlink.dat"), inProgramFolder("links/Hardlink.dat")},
        {"a path through a linked folder", inProgramFolder("links/folder/KavoTool.dat"), file},
        {"a path with dot segments", inProgramFolder("links/../KavoTool.dat"), file},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The first copy, another program, runs on the repository by its own path.
            OtherCopy first(repository);
            SaveSetting(InternalDBPathKey, c.path);
            ScriptedMessages messages;
            EXPECT_FALSE(start());
            ASSERT_EQ(messages.messages().size(), 1);
            // The whole text is compared with what the helper builds, and the next checks look at
            // its parts, so a mistake inside the helper shows up too.
            EXPECT_EQ(messages.lastPrompt(), alreadyRunningMessage(c.path));
            EXPECT_TRUE(messages.lastPrompt().startsWith(AlreadyRunningMessage + "\r\n\r\n"));
            EXPECT_TRUE(messages.lastPrompt().contains("The repository file '" + QDir::toNativeSeparators(c.named)
                                                       + "' is locked by the other copy"))
                << messages.lastPrompt().toStdString();
            EXPECT_EQ(messages.messages().first().style, vb::Information);
            EXPECT_TRUE(windowLog.isEmpty());
            EXPECT_EQ(gUIDataLayer, nullptr);

            // A copy on another repository starts beside it.
            SaveSetting(InternalDBPathKey, other);
            // The first copy still holds its lock here, so this start shows that the refusal
            // depends on the repository and not on whether another copy runs at all.
            EXPECT_TRUE(start()) << messages.lastPrompt().toStdString();
            window.reset();
            gUIDataLayer.reset();
            windowLog.clear();
            // This process must give up its lock on the second repository before the start by
            // c.path below; the first copy ends with the same scope.
            releaseRepositoryLock();
        }

        // Started by this path, the copy keeps out one that reaches the file by its own path,
        // and the lock goes with the copy.
        SaveSetting(InternalDBPathKey, c.path);
        ASSERT_TRUE(start());
        FileLock second;
        // The opposite direction: this process took the lock through c.path, and an attempt by the
        // plain path has to meet it.
        EXPECT_EQ(second.lock(repository), FileLock::Result::HeldElsewhere);
        window.reset();
        CloseRepositoryAtExit();
        windowLog.clear();
        // The same object that was refused gets the lock once the repository is closed. It lets go
        // at the end of the round, so the next case's other copy can lock the file.
        EXPECT_EQ(second.lock(repository), FileLock::Result::Locked);
    }
    EXPECT_TRUE(QFileInfo(inProgramFolder("links/Symlink.dat")).isSymLink()) << "links are left as they are";
}

TEST_F(Startup, NothingLeftBesideTheRepositoryKeepsACopyOut)
{
    const QString repository = makeRepository();
    // What an earlier run, a crash or another program may leave where a lock file used to be.
    struct Case { const char *name; std::function<void(const QString &)> make; };
    // None of these is a plain file that could simply be opened and locked. If start-up still
    // relied on a file of this name, each would get in its way.
    const Case cases[] = {
        {"a folder", [](const QString &at) { QDir().mkpath(at + "/inside"); }},
        {"a link to nowhere", [this](const QString &at) { QFile::link(inProgramFolder("gone"), at); }},
        {"a link to a folder", [this](const QString &at) { QFile::link(programFolder.path(), at); }},
    };
    const QString oldLockPath = inProgramFolder("KavoTool.dat.lock");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make(oldLockPath);
        ScriptedMessages messages;
        EXPECT_TRUE(start()) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.messages().isEmpty());
        window.reset();
        // Ends the run completely, lock included, so the next case starts without one held by this
        // process.
        CloseRepositoryAtExit();
        // A link is removed, never what it names.
        if (QFileInfo(oldLockPath).isSymLink() || QFileInfo(oldLockPath).isFile())
            ASSERT_TRUE(QFile::remove(oldLockPath));
        else
            ASSERT_TRUE(QDir(oldLockPath).removeRecursively());
    }

    // A folder where the repository file should be is no repository: the user is asked for the
    // file, never told that another copy runs.
    ASSERT_TRUE(QFile::remove(repository));
    // Puts a folder at the default path itself. It exists and can even be opened, so start-up must
    // tell it from a regular file before it tries to lock it.
    ASSERT_TRUE(QDir().mkpath(repository));
    ScriptedMessages messages;
    ScriptedPicker picker;
    // The script for giving up: OK to the notice that the file was not found, a cancelled picker,
    // then No to choosing another.
    picker.answer(QString());
    messages.answer(vb::OK);
    messages.answer(vb::No);
    EXPECT_FALSE(start());
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages().first().prompt, RepositoryNotFoundMessage);
    for (const RecordedMessage &m : messages.messages())
        EXPECT_FALSE(m.prompt.startsWith(AlreadyRunningMessage));
}

TEST_F(Startup, MissingRepositoryIsBrowsedForUntilAFileOpensAsTheRepository)
{
    const QString repository = makeRepository("Chosen.dat");
    const QString text = writeFile("notes.txt", "just some text\n");
    const QString foreign = makeForeignDatabase("other.db");
    // Not even the folder of this path exists, so nothing can be opened there; the last check
    // makes sure that trying did not create it.
    SaveSetting("InternalDBPath", inProgramFolder("gone/KavoTool.dat"));

    ScriptedMessages messages;
    ScriptedPicker picker;
    // One answer for each way through the loop: a cancelled picker, a blank name, a file that is
    // no database, a database that is no repository, and at last the real one.
    for (const QString &answer : {QString(), QString("   "), text, foreign, repository})
        picker.answer(answer);
    ASSERT_TRUE(start());

    const QString question = "The file you have selected is not a valid Kavo Internal Database.\r\n\r\n"
                             "Do you wish to choose another?";
    // A cancelled picker (or a blank name) chose no file: it is not called an invalid one.
    const QString noneChosen = "No file was selected.\r\n\r\nDo you wish to choose another?";
    QStringList prompts;
    for (const RecordedMessage &m : messages.messages())
        prompts << m.prompt;
    // One notice at the beginning and one question for each of the four refused answers, five in
    // all. The fifth answer is accepted without a message, so the picker was shown five times as
    // well.
    EXPECT_EQ(prompts, (QStringList{"Kavogen can't find its repository file (KavoTool.dat). "
                                    "Please browse to your repository file.",
                                    noneChosen, noneChosen, question, question}));
    EXPECT_EQ(messages.messages().at(1).style, vb::YesNo | vb::Information);
    EXPECT_EQ(picker.captions().size(), 5);
    EXPECT_EQ(picker.captions().first(), "Select your Kavo Internal Database File:");
    // Only the accepted file reaches the settings; the missing path stored before is replaced.
    EXPECT_EQ(GetSetting("InternalDBPath"), repository);
    EXPECT_EQ(gInternalDBPath, repository);
    EXPECT_FALSE(QFileInfo::exists(inProgramFolder("gone/KavoTool.dat"))) << "testing a path must not create it";
}

TEST_F(Startup, AnythingButARegularFileAtTheStoredPathStartsTheBrowseLoop)
{
    const QString repository = makeRepository("Chosen.dat");
    QDir(programFolder.path()).mkdir("AFolder");
    struct Case { const char *name; QString stored; };
    const Case cases[] = {{"missing file", inProgramFolder("missing.dat")}, {"a folder", inProgramFolder("AFolder")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before stored the chosen repository as the path, and without clearing, the next
        // one would start from that.
        clearSettings();
        SaveSetting("InternalDBPath", c.stored);
        ScriptedMessages messages;
        ScriptedPicker picker;
        picker.answer(repository);
        // Calls the settings step by itself, without Main, as the browse loop runs inside it.
        LoadSettings();
        // A single caption means the loop ended with the first good answer and did not ask again.
        EXPECT_EQ(picker.captions().size(), 1);
        EXPECT_EQ(gInternalDBPath, repository);
    }
}

TEST_F(Startup, GivingUpTheBrowseLoopEndsTheProgramKeepingTheDefaultPath)
{
    // No repository is made in this test, so the default path is empty and the loop begins without
    // any stored setting.
    const QString text = writeFile("notes.txt", "not a database");
    ScriptedMessages messages;
    ScriptedPicker picker;
    picker.answer(text);
    messages.answer(vb::OK);
    messages.answer(vb::No);
    EXPECT_FALSE(start());
    EXPECT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(programQuits, 1);
    EXPECT_TRUE(windowLog.isEmpty());
    // The refused text file is not stored. The default path stays, so the next start looks there
    // first again.
    EXPECT_EQ(GetSetting("InternalDBPath"), inProgramFolder("KavoTool.dat"));
    // The program ended inside the loop, before the later settings got their defaults.
    EXPECT_FALSE(HasSetting("TemplateDir"));
    EXPECT_EQ(gUIDataLayer, nullptr);
}

TEST_F(Startup, AFileThatIsNoRepositoryAtTheStoredPathEndsWithTheAccessMessage)
{
    struct Case { const char *name; std::function<QString()> make; const char *reason; };
    // SQLite takes a file without any bytes for an empty database, so the empty file is turned
    // down for its missing tables, like the foreign database, and not as something that is no
    // database. The reason stops at \"tbl\" to leave open which table is missed first.
    const Case cases[] = {
        {"text file", [&] { return writeFile("KavoTool.dat", "hello"); }, "file is not a database"},
        {"empty file", [&] { return writeFile("KavoTool.dat", ""); }, "The database has no table tbl"},
        {"database without the repository's tables", [&] {
             QFile::remove(inProgramFolder("KavoTool.dat"));
             return makeForeignDatabase("KavoTool.dat");
         }, "The database has no table tbl"},
        {"repository whose index lost its rows", [&] { return makeDamagedRepository(Damage::IndexMissingRows); },
         "The file is damaged and cannot be used as the repository: wrong # of entries in index zEmptyX; row 1 "
         "missing from index zDamagedX"},
        {"repository with a malformed page", [&] { return makeDamagedRepository(Damage::MalformedPage); },
         "database disk image is malformed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so each one is looked for at the default path, where its file is
        // made.
        clearSettings();
        const QString path = c.make();
        // Taken after the file was made and before start-up, so it includes the deliberate damage.
        // A start that tried to repair the file would change these bytes.
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        ScriptedMessages messages;
        EXPECT_FALSE(start());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.lastPrompt().startsWith("Kavogen is unable to access its repository file.\r\n\r\n"));
        // The message names the file and the database's reason, nothing about drivers.
        EXPECT_TRUE(messages.lastPrompt().contains("The file '" + QDir::toNativeSeparators(path) + "' could not be opened"))
            << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.lastPrompt().contains(c.reason)) << messages.lastPrompt().toStdString();
        // The message is for a user, so it must carry the database's own words without the general
        // text about drivers and the operating system.
        EXPECT_FALSE(messages.lastPrompt().contains("operating system"));
        EXPECT_EQ(messages.messages().first().style, vb::Exclamation);
        EXPECT_TRUE(windowLog.isEmpty());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "a refused file is left as it was";
    }
}

TEST_F(Startup, ARepositoryHoldingObjectsItDoesNotDefineIsRefusedBeforeAnythingRuns)
{
    struct Case { const char *name; QStringList statements; QString reason; };
    // Some cases break more than one rule. In the view case the renamed tblTemplateKept is foreign
    // too, yet the expected reason is the view, so a wrong kind of object is reported before an
    // extra one. The last case shows that an index needs the right table as well as the right
    // name.
    const Case cases[] = {
        {"a trigger", {"CREATE TRIGGER wipe AFTER UPDATE ON tblProject BEGIN DELETE FROM tblTemplate; END"},
         "The database holds the trigger \"wipe\" on tblProject, which is no part of the repository."},
        {"a trigger on the view",
         {"CREATE TRIGGER \"on.view\" INSTEAD OF DELETE ON qryPrimaryKeys BEGIN DELETE FROM tblProject; END"},
         "The database holds the trigger \"on.view\" on qryPrimaryKeys, which is no part of the repository."},
        {"a view for a table",
         {"ALTER TABLE tblTemplate RENAME TO tblTemplateKept", "CREATE VIEW tblTemplate AS SELECT * FROM tblTemplateKept"},
         "In the database tblTemplate is a view, not a table."},
        {"a table for the view", {"DROP VIEW qryPrimaryKeys", "CREATE TABLE qryPrimaryKeys (ProjectName TEXT)"},
         "In the database qryPrimaryKeys is a table, not a view."},
        {"a virtual table for a table",
         {"DROP TABLE tblFieldType", "CREATE VIRTUAL TABLE tblFieldType USING fts5(FieldType)"},
         "In the database tblFieldType is a virtual table, not a table."},
        {"a table of its own", {"CREATE TABLE \"My Notes\" (Body TEXT)"},
         "The database holds the table \"My Notes\", which is no part of the repository."},
        {"an index of its own", {"CREATE UNIQUE INDEX OneDescription ON tblProject (ProjectDescription)"},
         "The database holds the index \"OneDescription\" on tblProject, which is no part of the repository."},
        {"a repository index on another table",
         {"DROP INDEX tblProject_Key", "CREATE INDEX tblProject_Key ON tblTemplate (TemplateName)"},
         "The database holds the index \"tblProject_Key\" on tblTemplate, which is no part of the repository."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        QFile::remove(inProgramFolder("KavoTool.dat"));
        const QString path = makeRepository();
        {
            ado::Connection connection;
            connection.open(BuildInternalConnectionString(path));
            // Rows for the triggers to work on: had start-up updated or deleted something here, a
            // trigger could have emptied a table and the bytes below would differ.
            connection.execute("INSERT INTO tblProject (ProjectName, ProjectDescription) VALUES ('Orders.Web', 'x')");
            connection.execute("INSERT INTO tblTemplate (TemplateFileName, TemplateName) VALUES ('Asp_Edit.kvt', 'Edit')");
            for (const QString &statement : c.statements)
                connection.execute(statement);
            connection.close();
        }
        // Read once the statements are in the file and the connection is closed, so only what
        // start-up does can make a difference.
        const QByteArray before = contentsOf(path);
        ScriptedMessages messages;
        EXPECT_FALSE(start());
        ASSERT_EQ(messages.messages().size(), 1);
        // The exact message, with this one reason in it, shows that the refusal came from the
        // check of the objects and not from a later failure.
        EXPECT_EQ(messages.lastPrompt(), cannotAccessRepositoryMessage(path, c.reason));
        EXPECT_EQ(messages.messages().first().style, vb::Exclamation);
        EXPECT_TRUE(windowLog.isEmpty());
        EXPECT_EQ(gUIDataLayer, nullptr);
        EXPECT_EQ(contentsOf(path), before) << "a refused file is left as it was";
        EXPECT_FALSE(CanOpenDatabase(BuildInternalConnectionString(path))) << "nor can it be chosen by browsing";
    }
}

TEST_F(Startup, AGarbageJournalOrWalBesideTheRepositoryIsNeverApplied)
{
    // Side files whose header is not SQLite's, as a crash of another program or a hand may leave.
    QByteArray garbage;
    // Gives a fixed pattern, the same in each run: 7, 138, 18 and so on. Its first bytes match
    // neither the magic number of a rollback journal nor that of a write-ahead log, and at 32768
    // bytes it is long enough to be taken for real content if the header were not checked.
    for (int i = 0; i < 32768; ++i)
        garbage += char((i * 131 + 7) % 251);
    struct Case { const char *name; bool walMode; QString sideFile; };
    const Case cases[] = {
        {"a hot journal", false, "KavoTool.dat-journal"},
        {"a write-ahead log beside a file in rollback mode", false, "KavoTool.dat-wal"},
        {"a write-ahead log beside a file in WAL mode", true, "KavoTool.dat-wal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        // Side files go together with the database. One left by the case before would otherwise be
        // paired with the fresh repository as soon as that is opened.
        for (const char *leaf : {"KavoTool.dat", "KavoTool.dat-journal", "KavoTool.dat-wal", "KavoTool.dat-shm"})
            QFile::remove(inProgramFolder(leaf));
        const QString path = makeRepository();
        {
            ado::Connection connection;
            connection.open(BuildInternalConnectionString(path));
            connection.execute("INSERT INTO tblProject (ProjectName, ProjectDescription) VALUES ('Orders.Web', 'kept')");
            // WAL mode is stored in the database file, so it still holds when start-up opens the
            // file with a new connection.
            if (c.walMode)
                connection.execute("PRAGMA journal_mode = WAL");
            // Closing the last connection moves the content of a real write-ahead log into the
            // database and removes the log. The bytes read next are therefore complete, and the
            // name is free for the garbage.
            connection.close();
        }
        const QByteArray before = contentsOf(path);
        // Byte 18 of a SQLite header is the write version: 1 for a rollback journal, 2 for WAL.
        // Testing it makes sure that the case really has the mode it is named for.
        ASSERT_EQ(before.at(18), c.walMode ? 2 : 1) << "the file's journal mode";
        writeFile(c.sideFile, garbage);

        ScriptedMessages messages;
        ASSERT_TRUE(start()) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.messages().isEmpty());
        window.reset();
        CloseRepositoryAtExit();
        EXPECT_EQ(contentsOf(path), before) << "nothing of the side file reached the repository";
        // Equal bytes alone do not show that the file can still be read beside whatever is left of
        // the side file, so the row is fetched as well.
        ado::Connection connection;
        connection.open(BuildInternalConnectionString(path));
        ado::Recordset rows;
        rows.open("SELECT ProjectDescription FROM tblProject WHERE ProjectName = 'Orders.Web'", connection,
                  ado::adOpenStatic, ado::adLockReadOnly);
        ASSERT_FALSE(rows.eof());
        EXPECT_EQ(rows.field(0).toString(), "kept");
        rows.close();
        connection.close();
    }
}

TEST_F(Startup, AFileChangedSinceTheLastCleanExitGetsTheFullIntegrityCheck)
{
    const QString path = makeRepository();
    // One recorder serves all three starts, so the single message counted at the end also shows
    // that the first two passed without any.
    ScriptedMessages messages;
    ASSERT_TRUE(start());
    window.reset();
    // The clean exit leaves the mark. It has to come after the window has gone and before the file
    // is changed below.
    CloseRepositoryAtExit();
    EXPECT_TRUE(HasSetting("RepositoryLeftCleanly"));

    // Unchanged since the clean exit: it starts, and the mark is gone while the program runs, so
    // a crash from now on leaves none.
    ASSERT_TRUE(start());
    EXPECT_FALSE(HasSetting("RepositoryLeftCleanly"));
    window.reset();
    CloseRepositoryAtExit();

    // Another program changes the file after the clean exit and leaves an index that only the
    // full check finds damaged.
    damageRepository(path, Damage::IndexMissingRows);
    // The mark from the second exit is still stored, but the file no longer matches it, so it must
    // not spare the file the full check.
    EXPECT_FALSE(start());
    ASSERT_EQ(messages.messages().size(), 1);
    // The quick check does not compare indexes with their tables, so this wording can come only
    // from the full one. The added tables alone would have given a different reason.
    EXPECT_TRUE(messages.lastPrompt().contains("missing from index zDamagedX")) << messages.lastPrompt().toStdString();
}

// A repository of an earlier version, whose connections lack the name their server gave, opens
// as before: it gets the column, keeps its rows, and its connections read as not yet named.
TEST_F(Startup, AnOlderRepositoryGetsTheColumnsItLacksAndKeepsItsRows)
{
    const QString path = makeRepository();
    {
        ado::Connection connection;
        connection.open(BuildInternalConnectionString(path));
        // Turns the fresh repository into an older one by taking the column away. The row goes in
        // afterwards, so it has no value there that the upgrade could keep.
        connection.execute("ALTER TABLE tblConnection DROP COLUMN DBMSName");
        connection.execute("INSERT INTO tblConnection (ProjectName, [Connection], ConnectionString, ConnectionType)"
                           " VALUES ('Orders.Web', 'Main', 'DSN=shop;Uid=web', 'ODBC')");
    }
    ScriptedMessages messages;
    ASSERT_TRUE(start());
    EXPECT_TRUE(messages.messages().isEmpty());
    ado::Connection connection;
    connection.open(BuildInternalConnectionString(path));
    ado::Recordset rows;
    // The last field is a comparison, read as 1 when DBMSName is null. The query would fail
    // outright if the column had not been added.
    rows.open("SELECT ProjectName, [Connection], ConnectionString, ConnectionType, DBMSName IS NULL FROM tblConnection",
              connection, ado::adOpenStatic, ado::adLockReadOnly);
    ASSERT_FALSE(rows.eof());
    QStringList row;
    for (int i = 0; i < 5; ++i)
        row << rows.field(i).toString();
    EXPECT_EQ(row, (QStringList{"Orders.Web", "Main", "DSN=shop;Uid=web", "ODBC", "1"}));
    rows.close();
    connection.close();
    // An upgraded file has to pass the same check as a new one, so the added column must fit the
    // schema that is expected.
    EXPECT_TRUE(RepositorySchema::whyNotRepository(path).isEmpty());
}

TEST_F(Startup, AnErrorDuringStartUpShowsTheErrorBoxAndEndsStartUp)
{
    makeRepository();
    ScriptedMessages messages;
    // The factory is called once the repository has been accepted, so the error comes late in
    // start-up. Main has to catch it, show it and return null instead of passing it on.
    auto shown = Main([]() -> std::unique_ptr<MainWindowServices> {
        throw ComError(91, "frmNew", "Object variable or With block variable not set");
    });
    EXPECT_EQ(shown, nullptr);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().contains("Function: Main\r\nModule: Main\r\nError Number: 91"));
}

TEST_F(Startup, ARepositoryIsFoundWhateverCharactersItsPathHolds)
{
    // In a connection string a semicolon ends a value and braces may quote one, so this name
    // breaks a string that is merely pasted together.
    const QString odd = makeRepository("odd;name {x}.dat");
    const QString text = BuildInternalConnectionString(odd);
    EXPECT_TRUE(text.startsWith("Provider=SQLite;")) << text.toStdString();
    // Parsing the text again must give back the exact path; that is the rule the builder and the
    // parser keep between them.
    EXPECT_EQ(ado::ConnectionString(text).value("Data Source"), odd);
    EXPECT_TRUE(CanOpenDatabase(text));
    EXPECT_FALSE(CanOpenDatabase(BuildInternalConnectionString(inProgramFolder("missing;x.dat"))));
    // SQLite by default creates a missing file on opening it. A test whether a database can be
    // opened must not leave an empty one behind.
    EXPECT_FALSE(QFileInfo::exists(inProgramFolder("missing;x.dat")));
    EXPECT_FALSE(CanOpenDatabase(QString()));
}

TEST_F(Startup, FirstStartFillsTheTemplatesFolderAndLeavesAChangedFileAlone)
{
    makeRepository();
    ScriptedMessages messages;
    ASSERT_TRUE(start());
    const TemplateText catalogue;
    const QDir templates(inProgramFolder("Templates"));
    // Equal counts, together with the comparison of each file below, show that the folder holds
    // the catalogue and nothing more.
    EXPECT_EQ(templates.entryList(QDir::Files).size(), catalogue.Count());
    // The catalogue counts from 1, so the last index is Count() itself.
    for (int i = 1; i <= catalogue.Count(); ++i) {
        const QString name = catalogue.TemplateFileName(i);
        QFile file(templates.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(QString::fromUtf8(file.readAll()), catalogue.GetFileText(name)) << name.toStdString();
    }

    // The user edits one template and deletes another; the next start brings back only the deleted one.
    window.reset();
    // Start-up takes the lock again, so the lock of the first start has to be given up before this
    // process starts a second time.
    releaseRepositoryLock();
    writeFile("Templates/Asp_Edit.kvt", "my own edit page");
    ASSERT_TRUE(QFile::remove(templates.filePath("Asp_List.kvt")));
    ASSERT_TRUE(start());
    QFile edited(templates.filePath("Asp_Edit.kvt"));
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_EQ(edited.readAll(), "my own edit page");
    EXPECT_TRUE(QFileInfo(templates.filePath("Asp_List.kvt")).isFile());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}

TEST_F(Startup, ATemplatesFolderThatCannotBeWrittenDoesNotStopTheProgram)
{
    makeRepository();
    // A file has the folder's name, so the folder cannot be made and no template can be written,
    // whatever rights the user has.
    const QString notAFolder = writeFile("Templates", "a file where the folder should be");
    ScriptedMessages messages;
    ASSERT_TRUE(start());
    // The setting keeps naming the path although it cannot be used as a folder; start-up neither
    // corrects it nor complains.
    EXPECT_EQ(gTemplateDir, notAFolder);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}

namespace {

// True when this process can really change the file and create a file beside it; a user whose
// rights pass over mode bits (root) still can after a chmod.
bool canWriteFileAndFolder(const QString &file)
{
    // Opening shows whether writing is allowed without changing anything: no byte is written, and
    // append mode does not cut the file short, so the repository stays identical for the later
    // comparison.
    QFile probe(file);
    if (!probe.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    probe.close();
    // The folder is tried separately because SQLite creates its journal beside the database. A
    // writable file in a read-only folder still cannot take a change.
    QFile beside(QFileInfo(file).absolutePath() + "/write-probe");
    if (!beside.open(QIODevice::WriteOnly))
        return false;
    beside.close();
    beside.remove();
    return true;
}

} // namespace

TEST_F(Startup, ARepositoryThatCannotBeWrittenIsNamedInWordsAndNoWindowOpens)
{
    // folder chooses what is made unwritable: the folder around the repository or the file itself.
    struct Case { const char *name; bool folder; Unwritable::How how; };
    // Mode bits do not hold root back, and setting the immutable flag needs special rights. An
    // ordinary user thus usually tests the first two cases and root the last two.
    const Case cases[] = {
        {"read-only file", false, Unwritable::How::ModeBits},
        {"read-only folder", true, Unwritable::How::ModeBits},
        {"immutable file", false, Unwritable::How::ImmutableFlag},
        {"immutable folder", true, Unwritable::How::ImmutableFlag},
    };
    // The repository in a folder of its own, so that the folder cases leave the program folder
    // (templates, scripts) writable.
    ASSERT_TRUE(QDir(programFolder.path()).mkdir("Shared Repo"));
    const QString path = makeRepository("Shared Repo/KavoTool.dat");
    const QByteArray before = contentsOf(path);
    QStringList untested;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        SaveSetting("InternalDBPath", path);
        // Lasts until the end of the round, also when the case is passed over by continue, so the
        // next case and the final start find the file writable again.
        Unwritable restriction(c.folder ? QFileInfo(path).absolutePath() : path, c.how);
        // A case counts only when the restriction was set and really holds for this user.
        // Otherwise start-up would rightly succeed and the expectations below would fail.
        if (!restriction.applied() || canWriteFileAndFolder(path)) {
            untested << c.name;
            continue;
        }
        ScriptedMessages messages;
        EXPECT_FALSE(start());
        ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join("\n---\n").toStdString();
        EXPECT_EQ(messages.lastPrompt(),
                  "The repository file '" + QDir::toNativeSeparators(path) + "' cannot be written.\r\n\r\n"
                  "Kavogen keeps every change in this file, so it cannot start on it. Make the file and its "
                  "folder writable for you, then start Kavogen again.");
        EXPECT_EQ(messages.messages().first().style, vb::Exclamation);
        EXPECT_TRUE(windowLog.isEmpty()) << windowLog.join(", ").toStdString();
        EXPECT_EQ(gUIDataLayer, nullptr);
        EXPECT_EQ(contentsOf(path), before);
        // No journal beside the file shows that start-up refused it without having left a change
        // half begun.
        EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    }
    // Once it can be written again the same file starts as usual.
    clearSettings();
    SaveSetting("InternalDBPath", path);
    ScriptedMessages messages;
    EXPECT_TRUE(start());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    // Skips only if no case could be tried at all; a partial run passes and prints which ones were
    // left out. This stands after the last start, so that start is checked in either event.
    if (untested.size() == qsizetype(std::size(cases)))
        GTEST_SKIP() << "no case makes the repository unwritable for this user";
    if (!untested.isEmpty())
        std::cout << "[ NOTE     ] not binding for this user: " << untested.join(", ").toStdString() << '\n';
}

TEST_F(Startup, AChangeToARepositoryThatTurnedUnwritableIsRefusedAndReadingGoesOn)
{
    const QString path = makeRepository();
    startOn(path);
    gUIDataLayer->SetNewProject("Shop");
    gUIDataLayer->SetCurrentProject("Shop");
    // The value stored while the file can still be written. The reads under the restriction must
    // find this one and not the refused \"Bob\".
    gUIDataLayer->SetPropertyValue("Author", 0, "Ann");
    {
        // Set while the data layer already has the repository open, so the check made at start-up
        // cannot help; the change itself must be refused.
        Unwritable restriction(path, Unwritable::How::ImmutableFlag);
        if (!restriction.applied())
            GTEST_SKIP() << "the repository file's immutable flag cannot be set here";
        try {
            gUIDataLayer->SetPropertyValue("Author", 0, "Bob");
            ADD_FAILURE() << "a change to an immutable repository was taken";
        } catch (const ComError &e) {
            EXPECT_EQ(e.description(), "The repository file '" + QDir::toNativeSeparators(path) + "' cannot be written.");
        }
        try {
            // The second way to change the repository, by a statement instead of the data layer's
            // own method, has to give the same kind of refusal.
            KavoGenExecuteSQL("DELETE FROM tblPropertyValue");
            ADD_FAILURE() << "a statement changed an immutable repository";
        } catch (const ComError &e) {
            EXPECT_TRUE(e.description().endsWith("cannot be written.")) << e.description().toStdString();
        }
        // Nothing was started, so nothing blocks reading: no journal is left to roll back.
        EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
        auto properties = gUIDataLayer->GetPropertiesForProject();
        bool found = false;
        // found becomes true only when the Author row is there and still holds \"Ann\", so a
        // missing row and a changed value both fail.
        for (; !properties.eof(); properties.moveNext())
            if (properties.field("Name").toString() == "Author")
                found = properties.field("Value").toString() == "Ann";
        EXPECT_TRUE(found);
    }
    // The flag went with the scope. The same data layer, without a new start, takes the change it
    // refused before, so the failure left it usable.
    gUIDataLayer->SetPropertyValue("Author", 0, "Bob");
    // A connection of its own reads what reached the file, not what the data layer may hold in
    // memory.
    ado::Connection raw;
    raw.open(BuildInternalConnectionString(path));
    ado::Recordset stored;
    stored.open("SELECT Value FROM tblPropertyValue WHERE ProjectName = 'Shop' AND Name = 'Author'", raw,
                ado::adOpenStatic, ado::adLockReadOnly);
    EXPECT_EQ(stored.field(0).toString(), "Bob");
}

TEST_F(Startup, ALargeRepositoryAfterAnUncleanExitOpensHoweverLongItsCheckAndUpgradeTake)
{
    // 20,000 tables' schema, no mark of a clean exit (the full check runs), and a lookup index an
    // earlier version did not make (start-up adds it over 20,000 rows).
    const QString path = makeRepository();
    fillWithTables(path, 20000);
    {
        ado::Connection connection;
        connection.open(BuildInternalConnectionString(path));
        // Start-up has to make this index again, which is the second long piece of work besides
        // the check.
        connection.execute("DROP INDEX tblSchemaError_Object");
        connection.close();
    }
    // A new connection keeps the default time limit, and the statement is the same full check that
    // start-up makes. Under the racing clock it has to be stopped, which shows that start-up
    // passes only by working without that limit.
    const auto checkUnderTheUsersLimit = [&] {
        ado::Connection limited; // the 30 seconds of a user's command
        limited.open(BuildInternalConnectionString(path));
        ado::Recordset check;
        check.open("PRAGMA integrity_check", limited, ado::adOpenStatic, ado::adLockReadOnly);
    };
    ScriptedMessages messages;
    // Each look at the time is a minute after the one before: whatever carries a limit stops at
    // its first look, as on a machine too busy to finish in time.
    RacingStatementClock clock;
    try {
        checkUnderTheUsersLimit();
        ADD_FAILURE() << "a check under the user's limit was not stopped by the racing clock";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), ado::adoErr::TimeoutExpired) << e.description().toStdString();
    }
    // While the check runs the message loop is let run, with the wait window showing what is done.
    QStringList shownWhileChecking;
    // The hook runs when the message loop gets its turn and notes the text of a visible wait
    // window. A check that did not yield would leave the list empty and fail the test below.
    setYieldHook([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *wait = qobject_cast<frmWait *>(w); wait && wait->isVisible())
                shownWhileChecking << wait->lblStatus->text();
    });

    const bool started = start();
    // Taken away directly after the start and before the first ASSERT: a failed ASSERT leaves the
    // test, and the hook would then refer to a list that no longer exists.
    setYieldHook({});
    ASSERT_TRUE(started) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    ASSERT_FALSE(shownWhileChecking.isEmpty());
    // The first text seen must be the one for the check, so the window was up before the later
    // steps of start-up.
    EXPECT_EQ(shownWhileChecking.first(), CheckingRepositoryStatus);
    EXPECT_EQ(rawSqliteRows(path, "SELECT count(*) FROM sqlite_schema WHERE name = 'tblSchemaError_Object'"),
              QStringList{"1"});
    // 20000 tables with five columns each give 100000 rows, so the check and the upgrade lost
    // none.
    EXPECT_EQ(rawSqliteRows(path, "SELECT count(*) FROM tblColumn WHERE ProjectName = 'Big'"), QStringList{"100000"});

    // Found healthy and left cleanly: the next start needs only the quick check.
    window.reset();
    CloseRepositoryAtExit();
    // Asks for the mark by the file's path while it is unchanged since the exit, which is the
    // condition for the shorter check.
    EXPECT_TRUE(RepositoryLeftCleanly(path));
}

