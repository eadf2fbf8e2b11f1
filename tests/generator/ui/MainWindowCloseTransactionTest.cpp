// Ending the program from the main window (its Exit button, its close box) while a query window's
// session holds the user's open transaction: the query window asks first; Cancel keeps the main
// window, the query window and the transaction; Commit stores the change and the program ends.
#include "generator/ui/frmNew.h"

#include "generator/ui/QueryWindowHost.h"
#include "generator/ui/query/QueryCloseTransaction.h"
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestSeams.h"

#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class MainWindowCloseTransaction : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        startOn(makeRepository());
        gUIDataLayer->SetNewProject("Shop");
        gUIDataLayer->SetCurrentProject("Shop");
    }
    void TearDown() override
    {
        if (QPointer<mdiDVDemo> frame = openQueryFrame()) {
            frame->area()->closeAllSubWindows();
            delete frame.data();
        }
        window.reset();
        StartupFixture::TearDown();
    }

    // The main window, and a query window opened from it on `connection` whose session holds the
    // user's transaction with bal set to 0.
    frmDemo *openChangedQueryWindow(const QString &connection)
    {
        gUIDataLayer->SetConnection("Shop", connection, "SQLITE");
        window = std::make_unique<frmNew>();
        window->Show();
        window->lblTableConnection->setText("Shop");
        QTest::mouseClick(window->btnQuery, Qt::LeftButton);
        mdiDVDemo *frame = openQueryFrame();
        frmDemo *child = frame ? frame->children().value(0) : nullptr;
        if (!child)
            return nullptr;
        for (const char *sql : {"BEGIN", "UPDATE acct SET bal = 0 WHERE id = 1"}) {
            clickDesignTab(child);
            qobject_cast<dvSQLPane *>(child->pane(2))->textBox()->setPlainText(QString::fromLatin1(sql));
            pressToolButton(child, "execute_query");
        }
        return child;
    }

    int transactionQuestions() const
    {
        int asked = 0;
        for (const RecordedMessage &message : messages.messages())
            asked += message.prompt.contains(QueryCloseTransaction::QuestionText) ? 1 : 0;
        return asked;
    }

    ScriptedMessages messages;
    std::unique_ptr<frmNew> window;
};

} // namespace

TEST_F(MainWindowCloseTransaction, TheExitButtonAndTheCloseBoxAskFirst)
{
    const struct { const char *name; std::function<void(frmNew &)> close; } roads[] = {
        {"Exit button", [](frmNew &main) { QTest::mouseClick(main.btnExit, Qt::LeftButton); }},
        {"close box", [](frmNew &main) { main.close(); }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        const QString file = inProgramFolder(QStringLiteral("shop-%1.db").arg(QLatin1String(road.name).size()));
        const QString connection =
            sqliteFile(file, {QStringLiteral("CREATE TABLE acct (id INT PRIMARY KEY, bal INT)"),
                              QStringLiteral("INSERT INTO acct VALUES (1, 100)")});
        const auto bal = [&] { return rawSqliteRows(file, QStringLiteral("SELECT bal FROM acct")); };
        messages.clear();
        frmDemo *child = openChangedQueryWindow(connection);
        ASSERT_TRUE(child) << messages.lastPrompt().toStdString();
        ASSERT_EQ(messages.messages().size(), 2) << messages.prompts().join(" / ").toStdString();
        QPointer<mdiDVDemo> frame = openQueryFrame();

        // The query was typed: asked whether to save it (No), then about the transaction.
        messages.clear();
        messages.answer(vb::No);
        messages.answer(vb::Cancel);
        road.close(*window);
        QApplication::processEvents();
        EXPECT_EQ(transactionQuestions(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(window->isVisible());
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->children().size(), 1);
        EXPECT_EQ(bal(), QStringList{"100"});

        messages.clear();
        messages.answer(vb::No);
        messages.answer(vb::Yes);
        road.close(*window);
        QApplication::processEvents();
        EXPECT_EQ(transactionQuestions(), 1) << messages.prompts().join(" / ").toStdString();
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(frame && frame->isVisible());
        EXPECT_EQ(bal(), QStringList{"0"});
        window.reset();
        // The closed frame goes as the event loop would let it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(frame);
    }
}
