// The connection window: the order and texts of its input checks, saving a new or changed
// connection, the extraction question, the notes after choosing a string, deleting, and the
// keyboard: Tab through the string box and the buttons' access keys.
#include "generator/ui/extract/frmNewConnection.h"

#include "platform/ado/ConnectionString.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/frmDataLink.h"
#include "tests/generator/ui/extract/ExtractionWindowFixture.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

// Adds nothing of its own: the class gives the tests their suite name and the inherited SetUp,
// which has set the global data layer and main window before a test body builds its first window.
// TearDown takes both away again, so the windows are locals that end with the test body.
class frmNewConnectionTest : public ExtractionWindowTest
{
};

} // namespace

// Each refusal names the first failing check, and the keyboard, which pressed OK, goes back to what
// is to be put right: the name (selected, so typing replaces it) or the connection string.
TEST_F(frmNewConnectionTest, RefusesInvalidInputWithTheFirstFailingCheck)
{
    // Takes the name "Sales", so that the last case below passes the input checks and fails on the
    // duplicate.
    data.SetConnection("Sales", "DSN=sales", "OLEDB");
    struct Case { const char *name, *string, *message; bool backToName; };
    // The rows fix the order of the checks. "Sales Db" comes with an empty string and still gets
    // the message about spaces, so the name is checked before the string. A name of blanks counts
    // as missing, not as one with spaces, and the underscore of "Sales_2" is allowed. An empty
    // message stands for ConnectionExistsMessage.
    const Case cases[] = {
        {"  ", "DSN=x", "You must enter a connection name", true},
        {" Sales", "DSN=x", "Please remove any spaces from your connection name", true},
        {"Sales Db", "", "Please remove any spaces from your connection name", true},
        {"A&B", "DSN=x", "Please remove any symbol characters from your connection name", true},
        {"O'Neil", "DSN=x", "Please remove any symbol characters from your connection name", true},
        {"Sales_2", "  ", "You must enter a connection string", false},
        {"Sales", "DSN=x", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        frmNewConnection window;
        window.show();
        // Qt reports a focus widget just for the active window, so without this the focus checks
        // below would have nothing to compare.
        QApplication::setActiveWindow(&window);
        window.txtConnection->setText(c.name);
        window.txtConStr->setPlainText(c.string);
        window.btnOK->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Space presses the button that has the focus. The focus therefore starts on OK, and the
        // window itself must move it to the box at fault.
        QTest::keyClick(window.btnOK, Qt::Key_Space);
        QApplication::processEvents();
        // Exactly one message: the checks stop at the first failure. ASSERT also keeps the reads
        // of the last message below from running on an empty list.
        ASSERT_EQ(messages.messages().size(), 1);
        if (*c.message)
            EXPECT_EQ(messages.lastPrompt(), c.message);
        else
            EXPECT_EQ(messages.lastPrompt(), ConnectionExistsMessage);
        EXPECT_EQ(messages.messages().last().style, vb::Information);
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_EQ(QApplication::focusWidget(), c.backToName ? static_cast<QWidget *>(window.txtConnection)
                                                            : static_cast<QWidget *>(window.txtConStr));
        if (c.backToName) {
            EXPECT_EQ(window.txtConnection->selectedText(), window.txtConnection->text());
        }
    }
    // None of the refused inputs left a row; the one counted is the "Sales" stored at the start.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblConnection"), 1);
    frmNewConnection window;
    // The name box holds 30 characters at most and cuts a longer text, here 31 characters, without
    // a message.
    window.txtConnection->setText(QString(31, 'a'));
    EXPECT_EQ(window.txtConnection->text().size(), 30);
}

TEST_F(frmNewConnectionTest, StoresANewConnectionAsOledbWithoutAnEmptyPasswordAndAsksAboutExtraction)
{
    ScriptedMessages messages;
    // Answers are queued before the click, because the question is asked and answered while
    // click() runs.
    messages.answer(vb::Yes);
    frmNewConnection window;
    ASSERT_GE(window.cboConnectionType->count(), 2);
    // The window is not shown in this test, so isVisible() would be false for every button.
    // isVisibleTo() tells whether the button would appear if the window did.
    EXPECT_FALSE(window.btnDelete->isVisibleTo(&window));
    window.cboConnectionType->setCurrentIndex(1);
    window.txtConnection->setText("Sales_2");
    // The empty password pair is dropped on saving: the row below has Provider and Data Source
    // next to each other, with nothing left between them.
    window.txtConStr->setPlainText("Provider=SQLite;Password=\"\";Data Source=/tmp/s.db");
    window.btnOK->click();
    EXPECT_EQ(messages.lastPrompt(), ExtractNowQuestion);
    EXPECT_TRUE(window.ExtractNow);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT Connection, ConnectionString, ConnectionType FROM tblConnection"),
              QStringList{"Sales_2|Provider=SQLite;Data Source=/tmp/s.db|OLEDB"});

    // A second new connection of that name is refused; editing it never runs that check.
    messages.clear();
    frmNewConnection again;
    again.txtConnection->setText("Sales_2");
    again.txtConStr->setPlainText("DSN=x");
    again.btnOK->click();
    EXPECT_EQ(messages.lastPrompt(), ConnectionExistsMessage);
    // The refusal is the sole message, so the extraction question is not asked for a connection
    // that was not saved.
    EXPECT_EQ(messages.messages().size(), 1);

    messages.clear();
    messages.answer(vb::No);
    // Opening by name switches the window to editing: the name is locked, Delete appears, and
    // string and type come from the stored row.
    frmNewConnection edit("Sales_2");
    EXPECT_FALSE(edit.txtConnection->isEnabled());
    EXPECT_TRUE(edit.btnDelete->isVisibleTo(&edit));
    EXPECT_EQ(edit.txtConStr->toPlainText(), "Provider=SQLite;Data Source=/tmp/s.db");
    EXPECT_EQ(edit.cboConnectionType->currentText(), "OLEDB");
    edit.txtConStr->setPlainText("DSN=other");
    edit.btnOK->click();
    EXPECT_FALSE(edit.ExtractNow);
    // One row with the new string shows that saving an edited connection replaces its row instead
    // of adding a second.
    EXPECT_EQ(rows("SELECT ConnectionString FROM tblConnection"), QStringList{"DSN=other"});
}

