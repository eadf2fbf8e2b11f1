// The connection window: adds a connection to the current project, changes a connection's
// string, or deletes a connection, and asks whether to extract from a saved connection.
#pragma once

#include "platform/ado/ConnectionString.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The help topic F1 opens in this window (connections).
inline constexpr int ConnectionHelpContext = 1200;

class frmNewConnection : public QDialog
{
    Q_OBJECT

public:
    // Set ConnectionToEdit before Form_Load (empty: a new connection).
    explicit frmNewConnection(const QString &connectionToEdit = QString(), QWidget *parent = nullptr);

    QString ConnectionToEdit;
    bool ExtractNow = false;

    QLineEdit *txtConnection = nullptr;
    QPlainTextEdit *txtConStr = nullptr;
    QComboBox *cboConnectionType = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnConnection = nullptr;

    void Form_Load();
    void btnConnection_Click();
    void btnOK_Click();
    void btnDelete_Click();
    void btnCancel_Click();
    void txtConnection_GotFocus();
    void txtConStr_GotFocus();

    // The connection string in the box, with the passwords the box masks put back.
    QString connectionStringText() const;
    // True when the box holds a mask that stands for no stored password (one typed, or moved
    // to another key); such a string is never stored or handed on.
    bool hasStrayPasswordMask() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    // Shows a connection string with its passwords masked.
    void showConnectionString(const QString &connectionString);
    // Puts the keyboard on the connection's name, selected, after the name was refused.
    void returnToName();

    ado::HiddenPasswords m_hiddenPasswords; // the masked passwords with their keys, in order
};

inline const QString NewConnectionCaption = QStringLiteral("Update Connections");
inline const QString StrayPasswordMaskMessage = QStringLiteral(
    "The connection string holds a password shown as ******** that stands for no stored password (it was typed, "
    "or its key was changed).\r\n\r\nType the password itself in place of the asterisks, then try again.");
inline const QString NoConnectionNameMessage = QStringLiteral("You must enter a connection name");
inline const QString ConnectionNameSpacesMessage = QStringLiteral("Please remove any spaces from your connection name");
inline const QString ConnectionNameSymbolsMessage =
    QStringLiteral("Please remove any symbol characters from your connection name");
inline const QString NoConnectionStringMessage = QStringLiteral("You must enter a connection string");
inline const QString ConnectionExistsMessage = QStringLiteral("You already have a connection with that name");
inline const QString ExtractNowQuestion = QStringLiteral("Do you wish to extract from this connection?");
inline const QString DeleteConnectionQuestion = QStringLiteral("Are you sure you wish to delete this connection?");
QString changeConnectionStringWarning();
QString websiteAccessNote();
QString integratedSecurityNote();

// The first message the OK button's checks give for a name and a string, or the empty text.
QString connectionInputError(const QString &name, const QString &connectionString);
