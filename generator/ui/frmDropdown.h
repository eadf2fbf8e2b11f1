// The lookup editor: defines, changes or removes where the values offered for one column come
// from, a fixed list of keys and display values or another table of a project connection.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpreadGrid;

inline const QString DropdownCaption = QStringLiteral("Define Lookup");

// The help topic F1 opens in this window (lookups).
inline constexpr int DropdownHelpContext = 1730;

class frmDropdown : public QDialog
{
    Q_OBJECT

public:
    explicit frmDropdown(QWidget *parent = nullptr);

    // Opens the editor on the lookup of the column, modally with owner as its owner. True when
    // the user saved or removed it.
    static bool edit(QWidget *owner, const QString &connection, const QString &tableName, const QString &column);

    // Set by the caller before Form_Load.
    QString strSelectedConnection;
    QString strSelectedTable;
    QString strSelectedColumn;
    // The stored lookup while the dialog is open.
    QString strRelatedConnection;
    QString strRelatedTable;
    QString strRelatedColumn;
    QString strDisplayColumn;
    QString strLookupDataSource;
    QString strRelatedParameterColumn;
    QString strRelatedParameterValue;

    QLabel *lblSelectedConnection = nullptr;
    QLabel *lblSelectedTable = nullptr;
    QLabel *lblSelectedColumn = nullptr;
    QRadioButton *optDatabase = nullptr;
    QRadioButton *optList = nullptr;
    QGroupBox *fraDatabaseLookup = nullptr;
    QComboBox *cboRelatedConnection = nullptr;
    QComboBox *cboRelatedTable = nullptr;
    QComboBox *cboRelatedColumn = nullptr;
    QComboBox *cboDisplayColumn = nullptr;
    QComboBox *cboRelatedParameterColumn = nullptr;
    QLineEdit *txtRelatedParameterValue = nullptr;
    QGroupBox *fraListLookup = nullptr;
    SpreadGrid *spdList = nullptr;
    QPushButton *btnDeleteRow = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void Form_Load();
    void btnOK_Click();
    void btnCancel_Click();
    void btnDelete_Click();
    void btnDeleteRow_Click();
    void btnMoveUp_Click();
    void btnMoveDown_Click();
    void cboRelatedConnection_Click();
    void cboRelatedTable_Click();
    void optDatabase_Click();
    void optList_Click();

    void reject() override;

private:
    void buildControls();
    void connectHandlers();
    void LoadTableDropdowns(const QString &connection);
    void LoadColumnDropdowns();
    void ProcessLookupList(const QString &connection, const QString &table, const QString &column);
    void cmdMoveRow_Click(bool down);
    void clearState();
};
