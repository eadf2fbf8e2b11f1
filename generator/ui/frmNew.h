// The main window. This first form holds the project selector, the tables page's tree and the
// commands that reach the shell dialogs; the other pages join it with the main window's own work.
#pragma once

#include "generator/core/MainWindowServices.h"

#include <QMainWindow>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class KeyedTree;

class frmNew : public QMainWindow, public MainWindowServices
{
    Q_OBJECT

public:
    explicit frmNew(QWidget *parent = nullptr);
    ~frmNew() override;

    void Show() override;
    void setCurrentProject(const QString &projectName) override;
    void PageDisplay_Tables() override;
    QString currentProjectName() const override { return CurrentProjectName; }
    void setTableConnectionCaption(const QString &caption) override;
    QIcon listImage(const QString &key) const override;

    // The current project's name; empty when none is current.
    QString CurrentProjectName;

    QComboBox *cmdProject = nullptr;
    QPushButton *btnNewProject = nullptr;
    QLabel *lblTableConnection = nullptr;
    QLineEdit *txtTableNameFilter = nullptr;
    KeyedTree *tvwTables = nullptr;
    QPushButton *btnGo = nullptr;
    QPushButton *btnSettings = nullptr;
    QPushButton *btnExit = nullptr;
    QPushButton *btnAbout = nullptr;

    void Form_Load();
    void cmdProject_Click();
    void btnNewProject_Click();
    void btnSettings_Click();
    void btnAbout_Click();
    void btnExit_Click();

private:
    void buildControls();
    void connectHandlers();
    void reloadProjects();
};