TEST_F(frmNewConnectionTest, ChangeConnectionStringPromptsAndShowsTheNotes)
{
    // An answer of 0 means that no question is expected and none is queued; a null chosen means
    // that the string dialog is left by Cancel. The notes are listed in the order in which they
    // must appear.
    struct Case { const char *name, *before; int answer; const char *chosen; QStringList notes; const char *after; };
    const QString integrated = integratedSecurityNote();
    const QString website = websiteAccessNote();
    // The integrated security note depends on whether the chosen string names a user. Both "User
    // ID" and a lower-case "uid" count, but "XUID" does not, so the key is compared as a whole and
    // not searched for in the text. The Jet string gets the website note first and then the
    // integrated one.
    const Case cases[] = {
        {"empty box, dialog cancelled", "", 0, nullptr, {}, ""},
        {"empty box, string without a user", "", 0, "DSN=a", {integrated}, "DSN=a"},
        {"jet string, no user", "", 0, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", {website, integrated},
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"},
        {"string with a user", "", 0, "DSN=a;User ID=u", {}, "DSN=a;User ID=u"},
        {"ODBC string with a user", "", 0, "Driver=PostgreSQL Unicode;uid=u", {},
         "Driver=PostgreSQL Unicode;uid=u"},
        {"user only in another key", "", 0, "DSN=a;XUID=u", {integrated}, "DSN=a;XUID=u"},
        {"warning answered No", "Provider=SQLite;User ID=u", vb::No, nullptr, {}, "Provider=SQLite;User ID=u"},
    };
    data.SetConnection("Stored", "DSN=stored", "OLEDB");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        if (c.answer)
            messages.answer(c.answer);
        const QString chosen = c.chosen ? QString::fromUtf8(c.chosen) : QString();
        // The handler stands in for the user while the modal dialog is open, and its return value
        // becomes the dialog's result. Without it the click on btnConnection would wait for input.
        ScriptedModal modal([&](QDialog &dialog) {
            auto &link = dynamic_cast<frmDataLink &>(dialog);
            if (chosen.isEmpty())
                return int(QDialog::Rejected);
            // The page is chosen first, since the whole string is to be entered as text and not
            // put together from the fields of another page.
            link.cboProvider->setCurrentIndex(frmDataLink::TextPage);
            link.txtConnectionString->setPlainText(chosen);
            return int(QDialog::Accepted);
        });
        // A string in the box is a stored connection's: only that one has settings to lose.
        frmNewConnection window(QString(c.before).isEmpty() ? QString() : QStringLiteral("Stored"));
        // Replaces what the constructor loaded: for "Stored" the box would otherwise hold
        // "DSN=stored" and not the case's own string.
        window.txtConStr->setPlainText(c.before);
        window.btnConnection->click();
        QStringList shown;
        for (const auto &m : messages.messages())
            shown << m.prompt;
        // With a stored connection the warning comes before any note. After No there are no notes
        // and the box keeps its text.
        if (QString(c.before).isEmpty())
            EXPECT_EQ(shown, c.notes);
        else
            EXPECT_EQ(shown, QStringList{changeConnectionStringWarning()} + c.notes);
        EXPECT_EQ(window.txtConStr->toPlainText(), c.after);
    }
}

