// The progress window driven offscreen: a run from showing to the finished state, the Cancel
// button ticking the cancel box mid-run, a failed run, a refused run, and a window without a
// project.
#include "generator/ui/generate/frmWaitGenerate.h"

#include "generator/engine/Generator.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/UiHelpers.h"
#include "platform/ado/ConnectionString.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/SilentServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// The tests hook into the yields of a run to look at the window, or click in it, while generation
// is still under way.
class ProgressWindow : public GenerationTest
{
protected:
    void TearDown() override
    {
        // The hook captures local variables of the test by reference. It is removed before the
        // base class tears down, so that no later yield calls it with variables that are gone.
        setYieldHook({});
        GenerationTest::TearDown();
    }

    // Shows the window and lets the message loop run until the run is over (or the window
    // closed itself).
    static void showAndRun(frmWaitGenerate &window)
    {
        // Stops as soon as the window is hidden or its button reads "Ok" or "Close", the two end
        // states. The limit of 20 passes lets a window that reaches none of them fail the checks
        // that follow instead of looping forever.
        window.show();
        for (int i = 0; i < 20 && window.isVisible() && window.btnOK->text() != QStringLiteral("Ok")
                        && window.btnOK->text() != QStringLiteral("Close");
             ++i)
            QApplication::processEvents();
    }
};

} // namespace

// Follows a run without faults to its end. The four files are global.asa and one view page for
// each of the three tables the fixture selects.
TEST_F(ProgressWindow, ARunEndsInTheFinishedStateAndOkClosesTheWindow)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    frmWaitGenerate window(QStringLiteral("Sales"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Code generation in progress"));
    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("Code generation is progress......................."));
    QSignalSpy dates(&window, &frmWaitGenerate::GenerationDateChanged);
    QStringList buttonTexts;
    // Notes the button's text at each yield. The first entry must be "Cancel"; value(0) gives an
    // empty string if the run never yielded, so the check also proves that the hook was called.
    setYieldHook([&] { buttonTexts << window.btnOK->text(); });

    showAndRun(window);
    ASSERT_NE(window.objKavoGenerator(), nullptr);
    EXPECT_EQ(buttonTexts.value(0), QStringLiteral("Cancel"));
    EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::SuccessText);
    EXPECT_EQ(window.btnOK->text(), QStringLiteral("Ok"));
    EXPECT_EQ(window.pbrGenerate->value(), 100);
    EXPECT_FALSE(window.picStart->isVisible());
    EXPECT_TRUE(window.picEnd->isVisible());
    EXPECT_FALSE(window.picFail->isVisible());
    EXPECT_EQ(dates.count(), 1);
    EXPECT_EQ(deployedFiles().size(), 4);
    EXPECT_TRUE(window.Completed());

    // Showing again (the overwrite prompt closing does so) starts no second run.
    Generator *first = window.objKavoGenerator();
    // The same generator object after a second showing proves that no new run began, since a run
    // sets up its generator.
    window.hide();
    showAndRun(window);
    EXPECT_EQ(window.objKavoGenerator(), first);
    window.btnOK->click();
    EXPECT_FALSE(window.isVisible());
}

// The click has to fall inside the run: after it has started on the tables and before it writes.
// The empty deployment folder shows that cancelling there leaves nothing half done, and no new
// generation date is announced.
TEST_F(ProgressWindow, CancelTicksTheCancelBoxAndTheRunClosesTheWindowBeforeAnyFile)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    frmWaitGenerate window(QStringLiteral("Sales"));
    QSignalSpy dates(&window, &frmWaitGenerate::GenerationDateChanged);
    bool clicked = false;
    bool disabledAfterClick = false;
    setYieldHook([&] {
        // The flag is set before the click, so the hook clicks once even if it is called again
        // while the click is being handled.
        if (!clicked && window.lblStatus->text().startsWith(QStringLiteral("Processing Selected Table"))) {
            clicked = true;
            window.btnOK->click();
            // Read right after the click, because by the time showAndRun returns the window is
            // already closed.
            disabledAfterClick = !window.btnOK->isEnabled();
        }
    });

    showAndRun(window);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(disabledAfterClick);
    EXPECT_TRUE(window.chkCancel->isChecked());
    EXPECT_EQ(window.cancelValue(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(dates.count(), 0);
    EXPECT_TRUE(deployedFiles().isEmpty());
    EXPECT_FALSE(window.Completed());
}

// The same cancellation as in the test before, but by way of the box itself instead of the button
// that ticks it.
TEST_F(ProgressWindow, TheCancelBoxIsShownAndTickingItEndsTheRun)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    frmWaitGenerate window(QStringLiteral("Sales"));
    bool ticked = false;
    bool shownDuringRun = false;
    setYieldHook([&] {
        if (!ticked && window.lblStatus->text().startsWith(QStringLiteral("Processing Selected Table"))) {
            ticked = true;
            // Visibility can be judged only during the run: the cancelled run closes the window,
            // and then isVisible is false for everything in it.
            shownDuringRun = window.chkCancel->isVisible() && window.chkCancel->isEnabled();
            EXPECT_EQ(window.chkCancel->text(), QStringLiteral("Cancel"));
            window.chkCancel->click();
        }
    });

    showAndRun(window);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(window.isVisible()) << "a cancelled run closes its window";
    EXPECT_TRUE(deployedFiles().isEmpty());
}

