// The connection-string dialog: composes a connection string for a SQLite file, an ODBC driver
// or an ODBC data source, or lets the user edit the string as text, and tests it. Passwords are
// typed into a masked box and never appear in the dialog's lists or text.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

class frmDataLink : public QDialog
{
    Q_OBJECT

public:
    // The pages, in the order of cboProvider.
    enum Page { SqlitePage, DriverPage, DataSourcePage, TextPage };

    explicit frmDataLink(QWidget *parent = nullptr);

    // Shows connectionString on the page that can hold it; false when the string names a
    // provider the dialog does not offer (the dialog is then left as it was).
    bool setConnectionString(const QString &connectionString);
    // The connection string the pages compose.
    QString connectionString() const;

    QComboBox *cboProvider = nullptr;
    QStackedWidget *stkPages = nullptr;
    QLineEdit *txtFile = nullptr;
    QPushButton *btnBrowse = nullptr;
    QComboBox *cboDriver = nullptr;
    QLineEdit *txtServer = nullptr;
    QLineEdit *txtPort = nullptr;
    QLineEdit *txtDatabase = nullptr;
    QComboBox *cboDataSource = nullptr;
    QPlainTextEdit *txtConnectionString = nullptr;
    QLabel *lblUser = nullptr;
    QLineEdit *txtUser = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *btnTest = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void cboProvider_Click();
    void btnBrowse_Click();
    void btnTest_Click();

private:
    void buildControls();
    void connectHandlers();
    void fillOdbcLists();
    QWidget *addPage();
    QLineEdit *addField(QWidget &page, const QString &caption, int row);

    QString m_passwordKey = QStringLiteral("PWD");
};

inline const QString DataLinkTitle = QStringLiteral("Connection String");
inline const QString TestSucceededMessage = QStringLiteral("Test connection succeeded.");
inline const QString TestFailedMessage = QStringLiteral("Test connection failed:");

// Shows the dialog for a new connection: the composed string, or the empty text when the user
// cancels or anything fails.
QString PromptNewConnectionString();
// Shows the dialog on connectionString: the edited string when the user confirms, the
// argument unchanged when the user cancels, "ERROR" when the dialog cannot read the string
// or anything fails.
QString PromptEditConnectionString(const QString &connectionString);
