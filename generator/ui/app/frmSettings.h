// The settings dialog: the repository file, the templates and scripts folders, the template
// editor program and the five switches of extraction and generation. Saving reloads the settings at once; a changed
// repository file ends the program so that the next start opens it.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The help topic F1 opens in this window (settings).
inline constexpr int SettingsHelpContext = 2100;

class frmSettings : public QDialog
{
    Q_OBJECT

public:
    explicit frmSettings(QWidget *parent = nullptr);

    QFrame *Line2 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtDBDir = nullptr;
    QPushButton *btnBrowseDB = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtTemplateDir = nullptr;
    QPushButton *btnBrowseTemplate = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtScriptDir = nullptr;
    QPushButton *btnbtnBrowseScript = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *txtTemplateEditor = nullptr;
    QPushButton *btnBrowseEditor = nullptr;
    QFrame *Line1 = nullptr;
    QCheckBox *chkSPExtract = nullptr;
    QCheckBox *chkSPNoUpdate = nullptr;
    QCheckBox *chkSPNoAsk = nullptr;
    QCheckBox *chkOverwriteAsk = nullptr;
    QCheckBox *chkRecycle = nullptr;
    QFrame *Line3 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void Form_Load();
    void btnBrowseDB_Click();
    void btnBrowseTemplate_Click();
    void btnbtnBrowseScript_Click();
    void btnBrowseEditor_Click();
    void btnOK_Click();
    void btnCancel_Click();

    void reject() override;

private:
    void buildControls();
    void connectHandlers();
    void browseFolderInto(QLineEdit &box, const QString &handler);
    void saveAndReload();

    // The repository path and templates folder as the dialog showed them when it loaded.
    QString m_initialDBPath;
    QString m_initialTemplateDir;
};

inline const QString BlankRepositoryPathMessage = QStringLiteral("You must enter an Kavo Internal Database path");
inline const QString RestartForRepositoryMessage =
    QStringLiteral("Kavogen must now close before the settings will take effect.  "
                   "Your new repository file will be loaded next time you open Kavogen");
inline const QString SelectTemplateEditorCaption = QStringLiteral("Select the program that edits templates:");
inline const QString ReloadTemplatesMessage = QStringLiteral(
    "You will need to click 'Reload Templates' in the template section to use the templates in the new directory");
