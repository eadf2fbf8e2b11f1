// The new-project dialog.
#include "generator/ui/app/frmNewProject.h"

#include "generator/core/MainWindowServices.h"
#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/UILogicLayer.h"
#include "generator/ui/app/frmEasterEgg.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainHelpKey.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Checks a project's name and description, stores the new project in one repository transaction
// and hands its name to the main window. btnOK_Click runs the checks and stops at the first that
// fails, so createProject only ever sees input that passed them all. Storage goes through the
// global gUIDataLayer, which must be set before OK is pressed. The dialog is accepted only after
// the project is committed, so an accepted result means that it exists. Cancel and Esc both end in
// btnCancel_Click and store nothing.
frmNewProject::frmNewProject(QWidget *parent) : QDialog(parent)
{
    buildControls();
    connectHandlers();
}

void frmNewProject::buildControls()
{
    setWindowTitle(QStringLiteral("Add a new project....."));
    applyDialogLook(*this, 5430, 2595);

    Label1 = addLabel(*this, QStringLiteral("Enter a name for the project:"), 165, 90, 4185, 240);

    txtProjectName = new QLineEdit(this);
    txtProjectName->setMaxLength(30);
    placeTwips(*txtProjectName, 165, 315, 5115, 360);

    Label2 = addLabel(*this, QStringLiteral("Enter a description of the project:"), 165, 810, 4035, 270);

    txtDescription = new QPlainTextEdit(this);
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would be typed into the description and the keyboard could not move on to
    // OK.
    txtDescription->setTabChangesFocus(true);
    placeTwips(*txtDescription, 165, 1080, 5100, 885);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    placeTwips(*btnOK, 2820, 2115, 1125, 360);

    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    placeTwips(*btnCancel, 4185, 2100, 1095, 360);

    setTabOrder(txtProjectName, txtDescription);
    setTabOrder(txtDescription, btnOK);
    setTabOrder(btnOK, btnCancel);
}

// Uses the buttons and the description box directly, so buildControls must have run first.
void frmNewProject::connectHandlers()
{
    setHelpKey(*this, NewProjectHelpContext);
    connect(btnOK, &QPushButton::clicked, this, &frmNewProject::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmNewProject::btnCancel_Click);
    clickOnCtrlEnter(*txtDescription, *btnOK);
}

// For home folder /home/user and project Shop the list is /home/user/Kavogen/Build/Shop,
// /home/user/public_html/Shop, /home/user/Shop and /home/user/tmp. The last does not contain the
// project name, so projects share it. The order matters: createProject numbers the folders by
// position.
QStringList frmNewProject::defaultDeploymentFolders(const QString &projectName)
{
    const QString home = QDir::homePath();
    return {home + QStringLiteral("/Kavogen/Build/") + projectName,
            home + QStringLiteral("/public_html/") + projectName,
            home + QLatin1Char('/') + projectName,
            home + QStringLiteral("/tmp")};
}

void frmNewProject::btnOK_Click()
{
    guardHandler(QStringLiteral("btnOK_Click"), QStringLiteral("frmNewProject"), [&] {
        const QString name = txtProjectName->text();
        const QString description = txtDescription->toPlainText();
        // After a refusal the keyboard goes back to the field the message is about.
        const auto refuse = [](const QString &message, QWidget *field) {
            MsgBox(message, vb::Information);
            field->setFocus(Qt::OtherFocusReason);
        };
        // The trim serves this test only; the later steps get the name as typed.
        if (name.trimmed().isEmpty()) {
            refuse(BlankProjectNameMessage, txtProjectName);
            return;
        }
        // The match is exact and case-sensitive. In other months the same text passes on to the
        // checks below like an ordinary name.
        if (seams::clock().now().date().month() == 4 && name == HiddenProjectPhrase) {
            frmEasterEgg picture(this);
            seams::runModal(picture);
            txtProjectName->clear();
            return;
        }
        if (!HasNoIllegalChars(name)) {
            refuse(SymbolsInProjectNameMessage, txtProjectName);
            return;
        }
        if (!HasNoIllegalChars(description)) {
            refuse(SymbolsInDescriptionMessage, txtDescription);
            return;
        }
        if (gUIDataLayer->CheckProjectExists(name)) {
            refuse(DuplicateProjectMessage, txtProjectName);
            return;
        }
        // A project the repository refuses is not made: the dialog stays open with what was typed.
        if (!guardSave([&] { createProject(name); }))
            return;
        // Without a main window the project is still created, just not opened.
        if (MainWindowServices *window = mainWindow())
            window->setCurrentProject(name);
        accept();
    });
}

void frmNewProject::createProject(const QString &name)
{
    // One change: the project is stored whole or not at all. The data layer's current project
    // is held in memory as well, and a refusal puts that back by hand.
    const QString previous = gUIDataLayer->ProjectName();
    try {
        RepositoryTransaction transaction(gUIDataLayer->ConnectionString());
        // The calls after SetCurrentProject carry no project name, so the new project must be made
        // and made current before its details, folders and properties are written.
        gUIDataLayer->SetNewProject(name);
        gUIDataLayer->SetCurrentProject(name);
        gUIDataLayer->SetProjectDetails(txtDescription->toPlainText());
        const QStringList folders = defaultDeploymentFolders(name);
        // Deployment numbers start at 1 and list positions at 0: number 1 takes folders.at(0),
        // number 4 takes folders.at(3). Number 1, the Kavogen/Build folder, is then the selected
        // one.
        for (int index = 1; index <= folders.size(); ++index)
            gUIDataLayer->SetProjectDeployment(folders.at(index - 1), index);
        gUIDataLayer->SetProjectDeployment_Selected(1);
        gUIDataLayer->SetDefaultProperties();
        transaction.commit();
    } catch (...) {
        // The transaction object is already destroyed when this runs. Throwing on lets guardSave
        // report failure, so btnOK_Click returns before it opens the project.
        gUIDataLayer->setProjectName(previous);
        throw;
    }
}

void frmNewProject::btnCancel_Click()
{
    // The base class is named on purpose: a plain reject() would call the override below, which
    // calls this handler again without end.
    guardHandler(QStringLiteral("btnCancel_Click"), QStringLiteral("frmNewProject"), [&] { QDialog::reject(); });
}

void frmNewProject::reject()
{
    btnCancel_Click();
}
