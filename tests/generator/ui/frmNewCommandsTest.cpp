// The main window's commands and pages: Generate's checks and the generation time, the
// deployment and project pages, project deletion, the connections page and the template
// commands.
#include "generator/ui/frmNew.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/ui/app/frmNewProject.h"
#include "generator/ui/generate/frmWaitGenerate.h"
#include "generator/engine/modFolder.h"
#include "generator/ui/extract/frmNewConnection.h"
#include "generator/ui/extract/frmSelectTable.h"
#include "generator/ui/extract/frmWaitExtract.h"
#include "generator/ui/GeneratePreconditions.h"
#include "generator/ui/MainWindowLayout.h"
#include "generator/ui/QueryWindowHost.h"
#include "generator/ui/TemplateCommands.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/frmNewQuery.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/PictureButton.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/UiHelpers.h"
#include "platform/forms/Settings.h"
#include "platform/forms/SpreadGrid.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/support/TestSeams.h"
#include "tests/support/SqliteFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <cerrno>
#include <cstring>

namespace {

class MainWindowCommands : public StartupFixture
{
protected:
    // The order matters: the repository must be open before the data layer can add a project, and
    // Web must be current before the window is built, because the window takes its project from
    // there. Activation and the event pass get the window ready for tests that send keys.
    void SetUp() override
    {
        StartupFixture::SetUp();
        startOn(makeRepository());
        gUIDataLayer->SetNewProject("Web");
        gUIDataLayer->SetCurrentProject("Web");
        window = std::make_unique<frmNew>();
        window->Show();
        window->activateWindow();
        QApplication::processEvents();
    }
    // The window goes first, while the repository and the data layer it works on are still there.
    void TearDown() override
    {
        window.reset();
        StartupFixture::TearDown();
    }

    // Reads the first field of the first row as text. "<no row>" and "<null>" are kept apart, so a
    // test can tell a deleted record from an empty field. A query without a WHERE reads whichever
    // row comes first, which suits tests with a single project.
    static QString value(const QString &sql)
    {
        auto rows = KavoGenGetRecordSet(sql);
        if (rows.eof())
            return QStringLiteral("<no row>");
        const Variant v = rows.field(0);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    // Lets the message loop run until the condition holds (an access key clicks its button a
    // moment after the key); false when it never does.
    static bool eventually(const std::function<bool()> &condition)
    {
        // Waits at most 500 times 10 ms, about five seconds. The condition is tried before each
        // wait, so one that already holds costs no time, and it is evaluated once more for the
        // result.
        for (int i = 0; i < 500 && !condition(); ++i)
            QTest::qWait(10);
        return condition();
    }

    // Answers the New Project dialog as a user does: the name "Shop", then OK.
    static int nameTheNewProjectShop(QDialog &dialog)
    {
        // Any other dialog is turned down, so an unexpected window ends at once instead of waiting
        // for input. The caller then fails on its own check.
        auto *project = qobject_cast<frmNewProject *>(&dialog);
        if (!project)
            return int(QDialog::Rejected);
        project->txtProjectName->setText("Shop");
        // The result comes from the dialog's own OK handling. If it refused the name, result()
        // would stay Rejected.
        QTest::mouseClick(project->btnOK, Qt::LeftButton);
        return dialog.result();
    }

    std::unique_ptr<frmNew> window;
};

} // namespace

// The steps build on each other: each fix satisfies the check that refused the step before and
// leaves the next one failing. Moving or dropping a step changes which message the following ones
// get.
TEST_F(MainWindowCommands, GenerateRunsItsChecksInOrderAndStartsNoRunUntilAllPass)
{
    QStringList shown;
    // Records the class of a window that opens and accepts it without showing it. An empty list
    // therefore proves that no run was started.
    ScriptedModal modal([&](QDialog &dialog) {
        shown << dialog.metaObject()->className();
        return int(QDialog::Accepted);
    });
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(13, 0)));
    // The folder is made beforehand, otherwise the question whether to create it would come
    // between the checks.
    const QString folder = QDir(programFolder.path()).filePath("out");
    QDir().mkpath(folder);
    struct Step { const char *name; std::function<void()> fix; QString message; };
    const std::vector<Step> steps = {
        {"no project row", [] {}, GenerateMessages::NoProjectRow},
        {"selection outside 1 to 4", [&] {
             // A choice of 5 is refused even though the first folder is filled in. The next step
             // selects folder 2, which was given no path, and the one after it folder 1, so the
             // check moves on to the connections.
             window->setCurrentProject("Web");
             KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 5, DeploymentDir1 = '" + folder + "'");
         }, GenerateMessages::NoFolder},
        {"empty folder", [&] { KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 2"); },
         GenerateMessages::NoFolder},
        {"no connection", [&] { KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 1"); },
         GenerateMessages::NoConnection},
        {"not extracted", [] { gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=x.db", "SQLITE"); },
         GenerateMessages::NotExtracted},
        {"table template without a table", [] {
             // An extraction date alone satisfies the extraction check; no database is read. The
             // template chosen next works on tables, and none is selected yet.
             KavoGenExecuteSQL("UPDATE tblProject SET LastExtractedDateTime = '2026-12-01 10:00:00'");
             gUIDataLayer->SetSelectedTemplate("Asp_Edit.kvt", true);
         }, GenerateMessages::NoTable},
        {"no template", [] { gUIDataLayer->SetSelectedTemplate("Asp_Edit.kvt", false); }, GenerateMessages::NoTemplate},
        {"missing properties", [] {
             // The table row is written by hand in place of an extraction and then selected. With
             // the template selected again, the run gets as far as the required properties.
             KavoGenExecuteSQL("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, "
                               "Selected) VALUES ('Web', 'Shop', 'Orders', 'TABLE', 0, 0)");
             gUIDataLayer->SetSelectedTable("Shop", "Orders", true);
             gUIDataLayer->SetSelectedTemplate("Asp_Edit.kvt", true);
         }, QString()},
        {"schema errors", [] {
             // Fills in the required properties, each name once, under index 0. A recorded schema
             // error is then the one thing left to refuse the run.
             for (auto rows = KavoGenGetRecordSet("SELECT DISTINCT Name FROM tblProperty WHERE [Required] = True");
                  !rows.eof(); rows.moveNext())
                 gUIDataLayer->SetPropertyValue(rows.field(0).toString(), 0, "x");
             KavoGenExecuteSQL("INSERT INTO tblSchemaError (ProjectName, [Connection], TableName, ErrorType, "
                               "ErrorDescription) VALUES ('Web', 'Shop', 'Orders', 'Error', 'No key')");
         }, GenerateMessages::schemaErrors()},
    };
    // The first run has no current project at all.
    KavoGenExecuteSQL("UPDATE tblControl SET CurrentProject = NULL");
    // The current project is cleared in the data layer as well as in the control table, and the
    // window is built anew, since the existing one already holds Web.
    gUIDataLayer->setProjectName(QString());
    window = std::make_unique<frmNew>();
    window->Show();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.fix();
        // A recorder for each step, so the count of one message below is that of this step alone.
        ScriptedMessages messages;
        // Without an open project the button is off; its command still refuses on its own.
        EXPECT_EQ(window->btnGo->isEnabled(), !window->gstrProjectName.isEmpty());
        // click() does nothing on a disabled button, so without a project the command is called
        // directly.
        if (window->btnGo->isEnabled())
            window->btnGo->click();
        else
            window->btnGo_Click();
        ASSERT_EQ(messages.messages().size(), 1) << messages.lastPrompt().toStdString();
        // An empty expected text marks the step whose message goes on to list the missing
        // properties. Only its fixed beginning is compared.
        if (step.message.isEmpty())
            EXPECT_TRUE(messages.lastPrompt().startsWith(GenerateMessages::missingProperties(QString())));
        else
            EXPECT_EQ(messages.lastPrompt(), step.message);
        EXPECT_EQ(messages.messages()[0].style, vb::Information);
        EXPECT_TRUE(shown.isEmpty());
        // Web's row exists from the start, so "<null>" means that no time was written, not that
        // the project is missing.
        EXPECT_EQ(value("SELECT LastGeneratedDateTime FROM tblProject WHERE ProjectName = 'Web'"), "<null>");
    }

    // All checks pass: the progress window opens; a window that never ran records no time.
    KavoGenExecuteSQL("DELETE FROM tblSchemaError");
    // The project page is put in front, so that its generation label can be checked after the run
    // window closes.
    window->PageDisplay_Project();
    ScriptedMessages messages;
    window->btnGo->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    // The handler accepted the window without running it. An accepted result is therefore not
    // enough to record a generation time.
    EXPECT_EQ(shown, QStringList{"frmWaitGenerate"});
    EXPECT_EQ(value("SELECT LastGeneratedDateTime FROM tblProject WHERE ProjectName = 'Web'"), "<null>");
    EXPECT_EQ(window->lblGenDate->text(), "< No code has been generated >");
}

// The same run is made twice, first with its output blocked and then with the way free. Only the
// second may change the stored time.
TEST_F(MainWindowCommands, OnlyACompletedRunRecordsTheLastGenerationTime)
{
    const QString folder = QDir(programFolder.path()).filePath("site");
    QDir().mkpath(folder);
    KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = '" + folder
                      + "', LastExtractedDateTime = '2026-12-01 10:00:00', LastGeneratedDateTime = '2026-11-30 09:15:00'");
    // The connection names a database that does not exist. The run gets by without it because the
    // one selected template writes a style sheet and needs no table.
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=x.db", "SQLITE");
    // The database itself is not made: the name its extraction recorded tells what it is.
    KavoGenExecuteSQL("UPDATE tblConnection SET DBMSName = 'SQLite' WHERE [Connection] = 'Shop'");
    gUIDataLayer->SetSelectedTemplate("Asp_Default_css.kvt", true);
    // Without a value for the required properties the checks would refuse the run before it
    // reached the file.
    for (auto rows = KavoGenGetRecordSet("SELECT DISTINCT Name FROM tblProperty WHERE [Required] = True");
         !rows.eof(); rows.moveNext())
        gUIDataLayer->SetPropertyValue(rows.field(0).toString(), 0, "Kavo");
    // The stored text is kept as it reads now, so the failed run can be checked for leaving it
    // exactly alike.
    const QString before = value("SELECT LastGeneratedDateTime FROM tblProject WHERE ProjectName = 'Web'");
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(13, 0)));
    // The user waits for the run and closes the window with its one button, whatever the outcome.
    ScriptedModal modal([](QDialog &dialog) {
        // The cast to a reference throws if some other dialog opens, so a wrong window cannot pass
        // for the run.
        auto &generate = dynamic_cast<frmWaitGenerate &>(dialog);
        generate.show();
        // The button's caption tells when the run is over: it becomes "Ok" or "Close". The loop
        // also stops if the window has gone, and gives up after about five seconds.
        for (int i = 0; i < 500 && generate.isVisible() && generate.btnOK->text() != QStringLiteral("Ok")
                        && generate.btnOK->text() != QStringLiteral("Close");
             ++i)
            QTest::qWait(10);
        QTest::mouseClick(generate.btnOK, Qt::LeftButton);
        return dialog.result();
    });
    window->PageDisplay_Project();

    // The style sheet cannot be written: a folder stands where the file goes. The run names it in
    // its own window, without a box, and ends as failed.
    QDir(folder).mkpath("Default.css/blocked");
    {
        // The failure must appear in the run's window alone, so a message box here is an error.
        ScriptedMessages messages;
        window->btnGo->click();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    }
    // The folder in the way must survive the failed run; it is not replaced by the file.
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("Default.css")).isDir());
    EXPECT_EQ(value("SELECT LastGeneratedDateTime FROM tblProject WHERE ProjectName = 'Web'"), before);

    // With the way cleared the same run completes and its time is recorded.
    QDir(folder).removeRecursively();
    // The removal took the deployment folder itself along with the blocker. Without making it
    // again, the run would first ask whether to create it.
    QDir().mkpath(folder);
    {
        ScriptedMessages messages;
        window->btnGo->click();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("Default.css")));
    // The date is that of the fixed clock, 14 December 2026, written month first. The time of day
    // after it is not compared.
    EXPECT_TRUE(value("SELECT LastGeneratedDateTime FROM tblProject WHERE ProjectName = 'Web'").startsWith("12/14/2026"))
        << value("SELECT LastGeneratedDateTime FROM tblProject WHERE ProjectName = 'Web'").toStdString();
}