// Nothing is reset between the cases, so the second runs on the repository the first one left,
// with the overwrite setting broken as well. A new case should come after these two or bring its
// own clean-up.
TEST_F(ProgressWindow, AFailedRunShowsOneMessageAndTheFailedState)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt")});
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        // A null text is a prefix of any prompt, so the case that gives none is recognised by
        // messageHolds alone.
        QString messageStart;
        QString messageHolds;
    };
    const Case cases[] = {
        {"template that cannot be read",
         [&] {
             insert("tblTemplate", "TemplateFileName, TemplateType, OutputFileName",
                    {"'Missing.kvt'", "'GLOBAL'", "'missing.txt'"});
             selectTemplates({QStringLiteral("Missing.kvt")});
         },
         QStringLiteral("TEMPLATE ERROR\r\n\r\nA syntax error was found in one of your templates.\r\n\r\n"),
         QStringLiteral("(Missing.kvt)")},
        {"overwrite setting that is no number", [&] { gGenOverwriteAsk = QStringLiteral("always"); }, QString(),
         QStringLiteral("Form_Activate")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ScriptedMessages messages;
        frmWaitGenerate window(QStringLiteral("Sales"));
        showAndRun(window);

        // Exactly one box may appear. ASSERT ends the test here, as the prompt checks below would
        // otherwise speak of the wrong message.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.lastPrompt().startsWith(c.messageStart)) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.lastPrompt().contains(c.messageHolds)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::FailureText);
        EXPECT_EQ(window.btnOK->text(), QStringLiteral("Close"));
        // The button serves as Cancel during the run and must be usable again at its end, now to
        // close the window.
        EXPECT_TRUE(window.btnOK->isEnabled());
        EXPECT_TRUE(window.picFail->isVisible());
        EXPECT_FALSE(window.picStart->isVisible());
        EXPECT_NE(window.pbrGenerate->value(), 100);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.Completed());
        window.btnOK->click();
        EXPECT_FALSE(window.isVisible());
    }
}

// Unlike a run that breaks off with an error in a template, this one meets a name it refuses to
// write. The refusal appears in one box, and the window ends in the failed state without
// announcing a generation date.
TEST_F(ProgressWindow, ARefusedRunShowsTheRefusalOnceAndNeverSaysItCompleted)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString messageStart;
        int filesWritten;
    };
    const Case cases[] = {
        {"an output name too long for the file system",
         [&] {
             selectTemplates({QStringLiteral("Asp_View.kvt")});
             // The view page is named after its table, as in kvOrders_View.asp. With 300
             // characters the name comes to 2 + 300 + 9 = 311, more than the 255 that common file
             // systems allow for one name.
             const QString longName(300, QLatin1Char('n'));
             addTable(longName);
             addColumn(longName, 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true});
             selectTable(longName);
         },
         QStringLiteral("The output file name is too long for the file system :"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties both selections so that a case generates just what it selects itself. Here that
        // is the long table alone, and no other table's page can blur the count of 0 files.
        run("DELETE FROM tblSelectedTemplate");
        run("DELETE FROM tblSelectedTable");
        LoadBuiltInTemplates();
        c.arrange();
        // The folder is emptied after arrange and just before the run, so every file counted below
        // was written by this run.
        QDir(deployment.path()).removeRecursively();
        QDir().mkpath(deployment.path());
        ScriptedMessages messages;
        frmWaitGenerate window(QStringLiteral("Sales"));
        QSignalSpy dates(&window, &frmWaitGenerate::GenerationDateChanged);
        showAndRun(window);

        ASSERT_EQ(messages.messages().size(), 1) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.lastPrompt().startsWith(c.messageStart)) << messages.lastPrompt().toStdString();
        // On failure the names of the files found are printed, which tells more than their number.
        EXPECT_EQ(deployedFiles().size(), c.filesWritten) << QStringList(deployedFiles().keys()).join(' ').toStdString();
        EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::FailureText);
        EXPECT_EQ(window.lblSummary->text(), QStringLiteral("No file was written."));
        EXPECT_NE(window.pbrGenerate->value(), 100) << "a failure never stands beside a full bar";
        EXPECT_EQ(window.btnOK->text(), QStringLiteral("Close"));
        EXPECT_TRUE(window.picFail->isVisible());
        EXPECT_FALSE(window.picEnd->isVisible());
        EXPECT_FALSE(window.Completed());
        EXPECT_EQ(dates.count(), 0);
        screenshotIfAsked(window, QStringLiteral("generate-refused"));
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    }
}

