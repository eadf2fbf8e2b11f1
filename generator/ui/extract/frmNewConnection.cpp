// The connection window.
#include "generator/ui/extract/frmNewConnection.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/UILogicLayer.h"
#include "generator/ui/app/modMainHelpKey.h"
#include "platform/forms/frmDataLink.h"
#include "generator/core/modGlobals.h"
#include "platform/forms/DialogLook.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/UiHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Lets the user name a connection, enter or change its string, and store or delete it in the
// current project. The string takes one path: showConnectionString masks its passwords and keeps
// the real ones in m_hiddenPasswords, and connectionStringText puts them back when a handler needs
// the text. Handlers go through these two instead of touching the text of txtConStr themselves,
// and they refuse a mask without a stored password before storing the string or handing it on.
// ConnectionToEdit decides between a new connection and an existing one, whose name is fixed. The
// caller reads ExtractNow after the window has closed.
const QString Module = QStringLiteral("frmNewConnection");

// Runs a handler, showing the standard error box on failure; the window stays as it is.
template<typename Body>
void guarded(const QString &handler, Body &&body)
{
    guardHandler(handler, Module, std::forward<Body>(body));
}

// text without the clauses whose password is still shown masked, when the user has typed a
// password of his own into it: the typed one replaces the stored one, which is not put back
// beside it. Without a typed password the text is returned as it is.
QString withoutMasksBesideTypedPassword(const QString &text)
{
    // The clauses carry offsets into text, so the cuts below are made in the original string and
    // everything outside the removed clauses keeps its spelling, spacing and order.
    const QList<ado::ConnectionString::Clause> clauses = ado::ConnectionString::clauses(text);
    auto masked = [&](const ado::ConnectionString::Clause &clause) {
        // The raw slice is compared, not the parsed value; blanks around the asterisks do not
        // matter.
        return text.mid(clause.valueStart, clause.valueEnd - clause.valueStart).trimmed() == ado::PasswordMask;
    };
    // An empty password does not count as typed. With "Password=;" beside a masked clause the text
    // is returned unchanged, and the mask still stands for the stored password.
    const bool typed = std::any_of(clauses.begin(), clauses.end(), [&](const ado::ConnectionString::Clause &clause) {
        return ado::isPasswordKey(clause.key) && !clause.value.isEmpty() && !masked(clause);
    });
    if (!typed)
        return text;
    QString out;
    // The end of the text already dealt with: what lies before it has been copied to out or
    // dropped.
    qsizetype done = 0;
    for (const ado::ConnectionString::Clause &clause : clauses) {
        if (!ado::isPasswordKey(clause.key) || !masked(clause))
            continue;
        // The clause runs from its key (after the separators ending the clause before it)
        // through its own ";".
        qsizetype start = clause.valueStart;
        // Walks back from the value over the "=" and the key to just after the previous ";". The
        // limit at done keeps the walk out of text that an earlier pass has handled.
        while (start > done && text[start - 1] != QLatin1Char(';'))
            --start;
        // Blanks before the key stay with the text that is kept. If Pwd counts as a password key,
        // "Password=new; Pwd=********;Server=a" is cut from index 14, the "P" of Pwd, and becomes
        // "Password=new; Server=a".
        while (start < clause.valueStart && text[start].isSpace())
            ++start;
        // Taking the clause's own ";" along avoids leaving an empty clause behind. A last clause
        // may have none, hence the check against the size.
        qsizetype end = clause.valueEnd;
        if (end < text.size() && text[end] == QLatin1Char(';'))
            ++end;
        out += text.mid(done, start - done);
        done = end;
    }
    return out + text.mid(done);
}

} // namespace

QString changeConnectionStringWarning()
{
    return QStringLiteral("Warning: Changing your connection string will delete all settings you have made for your "
                          "current database.")
        + vbCrLf + vbCrLf + QStringLiteral("Are you sure you wish to continue?");
}

QString websiteAccessNote()
{
    return QStringLiteral("PLEASE NOTE: If you intend to connect to your Access Database through a website you must "
                          "ensure that the appropriate Internet Guest Account has write access to the directory and "
                          "that the .mdb file is located in");
}

