// Whole generation runs over a repository the test fills: which files are written under which
// names, the progress the run reports, the overwrite question and its answers, recycling, the
// cancel box and the refusals that keep output inside the deployment folder.
#include "generator/engine/Generator.h"

#include "generator/engine/GenerationMonitor.h"
#include "generator/engine/OutputFileWriter.h"
#include "generator/engine/ServerNameCheck.h"
#include "generator/engine/XSLProcess.h"
#include "generator/schema/Table.h"
#include "generator/ui/generate/frmOverwritePrompt.h"
#include "generator/core/RepositorySession.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/com/ComError.h"
#include "platform/xml/Document.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/generator/engine/KilledRunFolder.h"
#include "tests/generator/engine/PrivateTrash.h"
#include "tests/generator/engine/QStringPrinter.h"
#include "tests/generator/engine/TemporaryFolderSwitch.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/HeldLock.h"
#include "tests/support/PostgresServerLog.h"
#include "tests/support/RacingStatementClock.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestSeams.h"

#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QApplication>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>


namespace {

// Stands in for the progress window: a cancel box, and a hook called with every status text.
class TestMonitor : public GenerationMonitor
{
public:
    int cancelValue() const override { return m_cancel; }
    void setCancelValue(int value) override { m_cancel = value; }
    // The name is recorded before the hook runs, so a hook that looks at icons already finds the
    // current file in it.
    void showFileTypeIcon(const QString &outputFileName) override
    {
        icons << outputFileName;
        if (onIcon)
            onIcon(outputFileName);
    }
    // Opens the program's own prompt instead of returning a fixed answer, so the tests go through
    // its real buttons. A test that expects a question must have a scripted modal in place to
    // answer it.
    OverwriteAnswer askOverwrite(const QString &path) override { return frmOverwritePrompt::askAboutFile(path); }

    QStringList icons;
    // Called as each file's icon is shown, before the file is written.
    std::function<void(const QString &)> onIcon;

private:
    // Keeps its value from one run to the next, so a test that ticks the box and generates again
    // with the same monitor starts the second run already cancelled.
    int m_cancel = 0;
};

// Answers the overwrite questions from a queue of buttons and records the files asked about.
class ScriptedOverwriteAnswers
{
public:
    using Button = QPushButton *frmOverwritePrompt::*;

    explicit ScriptedOverwriteAnswers(std::deque<Button> answers)
        : m_answers(std::move(answers)), m_modal([this](QDialog &dialog) {
              // The cast is to a reference, so a dialog of another class throws std::bad_cast here
              // instead of being answered as if it were the overwrite prompt.
              auto &prompt = dynamic_cast<frmOverwritePrompt &>(dialog);
              prompt.show();
              asked << prompt.lblMessage->text();
              if (m_answers.empty()) {
                  // With the queue used up, the test is marked as failed and the question is
                  // answered with Cancel, so the run ends instead of asking again for each
                  // remaining file.
                  ADD_FAILURE() << "an unexpected overwrite question";
                  prompt.cmdCancel->click();
              } else {
                  (prompt.*m_answers.front())->click();
                  m_answers.pop_front();
              }
              return prompt.result();
          })
    {
    }

    QStringList asked;

private:
    std::deque<Button> m_answers;
    // Declared after the queue, so it is built last and destroyed first: the handler it holds uses
    // the queue through this and must not outlive it.
    ScriptedModal m_modal;
};

// Twenty names in the order QMap gives its keys, by character code: capitals come before small
// letters, so Default.css is first and default.asp follows PageHeader.asp. Tests compare this list
// directly with keys(), so a new name has to go in at its sorted place and not at the end.
const QStringList expectedAspFiles = {
    QStringLiteral("Default.css"),
    QStringLiteral("Kavo_Grid.asp"),
    QStringLiteral("Kavo_SharedFunctions.asp"),
    QStringLiteral("Kavo_Validation.js"),
    QStringLiteral("PageFooter.asp"),
    QStringLiteral("PageHeader.asp"),
    QStringLiteral("default.asp"),
    QStringLiteral("global.asa"),
    QStringLiteral("kvCustomers_Edit.asp"),
    QStringLiteral("kvCustomers_List.asp"),
    QStringLiteral("kvCustomers_StoredProcedureExecute.asp"),
    QStringLiteral("kvCustomers_View.asp"),
    QStringLiteral("kvOrderLines_Edit.asp"),
    QStringLiteral("kvOrderLines_List.asp"),
    QStringLiteral("kvOrderLines_StoredProcedureExecute.asp"),
    QStringLiteral("kvOrderLines_View.asp"),
    QStringLiteral("kvOrders_Edit.asp"),
    QStringLiteral("kvOrders_List.asp"),
    QStringLiteral("kvOrders_StoredProcedureExecute.asp"),
    QStringLiteral("kvOrders_View.asp"),
};

class GenerationRun : public GenerationTest
{
protected:
    // Takes the generator from the caller, who can connect to its signals beforehand and read its
    // report and documents afterwards. The overload without arguments is for tests that look at
    // nothing but the files and messages.
    void generate(Generator &generator)
    {
        generator.Generate(dir.path(), dir.filePath(QStringLiteral("Build")), QStringLiteral("Sales"));
    }
    void generate()
    {
        Generator generator(&monitor);
        generate(generator);
    }
    // Generates once and returns the files in the order the run wrote them.
    QStringList generateInOrder()
    {
        QStringList order;
        Generator first(&monitor);
        QObject::connect(&first, &Generator::StatusChanged, [&](const QString &status) {
            static const QString head = QStringLiteral("Generating file '");
            if (status.startsWith(head))
                order << status.mid(head.size()).section(QLatin1Char('\''), 0, 0);
        });
        generate(first);
        return order;
    }

    // Shared by the runs of one test, so icons adds up over them and the cancel value carries
    // over. Tests that run several cases make a monitor for each case.
    TestMonitor monitor;
};

} // namespace

// The basic run with the eight global and four table templates over three tables. It checks the
// names, one icon for each file, no message, and samples of the contents that show the right
// object reached the right file.
TEST_F(GenerationRun, EveryAspTemplateWritesItsFilesUnderTheExpandedNames)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    ScriptedMessages messages;
    Generator generator(&monitor);
    generate(generator);

    const QMap<QString, QByteArray> files = deployedFiles();
    // Comparing the whole key list catches an extra file as well as a missing or misnamed one.
    EXPECT_EQ(files.keys(), expectedAspFiles);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(monitor.icons.size(), expectedAspFiles.size());

    // Table files hold their own table; the home page lists every table's list page.
    EXPECT_TRUE(files.value(QStringLiteral("kvOrders_Edit.asp")).contains("OrderDate"));
    EXPECT_FALSE(files.value(QStringLiteral("kvCustomers_Edit.asp")).contains("OrderDate"));
    EXPECT_TRUE(files.value(QStringLiteral("kvOrderLines_View.asp")).contains("LineNo"));
    for (const char *page : {"kvCustomers_List.asp", "kvOrders_List.asp", "kvOrderLines_List.asp"})
        EXPECT_TRUE(files.value(QStringLiteral("default.asp")).contains(page)) << page;
    // Every file ends its lines with CR LF, the project's default delimiter.
    for (auto it = files.begin(); it != files.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_FALSE(it.value().isEmpty());
        // Equal counts mean that each line feed has a carriage return before it; a single bare
        // line feed would make the first count larger.
        EXPECT_EQ(it.value().count('\n'), it.value().count("\r\n"));
    }
    // The file in hand keeps the last file's values.
    EXPECT_EQ(generator.TableName(), QStringLiteral("Orders"));
    EXPECT_EQ(generator.OutputFileName(), QStringLiteral("kvOrders_View.asp"));
}

// The run's own statements (the repository's, over every object of the project at once, and the
// check of a saved query on its database) are never stopped by the time limit of a user's
// statement, however slow the machine: with every statement's clock racing past that limit at its
// first look, the run writes every file.
TEST_F(GenerationRun, NoStatementOfTheRunIsStoppedByTheTimeLimitOfUsersStatements)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    useShopDatabase();
    // A saved query is stored as well, so the run also has a statement to check on the query's own
    // database and not just its statements to the repository.
    ASSERT_TRUE(storeSavedQuery(QStringLiteral("Named"), QStringLiteral("SELECT Name FROM Customers ORDER BY Name")));
    selectTable(QStringLiteral("Named"));

    // Made after the setup and before the generator, so the statements of the run are under the
    // racing clock while those that fill the repository are not.
    RacingStatementClock clock;
    ScriptedMessages messages;
    Generator generator(&monitor);
    generate(generator);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_FALSE(generator.Refused()) << generator.report().summary().toStdString();
    EXPECT_TRUE(generator.report().refusals.isEmpty()) << generator.report().summary().toStdString();
    EXPECT_TRUE(generator.report().notes.isEmpty()) << generator.report().summary().toStdString();
    const QMap<QString, QByteArray> files = deployedFiles();
    // Containment is tested rather than equality, since the saved query Named adds pages of its
    // own to the twenty expected ones. The comparison of filesWritten with the number on disk
    // covers those extra pages.
    for (const QString &file : expectedAspFiles)
        EXPECT_TRUE(files.contains(file)) << file.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("kvNamed_List.asp")));
    EXPECT_EQ(generator.report().filesWritten, files.size());
    EXPECT_TRUE(files.value(QStringLiteral("kvOrders_Edit.asp")).contains("OrderDate"));
}

