// The new-project dialog: asks for a project's name and description, checks them, creates the
// project with its four default deployment folders and opens it in the main window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The help topic F1 opens in this window (projects).
inline constexpr int NewProjectHelpContext = 1100;

class frmNewProject : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewProject(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *txtProjectName = nullptr;
    QLabel *Label2 = nullptr;
    QPlainTextEdit *txtDescription = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void btnOK_Click();
    void btnCancel_Click();

    void reject() override;

    // The four deployment folders a new project starts with, below the user's home folder.
    static QStringList defaultDeploymentFolders(const QString &projectName);

private:
    void buildControls();
    void connectHandlers();
    void createProject(const QString &name);
};

inline const QString BlankProjectNameMessage = QStringLiteral("You must enter a project name");
inline const QString SymbolsInProjectNameMessage =
    QStringLiteral("Please remove any symbol characters from your project name");
inline const QString SymbolsInDescriptionMessage =
    QStringLiteral("Please remove any symbol characters from your project description");
inline const QString DuplicateProjectMessage =
    QStringLiteral("You already have a project with that name, please choose another");
// Typed as the name in April, it opens the picture window instead of creating a project.
inline const QString HiddenProjectPhrase = QStringLiteral("quokkabrightmoonfizz");
