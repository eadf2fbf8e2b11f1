// The query parameter dialog: asks the value of one parameter of the query being run. Its Tag
// reads "CANCEL" when the user cancelled; closing it any other way than Accept counts as Cancel.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmParameter : public QDialog
{
    Q_OBJECT
public:
    inline static const QString CancelTag = QStringLiteral("CANCEL");

    explicit frmParameter(QWidget *parent = nullptr);

    QString Tag;
    QLabel *lblPrompt;
    QLineEdit *txtValue;
    QPushButton *cmdAccept;
    QPushButton *cmdCancel;

    void cmdAccept_Click();
    void cmdCancel_Click();
    // Esc and the close box cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
