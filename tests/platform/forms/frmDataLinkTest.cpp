// The connection-string dialog and its prompts: the strings each page composes, reading a
// string back onto its page, the prompts' results on confirm, cancel and unreadable input,
// the masked password and the Test button.
#include "platform/forms/frmDataLink.h"

#include "tests/support/TestSeams.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the prompt's dialog through fill, then confirms (or cancels) it.
ScriptedModal answerWith(std::function<void(frmDataLink &)> fill, bool confirm = true)
{
    // The handler runs later, when the prompt opens its dialog, so it holds copies of fill and
    // confirm instead of references to arguments that are gone by then.
    return ScriptedModal([fill, confirm](QDialog &dialog) {
        // A cast to a reference throws std::bad_cast if some other dialog comes up, so fill never
        // gets the wrong type.
        auto &link = dynamic_cast<frmDataLink &>(dialog);
        fill(link);
        // fill has already run by now even for a cancel, which lets the cancel cases show that
        // edits made in the dialog are dropped.
        return confirm ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}

} // namespace

// One dialog goes through all three pages, so boxes filled for one page are still filled on the
// next.
TEST(frmDataLink, EachPageComposesItsConnectionString)
{
    frmDataLink dialog;
    dialog.cboProvider->setCurrentIndex(frmDataLink::SqlitePage);
    // The spaces around the path are there to be trimmed: the composed Data Source has none.
    dialog.txtFile->setText(" /data/sales.db ");
    EXPECT_EQ(dialog.connectionString().toStdString(), "Provider=SQLite;Data Source=/data/sales.db");

    dialog.cboProvider->setCurrentIndex(frmDataLink::DriverPage);
    dialog.cboDriver->setEditText("PostgreSQL Unicode");
    dialog.txtServer->setText("localhost");
    dialog.txtPort->setText("5432");
    dialog.txtDatabase->setText("sales");
    dialog.txtUser->setText("kavo");
    // The semicolon would end the PWD part early, so the value comes out in braces as {s;cret}.
    // The space in "PostgreSQL Unicode" needs none.
    dialog.txtPassword->setText("s;cret");
    EXPECT_EQ(dialog.connectionString().toStdString(), "Provider=MSDASQL;Driver=PostgreSQL Unicode;Server=localhost;Port=5432;"
                                         "Database=sales;UID=kavo;PWD={s;cret}");

    // The user name is not set again here: the data source page takes "kavo" from the box filled
    // for the driver page. Clearing the password drops the whole PWD part instead of leaving an
    // empty one.
    dialog.cboProvider->setCurrentIndex(frmDataLink::DataSourcePage);
    dialog.cboDataSource->setEditText("SalesDSN");
    dialog.txtPassword->clear();
    EXPECT_EQ(dialog.connectionString().toStdString(), "Provider=MSDASQL;DSN=SalesDSN;UID=kavo");
}

TEST(frmDataLink, ReadsAStringOntoThePageThatHoldsIt)
{
    struct Case { const char *in; int page; const char *out; };
    // The output may differ from the input, because a page composes the string anew: MSDASQL is
    // written out as the provider and the braces around the driver name go. SSLMode has no box on
    // the driver page, so the fourth string lands on the text page, which gives it back word for
    // word, including its "Password" key.
    const Case cases[] = {
        {"Provider=SQLite;Data Source=/tmp/a.db", frmDataLink::SqlitePage, "Provider=SQLite;Data Source=/tmp/a.db"},
        {"Driver={PostgreSQL Unicode};Server=db;Database=x;UID=u;PWD=p", frmDataLink::DriverPage,
         "Provider=MSDASQL;Driver=PostgreSQL Unicode;Server=db;Database=x;UID=u;PWD=p"},
        {"DSN=Sales;UID=u", frmDataLink::DataSourcePage, "Provider=MSDASQL;DSN=Sales;UID=u"},
        {"Driver=X;Server=db;SSLMode=require;Password=p", frmDataLink::TextPage,
         "Driver=X;Server=db;SSLMode=require;Password=p"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        // A new dialog for each case keeps boxes filled by one string from leaking into the next.
        frmDataLink dialog;
        ASSERT_TRUE(dialog.setConnectionString(c.in));
        EXPECT_EQ(dialog.cboProvider->currentIndex(), c.page);
        EXPECT_EQ(dialog.connectionString().toStdString(), c.out);
        // The password is only ever in the masked box.
        EXPECT_FALSE(dialog.txtConnectionString->toPlainText().contains("=p"));
        EXPECT_EQ(dialog.txtPassword->echoMode(), QLineEdit::Password);
    }
    frmDataLink dialog;
    // No page takes this provider. The false result matters to the edit prompt, which answers the
    // same string with "ERROR".
    EXPECT_FALSE(dialog.setConnectionString("Provider=SQLOLEDB.1;Data Source=s"));
}

TEST(frmDataLink, APasswordTypedIntoTheTextIsKept)
{
    frmDataLink dialog;
    // Loading moves "old" out of the text and into the masked box, where it stays for the rest of
    // the test.
    ASSERT_TRUE(dialog.setConnectionString("Driver=X;Server=db;SSLMode=require;Password=old"));
    // A password in the text wins over the one in the masked box, and its key stays as typed, PWD
    // and not Password.
    dialog.txtConnectionString->setPlainText("Driver=X;Server=db2;SSLMode=require;PWD=new");
    EXPECT_EQ(dialog.connectionString().toStdString(), "Driver=X;Server=db2;SSLMode=require;PWD=new");
    // Without one in the text, the masked box gives it.
    dialog.txtConnectionString->setPlainText("Driver=X;Server=db3");
    // The box still holds "old": composing the string with PWD=new did not overwrite it. It is
    // added at the end under the key Password.
    EXPECT_EQ(dialog.connectionString().toStdString(), "Driver=X;Server=db3;Password=old");
}

TEST(frmDataLink, PromptsReturnTheStringOrTheirCancelAndFailureResults)
{
    {
        // The answer has to be in place before the prompt is called, and each block holds its own.
        // No provider is chosen here, so the result also shows that a new dialog starts on the
        // SQLite page.
        auto modal = answerWith([](frmDataLink &d) { d.txtFile->setText("/tmp/n.db"); });
        EXPECT_EQ(PromptNewConnectionString().toStdString(), "Provider=SQLite;Data Source=/tmp/n.db");
    }
    {
        auto modal = answerWith([](frmDataLink &d) { d.txtFile->setText("/tmp/n.db"); }, false);
        EXPECT_EQ(PromptNewConnectionString().toStdString(), "");
    }
    // This string names no provider, so a cancelled edit that returned a recomposed string would
    // show up as an added "Provider=MSDASQL;".
    const QString original = "DSN=Sales;UID=u;PWD=p";
    {
        auto modal = answerWith([](frmDataLink &d) { d.txtUser->setText("changed"); }, false);
        EXPECT_EQ(PromptEditConnectionString(original).toStdString(), original.toStdString());
    }
    {
        auto modal = answerWith([](frmDataLink &d) { d.txtUser->setText("other"); });
        // Only the user was changed; the password went through the masked box and comes back
        // unchanged.
        EXPECT_EQ(PromptEditConnectionString(original).toStdString(), "Provider=MSDASQL;DSN=Sales;UID=other;PWD=p");
    }
    {
        bool shown = false;
        // The lambda sets shown by reference, so shown is declared first and outlives the modal.
        // It stays false because an unreadable string is turned down before any dialog opens.
        auto modal = answerWith([&](frmDataLink &) { shown = true; });
        EXPECT_EQ(PromptEditConnectionString("Provider=SQLOLEDB.1;Data Source=s").toStdString(), "ERROR");
        EXPECT_FALSE(shown);
    }
}

TEST(frmDataLink, TestButtonReportsWhetherTheConnectionOpens)
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    // SQLite takes a file of zero bytes as an empty database, so an empty file is enough for a
    // connection that opens.
    QFile existing(dir.filePath("empty.db"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    frmDataLink dialog;
    dialog.txtFile->setText(existing.fileName());
    dialog.btnTest->click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastPrompt(), TestSucceededMessage);

    // A missing file fails without being created; so does a string no driver can open.
    for (const QString &file : {dir.filePath("new.db"), dir.filePath("missing/folder/x.db")}) {
        // Emptying the list first makes the count of one below belong to this click alone.
        messages.clear();
        dialog.cboProvider->setCurrentIndex(frmDataLink::SqlitePage);
        dialog.txtFile->setText(file);
        dialog.btnTest->click();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.lastPrompt().startsWith(TestFailedMessage));
        EXPECT_EQ(messages.messages().last().style, vb::Exclamation);
        EXPECT_TRUE(messages.lastPrompt().contains(file)) << messages.lastPrompt().toStdString();
        // SQLite by default creates a missing file when it opens one. new.db lies in a folder that
        // exists, so it could have been created; the path under missing/folder could not.
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    messages.clear();
    dialog.cboProvider->setCurrentIndex(frmDataLink::DriverPage);
    dialog.cboDriver->setEditText("No Such Driver");
    dialog.btnTest->click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith(TestFailedMessage));
}

TEST(frmDataLink, BrowseFillsTheFileUnlessCancelled)
{
    ScriptedPicker picker;
    // The answers are used in the order given: the first click gets a path, the second an empty
    // one, which stands for a cancelled picker.
    picker.answer("/tmp/picked.db");
    picker.answer("");
    frmDataLink dialog;
    dialog.btnBrowse->click();
    EXPECT_EQ(dialog.txtFile->text(), "/tmp/picked.db");
    dialog.btnBrowse->click();
    // The second click must leave the earlier path alone and not replace it with the empty answer.
    EXPECT_EQ(dialog.txtFile->text(), "/tmp/picked.db");
}
