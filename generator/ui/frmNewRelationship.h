// The relationship editor: creates, edits or deletes one relationship of a schema object with a
// table, its type and cardinality, the column links that join the two and the output columns.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SpreadGrid;

inline const QString RelationshipCaption = QStringLiteral("Update Relationships");

// The help topic F1 opens in this window (relationships).
inline constexpr int RelationshipHelpContext = 1710;

class frmNewRelationship : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewRelationship(QWidget *parent = nullptr);

    // Opens the editor on the relationship of the parent object (an empty name: a new one),
    // modally with owner as its owner. True when the user saved or deleted it.
    static bool edit(QWidget *owner, const QString &connection, const QString &tableName,
                     const QString &relationship);

    // Set by the caller before Form_Load.
    QString mstrConnection;
    QString mstrTableName;
    QString mstrRelationship;
    // The related connection and table while the dialog is open.
    QString mstrRelatedConnection;
    QString mstrRelatedTable;

    QLabel *lblSelectedConnection = nullptr;
    QLabel *lblSelectedTable = nullptr;
    QTabWidget *tabRelationship = nullptr;
    QLineEdit *txtRelationship = nullptr;
    QComboBox *cboRelatedConnection = nullptr;
    QComboBox *cboRelatedTable = nullptr;
    QComboBox *cboRelationshipType = nullptr;
    QComboBox *cboRelationshipCardinality = nullptr;
    // Index 0: the link grid and its row buttons; 1: the output grid and its.
    SpreadGrid *spdColumn[2] = {};
    QPushButton *btnMoveUp[2] = {};
    QPushButton *btnMoveDown[2] = {};
    QPushButton *btnDeleteRow[2] = {};
    QPushButton *btnDelete = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void Form_Load();
    void btnOK_Click();
    void btnDelete_Click();
    void btnCancel_Click();
    void cboRelatedConnection_Click();
    void cboRelatedTable_Click();
    void btnMoveUp_Click(int Index);
    void btnMoveDown_Click(int Index);
    void btnDeleteRow_Click(int Index);

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void InitArrays();
    void InitRelatedArrays();
    QStringList LoadColumnArray(const QString &connection, const QString &object);
    void LoadTableDropdowns(const QString &connection);
    void LoadRelatedArrays();
    void ProcessLinks();
    void ProcessOutputs();
    void cmdMoveRow_Click(int Index, bool down);

    QStringList m_parentColumns;
    QStringList m_relatedColumns;
    QList<QStringList> m_links;   // parent column, operator, related column
    QList<QStringList> m_outputs; // parent column, related column
};