// A run that leaves objects or files out writes every other file, and its end says how many it
// wrote and what it left out, why: a saved query refused when it was saved, one whose list
// statement its database refuses, a file that would leave the deployment folder. Only a run that
// could write nothing says "Generation Failed.", with the same words.
TEST_F(ProgressWindow, ARunThatLeavesSomethingOutSaysWhatItWroteAndWhatItLeftOutWhy)
{
    const QStringList siteTemplates = {QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_Index.kvt"),
                                       QStringLiteral("Asp_List.kvt")};
    // The two result columns are called n and N. Names that differ only in case cannot both be
    // stored, so saving this query is refused and storeSavedQuery returns false.
    const QString countsRefused = QStringLiteral("SELECT count(*) AS n, count(Name) AS N FROM Customers");
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        int filesWritten;
        QStringList summaryHolds;
        // A text no written file's name or text holds (the refused query's), and the boxes shown.
        QString nowhere;
        // Number of message boxes the run may show. Most cases report what they leave out in the
        // summary alone; the file outside the folder also raises a box.
        int boxes = 0;
        // Set where the run could write nothing, which selects the checks for the failed state
        // instead of those for a partial run.
        bool nothingDone = false;
    };
    const Case cases[] = {
        {"a saved query refused when it was saved, beside a good one",
         [&] {
             selectTemplates(siteTemplates);
             ASSERT_TRUE(storeSavedQuery(QStringLiteral("Names"), QStringLiteral("SELECT Name FROM Customers")));
             ASSERT_FALSE(storeSavedQuery(QStringLiteral("Tallies"), countsRefused));
             selectTable(QStringLiteral("Names"));
             selectTable(QStringLiteral("Tallies"));
         },
         // global.asa, default.asp, and the list pages of the three tables and of Names.
         6,
         {QStringLiteral("6 files written."),
          QStringLiteral("The saved query 'Tallies' is not generated: it has no columns, as its statement was refused "
                         "when it was saved. The columns of the saved query 'Tallies' cannot be stored: 'n' and 'N' "
                         "differ only in case")},
         QStringLiteral("Tallies")},
        {"a saved query whose stored columns its statement, refused when saved again, no longer has",
         [&] {
             // The first save stores the column Name. The second is refused, but the query then
             // has the new statement beside the old column, so its list page would ask for a
             // column the rows do not have. The five files are global.asa, default.asp and the
             // three tables' list pages.
             selectTemplates(siteTemplates);
             ASSERT_TRUE(storeSavedQuery(QStringLiteral("Tallies"), QStringLiteral("SELECT Name FROM Customers")));
             ASSERT_FALSE(storeSavedQuery(QStringLiteral("Tallies"), countsRefused));
             selectTable(QStringLiteral("Tallies"));
         },
         5,
         {QStringLiteral("5 files written."),
          QStringLiteral("The saved query 'Tallies' cannot be listed: its rows have no column 'Name'")},
         QStringLiteral("Tallies")},
        {"one file that would leave the deployment folder",
         [&] {
             // The changed output name climbs out of the deployment folder with "..", so that file
             // is left out and the page footer is the one file written.
             selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_PageFooter.kvt")});
             run("UPDATE tblTemplate SET OutputFileName = '../escaped.asa' WHERE TemplateFileName = 'Asp_Globalasa.kvt'");
         },
         1,
         {QStringLiteral("1 file written."), QStringLiteral("The output file '../escaped.asa' would be written outside")},
         QStringLiteral("escaped"), 1},
        {"two columns of a table that generated code names alike, beside a table whose Japanese columns it tells apart",
         [&] {
             // Generated names spell a hyphen as u002D, its Unicode number. The column a-b
             // therefore becomes a_u002Db, the very name another column already has. The column
             // a_b keeps its own name and must not be listed in the message, and the Japanese
             // names stay distinct as well.
             selectTemplates(siteTemplates);
             addTable(QStringLiteral("People"));
             addColumn(QStringLiteral("People"), 1, {QStringLiteral("a-b"), QStringLiteral("int"), 4, false, true});
             addColumn(QStringLiteral("People"), 2, {QStringLiteral("a_b"), QStringLiteral("int"), 4});
             addColumn(QStringLiteral("People"), 3, {QStringLiteral("a_u002Db"), QStringLiteral("int"), 4});
             selectTable(QStringLiteral("People"));
             addTable(QStringLiteral("人物"));
             addColumn(QStringLiteral("人物"), 1, {QStringLiteral("名前"), QStringLiteral("varchar"), 40, false, true});
             addColumn(QStringLiteral("人物"), 2, {QStringLiteral("苗字"), QStringLiteral("varchar"), 40});
             selectTable(QStringLiteral("人物"));
         },
         // global.asa, default.asp, and the list pages of the three tables and of 人物.
         6,
         {QStringLiteral("6 files written."),
          QStringLiteral("'People' of the connection 'Main' is not generated. The following columns would have the same "
                         "name in the generated code : 'a-b' and 'a_u002Db' (a_u002Db). Please rename one of "
                         "the columns or deselect the object.")},
         QStringLiteral("People")},
        {"a saved query refused when it was saved, the only object of object templates",
         [&] {
             // Asp_List.kvt writes pages for objects only. With the refused query as the sole
             // object nothing is left to write; a site template such as Asp_Globalasa.kvt would
             // still produce its file and turn this into a partial run.
             selectTemplates({QStringLiteral("Asp_List.kvt")});
             run("DELETE FROM tblSelectedTable");
             ASSERT_FALSE(storeSavedQuery(QStringLiteral("Tallies"), countsRefused));
             selectTable(QStringLiteral("Tallies"));
         },
         0,
         {QStringLiteral("No file was written."), QStringLiteral("The saved query 'Tallies' is not generated")},
         QStringLiteral("Tallies"), 0, true},
    };
    useShopDatabase();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM tblSelectedTemplate");
        run("DELETE FROM tblSelectedTable");
        run("DELETE FROM tblTable WHERE TableType = 'QUERY'");
        // The stored columns have to go too. The second case leaves a column Name for Tallies, and
        // with it the last case would no longer be a query without columns.
        run("DELETE FROM tblColumn WHERE TableName IN ('Names', 'Tallies')");
        for (const char *table : {"Customers", "Orders", "OrderLines"})
            selectTable(QString::fromLatin1(table));
        // Loading comes before arrange because arrange may alter a template. The third case
        // redirects Asp_Globalasa.kvt to '../escaped.asa', and the fourth needs it to write
        // global.asa again.
        LoadBuiltInTemplates();
        c.arrange();
        QDir(deployment.path()).removeRecursively();
        QDir().mkpath(deployment.path());
        ScriptedMessages messages;
        frmWaitGenerate window(QStringLiteral("Sales"));
        QSignalSpy dates(&window, &frmWaitGenerate::GenerationDateChanged);
        showAndRun(window);

        EXPECT_EQ(messages.messages().size(), c.boxes) << messages.lastPrompt().toStdString();
        const QMap<QString, QByteArray> files = deployedFiles();
        EXPECT_EQ(files.size(), c.filesWritten) << QStringList(files.keys()).join(' ').toStdString();
        // The object left out must appear neither as a file nor inside one. A link to it in
        // default.asp, for example, would lead to a page that was never written.
        for (auto file = files.begin(); file != files.end(); ++file) {
            EXPECT_FALSE(file.key().contains(c.nowhere)) << file.key().toStdString();
            EXPECT_FALSE(file.value().contains(c.nowhere.toUtf8())) << file.key().toStdString();
        }
        ASSERT_TRUE(window.lblSummary->isVisible());
        for (const QString &words : c.summaryHolds)
            EXPECT_TRUE(window.lblSummary->text().contains(words)) << window.lblSummary->text().toStdString();
        if (c.nothingDone) {
            EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::FailureText);
            EXPECT_TRUE(window.picFail->isVisible());
            EXPECT_EQ(window.btnOK->text(), QStringLiteral("Close"));
            EXPECT_FALSE(window.Completed());
            // A run without any file announces no new generation date, whereas a partial run below
            // announces it once.
            EXPECT_EQ(dates.count(), 0);
        } else {
            // Each case that completes leaves out exactly one thing, so "1 not generated" is
            // fixed. The count written switches between "1 file" and, for example, "6 files".
            EXPECT_EQ(window.lblStatus->text(),
                      QStringLiteral("Code Generation completed: %1 written, 1 not generated.")
                          .arg(c.filesWritten == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(c.filesWritten)));
            // What was asked was not all done: a warning, not the completed tick.
            EXPECT_TRUE(window.picWarn->isVisible());
            EXPECT_FALSE(window.picEnd->isVisible());
            EXPECT_FALSE(window.picFail->isVisible());
            EXPECT_EQ(window.btnOK->text(), QStringLiteral("Ok"));
            EXPECT_TRUE(window.Completed());
            EXPECT_EQ(dates.count(), 1);
        }
        screenshotIfAsked(window, QStringLiteral("generate-partial"));
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    }
}