// Declining is the user's own decision, so the question must be the last message: no refusal
// follows it.
TEST_F(MainWindowCommands, GenerateEndsSilentlyWhenTheUserDeclinesToCreateTheFolder)
{
    // Both levels of this path are missing, so the folder cannot be taken for an existing one.
    const QString missing = QDir(programFolder.path()).filePath("not/there");
    KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = '" + missing + "'");
    ScriptedMessages messages;
    // The answer must be queued before the click, because the question is asked while the click is
    // handled.
    messages.answer(vb::No);
    window->btnGo->click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().contains("doesn't exist. Do you want to create it?"));
    EXPECT_FALSE(QDir(missing).exists());
}

// A deployment folder below a file cannot be made: the message names the folder and the file in
// its way, and no run starts.
TEST_F(MainWindowCommands, GenerateNamesTheFileThatStandsWhereTheDeploymentFolderGoes)
{
    // An empty file is enough: what matters is that the path's parent is no folder.
    const QString file = QDir(programFolder.path()).filePath("Sites");
    QFile blocker(file);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = file + "/Web Shop";
    KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = '" + folder + "'");
    // Counts the windows instead of naming them, so that any dialog at all would show that the
    // command went on.
    int windowsOpened = 0;
    ScriptedModal modal([&](QDialog &) {
        ++windowsOpened;
        return int(QDialog::Rejected);
    });
    ScriptedMessages messages;
    window->btnGo->click();
    ASSERT_EQ(messages.messages().size(), 1);
    // The message gives the whole folder and the exact part of the path that blocks it, here its
    // parent. No question about creating the folder comes first, as the count of one shows.
    EXPECT_EQ(messages.lastPrompt(), "The folder '" + folder + "' cannot be used: '" + file + "' is a file, not a folder.");
    EXPECT_EQ(windowsOpened, 0);
    EXPECT_TRUE(QFileInfo(file).isFile());
}

