// The connection-string dialog and the two prompts that show it.
#include "platform/forms/frmDataLink.h"

#include "platform/forms/DialogLook.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcDrivers.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/UiHelpers.h"


#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Builds the connection dialog in code and turns its fields into a connection string and back. The
// index of cboProvider is the shared state: it picks the stacked page, decides which login fields
// show and selects the branch by which connectionString() composes its result. setConnectionString
// goes the other way, choosing a structured page only when that page can hold every key, and the
// text page otherwise. The two prompts at the end run the dialog modally, pass strings through a
// connection object and turn exceptions into return values.
const QString SqliteProvider = QStringLiteral("SQLite");
const QString OdbcProvider = QStringLiteral("MSDASQL");

bool isKey(const QString &key, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// True when every key of the string is one the page shows (the password goes to its own box).
bool onlyKeys(const ado::ConnectionString &text, std::initializer_list<const char *> names)
{
    // One key the page has no field for is enough to refuse it, since composing the string again
    // from the fields would drop that key. Provider is let through because connectionString()
    // writes it itself.
    for (const auto &pair : text.pairs()) {
        if (!isKey(pair.first, names) && !isKey(pair.first, {"Provider"}) && !ado::isPasswordKey(pair.first))
            return false;
    }
    return true;
}

// Selects text in the list, adding it first when the list does not hold it.
void selectOrAdd(QComboBox &list, const QString &text)
{
    // MatchFixedString ignores case, so a name that differs only in case selects the existing
    // entry and takes over the list's spelling.
    int index = list.findText(text, Qt::MatchFixedString);
    if (index < 0) {
        list.addItem(text);
        index = list.count() - 1;
    }
    list.setCurrentIndex(index);
}

// The pairs as one string, without a closing ";".
QString written(const ado::ConnectionString &text)
{
    QString out = text.toString();
    if (out.endsWith(QLatin1Char(';')))
        out.chop(1);
    return out;
}

} // namespace

// The order matters: the handlers and lists need the controls to exist. The combo box selected its
// first entry while it was being filled, before any handler was connected, so cboProvider_Click is
// called by hand to set the first page and login fields.
frmDataLink::frmDataLink(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(DataLinkTitle);
    buildControls();
    connectHandlers();
    fillOdbcLists();
    cboProvider_Click();
}

QWidget *frmDataLink::addPage()
{
    // A page's index in the stack is the order of the addPage calls, which must therefore follow
    // the Page enum.
    auto *page = new QWidget(stkPages);
    stkPages->addWidget(page);
    return page;
}

QLineEdit *frmDataLink::addField(QWidget &page, const QString &caption, int row)
{
    auto *label = new QLabel(caption, &page);
    useCaptionStyle(*label);
    // Rows are 420 twips (28 pixels) apart, so row 2 starts at 840. The caption sits 30 twips
    // lower than its box to line up with the text in it.
    placeTwips(*label, 0, row * 420 + 30, 1440, 285);
    auto *box = new QLineEdit(&page);
    placeTwips(*box, 1560, row * 420, 4200, 315);
    return box;
}

