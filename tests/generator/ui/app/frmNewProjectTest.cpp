// The new-project dialog: the refusals in their order, the project it creates (four folders,
// folder 1 selected, current, shown by the main window) and the hidden April picture.
#include "generator/ui/app/frmNewProject.h"

#include "generator/ui/app/frmEasterEgg.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the new-project dialog through its widgets and checks the result in three places: the
// messages shown, the row stored in the repository, and the calls recorded by a main window. SetUp
// gives each test a new repository with the module state pointing at it, so projects made in one
// test are not there in the next. The usual path is submit, which fills the dialog and presses OK,
// followed by projectRow, which reads the database itself. Tests about focus or keys type into the
// widgets instead, because submit sets the texts directly. A main window has to be registered
// before OK is pressed for its calls to reach windowLog.
class NewProject : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // The repository is made first, so the data layer that startOn creates gets a connection
        // string to a file that already exists.
        startOn(makeRepository());
    }

    // Fills the dialog and presses OK; returns the messages shown.
    QStringList submit(frmNewProject &dialog, const QString &name, const QString &description = QString())
    {
        // The recorder lives for this one call, so the prompts returned belong to this press of
        // OK, even when a test submits the same dialog twice.
        ScriptedMessages messages;
        dialog.txtProjectName->setText(name);
        dialog.txtDescription->setPlainText(description);
        dialog.btnOK->click();
        QStringList prompts;
        for (const RecordedMessage &m : messages.messages())
            prompts << m.prompt;
        return prompts;
    }

    // The stored row of a project, or an empty map when there is none.
    QVariantMap projectRow(const QString &name)
    {
        // A connection of its own reads what is stored in the repository file, not what the data
        // layer may hold in memory.
        ado::Connection connection;
        connection.open(gInternalConnectionString);
        ado::Recordset rs;
        // Single quotes are doubled so that a name holding one stays inside the SQL literal: Bob's
        // is sent as 'Bob''s'.
        rs.open("SELECT * FROM tblProject WHERE ProjectName = '" + QString(name).replace("'", "''") + "'", connection,
                ado::adOpenStatic, ado::adLockReadOnly);
        QVariantMap row;
        // A found row puts all seven columns in the map, so an empty map can only mean that no row
        // matched. A NULL column becomes an invalid QVariant, whereas an empty string stays valid,
        // and the test of the empty description depends on that difference.
        if (!rs.eof())
            for (const char *column : {"ProjectName", "ProjectDescription", "DeploymentDir1", "DeploymentDir2",
                                       "DeploymentDir3", "DeploymentDir4", "SelectedDeploymentDir"})
                row[column] = rs.field(column).isNull() ? QVariant() : QVariant(rs.field(column).toString());
        return row;
    }

    // Filled by the RecordingMainWindow a test creates, which keeps a reference to it. As a
    // fixture member it outlives those windows, which are locals of the test body.
    QStringList windowLog;
};

} // namespace

TEST_F(NewProject, RefusesBadInputWithTheMessageOfTheFirstCheckThatFails)
{
    // Puts a project in the repository for the two cases about an existing name, one of which
    // differs from it in letter case only.
    gUIDataLayer->SetNewProject("Shop");
    struct Case { const char *name; QString project; QString description; QString message; };
    const QString symbolsInName = "Please remove any symbol characters from your project name";
    const QString symbolsInDescription = "Please remove any symbol characters from your project description";
    // The row with A&B and it's breaks two rules at once and expects the message about the name,
    // which fixes the order of the two checks.
    const Case cases[] = {
        {"empty name", "", "", "You must enter a project name"},
        {"blank name", "   ", "fine", "You must enter a project name"},
        {"single quote", "Bob's", "", symbolsInName},
        {"double quote", "The \"One\"", "", symbolsInName},
        {"star", "A*B", "", symbolsInName},
        {"ampersand", "R&D", "", symbolsInName},
        {"angle brackets", "<x>", "", symbolsInName},
        {"name checked before description", "A&B", "it's", symbolsInName},
        {"quote in description", "Fine", "it's mine", symbolsInDescription},
        {"ampersand in description", "Fine", "salt & pepper", symbolsInDescription},
        {"existing name", "Shop", "", "You already have a project with that name, please choose another"},
        {"existing name in other case", "SHOP", "", "You already have a project with that name, please choose another"},
    };
    // Registered so that a refusal that still told the main window about a project would leave an
    // entry in windowLog.
    RecordingMainWindow window(windowLog);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmNewProject dialog;
        dialog.show();
        // Comparing with a list of one prompt also proves that a second failing check adds no
        // message of its own.
        EXPECT_EQ(submit(dialog, c.project, c.description), QStringList{c.message});
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open with its input";
        EXPECT_EQ(dialog.txtProjectName->text(), c.project);
    }
    // Fine is the name in both cases with a bad description. It passes the check of the name, so a
    // missing row shows that the description is checked before anything is stored.
    EXPECT_TRUE(projectRow("Fine").isEmpty());
    EXPECT_TRUE(windowLog.isEmpty());
}

