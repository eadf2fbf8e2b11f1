// The settings dialog.
#include "generator/core/frmSettings.h"

#include "generator/core/modGlobals.h"
#include "generator/core/modMain.h"
#include "generator/core/modMainDialogLook.h"
#include "generator/core/modMainProgramEnd.h"
#include "generator/core/modMainHandlerGuard.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/Settings.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString switchText(const QCheckBox &box)
{
    return box.isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// A switch string as the store holds it, read as a whole number: 1 ticks the box.
void showSwitch(QCheckBox &box, const QString &value)
{
    box.setChecked(value.trimmed().toInt() == 1);
}

// One trailing separator less, so that folders are stored the way the defaults are written.
QString withoutTrailingSeparator(const QString &text)
{
    return text.size() > 1 && text.endsWith(QLatin1Char('/')) ? text.chopped(1) : text;
}

} // namespace

frmSettings::frmSettings(QWidget *parent) : QDialog(parent)
{
    buildControls();
    connectHandlers();
    Form_Load();
}

void frmSettings::buildControls()
{
    setWindowTitle(QStringLiteral("Kavo Settings"));
    applyDialogLook(*this, 7185, 5370);

    auto textBox = [this](int left, int top, int width, int height) {
        auto *t = new QLineEdit(this);
        placeTwips(*t, left, top, width, height);
        return t;
    };
    auto button = [this](const QString &caption, int left, int top, int width, int height) {
        auto *b = new QPushButton(caption, this);
        b->setAutoDefault(false);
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
    Line1 = addSeparator(*this, 120, 6960, 2535);
    chkSPExtract = addCheckBox(*this,
        QStringLiteral("Attempt to extract return values of stored procedures (this requires stored procedures to be executed)"),
        135, 2655, 6900, 375);
    chkSPNoUpdate = addCheckBox(*this,
        QStringLiteral("Only extract stored procedures that don't contain UPDATE, INSERT, DELETE or EXEC"),
        135, 3105, 6840, 420);
    chkSPNoAsk = addCheckBox(*this, QStringLiteral("Only enter stored procedure parameters once per stored procedure"),
                             135, 3585, 6855, 405);
    chkOverwriteAsk = addCheckBox(*this, QStringLiteral("Prompt before overwriting generated files"), 135, 4050, 6915, 300);
    chkRecycle = addCheckBox(*this, QStringLiteral("Send overwritten files to the recycle bin"), 135, 4365, 6915, 300);
    Line3 = addSeparator(*this, 90, 6930, 4725);
    btnOK = button(QStringLiteral("&Ok"), 3825, 4845, 1455, 375);
    btnOK->setDefault(true);
    btnCancel = button(QStringLiteral("&Cancel"), 5520, 4845, 1455, 375);

    const QList<QWidget *> tabOrder = {btnOK, txtDBDir, btnBrowseDB, txtTemplateDir, btnBrowseTemplate,
                                       txtScriptDir, btnbtnBrowseScript, chkSPExtract, chkSPNoUpdate,
                                       chkSPNoAsk, chkOverwriteAsk, chkRecycle, btnCancel};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void frmSettings::connectHandlers()
{
    connect(btnBrowseDB, &QPushButton::clicked, this, &frmSettings::btnBrowseDB_Click);
    connect(btnBrowseTemplate, &QPushButton::clicked, this, &frmSettings::btnBrowseTemplate_Click);
    connect(btnbtnBrowseScript, &QPushButton::clicked, this, &frmSettings::btnbtnBrowseScript_Click);
    connect(btnOK, &QPushButton::clicked, this, &frmSettings::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmSettings::btnCancel_Click);
}

void frmSettings::Form_Load()
{
    txtDBDir->setText(gInternalDBPath);
    txtTemplateDir->setText(gTemplateDir);
    txtScriptDir->setText(gScriptDir);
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
        if (CanOpenDatabase(BuildInternalConnectionString(file)))
            txtDBDir->setText(file);
        else
            MsgBox(NotARepositoryMessage, vb::Information);
    } catch (const std::exception &) {
        // A failing file dialog leaves the path as it was.
    }
}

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

void frmSettings::btnOK_Click()
{
    try {
        guardHandler(QStringLiteral("btnOK_Click"), QStringLiteral("frmSettings"), [&] {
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

    if (txtDBDir->text() != m_initialDBPath) {
        MsgBox(RestartForRepositoryMessage, vb::Information);
        EndProgram();
    }
    if (txtTemplateDir->text() != m_initialTemplateDir)
        MsgBox(ReloadTemplatesMessage, vb::Information);
    LoadSettings();
    accept();
}

void frmSettings::btnCancel_Click()
{
    QDialog::reject();
}

void frmSettings::reject()
{
    btnCancel_Click();
}