TEST_F(GenerationRun, WithoutRoomForTheDocumentsTemporaryFileTheRunWritesTheSameFiles)
{
    // The project document's text is kept in a temporary file while the run works; where none
    // can be made, the run keeps it in memory and writes the same files from the same document.
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    // The Build folder is removed first. Otherwise the files of the first run would still lie
    // there, and the second run could write nothing and yet compare equal.
    const auto runOnce = [&] {
        QDir(dir.filePath(QStringLiteral("Build"))).removeRecursively();
        Generator generator(&monitor);
        generate(generator);
        return std::make_pair(deployedFiles(), generator.projectDocument());
    };
    const auto withFile = runOnce();
    // Whether the variable was set is kept apart from its value, because qgetenv returns an empty
    // array both for an unset and for an empty variable, and the two have to be restored
    // differently.
    const bool hadTempDir = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tempDir = qgetenv("TMPDIR");
    // Points to a folder that does not exist, so no temporary file can be created there. The
    // setting covers just the second run and is undone before the checks, so a failed check cannot
    // leave it behind for later tests.
    qputenv("TMPDIR", dir.filePath(QStringLiteral("no such folder")).toUtf8());
    const auto inMemory = runOnce();
    if (hadTempDir)
        qputenv("TMPDIR", tempDir);
    else
        qunsetenv("TMPDIR");

    EXPECT_EQ(withFile.first.keys(), expectedAspFiles);
    // The maps are compared as a whole, names and bytes. The document text is compared separately
    // below, since a difference in it need not show in a template's output.
    EXPECT_EQ(inMemory.first, withFile.first);
    EXPECT_TRUE(withFile.second.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\r\n<Body>\r\n<Property>")));
    EXPECT_TRUE(withFile.second.endsWith(QStringLiteral("</Templates>\r\n</Body>\r\n")));
    EXPECT_EQ(inMemory.second, withFile.second);
}

// Runs once with a temporary folder named by the test and once with both environment variables
// unset, then compares the files. It also asks which folder SQLite was told to use in either case,
// as equal files alone would not show that.
TEST_F(GenerationRun, WithTheTemporaryFolderUnsetTheRunWritesTheSameFiles)
{
    // With TMPDIR unset the system's temporary folder is /tmp: the repository measures it and
    // tells SQLite to use it (SQLite alone would pick /var/tmp), and the files are the same as with
    // a folder of the test's own.
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    const auto runOnce = [&] {
        // The repository sessions are closed before each run, so the run opens them anew under the
        // temporary folder that is set now and does not go on with a session from the earlier
        // setting.
        RepositorySession::closeAll();
        QDir(dir.filePath(QStringLiteral("Build"))).removeRecursively();
        Generator generator(&monitor);
        generate(generator);
        EXPECT_TRUE(generator.report().refusals.isEmpty()) << generator.report().summary().toStdString();
        return deployedFiles();
    };
    QTemporaryDir named;
    QMap<QString, QByteArray> withNamedFolder;
    {
        // The switch holds for this block alone. It has to end before the environment is saved
        // below, or the test's own folder would be saved and later restored as if it were the
        // machine's setting.
        const TemporaryFolderSwitch switched(named.path());
        withNamedFolder = runOnce();
        EXPECT_EQ(ado::sqliteTemporaryFolder(), named.path());
    }
    const bool hadTempDir = qEnvironmentVariableIsSet("TMPDIR"), hadSqliteTempDir = qEnvironmentVariableIsSet("SQLITE_TMPDIR");
    const QByteArray tempDir = qgetenv("TMPDIR"), sqliteTempDir = qgetenv("SQLITE_TMPDIR");
    // Both variables are removed, because SQLite looks at SQLITE_TMPDIR before TMPDIR; leaving the
    // first one set would keep the fallback from being reached.
    qunsetenv("TMPDIR");
    qunsetenv("SQLITE_TMPDIR");
    const QMap<QString, QByteArray> withFolderUnset = runOnce();
    // Read before the environment is put back, while the answer still belongs to the run with
    // nothing set.
    const QString told = ado::sqliteTemporaryFolder();
    if (hadTempDir)
        qputenv("TMPDIR", tempDir);
    if (hadSqliteTempDir)
        qputenv("SQLITE_TMPDIR", sqliteTempDir);

    EXPECT_EQ(told, QStringLiteral("/tmp"));
    EXPECT_EQ(withNamedFolder.keys(), expectedAspFiles);
    EXPECT_EQ(withFolderUnset, withNamedFolder);
}

// Runs the same project twice and changes the line delimiter property in between, so a delimiter
// remembered from the first run would show in the second run's files.
TEST_F(GenerationRun, TheProjectsLineEndsAreReadForEachRun)
{
    selectTemplates({QStringLiteral("Asp_Default_css.kvt"), QStringLiteral("Asp_List.kvt")});
    // Generates and gives one flag for each file, true when it holds at least one CR LF and no
    // bare line feed. The first condition matters: a file without line ends would otherwise have 0
    // equal to 0 and count as CR LF.
    const auto lineEnds = [&] {
        generate();
        QList<bool> crLf;
        const QMap<QString, QByteArray> files = deployedFiles();
        for (const QByteArray &bytes : files)
            crLf << (bytes.count("\r\n") > 0 && bytes.count('\n') == bytes.count("\r\n"));
        // One style sheet and a list page for each of the three tables give four files.
        EXPECT_EQ(files.size(), 4);
        return crLf;
    };
    EXPECT_EQ(lineEnds(), QList<bool>(4, true));
    run(QStringLiteral("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) "
                       "VALUES ('Sales', 'LineDelimiter', 0, 'New Line')"));
    // With plain line feeds as the delimiter the flags turn false, although the writer still ends
    // a file with CR LF: the inner line feeds now outnumber the single pair at the end.
    const QList<bool> newLine = lineEnds();
    EXPECT_EQ(newLine, QList<bool>(4, false));
    // The writer ends a file with CR LF whatever its lines use.
    for (const QByteArray &bytes : deployedFiles())
        EXPECT_EQ(bytes.count('\r'), bytes.endsWith("\r\n") ? 1 : 0);
}

// Records both signals over one run with three tables and eight files. The connections are made
// before the run, so the first percentage and the first status are caught too.
TEST_F(GenerationRun, ProgressCountsTablesThenFilesWithHalvesToEven)
{
    selectTemplates({QStringLiteral("Asp_Default_css.kvt"), QStringLiteral("Asp_PageFooter.kvt"),
                     QStringLiteral("Asp_List.kvt"), QStringLiteral("Asp_View.kvt")});
    Generator generator(&monitor);
    QList<int> percentages;
    QStringList statuses;
    QObject::connect(&generator, &Generator::PercentageChanged, [&](qint16 p) { percentages << p; });
    QObject::connect(&generator, &Generator::StatusChanged, [&](const QString &s) { statuses << s; });
    generate(generator);

    // The first series counts three tables: 1 at the start, then 33, 67 and 100. The second counts
    // eight files in steps of 12.5, with halves going to the even number: 12.5 gives 12, 37.5
    // gives 38, 62.5 gives 62 and 87.5 gives 88.
    EXPECT_EQ(percentages, QList<int>({1, 33, 67, 100, 1, 12, 25, 38, 50, 62, 75, 88, 100}));
    const QString dots = QStringLiteral(".............");
    const QStringList expectedStart = {
        QStringLiteral("Initializing Generator") + dots,
        QStringLiteral("Processing Selected Table 'Customers'") + dots,
        QStringLiteral("Processing Selected Table 'OrderLines'") + dots,
        QStringLiteral("Processing Selected Table 'Orders'") + dots,
        QStringLiteral("Accessing Schema") + dots,
        QStringLiteral("Generating file 'Default.css'") + dots,
        QStringLiteral("Generating file 'PageFooter.asp'") + dots,
        QStringLiteral("Generating file 'kvCustomers_List.asp'") + dots,
    };
    // One status for the start, three for the tables, one for the schema and eight for the files
    // (two global ones and two pages for each of three tables) make 13. It is an assertion that
    // ends the test, because mid() and last() below rely on the texts being there.
    ASSERT_EQ(statuses.size(), 13);
    EXPECT_EQ(statuses.mid(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(statuses.last(), QStringLiteral("Generating file 'kvOrders_View.asp'") + dots);
    EXPECT_EQ(generator.PercentageComplete(), 100);
}

// First a run with a table template and no global one, then a run with no table selected. Both
// must write what applies to them and raise nothing.
TEST_F(GenerationRun, ProjectsWithoutTablesOrWithoutGlobalTemplatesWriteWhatTheyHave)
{
    selectTemplates({QStringLiteral("Asp_List.kvt")});
    generate();
    EXPECT_EQ(deployedFiles().keys(), QStringList({QStringLiteral("kvCustomers_List.asp"),
                                                   QStringLiteral("kvOrderLines_List.asp"),
                                                   QStringLiteral("kvOrders_List.asp")}));

    run("DELETE FROM tblSelectedTable");
    // This adds to the selection, so Asp_List is still selected. Without tables it has nothing to
    // write, and its three pages from the first run must stay as they are.
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt")});
    // Marking the existing files with a known text separates a file that was written again from
    // one that was left alone.
    overwriteDeployedFiles("old");
    generate();
    const QMap<QString, QByteArray> files = deployedFiles();
    // The three old list pages and the new global.asa. The first must have new bytes in its place,
    // the others keep the mark.
    EXPECT_EQ(files.size(), 4);
    EXPECT_NE(files.value(QStringLiteral("global.asa")), QByteArray("old"));
    EXPECT_EQ(files.value(QStringLiteral("kvOrders_List.asp")), QByteArray("old"));
}

// Replays the buttons of the prompt over a folder of twenty existing files and checks which of
// them were replaced. The questions come in the run's own order, so that order is recorded by a
// first run made before the setting is turned on.
TEST_F(GenerationRun, OverwriteQuestionsFollowTheAnswers)
{
    using P = frmOverwritePrompt;
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    // The files in the order the run writes them: the global files, then each table's files.
    const QStringList order = generateInOrder();
    ASSERT_EQ(order.size(), expectedAspFiles.size());
    ASSERT_EQ(deployedFiles().size(), expectedAspFiles.size());

    // One script of buttons and its outcome. The files at the front of the order are listed one by
    // one in firstRewritten, and those after them share restRewritten.
    struct Case
    {
        const char *name;
        std::deque<ScriptedOverwriteAnswers::Button> answers;
        QList<bool> firstRewritten; // the first files of the run's order
        bool restRewritten;         // every later file
        bool cancelled;
    };
    const Case cases[] = {
        {"No to All", {&P::cmdNoAll}, {}, false, false},
        {"Yes to All", {&P::cmdYesAll}, {}, true, false},
        {"Yes, No, then No to All", {&P::cmdYes, &P::cmdNo, &P::cmdNoAll}, {true, false}, false, false},
        {"No, then Yes to All", {&P::cmdNo, &P::cmdYesAll}, {false}, true, false},
        {"Cancel", {&P::cmdCancel}, {}, false, true},
        {"Yes, then Cancel", {&P::cmdYes, &P::cmdCancel}, {true}, false, true},
    };
    // Set after the first run, and read as text: "1" turns the question on for the runs below.
    gGenOverwriteAsk = QStringLiteral("1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same marked files, so what an earlier case replaced does not
        // count for the next one.
        overwriteDeployedFiles("mine");
        ScriptedOverwriteAnswers answers(c.answers);
        TestMonitor caseMonitor;
        Generator generator(&caseMonitor);
        generator.Generate(dir.path(), QString(), QStringLiteral("Sales"));

        // As many questions as scripted answers: after an answer for all files, or after Cancel,
        // no further question may come. A surplus question fails inside the handler, a missing one
        // is found here.
        ASSERT_EQ(answers.asked.size(), int(c.answers.size()));
        for (int i = 0; i < answers.asked.size(); ++i)
            EXPECT_TRUE(answers.asked[i].contains(QLatin1Char('/') + order[i])) << answers.asked[i].toStdString();
        const QMap<QString, QByteArray> files = deployedFiles();
        EXPECT_EQ(files.size(), expectedAspFiles.size());
        for (int i = 0; i < order.size(); ++i) {
            // For "Yes, No, then No to All" the list is {true, false}: file 0 is replaced, file 1
            // is kept, and from file 2 on restRewritten applies, so the file whose question got
            // "No to All" is kept too.
            const bool expected = i < c.firstRewritten.size() ? c.firstRewritten[i] : c.restRewritten;
            EXPECT_EQ(files.value(order[i]) != "mine", expected) << order[i].toStdString();
        }
        // Cancel in the prompt must also tick the cancel box of the monitor, while a No or an
        // answer for all files leaves it at 0.
        EXPECT_EQ(caseMonitor.cancelValue(), c.cancelled ? 1 : 0);
    }
}

// Answers the same prompt by keyboard alone, which shows that Return presses the focused button
// and not a fixed default one, and that Shift+Tab walks the buttons in a known order.
TEST_F(GenerationRun, ReturnAnswersWithTheButtonThatHasTheKeyboard)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    const QStringList order = generateInOrder();
    ASSERT_EQ(order.size(), expectedAspFiles.size());

    // Each question is answered by Shift+Tab pressed so many times from where the window puts the
    // keyboard, then Return; the window opens with the keyboard on "No to All".
    struct Case
    {
        const char *name;
        std::deque<int> shiftTabs;
        QString focusedFirst; // the button holding the keyboard when Return is pressed first
        QList<bool> firstRewritten;
        bool restRewritten;
        bool cancelled;
    };
    // The number of key presses names the button: 0 stays on "No to All", 1 reaches "No", 2 "Yes
    // to All", 3 "Yes" and 4 "Cancel". A single "No" or "Yes" leads to a second question, which
    // opens on "No to All" again and is ended by the 0 that follows in the script.
    const Case cases[] = {
        {"Return at once", {0}, QStringLiteral("No to All"), {}, false, false},
        {"No", {1, 0}, QStringLiteral("No"), {false}, false, false},
        {"Yes to All", {2}, QStringLiteral("Yes to All"), {}, true, false},
        {"Yes", {3, 0}, QStringLiteral("Yes"), {true}, false, false},
        {"Cancel", {4}, QStringLiteral("Cancel"), {}, false, true},
    };
    gGenOverwriteAsk = QStringLiteral("1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        overwriteDeployedFiles("mine");
        std::deque<int> script = c.shiftTabs;
        QStringList focused;
        ScriptedModal modal([&](QDialog &dialog) {
            auto &prompt = dynamic_cast<frmOverwritePrompt &>(dialog);
            prompt.show();
            // QApplication::focusWidget() gives the focus of the active window, so the prompt has
            // to be active before a key is sent; otherwise the result may be null or belong to
            // another window.
            QApplication::setActiveWindow(&prompt);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&prompt));
            // A question beyond the script gets four presses, which lands on Cancel, so a failing
            // test ends its run quickly instead of answering for many files.
            const int presses = script.empty() ? 4 : script.front();
            if (!script.empty())
                script.pop_front();
            else
                ADD_FAILURE() << "an unexpected overwrite question";
            // The focus widget is asked for anew at each press, since the press before has moved
            // the focus to another button.
            for (int i = 0; i < presses; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            // Becomes null when the focus is not on a push button; a readable text is then
            // recorded, and the comparison with the expected button fails instead of the test
            // crashing.
            auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
            focused << (button ? button->text() : QStringLiteral("(no button)"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Return must have closed the prompt. If it were still visible, the key reached no
            // button and the result returned below would not be an answer.
            EXPECT_FALSE(prompt.isVisible());
            return prompt.result();
        });
        TestMonitor caseMonitor;
        Generator generator(&caseMonitor);
        generator.Generate(dir.path(), QString(), QStringLiteral("Sales"));

        // Leftover entries would mean fewer questions than planned; a question too many is
        // reported in the handler.
        EXPECT_TRUE(script.empty());
        ASSERT_FALSE(focused.isEmpty());
        EXPECT_EQ(focused.first(), c.focusedFirst);
        const QMap<QString, QByteArray> files = deployedFiles();
        for (int i = 0; i < order.size(); ++i) {
            const bool expected = i < c.firstRewritten.size() ? c.firstRewritten[i] : c.restRewritten;
            EXPECT_EQ(files.value(order[i]) != "mine", expected) << order[i].toStdString();
        }
        EXPECT_EQ(caseMonitor.cancelValue(), c.cancelled ? 1 : 0);
    }
}

// With the question turned on and a file in place, a generator made without a monitor has nobody
// to ask. The file must keep its text, so the missing answer counts as a refusal and not as
// consent.
TEST_F(GenerationRun, ARunWithoutAWindowAsksNobodyAndKeepsTheFilesThatExist)
{
    selectTemplates({QStringLiteral("Asp_Default_css.kvt")});
    generate();
    overwriteDeployedFiles("mine");
    gGenOverwriteAsk = QStringLiteral("1");
    // Scripted with no answers, so a prompt opened by mistake is answered and reported as a
    // failure instead of blocking the test.
    ScriptedOverwriteAnswers none({});
    Generator windowless;
    generate(windowless);
    EXPECT_TRUE(none.asked.isEmpty());
    EXPECT_EQ(deployedFiles().value(QStringLiteral("Default.css")), QByteArray("mine"));
}

// Three settings of the overwrite question in turn: on with nothing to overwrite, off with a file
// in place, and a text that is no number.
TEST_F(GenerationRun, NewFilesAreNotAskedAboutAndNoQuestionIsAskedWhenTheSettingIsOff)
{
    selectTemplates({QStringLiteral("Asp_Default_css.kvt")});
    gGenOverwriteAsk = QStringLiteral("1");
    {
        // The folder is still empty here, so even with the question turned on there is nothing to
        // ask about.
        ScriptedOverwriteAnswers none({});
        generate();
        EXPECT_TRUE(none.asked.isEmpty());
    }
    overwriteDeployedFiles("mine");
    gGenOverwriteAsk = QStringLiteral("0");
    {
        ScriptedOverwriteAnswers none({});
        generate();
        EXPECT_TRUE(none.asked.isEmpty());
    }
    // With the question off the existing file is replaced without a word; this is the other side
    // of the windowless run, where the question is on and the file stays.
    EXPECT_NE(deployedFiles().value(QStringLiteral("Default.css")), QByteArray("mine"));

    // A text that cannot be read as a number must end the run with an error rather than be taken
    // as on or off. The end of the error's source shows that it passed through Generate.
    gGenOverwriteAsk = QStringLiteral("yes");
    try {
        generate();
        ADD_FAILURE() << "a setting that is no number was taken";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_TRUE(e.source().endsWith(QStringLiteral("Generator.Generate"))) << e.source().toStdString();
    }
}

// Generates, marks the files as old, and generates again with recycling on. The replaced files
// must be found in the trash with their old bytes, and the folder must hold the new ones.
TEST_F(GenerationRun, RecyclingPutsTheReplacedFilesInTheTrash)
{
    // Made before any run, so that files recycled by this test land in a trash of the test's own,
    // where they can be counted.
    PrivateTrash trash;
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    generate();
    // The first run met no existing files, so nothing may be in the trash yet. This makes the
    // count after the second run belong to that run alone.
    EXPECT_TRUE(trash.trashedFiles().isEmpty());
    overwriteDeployedFiles("old");
    gGenRecycle = QStringLiteral("1");
    generate();

    const QStringList trashed = trash.trashedFiles();
    ASSERT_EQ(trashed.size(), expectedAspFiles.size());
    for (const QString &path : trashed) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The content is checked and not just the number, because trashing the new files instead
        // of the replaced ones would give the same count.
        EXPECT_EQ(file.readAll(), QByteArray("old"));
    }
    for (const QByteArray &text : deployedFiles())
        EXPECT_NE(text, QByteArray("old"));
}

// On a full disk no file is written: the run names each with the system's reason, raises no
// error, and every old file stays as it was.
TEST_F(GenerationRun, AFullDiskKeepsEveryOldFileAndNamesEachFileWithTheSystemsReason)
{
    // The small file system lies over the deployment folder and lasts until the end of the test.
    // Where the process has no right to mount, the test is skipped, as the disk of the machine
    // cannot be filled instead.
    SmallFileSystem disk(deployment.path());
    if (!disk.mounted())
        GTEST_SKIP() << "a small file system cannot be mounted here (no right to mount)";
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    generate();
    // The old files are put in place while there is still room; the disk is filled only after
    // their state has been recorded.
    overwriteDeployedFiles("old");
    const QMap<QString, QByteArray> before = deployedFiles();
    ASSERT_EQ(before.size(), expectedAspFiles.size());
    disk.fill();

    Generator generator(&monitor);
    generate(generator);
    EXPECT_TRUE(generator.Refused());
    const RunReport &report = generator.report();
    EXPECT_EQ(report.filesWritten, 0);
    // The reason is taken from strerror for ENOSPC at run time rather than written out, so the
    // comparison also holds where the system words its messages differently. The lines of the
    // report are sorted first, because the run names files in writing order and the expected list
    // is in name order.
    QStringList expected;
    for (const QString &file : expectedAspFiles)
        expected << file + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOSPC)) + QLatin1Char('.');
    QStringList named = report.refusals;
    named.sort();
    EXPECT_EQ(named, expected);
    // Every old file is as it was, and no temporary file is left behind.
    QMap<QString, QByteArray> after = deployedFiles();
    // The filler is the file that used up the disk and was not there when the earlier state was
    // recorded, so it is taken out before the comparison.
    after.remove(QStringLiteral("filler"));
    EXPECT_EQ(after, before);
}