QString integratedSecurityNote()
{
    return QStringLiteral("PLEASE NOTE: This connection string names no user. If your database server asks for a "
                          "login, any websites you generate will not be able to connect to your database unless the "
                          "account the web server runs under is given access to it.")
        + vbCrLf + vbCrLf
        + QStringLiteral("OR to avoid these problems press \"Change Connection String...\" and enter a user name and "
                         "password, so that the string holds them and the websites log in directly.");
}

// The order of the checks decides which message appears: a name of blanks only counts as missing,
// "My Shop" is refused for its space, and the string is looked at only once the name has passed.
// btnOK_Click compares the returned text with NoConnectionStringMessage to choose the box that
// gets the keyboard, so that constant must be returned unaltered.
QString connectionInputError(const QString &name, const QString &connectionString)
{
    if (name.trimmed().isEmpty())
        return NoConnectionNameMessage;
    if (name.contains(QLatin1Char(' ')))
        return ConnectionNameSpacesMessage;
    if (!HasNoIllegalChars(name))
        return ConnectionNameSymbolsMessage;
    if (connectionString.trimmed().isEmpty())
        return NoConnectionStringMessage;
    return QString();
}

frmNewConnection::frmNewConnection(const QString &connectionToEdit, QWidget *parent)
    : QDialog(parent), ConnectionToEdit(connectionToEdit)
{
    setWindowTitle(NewConnectionCaption);
    buildControls();
    connectHandlers();
    // Runs last because it fills the controls made above. If it fails, the error is shown and the
    // window still exists, with whatever had been filled in by then.
    guarded(QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

void frmNewConnection::buildControls()
{
    applyDialogLook(*this, 6255, 3780);

    auto *lblConnection = new QLabel(QStringLiteral("Enter a name for the connection:"), this);
    useCaptionStyle(*lblConnection);
    placeTwips(*lblConnection, 120, 120, 6015, 255);
    txtConnection = new QLineEdit(this);
    txtConnection->setMaxLength(30);
    placeTwips(*txtConnection, 120, 390, 3600, 315);

    auto *lblType = new QLabel(QStringLiteral("Connection Type:"), this);
    useCaptionStyle(*lblType);
    placeTwips(*lblType, 3960, 120, 2175, 255);
    cboConnectionType = new QComboBox(this);
    placeTwips(*cboConnectionType, 3960, 390, 2175, 315);

    auto *lblConStr = new QLabel(QStringLiteral("Connection String:"), this);
    useCaptionStyle(*lblConStr);
    placeTwips(*lblConStr, 120, 840, 6015, 255);
    txtConStr = new QPlainTextEdit(this);
    txtConStr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A connection string holds no tab: Tab moves on, as in every other box.
    txtConStr->setTabChangesFocus(true);
    placeTwips(*txtConStr, 120, 1110, 6015, 1335);

    btnConnection = new QPushButton(QStringLiteral("C&hange Connection String..."), this);
    placeTwips(*btnConnection, 3495, 2535, 2640, 375);

    addSeparator(*this, 120, 6135, 3030);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    placeTwips(*btnDelete, 120, 3195, 1260, 375);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    placeTwips(*btnOK, 3495, 3195, 1260, 375);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    placeTwips(*btnCancel, 4875, 3195, 1260, 375);

    // The tab order follows the work: name, type, string, change button, OK, Cancel. Delete comes
    // last although it stands at the left of the button row.
    setTabOrder(txtConnection, cboConnectionType);
    setTabOrder(cboConnectionType, txtConStr);
    setTabOrder(txtConStr, btnConnection);
    setTabOrder(btnConnection, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnDelete);
}

void frmNewConnection::connectHandlers()
{
    setHelpKey(*this, ConnectionHelpContext);
    connect(btnConnection, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("btnConnection_Click"), [this] { btnConnection_Click(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded(QStringLiteral("btnOK_Click"), [this] { btnOK_Click(); }); });
    connect(btnDelete, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("btnDelete_Click"), [this] { btnDelete_Click(); }); });
    connect(btnCancel, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("btnCancel_Click"), [this] { btnCancel_Click(); }); });
    // The filter brings the focus events of both boxes to eventFilter, which selects their text,
    // and the key presses of the string box for Ctrl+Tab.
    txtConnection->installEventFilter(this);
    txtConStr->installEventFilter(this);
    clickOnCtrlEnter(*txtConStr, *btnOK);
}