// Each control gets a parent, which deletes it, so the raw pointers in the class own nothing. The
// order of creation is also the default Tab order. The measures are multiples of 15 twips and so
// convert to whole pixels.
void frmDataLink::buildControls()
{
    applyDialogLook(*this, 6000, 4155);

    auto *lblProvider = new QLabel(QStringLiteral("Connect to:"), this);
    useCaptionStyle(*lblProvider);
    placeTwips(*lblProvider, 120, 150, 1440, 285);
    cboProvider = new QComboBox(this);
    // These entries must stay in the order of the Page enum, because the index is used directly as
    // the page number.
    cboProvider->addItems({QStringLiteral("SQLite database file"), QStringLiteral("ODBC driver"),
                           QStringLiteral("ODBC data source"), QStringLiteral("Connection string text")});
    placeTwips(*cboProvider, 1680, 120, 4200, 315);
    addSeparator(*this, 120, 5880, 555);

    stkPages = new QStackedWidget(this);
    placeTwips(*stkPages, 120, 675, 5760, 1665);

    QWidget *sqlite = addPage();
    txtFile = addField(*sqlite, QStringLiteral("Database file:"), 0);
    // Shortened from 4200 to 3000 twips, the box ends at 4560 and leaves a gap of 120 before the
    // Browse button at 4680. resize() takes pixels, hence the conversion.
    txtFile->resize(twipsToPixels(3000), txtFile->height());
    btnBrowse = new QPushButton(QStringLiteral("&Browse..."), sqlite);
    placeTwips(*btnBrowse, 4680, 0, 1080, 315);

    QWidget *driver = addPage();
    auto *lblDriver = new QLabel(QStringLiteral("Driver:"), driver);
    useCaptionStyle(*lblDriver);
    placeTwips(*lblDriver, 0, 30, 1440, 285);
    cboDriver = new QComboBox(driver);
    // Editable, so a driver that is not listed can be typed; connectionString() therefore reads
    // the current text and not the index.
    cboDriver->setEditable(true);
    placeTwips(*cboDriver, 1560, 0, 4200, 315);
    txtServer = addField(*driver, QStringLiteral("Server:"), 1);
    txtPort = addField(*driver, QStringLiteral("Port:"), 2);
    txtPort->resize(twipsToPixels(1200), txtPort->height());
    txtDatabase = addField(*driver, QStringLiteral("Database:"), 3);

    QWidget *dataSource = addPage();
    auto *lblDataSource = new QLabel(QStringLiteral("Data source:"), dataSource);
    useCaptionStyle(*lblDataSource);
    placeTwips(*lblDataSource, 0, 30, 1440, 285);
    cboDataSource = new QComboBox(dataSource);
    cboDataSource->setEditable(true);
    placeTwips(*cboDataSource, 1560, 0, 4200, 315);

    QWidget *text = addPage();
    auto *lblText = new QLabel(QStringLiteral("Connection string (password below):"), text);
    useCaptionStyle(*lblText);
    placeTwips(*lblText, 0, 0, 5760, 285);
    txtConnectionString = new QPlainTextEdit(text);
    txtConnectionString->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    placeTwips(*txtConnectionString, 0, 330, 5760, 1290);

    lblUser = new QLabel(QStringLiteral("User name:"), this);
    useCaptionStyle(*lblUser);
    placeTwips(*lblUser, 120, 2460, 1440, 285);
    txtUser = new QLineEdit(this);
    placeTwips(*txtUser, 1680, 2430, 4200, 315);
    lblPassword = new QLabel(QStringLiteral("Password:"), this);
    useCaptionStyle(*lblPassword);
    placeTwips(*lblPassword, 120, 2880, 1440, 285);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    placeTwips(*txtPassword, 1680, 2850, 4200, 315);

    addSeparator(*this, 120, 5880, 3375);
    btnTest = new QPushButton(QStringLiteral("&Test Connection"), this);
    placeTwips(*btnTest, 120, 3570, 1680, 375);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    placeTwips(*btnOK, 3240, 3570, 1260, 375);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    placeTwips(*btnCancel, 4620, 3570, 1260, 375);
}

