// The top-records dialog: the maximum number (or percentage) of records a query returns. Its Tag
// reads "CANCEL" when the user cancelled.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSelectTop : public QDialog
{
    Q_OBJECT
public:
    inline static const QString CancelTag = QStringLiteral("CANCEL");
    inline static const QString NotNumber = QStringLiteral("Please enter a valid number.");
    inline static const QString OutOfRange = QStringLiteral("Please enter a value between 0 and 100");

    explicit frmSelectTop(QWidget *parent = nullptr);

    QString Tag;
    QLabel *Label1;
    QLineEdit *txtValue;
    QCheckBox *chkPercent;
    QPushButton *cmdAccept;
    QPushButton *cmdCancel;

    // Trims the value; closes on an empty or acceptable value, else says why and stays open.
    void cmdAccept_Click();
    void cmdCancel_Click();
    // Esc and the close box cancel: the box may hold a value that was never checked.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

namespace modDVDemo {
// Asks the top-records value starting from Current ("", "25" or "25%"); the new value, or Current
// when the user cancels.
QString PromptTopRecords(const QString &Current);
} // namespace modDVDemo
