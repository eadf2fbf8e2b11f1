// The settings dialog: what it shows, what OK saves and reloads, the refusals and messages,
// the browse buttons, and the end of the program after a change of repository file.
#include "generator/ui/app/frmSettings.h"

#include "generator/builtin/TemplateText.h"

#include "platform/forms/Screenshot.h"
#include "platform/forms/Settings.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/support/TestSeams.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the settings dialog against a private settings store and compares three things: the texts
// and boxes shown, the keys written, and the module state the running program uses. The dialog
// takes its starting values from the module state, so tests change that state before building it.
// OK checks the input, writes the keys and reloads the state, except that a new repository path is
// stored for the next run and ends the program. Messages, file pickers and the end of the program
// are recorded by test objects that must be in place before the click.
class Settings : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        repository = makeRepository();
        startOn(repository);
    }

    // Looks at whether a key is present, not at its value. A size of 8 therefore means that OK
    // wrote the whole set, and an empty list that it wrote none of it.
    QStringList storedKeys() const
    {
        QStringList keys;
        for (const char *key : {"InternalDBPath", "TemplateDir", "ScriptDir", "ExtractStoredProcs",
                                "StoredProcNoUpdate", "StoredProcNoAsk", "GenRecycle", "GenOverwriteAsk"})
            if (HasSetting(key))
                keys << key;
        return keys;
    }

    // The path the module state starts with, kept so that tests can tell a changed repository path
    // from an unchanged one.
    QString repository;
};

} // namespace

TEST_F(Settings, ShowsTheSettingsInForce)
{
    // These two flags are turned round from the values startOn gives them, so the boxes must
    // follow the state and cannot pass by showing fixed defaults. They are set before the dialog
    // is built, as it reads them then.
    gStoredProcNoAsk = "1";
    gExtractStoredProcs = "0";
    frmSettings dialog;
    EXPECT_EQ(dialog.windowTitle(), "Kavo Settings");
    EXPECT_EQ(dialog.txtDBDir->text(), repository);
    EXPECT_EQ(dialog.txtTemplateDir->text(), gTemplateDir);
    EXPECT_EQ(dialog.txtScriptDir->text(), gScriptDir);
    EXPECT_FALSE(dialog.chkSPExtract->isChecked());
    EXPECT_TRUE(dialog.chkSPNoUpdate->isChecked());
    EXPECT_TRUE(dialog.chkSPNoAsk->isChecked());
    EXPECT_TRUE(dialog.chkOverwriteAsk->isChecked());
    EXPECT_FALSE(dialog.chkRecycle->isChecked());
}

TEST_F(Settings, OkOnAnUnchangedDialogWritesAllEightKeysAndCloses)
{
    ScriptedMessages messages;
    frmSettings dialog;
    dialog.show();
    // One box is changed, from "0" to "1", so a value that was really saved and reloaded can be
    // told from the starting one. The paths stay as they were, which is why no message and no end
    // of the program are expected.
    dialog.chkRecycle->click();
    dialog.btnOK->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(storedKeys().size(), 8);
    EXPECT_EQ(GetSetting("ExtractStoredProcs"), "1");
    EXPECT_EQ(GetSetting("StoredProcNoAsk"), "0");
    EXPECT_EQ(GetSetting("GenRecycle"), "1");
    EXPECT_EQ(gGenRecycle, "1") << "the state is reloaded at once";
    EXPECT_EQ(programQuits, 0);
}

TEST_F(Settings, BlankRepositoryPathIsRefusedAndNothingIsWritten)
{
    for (const char *blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        ScriptedMessages messages;
        frmSettings dialog;
        dialog.show();
        dialog.txtDBDir->setText(blank);
        // An empty templates folder is allowed by itself, as another test shows. Clearing it here
        // proves that the blank repository path stops the whole save, not just its own key.
        dialog.txtTemplateDir->clear();
        QTest::keyClick(dialog.txtTemplateDir, Qt::Key_Return); // Enter presses OK
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastPrompt(), "You must enter an Kavo Internal Database path");
        EXPECT_EQ(messages.messages().first().style, vb::Information);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(storedKeys().isEmpty());
    }
}

