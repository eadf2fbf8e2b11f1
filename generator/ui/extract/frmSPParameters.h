// The stored-procedure parameter window: the user enters the values to pass to a procedure's
// input parameters before an extraction runs it, or skips the procedure. Values are stored as
// they are typed, per connection and procedure, so the next extraction offers them again.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class SpreadGrid;

class frmSPParameters : public QDialog
{
    Q_OBJECT

public:
    explicit frmSPParameters(QWidget *parent = nullptr);

    void setStoredProcedureName(const QString &name) { m_storedProcedureName = name; }
    void setConnection(const QString &connection) { m_connection = connection; }
    void setShowWarning(bool show) { m_showWarning = show; }
    bool Canceled() const { return m_canceled; }

    QLabel *lblProcName = nullptr;
    QLabel *lblPrompt = nullptr;
    SpreadGrid *spdParam = nullptr;
    QLabel *lblWarning = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void Form_Load();
    void Form_Activate();
    void spdParam_Change(int column, int row);
    void btnOK_Click();
    void btnCancel_Click();
    void Form_Resize();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void LoadParameterGrid();
    void Resize_spdParam();
    void finish(bool canceled);

    // The geometry at load (twips), below which the controls are never laid out.
    struct Layout
    {
        int width = 0, height = 0, gridWidth = 0, gridHeight = 0;
        int okLeft = 0, cancelLeft = 0, buttonTop = 0, warningTop = 0;
    };
    Layout m_load;
    bool m_layoutTaken = false;
    bool m_activated = false;
    QString m_storedProcedureName;
    QString m_connection;
    bool m_showWarning = false;
    bool m_canceled = true;
};

inline const QString SPParametersCaption = QStringLiteral("Extract Stored Procedure");