bool frmNewConnection::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+Tab leaves the string box as it leaves the grids, in both directions.
    if (watched == txtConStr && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
            // Going backwards can arrive as Backtab or as Tab with Shift held; both give false
            // here. Only a plain Tab key with Ctrl moves forward.
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            // Consumes the key, so that the text box does not act on it as well.
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtConnection)
            guarded(QStringLiteral("txtConnection_GotFocus"), [this] { txtConnection_GotFocus(); });
        else if (watched == txtConStr)
            guarded(QStringLiteral("txtConStr_GotFocus"), [this] { txtConStr_GotFocus(); });
    }
    // Focus events are passed on even after the text was selected, because the box still has to
    // handle them itself.
    return QDialog::eventFilter(watched, event);
}

void frmNewConnection::Form_Load()
{
    // Emptying the list first lets Form_Load run again without doubling the types.
    cboConnectionType->clear();
    for (auto types = gUIDataLayer->GetConnectionTypes(); !types.eof(); types.moveNext())
        cboConnectionType->addItem(types.field("ConnectType").toString());

    if (ConnectionToEdit.isEmpty()) {
        txtConnection->clear();
        showConnectionString(QString());
        txtConnection->setReadOnly(false);
        txtConnection->setEnabled(true);
        if (cboConnectionType->count() > 0)
            cboConnectionType->setCurrentIndex(0);
        btnDelete->setVisible(false);
        // A new connection has no stored details to look up and nothing to delete, so the rest of
        // the method is for existing ones.
        return;
    }
    txtConnection->setText(ConnectionToEdit);
    // The read-only state is more than display: btnOK_Click takes it as the sign of an existing
    // connection and skips the check for a duplicate name.
    txtConnection->setReadOnly(true);
    txtConnection->setEnabled(false);
    auto details = gUIDataLayer->GetConnectionDetails(ConnectionToEdit);
    if (!details.eof()) {
        showConnectionString(details.field("ConnectionString").toString());
        if (cboConnectionType->count() > 0)
            cboConnectionType->setCurrentIndex(0);
        // The first type was chosen just above as a fallback. findText gives -1 for a stored type
        // that the list does not hold, and the first entry then stays selected.
        const int stored = cboConnectionType->findText(details.field("ConnectionType").toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (stored >= 0)
            cboConnectionType->setCurrentIndex(stored);
    }
    btnDelete->setVisible(true);
}

void frmNewConnection::btnConnection_Click()
{
    // Checked before anything else, since the prompt below is given the real string and a leftover
    // mask would be handed on as if it were the password.
    if (hasStrayPasswordMask()) {
        MsgBox(StrayPasswordMaskMessage, vb::Exclamation);
        return;
    }
    if (connectionStringText().trimmed().isEmpty()) {
        showConnectionString(PromptNewConnectionString());
    } else if (ConnectionToEdit.isEmpty()
               || MsgBox(changeConnectionStringWarning(), vb::YesNo | vb::Question) == vb::Yes) {
        // Only a stored connection has settings that a new string would lose: a new one is
        // edited without the warning.
        QString edited = PromptEditConnectionString(connectionStringText());
        // The text "ERROR" is a signal, not a connection string: the editing prompt could not take
        // the present string, so the user is asked for a new one from the start.
        if (edited == QLatin1String("ERROR"))
            edited = PromptNewConnectionString();
        showConnectionString(edited);
    }
    // Read back from the box, so the notes below describe what it now holds. They also appear when
    // the user answered No above and the string is unchanged.
    const QString text = connectionStringText();
    if (text.trimmed().isEmpty())
        return;
    if (ado::providerKindOf(text) == ado::ProviderKind::JetOleDb)
        MsgBox(websiteAccessNote(), vb::Information);
    // A login named as ODBC names it ("UID=", keys in any case) is as good as "User ID=".
    static const QRegularExpression odbcUser(QStringLiteral("(^|;)\\s*UID\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
    // The pattern wants UID at the start of a clause: "Server=a; uid = bob" matches, while the UID
    // inside "Server=a;GUID=1" does not, as a letter and not a ";" or blank stands before it.
    if (!text.contains(QLatin1String("User ID=")) && !text.contains(odbcUser))
        MsgBox(integratedSecurityNote(), vb::Information);
}

void frmNewConnection::btnOK_Click()
{
    const QString name = txtConnection->text();
    // The unmasked string: from here to SetConnection this local copy holds the real passwords,
    // while the box goes on showing asterisks.
    QString connectionString = connectionStringText();
    const QString error = connectionInputError(name, connectionString);
    if (!error.isEmpty()) {
        MsgBox(error, vb::Information);
        // The keyboard goes back to what is to be put right.
        if (error == NoConnectionStringMessage)
            txtConStr->setFocus(Qt::OtherFocusReason);
        else
            returnToName();
        return;
    }
    // Must come before SetConnection, or the asterisks would be stored as the password.
    if (hasStrayPasswordMask()) {
        MsgBox(StrayPasswordMaskMessage, vb::Exclamation);
        return;
    }
    static const QString emptyPassword = QStringLiteral("Password=\"\";");
    if (connectionString.contains(emptyPassword)) {
        connectionString.remove(emptyPassword);
        // Shows the shortened string again so that the box and the stored text agree; this also
        // collects the hidden passwords afresh.
        showConnectionString(connectionString);
    }

    // Only a new connection is checked. An existing one is saved under its own name, which would
    // be found and refused each time.
    if (!txtConnection->isReadOnly() && gUIDataLayer->CheckConnectionExists(name)) {
        MsgBox(ConnectionExistsMessage, vb::Information);
        returnToName();
        return;
    }
    gUIDataLayer->SetConnection(name, connectionString, QStringLiteral("OLEDB"));
    // Asked after the connection is stored, so answering No loses only the extraction. If storing
    // fails, the handler's guard shows the error and accept is not reached, which leaves the
    // window open with the entries in it.
    ExtractNow = MsgBox(ExtractNowQuestion, vb::YesNo | vb::Question) == vb::Yes;
    accept();
}

void frmNewConnection::returnToName()
{
    txtConnection->setFocus(Qt::OtherFocusReason);
    txtConnection->selectAll();
}

void frmNewConnection::btnDelete_Click()
{
    if (MsgBox(DeleteConnectionQuestion, vb::YesNo | vb::Question, windowTitle()) != vb::Yes)
        return;
    {
        // The inner block ends the wait pointer before the window closes.
        WaitCursor wait;
        gUIDataLayer->DeleteCurrentProject(ConnectionToEdit);
    }
    // Closes with the same result as OK, but ExtractNow is still false, so a deletion does not ask
    // the caller for an extraction.
    accept();
}

void frmNewConnection::btnCancel_Click()
{
    reject();
}

void frmNewConnection::txtConnection_GotFocus()
{
    SelectAllText(*txtConnection);
}

void frmNewConnection::showConnectionString(const QString &connectionString)
{
    // Masking and collecting happen in one call, which keeps m_hiddenPasswords in step with the
    // masks on display. Setting the box's text by another way would leave the passwords of the
    // former string behind.
    txtConStr->setPlainText(ado::maskPasswords(connectionString, &m_hiddenPasswords));
}

QString frmNewConnection::connectionStringText() const
{
    // Masks beside a typed password are dropped first; otherwise the stored password would return
    // next to the one meant to replace it.
    return ado::unmaskPasswords(withoutMasksBesideTypedPassword(txtConStr->toPlainText()), m_hiddenPasswords);
}

bool frmNewConnection::hasStrayPasswordMask() const
{
    bool maskLeft = false;
    // Goes through the same steps as connectionStringText but keeps only the flag, so both judge
    // the same text.
    ado::unmaskPasswords(withoutMasksBesideTypedPassword(txtConStr->toPlainText()), m_hiddenPasswords, &maskLeft);
    return maskLeft;
}

void frmNewConnection::txtConStr_GotFocus()
{
    SelectAllText(*txtConStr);
}