TEST_F(NewProject, NameBoxTakesAtMostThirtyCharacters)
{
    frmNewProject dialog;
    dialog.show();
    dialog.txtProjectName->setFocus();
    // One character more than the box takes: of 31 typed, the last is dropped and 30 stay.
    QTest::keyClicks(dialog.txtProjectName, QString(31, 'n'));
    EXPECT_EQ(dialog.txtProjectName->text(), QString(30, 'n'));
}

TEST_F(NewProject, CreatesTheProjectWithItsFoldersAndMakesItCurrent)
{
    // The first and last name given here come back below as the default Author, Ada Quill. The
    // file has to be there before OK is pressed, since the defaults are set while the project is
    // made.
    writeFile("Kavotool.ini", "[REG]\r\nFirstName=Ada\r\nLastName=Quill\r\nCompanyName=Quill Ltd\r\n");
    RecordingMainWindow window(windowLog);
    frmNewProject dialog;
    dialog.show();
    // Blanks at both ends of the name show where it is trimmed. The stored name keeps both, while
    // the folder paths lose the trailing one and keep the leading one, as in "/Kavogen/Build/ Web
    // Shop".
    EXPECT_TRUE(submit(dialog, " Web Shop ", "Orders and stock").isEmpty());
    EXPECT_FALSE(dialog.isVisible());

    const QVariantMap row = projectRow(" Web Shop ");
    ASSERT_FALSE(row.isEmpty()) << "the name is stored as typed";
    EXPECT_EQ(row["ProjectDescription"].toString(), "Orders and stock");
    const QString home = QDir::homePath();
    EXPECT_EQ(row["DeploymentDir1"].toString(), home + "/Kavogen/Build/ Web Shop");
    EXPECT_EQ(row["DeploymentDir2"].toString(), home + "/public_html/ Web Shop");
    EXPECT_EQ(row["DeploymentDir3"].toString(), home + "/ Web Shop");
    // The fourth folder is the same for each project: the name is not part of it.
    EXPECT_EQ(row["DeploymentDir4"].toString(), home + "/tmp");
    EXPECT_EQ(row["SelectedDeploymentDir"].toString(), "1");
    EXPECT_EQ(gUIDataLayer->GetCurrentProject(), " Web Shop ");
    // Of the two spaces after CurrentProject, one belongs to the recorder's prefix and the other
    // is the leading blank of the name. Comparing the whole list also proves that the window was
    // told once and asked for nothing else.
    EXPECT_EQ(windowLog, QStringList{"CurrentProject  Web Shop "});
    EXPECT_EQ(gUIDataLayer->GetPropertyValue("Author", 0), "Ada Quill") << "the required properties get their defaults";
}

TEST_F(NewProject, AnEmptyDescriptionIsStoredAsNull)
{
    frmNewProject dialog;
    EXPECT_TRUE(submit(dialog, "Quiet", "").isEmpty());
    const QVariantMap row = projectRow("Quiet");
    ASSERT_FALSE(row.isEmpty());
    // An invalid QVariant is how projectRow reports NULL; a stored empty string would be valid and
    // fail here.
    EXPECT_FALSE(row["ProjectDescription"].isValid());
}