TEST_F(Settings, FoldersAreSavedWithoutOneTrailingSeparator)
{
    ScriptedMessages messages;
    frmSettings dialog;
    dialog.txtTemplateDir->setText(gTemplateDir + "/");
    // One separator is taken off and no more: "/srv/scripts//" becomes "/srv/scripts/". The
    // templates folder with its added "/" comes back to the value in force, so it does not count
    // as changed.
    dialog.txtScriptDir->setText("/srv/scripts//");
    dialog.btnOK->click();
    EXPECT_EQ(GetSetting("TemplateDir"), gTemplateDir);
    EXPECT_EQ(GetSetting("ScriptDir"), "/srv/scripts/");
    EXPECT_EQ(gScriptDir, "/srv/scripts/");
    EXPECT_TRUE(messages.messages().isEmpty()) << "the templates folder is unchanged once the separator is gone";
}

TEST_F(Settings, ClearedTemplatesFolderFallsBackToTheDefaultAndAsksForAReload)
{
    // Set to something other than the default, so that falling back to the program folder's
    // Templates is a real change and brings the reload message.
    gTemplateDir = "/old/templates";
    ScriptedMessages messages;
    frmSettings dialog;
    dialog.txtTemplateDir->clear();
    dialog.btnOK->click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastPrompt(),
              "You will need to click 'Reload Templates' in the template section to use the templates in the new directory");
    EXPECT_EQ(GetSetting("TemplateDir"), inProgramFolder("Templates"));
    EXPECT_EQ(gTemplateDir, inProgramFolder("Templates"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Settings, AChangedRepositoryPathSavesAndEndsTheProgram)
{
    struct Case { const char *name; QString path; };
    const Case cases[] = {
        {"another file", inProgramFolder("Other.dat")},
        {"only the letter case differs", repository.toUpper()},
        {"a trailing separator is not a change", repository + "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings store and the quit count outlive a round, so both are reset; otherwise the
        // eight keys or the quit of an earlier case could satisfy this one.
        clearSettings();
        programQuits = 0;
        // Works out the expected outcome by dropping one trailing separator before comparing. The
        // repository path plus "/" comes back equal and is no change, while the path in capitals
        // stays different and counts as one.
        const bool changed = c.path.chopped(c.path.endsWith('/') ? 1 : 0) != repository;
        ScriptedMessages messages;
        frmSettings dialog;
        dialog.show();
        dialog.txtDBDir->setText(c.path);
        dialog.btnOK->click();
        EXPECT_EQ(storedKeys().size(), 8);
        EXPECT_FALSE(dialog.isVisible());
        if (changed) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.lastPrompt(), "Kavogen must now close before the settings will take effect.  "
                                             "Your new repository file will be loaded next time you open Kavogen");
            // The fixture's quitter only counts, so the test goes on after the program has been
            // told to end.
            EXPECT_EQ(programQuits, 1);
            EXPECT_EQ(GetSetting("InternalDBPath"), c.path);
            EXPECT_EQ(gInternalDBPath, repository) << "the running program keeps its repository";
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_EQ(programQuits, 0);
        }
    }
}

TEST_F(Settings, CancelAndEscWriteNothing)
{
    for (bool escape : {false, true}) {
        frmSettings dialog;
        dialog.show();
        dialog.txtDBDir->setText("/elsewhere.dat");
        // The box is clicked as well as the path changed, so both kinds of input are shown to be
        // dropped on Cancel and Esc.
        dialog.chkRecycle->click();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.btnCancel->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(storedKeys().isEmpty());
    }
}

