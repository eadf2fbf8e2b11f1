// The modal window a generation run happens in: status text, progress bar, a Cancel button that
// ticks the cancel box the run reads, then success or failure until the user closes it.
#pragma once

#include "generator/engine/GenerationMonitor.h"

#include <QDialog>

#include <memory>

class Generator;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

class frmWaitGenerate : public QDialog, public GenerationMonitor
{
    Q_OBJECT

public:
    // projectName is the main window's current project; the run starts once the window shows.
    explicit frmWaitGenerate(const QString &projectName, QWidget *parent = nullptr);
    ~frmWaitGenerate() override;

    QLabel *picStart = nullptr;
    QLabel *picEnd = nullptr;
    QLabel *picFail = nullptr;
    // Shown instead of picEnd after a run that wrote files but left some objects or files out.
    QLabel *picWarn = nullptr;
    QLabel *lblStatus = nullptr;
    // What the run did, shown once it has ended: files written, what was not generated and why.
    QLabel *lblSummary = nullptr;
    // Holds lblSummary: however many lines it has, the window stays on the screen and they scroll.
    QScrollArea *scrSummary = nullptr;
    QProgressBar *pbrGenerate = nullptr;
    QCheckBox *chkCancel = nullptr;
    QPushButton *btnOK = nullptr;

    Generator *objKavoGenerator() const { return m_generator.get(); }
    // True once a run has written its output, all it could generate: not after a failure, a
    // cancel or a run that wrote nothing.
    bool Completed() const { return m_completed; }

    void Form_Activate();
    void btnOK_Click();
    void objKavoGenerator_PercentageChanged(qint16 Percentage);
    void objKavoGenerator_StatusChanged(const QString &Status);

    // GenerationMonitor
    int cancelValue() const override;
    void setCancelValue(int value) override;
    void showFileTypeIcon(const QString &outputFileName) override;
    OverwriteAnswer askOverwrite(const QString &path) override;

    static const QString Caption;
    static const QString SuccessText;
    static const QString FailureText;
    static const QString NoProjectText;

signals:
    // The text for the main window's last-generation label, after a successful run.
    void GenerationDateChanged(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void connectHandlers();
    void showFailure(const class ComError &error);
    // Failure picture, "Generation Failed.", an empty bar and the Close button.
    void showFailedState();
    // The run's own words on what it did, under the status.
    void showSummary();
    // Keeps the whole window, its buttons included, on the screen it is shown on.
    void fitOnScreen();

    QString m_projectName;
    std::unique_ptr<Generator> m_generator;
    bool m_running = false;
    bool m_completed = false;
    bool m_loadRefused = false;
};