TEST_F(NewProject, TheHiddenNameShowsThePictureInAprilAndIsAnOrdinaryNameOtherwise)
{
    int pictures = 0;
    // Answers modal dialogs in place of the user, so the test does not block on the picture. The
    // cast is null for other dialogs, so the comparison adds 1 for the picture and 0 for anything
    // else.
    ScriptedModal modal([&](QDialog &shown) {
        pictures += qobject_cast<frmEasterEgg *>(&shown) != nullptr;
        return int(QDialog::Accepted);
    });
    {
        // The inner block ends the May clock before the April one is set. It also leaves a project
        // with the hidden name in the repository, which the duplicate checks further down need.
        FixedClock may(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        frmNewProject dialog;
        EXPECT_TRUE(submit(dialog, "quokkabrightmoonfizz").isEmpty());
        EXPECT_EQ(pictures, 0);
        EXPECT_FALSE(projectRow("quokkabrightmoonfizz").isEmpty());
    }
    FixedClock april(QDateTime(QDate(2024, 4, 17), QTime(9, 0)));
    frmNewProject dialog;
    dialog.show();
    EXPECT_TRUE(submit(dialog, "quokkabrightmoonfizz").isEmpty()) << "the picture comes before the duplicate check";
    EXPECT_EQ(pictures, 1);
    // After the picture the name box is emptied and the dialog stays open, so the user can go on
    // to enter a real project.
    EXPECT_TRUE(dialog.txtProjectName->text().isEmpty());
    EXPECT_TRUE(dialog.isVisible());

    // In other letter case the text is not the hidden phrase, so no second picture appears even in
    // April. The check for existing names ignores case, so it still matches the project stored in
    // May and refuses it.
    EXPECT_EQ(submit(dialog, "QuokkaBrightMoonFizz"),
              QStringList{"You already have a project with that name, please choose another"})
        << "the phrase is compared with case";
    EXPECT_EQ(pictures, 1);
}

TEST_F(NewProject, TheKeyboardAloneCreatesAProject)
{
    // Enter in the name box presses OK; in the description box Enter starts a new line and
    // Ctrl+Enter presses OK.
    struct Case { const char *name; bool fromDescription; };
    // The case name is also the project name that is typed. The two must differ, because both
    // rounds share one repository and a repeated name would be refused as a duplicate.
    for (const Case &c : {Case{"Typed", false}, Case{"Described", true}}) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        frmNewProject dialog;
        dialog.show();
        dialog.txtProjectName->setFocus();
        QTest::keyClicks(dialog.txtProjectName, c.name);
        if (c.fromDescription) {
            QTest::keyClick(dialog.txtProjectName, Qt::Key_Tab);
            QTest::keyClicks(dialog.txtDescription, "first");
            QTest::keyClick(dialog.txtDescription, Qt::Key_Return);
            QTest::keyClicks(dialog.txtDescription, "second");
            // Return in the description must not have pressed OK; if it had, the dialog would be
            // closed by now and the second line lost.
            EXPECT_TRUE(dialog.isVisible());
            QTest::keyClick(dialog.txtDescription, Qt::Key_Return, Qt::ControlModifier);
        } else {
            QTest::keyClick(dialog.txtProjectName, Qt::Key_Return);
        }
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_FALSE(dialog.isVisible());
        const QVariantMap row = projectRow(c.name);
        ASSERT_FALSE(row.isEmpty());
        if (c.fromDescription) {
            // Splitting at either kind of line end lets the test check the two lines without
            // fixing which one is stored.
            EXPECT_EQ(row["ProjectDescription"].toString().split(QRegularExpression("\r?\n")),
                      (QStringList{"first", "second"}));
        }
    }
}