// Ticks the box from the status signal of the second of three tables, which is a fixed point in
// the run. That table's status must be the last one sent: no third table, no schema step and no
// file follow.
TEST_F(GenerationRun, TickingTheCancelBoxDuringTheDocumentEndsTheRunBeforeTheFirstFile)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    Generator generator(&monitor);
    // The slot runs inside the emitting call, so the box is already ticked when the generator goes
    // on after announcing OrderLines.
    QObject::connect(&generator, &Generator::StatusChanged, [&](const QString &status) {
        if (status.startsWith(QStringLiteral("Processing Selected Table 'OrderLines'")))
            monitor.setCancelValue(1);
    });
    QStringList statuses;
    QObject::connect(&generator, &Generator::StatusChanged, [&](const QString &s) { statuses << s; });
    generate(generator);
    EXPECT_TRUE(deployedFiles().isEmpty());
    // The table after the tick is not rendered, and the tables block is left out.
    EXPECT_EQ(statuses.last(), QStringLiteral("Processing Selected Table 'OrderLines'............."));
    // The selected tables load together before the first is rendered: the default attribute
    // values written for them stay, also for the tables after the tick.
    EXPECT_GT(rowCount("SELECT Count(*) AS N FROM tblTemplateColumnAttributeValue WHERE TableName = 'Customers'"), 0);
    EXPECT_GT(rowCount("SELECT Count(*) AS N FROM tblTemplateColumnAttributeValue WHERE TableName = 'Orders'"), 0);
    // The document of a cancelled run can still be read. It lacks the block of tables but goes on
    // to the templates, so a reader must not take its presence as a sign of a completed run.
    EXPECT_FALSE(generator.projectDocument().contains(QStringLiteral("<Tables>")));
    EXPECT_TRUE(generator.projectDocument().contains(QStringLiteral("<Templates>")));
}

// Tries the two ways a template can lead out of the folder, through its file name and through its
// sub-folder, and checks that a harmless sub-folder still works beside them.
TEST_F(GenerationRun, OutputNamesThatLeaveTheDeploymentFolderAreRefused)
{
    ScriptedMessages messages;
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_PageFooter.kvt")});
    run("UPDATE tblTemplate SET OutputFileName = '../escaped.asa' WHERE TemplateFileName = 'Asp_Globalasa.kvt'");
    run("UPDATE tblTemplate SET DeploymentSubDir = 'inc' WHERE TemplateFileName = 'Asp_PageFooter.kvt'");
    generate();
    EXPECT_EQ(deployedFiles().keys(), QStringList({QStringLiteral("inc/PageFooter.asp")}));
    EXPECT_FALSE(QFileInfo::exists(QDir(deployment.path()).filePath(QStringLiteral("../escaped.asa"))));
    // One message for the one refused file, while PageFooter.asp is written to inc in the same
    // run: a refused name does not stop the other files.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().contains(QStringLiteral("'../escaped.asa' would be written outside")))
        << messages.lastPrompt().toStdString();

    // An absolute path, and one that climbs out after going in: a/../../b goes down into a, back
    // up to the folder, up once more above it, and down into b, so it ends beside the deployment
    // folder although it starts inside.
    for (const char *subDir : {"/tmp", "a/../../b"}) {
        SCOPED_TRACE(subDir);
        messages.clear();
        run(QStringLiteral("UPDATE tblTemplate SET DeploymentSubDir = ") + sqlText(QString::fromLatin1(subDir))
            + QStringLiteral(" WHERE TemplateFileName = 'Asp_PageFooter.kvt'"));
        generate();
        // The escaped global.asa is still refused as before, and the page footer now joins it,
        // which makes two messages. The one file found is inc/PageFooter.asp from the run before
        // the loop.
        EXPECT_EQ(messages.messages().size(), 2);
        EXPECT_EQ(deployedFiles().size(), 1);
    }
}

// Objects of one name under two owners are written to files named after owner and name, and the
// index links to those files; an object without a namesake keeps its file names.
TEST_F(GenerationRun, NamesakesUnderTwoOwnersAreWrittenToFilesOfTheirOwn)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    addConnection(QStringLiteral("Other"), QStringLiteral("Provider=SQLite;Data Source=other.db"), QStringLiteral("SQLITE"),
                  QStringLiteral("Sales"), QStringLiteral("SQLite"));
    run("DELETE FROM tblSelectedTable");
    // The first two differ in owner and in the case of the name, and count as namesakes all the
    // same. The third has a dot inside its quoted owner, which must not be taken for the end of
    // the owner; its name u has no namesake, so its files carry no owner.
    for (const char *object : {"Main.s1.t", "Other.s2.T", "Main.\"s1.x\".u"}) {
        const QString full = QString::fromUtf8(object);
        // Only the first dot separates the connection. The rest, with its own dots and quotes, is
        // the table name as the repository stores it: Main."s1.x".u gives Main and "s1.x".u.
        const QString connection = full.section(QLatin1Char('.'), 0, 0);
        const QString table = full.section(QLatin1Char('.'), 1);
        addTable(table, QStringLiteral("TABLE"), connection);
        addColumn(table, 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true}, connection);
        selectTable(table, connection);
    }
    ScriptedMessages messages;
    generate();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    const QMap<QString, QByteArray> files = deployedFiles();
    for (const char *name : {"kvs1_t_List.asp", "kvs2_T_List.asp", "kvu_List.asp"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(name))) << name << " in " << files.keys().join(' ').toStdString();
    const QByteArray index = files.value(QStringLiteral("default.asp"));
    for (const char *link : {"href=\"kvs1_t_List.asp\"", "href=\"kvs2_T_List.asp\"", "href=\"kvu_List.asp\""})
        EXPECT_TRUE(index.contains(link)) << link;
}