void frmDataLink::connectHandlers()
{
    connect(cboProvider, &QComboBox::currentIndexChanged, this, [this] { cboProvider_Click(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(btnTest, &QPushButton::clicked, this, [this] { btnTest_Click(); });
    // OK accepts without checking the fields or testing the connection, so a caller can receive an
    // incomplete string.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDataLink::fillOdbcLists()
{
    // The drivers are added first, so they stay in their list when reading the data sources fails.
    // An exception other than ComError leaves the constructor.
    try {
        for (const ado::OdbcDriver &driver : ado::odbcDrivers())
            cboDriver->addItem(driver.name);
        for (const ado::OdbcDataSource &source : ado::odbcDataSources())
            cboDataSource->addItem(source.name);
    } catch (const ComError &) {
        // Without a driver manager the lists stay empty; names can still be typed.
    }
}

void frmDataLink::cboProvider_Click()
{
    const int page = cboProvider->currentIndex();
    // Switching only hides the other pages: their fields keep what was typed and show it again
    // when the user comes back.
    stkPages->setCurrentIndex(page);
    // A SQLite file has no login; the text page keeps the user name in the text.
    const bool login = page == DriverPage || page == DataSourcePage;
    lblUser->setVisible(login);
    txtUser->setVisible(login);
    lblPassword->setVisible(page != SqlitePage);
    txtPassword->setVisible(page != SqlitePage);
}

void frmDataLink::btnBrowse_Click()
{
    const QString file = seams::filePicker().openFile(this, QStringLiteral("Select a SQLite database file"),
                                                      txtFile->text(),
                                                      QStringLiteral("SQLite databases (*.db *.sqlite *.sqlite3 *.dat);;All files (*)"));
    // An empty name means no file was chosen, and the earlier path stays.
    if (!file.isEmpty())
        txtFile->setText(file);
}

void frmDataLink::btnTest_Click()
{
    try {
        ado::Connection connection;
        connection.setConnectionTimeout(10);
        // Declared inside the try block so that the normal pointer is back before any message box
        // opens, on success and on failure alike.
        WaitCursor wait;
        connection.open(connectionString());
        connection.close();
    } catch (const ComError &e) {
        MsgBox(TestFailedMessage + vbCrLf + vbCrLf + e.description(), vb::Exclamation, DataLinkTitle);
        return;
    } catch (const std::exception &e) {
        MsgBox(TestFailedMessage + vbCrLf + vbCrLf + QString::fromUtf8(e.what()), vb::Exclamation, DataLinkTitle);
        return;
    }
    MsgBox(TestSucceededMessage, vb::Information, DataLinkTitle);
}

bool frmDataLink::setConnectionString(const QString &text)
{
    const ado::ConnectionString parsed(text);
    const ado::ProviderKind provider = ado::providerKindOf(parsed);
    const bool sqlite = provider == ado::ProviderKind::SqliteFile;
    // This test comes before the first change to a control, so a refused string leaves the fields
    // alone.
    if (!sqlite && provider != ado::ProviderKind::Odbc)
        return false;

    txtPassword->clear();
    for (const auto &pair : parsed.pairs()) {
        if (ado::isPasswordKey(pair.first)) {
            // The key is remembered as it was spelled, so a string that came with Password= is
            // written back with Password= and not with the default PWD=. If several password keys
            // occur, the last one wins.
            m_passwordKey = pair.first;
            txtPassword->setText(pair.second);
        }
    }
    txtUser->setText(parsed.value(QStringLiteral("UID")));

    // The text page is the fallback. DSN=Sales;UID=ann fits the data source page, but with Port=5
    // added it goes to the text page, where the extra key stays visible. A string with both Driver
    // and DSN also ends there, as neither page accepts the other's key.
    int page = TextPage;
    if (sqlite && onlyKeys(parsed, {"Data Source"})) {
        page = SqlitePage;
        txtFile->setText(parsed.value(QStringLiteral("Data Source")));
    } else if (!sqlite && parsed.contains(QStringLiteral("Driver"))
               && onlyKeys(parsed, {"Driver", "Server", "Port", "Database", "UID"})) {
        page = DriverPage;
        selectOrAdd(*cboDriver, parsed.value(QStringLiteral("Driver")));
        txtServer->setText(parsed.value(QStringLiteral("Server")));
        txtPort->setText(parsed.value(QStringLiteral("Port")));
        txtDatabase->setText(parsed.value(QStringLiteral("Database")));
    } else if (!sqlite && parsed.contains(QStringLiteral("DSN")) && onlyKeys(parsed, {"DSN", "UID"})) {
        page = DataSourcePage;
        selectOrAdd(*cboDataSource, parsed.value(QStringLiteral("DSN")));
    }
    if (page == TextPage) {
        ado::ConnectionString withoutPassword = parsed;
        withoutPassword.remove(QStringLiteral("PWD"));
        withoutPassword.remove(QStringLiteral("Password"));
        txtConnectionString->setPlainText(written(withoutPassword));
    }
    cboProvider->setCurrentIndex(page);
    // setCurrentIndex signals only a change of index, so the handler is called directly for the
    // case where the page was already selected.
    cboProvider_Click();
    return true;
}

QString frmDataLink::connectionString() const
{
    ado::ConnectionString result;
    // A blank field leaves its key out altogether: an empty port box gives no Port= in the string.
    // Blanks around a value are cut off.
    auto setIfGiven = [&](const QString &key, const QString &value) {
        if (!value.trimmed().isEmpty())
            result.set(key, value.trimmed());
    };
    switch (cboProvider->currentIndex()) {
    case SqlitePage:
        result.set(QStringLiteral("Provider"), SqliteProvider);
        result.set(QStringLiteral("Data Source"), txtFile->text().trimmed());
        // Returns before the password step, because the hidden password box may still hold text
        // typed while another page was shown.
        return written(result);
    case DriverPage:
        result.set(QStringLiteral("Provider"), OdbcProvider);
        setIfGiven(QStringLiteral("Driver"), cboDriver->currentText());
        setIfGiven(QStringLiteral("Server"), txtServer->text());
        setIfGiven(QStringLiteral("Port"), txtPort->text());
        setIfGiven(QStringLiteral("Database"), txtDatabase->text());
        setIfGiven(QStringLiteral("UID"), txtUser->text());
        break;
    case DataSourcePage:
        result.set(QStringLiteral("Provider"), OdbcProvider);
        setIfGiven(QStringLiteral("DSN"), cboDataSource->currentText());
        setIfGiven(QStringLiteral("UID"), txtUser->text());
        break;
    default:
        // Line breaks are removed without putting a blank in their place, so Server=a; and Port=1
        // on two lines become Server=a;Port=1.
        result = ado::ConnectionString(txtConnectionString->toPlainText().remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed());
        // A password typed into the text itself is kept as typed; the page shows a loaded
        // string without its password, which then comes from the masked box.
        if (result.contains(QStringLiteral("PWD")) || result.contains(QStringLiteral("Password")))
            return written(result);
        break;
    }
    // The password is taken as typed: blanks may belong to it.
    if (!txtPassword->text().isEmpty())
        result.set(m_passwordKey, txtPassword->text());
    return written(result);
}

namespace {

// The string as a connection object hands it back.
QString throughConnection(const QString &text)
{
    ado::Connection connection;
    connection.setConnectionString(text);
    return connection.connectionString();
}

} // namespace

QString PromptNewConnectionString()
{
    // The try block also covers building the dialog. The caller gets the same empty text for a
    // cancel and for a failure and cannot tell them apart.
    try {
        frmDataLink dialog;
        if (seams::runModal(dialog) != QDialog::Accepted)
            return QString();
        return throughConnection(dialog.connectionString());
    } catch (...) {
        return QString();
    }
}

QString PromptEditConnectionString(const QString &connectionString)
{
    try {
        frmDataLink dialog;
        // The string is loaded before the dialog is shown, so a provider it does not offer gives
        // ERROR without a window appearing.
        if (!dialog.setConnectionString(throughConnection(connectionString)))
            return QStringLiteral("ERROR");
        // Cancelling returns the argument itself and not the form that went through the connection
        // object, so the caller's text cannot change.
        if (seams::runModal(dialog) != QDialog::Accepted)
            return connectionString;
        return throughConnection(dialog.connectionString());
    } catch (...) {
        return QStringLiteral("ERROR");
    }
}