TEST_F(NewProject, CancelCreatesNothing)
{
    // By mouse, by Esc, and by Return once the keyboard is on Cancel (Return presses the button
    // that has the keyboard, not OK).
    enum class Way { Click, Escape, ReturnOnCancel };
    for (Way way : {Way::Click, Way::Escape, Way::ReturnOnCancel}) {
        SCOPED_TRACE(int(way));
        frmNewProject dialog;
        dialog.show();
        // QApplication::focusWidget(), used below, gives a widget only while a window of the
        // program is active, so the dialog is activated and waited for before any keys are sent.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.txtProjectName->setFocus();
        QTest::keyClicks(dialog.txtProjectName, "Never");
        if (way == Way::Escape) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else if (way == Way::Click) {
            dialog.btnCancel->click();
        } else {
            // Shift+Tab goes backwards in the tab order, from the name box to Cancel. The
            // assertion is needed because the Return that follows is sent straight to the button
            // and would reach it wherever the keyboard was.
            QTest::keyClick(dialog.txtProjectName, Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(QApplication::focusWidget(), dialog.btnCancel);
            QTest::keyClick(dialog.btnCancel, Qt::Key_Return);
        }
        EXPECT_FALSE(dialog.isVisible());
    }
    // The three rounds type the same name, so one query at the end covers all the ways of
    // cancelling.
    EXPECT_TRUE(projectRow("Never").isEmpty());
}

TEST_F(NewProject, ARepositoryFailureShowsTheErrorBoxAndKeepsTheDialogOpen)
{
    // Only the data layer is pointed at the text file. It is changed before OK is pressed, so the
    // failure arises inside the button's handler.
    gUIDataLayer->setConnectionString(BuildInternalConnectionString(writeFile("broken.dat", "not a database")));
    frmNewProject dialog;
    dialog.show();
    const QStringList prompts = submit(dialog, "Anything");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts.first().startsWith("An Error Has Occurred:"));
    // The error box names the handler and the module on lines of their own, parted by a carriage
    // return and a line feed.
    EXPECT_TRUE(prompts.first().contains("Function: btnOK_Click\r\nModule: frmNewProject"));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(NewProject, AProjectTheRepositoryRefusesPartWayIsNotMadeAtAllAndTheDialogSaysSoInWords)
{
    // The project row is written, then the repository refuses its default properties.
    KavoGenExecuteSQL("CREATE TRIGGER RefuseDefaults BEFORE INSERT ON tblPropertyValue "
                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    // Registered before the current project is set below, so the empty log at the end covers those
    // two calls as well as the refused OK.
    RecordingMainWindow window(windowLog);
    // A project that is already current gives the test something to compare with: after the
    // refusal it must still be the one in use.
    gUIDataLayer->SetNewProject("Web");
    gUIDataLayer->SetCurrentProject("Web");
    frmNewProject dialog;
    dialog.show();
    const QStringList prompts = submit(dialog, "Stock", "Parts and bins");
    ASSERT_EQ(prompts.size(), 1);
    // Built with an empty reason, the text gives the opening the message must have. The reason
    // itself, raised by the trigger, is looked for separately on the next line.
    EXPECT_TRUE(prompts.first().startsWith(changeNotSavedText(QString()))) << prompts.first().toStdString();
    EXPECT_TRUE(prompts.first().contains("database or disk is full")) << prompts.first().toStdString();
    EXPECT_FALSE(prompts.first().contains("Error Source")) << "not the developer's error box";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.txtProjectName->text(), "Stock");
    // The trigger fires after the project row is written, so a missing row means that the earlier
    // write was undone, not that it was never tried.
    EXPECT_TRUE(projectRow("Stock").isEmpty()) << "nothing of the project stays";
    // The current project and the loaded project's name are asked for separately, as a switch made
    // too early could change one and leave the other.
    EXPECT_EQ(gUIDataLayer->GetCurrentProject(), "Web");
    EXPECT_EQ(gUIDataLayer->ProjectName(), "Web");
    EXPECT_TRUE(windowLog.isEmpty()) << "the main window is not moved to a project that is not there";
}

TEST_F(NewProject, AfterARefusalTheKeyboardIsBackInTheFieldTheMessageIsAbout)
{
    // OK pressed with the keyboard on it (Tab, Tab, Space); the message; then the keys go
    // wherever the dialog has put the keyboard, and they mend the field the message named.
    struct Case
    {
        // The name and description are typed as they stand, and each case has its one bad
        // character near the end, where End and Backspace can reach it. In the second case it's
        // loses two characters and is stored as it.
        const char *name, *description, *message;
        bool aboutName;
        const char *storedDescription;
    };
    const Case cases[] = {
        {"Bobs'", "", "Please remove any symbol characters from your project name", true, ""},
        {"Plain", "it's", "Please remove any symbol characters from your project description", false, "it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedMessages messages;
        frmNewProject dialog;
        dialog.show();
        dialog.txtProjectName->setFocus();
        QTest::keyClicks(dialog.txtProjectName, c.name);
        QTest::keyClick(dialog.txtProjectName, Qt::Key_Tab);
        QTest::keyClicks(dialog.txtDescription, c.description);
        // Tab in the description moves on to OK instead of typing a tab character, which the
        // assertion below confirms before Space is sent to the button.
        QTest::keyClick(dialog.txtDescription, Qt::Key_Tab);
        ASSERT_EQ(dialog.focusWidget(), dialog.btnOK);
        QTest::keyClick(dialog.btnOK, Qt::Key_Space);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastPrompt(), QString::fromUtf8(c.message));
        // One branch is cast because pointers to two different widget classes have no common type
        // in a conditional expression; the other then converts to QWidget by itself.
        QWidget *field = c.aboutName ? static_cast<QWidget *>(dialog.txtProjectName) : dialog.txtDescription;
        // The dialog's own focusWidget() names the child that holds the keyboard within it, so the
        // window need not be active here, unlike with QApplication::focusWidget().
        EXPECT_EQ(dialog.focusWidget(), field);

        // The quote ends the name; the description ends in "'s": End and Backspace take them out,
        // then Return (Ctrl+Return in the description) presses OK.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_End);
        for (int i = 0; i < (c.aboutName ? 1 : 2); ++i)
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return, c.aboutName ? Qt::NoModifier : Qt::ControlModifier);
        // The recorder spans both presses of OK, so a count still at 1 means that the second press
        // brought no new message.
        EXPECT_EQ(messages.messages().size(), 1) << messages.lastPrompt().toStdString();
        EXPECT_FALSE(dialog.isVisible());
        const QVariantMap row = projectRow(c.aboutName ? "Bobs" : "Plain");
        ASSERT_FALSE(row.isEmpty());
        // When the description is stored as NULL, toString() on the invalid QVariant gives an
        // empty string, so the first case matches its empty expectation.
        EXPECT_EQ(row["ProjectDescription"].toString(), QString::fromUtf8(c.storedDescription));
    }
}