// Three parts: names that look alike once compressed but get files of their own, objects that
// would really write the same file, and a name too long for the file system. In the last two the
// check comes before the first file, so nothing at all is written.
TEST_F(GenerationRun, ObjectsSharingAnOutputFileOrWithTooLongANameAreRefusedBeforeAnyFileIsWritten)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    addConnection(QStringLiteral("Other"), QStringLiteral("Provider=SQLite;Data Source=other.db"), QStringLiteral("SQLITE"),
                  QStringLiteral("Sales"), QStringLiteral("SQLite"));
    struct Case { const char *first, *second, *file; };
    // ASCII names that compress alike are told apart: the one that needs a change is spelled.
    const Case apart[] = {{"a b", "ab", "kva_u0020b_List.asp"}, {"x-y", "x_y", "kvx_u002Dy_List.asp"}};
    for (const Case &c : apart) {
        SCOPED_TRACE(c.file);
        run("DELETE FROM tblSelectedTable");
        for (const char *table : {c.first, c.second}) {
            addTable(QString::fromLatin1(table));
            addColumn(QString::fromLatin1(table), 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true});
            selectTable(QString::fromLatin1(table));
        }
        ScriptedMessages messages;
        generate();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        const QMap<QString, QByteArray> files = deployedFiles();
        // Checks both files of the pair: the spelled one from the table, and the plain one built
        // from the second name, for example kvab_List.asp.
        for (const QString &file : {QString::fromLatin1(c.file), QStringLiteral("kv") + QLatin1String(c.second) + QStringLiteral("_List.asp")})
            EXPECT_TRUE(files.contains(file)) << file.toStdString() << " in " << files.keys().join(' ').toStdString();
        // Empties the folder for the next pair, and in the end for the clash below, which must
        // find no file at all.
        for (const QString &file : files.keys())
            QFile::remove(QDir(deployment.path()).filePath(file));
    }
    const Case clashes[] = {
        // One owner's object of one name in two connections (under two owners each would be
        // named after its owner).
        {"Main.s1.t", "Other.s1.t", "File: kvt_"},
    };
    for (const Case &c : clashes) {
        SCOPED_TRACE(c.file);
        run("DELETE FROM tblSelectedTable");
        for (const char *object : {c.first, c.second}) {
            const QString full = QString::fromUtf8(object);
            const QString connection = full.section(QLatin1Char('.'), 0, 0);
            const QString table = full.section(QLatin1Char('.'), 1);
            addTable(table, QStringLiteral("TABLE"), connection);
            addColumn(table, 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true}, connection);
            selectTable(table, connection);
        }
        ScriptedMessages messages;
        generate();
        EXPECT_TRUE(deployedFiles().isEmpty());
        // One message names both objects in full, with connection and owner, together with the
        // file they would share, so the user can tell which selection to clear.
        ASSERT_EQ(messages.messages().size(), 1);
        const QString shown = messages.lastPrompt();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("The following objects would write the same output file :")))
            << shown.toStdString();
        for (const char *part : {c.first, c.second, c.file})
            EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << part << " in " << shown.toStdString();
    }

    run("DELETE FROM tblSelectedTable");
    selectTable(QStringLiteral("Customers"));
    // With the prefix kv and the ending _List.asp the name has 2 + 300 + 9 = 311 characters, more
    // than the 255 bytes usual file systems allow for one name.
    const QString longName = QString(300, QLatin1Char('n'));
    addTable(longName);
    addColumn(longName, 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true});
    selectTable(longName);
    ScriptedMessages messages;
    generate();
    // Customers is selected as well and has good names, yet gets no file either: one name that is
    // too long stops the whole run before it writes.
    EXPECT_TRUE(deployedFiles().isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith(QStringLiteral("The output file name is too long for the file system :")))
        << messages.lastPrompt().toStdString();
    EXPECT_TRUE(messages.lastPrompt().contains(QStringLiteral("Main.") + longName));

}

// Two columns of one object that generated code would give one name even after spelling: that object is named under "Not generated" with both columns and the name,
// and the other objects' files are written.
TEST_F(GenerationRun, ColumnsGeneratedCodeCannotTellApartLeaveOnlyTheirObjectOut)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    struct ColumnCase { QStringList columns; const char *first, *second, *name; };
    // In the first case the hyphen of a-b is spelled as U+002D, which gives a_u002Db, the literal
    // name of another column. In the second, the character 名 is U+540D and 前 is U+524D, so both
    // "名_u524D" and "名前" end up as _u540D_u524D.
    const ColumnCase cases[] = {
        // The spelled name of the first is the third's own, which needs no change.
        {{"a-b", "a_b", "a_u002Db"}, "a-b", "a_u002Db", "(a_u002Db)"},
        {{"ID", "名_u524D", "名前"}, "名_u524D", "名前", "(_u540D_u524D)"},
    };
    for (const ColumnCase &c : cases) {
        SCOPED_TRACE(c.first);
        // People is built anew with other columns in each case, so its selection, columns and
        // table row from the case before are deleted first.
        run("DELETE FROM tblSelectedTable WHERE TableName = 'People'");
        run("DELETE FROM tblColumn WHERE TableName = 'People'");
        run("DELETE FROM tblTable WHERE TableName = 'People'");
        addTable(QStringLiteral("People"));
        for (int i = 0; i < c.columns.size(); ++i)
            addColumn(QStringLiteral("People"), i + 1, {c.columns[i], QStringLiteral("int"), 4, false, i == 0});
        selectTable(QStringLiteral("People"));
        ScriptedMessages columnMessages;
        Generator generator(&monitor);
        generate(generator);
        // The refusal goes into the run's report and raises no message box, unlike a clash of
        // output files, which shows a message and stops the whole run.
        EXPECT_TRUE(columnMessages.messages().isEmpty()) << columnMessages.lastPrompt().toStdString();
        const RunReport &report = generator.report();
        ASSERT_EQ(report.refusals.size(), 1) << report.summary().toStdString();
        EXPECT_EQ(report.refusals.first(),
                  QStringLiteral("'People' of the connection 'Main' is not generated. The following columns would have "
                                 "the same name in the generated code : '%1' and '%2' %3. Please rename one of the "
                                 "columns or deselect the object.")
                      .arg(QString::fromUtf8(c.first), QString::fromUtf8(c.second), QString::fromUtf8(c.name)));
        EXPECT_TRUE(report.summary().contains(QStringLiteral("Not generated:\n'People'"))) << report.summary().toStdString();
        const QMap<QString, QByteArray> files = deployedFiles();
        EXPECT_TRUE(files.contains(QStringLiteral("kvCustomers_List.asp"))) << files.keys().join(' ').toStdString();
        EXPECT_TRUE(files.contains(QStringLiteral("default.asp")));
        // The report must count exactly the files on disk, so the object left out does not show up
        // in the number.
        EXPECT_EQ(report.filesWritten, files.size());
        for (const QString &file : files.keys())
            EXPECT_FALSE(file.contains(QStringLiteral("People"))) << file.toStdString();
        // The next case then starts with an empty folder, and files of this case cannot satisfy
        // its checks.
        QDir(dir.filePath(QStringLiteral("Build"))).removeRecursively();
    }
}

// Columns and objects named in a non-Latin script, whose compressed names are all "_", get code
// names spelled by their code points: every file is written and each column is its own form field.
TEST_F(GenerationRun, NonLatinNamesThatCompressAlikeGetCodeNamesOfTheirOwn)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    run("DELETE FROM tblSelectedTable");
    // Each table gets an ASCII key, two columns in a non-Latin script, and Größe, in which just
    // two letters need a code. This covers names spelled as a whole and names spelled in part.
    for (const char *table : {"人物", "品目"}) {
        const QString name = QString::fromUtf8(table);
        addTable(name);
        addColumn(name, 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true});
        addColumn(name, 2, {QStringLiteral("名前"), QStringLiteral("varchar"), 40});
        addColumn(name, 3, {QStringLiteral("苗字"), QStringLiteral("varchar"), 40});
        addColumn(name, 4, {QStringLiteral("Größe"), QStringLiteral("int"), 4});
        addPrimaryKey(name, {QStringLiteral("ID")});
        selectTable(name);
    }
    ScriptedMessages messages;
    Generator generator(&monitor);
    generate(generator);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(generator.report().refusals.isEmpty()) << generator.report().summary().toStdString();
    const QMap<QString, QByteArray> files = deployedFiles();
    // The file names follow from the code points: 人 is U+4EBA and 物 is U+7269, 品 is U+54C1 and 目
    // is U+76EE. The prefix kv stands before them unchanged.
    for (const char *prefix : {"kv_u4EBA_u7269", "kv_u54C1_u76EE"})
        for (const char *page : {"_List.asp", "_View.asp", "_Edit.asp"}) {
            const QString file = QString::fromLatin1(prefix) + QString::fromLatin1(page);
            EXPECT_TRUE(files.contains(file)) << file.toStdString() << " in " << files.keys().join(' ').toStdString();
        }
    const QByteArray index = files.value(QStringLiteral("default.asp"));
    for (const char *link : {"href=\"kv_u4EBA_u7269_List.asp\"", "href=\"kv_u54C1_u76EE_List.asp\""})
        EXPECT_TRUE(index.contains(link)) << link;
    // The edit page reads each column from a field of its own.
    const QString edit = QString::fromUtf8(files.value(QStringLiteral("kv_u4EBA_u7269_Edit.asp")));
    // 名前 and 苗字 differ from their first code on, and Größe keeps its ASCII letters around U+00F6
    // and U+00DF, giving Gr_u00F6_u00DFe.
    for (const char *field : {"name=\"_u540D_u524D\"", "name=\"_u82D7_u5B57\"", "name=\"Gr_u00F6_u00DFe\""})
        EXPECT_TRUE(edit.contains(QString::fromUtf8(field))) << field;
    // Two underscores are what both two-letter columns would shrink to without the codes; such a
    // field would be shared by the two columns.
    EXPECT_FALSE(edit.contains(QStringLiteral("name=\"__\"")));
}

