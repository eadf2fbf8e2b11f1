// The property and attribute editor: creates, edits, renames and deletes one definition of a
// global property, a table or column attribute or a code-mapping attribute, with its response
// kind (free text, a check box or a drop-down of fixed options).
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SpreadGrid;

inline const QString DescriptionAttributeMessage = QStringLiteral("The 'Description' attribute cannot be modifyied");
inline const QString AttributeExistsMessage = QStringLiteral("That attribute name already exists, please choose another");
inline constexpr int PropertyHelpContext = 1975;

class frmNewProperty : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewProperty(QWidget *parent = nullptr);

    // Opens the editor on the definition of that kind ("PROPERTY", "TABLE", "COLUMN" or
    // "CODEMAP"; an empty name: a new one), modally with owner as its owner. True when the user
    // saved or deleted it.
    static bool edit(QWidget *owner, const QString &attributeName, const QString &attributeType);

    // Set by the caller before Form_Load.
    QString mstrAttributeName;
    QString mstrAttributeType;

    QLabel *lblAttributeType = nullptr;
    QLineEdit *txtName = nullptr;
    QPlainTextEdit *txtDescription = nullptr;
    QCheckBox *chkRequired = nullptr;
    QGroupBox *frmResponse = nullptr;
    // 0 "Text", 1 "Checkbox", 2 "Dropdown".
    QRadioButton *optResponse[3] = {};
    SpreadGrid *spdList = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void Form_Load();
    void btnOK_Click();
    void btnDelete_Click();
    void btnCancel_Click();
    void optResponse_Click(int Index);

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void InitListGrid();
    void LoadListGrid(const QString &list);
    QString CreateListFromGrid() const;
};
