// The query-name dialog: asks for the name a new stored query is saved under and refuses a name
// that is blank, holds a blank or a quote, or is taken by an object of the same connection.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

inline const QString QueryNameEmptyMessage = QStringLiteral("You must enter a Query name");
inline const QString QueryNameBlankMessage = QStringLiteral("Please remove the spaces from your Query name");
inline const QString QueryNameQuoteMessage = QStringLiteral("Please remove the ' character from your Query name");
inline const QString QueryNameTakenMessage =
    QStringLiteral("You already have a Table, View or Query with that name, please choose another");

class frmNewQuery : public QDialog
{
    Q_OBJECT

public:
    inline static const QString Caption = QStringLiteral("Add a new Query.....");
    static constexpr int MaxNameLength = 75;

    explicit frmNewQuery(QWidget *parent = nullptr);

    QString ConnectionName;
    // The accepted name; empty while none was accepted (the dialog was cancelled).
    QString QueryName() const { return m_QueryName; }

    // Why name cannot be the name of a new query of connection (the refusal's message, checked
    // in the dialog's order), or the empty text when it can.
    static QString refusalOf(const QString &connection, const QString &name);

    QLabel *Label1 = nullptr;
    QLineEdit *txtQueryName = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void btnOK_Click();
    void btnCancel_Click();
    void txtQueryName_GotFocus();

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectHandlers();

    QString m_QueryName;
};