// A code name depends on its own name: after an unrelated table and a column named outside ASCII
// are added, every file of the first run is written again under its name, and every identifier
// and form field of each of those files is still there.
TEST_F(GenerationRun, AddingObjectsAndColumnsRenamesNoFileAndNoIdentifier)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    run("DELETE FROM tblSelectedTable");
    const QString goods = QStringLiteral("商品");
    addTable(goods);
    addColumn(goods, 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true});
    addColumn(goods, 2, {QStringLiteral("名前"), QStringLiteral("varchar"), 40});
    addColumn(goods, 3, {QStringLiteral("開始時刻"), QStringLiteral("varchar"), 40});
    addColumn(goods, 4, {QStringLiteral("a_b"), QStringLiteral("varchar"), 40});
    addColumn(goods, 5, {QStringLiteral("first-name"), QStringLiteral("varchar"), 40});
    addPrimaryKey(goods, {QStringLiteral("ID")});
    selectTable(goods);
    selectTable(QStringLiteral("Customers"));

    // Matches what other code would refer to: variables that begin with strReq, strKey or intReq,
    // the names of form fields, and link targets up to the quote or the question mark, so that
    // query parameters do not take part.
    static const QRegularExpression identifier(QStringLiteral(R"((?:strReq|strKey|intReq)\w+|name="[^"]*"|href="[^"?"]*)"));
    const auto identifiers = [](const QByteArray &text) {
        QSet<QString> out;
        for (auto it = identifier.globalMatch(QString::fromUtf8(text)); it.hasNext();)
            out.insert(it.next().captured());
        return out;
    };
    const auto generateFiles = [&] {
        // Files of an earlier run are deleted first, so a file found afterwards was written by
        // this run and a name that changed shows as missing.
        for (const QString &file : deployedFiles().keys())
            QFile::remove(QDir(deployment.path()).filePath(file));
        Generator generator(&monitor);
        generate(generator);
        EXPECT_TRUE(generator.report().refusals.isEmpty()) << generator.report().summary().toStdString();
        return deployedFiles();
    };
    const QMap<QString, QByteArray> first = generateFiles();
    ASSERT_TRUE(first.contains(QStringLiteral("kv_u5546_u54C1_Edit.asp"))) << first.keys().join(' ').toStdString();
    const QString edit = QString::fromUtf8(first.value(QStringLiteral("kv_u5546_u54C1_Edit.asp")));
    // The non-Latin names are spelled by their codes, a_b stays as it is, and first-name becomes
    // first_name, since no other column of the table claims that form.
    for (const char *field : {"name=\"_u540D_u524D\"", "name=\"_u958B_u59CB_u6642_u523B\"", "name=\"a_b\"",
                              "name=\"first_name\""})
        EXPECT_TRUE(edit.contains(QString::fromUtf8(field))) << field;

    // A second table of two letters, and columns that meet the others' compressed forms.
    const QString kinds = QStringLiteral("品目");
    addTable(kinds);
    addColumn(kinds, 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true});
    addPrimaryKey(kinds, {QStringLiteral("ID")});
    selectTable(kinds);
    addColumn(goods, 6, {QStringLiteral("分類"), QStringLiteral("varchar"), 40});
    addColumn(goods, 7, {QStringLiteral("名前_"), QStringLiteral("varchar"), 40});
    const QMap<QString, QByteArray> second = generateFiles();
    EXPECT_TRUE(second.contains(QStringLiteral("kv_u54C1_u76EE_List.asp"))) << second.keys().join(' ').toStdString();
    for (auto it = first.begin(); it != first.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(second.contains(it.key()));
        const QSet<QString> before = identifiers(it.value());
        // The identifiers before must all be among those after. New ones are allowed, because the
        // added table and columns bring fields and links of their own; equality would be too
        // strict.
        const QSet<QString> after = identifiers(second.value(it.key()));
        EXPECT_TRUE(after.contains(before)) << QStringList((before - after).values()).join(' ').toStdString();
    }
}

// The folder comes from the project's settings, and a path that is empty or relative must end the
// run with an error that says which of the two it was, before anything is written.
TEST_F(GenerationRun, ADeploymentFolderThatCannotTakeFilesEndsTheRunWithAClearError)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt")});
    struct Case { int selected; const char *folder; const char *message; };
    const Case cases[] = {
        {1, "", "No Path Specified"},
        {1, "relative/out", "Invalid Path Specified"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        // Selection 1 uses DeploymentDir1, so the same statement sets both the choice and the
        // folder it points to.
        run(QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = %1, DeploymentDir1 = ").arg(c.selected)
            + sqlText(QString::fromLatin1(c.folder)));
        try {
            generate();
            ADD_FAILURE() << "the run went on";
        } catch (const ComError &e) {
            EXPECT_TRUE(e.description().startsWith(QString::fromLatin1(c.message))) << e.description().toStdString();
        }
    }
    // Any other selection keeps the default folder, the program folder's Build.
    run("UPDATE tblProject SET SelectedDeploymentDir = 5");
    generate();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Build/global.asa"))));
}

// Adds a second Orders in another connection, with a column that exists nowhere else. The presence
// of ArchivedOn in a text then shows at once whether the two objects were mixed up.
TEST_F(GenerationRun, ATableDocumentHoldsThePropertiesAndOnlyItsOwnTable)
{
    // A table of the same name in another connection is another object.
    addConnection(QStringLiteral("Archive"), QStringLiteral("Provider=SQLite;Data Source=old.db"), QStringLiteral("SQLITE"),
                  QStringLiteral("Sales"), QStringLiteral("SQLite"));
    addTable(QStringLiteral("Orders"), QStringLiteral("TABLE"), QStringLiteral("Archive"));
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("ArchivedOn"), QStringLiteral("datetime"), 8},
              QStringLiteral("Archive"));
    selectTemplates({QStringLiteral("Asp_View.kvt")});
    Generator generator(&monitor);
    generate(generator);

    const QString document = generator.tableDocument(QStringLiteral("Orders"), QStringLiteral("Main"));
    EXPECT_TRUE(document.startsWith(QStringLiteral("<Body><Property>")));
    EXPECT_TRUE(document.endsWith(QStringLiteral("</Table></Body>")));
    xml::Document parsed;
    ASSERT_TRUE(parsed.loadXml(document));
    // In the document of one object the table stands directly under Body, while the project
    // document has it under Body/Tables. Code that reads either one has to use the matching path.
    const auto tables = parsed.selectNodes(QStringLiteral("/Body/Table"));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.front().selectSingleNode(QStringLiteral("TableName")).text(), QStringLiteral("Orders"));
    EXPECT_TRUE(document.contains(QStringLiteral("<FilePrefix>kv</FilePrefix>")));
    EXPECT_TRUE(document.contains(QStringLiteral("OrderDate")));
    EXPECT_FALSE(document.contains(QStringLiteral("ArchivedOn")));
    // The block of connections belongs to the project document alone; a table's own document
    // carries the properties and the table.
    EXPECT_FALSE(document.contains(QStringLiteral("<Connections>")));

    // The archive's Orders is not selected, so the project document does not hold it either.
    EXPECT_FALSE(generator.projectDocument().contains(QStringLiteral("ArchivedOn")));
    // Both objects would write the same view page, so the run stops after the document with
    // that message; the document holds both.
    selectTable(QStringLiteral("Orders"), QStringLiteral("Archive"));
    ScriptedMessages messages;
    // The same generator runs again, so its documents must now come from the second run. The first
    // run's project document did not hold the archive's table.
    generate(generator);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(generator.projectDocument().contains(QStringLiteral("ArchivedOn")));
    // Both objects are in the project document now, so the name Orders alone no longer decides;
    // the connection given has to pick the right one each time.
    EXPECT_FALSE(generator.tableDocument(QStringLiteral("Orders"), QStringLiteral("Main")).contains(QStringLiteral("ArchivedOn")));
    EXPECT_TRUE(generator.tableDocument(QStringLiteral("Orders"), QStringLiteral("Archive")).contains(QStringLiteral("ArchivedOn")));
}

// A name with an ampersand, a blank and angle brackets is written escaped in the document. Looking
// for the table by its raw name in the text would not find it, or could find another one.
TEST_F(GenerationRun, ATableWhoseNameHoldsMarkupCharactersGetsItsOwnDocument)
{
    const QString name = QStringLiteral("R&D <Lab>");
    addTable(name);
    addColumn(name, 1, {QStringLiteral("Budget"), QStringLiteral("int"), 4, false, true});
    addPrimaryKey(name, {QStringLiteral("Budget")});
    selectTable(name);
    selectTemplates({QStringLiteral("Asp_View.kvt")});
    Generator generator(&monitor);
    generate(generator);
    // A null connection looks the object up by its name alone, which is enough here because one
    // connection has a table of that name.
    for (const QString &connection : {QString(), QStringLiteral("Main")}) {
        const QString document = generator.tableDocument(name, connection);
        EXPECT_TRUE(document.contains(QStringLiteral("<ColumnName>Budget</ColumnName>"))) << document.left(300).toStdString();
        EXPECT_FALSE(document.contains(QStringLiteral("OrderDate")));
    }
}

// Fixes the exact text of the main blocks, with element order and CR LF line ends, as the
// templates depend on these names. The namespace holds characters that need escaping, so each
// encoded variant can be told from the others.
TEST_F(GenerationRun, ProjectDocumentBlocks)
{
    selectTemplates({QStringLiteral("Asp_View.kvt")});
    run("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', 'Namespace', 0, 'A<B & C>')");
    // The day is fixed so that the date in the document is known: 5 March 2026 appears as
    // 05/03/26, with the day before the month. The clock has to be in place before the run.
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    Generator generator(&monitor);
    generate(generator);
    const QString document = generator.projectDocument();

    EXPECT_TRUE(document.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\r\n<Body>\r\n<Property>\r\n")));
    EXPECT_TRUE(document.endsWith(QStringLiteral("</Templates>\r\n</Body>\r\n")));
    // The namespace with its safe forms, and as an identifier.
    EXPECT_TRUE(document.contains(QStringLiteral("<Namespace>A%3CB %26 C%3E</Namespace>\r\n"
                                                 "<HTMLNamespace>A%26lt;B %26amp; C%26gt;</HTMLNamespace>\r\n"
                                                 "<VBNamespace>A%3CB %26 C%3E</VBNamespace>\r\n"
                                                 "<CSNamespace>A%3CB %26 C%3E</CSNamespace>\r\n")));
    // The safe form puts one underscore for a whole run of unusable characters: in A<B & C> the
    // "<" gives one, the blank, ampersand and blank together give one, and the ">" gives one, so
    // the result is A_B_C_.
    EXPECT_TRUE(document.contains(QStringLiteral("<SafeNamespace>A_B_C_</SafeNamespace>\r\n<SafeFilePrefix>")));
    EXPECT_TRUE(document.contains(QStringLiteral("<DeploymentDirectory>") + deployment.path()
                                  + QStringLiteral("</DeploymentDirectory>\r\n")));
    EXPECT_TRUE(document.contains(QStringLiteral("<ShortDate>05/03/26</ShortDate>\r\n")));
    // The four variants of each value are equal here because nothing in them needs escaping; the
    // NoProvider form drops the Provider part and keeps the rest. The flags at the end are those
    // of an SQLite database.
    EXPECT_TRUE(document.contains(QStringLiteral(
        "<Connection>\r\n<ConnectionName>Main</ConnectionName>\r\n"
        "<HTMLConnectionName>Main</HTMLConnectionName>\r\n<VBConnectionName>Main</VBConnectionName>\r\n"
        "<CSConnectionName>Main</CSConnectionName>\r\n"
        "<ConnectionString>Provider=SQLite;Data Source=shop.db</ConnectionString>\r\n"
        "<HTMLConnectionString>Provider=SQLite;Data Source=shop.db</HTMLConnectionString>\r\n"
        "<VBConnectionString>Provider=SQLite;Data Source=shop.db</VBConnectionString>\r\n"
        "<CSConnectionString>Provider=SQLite;Data Source=shop.db</CSConnectionString>\r\n"
        "<ConnectionString_NoProvider>Data Source=shop.db</ConnectionString_NoProvider>\r\n"
        "<HTMLConnectionString_NoProvider>Data Source=shop.db</HTMLConnectionString_NoProvider>\r\n"
        "<VBConnectionString_NoProvider>Data Source=shop.db</VBConnectionString_NoProvider>\r\n"
        "<CSConnectionString_NoProvider>Data Source=shop.db</CSConnectionString_NoProvider>\r\n"
        "<ConnectionType>SQLITE</ConnectionType>\r\n<ConnectionProviderName>SQLite</ConnectionProviderName>\r\n"
        "<SQLBackslashEscapes>False</SQLBackslashEscapes>\r\n<SQLSearchesTextForm>False</SQLSearchesTextForm>\r\n"
        "<SQLQuotesBooleans>False</SQLQuotesBooleans>\r\n<SQLKeepsDateText>True</SQLKeepsDateText>\r\n"
        "</Connection>\r\n")));
    EXPECT_TRUE(document.contains(QStringLiteral(
        "<TemplateType>TABLE</TemplateType>\r\n<AttributeReference></AttributeReference>\r\n"
        "<TemplateAccess>FILE</TemplateAccess>\r\n<COMName></COMName>\r\n</Template>\r\n")));
    // The comparisons above work on the text alone. Parsing it shows that the whole is well-formed
    // too, and that the three selected tables are where the templates look for them.
    xml::Document parsed;
    ASSERT_TRUE(parsed.loadXml(document));
    EXPECT_EQ(parsed.selectNodes(QStringLiteral("/Body/Tables/Table")).size(), 3);
    // A connection other than an SQLOLEDB one makes the database client OleDb.
    EXPECT_TRUE(document.contains(QStringLiteral("<DatabaseClient>OleDb</DatabaseClient>")));
}

TEST(GeneratorValues, ProcessXMLBooleanReadsTheYesSpellings)
{
    struct Case { Variant value; const char *expected; };
    // Blanks around the word and its case do not matter, and -1 and 1 count as yes, as text or as
    // a number. What is not a yes spelling is False, which includes an empty value and the number
    // 2, so this is not a test for non-zero.
    const Case cases[] = {
        {Variant(QStringLiteral(" yes ")), "True"}, {Variant(QStringLiteral("On")), "True"},
        {Variant(QStringLiteral("-1")), "True"},    {Variant(1), "True"},
        {Variant(QStringLiteral("TRUE")), "True"},  {Variant(QStringLiteral("0")), "False"},
        {Variant(QStringLiteral("off")), "False"},  {Variant(), "False"},
        {Variant(QStringLiteral("2")), "False"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Generator::ProcessXMLBoolean(c.value), QString::fromLatin1(c.expected)) << c.value.toString().toStdString();
}

TEST_F(GenerationRun, AProjectDocumentThatDoesNotParseFailsTheFirstFileWithItsReason)
{
    // Property names become element names unchecked; one with a blank breaks the document.
    run("INSERT INTO tblProperty (Name, ArrayIndex) VALUES ('Bad Name', 0)");
    run("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', 'Bad Name', 0, 'x')");
    // Tried with a global template and with a table template, because the two get their data in
    // different ways: one from the project document, the other from the document of a single
    // object. Both must fail with the same reason.
    for (const QStringList &templates : {QStringList{QStringLiteral("Asp_Globalasa.kvt")},
                                         QStringList{QStringLiteral("Asp_View.kvt")}}) {
        SCOPED_TRACE(templates.first().toStdString());
        // Selecting adds to what is already chosen, so the template of the first pass is removed.
        // Otherwise the global file would fail first again and the table template would not be
        // tested.
        run("DELETE FROM tblSelectedTemplate");
        selectTemplates(templates);
        try {
            generate();
            ADD_FAILURE() << "files were generated from a broken document";
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), 124);
            EXPECT_TRUE(e.source().startsWith(QStringLiteral("XSLParser"))) << e.source().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("could not be read"))) << e.description().toStdString();
        }
        EXPECT_TRUE(deployedFiles().isEmpty());
    }
}

