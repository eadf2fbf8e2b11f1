// The settings dialog.
#include "generator/ui/app/frmSettings.h"

#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMain.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainHelpKey.h"
#include "generator/ui/app/modMainProgramEnd.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainStartFiles.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/Settings.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Shows the program's settings for editing and, on OK, writes them to the settings store and
// reloads the globals from it. Form_Load fills the controls, the browse buttons change only the
// text boxes, and nothing is stored before saveAndReload. Switches travel as the texts 1 and 0,
// written by this helper and read by showSwitch. Form_Load also remembers the repository path and
// the templates folder, which saveAndReload compares with the edited text to choose between ending
// the program, showing a reminder and simply reloading.
QString switchText(const QCheckBox &box)
{
    return box.isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// A switch string as the store holds it, read as a whole number: 1 ticks the box.
void showSwitch(QCheckBox &box, const QString &value)
{
    // toInt() gives 0 for text that is no number, so an empty value, "0", "2" and "yes" all leave
    // the box unticked, while " 1 " ticks it.
    box.setChecked(value.trimmed().toInt() == 1);
}

// One trailing separator less, so that folders are stored the way the defaults are written.
QString withoutTrailingSeparator(const QString &text)
{
    // "/srv/templates/" becomes "/srv/templates". The size test keeps the root folder "/" from
    // turning into empty text, and "/srv//" loses just one separator.
    return text.size() > 1 && text.endsWith(QLatin1Char('/')) ? text.chopped(1) : text;
}

} // namespace

// The order is fixed: the control pointers are null until buildControls has run, and both later
// steps use them.
frmSettings::frmSettings(QWidget *parent) : QDialog(parent)
{
    buildControls();
    connectHandlers();
    Form_Load();
}

