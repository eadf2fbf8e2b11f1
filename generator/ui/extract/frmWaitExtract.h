// The extraction progress window: runs one extraction of the current project when it is first
// shown, follows its progress and status, lets the user cancel it, then brings the project's
// schema errors, extraction time and default descriptions up to date and shows the outcome
// until the user closes it.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Extractor;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

class frmWaitExtract : public QDialog
{
    Q_OBJECT

public:
    explicit frmWaitExtract(QWidget *parent = nullptr);
    ~frmWaitExtract() override;

    // The objects to extract (TAB-separated connection, type, name triples; empty: every
    // object of every connection). Set before the window is shown.
    QString SelectedTables;

    // False when loading found no current project and unloaded the window: do not show it.
    bool Loaded() const { return m_loaded; }
    // True while the extraction runs.
    bool Running() const { return m_running; }

    QLabel *lblStatus = nullptr;
    QProgressBar *pbrExtract = nullptr;
    QPushButton *btnOK = nullptr;
    QCheckBox *chkCancel = nullptr;
    QLabel *picStart = nullptr;
    QLabel *picEnd = nullptr;
    QLabel *picFail = nullptr;

    void Form_Load();
    // Runs the extraction on the first call; later calls only beep.
    void Form_Activate();
    void btnOK_Click();
    void chkCancel_Click();
    void objKavoExtractor_PercentageChanged(qint16 percentage);
    void objKavoExtractor_StatusChanged(const QString &text);

public slots:
    // Escape and the close box cancel a running extraction instead of leaving it running
    // behind a hidden window; afterwards they close the window.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void runExtraction();
    void updateProjectAfterExtraction();
    // Makes the status as tall as its text needs, moving the controls below it down.
    void growStatusToItsText();

    std::unique_ptr<Extractor> objKavoExtractor;
    bool m_activated = false;
    bool m_running = false;
    bool m_loaded = true;
    bool m_activationQueued = false;
};

inline const QString WaitExtractCaption = QStringLiteral("Database extraction in progress");
inline const QString ProjectNotSetMessage = QStringLiteral("Project details not set!");
inline const QString NoSchemaExtractedCaption = QStringLiteral("< No schema has been extracted >");

// The trimmed name of the main window's current project; empty when none is current.
QString currentProjectName();