TEST_F(frmNewConnectionTest, ANewConnectionsStringIsEditedWithoutTheWarning)
{
    ScriptedMessages messages;
    ScriptedModal modal([&](QDialog &dialog) {
        auto &link = dynamic_cast<frmDataLink &>(dialog);
        link.cboProvider->setCurrentIndex(frmDataLink::TextPage);
        link.txtConnectionString->setPlainText("DSN=b;UID=u");
        return int(QDialog::Accepted);
    });
    // Built without a name, so the window is for a new connection. The text in its box is not
    // enough to bring up the warning, and as both strings name a user, no note is due either.
    frmNewConnection window;
    window.txtConStr->setPlainText("DSN=a;UID=u");
    window.btnConnection->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(window.txtConStr->toPlainText(), "DSN=b;UID=u");
    EXPECT_TRUE(changeConnectionStringWarning().startsWith("Warning: Changing your connection string"));
}

TEST_F(frmNewConnectionTest, DeleteRemovesOnlyThatConnectionAfterConfirmation)
{
    data.SetConnection("A", "DSN=a", "OLEDB");
    data.SetConnection("B", "DSN=b", "OLEDB");
    // Both connections have a table of the same name, so a delete that went by table name instead
    // of connection would also take B's row.
    run("INSERT INTO tblTable (ProjectName, Connection, TableName) VALUES ('Sales', 'A', 'Orders')");
    run("INSERT INTO tblTable (ProjectName, Connection, TableName) VALUES ('Sales', 'B', 'Orders')");
    ScriptedMessages messages;
    // The answers are used up in this order: the first click on Delete is declined and must leave
    // both rows, the second is confirmed.
    messages.answer(vb::No);
    messages.answer(vb::Yes);
    frmNewConnection window("A");
    window.btnDelete->click();
    EXPECT_EQ(messages.messages().last().title, NewConnectionCaption);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblConnection"), 2);
    window.btnDelete->click();
    EXPECT_EQ(rows("SELECT Connection FROM tblConnection"), QStringList{"B"});
    // Deleting a connection also removes the tables recorded for it, and those of B stay.
    EXPECT_EQ(rows("SELECT Connection FROM tblTable"), QStringList{"B"});
    // A confirmed deletion closes the window with Accepted, the same result as a save.
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(frmNewConnectionTest, ShowsStoredPasswordsMaskedAndKeepsThemWhenSaving)
{
    struct Case { const char *stored, *shown, *typed, *saved; };
    // A null typed means saving the box as it was opened. In "{p;w}" the semicolon belongs to the
    // value, so one mask covers all of it and no "w}" is left showing. A typed password takes the
    // place of the stored one. An empty password is shown as it is, since there is nothing to
    // hide, and is dropped on saving.
    const Case cases[] = {
        {"Driver={PostgreSQL};UID=u;PWD=secret;Server=h", "Driver={PostgreSQL};UID=u;PWD=********;Server=h", nullptr,
         "Driver={PostgreSQL};UID=u;PWD=secret;Server=h"},
        {"DSN=a;Password={p;w}", "DSN=a;Password=********", nullptr, "DSN=a;Password={p;w}"},
        {"DSN=a;pwd=old", "DSN=a;pwd=********", "DSN=a;pwd=new", "DSN=a;pwd=new"},
        {"DSN=a;User ID=u;Password=\"\";", "DSN=a;User ID=u;Password=\"\";", nullptr, "DSN=a;User ID=u;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        data.SetConnection("Db", c.stored, "OLEDB");
        ScriptedMessages messages;
        messages.answer(vb::No);
        frmNewConnection window("Db");
        EXPECT_EQ(window.txtConStr->toPlainText(), c.shown);
        // connectionStringText() gives the string with the real password put back for the mask;
        // the box's own text must not be used where the real string is needed.
        EXPECT_EQ(window.connectionStringText(), c.stored);
        if (c.typed)
            window.txtConStr->setPlainText(c.typed);
        window.btnOK->click();
        EXPECT_EQ(rows("SELECT ConnectionString FROM tblConnection WHERE Connection = 'Db'"), QStringList{c.saved});
    }
}

TEST_F(frmNewConnectionTest, TheConnectionStringDialogEditsTheUnmaskedString)
{
    data.SetConnection("Db", "Provider=MSDASQL;DSN=a;UID=u;PWD=secret", "OLEDB");
    ScriptedMessages messages;
    // Yes to the warning that a stored connection brings up; after No the dialog would not get to
    // change the string.
    messages.answer(vb::Yes);
    QString passwordInDialog;
    ScriptedModal modal([&](QDialog &dialog) {
        auto &link = dynamic_cast<frmDataLink &>(dialog);
        // Copied out here because the dialog's fields can be read just while the handler runs.
        passwordInDialog = link.txtPassword->text();
        // A change to another field makes the result differ from the stored string, so the checks
        // below show that the password survives a real edit and not merely an untouched string.
        link.txtUser->setText("v");
        return int(QDialog::Accepted);
    });
    frmNewConnection window("Db");
    window.btnConnection->click();
    EXPECT_EQ(passwordInDialog, "secret");
    EXPECT_FALSE(window.txtConStr->toPlainText().contains("secret"));
    EXPECT_TRUE(window.connectionStringText().contains("PWD=secret"));
    EXPECT_TRUE(window.connectionStringText().contains("UID=v"));
}

TEST_F(frmNewConnectionTest, EveryPasswordTheDialogAcceptsIsStoredAsTypedAndShownOnlyMasked)
{
    // Passwords made of what has a meaning in a connection string: separators, braces, quotes,
    // blanks at the ends, and text that looks like a further key. The mask's own characters are
    // among them: typed into the dialog's password box, "********" is a real password and must be
    // stored as such.
    const char *passwords[] = {
        "p;w}=x", "}", "{", "{abc}", "}}{{", "a=b", "\"q\"", "\"", "'s'", "'", " lead", "trail ", "a b", "  ",
        "*", "********", "x;PWD=y", "Password=z",
    };
    for (const char *typed : passwords) {
        const QString password = QString::fromUtf8(typed);
        SCOPED_TRACE(typed);
        // Each round starts without "Db"; otherwise the second password would run into the check
        // for an existing name.
        run("DELETE FROM tblConnection");
        // A new connection: the password goes into the dialog's masked box, key by key.
        ScriptedModal compose([&](QDialog &dialog) {
            auto &link = dynamic_cast<frmDataLink &>(dialog);
            link.cboProvider->setCurrentIndex(frmDataLink::DriverPage);
            // Clears the editable list first, because keyClicks adds to the text that is already
            // there.
            link.cboDriver->setEditText(QString());
            QTest::keyClicks(link.cboDriver, "PostgreSQL Unicode");
            QTest::keyClicks(link.txtServer, "h");
            QTest::keyClicks(link.txtUser, "u");
            QTest::keyClicks(link.txtPassword, password);
            EXPECT_EQ(link.txtPassword->text(), password);
            // OK is clicked as a user would, so the dialog's own handling decides the result,
            // which the handler then passes on.
            QTest::mouseClick(link.btnOK, Qt::LeftButton);
            return link.result();
        });
        {
            ScriptedMessages messages;
            messages.answer(vb::No); // no extraction now
            frmNewConnection window;
            QTest::keyClicks(window.txtConnection, "Db");
            QTest::mouseClick(window.btnConnection, Qt::LeftButton);
            // The box shows the mask at its fixed length whatever the password, so a "}" and an
            // eight-character password look the same here.
            EXPECT_EQ(window.txtConStr->toPlainText(),
                      "Provider=MSDASQL;Driver=PostgreSQL Unicode;Server=h;UID=u;PWD=" + ado::PasswordMask);
            QTest::mouseClick(window.btnOK, Qt::LeftButton);
            EXPECT_EQ(messages.lastPrompt(), ExtractNowQuestion);
        }
        // value(0) gives an empty string if no row was saved, so the checks below fail with a
        // message instead of reading past the end of the list.
        const QString stored = rows("SELECT ConnectionString FROM tblConnection WHERE Connection = 'Db'").value(0);
        // Compared after parsing, not as text: the stored form may be quoted, and what counts is
        // that reading it gives back the typed password.
        EXPECT_EQ(ado::ConnectionString(stored).value("PWD"), password) << stored.toStdString();
        EXPECT_EQ(ado::ConnectionString(stored).value("Server"), "h") << stored.toStdString();

        // Opened again and saved unchanged, the string stays as it was.
        {
            ScriptedMessages messages;
            messages.answer(vb::No);
            frmNewConnection window("Db");
            EXPECT_EQ(ado::ConnectionString(window.txtConStr->toPlainText()).value("PWD"), ado::PasswordMask);
            QTest::mouseClick(window.btnOK, Qt::LeftButton);
        }
        // Here the raw text is compared, so replacing the mask must not even change the quoting.
        EXPECT_EQ(rows("SELECT ConnectionString FROM tblConnection WHERE Connection = 'Db'"), QStringList{stored});

        // The dialog opened on the stored string has the password in its box, and keeps it.
        QString inDialog;
        // Set up while compose is still in scope; from here on this handler has to serve the
        // dialog, or inDialog would stay empty.
        ScriptedModal edit([&](QDialog &dialog) {
            auto &link = dynamic_cast<frmDataLink &>(dialog);
            inDialog = link.txtPassword->text();
            QTest::mouseClick(link.btnOK, Qt::LeftButton);
            return link.result();
        });
        {
            ScriptedMessages messages;
            // Now two questions come up, in this order: the warning for a stored connection on
            // opening the dialog, then the extraction question on saving.
            messages.answer(vb::Yes); // change the string
            messages.answer(vb::No);  // no extraction now
            frmNewConnection window("Db");
            QTest::mouseClick(window.btnConnection, Qt::LeftButton);
            EXPECT_EQ(inDialog, password);
            EXPECT_EQ(ado::ConnectionString(window.txtConStr->toPlainText()).value("PWD"), ado::PasswordMask);
            QTest::mouseClick(window.btnOK, Qt::LeftButton);
        }
        const QString again = rows("SELECT ConnectionString FROM tblConnection WHERE Connection = 'Db'").value(0);
        EXPECT_EQ(ado::ConnectionString(again).value("PWD"), password) << again.toStdString();
    }
}

TEST_F(frmNewConnectionTest, APasswordTypedBesideAMaskReplacesTheMaskedOneAndAStrayMaskIsNeverStored)
{
    // The password has a semicolon inside braces, so a replacement that cut at the first ";" would
    // leave "secret}" behind.
    const QString stored = "Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h;UID=u;Pwd={old;secret}";
    struct Case { const char *name; Qt::Key whereTo; const char *typed, *saved; };
    // The masked pair is removed and the typed one stays where it was typed. In front, the string
    // keeps the ";" after UID=u that stood before Pwd; behind, that ";" is followed directly by
    // Password=x.
    const Case cases[] = {
        {"in front", Qt::Key_Home, "Password=new;",
         "Password=new;Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h;UID=u;"},
        {"behind", Qt::Key_End, ";Password=x",
         "Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h;UID=u;Password=x"},
    };
    // Declared outside the loop because the last case's string is still needed at the end, to show
    // that the refused mask left the row alone.
    QString saved;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        data.SetConnection("Db", stored, "OLEDB");
        ScriptedMessages messages;
        messages.answer(vb::No); // no extraction now
        frmNewConnection window("Db");
        ASSERT_EQ(window.txtConStr->toPlainText(),
                  "Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h;UID=u;Pwd=" + ado::PasswordMask);
        // The user clicks into the box, goes to its start or end and types a password of his own.
        QTest::mouseClick(window.txtConStr->viewport(), Qt::LeftButton);
        // Ctrl with Home or End goes to the start or end of the whole text, also when the long
        // string wraps over several lines.
        QTest::keyClick(window.txtConStr, c.whereTo, Qt::ControlModifier);
        QTest::keyClicks(window.txtConStr, c.typed);
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        EXPECT_EQ(messages.prompts(), QStringList{ExtractNowQuestion});
        saved = rows("SELECT ConnectionString FROM tblConnection WHERE Connection = 'Db'").value(0);
        EXPECT_EQ(saved, c.saved);
        EXPECT_FALSE(saved.contains("old")) << "the masked password is not put back beside the typed one";
        EXPECT_FALSE(saved.contains(ado::PasswordMask));
    }

    // A mask typed where no password was stored: refused by OK and by the string's dialog.
    QStringList shown;
    // Records any dialog that opens. The list must stay empty, since the stray mask has to be
    // refused before the string dialog is built.
    ScriptedModal modal([&](QDialog &dialog) {
        shown << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    ScriptedMessages messages;
    frmNewConnection window("Db");
    QTest::mouseClick(window.txtConStr->viewport(), Qt::LeftButton);
    QTest::keyClick(window.txtConStr, Qt::Key_End, Qt::ControlModifier);
    // The stored string now ends in Password=x, which accounts for the one mask in the box. This
    // second mask has no stored password behind it.
    QTest::keyClicks(window.txtConStr, ";PWD=********");
    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    QTest::mouseClick(window.btnConnection, Qt::LeftButton);
    // One refusal from OK and one from the string button. Neither the extraction question nor the
    // warning appears, so the mask is checked before both, and no answer had to be queued.
    EXPECT_EQ(messages.prompts(), (QStringList{StrayPasswordMaskMessage, StrayPasswordMaskMessage}));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT ConnectionString FROM tblConnection WHERE Connection = 'Db'"), QStringList{saved});
}

TEST_F(frmNewConnectionTest, TabLeavesTheConnectionStringBoxAndEveryButtonHasItsOwnAccessKey)
{
    frmNewConnection window("");
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    window.txtConStr->setPlainText("DSN=a");
    struct Case { const char *name; Qt::Key key; Qt::KeyboardModifiers modifiers; QWidget *reached; };
    // The table holds pointers to the window's widgets, so it is built after the window. Qt
    // reports Shift+Tab as Key_Backtab, not as Key_Tab with Shift. The Ctrl variants must move the
    // focus just like the plain keys.
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, window.btnConnection},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, window.btnConnection},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, window.cboConnectionType},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, window.cboConnectionType},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case moved the focus away, so each one starts again from the string box.
        window.txtConStr->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(window.txtConStr->hasFocus());
        QTest::keyClick(window.txtConStr, c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.reached)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        EXPECT_EQ(window.txtConStr->toPlainText(), "DSN=a") << "no tab typed into the string";
    }

    QSet<QString> keys;
    // findChildren also returns buttons that are hidden at the moment, so a hidden button must
    // have its own key too.
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        SCOPED_TRACE(button->text().toStdString());
        // The letter after "&" becomes the access key: "C&hange" gives Alt+H. Without an "&" the
        // sequence is empty.
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        EXPECT_FALSE(key.isEmpty());
        EXPECT_FALSE(keys.contains(key.toString())) << "taken twice";
        keys.insert(key.toString());
    }
    EXPECT_EQ(window.btnConnection->text(), "C&hange Connection String...");
    screenshotIfAsked(window, "connection-editor-keyboard");
}