// A file the run cannot write is named under "Not generated" with the system's reason and keeps
// its old text, the run goes on with the others, no developer's box is shown, and "Generation
// Failed." is said only where no file could be written: the words match the files on disk.
TEST_F(ProgressWindow, AFileThatCannotBeWrittenIsNamedWithTheSystemsReasonAndTheRunGoesOn)
{
    // The expected reasons are taken from the C library at run time, so the comparison holds
    // whatever the wording or language of the machine. strerror gives them in the local encoding.
    const QString systemWords[] = {QString::fromLocal8Bit(std::strerror(EPERM)),
                                   QString::fromLocal8Bit(std::strerror(ENOSPC)),
                                   QString::fromLocal8Bit(std::strerror(ENOENT))};
    const QString &notPermitted = systemWords[0], &noSpace = systemWords[1], &noSuchFile = systemWords[2];
    // global.asa and default.asp, and each table's view page in the folder "views".
    const QStringList planned = {QStringLiteral("default.asp"), QStringLiteral("global.asa"),
                                 QStringLiteral("views/kvCustomers_View.asp"), QStringLiteral("views/kvOrderLines_View.asp"),
                                 QStringLiteral("views/kvOrders_View.asp")};
    // The cases refer to files by their place in planned: 0 is default.asp, 1 is global.asa, and
    // 2, 3 and 4 are the view pages of Customers, OrderLines and Orders.
    struct Case
    {
        const char *name;
        // Makes the fault; false (with the reason in skipped) where it cannot be made here.
        std::function<bool(QString &skipped)> arrange;
        // The files left out, each with the system's reason.
        QMap<QString, QString> notGenerated;
    };
    // The faults are held here, outside the cases, because they must last from arrange through the
    // whole run. The end of each pass releases them.
    std::unique_ptr<Unwritable> readOnly, immutable;
    std::unique_ptr<SmallFileSystem> disk;
    // Start of the status text at which the hook removes the folder "views"; empty in the cases
    // that remove nothing.
    QString removeAtStatus;
    // Puts a file with the text "old" where the run is going to write, creating its folder if
    // needed. It gives true only if all three bytes were accepted, since the later check relies on
    // that exact text.
    const auto oldFile = [&](const QString &name) {
        QDir().mkpath(QFileInfo(deployment.filePath(name)).absolutePath());
        QFile file(deployment.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write("old") == 3;
    };
    const Case cases[] = {
        {"a read-only file and an immutable file",
         [&](QString &skipped) {
             if (!oldFile(planned[2]) || !oldFile(planned[4]))
                 return false;
             // Two ways of refusing a write are set up side by side. The one made with mode bits
             // is reported in the program's own words, the immutable one in the system's words for
             // EPERM. Three of the five files are still written.
             readOnly = std::make_unique<Unwritable>(deployment.filePath(planned[2]), Unwritable::How::ModeBits);
             immutable = std::make_unique<Unwritable>(deployment.filePath(planned[4]), Unwritable::How::ImmutableFlag);
             skipped = QStringLiteral("chattr +i is not permitted here");
             return readOnly->applied() && immutable->applied();
         },
         {{planned[2], QStringLiteral("the file is read-only")}, {planned[4], notPermitted}}},
        {"a full disk",
         [&](QString &skipped) {
             // The small file system takes the place of the deployment folder and is filled before
             // the run, so none of the five files fits. This is the case that must end in
             // "Generation Failed."
             disk = std::make_unique<SmallFileSystem>(deployment.path());
             skipped = QStringLiteral("a small file system cannot be mounted here (no right to mount)");
             if (!disk->mounted())
                 return false;
             disk->fill();
             return true;
         },
         {{planned[0], noSpace}, {planned[1], noSpace}, {planned[2], noSpace}, {planned[3], noSpace}, {planned[4], noSpace}}},
        {"the folder of a file removed while the run writes",
         [&](QString &) {
             // The folder goes when the status names the OrderLines page, yet the page expected to
             // be missing is planned[2], the one for Customers. The other two view pages must
             // still be on disk at the end, so their folder has to exist again by then.
             removeAtStatus = QStringLiteral("Generating file 'kvOrderLines_View.asp'");
             return true;
         },
         {{planned[2], noSuchFile}}},
    };
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_Index.kvt"), QStringLiteral("Asp_View.kvt")});
    // A folder of their own for the view pages lets the last case remove it without touching
    // global.asa and default.asp.
    run("UPDATE tblTemplate SET DeploymentSubDir = 'views' WHERE TemplateFileName = 'Asp_View.kvt'");
    QStringList skippedCases;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString skipped;
        // Cleared before arrange, which sets it again where needed; otherwise a case added after
        // the last one would lose its folder as well.
        removeAtStatus.clear();
        // A fault that cannot be made on this machine is noted and the loop goes on, so the
        // remaining cases are still tested.
        if (!c.arrange(skipped)) {
            skippedCases << QString::fromUtf8(c.name) + QStringLiteral(": ") + skipped;
        } else {
            ScriptedMessages messages;
            frmWaitGenerate window(QStringLiteral("Sales"));
            bool removed = false;
            // The hook does nothing unless the case names a status. The flag keeps it from
            // removing the folder a second time, which would take away pages written since.
            setYieldHook([&] {
                if (!removed && !removeAtStatus.isEmpty() && window.lblStatus->text().startsWith(removeAtStatus))
                    removed = QDir(deployment.filePath(QStringLiteral("views"))).removeRecursively();
            });
            showAndRun(window);
            // The hook refers to the window and the flag of this block. It must go before they do,
            // and TearDown would be too late for that.
            setYieldHook({});
            // Guards against an empty success: if the awaited status never came up, the folder was
            // not removed and the case tested nothing.
            EXPECT_TRUE(removeAtStatus.isEmpty() || removed);

            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            const QString summary = window.lblSummary->text();
            ASSERT_TRUE(window.lblSummary->isVisible());
            // Each planned file is either on disk with its new text or named with its reason.
            int written = 0;
            for (const QString &file : planned) {
                QFile onDisk(deployment.filePath(file));
                // A file counts as new if it can be read and does not hold "old". For a file left
                // out, both a missing file and one with its old text are accepted, but an emptied
                // one is not: it would count as new and fail.
                const bool isNew = onDisk.open(QIODevice::ReadOnly) && onDisk.readAll() != "old";
                const auto left = c.notGenerated.constFind(file);
                if (left == c.notGenerated.cend()) {
                    EXPECT_TRUE(isNew) << file.toStdString();
                    written += isNew ? 1 : 0;
                } else {
                    EXPECT_FALSE(isNew) << file.toStdString();
                    // Each file left out has a line of its own, such as "views/kvOrders_View.asp:
                    // reason." The leading line break makes sure that the path is given from its
                    // start.
                    EXPECT_TRUE(summary.contains(QStringLiteral("\n") + file + QStringLiteral(": ") + *left + QLatin1Char('.')))
                        << file.toStdString() << "\n" << summary.toStdString();
                }
            }
            // Counts the lines by their ": " to show that no further file is named. This works as
            // long as no reason contains a colon followed by a blank.
            EXPECT_EQ(summary.count(QStringLiteral(": ")), c.notGenerated.size()) << summary.toStdString();
            // With five files planned, the cases write 5 - 2 = 3, 5 - 5 = 0 and 5 - 1 = 4.
            EXPECT_EQ(written, planned.size() - c.notGenerated.size());
            if (written == 0) {
                EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::FailureText);
                EXPECT_TRUE(summary.startsWith(QStringLiteral("No file was written.\n\nNot generated:\n")))
                    << summary.toStdString();
                EXPECT_TRUE(window.picFail->isVisible());
                EXPECT_FALSE(window.Completed());
            } else {
                EXPECT_EQ(window.lblStatus->text(), QStringLiteral("Code Generation completed: %1 files written, %2 not generated.")
                                                        .arg(written)
                                                        .arg(c.notGenerated.size()));
                EXPECT_TRUE(summary.startsWith(QStringLiteral("%1 files written.\n\nNot generated:\n").arg(written)))
                    << summary.toStdString();
                EXPECT_TRUE(window.picWarn->isVisible());
                EXPECT_FALSE(window.picEnd->isVisible());
                EXPECT_TRUE(window.Completed());
            }
            // The distance from the start of the array is the number of the case, which gives each
            // case a picture of its own.
            screenshotIfAsked(window, QStringLiteral("generate-unwritable-") + QString::number(&c - cases));
            QTest::mouseClick(window.btnOK, Qt::LeftButton);
            EXPECT_FALSE(window.isVisible());
        }
        // The faults are lifted before the folder is removed, because an immutable file cannot be
        // deleted. This also runs after a skipped case, whose arrange may have set one of its two
        // faults.
        readOnly.reset();
        immutable.reset();
        disk.reset();
        QDir(deployment.path()).removeRecursively();
        QDir().mkpath(deployment.path());
    }
    // Skipping is left to the very end so that the cases that could run have been checked. A
    // failure among them still outweighs the skip.
    if (!skippedCases.isEmpty())
        GTEST_SKIP() << skippedCases.join(QStringLiteral("; ")).toStdString();
}

