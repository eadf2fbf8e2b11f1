// The question asked before a generated file overwrites an existing one (or before a stored
// procedure is run to read its result columns): Yes, Yes to All, No, No to All or Cancel.
#pragma once

#include "generator/engine/GenerationMonitor.h"

#include <QDialog>

class QLabel;
class QPushButton;

class frmOverwritePrompt : public QDialog
{
    Q_OBJECT

public:
    explicit frmOverwritePrompt(QWidget *parent = nullptr);

    // Asks about the existing file at path modally (with the normal pointer over a busy run).
    static OverwriteAnswer askAboutFile(const QString &path, QWidget *parent = nullptr);

    void setFileName(const QString &name) { m_fileName = name; }
    void setStoredProcedureName(const QString &name) { m_storedProcedureName = name; }
    // 6 Yes, 7 No, 2 Cancel; 0 when the window closed without a button.
    int ReturnCode() const { return m_returnCode; }
    bool ApplyToAll() const { return m_applyToAll; }

    QLabel *imgQuestion = nullptr;
    QLabel *lblMessage = nullptr;
    QPushButton *cmdYes = nullptr;
    QPushButton *cmdYesAll = nullptr;
    QPushButton *cmdNo = nullptr;
    QPushButton *cmdNoAll = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lblWarning = nullptr;

    void cmdCancel_Click();
    void cmdNo_Click();
    void cmdNoAll_Click();
    void cmdYes_Click();
    void cmdYesAll_Click();
    void Form_Activate();

    static const QString Caption;

protected:
    void showEvent(QShowEvent *event) override;
    // Esc answers Cancel, as the cancel button does; the close box leaves no answer.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    void connectHandlers();
    void answer(int returnCode, bool applyToAll);
    // Lays the controls out below a message of any length; the warning shows only when asked.
    void fitToTexts(int designedHeight, bool showWarning);

    QString m_fileName;
    QString m_storedProcedureName;
    int m_returnCode = 0;
    bool m_applyToAll = false;
};