// A killed run's temporary files go with the next run into the folder; the user's files stay,
// also those named exactly like a temporary file and a folder of the user's named like a run's
// sub-folder, and so does the work of another run writing into the same folder.
TEST_F(GenerationRun, TheTemporaryFilesOfAKilledRunAreRemovedByTheNextRunIntoTheFolder)
{
    selectTemplates({QStringLiteral("Asp_Default_css.kvt"), QStringLiteral("Asp_List.kvt")});
    const QDir folder(deployment.path());
    // Leaves behind what a killed run would, with partial files for two outputs this run writes as
    // well, and gives back the folder's name so that its removal can be checked.
    const QString leftFolder
        = leaveKilledRunFolder(deployment.path(), {QStringLiteral("kvOrders_List.asp"), QStringLiteral("Default.css")});
    ASSERT_FALSE(leftFolder.isEmpty());
    const QString usersFolder = QStringLiteral(".kavogen-run-A1b2C3");
    ASSERT_TRUE(folder.mkdir(usersFolder));
    // Names that come close to those of temporary files: the same pattern at the top of the
    // folder, other kavo endings, and the same pattern inside the user's own folder. They show
    // that the pattern of a name alone is no reason to delete a file.
    const QStringList kept = {QStringLiteral("kvOrders_List.asp.kavogen-partial-A1b2C3"),
                              QStringLiteral("Default.css.kavogen-partial-zzzzzz"), QStringLiteral("notes.kavo-backup"),
                              QStringLiteral("my.kavo-README"), QStringLiteral("readme.txt"),
                              usersFolder + QStringLiteral("/kvOrders_List.asp.kavogen-partial-A1b2C3"),
                              usersFolder + QStringLiteral("/Default.css.kavogen-partial-zzzzzz")};
    for (const QString &name : kept) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
    }
    // Another run, writing into the same folder while this one runs.
    OutputFileBatch other;
    other.add(folder.filePath(QStringLiteral("kvOrders_List.asp")), QStringLiteral("the other run's"), false);
    generate();
    other.commit();
    EXPECT_TRUE(other.takeFailures().isEmpty());
    EXPECT_EQ(other.placedCount(), 1);

    const QMap<QString, QByteArray> files = deployedFiles();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(leftFolder)));
    for (const QString &name : kept)
        EXPECT_EQ(files.value(name), QByteArray("partial")) << name.toStdString();
    // The other batch commits last, so its text stands in the shared file. The line end after it
    // was not in the text given to add(); the writer appends it.
    EXPECT_EQ(files.value(QStringLiteral("kvOrders_List.asp")), QByteArray("the other run's\r\n"));
    // The style sheet, three list pages and the seven files kept give 11. A larger number would
    // mean that a temporary file was left behind.
    EXPECT_EQ(files.size(), 4 + kept.size()) << QStringList(files.keys()).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(folder.entryList({QStringLiteral(".kavogen-run-*")}, QDir::AllEntries | QDir::Hidden), QStringList{usersFolder});
}

// The user moves the deployment folder away while the run writes: the folder is not made again
// at its old place, no temporary file stays in either place, and the run's words match what the
// moved folder holds.
TEST_F(GenerationRun, ADeploymentFolderMovedAwayDuringTheRunIsNotMadeAgainAndKeepsNoTemporaryFile)
{
    selectTemplates(aspGlobalTemplates + aspTableTemplates);
    const QString original = deployment.path();
    const QString moved = dir.filePath(QStringLiteral("moved away"));
    int shown = 0;
    // The icon is shown before the file is written, so the folder is moved when the sixth file has
    // been announced and not yet written. Some files are prepared by then and more are to come.
    monitor.onIcon = [&](const QString &) {
        if (++shown == 6) {
            ASSERT_TRUE(QDir().rename(original, moved));
        }
    };
    Generator generator(&monitor);
    generate(generator);
    // The hook refers to local variables of this test while the monitor belongs to the fixture, so
    // it is cleared before those variables go away.
    monitor.onIcon = nullptr;
    // More icons than six show that the run went on after the move; without that, the checks below
    // would not cover files begun once the folder was gone.
    ASSERT_GT(shown, 6);

    EXPECT_FALSE(QFileInfo::exists(original));
    QStringList onDisk, temporaries;
    // Hidden entries are included, because the folders of a run begin with a dot and would
    // otherwise be passed over, and temporary files inside them would go unnoticed.
    QDirIterator it(moved, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String(".kavogen-partial-")) || path.contains(QLatin1String(".kavo-")))
            temporaries << path;
        else
            onDisk << QDir(moved).relativeFilePath(path);
    }
    EXPECT_EQ(temporaries, QStringList());
    const RunReport &report = generator.report();
    EXPECT_EQ(report.filesWritten, onDisk.size()) << report.summary().toStdString();
    // Each announced file must be accounted for, either as written or as refused, so none is lost
    // without a word.
    EXPECT_EQ(report.filesWritten + report.refusals.size(), shown) << report.summary().toStdString();
    EXPECT_FALSE(report.refusals.isEmpty());
    for (const QString &line : report.refusals) {
        EXPECT_TRUE(line.endsWith(QStringLiteral(": the deployment folder '%1' was moved or removed during the run.").arg(original)))
            << line.toStdString();
        // The part of the line before the first colon is the file's name. A file reported as
        // refused must not lie in the moved folder, or the report would contradict the disk.
        EXPECT_FALSE(onDisk.contains(line.section(QStringLiteral(": "), 0, 0))) << line.toStdString();
    }
    EXPECT_TRUE(generator.Refused());
    // Puts the folder back at the path the fixture still holds as its deployment folder.
    ASSERT_TRUE(QDir().rename(moved, original));
}

namespace {

// What the repository holds as the server name of connection "Main".
QString recordedServerName()
{
    ado::Recordset rs = RepositorySession::open(gInternalConnectionString,
                                                QStringLiteral("SELECT DBMSName FROM tblConnection WHERE [Connection] = 'Main'"),
                                                ado::adOpenStatic, ado::adLockReadOnly);
    // A missing row and a null name both come out as "<null>", which differs from an empty name,
    // so a failed comparison shows which of them was stored. The value is read before the
    // recordset is closed.
    const Variant name = rs.eof() ? Variant::null() : rs.field(0);
    rs.close();
    return name.isNull() ? QStringLiteral("<null>") : name.toString();
}

// The value global.asa gives the application setting of connection "Main" named `setting`.
QString globalAsaSetting(const QByteArray &globalAsa, const QString &setting)
{
    // For the setting SQLKeepsDateText the pattern finds the line
    // Application("Main_SQLKeepsDateText") = True and captures True. Without such a line the
    // capture is empty, which matches neither True nor False, so a missing setting fails the
    // comparison.
    const QRegularExpression line(QStringLiteral(R"re(Application\("Main_%1"\) = (\w+))re").arg(setting));
    return line.match(QString::fromUtf8(globalAsa)).captured(1);
}

} // namespace

// The site is made for the database the connection reaches when the run starts, whatever name
// an extraction recorded (none in an older repository or after the string was edited, a stale
// or a wrong one); the repository then holds the server's own name.
TEST_F(GenerationRun, TheDatabaseTheConnectionReachesNowDecidesWhatTheSiteIsMadeFor)
{
    selectTemplates(aspGlobalTemplates);
    const QString file = dir.filePath(QStringLiteral("shop.sqlite"));
    // The file must exist before the run, since the test is about a database that can be opened;
    // the test after this one covers the opposite.
    ensureSqliteFile(file);
    run(QStringLiteral("UPDATE tblConnection SET ConnectionString = ") + sqlText(QStringLiteral("Provider=SQLite;Data Source=") + file)
        + QStringLiteral(" WHERE Connection = 'Main'"));
    // Nothing recorded, an empty name, an unknown one, and three names of other servers. A run
    // that believed MariaDB or PostgreSQL here would give other settings than those checked below.
    for (const char *recorded : {"NULL", "''", "'Foo'", "'Microsoft SQL Server'", "'MariaDB'", "'PostgreSQL'"}) {
        SCOPED_TRACE(recorded);
        run(QStringLiteral("UPDATE tblConnection SET DBMSName = %1 WHERE Connection = 'Main'").arg(QString::fromUtf8(recorded)));
        ScriptedMessages messages;
        generate();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        const QByteArray globalAsa = deployedFiles().value(QStringLiteral("global.asa"));
        EXPECT_EQ(globalAsaSetting(globalAsa, QStringLiteral("SQLKeepsDateText")), QStringLiteral("True"));
        EXPECT_EQ(globalAsaSetting(globalAsa, QStringLiteral("SQLBackslashEscapes")), QStringLiteral("False"));
        EXPECT_EQ(globalAsaSetting(globalAsa, QStringLiteral("SQLQuotesBooleans")), QStringLiteral("False"));
        // The run has also replaced the recorded name by the one the server gave. The next pass
        // writes its own value first, so it does not profit from this correction.
        EXPECT_EQ(recordedServerName(), QStringLiteral("SQLite"));
    }
}