// A run that writes everything says how many files it wrote beside the system's own words.
TEST_F(ProgressWindow, ACompleteRunSaysHowManyFilesItWrote)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    frmWaitGenerate window(QStringLiteral("Sales"));
    EXPECT_FALSE(window.lblSummary->isVisible());
    showAndRun(window);
    // The status keeps its plain success text when nothing was left out; the number of files
    // appears in the summary alone.
    EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::SuccessText);
    EXPECT_TRUE(window.lblSummary->isVisible());
    EXPECT_EQ(window.lblSummary->text(), QStringLiteral("4 files written."));
}

// However many objects a run leaves out, the window stays on the screen it is shown on: the
// lines scroll, the Ok button can be clicked, and the run that wrote only some of its files
// shows the warning, not the completed tick.
TEST_F(ProgressWindow, ManyLinesLeftOutScrollInsideAWindowThatStaysOnTheScreen)
{
    selectTemplates({QStringLiteral("Asp_List.kvt")});
    constexpr int leftOut = 48;
    // The names run from public.gone_00 to public.gone_47 and are selected without any table being
    // added for them. Each one therefore becomes a line under the files left out, while the
    // fixture's three tables give the three pages written.
    for (int i = 0; i < leftOut; ++i)
        selectTable(QStringLiteral("public.gone_%1").arg(i, 2, 10, QLatin1Char('0')));
    frmWaitGenerate window(QStringLiteral("Sales"));
    showAndRun(window);

    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("Code Generation completed: 3 files written, %1 not generated.").arg(leftOut));
    EXPECT_TRUE(window.picWarn->isVisible());
    EXPECT_FALSE(window.picEnd->isVisible());
    // All 48 lines must be in the label, as the list may be scrolled but not shortened.
    EXPECT_EQ(window.lblSummary->text().count(QStringLiteral("is not generated")), leftOut);
    // The available area leaves out task bars and the like, and frameGeometry below includes the
    // window's title bar and border.
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().height() << " on " << screen.height();
    // The button's position is relative to its parent, so it is converted to screen coordinates
    // before the comparison.
    const QRect button(window.btnOK->mapToGlobal(QPoint(0, 0)), window.btnOK->size());
    EXPECT_TRUE(screen.contains(button));
    // The list is taller than its room: it scrolls to its last line.
    QScrollBar *bar = window.scrSummary->verticalScrollBar();
    // Without a scroll range the whole list would be in view and the check of the last line would
    // prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // Takes the lowest pixel row of the label, height - 1 as rows count from 0, and translates it
    // to the visible part of the scroll area. It lies inside only if scrolling to the end really
    // uncovers the last line.
    const QPoint lastLine = window.lblSummary->mapTo(window.scrSummary->viewport(), QPoint(0, window.lblSummary->height() - 1));
    EXPECT_TRUE(window.scrSummary->viewport()->rect().contains(lastLine));
    screenshotIfAsked(window, QStringLiteral("generate-many-left-out"));
    // The second picture shows the whole screen, so that the window's place on it can be seen. The
    // variable gives the folder for it, and nothing is saved when it is unset.
    if (qEnvironmentVariableIsSet("KAVO_SCREENSHOTS"))
        window.screen()->grabWindow(0).save(QDir(qEnvironmentVariable("KAVO_SCREENSHOTS")).filePath(QStringLiteral("generate-many-left-out-screen.png")));

    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgressWindow, WithoutAProjectTheWindowSaysSoAndRunsNothing)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt")});
    // A name made of blanks must be treated like a missing one. In both cases the window gives its
    // message and closes without creating a generator.
    for (const QString &project : {QString(), QStringLiteral("   ")}) {
        ScriptedMessages messages;
        frmWaitGenerate window(project);
        showAndRun(window);
        // showAndRun returns as soon as the window is hidden. One more pass handles what is still
        // waiting in the event queue, so a run started late would be noticed by the checks below.
        QApplication::processEvents();
        EXPECT_EQ(messages.lastPrompt(), QStringLiteral("Project details not set!"));
        EXPECT_EQ(window.objKavoGenerator(), nullptr);
        EXPECT_FALSE(window.Completed());
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(deployedFiles().isEmpty());
}

