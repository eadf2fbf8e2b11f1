// The about box: the program's title and version, and a button that starts the desktop's
// system information program when one is configured.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *Picture1 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();

    void reject() override;

private:
    void buildControls();
    void connectHandlers();
    void RunSystemInformation();
};

// The settings key naming the system information program (a path or a program on the PATH).
inline const QString SystemInfoProgramKey = QStringLiteral("SystemInfoProgram");
inline const QString SystemInfoUnavailableMessage = QStringLiteral("System Information Is Unavailable At This Time");