// Where the connection cannot be opened, the name its last extraction recorded tells what the
// database is, whatever words its string holds; where none was recorded, the run writes nothing
// and says in words which connection could not be asked and why.
TEST_F(GenerationRun, AConnectionThatCannotBeOpenedIsMadeForItsRecordedServerOrStopsTheRun)
{
    selectTemplates(aspGlobalTemplates);
    struct Case
    {
        const char *recorded, *backslashEscapes, *quotesBooleans;
    };
    // Each server differs from the others in these two settings: MariaDB treats backslashes as
    // escapes, PostgreSQL wants booleans in quotes, and SQL Server does neither.
    const Case recordedCases[] = {
        {"'MariaDB'", "True", "False"},
        {"'PostgreSQL'", "False", "True"},
        {"'Microsoft SQL Server'", "False", "False"},
    };
    // The folder gone does not exist, so the database can be neither opened nor created there.
    const QString missing = dir.filePath(QStringLiteral("gone/shop.sqlite"));
    // The string's words name SQLite; only the recorded name may decide.
    run(QStringLiteral("UPDATE tblConnection SET ConnectionString = ") + sqlText(QStringLiteral("Provider=SQLite;Data Source=") + missing)
        + QStringLiteral(" WHERE Connection = 'Main'"));
    for (const Case &c : recordedCases) {
        SCOPED_TRACE(c.recorded);
        run(QStringLiteral("UPDATE tblConnection SET DBMSName = %1 WHERE Connection = 'Main'").arg(QString::fromUtf8(c.recorded)));
        ScriptedMessages messages;
        generate();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        const QByteArray globalAsa = deployedFiles().value(QStringLiteral("global.asa"));
        EXPECT_EQ(globalAsaSetting(globalAsa, QStringLiteral("SQLBackslashEscapes")), QString::fromUtf8(c.backslashEscapes));
        EXPECT_EQ(globalAsaSetting(globalAsa, QStringLiteral("SQLQuotesBooleans")), QString::fromUtf8(c.quotesBooleans));
        // True would be the value for SQLite, the name in the connection string, so False shows
        // that the string was not used to decide.
        EXPECT_EQ(globalAsaSetting(globalAsa, QStringLiteral("SQLKeepsDateText")), QStringLiteral("False"));
        // Unlike a run that reaches its database, this one has no better name to store, so the
        // recorded one must remain as it was.
        EXPECT_EQ(QStringLiteral("'") + recordedServerName() + QStringLiteral("'"), QString::fromUtf8(c.recorded));
    }

    // A connection the run writes no SQL for does not stop it, whatever it can tell.
    addConnection(QStringLiteral("Spare"), QStringLiteral("Driver=Q;Uid=u"), QStringLiteral("ODBC"));
    {
        ScriptedMessages messages;
        generate();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    }

    // The files of the runs above are removed, so that an empty folder after the refused runs
    // proves that they wrote nothing.
    for (const QString &name : deployedFiles().keys())
        ASSERT_TRUE(QFile::remove(deployment.filePath(name)));
    // Null, an empty text and blanks alone all count as no recorded name, and each must stop the
    // run.
    for (const char *recorded : {"NULL", "''", "'  '"}) {
        SCOPED_TRACE(recorded);
        run(QStringLiteral("UPDATE tblConnection SET DBMSName = %1 WHERE Connection = 'Main'").arg(QString::fromUtf8(recorded)));
        ScriptedMessages messages;
        Generator generator(&monitor);
        generate(generator);
        EXPECT_TRUE(generator.Refused());
        EXPECT_TRUE(deployedFiles().isEmpty());
        ASSERT_EQ(messages.messages().size(), 1);
        const QString shown = messages.lastPrompt();
        // The message is checked in parts: the fixed opening, the connection with its details, the
        // reason the database could not be opened, and the advice at the end. The middle depends
        // on the path of this test and is not compared in full.
        EXPECT_TRUE(shown.startsWith(ServerNotReachedMessage)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("\n\nMain ("))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("does not exist"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(ServerNotReachedAdvice)) << shown.toStdString();
    }
}

// A column script's result comes out of a template exactly as the script returned it, whatever
// per-cent codes it holds (upper- or lower-case), while the fillers it pads with come out as
// blanks and a name's own back quotes (MariaDB) as back quotes.
TEST_F(GenerationRun, AColumnScriptsResultComesOutExactlyAsTheScriptReturnedIt)
{
    struct Case
    {
        const char *function, *returned, *output;
    };
    // The first five hold per-cent codes that must not be decoded. In "Marked" the code %60 stays
    // as written while the bare back quote, used as a filler, becomes a blank. In "Quoted" the
    // back quotes belong to the name MariaDB quotes, so they stay.
    const Case cases[] = {
        {"Tax", "\"TAX%15\"", "TAX%15"},
        {"Pct", "\"PCT%25\"", "PCT%25"},
        {"Cr", "\"a%0Db\"", "a%0Db"},
        {"Lower", "\"price %3c cost\"", "price %3c cost"},
        {"Upper", "\"price %3C cost\"", "price %3C cost"},
        {"Marked", "\"%60`%\" & Chr(13)", "%60 %\r"},
        {"Quoted", "UCase(CC.SQLEncodedColumnName)", "`NAME`"},
    };
    QString script;
    QString templateText = QStringLiteral("{$ForEachColumn[ColumnName = 'Name']}");
    for (const Case &c : cases) {
        // Both texts go in through one call of arg, which replaces the markers in a single pass,
        // so a result such as TAX%15 is not itself read as a marker.
        script += QStringLiteral("Function %1()\r\n%1 = %2\r\nEnd Function\r\n")
                      .arg(QString::fromUtf8(c.function), QString::fromUtf8(c.returned));
        templateText += QStringLiteral("[{$ColumnTag(\"%1\")}]").arg(QString::fromUtf8(c.function));
    }
    templateText += QStringLiteral("{$Next}");
    useScripts(QString(), script);
    // Needed for the last case: the column name is encoded with back quotes when the connection is
    // one to MariaDB. The table is loaded after this, so it takes up the changed server name.
    run("UPDATE tblConnection SET DBMSName = 'MariaDB' WHERE Connection = 'Main'");

    auto table = std::make_shared<Table>();
    table->Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Customers"));
    // A minimal document with an empty property block and one table is enough here, since the
    // template text reads nothing but the column.
    const QString document = QStringLiteral("<?xml version=\"1.0\"?>\r\n<Body>\r\n<Property>\r\n</Property>\r\n")
                             + table->RenderXML(QStringLiteral("Sales")) + QStringLiteral("</Body>\r\n");
    // The template's name, its type and the source text are set first, then the text is compiled,
    // and the sheet is applied last.
    XSLProcess process;
    process.setTemplateFileName(QStringLiteral("Asp_List.kvt"));
    process.setTemplateType(QStringLiteral("TABLE"));
    process.setXMLSourceText(document);
    process.compileTemplateText(templateText);
    QString expected;
    // Each result stands in brackets, as in the template, so a blank or a carriage return lost at
    // the edge of one result is noticed and cannot be hidden by its neighbour.
    for (const Case &c : cases)
        expected += QLatin1Char('[') + QString::fromUtf8(c.output) + QLatin1Char(']');
    EXPECT_EQ(process.ApplyXSLStyleSheet(), expected);

    // So too in a file the run writes: the stored-procedure page names its parameter's variable
    // by the script's result.
    const QString returned = QStringLiteral("TAX%15|PCT%25|a%0Db|price %3c cost|price %3C cost");
    // Replaces the scripts used above by a single function, whose name is the one the
    // stored-procedure page takes its parameter's name from.
    useScripts(QString(), QStringLiteral("Function CompressedColumnNameNoSpPrefix()\r\nCompressedColumnNameNoSpPrefix = \"")
                              + returned + QStringLiteral("\"\r\nEnd Function\r\n"));
    // Back from MariaDB, so this part runs under the server name the connection's string stands
    // for.
    run("UPDATE tblConnection SET DBMSName = 'SQLite' WHERE Connection = 'Main'");
    addTable(QStringLiteral("TaxRate"), QStringLiteral("PROCEDURE"));
    insert("tblProcedureParameter",
           "ProjectName, Connection, TableName, Sequence, ColumnName, ParameterType, Type, NativeType, Fixed, "
           "AllowNull, [AutoIncrement], DefinedSize, NumericScale, Precision",
           {"'Sales'", "'Main'", "'TaxRate'", "1", "'Rate'", "'INPUT'", "'int'", "'int'", "0", "1", "0", "4", "0", "10"});
    selectTable(QStringLiteral("TaxRate"));
    selectTemplates({QStringLiteral("Asp_ExecuteStoredProcedure.kvt")});
    generate();
    const QByteArray page = deployedFiles().value(QStringLiteral("kvTaxRate_StoredProcedureExecute.asp"));
    // The codes must survive the whole way through the writer into the file, so the line is looked
    // for with its declaration in front and its line end behind.
    EXPECT_TRUE(page.contains(QByteArrayLiteral("Dim strParam") + returned.toUtf8() + QByteArrayLiteral("\r\n")))
        << page.toStdString();
}