// While generation asks a server that never answers, the window says which connection it asks
// and how long the question may take, and a click on Cancel ends the wait and closes the window.
TEST_F(ProgressWindow, WhileAServerIsAskedTheWindowNamesItsConnectionAndCancelEndsTheWait)
{
    // Either server will do, as only its connection string is needed. It names an ODBC driver that
    // works on this machine, and without one the test cannot make a connection attempt at all.
    QString serverString = mariadbOdbcConnectionString();
    if (serverString.isEmpty())
        serverString = postgresOdbcConnectionString();
    if (serverString.isEmpty())
        GTEST_SKIP() << "no MariaDB or PostgreSQL test server is set";
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    // Keeps the driver and the other settings of the real connection and changes just the address.
    // The driver then talks to the local server that accepts it and never replies.
    ado::ConnectionString silent(serverString);
    silent.set(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    silent.set(QStringLiteral("Port"), QString::number(server.port()));
    // With DBMSName set to NULL the repository no longer says what the connection reaches, so
    // generation has to ask the server itself before it can go on.
    run(QStringLiteral("UPDATE tblConnection SET DBMSName = NULL, ConnectionString = ") + sqlText(silent.toString())
        + QStringLiteral(" WHERE Connection = 'Main'"));
    // The program's clock stands still: only Cancel can end this question.
    FixedClock clock(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    ScriptedMessages messages;
    frmWaitGenerate window(QStringLiteral("Sales"));
    QString shownWhileAsking;
    setYieldHook([&] {
        // Waits until the server holds an open connection and the status speaks of asking, so the
        // click falls into a wait that has really begun. The text noted below doubles as the sign
        // that the click was made.
        if (!shownWhileAsking.isEmpty() || server.open() < 1 || !window.lblStatus->text().startsWith(QStringLiteral("Asking")))
            return;
        // Stored before the click, so a yield that happens while the click is handled returns at
        // once instead of clicking again.
        shownWhileAsking = window.lblStatus->text();
        screenshotIfAsked(window, QStringLiteral("generate-asking"));
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
    });

    showAndRun(window);
    // The status has to name the connection from the repository, Main, and the longest time the
    // question may take.
    EXPECT_EQ(shownWhileAsking, QStringLiteral("Asking Main which database it reaches (at most 15 s)"));
    EXPECT_TRUE(window.chkCancel->isChecked());
    EXPECT_FALSE(window.isVisible()) << "a cancelled run closes its window";
    // Ending the wait by Cancel is no failure: the broken-off question must not surface as an
    // error message.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(deployedFiles().isEmpty());
    EXPECT_FALSE(window.Completed());
}
