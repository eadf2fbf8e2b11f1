// The validator editor: creates, edits or deletes one validator of a database object, a named
// rule with an error text and conditions that compare a column with another column or a value.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class SpreadGrid;

inline const QString ValidatorCaption = QStringLiteral("Update Validators");

// The help topic F1 opens in this window (validators).
inline constexpr int ValidatorHelpContext = 1720;

class frmNewValidator : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewValidator(QWidget *parent = nullptr);

    // Opens the editor on the validator of the object (an empty name: a new one), modally with
    // owner as its owner. True when the user saved or deleted it.
    static bool edit(QWidget *owner, const QString &connection, const QString &tableName, const QString &validator);

    // Set by the caller before Form_Load.
    QString mstrConnection;
    QString mstrTableName;
    QString mstrValidator;
    // The object's column names joined by TAB; set when the grid is prepared.
    QString mstrToColumnList;

    QLabel *lblSelectedConnection = nullptr;
    QLabel *lblSelectedTable = nullptr;
    QTabWidget *tabValidator = nullptr;
    QLineEdit *txtValidator = nullptr;
    QPlainTextEdit *txtValidatorErrorText = nullptr;
    SpreadGrid *spdColumn = nullptr;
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

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void LoadColumnArray();
    void LoadRelatedArrays();
    void ProcessLinks();
    void cmdMoveRow_Click(bool down);

    QStringList m_columns;           // the object's columns in Sequence order
    QList<QStringList> m_conditions; // stored: and/or, column, operator, related column or value
};