// Where a saved query's database can be opened, the statement its list pages run is prepared on
// it once, with a condition no row meets: what the database refuses (here a table dropped since
// the query was saved) is named when the run ends, and the query gets no files while the others
// get theirs. Where the database cannot be opened, the run says the statements were not checked
// and generates the queries as before.
TEST_F(GenerationRun, AListStatementItsDatabaseRefusesIsNamedAndGetsNoFiles)
{
    selectTemplates({QStringLiteral("Asp_Index.kvt"), QStringLiteral("Asp_List.kvt")});
    struct Engine
    {
        const char *name;
        QString connectionString;
        const char *dbmsName;
    };
    const QString sqlitePath = dir.filePath(QStringLiteral("people.sqlite"));
    ado::createSqliteDatabase(sqlitePath);
    // SQLite takes part in any case; the two servers join when the test environment gives a
    // connection string for them, so the test passes on a machine without them.
    std::vector<Engine> engines = {{"SQLite", QStringLiteral("Provider=SQLite;Data Source=") + sqlitePath, "SQLite"}};
    std::unique_ptr<ServerTestDatabase> postgres, mariadb;
    if (!postgresOdbcConnectionString().isEmpty()) {
        postgres = std::make_unique<ServerTestDatabase>(postgresOdbcConnectionString(), QStringLiteral("kavo_lists_"), true);
        engines.push_back({"PostgreSQL", postgres->connection(), "PostgreSQL"});
    }
    if (!mariadbOdbcConnectionString().isEmpty()) {
        mariadb = std::make_unique<ServerTestDatabase>(mariadbOdbcConnectionString(), QStringLiteral("kavo_lists_"), false);
        engines.push_back({"MariaDB", mariadb->connection(), "MariaDB"});
    }
    for (const Engine &engine : engines) {
        SCOPED_TRACE(engine.name);
        run(QStringLiteral("UPDATE tblConnection SET ConnectionString = %1, DBMSName = %2 WHERE Connection = 'Main'")
                .arg(sqlText(engine.connectionString), sqlText(QString::fromUtf8(engine.dbmsName))));
        // A session of the test's own, separate from those of the run. It creates the tables, and
        // later drops one behind the repository's back.
        ado::Connection user;
        user.open(engine.connectionString);
        for (const char *table : {"kv_kept", "kv_gone"}) {
            user.execute(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, label VARCHAR(20))").arg(QLatin1String(table)));
            user.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'one')").arg(QLatin1String(table)));
        }
        ASSERT_TRUE(storeSavedQuery(QStringLiteral("Kept"), QStringLiteral("SELECT id, label FROM kv_kept")));
        ASSERT_TRUE(storeSavedQuery(QStringLiteral("Gone"), QStringLiteral("SELECT id, label FROM kv_gone ORDER BY label")));
        // The table goes after the query was stored, so the repository still knows the columns of
        // Gone and just the database can tell that its statement no longer works.
        user.execute(QStringLiteral("DROP TABLE kv_gone"));
        selectTable(QStringLiteral("Kept"));
        selectTable(QStringLiteral("Gone"));

        ScriptedMessages messages;
        Generator generator(&monitor);
        generate(generator);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        const RunReport &report = generator.report();
        ASSERT_EQ(report.refusals.size(), 1) << report.summary().toStdString();
        EXPECT_TRUE(report.refusals.first().startsWith(QStringLiteral(
            "The saved query 'Gone' cannot be listed: its database refuses the statement its list pages run: ")))
            << report.refusals.first().toStdString();
        // The reason comes from the database and is worded differently by each engine, so the test
        // asks for nothing more than the name of the missing table in it.
        EXPECT_TRUE(report.refusals.first().contains(QStringLiteral("kv_gone"))) << report.refusals.first().toStdString();
        EXPECT_TRUE(report.notes.isEmpty()) << report.summary().toStdString();
        const QMap<QString, QByteArray> files = deployedFiles();
        EXPECT_TRUE(files.contains(QStringLiteral("kvKept_List.asp")));
        EXPECT_EQ(report.filesWritten, files.size());
        for (auto file = files.begin(); file != files.end(); ++file) {
            EXPECT_FALSE(file.key().contains(QStringLiteral("Gone"))) << file.key().toStdString();
            // The refused query must not be mentioned in another file either; the index would
            // otherwise link to a list page that was not written.
            EXPECT_FALSE(file.value().contains("Gone")) << file.key().toStdString();
        }

        // The next engine stores queries of the same names against its own database, so the rows
        // of this one and its files are removed first.
        run("DELETE FROM tblSelectedTable WHERE TableName IN ('Kept', 'Gone')");
        run("DELETE FROM tblTable WHERE TableName IN ('Kept', 'Gone')");
        run("DELETE FROM tblColumn WHERE TableName IN ('Kept', 'Gone')");
        user.execute(QStringLiteral("DROP TABLE kv_kept"));
        QDir(deployment.path()).removeRecursively();
        QDir().mkpath(deployment.path());
    }

    // A database that cannot be opened checks nothing and keeps every query.
    useShopDatabase();
    // Stored while the shop database can be opened, because the connection string is changed to an
    // unusable one right after.
    ASSERT_TRUE(storeSavedQuery(QStringLiteral("Kept"), QStringLiteral("SELECT Name FROM Customers")));
    selectTable(QStringLiteral("Kept"));
    run(QStringLiteral("UPDATE tblConnection SET ConnectionString = ")
        + sqlText(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("gone/shop.sqlite")))
        + QStringLiteral(", DBMSName = 'SQLite' WHERE Connection = 'Main'"));
    // The server's name is recorded as SQLite, so the run is not stopped for lack of it. What
    // remains is a note that the statements were not checked, and Kept gets its page all the same.
    Generator generator(&monitor);
    generate(generator);
    EXPECT_TRUE(generator.report().refusals.isEmpty()) << generator.report().summary().toStdString();
    ASSERT_EQ(generator.report().notes.size(), 1);
    EXPECT_TRUE(generator.report().notes.first().startsWith(QStringLiteral(
        "The list statements of the saved queries of the connection 'Main' were not checked: its database could not be "
        "opened (")))
        << generator.report().notes.first().toStdString();
    EXPECT_TRUE(deployedFiles().contains(QStringLiteral("kvKept_List.asp")));
}

// A selected object the repository holds no object for (stored by an earlier build under a name
// it has no more, or dropped) gets no page: the run names it under "Not generated" with the
// reason, and writes the other objects' pages.
TEST_F(GenerationRun, ASelectedObjectWithNoStoredObjectIsNamedAndNotWritten)
{
    selectTemplates(aspTableTemplates);
    // Only the selection is stored, with no table row and no columns, which is the state after an
    // object has been dropped or renamed.
    selectTable(QStringLiteral("public.mood_text(mood)"));
    ScriptedMessages messages;
    Generator generator(&monitor);
    generate(generator);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    const RunReport &report = generator.report();
    ASSERT_EQ(report.refusals.size(), 1) << report.summary().toStdString();
    EXPECT_EQ(report.refusals.first(),
              QStringLiteral("'public.mood_text(mood)' of the connection 'Main' is not generated: it is selected, but the "
                             "repository holds no object of that name. Extract the connection again, or clear its selection."));
    EXPECT_TRUE(report.summary().contains(QStringLiteral("Not generated:\n'public.mood_text(mood)'"))) << report.summary().toStdString();
    const QMap<QString, QByteArray> files = deployedFiles();
    EXPECT_TRUE(files.contains(QStringLiteral("kvOrders_Edit.asp")));
    EXPECT_EQ(report.filesWritten, files.size());
    // Compared without regard to case, so that a page written under a changed form of the name
    // would be found as well.
    for (auto file = files.begin(); file != files.end(); ++file)
        EXPECT_FALSE(file.key().contains(QStringLiteral("mood"), Qt::CaseInsensitive)) << file.key().toStdString();
}

// While another session holds a lock on the table a hundred saved queries read, the checks of
// their list statements wait for it no longer than the bound, once for the connection: the first
// check waits the bound, the others give up at once, and one note names every statement not
// checked and why. A query over a table nobody locks is still checked; every query is generated.
// On PostgreSQL each query costs its session one statement, locked or not, and the session is
// asked how it reads once. The holder lets the lock go by itself after a long while, so that a
// check without a bound shows as a failure rather than a hang.
TEST_F(GenerationRun, SavedQueriesOverALockedTableWaitForItOnceAndAreNamedAsNotChecked)
{
    // Collects the servers that are not there. The test runs with those it has, and reports itself
    // as skipped at the very end, so the checks made before still count.
    MissingServers missing;
    // The index alone is selected, so one file is written however many queries there are, and the
    // work of the run lies in checking their statements.
    selectTemplates({QStringLiteral("Asp_Index.kvt")});
    constexpr int count = 100;
    for (const LockServer &engine : lockServers(missing)) {
        SCOPED_TRACE(engine.name);
        ServerTestDatabase database(engine.server, QStringLiteral("kavo_held_"), engine.postgres);
        run(QStringLiteral("UPDATE tblConnection SET ConnectionString = %1, DBMSName = %2 WHERE Connection = 'Main'")
                .arg(sqlText(database.connection()), sqlText(QString::fromUtf8(engine.name))));
        {
            // The block closes this session before the run begins, so it can neither hold a lock
            // on the tables nor stay connected while the sessions of the run are counted.
            ado::Connection user;
            user.open(database.connection());
            for (const char *table : {"kv_held", "kv_free"})
                user.execute(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, label VARCHAR(20))").arg(QLatin1String(table)));
        }
        QStringList held;
        for (int i = 0; i < count; ++i) {
            // Padded to three digits, from Held000 to Held099, so the order by name is the order
            // of creation and the list of names in the note can be built straight from this list.
            held << QStringLiteral("Held%1").arg(i, 3, 10, QLatin1Char('0'));
            ASSERT_TRUE(storeSavedQuery(held.last(), QStringLiteral("SELECT id, label FROM kv_held ORDER BY label")));
            selectTable(held.last());
        }
        // Checked after the held ones, by name.
        ASSERT_TRUE(storeSavedQuery(QStringLiteral("Unlocked"), QStringLiteral("SELECT id, label FROM kv_free")));
        selectTable(QStringLiteral("Unlocked"));

        std::unique_ptr<PostgresServerLog> log;
        if (engine.postgres)
            log = std::make_unique<PostgresServerLog>(engine.server,
                                                      ado::ConnectionString(database.connection()).value(QStringLiteral("Database")));
        // The statements the run's sessions sent: at most one for each query beyond a few of each
        // session's own, and the question how the session reads at most once per session.
        const auto expectFewStatements = [&] {
            // Without a log, as on the other engine or where the server's log cannot be read, the
            // statements are not counted and the remaining checks still apply.
            if (!log || !log->available())
                return;
            const QStringList statements = log->statements();
            const int sessions = int(log->sessions().size());
            // One statement for each of the 101 queries and at most eight more for each session:
            // with two sessions that is 101 + 16 = 117. A second statement for each query would go
            // far beyond the limit.
            EXPECT_LE(statements.size(), count + 1 + 8 * sessions) << statements.join(QLatin1Char('\n')).toStdString();
            EXPECT_LE(statements.count(QStringLiteral("SHOW standard_conforming_strings")), sessions)
                << statements.join(QLatin1Char('\n')).toStdString();
        };

        // Started anew before either run, so the statements and sessions counted belong to that
        // run alone.
        if (log)
            log->start();
        {
            // First without a lock: the same queries must pass without a note or a refusal, which
            // shows that the note in the second run is due to the lock.
            Generator generator(&monitor);
            // Sets the bound to one second, the time the note below gives as the wait for the
            // whole connection and not for each query. A second for each of the hundred queries
            // would add up to more than a minute and a half.
            generator.setListCheckLockWait(1);
            generate(generator);
            EXPECT_TRUE(generator.report().notes.isEmpty()) << generator.report().summary().toStdString();
            EXPECT_TRUE(generator.report().refusals.isEmpty()) << generator.report().summary().toStdString();
        }
        expectFewStatements();

        if (log)
            log->start();
        Generator generator(&monitor);
        generator.setListCheckLockWait(1);
        {
            // The lock is taken before the run and released after it. A true result from release()
            // would mean the lock had already run out by itself, so the run waited for it instead
            // of giving up.
            HeldLock lock(database.connection(), QStringLiteral("kv_held"), engine.postgres);
            generate(generator);
            EXPECT_FALSE(lock.release()) << "the check waited until the lock was let go";
        }
        expectFewStatements();
        const RunReport &report = generator.report();
        EXPECT_TRUE(report.refusals.isEmpty()) << report.summary().toStdString();
        ASSERT_EQ(report.notes.size(), 1) << report.summary().toStdString();
        const QString note = report.notes.first();
        QStringList named;
        for (const QString &name : held)
            named << QLatin1Char('\'') + name + QLatin1Char('\'');
        // The last name is taken off because the note joins the others with commas and puts "and"
        // before it: 'Held000', and so on to 'Held098' and 'Held099'.
        const QString last = named.takeLast();
        EXPECT_TRUE(note.startsWith(QStringLiteral("The list statements of the saved queries ") + named.join(QStringLiteral(", "))
                                    + QStringLiteral(" and ") + last
                                    + QStringLiteral(" of the connection 'Main' were not checked: another session holds a "
                                                     "lock on what they read, and the checks of the connection wait for "
                                                     "locks no longer than 1 second in all (")))
            << note.toStdString();
        EXPECT_TRUE(note.endsWith(QStringLiteral("). Their pages are generated unchecked."))) << note.toStdString();
        // Unlocked comes after the held queries in the order of checking. Its absence from the
        // note shows that the used-up wait does not keep later queries from being checked when
        // nothing blocks them.
        EXPECT_FALSE(note.contains(QStringLiteral("Unlocked"))) << note.toStdString();
        EXPECT_TRUE(deployedFiles().contains(QStringLiteral("default.asp")));
        EXPECT_EQ(report.filesWritten, 1);
        // Statements that could not be checked are no refusal: the run counts as successful and
        // its index is written.
        EXPECT_FALSE(generator.Refused());

        // Removes the queries and files of this engine, so that the next one stores the same names
        // again and starts with an empty folder.
        run("DELETE FROM tblSelectedTable WHERE TableName LIKE 'Held%' OR TableName = 'Unlocked'");
        run("DELETE FROM tblTable WHERE TableName LIKE 'Held%' OR TableName = 'Unlocked'");
        run("DELETE FROM tblColumn WHERE TableName LIKE 'Held%' OR TableName = 'Unlocked'");
        QDir(deployment.path()).removeRecursively();
        QDir().mkpath(deployment.path());
    }
    // Comes after the loop, since GTEST_SKIP returns from the test at once and would leave the
    // servers at hand untested if it stood earlier.
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}