TEST_F(Settings, BrowsingForTheRepositoryTakesOnlyARepository)
{
    const QString other = makeRepository("Other.dat");
    const QString text = writeFile("notes.txt", "text");
    const QString foreign = makeForeignDatabase("foreign.db");
    struct Case { const char *name; QString pick; bool taken; bool message; };
    // A blank name is treated like a cancelled picker: the old path stays and no message appears.
    // Only a real pick that fails the check is reported.
    const Case cases[] = {
        {"cancelled", QString(), false, false},
        {"blank name", "  ", false, false},
        {"text file", text, false, true},
        {"database without the repository's tables", foreign, false, true},
        {"missing file", inProgramFolder("missing.dat"), false, true},
        {"another repository", other, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        ScriptedPicker picker;
        // The answer is queued before the click, because the dialog asks the picker while the
        // click is being handled.
        picker.answer(c.pick);
        frmSettings dialog;
        dialog.btnBrowseDB->click();
        EXPECT_EQ(picker.captions(), QStringList{"Select your Kavo Internal Database File:"});
        EXPECT_EQ(dialog.txtDBDir->text(), c.taken ? c.pick : repository);
        ASSERT_EQ(messages.messages().size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(messages.lastPrompt(), "The file you have selected is not a valid Kavo Internal Database.");
        }
    }
    // SQLite can create a file that is not there when it opens it, so this makes sure that
    // checking a missing file leaves none behind.
    EXPECT_FALSE(QFileInfo::exists(inProgramFolder("missing.dat")));
}

TEST_F(Settings, FolderButtonsPutTheChosenFolderInTheirBox)
{
    // The answers are used up in the order given, one for each browse; the null one in the middle
    // stands for a cancelled picker.
    ScriptedPicker picker;
    picker.answer("/srv/kavo/templates");
    picker.answer(QString());
    picker.answer("/srv/kavo/scripts");
    frmSettings dialog;
    dialog.btnBrowseTemplate->click();
    EXPECT_EQ(dialog.txtTemplateDir->text(), "/srv/kavo/templates");
    dialog.btnBrowseTemplate->click();
    EXPECT_EQ(dialog.txtTemplateDir->text(), "/srv/kavo/templates") << "a cancelled browse changes nothing";
    dialog.btnbtnBrowseScript->click();
    EXPECT_EQ(dialog.txtScriptDir->text(), "/srv/kavo/scripts");
    // Browsing fills the boxes only. Nothing is stored until OK is pressed.
    EXPECT_TRUE(storedKeys().isEmpty());
}

TEST_F(Settings, TheTemplateEditorBoxShowsBrowsesAndSavesTheEditorProgram)
{
    // Stored before the dialog is built, so that the box has a saved value to show.
    SaveSetting(TemplateEditorSetting, "/usr/bin/kate");
    ScriptedMessages messages;
    {
        frmSettings dialog;
        EXPECT_EQ(dialog.txtTemplateEditor->text(), "/usr/bin/kate");
        dialog.show();
        screenshotIfAsked(dialog, "settings-template-editor");
        dialog.txtTemplateEditor->clear();
        // The blanks typed around the path are gone from the stored value, "/usr/bin/gedit".
        QTest::keyClicks(dialog.txtTemplateEditor, "  /usr/bin/gedit ");
        dialog.btnOK->click();
        EXPECT_EQ(GetSetting(TemplateEditorSetting), "/usr/bin/gedit");
    }
    // The cancelled case expects the editor saved above, not the one picked in the round before
    // it, because that round never pressed OK.
    struct Case { const char *name; QString pick, shown; };
    const Case cases[] = {
        {"a program picked", "/opt/My Editor/edit", "/opt/My Editor/edit"},
        {"cancelled", QString(), "/usr/bin/gedit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPicker picker;
        picker.answer(c.pick);
        frmSettings dialog;
        dialog.btnBrowseEditor->click();
        EXPECT_EQ(picker.captions(), QStringList{SelectTemplateEditorCaption});
        EXPECT_EQ(dialog.txtTemplateEditor->text(), c.shown);
    }
    // An emptied box gives the template back to the desktop's program.
    frmSettings dialog;
    dialog.txtTemplateEditor->clear();
    dialog.btnOK->click();
    EXPECT_EQ(GetSetting(TemplateEditorSetting), "");
    // One recorder covers the whole test, so this holds for both presses of OK: changing the
    // editor brings no message.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}

TEST_F(Settings, ANewTemplatesFolderGetsTheBuiltInTemplateFiles)
{
    // Nothing creates this folder beforehand, so OK has to make it as well as fill it.
    const QString folder = inProgramFolder("My Templates");
    ScriptedMessages messages;
    frmSettings dialog;
    dialog.txtTemplateDir->setText(folder);
    dialog.btnOK->click();
    EXPECT_EQ(messages.lastPrompt(), ReloadTemplatesMessage);
    // Comparing with the number of built-in templates, not a fixed figure, keeps the test valid
    // when templates are added or removed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), TemplateText().Count());
}