TEST_F(frmNewConnectionTest, TheButtonTheKeyboardReachesIsClearlyMarked)
{
    frmNewConnection window("");
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // Listed in tab order from the string box, which the loop below relies on: one Tab per button.
    const QList<QPushButton *> buttons = {window.btnConnection, window.btnOK, window.btnCancel};
    // The mark: a frame in the highlight colour three pixels inside the button's edge.
    auto marked = [](QPushButton *button) {
        const QColor mark = button->palette().color(QPalette::Highlight);
        // Grabs the button as drawn and reads one pixel at half its height, 3 pixels from the
        // left, where the frame must run. A change to the frame's inset or colour has to be
        // matched here.
        return button->grab().toImage().pixelColor(3, button->height() / 2) == mark;
    };
    window.txtConStr->setFocus();
    QApplication::processEvents();
    // Checked first without the focus, as a frame that is drawn all the time would mark nothing.
    for (QPushButton *button : buttons)
        EXPECT_FALSE(marked(button)) << button->text().toStdString() << " marked without the focus";
    for (QPushButton *reached : buttons) {
        SCOPED_TRACE(reached->text().toStdString());
        // The key goes to whatever has the focus now, so each round carries on from the button the
        // last one reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        // Stops the test here, because after a wrong step the later rounds would start from the
        // wrong widget.
        ASSERT_EQ(QApplication::focusWidget(), reached);
        // All three are compared, so the mark must also vanish from the button that has just lost
        // the focus.
        for (QPushButton *button : buttons)
            EXPECT_EQ(marked(button), button == reached) << button->text().toStdString();
    }
    screenshotIfAsked(window, "connection-editor-focus-on-cancel");
}