// A deployment folder that exists but takes no file (sysfs refuses even root) gets one sentence
// naming it and the system's reason, and no run starts.
TEST_F(MainWindowCommands, GenerateNamesADeploymentFolderThatCannotBeWritten)
{
    const QString folder = QStringLiteral("/sys/kernel");
    // The test needs a folder that exists and is not mounted read-only. A read-only mount has a
    // message of its own, so the sentence expected below would not appear and the test is skipped.
    if (!QFileInfo(folder).isDir() || CheckFolderRootExists(folder) == folderMessages::ReadOnly)
        GTEST_SKIP() << "no writable sysfs mount here";
    KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = '" + folder + "'");
    int windowsOpened = 0;
    ScriptedModal modal([&](QDialog &) {
        ++windowsOpened;
        return int(QDialog::Rejected);
    });
    ScriptedMessages messages;
    QTest::mouseClick(window->btnGo, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    // The reason is taken from the system for EACCES instead of being written out, because its
    // wording can differ between systems and languages. The folder appears twice because the
    // folder chosen and the folder refusing the file are the same here.
    EXPECT_EQ(messages.lastPrompt(), folderMessages::cannotWrite(folder, folder, QString::fromLocal8Bit(std::strerror(EACCES))));
    EXPECT_TRUE(messages.lastPrompt().startsWith("The folder '/sys/kernel' cannot be used: "));
    EXPECT_EQ(windowsOpened, 0);
}

// Follows the focus through the whole command: a modal dialog opens and closes in between, and the
// keyboard must end in the tree.
TEST_F(MainWindowCommands, ANewProjectLeavesTheKeyboardOnItsNodeInTheTree)
{
    ScriptedModal modal(nameTheNewProjectShop);
    ScriptedMessages messages;
    // The focus starts on another control, so finding it in the tree afterwards shows that the
    // command moved it.
    window->btnGo->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(window->btnNewProject, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    ASSERT_EQ(window->gstrProjectName, "Shop");
    EXPECT_EQ(QApplication::focusWidget(), window->tvwMain);
    EXPECT_EQ(KeyedTree::keyOf(window->tvwMain->currentItem()), "KProject");
    EXPECT_EQ(window->tvwMain->currentItem()->text(0), "Project - (Shop)");
    screenshotIfAsked(*window, "main-new-project");
    // The window is enlarged for a second picture. The check after it shows that the project page
    // is still in front.
    window->resize(window->size() + QSize(400, 200));
    QApplication::processEvents();
    screenshotIfAsked(*window, "main-new-project-enlarged");
    EXPECT_EQ(window->visibleFrame(), "frmProject");
    // The arrow keys go on from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // KDatabase is the node right below the project. The next test counts on this order when it
    // reaches the properties with two Down keys.
    EXPECT_EQ(KeyedTree::keyOf(window->tvwMain->currentItem()), "KDatabase");
}

// The first-project road's last typed step: Global Properties reached by a click or by the
// keys, the name typed and Enter pressed. Input goes through the window as the window system
// delivers it (a press gives the focus to what is under the mouse, a key goes to the control
// that has the focus), on the property list a new project gets from a fresh repository.
TEST_F(MainWindowCommands, TheAuthorTypedOnGlobalPropertiesIsStoredWhetherReachedByMouseOrKeys)
{
    // The window must lead to Shop before the keys are tried, because stored() reads the values of
    // that project only.
    ScriptedModal modal(nameTheNewProjectShop);
    QTest::mouseClick(window->btnNewProject, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(window->gstrProjectName, "Shop");
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Input is sent to the native window instead of to a widget. A key then lands on whatever has
    // the focus, so a wrong focus makes the test fail instead of being bypassed.
    QWindow *screen = window->windowHandle();
    KeyedTree &tree = *window->tvwMain;
    auto press = [&](Qt::Key key) {
        QTest::keyClick(screen, key);
        QApplication::processEvents();
    };
    auto type = [&](const QString &text) {
        // The key is sent by its Latin-1 code, so the texts typed here have to stay within that
        // range.
        for (const QChar c : text)
            QTest::keyClick(screen, c.toLatin1());
        QApplication::processEvents();
    };
    // The node is scrolled into view before its place is read, because scrolling moves it. Its
    // centre is then turned from viewport into window coordinates, since the click goes to the
    // window.
    auto clickNode = [&](const char *key) {
        QTreeWidgetItem *node = tree.node(key);
        tree.scrollToItem(node);
        const QPoint at = tree.viewport()->mapTo(window.get(), tree.visualItemRect(node).center());
        QTest::mouseClick(screen, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    };
    // Looks at index 0 of the named property, the single value of one that is not repeated.
    auto stored = [&](const char *name) {
        return value(QStringLiteral("SELECT Value FROM tblPropertyValue WHERE ProjectName = 'Shop' AND Name = '%1' "
                                    "AND ArrayIndex = 0").arg(QLatin1String(name)));
    };
    // The keyboard on the project's node, where a new project leaves it.
    auto startOnProjectNode = [&] {
        tree.setCurrentItem(tree.node("KProject"));
        tree.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // A failed assertion leaves only this lambda. The road would go on, and the page check
        // after it would report the failure too.
        ASSERT_EQ(QApplication::focusWidget(), &tree);
    };
    // Read before anything is typed, as the measure for the row below the author.
    const QString company = stored("Company");

    struct Road { const char *name; std::function<void()> reach; };
    // The roads differ in where they leave the focus: in the tree, or moved on by Enter, Tab or a
    // click. Typing has to reach the author's cell from each of them.
    const std::vector<Road> roads = {
        {"a click on the node", [&] { clickNode("KProperties"); }},
        {"Down to the node", [&] { startOnProjectNode(); press(Qt::Key_Down); press(Qt::Key_Down); }},
        {"Down to the node, then Enter", [&] {
             startOnProjectNode(); press(Qt::Key_Down); press(Qt::Key_Down); press(Qt::Key_Return); }},
        {"Down to the node, then Tab", [&] {
             startOnProjectNode(); press(Qt::Key_Down); press(Qt::Key_Down); press(Qt::Key_Tab); }},
        {"a click on another node, then on this one", [&] { clickNode("KDeployment"); clickNode("KProperties"); }},
    };
    int n = 0;
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        // Leaves the properties page between roads. Otherwise a road that did nothing would find
        // the page still open from the one before.
        clickNode("KConnections");
        road.reach();
        ASSERT_EQ(window->visibleFrame(), "frmProperties");
        // Column 1 of row 1 is the property's caption. The caption carries an asterisk, while the
        // stored name is plain "Author".
        ASSERT_EQ(window->spdProperties->text(1, 1), "Author*") << "the first property of a new project";
        // The number makes the value new for each road, from "Ada Byron 1" to "Ada Byron 5", so a
        // value stored by an earlier road cannot satisfy the check.
        const QString author = QStringLiteral("Ada Byron %1").arg(++n);
        type(author);
        press(Qt::Key_Return);
        EXPECT_EQ(stored("Author"), author);
        EXPECT_EQ(stored("Company"), company) << "nothing typed lands on the next row";
        // Enter ends the entry without moving the tree away from the properties node.
        EXPECT_EQ(KeyedTree::keyOf(tree.currentItem()), "KProperties");
    }
    screenshotIfAsked(*window, "main-author-typed");
}

// Agreeing to the folder and making it are two separate moments. The first half stops between
// them, the second goes through to the end.
TEST_F(MainWindowCommands, AFolderTheUserAgreesToCreateIsMadeOnlyOnceEveryCheckHasPassed)
{
    // Neither "Sites" nor the folder below it exists, so making the folder has to create two
    // levels.
    const QString missing = QDir(programFolder.path()).filePath("Sites/Web Shop");
    KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = '" + missing + "'");
    ScriptedModal modal([](QDialog &) { return int(QDialog::Rejected); });
    {
        // Yes to the question, then a later check refuses the run: no folder is left behind.
        ScriptedMessages messages;
        messages.answer(vb::Yes);
        window->btnGo->click();
        // Two messages are expected in this order: the question, answered Yes, and then the
        // refusal for want of a connection.
        ASSERT_EQ(messages.messages().size(), 2) << messages.prompts().join("\n---\n").toStdString();
        EXPECT_TRUE(messages.prompts().first().contains("doesn't exist. Do you want to create it?"));
        EXPECT_EQ(messages.lastPrompt(), GenerateMessages::NoConnection);
        // The upper folder is checked, as a folder half made would leave at least that one behind.
        EXPECT_FALSE(QFileInfo::exists(QDir(programFolder.path()).filePath("Sites")));
    }
    // Every check passes: the folder is made before the run starts.
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=x.db", "SQLITE");
    // The rows below stand in for an extraction: a date, one table and its selection. Together
    // with the template and the property values they satisfy the remaining checks.
    KavoGenExecuteSQL("UPDATE tblProject SET LastExtractedDateTime = '2026-12-01 10:00:00'");
    KavoGenExecuteSQL("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                      "VALUES ('Web', 'Shop', 'Orders', 'TABLE', 0, 0)");
    gUIDataLayer->SetSelectedTable("Shop", "Orders", true);
    gUIDataLayer->SetSelectedTemplate("Asp_Edit.kvt", true);
    for (auto rows = KavoGenGetRecordSet("SELECT DISTINCT Name FROM tblProperty WHERE [Required] = True"); !rows.eof();
         rows.moveNext())
        gUIDataLayer->SetPropertyValue(rows.field(0).toString(), 0, "x");
    ScriptedMessages messages;
    messages.answer(vb::Yes);
    // The checks are called on their own, without the button, so the folder is seen to come from
    // them and not from a run.
    ASSERT_TRUE(checkGeneratePreconditions("Web")) << messages.prompts().join("\n---\n").toStdString();
    // The one message is the question about the folder; a second would be a refusal.
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(QDir(missing).exists());
}

// The repository numbers the deployment rows from 1 and the widget arrays from 0: a stored choice
// of 3 is the option at index 2, and index 3 fills DeploymentDir4.
TEST_F(MainWindowCommands, TheDeploymentPageStoresFoldersTrimmedAndTheChoiceAtOnce)
{
    KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 3, DeploymentDir2 = 'C:/old'");
    window->PageDisplay_Deploy();
    EXPECT_EQ(window->visibleFrame(), "frmDeploy");
    EXPECT_EQ(window->HelpContextID, 1800);
    EXPECT_EQ(window->txtDeploymentDir[1]->text(), "C:/old");
    EXPECT_TRUE(window->optDeploy[2]->isChecked());
    // The box of the chosen row can be edited, and the first row's box, which is not chosen, is
    // disabled until its option is clicked.
    EXPECT_TRUE(window->txtDeploymentDir[2]->isEnabled());
    EXPECT_FALSE(window->txtDeploymentDir[0]->isEnabled());

    QTest::mouseClick(window->optDeploy[0], Qt::LeftButton);
    // The choice is stored by the click itself; nothing else is pressed before the query.
    EXPECT_EQ(value("SELECT SelectedDeploymentDir FROM tblProject"), "1");
    window->txtDeploymentDir[0]->setFocus();
    // The keys go in one at a time and the focus stays in the box, so the value is stored while
    // typing. The outer blanks are left out of the stored path.
    QTest::keyClicks(window->txtDeploymentDir[0], "  /srv/site  ");
    EXPECT_EQ(value("SELECT DeploymentDir1 FROM tblProject"), "/srv/site");
    window->txtDeploymentDir[0]->clear();
    // A cleared box is stored as null, not as an empty text.
    EXPECT_EQ(value("SELECT DeploymentDir1 FROM tblProject"), "<null>");

    // Browsing fills the row's box and stores it; cancelling changes nothing.
    ScriptedPicker picker;
    // The answers are used up in order: the first Browse gets the folder, the second is the
    // cancelled one.
    picker.answer("/srv/browsed");
    picker.answer("");
    window->btnDeploymentDir[3]->click();
    window->btnDeploymentDir[3]->click();
    EXPECT_EQ(value("SELECT DeploymentDir4 FROM tblProject"), "/srv/browsed");
    // Browsing for the fourth row does not make it the chosen row.
    EXPECT_EQ(value("SELECT SelectedDeploymentDir FROM tblProject"), "1");

    // The browser starts in the box's folder, or the nearest folder above it that exists (the
    // deployment folder is made at generation), with "~" read as the home folder.
    QTemporaryDir parent;
    struct Start { QString box, folder; };
    // For the second entry neither "Build" nor "Shop" exists, so the search climbs two levels to
    // the temporary folder. In the third, "~" has to be replaced before the search, or no existing
    // folder would match.
    const Start starts[] = {
        {parent.path(), parent.path()},
        {parent.path() + "/Build/Shop", parent.path()},
        {"~/no-such-folder-here/Shop", QDir::homePath()},
        {"", QDir::homePath()},
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.box.toStdString());
        window->txtDeploymentDir[1]->setText(start.box);
        window->btnDeploymentDir[1]->click();
        // The last start folder belongs to the click just made; earlier ones stay in the list.
        EXPECT_EQ(picker.startFolders().last(), start.folder);
    }

    // Each row's Browse button has its own access key, Alt+1 to Alt+4.
    QStringList captions;
    for (int i = 0; i < 4; ++i) {
        captions << window->btnDeploymentDir[i]->text();
        const QString folder = QStringLiteral("/srv/row%1").arg(i + 1);
        picker.answer(folder);
        // The digit keys have consecutive codes, so adding the row's index to Key_1 gives Alt+1
        // for the first row and Alt+4 for the last. The folder is different for each row, which
        // shows that the key reached the right button.
        QTest::keyClick(window.get(), Qt::Key(Qt::Key_1 + i), Qt::AltModifier);
        EXPECT_TRUE(eventually([&] { return window->txtDeploymentDir[i]->text() == folder; })) << i;
    }
    EXPECT_EQ(captions, (QStringList{"Browse &1...", "Browse &2...", "Browse &3...", "Browse &4..."}));
    screenshotIfAsked(*window, "main-deployment-access-keys");
    window->resize(window->size() + QSize(260, 180));
    QApplication::processEvents();
    screenshotIfAsked(*window, "main-deployment-larger");
    // A folder chosen through the access key is stored like one chosen by a click.
    EXPECT_EQ(value("SELECT DeploymentDir3 FROM tblProject"), "/srv/row3");
    screenshotIfAsked(*window, "main-deployment");
}

// The description is written when its box loses the focus, so each entry here is followed by
// moving the focus to another control.
TEST_F(MainWindowCommands, TheProjectPageShowsTheTimesAndStoresTheDescriptionOnLeaving)
{
    window->PageDisplay_Project();
    EXPECT_EQ(window->lblExtractDate->text(), "< No schema has been extracted >");
    EXPECT_EQ(window->lblGenDate->text(), "< No code has been generated >");
    window->txtDescription->setFocus();
    QTest::keyClicks(window->txtDescription, "  Shop site ");
    window->btnDeleteProject->setFocus();
    // Blanks around a text are kept here, unlike those of a deployment folder.
    EXPECT_EQ(value("SELECT ProjectDescription FROM tblProject"), "  Shop site ");
    window->txtDescription->setFocus();
    window->txtDescription->setPlainText("   ");
    window->btnDeleteProject->setFocus();
    // A description of nothing but blanks counts as none and is stored as null.
    EXPECT_EQ(value("SELECT ProjectDescription FROM tblProject"), "<null>");
    // The date is written behind the window's back, so the page has to be displayed again before
    // its label can follow.
    KavoGenExecuteSQL("UPDATE tblProject SET LastExtractedDateTime = '2026-12-01 10:00:00'");
    window->PageDisplay_Project();
    EXPECT_NE(window->lblExtractDate->text(), "< No schema has been extracted >");
    screenshotIfAsked(*window, "main-project");
}

// The delete command is first declined, then confirmed. After that the window has no project, and
// edits and commands that come late must not bring a row back.
TEST_F(MainWindowCommands, DeletingTheProjectLeavesNoRowOfItAndNoCommandActsOnItAfterwards)
{
    // The connection gives the project a dependent row, so the test can see whether the deletion
    // reaches beyond tblProject.
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=x.db", "SQLITE");
    window->setCurrentProject("Web");
    {
        ScriptedMessages messages;
        messages.answer(vb::No);
        window->btnDeleteProject->click();
        // Declining leaves the project in place, so the second click has the same project to
        // delete.
        EXPECT_EQ(value("SELECT COUNT(*) FROM tblProject"), "1");
    }
    ScriptedMessages messages;
    messages.answer(vb::Yes);
    window->btnDeleteProject->click();
    EXPECT_EQ(messages.messages()[0].prompt, "Are you sure you wish to delete this project?");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblProject"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblConnection"), "0");
    // With no project left, the window falls back to the introduction page, an empty tree and a
    // selector without a choice.
    EXPECT_EQ(window->visibleFrame(), "frmIntro");
    EXPECT_EQ(window->tvwMain->topLevelItemCount(), 0);
    EXPECT_EQ(window->cmdProject->currentIndex(), -1);

    // Later edits and commands find no project to act on.
    messages.clear();
    // Changing the box sets off the same storing as typing does. The count at the end shows that
    // it creates no project row.
    window->txtDeploymentDir[0]->setText("/srv/after");
    EXPECT_FALSE(window->btnGo->isEnabled());
    // The button is off, so the command is called directly to see its own refusal.
    window->btnGo_Click();
    EXPECT_EQ(messages.lastPrompt(), GenerateMessages::NoProjectRow);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblProject"), "0");
}

TEST_F(MainWindowCommands, AfterDeletingAProjectAnotherOpenedFromTheSelectorCanBeGenerated)
{
    // The second project gives the selector one entry to offer once Web is gone. Web is then made
    // current, because it is the one to delete.
    gUIDataLayer->SetNewProject("Shop");
    window->setCurrentProject("Web");
    ScriptedMessages messages;
    messages.answer(vb::Yes);
    QTest::mouseClick(window->btnDeleteProject, Qt::LeftButton);
    ASSERT_EQ(value("SELECT COUNT(*) FROM tblProject WHERE ProjectName = 'Web'"), "0");
    EXPECT_FALSE(window->btnGo->isEnabled());

    // The user picks the other project from the selector with the keyboard.
    ASSERT_EQ(window->cmdProject->count(), 1);
    window->cmdProject->setFocus();
    // The deletion leaves the selector without a choice, so one Down key picks its first and only
    // entry.
    QTest::keyClick(window->cmdProject, Qt::Key_Down);
    EXPECT_EQ(window->gstrProjectName, "Shop");
    // The choice is also stored as the current project, not just held by the window.
    EXPECT_EQ(value("SELECT CurrentProject FROM tblControl"), "Shop");
    EXPECT_TRUE(window->btnGo->isEnabled());
    // The deletion question is still recorded, so the list is emptied to make the last prompt that
    // of Generate.
    messages.clear();
    QTest::mouseClick(window->btnGo, Qt::LeftButton);
    // Generate now acts on the project: its first check speaks of Shop's missing folder.
    EXPECT_EQ(messages.lastPrompt(), GenerateMessages::NoFolder);
}

TEST_F(MainWindowCommands, TheConnectionsPageMasksPasswordsAndItsEditButtonOpensTheEditor)
{
    // Server is stored first, yet the page lists by name: Local is row 1 and Server row 2.
    gUIDataLayer->SetConnection("Server", "Driver={PostgreSQL};Server=db;UID=kavo;PWD=secret;", "ODBC");
    gUIDataLayer->SetConnection("Local", "Provider=SQLite;Data Source=x.db", "SQLITE");
    window->PageDisplay_Connections();
    SpreadGrid &grid = *window->spdConnections;
    ASSERT_EQ(grid.maxRows(), 2);
    EXPECT_EQ(grid.text(1, 0), "Connection");
    EXPECT_EQ(grid.text(1, 1), "Local");
    // Only the password's value is replaced. The rest of the connection string stays readable,
    // user name included.
    EXPECT_EQ(grid.text(2, 2), "Driver={PostgreSQL};Server=db;UID=kavo;PWD=********;");
    EXPECT_TRUE(grid.isLocked(1, 1));
    EXPECT_EQ(grid.cellKind(3, 2), SpreadGrid::CellKind::Button);
    screenshotIfAsked(*window, "main-connections");

    QStringList opened;
    // Notes which connection the editor was opened for and then closes it by rejecting, so nothing
    // is changed.
    ScriptedModal modal([&](QDialog &dialog) {
        if (auto *editor = qobject_cast<frmNewConnection *>(&dialog))
            opened << editor->ConnectionToEdit;
        return int(QDialog::Rejected);
    });
    // item() counts rows and columns from 0 while the grid's own calls count from 1. Item (1, 2)
    // is therefore row 2, column 3, the button of Server.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(1, 2)).center());
    // This click lands on the connection's name, which is no button, and must open nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(1, 0)).center());
    // Pending events are worked off before counting, so an editor opened late by either click
    // would be seen.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(opened, QStringList{"Server"});
    EXPECT_EQ(window->visibleFrame(), "frmConnections");
}

TEST_F(MainWindowCommands, TemplateCommandsOpenTheFileWithTheEditorSettingOrTheDesktop)
{
    // Both paths are built from the program folder, here a temporary one, so its two subfolders
    // have to be made first.
    QDir(programFolder.path()).mkpath("Templates");
    QDir(programFolder.path()).mkpath("Helpfiles");
    // Empty files are enough, since nothing here reads them; they only have to exist.
    QFile file(templateFilePath("Asp_Edit.kvt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFile help(templateHelpPath("Asp_Edit.kvt"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    EXPECT_TRUE(templateHelpPath("Asp_Edit.kvt").endsWith("/Helpfiles/Asp_Edit.htm"));

    ScriptedMessages messages;
    // Records what would be started instead of starting it. An entry beginning with "open:" is
    // left to the desktop, while one with the editor's path names the program and then the file.
    RecordingStarter starter;
    // Called before the editor setting is saved and again after it, so the same template appears
    // once in each form in the list below.
    openTemplateInEditor("Asp_Edit.kvt");
    SaveSetting(TemplateEditorSetting, "/opt/editor/bin/edit");
    openTemplateInEditor("Asp_Edit.kvt");
    openTemplateHelp("Asp_Edit.kvt");
    EXPECT_EQ(starter.started(), (QStringList{"open:" + templateFilePath("Asp_Edit.kvt"),
                                              "/opt/editor/bin/edit " + templateFilePath("Asp_Edit.kvt"),
                                              "open:" + templateHelpPath("Asp_Edit.kvt")}));
    EXPECT_TRUE(messages.messages().isEmpty());

    // The failure applies to the next start alone, so the later failing cases ask for it again.
    starter.failNext();
    openTemplateInEditor("Asp_Edit.kvt");
    EXPECT_EQ(messages.lastPrompt(), editorNotStartedMessage("/opt/editor/bin/edit"));
    // A missing template gets its own message, naming the file, although an editor is set.
    openTemplateInEditor("Missing.kvt");
    EXPECT_EQ(messages.lastPrompt(), templateMissingMessage(templateFilePath("Missing.kvt")));
    openTemplateHelp("Missing.kvt");
    EXPECT_EQ(messages.lastPrompt(), templateHelpMissingMessage());

    // Without a program for the file, the message names what was to be opened: a help page is
    // no template.
    starter.failNext();
    openTemplateHelp("Asp_Edit.kvt");
    EXPECT_EQ(messages.lastPrompt(), noHandlerForHelpPageMessage(templateHelpPath("Asp_Edit.kvt")));
    SaveSetting(TemplateEditorSetting, "");
    starter.failNext();
    openTemplateInEditor("Asp_Edit.kvt");
    EXPECT_EQ(messages.lastPrompt(), noHandlerForTemplateMessage(templateFilePath("Asp_Edit.kvt")));
}

// A first query creates the frame and places it over the main window; a second one joins it.
// Closing the frame must also free it, or openQueryFrame() could hand out a dead window.
TEST_F(MainWindowCommands, NewQueryOpensTheQueryFrameWithABlankQuery)
{
    const QString database = QDir(programFolder.path()).filePath("shop.db");
    // Unlike in most tests here, the database file is really made, because the query window opens
    // the connection.
    ensureSqliteFile(database);
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=" + database, "SQLITE");
    // The command takes its connection from this label of the tables page, so setting the label is
    // enough; the page itself need not be shown.
    window->lblTableConnection->setText("Shop");
    // The main window low on the screen: the new frame opens over its middle, whole on the screen.
    const QRect area = window->screen()->availableGeometry();
    window->move(area.left() + 30, area.bottom() - window->frameGeometry().height() - 10);
    QApplication::processEvents();
    ScriptedMessages messages;
    window->btnQuery->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    // The guarded pointer turns null when the frame is destroyed, which the last check relies on.
    QPointer<mdiDVDemo> frame = openQueryFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    {
        const QRect outer = frame->frameGeometry();
        // The place is worked out from the outer size of the frame, the main window's outline and
        // the usable screen area.
        const QPoint expected = centredPlace(outer.size(), window->frameGeometry(), area);
        // The width of the window's decoration is allowed as a difference, since a position may
        // refer to the outline or to the inside.
        const int border = outer.width() - frame->width();
        EXPECT_NEAR(outer.x(), expected.x(), border);
        EXPECT_NEAR(outer.y(), expected.y(), border);
        EXPECT_GT(outer.y(), area.top() + border) << "not at the screen's top left";
        EXPECT_TRUE(area.contains(outer));
        screenshotIfAsked(*frame, "query-first-place");
    }
    EXPECT_EQ(frame->ConnectionName, "Shop");
    // children() lists the query windows of the frame, not its widgets. A blank query has no file
    // name yet.
    ASSERT_EQ(frame->children().size(), 1);
    EXPECT_TRUE(frame->children().first()->FileName().isEmpty());

    // The next command adds a child to the same frame.
    window->btnQuery->click();
    EXPECT_EQ(openQueryFrame(), frame.data());
    EXPECT_EQ(frame->children().size(), 2);
    frame->close();
    QApplication::processEvents();
    // Closing schedules the deletion for later, and processEvents called outside an event loop
    // does not carry out such deletions. They are sent explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame);
}

// Covers two ways of having no usable connection: a page that never had one, and a page naming one
// that no longer exists.
TEST_F(MainWindowCommands, NewQueryOnAPageWithoutAConnectionSaysWhatToDoAndOpensNothing)
{
    // A working database is stored as a connection, so the refusal can only come from the page and
    // not from the connection failing to open.
    const QString database = QDir(programFolder.path()).filePath("shop.db");
    ensureSqliteFile(database);
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=" + database, "SQLITE");
    QStringList shown;
    ScriptedModal modal([&](QDialog &dialog) {
        shown << dialog.metaObject()->className();
        return int(QDialog::Rejected); // the user closes the selection without extracting
    });
    ScriptedMessages messages;
    // Extract, closed without extracting, leaves the tables page of no connection.
    QTest::mouseClick(window->btnExtract, Qt::LeftButton);
    ASSERT_EQ(window->visibleFrame(), "frmTables");
    QTest::mouseClick(window->btnQuery, Qt::LeftButton);
    // A connection removed since the page was shown.
    window->lblTableConnection->setText("Gone");
    QTest::mouseClick(window->btnQuery, Qt::LeftButton);
    // Both clicks give the same message, and the windows shown by Extract added none of their own.
    EXPECT_EQ(messages.prompts(), (QStringList{NoQueryConnectionMessage, NoQueryConnectionMessage}));
    EXPECT_EQ(messages.messages().value(0).style, vb::Information);
    EXPECT_EQ(openQueryFrame(), nullptr);
}

// Follows a query from its text through saving and closing to opening it again from the tree. The
// statement and the frame's place are compared at the end.
TEST_F(MainWindowCommands, AQuerySavedInTheQueryWindowReopensFromTheTablesTree)
{
    const QString database = QDir(programFolder.path()).filePath("shop.db");
    {
        // The connection that builds the tables is closed and gone before the window opens the
        // same file.
        ado::Connection shop;
        ensureSqliteFile(database);
        shop.open("Provider=SQLite;Data Source=" + database);
        // The two tables are linked by a foreign key on CustomerID, the same columns the query
        // joins.
        shop.execute("CREATE TABLE Customers (CustomerID INTEGER PRIMARY KEY, CompanyName VARCHAR(40))");
        shop.execute("CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, CustomerID INTEGER REFERENCES "
                     "Customers(CustomerID), OrderDate DATETIME)");
        shop.close();
    }
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=" + database, "SQLITE");
    window->lblTableConnection->setText("Shop");
    ScriptedMessages messages;
    window->btnQuery->click();
    QPointer<mdiDVDemo> frame = openQueryFrame();
    ASSERT_TRUE(frame);
    frmDemo *child = frame->children().value(0);
    ASSERT_NE(child, nullptr);
    // Pane 2 holds the SQL text. The cast gives null if another kind of pane stands there, and the
    // test then stops before using it.
    auto *sql = qobject_cast<dvSQLPane *>(child->pane(2));
    ASSERT_NE(sql, nullptr);
    sql->ParseSQLStatement("SELECT Customers.CompanyName, Orders.OrderDate FROM Customers INNER JOIN Orders ON "
                           "Customers.CustomerID = Orders.CustomerID");
    // The statement is taken from the pane after parsing, as it may lay the text out in its own
    // way. The reopened query is compared with this form, not with the text typed.
    const QString statement = sql->SQLStatement();
    {
        // Answers the question for the query's name. It is kept to this block, so that a dialog
        // opened later would not be answered by it.
        ScriptedModal name([](QDialog &dialog) {
            auto &form = dynamic_cast<frmNewQuery &>(dialog);
            form.txtQueryName->setText("ShopOrders");
            form.btnOK->click();
            return form.result();
        });
        ASSERT_TRUE(child->ProcessSave()) << messages.lastPrompt().toStdString();
    }
    // The child is closed but the frame stays, so the double-click later has to add a new child to
    // an existing frame.
    frame->area()->closeAllSubWindows();
    QApplication::processEvents();

    // The frame was left partly below the screen.
    const QRect screen = frame->screen()->availableGeometry();
    // The frame's top is put 120 pixels above the bottom of the usable area, so nearly all of it
    // lies below. Opening the query has to bring it back.
    frame->move(screen.left() + 40, screen.bottom() - 120);
    QApplication::processEvents();

    // Storing the query redisplayed the tables page, which lists it under Queries.
    QTreeWidgetItem *node = window->tvwTables->node("qry-ShopOrders");
    ASSERT_NE(node, nullptr);
    const QRect place = window->tvwTables->visualItemRect(node);
    // A single click selects the query; the double-click then opens it. Both use the place read
    // beforehand, so the tree must not scroll between them.
    QTest::mouseClick(window->tvwTables->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    EXPECT_EQ(window->SelectedQuery(), "ShopOrders");
    QTest::mouseDClick(window->tvwTables->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    QApplication::processEvents();
    ASSERT_EQ(frame->children().size(), 1);
    frmDemo *reopened = frame->children().first();
    EXPECT_EQ(reopened->FileName(), "ShopOrders");
    EXPECT_EQ(reopened->windowTitle(), "ShopOrders") << "titled with the query, not the server";
    screenshotIfAsked(*frame, "query-reopened");
    // The whole frame, decoration included, must lie inside the usable area again.
    EXPECT_TRUE(screen.contains(frame->frameGeometry()))
        << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " " << frame->frameGeometry().width()
        << "x" << frame->frameGeometry().height();
    // The two entities are Customers and Orders, so the designer was rebuilt from the stored query
    // and not just its text.
    EXPECT_EQ(reopened->designer()->Entities()->Count(), 2);
    EXPECT_EQ(qobject_cast<dvSQLPane *>(reopened->pane(2))->SQLStatement(), statement);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    frame->close();
    QApplication::processEvents();
}

TEST_F(MainWindowCommands, TheTemplatesPageSelectsTemplatesAndGroupsByPath)
{
    // The backslash separates group levels: this path needs a node for "Web" and another for
    // "Pages" below it.
    gUIDataLayer->SetTemplate("A.kvt", "Web\\Pages", "Page A", "first", "a.asp", "TABLE", "", "", "", QDateTime());
    window->PageDisplay_Templates();
    EXPECT_EQ(window->visibleFrame(), "frmTemplates");
    const KeyedTree &tree = *window->tvwTemplates;
    ASSERT_TRUE(tree.contains("FILEG-Web"));
    ASSERT_TRUE(tree.contains("FILEG-Web\\Pages"));
    // A group's key holds the full path, its caption just the last part. Two groups of the same
    // name under different parents thus stay distinct.
    EXPECT_EQ(tree.node("FILEG-Web\\Pages")->text(0), "Pages");
    EXPECT_EQ(KeyedTree::keyOf(tree.node("FILET-A.kvt")->parent()), "FILEG-Web\\Pages");

    // A user's check on a group selects every template below it.
    QTreeWidgetItem *group = tree.node("FILEG-Web");
    // Setting the state in code sends the same change notice as a click on the box, so the page's
    // handler runs. It goes down two levels to reach the template.
    group->setCheckState(0, Qt::Checked);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblSelectedTemplate WHERE TemplateFileName = 'A.kvt'"), "1");
    EXPECT_TRUE(window->tvwMain->contains("KTemplates"));
    screenshotIfAsked(*window, "main-templates");
}

// The check marks work both ways: a template's state rises through its groups, and a group's state
// is passed down to its templates. The two templates share one group, so one selected gives partly
// checked and two give checked.
TEST_F(MainWindowCommands, AGroupWithSomeTemplatesSelectedShowsPartlyChecked)
{
    gUIDataLayer->SetTemplate("A.kvt", "Web\\Pages", "Page A", "first", "a.asp", "TABLE", "", "", "", QDateTime());
    gUIDataLayer->SetTemplate("B.kvt", "Web\\Pages", "Page B", "second", "b.asp", "TABLE", "", "", "", QDateTime());
    gUIDataLayer->SetSelectedTemplate("A.kvt", true);
    window->PageDisplay_Templates();
    KeyedTree &tree = *window->tvwTemplates;
    // The node is looked up again for each question, so the answer does not rest on a pointer kept
    // from before the page was displayed again.
    auto state = [&](const char *key) { return tree.node(key)->checkState(0); };
    EXPECT_EQ(state("FILEG-Web\\Pages"), Qt::PartiallyChecked);
    // The state rises through both levels: "Web" has no template of its own and is partly checked
    // because "Pages" is.
    EXPECT_EQ(state("FILEG-Web"), Qt::PartiallyChecked);

    // Space on the other template completes the group; Space on the group then clears it.
    tree.setFocus();
    tree.setCurrentItem(tree.node("FILET-B.kvt"));
    QTest::keyClick(&tree, Qt::Key_Space);
    // Both rows are in the table: A.kvt from the start, B.kvt from the key.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblSelectedTemplate WHERE TemplateFileName IN ('A.kvt', 'B.kvt')"), "2");
    EXPECT_EQ(state("FILEG-Web\\Pages"), Qt::Checked);
    EXPECT_EQ(state("FILEG-Web"), Qt::Checked);
    tree.setCurrentItem(tree.node("FILEG-Web\\Pages"));
    // The group is fully checked now, so Space clears it, and both templates lose their selection.
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblSelectedTemplate WHERE TemplateFileName IN ('A.kvt', 'B.kvt')"), "0");
    EXPECT_EQ(state("FILEG-Web"), Qt::Unchecked);

    // A click on a partly checked group's box checks all of it.
    gUIDataLayer->SetSelectedTemplate("B.kvt", true);
    // The selection was written straight to the repository, so the tree must be filled again
    // before the group can show it.
    window->PageDisplay_Templates();
    QTreeWidgetItem *group = tree.node("FILEG-Web\\Pages");
    ASSERT_EQ(group->checkState(0), Qt::PartiallyChecked);
    // One of the two templates is already selected. Checking the group adds the missing one and
    // leaves two rows, not three.
    group->setCheckState(0, Qt::Checked);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblSelectedTemplate WHERE TemplateFileName IN ('A.kvt', 'B.kvt')"), "2");
    screenshotIfAsked(*window, "main-templates-partly");
}

// The expected lines are worked out from the repository by a query and then looked for in the
// message, so the test follows the template list when that changes.
TEST_F(MainWindowCommands, GeneratingWithEveryGroupSelectedNamesEveryClashingTemplateAtOnce)
{
    // The folder, date and connection satisfy the checks that come before the one on clashing
    // templates.
    const QString folder = QDir(programFolder.path()).filePath("out");
    QDir().mkpath(folder);
    KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = '" + folder
                      + "', LastExtractedDateTime = '2026-12-01 10:00:00'");
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=x.db", "SQLITE");
    window->PageDisplay_Templates();
    QTest::mouseClick(window->btnTemplateAll, Qt::LeftButton);
    // What the repository says clashes: every selected template sharing a file with another.
    QStringList clashing;
    // Two templates clash when they write the same file name into the same subfolder; a missing
    // subfolder counts as equal to an empty one. The second column is the template's name, with
    // the subfolder and a backslash in front where there is one.
    for (auto rows = KavoGenGetRecordSet(
             "SELECT T.TemplateGroup, CASE WHEN IFNULL(T.DeploymentSubDir, '') = '' THEN T.TemplateName ELSE "
             "T.DeploymentSubDir || '\\' || T.TemplateName END FROM tblTemplate T WHERE EXISTS (SELECT 1 FROM tblTemplate O "
             "WHERE O.TemplateFileName <> T.TemplateFileName AND O.OutputFileName = T.OutputFileName AND "
             "IFNULL(O.DeploymentSubDir, '') = IFNULL(T.DeploymentSubDir, ''))");
         !rows.eof(); rows.moveNext())
        clashing << "Group: " + rows.field(0).toString().trimmed() + "  Template: " + rows.field(1).toString().trimmed();
    // Without clashes in the template list the loop below would check nothing and the test would
    // pass for no reason.
    ASSERT_GT(clashing.size(), 2);

    ScriptedMessages messages;
    QStringList shown;
    ScriptedModal modal([&](QDialog &dialog) {
        shown << dialog.metaObject()->className();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(window->btnGo, Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    const QString prompt = messages.lastPrompt();
    // Each clash must end in a line break, so a name that is merely the start of a longer one does
    // not count as found.
    for (const QString &line : clashing)
        EXPECT_TRUE(prompt.contains(line + "\r\n")) << line.toStdString();
    EXPECT_EQ(messages.messages()[0].title, "Generate");
    EXPECT_TRUE(shown.isEmpty()) << "no run starts";
}

// Goes from the buttons of all pages to the commands of the main window, then to the two pop-up
// menus, and ends the program last, because the window is closed after that.
TEST_F(MainWindowCommands, EveryCommandButtonTakesItsAccessKeyAndThePopUpMenusOpenFromTheKeyboard)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QStringList opened;
    ScriptedModal modal([&](QDialog &dialog) {
        opened << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });

    // On every page each button the user sees has an access key, and captions that differ
    // have keys that differ.
    const QList<QPushButton *> all = window->findChildren<QPushButton *>();
    for (const QString &page : MainWindowLayout::frameNames()) {
        SCOPED_TRACE(page.toStdString());
        window->ShowFrame(page);
        // The table of keys starts afresh for each page, so buttons of different pages may share a
        // key as long as they are not visible together.
        QHash<QString, QString> captionOfKey;
        for (QPushButton *button : all) {
            // The list holds the buttons of the whole window; those of the pages not shown are
            // passed over.
            if (!button->isVisible())
                continue;
            const QString key = button->shortcut().toString();
            EXPECT_FALSE(key.isEmpty()) << button->objectName().toStdString();
            // Text and tool tip together tell buttons apart, so two with the same text and
            // different tips may not share a key.
            const QString caption = button->text() + button->toolTip();
            if (captionOfKey.contains(key)) {
                // A key used twice is accepted only where both buttons carry the same caption.
                EXPECT_EQ(captionOfKey.value(key), caption) << key.toStdString();
            }
            captionOfKey.insert(key, caption);
        }
    }

    window->ShowFrame("frmIntro");
    ScriptedMessages messages;
    // A case expects either a window of a given class or a message; the unused member stays empty
    // and decides which of the two is awaited.
    struct Case { Qt::Key key; QString opens, says; };
    const Case cases[] = {
        {Qt::Key_N, "frmNewProject", QString()},
        {Qt::Key_S, "frmSettings", QString()},
        {Qt::Key_A, "frmAbout", QString()},
        {Qt::Key_E, QString(), NoConnectionToExtractMessage},
        {Qt::Key_G, QString(), GenerateMessages::NoFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Both records are emptied before each key, since the comparison wants exactly one window
        // and looks at the last message.
        opened.clear();
        messages.clear();
        // The key goes to the main window, not to the button, so the button's shortcut has to find
        // it.
        QTest::keyClick(window.get(), c.key, Qt::AltModifier);
        if (!c.opens.isEmpty()) {
            EXPECT_TRUE(eventually([&] { return opened == QStringList{c.opens}; })) << opened.join(',').toStdString();
        } else {
            EXPECT_TRUE(eventually([&] { return messages.lastPrompt() == c.says; }))
                << messages.lastPrompt().toStdString();
        }
    }

    // A page's button: Alt+C on the templates page selects every template.
    window->PageDisplay_Templates();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
    // The wait ends as soon as some template is selected. The comparison after it then asks for
    // all of them.
    EXPECT_TRUE(eventually([&] { return value("SELECT COUNT(*) FROM tblSelectedTemplate") != "0"; }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblSelectedTemplate"), value("SELECT COUNT(*) FROM tblTemplate"));

    // Shift+F10 opens a template's menu; the menu key opens the project's, whose command then
    // runs from the keyboard.
    KeyedTree &templates = *window->tvwTemplates;
    templates.setFocus();
    templates.setCurrentItem(templates.node("FILET-Asp_Edit.kvt"));
    QTest::keyClick(&templates, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(window->mnuTemplateRC->isVisible());
    EXPECT_TRUE(window->mnuTemplateHelp->isEnabled());
    // An open menu takes the keyboard, so it is closed before the tree is tried.
    window->mnuTemplateRC->hide();

    KeyedTree &tree = *window->tvwMain;
    tree.setFocus();
    tree.setCurrentItem(tree.node("KProject"));
    QTest::keyClick(&tree, Qt::Key_Menu);
    ASSERT_TRUE(window->mnuProjectRC->isVisible());
    messages.clear();
    // The answer is No, so the command is seen to run up to its question while the project stays
    // for the last check.
    messages.answer(vb::No);
    // Down moves onto the menu's first command and Return runs it, with no mouse involved.
    QTest::keyClick(window->mnuProjectRC, Qt::Key_Down);
    QTest::keyClick(window->mnuProjectRC, Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return messages.lastPrompt() == "Are you sure you wish to delete this project?"; }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblProject WHERE ProjectName = 'Web'"), "1");

    // Alt+X ends the program.
    QTest::keyClick(window.get(), Qt::Key_X, Qt::AltModifier);
    // The window closes a moment after the key, as with the other access keys.
    EXPECT_TRUE(eventually([&] { return !window->isVisible(); }));
}

// The expected names are the widgets' object names, so renaming a widget changes this test as well
// as moving it in the tab order.
TEST_F(MainWindowCommands, TabGoesFromTheTreeThroughThePageToTheCommands)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=x.db", "SQLITE");
    // Starts on the given widget and presses Tab the given number of times, noting where the focus
    // lands. The starting widget itself is not in the list. Each key goes to the widget that has
    // the focus at that moment, so one that kept Tab for itself would appear repeatedly.
    auto tabs = [&](QWidget *from, int count) {
        QStringList order;
        from->setFocus();
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        return order;
    };
    // With the label naming a connection, the query button is part of the tables page's order.
    window->lblTableConnection->setText("Shop");
    window->PageDisplay_Tables();
    EXPECT_EQ(tabs(window->cmdProject, 10),
              (QStringList{"btnNewProject", "tvwMain", "txtTableNameFilter", "cmdApplyFilter", "tvwTables",
                           "btnTableAll", "btnQuery", "btnTableNone", "btnExtract", "btnGo"}));
    window->PageDisplay_Project();
    // Tab moves on from the description instead of being written into it.
    EXPECT_EQ(tabs(window->tvwMain, 3), (QStringList{"txtDescription", "btnDeleteProject", "btnExtract"}));
    window->PageDisplay_Templates();
    // The read-only description is passed by.
    EXPECT_EQ(tabs(window->tvwMain, 6), (QStringList{"tvwTemplates", "btnTemplateAll", "btnReloadTemplates",
                                                     "btnTemplateNone", "btnExtract", "btnGo"}));
}

// Opens the dialogs one after another and closes each with Esc, then checks that the repository
// has the rows it had before. The second part confirms one dialog with Enter.
TEST_F(MainWindowCommands, EscClosesEveryDialogWithoutStoringAndEnterConfirms)
{
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=x.db", "SQLITE");
    KavoGenExecuteSQL("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                      "VALUES ('Web', 'Shop', 'Orders', 'TABLE', 0, 0)");
    // The three counts are joined as text, not added, so a row gained in one table cannot be
    // offset by a row lost in another.
    const QString before = value("SELECT COUNT(*) FROM tblProperty") + value("SELECT COUNT(*) FROM tblConnection")
                           + value("SELECT COUNT(*) FROM tblProject");
    QStringList closed;
    // Shows the dialog, sends it Esc and notes how it ended: still open, rejected or accepted. A
    // dialog that ignored the key would be listed as " open".
    ScriptedModal modal([&](QDialog &dialog) {
        dialog.show();
        QApplication::processEvents();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        closed << QString::fromLatin1(dialog.metaObject()->className())
                      + (dialog.isVisible() ? " open" : dialog.result() == QDialog::Rejected ? " rejected" : " accepted");
        return dialog.result();
    });
    ScriptedMessages messages;
    // The order of these calls is the order of the names expected below.
    window->openPropertyEditor(QString(), "TABLE");
    window->openRelationshipEditor("Shop", "Orders", QString());
    window->openValidatorEditor("Shop", "Orders", QString());
    window->openLookupEditor("Shop", "Orders", "Id");
    window->openAttributeWizard("Shop", "Orders");
    window->btnNewConnection_Click();
    window->btnNewProject_Click();
    window->btnSettings_Click();
    window->btnAbout_Click();
    EXPECT_EQ(closed, (QStringList{"frmNewProperty rejected", "frmNewRelationship rejected", "frmNewValidator rejected",
                                   "frmDropdown rejected", "frmWizard rejected", "frmNewConnection rejected",
                                   "frmNewProject rejected", "frmSettings rejected", "frmAbout rejected"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblProperty") + value("SELECT COUNT(*) FROM tblConnection")
                  + value("SELECT COUNT(*) FROM tblProject"),
              before);

    // Enter in the first box of the connection dialog presses its OK button.
    closed.clear();
    messages.clear();
    messages.answer(vb::No); // no extraction now
    // This handler is created while the first is still alive and answers from here on. It fills in
    // the dialog instead of sending Esc.
    ScriptedModal confirm([&](QDialog &dialog) {
        dialog.show();
        if (auto *connection = qobject_cast<frmNewConnection *>(&dialog)) {
            connection->txtConStr->setPlainText("Provider=SQLite;Data Source=y.db");
            connection->txtConnection->setFocus();
            QTest::keyClicks(connection->txtConnection, "Stock");
            // Return is sent to the name box, not to the button, so the dialog's default button
            // has to take it.
            QTest::keyClick(connection->txtConnection, Qt::Key_Return);
        }
        closed << QString::fromLatin1(dialog.metaObject()->className())
                      + (dialog.result() == QDialog::Accepted ? " accepted" : " not accepted");
        return dialog.result();
    });
    window->btnNewConnection_Click();
    EXPECT_EQ(closed, QStringList{"frmNewConnection accepted"});
    // The stored string shows that Enter did the work of OK, not merely closed the dialog.
    EXPECT_EQ(value("SELECT ConnectionString FROM tblConnection WHERE Connection = 'Stock'"),
              "Provider=SQLite;Data Source=y.db");
}

// Takes two connections through adding, selecting and extracting in one go, then repeats the first
// from the connections page. After each round the label, the table list and the highlighted node
// must agree on the connection.
TEST_F(MainWindowCommands, AfterExtractingAConnectionTheTablesPageIsThatConnections)
{
    // The two databases hold tables with different names, so the list shown tells which connection
    // the page belongs to.
    const QString shop = sqliteFile(QDir(programFolder.path()).filePath("shop.db"),
                                    {"CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name TEXT)"});
    const QString archive = sqliteFile(QDir(programFolder.path()).filePath("archive.db"),
                                       {"CREATE TABLE \"Old Orders\" (Id INTEGER PRIMARY KEY, Total NUMERIC(12,4))"});
    // The user adds a connection, answers Yes to extracting from it, leaves every object of
    // every connection checked, extracts and closes the progress window with its button.
    ScriptedMessages messages;
    // The handler below holds these by reference. They are set before each click, so the one
    // handler serves both connections.
    QString name, connectionString;
    QStringList shown;
    // Adding a connection leads through three dialogs in turn, and each is recognised by its type.
    // A dialog of another type is not worked and shows up in the list of names.
    ScriptedModal modal([&](QDialog &dialog) {
        shown << QString::fromLatin1(dialog.metaObject()->className());
        if (auto *editor = qobject_cast<frmNewConnection *>(&dialog)) {
            editor->show();
            QTest::keyClicks(editor->txtConnection, name);
            editor->txtConStr->setPlainText(connectionString);
            // The Yes is queued before OK is pressed, because the question about extracting
            // follows from that click.
            messages.answer(vb::Yes);
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        } else if (auto *select = qobject_cast<frmSelectTable *>(&dialog)) {
            select->show();
            // The button is enabled once the window has its objects to offer. A click before that
            // would do nothing.
            eventually([&] { return select->btnExtract->isEnabled(); });
            QTest::mouseClick(select->btnExtract, Qt::LeftButton);
        } else if (auto *extract = qobject_cast<frmWaitExtract *>(&dialog)) {
            extract->show();
            // Until the run ends the same button reads "Cancel", and pressing it then would stop
            // the extraction.
            eventually([&] { return extract->btnOK->text() == QStringLiteral("Ok"); });
            QTest::mouseClick(extract->btnOK, Qt::LeftButton);
        }
        return dialog.result();
    });
    // Collects the top nodes and the nodes without children, passing over those in between, such
    // as a table type that holds tables. For Shop this gives "Tables" and "Customers".
    auto tablesShown = [&] {
        QStringList names;
        for (QTreeWidgetItemIterator it(window->tvwTables); *it; ++it)
            if (!(*it)->parent() || (*it)->childCount() == 0)
                names << (*it)->text(0);
        return names;
    };

    // The second connection's name sorts before the first one's, so it is not the one the
    // extraction window lists last.
    struct Step { const char *name; const QString &string; QStringList page; };
    // The path members are references to the two strings above, which live to the end of the test.
    const Step steps[] = {{"Shop", shop, {"Tables", "Customers"}}, {"Archive", archive, {"Tables", "Old Orders"}}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        name = QString::fromLatin1(step.name);
        connectionString = step.string;
        shown.clear();
        // Goes to the connections page first, so the tree's highlight has to move from there to
        // the new connection's node.
        window->tvwMain_NodeClick(window->tvwMain->node("KConnections"));
        QTest::mouseClick(window->btnNewConnection, Qt::LeftButton);
        // The order shows that one click led through all three windows and that each opened once.
        EXPECT_EQ(shown, (QStringList{"frmNewConnection", "frmSelectTable", "frmWaitExtract"}))
            << messages.lastPrompt().toStdString();
        EXPECT_EQ(window->visibleFrame(), "frmTables");
        EXPECT_EQ(window->lblTableConnection->text(), name);
        EXPECT_EQ(tablesShown(), step.page);
        // The tree highlights the node of the page shown, not the node clicked before.
        ASSERT_TRUE(window->tvwMain->currentItem());
        EXPECT_EQ(KeyedTree::keyOf(window->tvwMain->currentItem()), QStringLiteral("con-") + name);
        messages.clear();
    }
    screenshotIfAsked(*window, "main-tables-after-second-extraction");

    // Changing the first connection and extracting again shows the first one's page.
    ScriptedModal again([&](QDialog &dialog) {
        if (auto *editor = qobject_cast<frmNewConnection *>(&dialog)) {
            editor->show();
            messages.answer(vb::Yes);
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
            return dialog.result();
        }
        if (auto *select = qobject_cast<frmSelectTable *>(&dialog)) {
            select->show();
            eventually([&] { return select->btnExtract->isEnabled(); });
            QTest::mouseClick(select->btnExtract, Qt::LeftButton);
        } else if (auto *extract = qobject_cast<frmWaitExtract *>(&dialog)) {
            extract->show();
            eventually([&] { return extract->btnOK->text() == QStringLiteral("Ok"); });
            QTest::mouseClick(extract->btnOK, Qt::LeftButton);
        }
        return dialog.result();
    });
    window->PageDisplay_Connections();
    SpreadGrid &grid = *window->spdConnections;
    // Row 0 holds the headings, so 0 can stand for not found. The page lists by name, which puts
    // Archive in row 1 and Shop in row 2, and the search spares the test from relying on that.
    int shopRow = 0;
    for (int row = 1; row <= grid.maxRows(); ++row)
        if (grid.text(1, row) == "Shop")
            shopRow = row;
    ASSERT_GT(shopRow, 0);
    // The grid row counts from 1 and the item from 0, so row 2 becomes item row 1. Item column 2
    // is grid column 3, the edit button.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(shopRow - 1, 2)).center());
    // The connections page was shown before the click, so the tables page coming to the front
    // marks the end of the extraction.
    eventually([&] { return window->visibleFrame() == "frmTables"; });
    EXPECT_EQ(window->lblTableConnection->text(), "Shop");
    EXPECT_EQ(tablesShown(), (QStringList{"Tables", "Customers"}));
    messages.clear();
}