void frmSettings::buildControls()
{
    setWindowTitle(QStringLiteral("Kavo Settings"));
    applyDialogLook(*this, 7185, 6105);

    // The dialog is the parent of what these two helpers create, so Qt deletes the controls along
    // with it.
    auto textBox = [this](int left, int top, int width, int height) {
        auto *t = new QLineEdit(this);
        placeTwips(*t, left, top, width, height);
        return t;
    };
    auto button = [this](const QString &caption, int left, int top, int width, int height) {
        auto *b = new QPushButton(caption, this);
        placeTwips(*b, left, top, width, height);
        return b;
    };

    Line2 = addSeparator(*this, 120, 6960, 240);
    Label1 = addLabel(*this, QStringLiteral("Kavo Database Location:"), 135, 345, 2655, 255);
    txtDBDir = textBox(120, 585, 5775, 285);
    btnBrowseDB = button(QStringLiteral("Browse..."), 5985, 585, 975, 300);
    Label2 = addLabel(*this, QStringLiteral("Template Directory:"), 120, 1035, 2175, 255);
    txtTemplateDir = textBox(135, 1245, 5760, 300);
    btnBrowseTemplate = button(QStringLiteral("Browse..."), 6000, 1245, 975, 300);
    Label3 = addLabel(*this, QStringLiteral("Scripts Directory:"), 135, 1755, 1935, 375);
    txtScriptDir = textBox(120, 1980, 5775, 300);
    btnbtnBrowseScript = button(QStringLiteral("Browse..."), 6000, 1980, 975, 300);
    // The program that opens a template for editing; empty: the desktop's program for the file.
    Label4 = addLabel(*this, QStringLiteral("Template Editor (leave empty to use the desktop's program):"), 135, 2415,
                      5775, 255);
    txtTemplateEditor = textBox(120, 2655, 5775, 300);
    txtTemplateEditor->setPlaceholderText(QStringLiteral("The desktop's program for text files"));
    btnBrowseEditor = button(QStringLiteral("Browse..."), 6000, 2655, 975, 300);
    Line1 = addSeparator(*this, 120, 6960, 3270);
    chkSPExtract = addCheckBox(*this,
        QStringLiteral("Attempt to extract return values of stored procedures (this requires stored procedures to be executed)"),
        135, 3390, 6900, 375);
    chkSPNoUpdate = addCheckBox(*this,
        QStringLiteral("Only extract stored procedures that don't contain UPDATE, INSERT, DELETE or EXEC"),
        135, 3840, 6840, 420);
    chkSPNoAsk = addCheckBox(*this, QStringLiteral("Only enter stored procedure parameters once per stored procedure"),
                             135, 4320, 6855, 405);
    chkOverwriteAsk = addCheckBox(*this, QStringLiteral("Prompt before overwriting generated files"), 135, 4785, 6915, 300);
    chkRecycle = addCheckBox(*this, QStringLiteral("Send overwritten files to the recycle bin"), 135, 5100, 6915, 300);
    Line3 = addSeparator(*this, 90, 6930, 5460);
    btnOK = button(QStringLiteral("&Ok"), 3825, 5580, 1455, 375);
    btnOK->setDefault(true);
    btnCancel = button(QStringLiteral("&Cancel"), 5520, 5580, 1455, 375);

    // setTabOrder links two widgets at a time, so the 15 entries make 14 links. OK comes first in
    // the chain although it stands at the bottom of the window; a new control needs its place in
    // this list.
    const QList<QWidget *> tabOrder = {btnOK, txtDBDir, btnBrowseDB, txtTemplateDir, btnBrowseTemplate,
                                       txtScriptDir, btnbtnBrowseScript, txtTemplateEditor, btnBrowseEditor,
                                       chkSPExtract, chkSPNoUpdate, chkSPNoAsk, chkOverwriteAsk, chkRecycle, btnCancel};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void frmSettings::connectHandlers()
{
    setHelpKey(*this, SettingsHelpContext);
    connect(btnBrowseDB, &QPushButton::clicked, this, &frmSettings::btnBrowseDB_Click);
    connect(btnBrowseTemplate, &QPushButton::clicked, this, &frmSettings::btnBrowseTemplate_Click);
    connect(btnbtnBrowseScript, &QPushButton::clicked, this, &frmSettings::btnbtnBrowseScript_Click);
    connect(btnBrowseEditor, &QPushButton::clicked, this, &frmSettings::btnBrowseEditor_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmSettings::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmSettings::btnCancel_Click);
}

// Reads the globals that LoadSettings fills, so that must have run before the dialog is made.
void frmSettings::Form_Load()
{
    txtDBDir->setText(gInternalDBPath);
    txtTemplateDir->setText(gTemplateDir);
    txtScriptDir->setText(gScriptDir);
    // The template editor has no global here and is read straight from the store.
    txtTemplateEditor->setText(GetSetting(TemplateEditorSetting));
    // Taken from the boxes, since saveAndReload compares them with box text.
    m_initialDBPath = txtDBDir->text();
    m_initialTemplateDir = txtTemplateDir->text();
    showSwitch(*chkSPExtract, gExtractStoredProcs);
    showSwitch(*chkSPNoUpdate, gStoredProcNoUpdate);
    showSwitch(*chkSPNoAsk, gStoredProcNoAsk);
    showSwitch(*chkOverwriteAsk, gGenOverwriteAsk);
    showSwitch(*chkRecycle, gGenRecycle);
}

void frmSettings::btnBrowseDB_Click()
{
    try {
        const QString file = seams::filePicker().openFile(this, SelectRepositoryCaption, QString(), QString());
        if (file.trimmed().isEmpty())
            return;
        // Only a file that opens as a repository replaces the path. CanOpenDatabase turns its own
        // exceptions into false, so a bad file leads to the message and not to the catch below.
        if (CanOpenDatabase(BuildInternalConnectionString(file)))
            txtDBDir->setText(file);
        else
            MsgBox(NotARepositoryMessage, vb::Information);
    } catch (const std::exception &) {
        // A failing file dialog leaves the path as it was.
    }
}

// Shared by the two folder buttons; handler is the name of the calling button's method, passed on
// to guardHandler. A cancelled picker returns empty text and leaves the box unchanged.
void frmSettings::browseFolderInto(QLineEdit &box, const QString &handler)
{
    guardHandler(handler, QStringLiteral("frmSettings"), [&] {
        const QString folder = seams::filePicker().folder(this, QString(), QString());
        if (!folder.trimmed().isEmpty())
            box.setText(folder.trimmed());
    });
}

void frmSettings::btnBrowseTemplate_Click()
{
    browseFolderInto(*txtTemplateDir, QStringLiteral("btnBrowseTemplate_Click"));
}

void frmSettings::btnbtnBrowseScript_Click()
{
    browseFolderInto(*txtScriptDir, QStringLiteral("btnbtnBrowseScript_Click"));
}

void frmSettings::btnBrowseEditor_Click()
{
    guardHandler(QStringLiteral("btnBrowseEditor_Click"), QStringLiteral("frmSettings"), [&] {
        const QString program = seams::filePicker().openFile(this, SelectTemplateEditorCaption, QString(), QString());
        if (!program.trimmed().isEmpty())
            txtTemplateEditor->setText(program.trimmed());
    });
}

void frmSettings::btnOK_Click()
{
    // Ending the program travels as a ProgramEnded exception, caught outside guardHandler. It can
    // start in saveAndReload, or in LoadSettings when the user declines to choose a repository.
    // The settings are already stored by then, although the dialog closes as rejected.
    try {
        guardHandler(QStringLiteral("btnOK_Click"), QStringLiteral("frmSettings"), [&] {
            // Only the repository path must be filled in. A blank templates or scripts folder is
            // stored blank, and LoadSettings then replaces it with the default below the program
            // folder.
            if (txtDBDir->text().trimmed().isEmpty()) {
                MsgBox(BlankRepositoryPathMessage, vb::Information);
                return;
            }
            saveAndReload();
        });
    } catch (const ProgramEnded &) {
        QDialog::reject(); // the application is quitting
    }
}

void frmSettings::saveAndReload()
{
    // Trimmed in the boxes themselves, so the stored values and the comparisons below use the same
    // text.
    txtDBDir->setText(withoutTrailingSeparator(txtDBDir->text()));
    txtTemplateDir->setText(withoutTrailingSeparator(txtTemplateDir->text()));
    txtScriptDir->setText(withoutTrailingSeparator(txtScriptDir->text()));

    SaveSetting(InternalDBPathKey, txtDBDir->text());
    SaveSetting(TemplateDirKey, txtTemplateDir->text());
    SaveSetting(ScriptDirKey, txtScriptDir->text());
    SaveSetting(ExtractStoredProcsKey, switchText(*chkSPExtract));
    SaveSetting(StoredProcNoUpdateKey, switchText(*chkSPNoUpdate));
    SaveSetting(StoredProcNoAskKey, switchText(*chkSPNoAsk));
    SaveSetting(GenRecycleKey, switchText(*chkRecycle));
    SaveSetting(GenOverwriteAskKey, switchText(*chkOverwriteAsk));
    SaveSetting(TemplateEditorSetting, txtTemplateEditor->text().trimmed());

    // Tested after all settings are saved, so the next start finds them, and before LoadSettings.
    // Reloading here would point gInternalDBPath at the new file while the lock and the connection
    // string still belong to the old one, and CloseRepositoryAtExit would record the wrong file as
    // cleanly left.
    if (txtDBDir->text() != m_initialDBPath) {
        MsgBox(RestartForRepositoryMessage, vb::Information);
        EndProgram();
    }
    // The reload below changes the folder setting but does not read the templates again, hence the
    // reminder.
    if (txtTemplateDir->text() != m_initialTemplateDir)
        MsgBox(ReloadTemplatesMessage, vb::Information);
    // Must come before the next call, which needs the new gTemplateDir. If the repository file has
    // vanished, this also asks the user to locate one.
    LoadSettings();
    WriteMissingTemplateFiles(gTemplateDir);
    accept();
}

void frmSettings::btnCancel_Click()
{
    // Calls the base class directly, because the override below leads back here.
    QDialog::reject();
}

void frmSettings::reject()
{
    btnCancel_Click();
}
