// Closing a query window while its session holds the user's open transaction, on SQLite (built-in
// and through ODBC), PostgreSQL and MariaDB, by the window's close box, the frame's Exit and the
// frame's close box: the user is asked once per such window whether to commit, roll back or keep
// it open, and another session then reads what the user chose. A window without a transaction
// closes without the question; an end the database refuses keeps the window open with its words.
#include "generator/ui/query/QueryCloseTransaction.h"
#include "generator/ui/query/QueryReconnect.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/TypedStatementEngines.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A database the windows work on, with a table acct (id 1, bal 100), and another session's view.
struct CloseEngine
{
    const char *name;
    QString connection;
    QString begin; // as a user of that database types it
    std::function<QStringList(const QString &)> seen;
    std::shared_ptr<ServerTestDatabase> own;
};

const QStringList acctTable{QStringLiteral("CREATE TABLE acct (id INT PRIMARY KEY, bal INT)"),
                            QStringLiteral("INSERT INTO acct VALUES (1, 100)")};

// How the user closes the window.
enum class Road { CloseBox, FrameExit, FrameCloseBox };

const char *roadName(Road road)
{
    switch (road) {
    case Road::CloseBox: return "the window's close box";
    case Road::FrameExit: return "the frame's Exit";
    case Road::FrameCloseBox: return "the frame's close box";
    }
    return "";
}

// Shows the real question box, records its buttons' captions, and answers with a click on the
// button captioned `click`, or with Return where `click` is empty.
class AnsweredBoxes : public MessagePresenter
{
public:
    AnsweredBoxes()
    {
        m_previous = setMessagePresenter(nullptr);
        m_real = setMessagePresenter(std::shared_ptr<MessagePresenter>(this, [](MessagePresenter *) {}));
    }
    ~AnsweredBoxes() override { setMessagePresenter(m_previous); }

    int present(const QString &prompt, int style, const QString &title) override
    {
        return presentCaptioned(prompt, style, title, QStringList());
    }
    int presentCaptioned(const QString &prompt, int style, const QString &title, const QStringList &captions) override
    {
        // The save question of the changed query: not saved.
        if (captions.isEmpty())
            return vb::No;
        auto *poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            QStringList shown;
            QPushButton *chosen = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                shown << button->text();
                if (button->text() == click)
                    chosen = qobject_cast<QPushButton *>(button);
            }
            shown.sort();
            buttons << shown.join(QLatin1Char(','));
            screenshotIfAsked(*box, QStringLiteral("query-close-transaction-question"));
            if (chosen)
                QTest::mouseClick(chosen, Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        poll->start();
        return m_real->presentCaptioned(prompt, style, title, captions);
    }

    QString click;
    QStringList buttons;

private:
    std::shared_ptr<MessagePresenter> m_real;
    std::shared_ptr<MessagePresenter> m_previous;
};

} // namespace

class QueryCloseTransactionTest : public QueryChildFixture
{
protected:
    // SQLite built-in and through ODBC, then PostgreSQL and MariaDB where their servers run.
    std::vector<CloseEngine> engines(const QStringList &tables)
    {
        std::vector<CloseEngine> list;
        const QString native = dir.filePath(QStringLiteral("native.db")), odbc = dir.filePath(QStringLiteral("odbc.db"));
        list.push_back({"SQLite", sqliteFile(native, tables), QStringLiteral("BEGIN"),
                        [native](const QString &sql) { return rawSqliteRows(native, sql); }, nullptr});
        sqliteFile(odbc, tables);
        list.push_back({"SQLite through ODBC", QStringLiteral("Driver={SQLite3};Database=") + odbc + QLatin1Char(';'),
                        QStringLiteral("BEGIN"), [odbc](const QString &sql) { return rawSqliteRows(odbc, sql); }, nullptr});
        const struct { const char *name; QString server; bool postgres; const char *begin; } servers[] = {
            {"PostgreSQL", postgresOdbcConnectionString(), true, "BEGIN"},
            {"MariaDB", mariadbOdbcConnectionString(), false, "START TRANSACTION"},
        };
        for (const auto &s : servers) {
            if (missingServers.leftOut(QString::fromUtf8(s.name), s.server))
                continue;
            auto own = std::make_shared<ServerTestDatabase>(s.server, QStringLiteral("kavo_close_"), s.postgres);
            ado::Connection cn;
            cn.open(own->connection());
            for (const QString &statement : tables)
                cn.execute(statement);
            cn.close();
            const QString connection = own->connection();
            list.push_back({s.name, connection, QString::fromLatin1(s.begin),
                            [connection](const QString &sql) { return rawOdbcRows(connection, sql); }, own});
        }
        return list;
    }

    // A window on the engine whose session holds the user's transaction with bal set to `bal`.
    frmDemo *openWithChange(const CloseEngine &engine, const QString &bal)
    {
        frmDemo *child = openChild(engine.connection);
        if (!child)
            return nullptr;
        EXPECT_EQ(runTyped(child, engine.begin), "Query executed successfully.");
        EXPECT_EQ(runTyped(child, QStringLiteral("UPDATE acct SET bal = %1 WHERE id = 1").arg(bal)), "1 record(s) affected.");
        return child;
    }

    // Clicks the close box in the title bar of the child's window, shown as a window of its own
    // size inside the frame.
    void clickCloseBox(frmDemo *child)
    {
        auto *window = qobject_cast<QMdiSubWindow *>(child->parentWidget());
        ASSERT_TRUE(window);
        if (window->isMaximized())
            window->showNormal();
        frame->area()->setActiveSubWindow(window);
        settleWindow();
        QStyleOptionTitleBar option;
        option.initFrom(window);
        option.subControls = QStyle::SC_All;
        option.titleBarFlags = window->windowFlags();
        option.titleBarState = window->windowState() | Qt::WindowActive;
        option.state |= QStyle::State_Active;
        option.text = window->windowTitle();
        const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
        option.rect = QRect(border, border, window->width() - 2 * border,
                            window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window));
        const QPoint box = window->style()
                               ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, window)
                               .center();
        // The pointer comes from inside the window, as the user's does: the title bar marks the
        // control under it as the pointer moves there.
        QTest::mouseMove(window, window->rect().center());
        QTest::mouseMove(window, box);
        QTest::mouseClick(window, Qt::LeftButton, {}, box);
        settleWindow();
    }

    // Closes the child by the road; the frame shown again where the road closed it.
    void close(frmDemo *child, Road road)
    {
        switch (road) {
        case Road::CloseBox: clickCloseBox(child); break;
        case Road::FrameExit: chooseFrameMenuItem(frame.get(), "mnuConnection", QStringLiteral("mnuExit")); break;
        case Road::FrameCloseBox:
            frame->close();
            settleWindow();
            break;
        }
        if (!frame->isVisible()) {
            frame->show();
            settleWindow();
        }
    }

    // Scripts the answers of closing windows whose queries were typed (changed, so first asked
    // whether to save: No), each then asked about its transaction where `transaction` is given.
    void answerClosing(std::initializer_list<int> transactions)
    {
        for (int answer : transactions) {
            messages.answer(vb::No);
            if (answer)
                messages.answer(answer);
        }
    }

    // The questions about transactions among the messages shown.
    QStringList transactionQuestions() const
    {
        QStringList asked;
        for (const RecordedMessage &message : messages.messages())
            if (message.prompt.contains(QueryCloseTransaction::QuestionText))
                asked << message.prompt;
        return asked;
    }
};

TEST_F(QueryCloseTransactionTest, EachRoadAsksAndTheDatabaseHoldsWhatTheUserChose)
{
    for (const CloseEngine &engine : engines(acctTable)) {
        for (Road road : {Road::CloseBox, Road::FrameExit, Road::FrameCloseBox}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(engine.name), QLatin1String(roadName(road))).toStdString());
            const auto bal = [&] { return engine.seen(QStringLiteral("SELECT bal FROM acct")); };

            // Cancel keeps the window and its transaction: its own session still reads its change,
            // another one does not. Roll Back then undoes it and the window closes.
            frmDemo *child = openWithChange(engine, QStringLiteral("0"));
            ASSERT_TRUE(child);
            const QString title = child->windowTitle();
            messages.clear();
            answerClosing({vb::Cancel});
            close(child, road);
            ASSERT_EQ(transactionQuestions().size(), 1) << messages.prompts().join(" / ").toStdString();
            const RecordedMessage &question = messages.messages().last();
            EXPECT_EQ(question.prompt, QueryCloseTransaction::OpenText.arg(title) + "\r\n" + QueryCloseTransaction::QuestionText);
            EXPECT_EQ(question.style, vb::YesNoCancel | vb::Question | vb::DefaultButton3);
            EXPECT_EQ(question.captions, QueryCloseTransaction::ButtonCaptions);
            ASSERT_EQ(frame->children(), QList<frmDemo *>{child});
            EXPECT_TRUE(frame->isVisible());
            EXPECT_EQ(bal(), QStringList{"100"});
            EXPECT_EQ(runMovingAround(child, QStringLiteral("SELECT bal FROM acct")), "0");

            messages.clear();
            answerClosing({vb::No});
            close(child, road);
            EXPECT_EQ(transactionQuestions().size(), 1);
            settleWindow();
            EXPECT_TRUE(frame->children().isEmpty());
            EXPECT_EQ(bal(), QStringList{"100"});

            // Commit stores the change.
            child = openWithChange(engine, QStringLiteral("7"));
            ASSERT_TRUE(child);
            messages.clear();
            answerClosing({vb::Yes});
            close(child, road);
            EXPECT_EQ(transactionQuestions().size(), 1);
            settleWindow();
            EXPECT_TRUE(frame->children().isEmpty());
            EXPECT_EQ(bal(), QStringList{"7"});

            // A window whose work is committed, and one that only read, close without a question.
            child = openWithChange(engine, QStringLiteral("100"));
            ASSERT_TRUE(child);
            EXPECT_EQ(runTyped(child, QStringLiteral("COMMIT")), "Query executed successfully.");
            frmDemo *reader = openChild(engine.connection);
            ASSERT_TRUE(reader);
            EXPECT_EQ(runMovingAround(reader, QStringLiteral("SELECT bal FROM acct")), "100");
            messages.clear();
            answerClosing({0, 0});
            close(reader, road);
            if (road == Road::CloseBox)
                close(child, road);
            settleWindow();
            EXPECT_TRUE(transactionQuestions().isEmpty()) << messages.prompts().join(" / ").toStdString();
            EXPECT_EQ(messages.messages().size(), 2) << messages.prompts().join(" / ").toStdString();
            EXPECT_TRUE(frame->children().isEmpty());
            EXPECT_EQ(bal(), QStringList{"100"});
        }
    }
}

// The frame closing with several windows: one question for each window whose session holds a
// transaction; Cancel at any one keeps every window open and every transaction, those already
// answered too; then each transaction ends as its own answer says.
TEST_F(QueryCloseTransactionTest, SeveralWindowsAreAskedOneByOneAndCancelKeepsThemAll)
{
    for (const CloseEngine &engine : engines({QStringLiteral("CREATE TABLE acct (id INT PRIMARY KEY, bal INT)"),
                                              QStringLiteral("INSERT INTO acct VALUES (1, 100), (2, 200)")})) {
        // SQLite lets one session write at a time: the second window's change would wait.
        if (QLatin1String(engine.name).startsWith(QLatin1String("SQLite")))
            continue;
        SCOPED_TRACE(engine.name);
        const auto rows = [&] { return engine.seen(QStringLiteral("SELECT id, bal FROM acct ORDER BY id")); };
        frmDemo *first = openWithChange(engine, QStringLiteral("1"));
        ASSERT_TRUE(first);
        frmDemo *idle = openChild(engine.connection);
        ASSERT_TRUE(idle);
        frmDemo *second = openChild(engine.connection);
        ASSERT_TRUE(second);
        EXPECT_EQ(runTyped(second, engine.begin), "Query executed successfully.");
        EXPECT_EQ(runTyped(second, QStringLiteral("UPDATE acct SET bal = 2 WHERE id = 2")), "1 record(s) affected.");

        messages.clear();
        answerClosing({vb::Yes, vb::Cancel});
        chooseFrameMenuItem(frame.get(), "mnuConnection", QStringLiteral("mnuExit"));
        const QStringList asked = transactionQuestions();
        ASSERT_EQ(asked.size(), 2) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(asked[0].startsWith(first->windowTitle() + " has an open transaction")) << asked[0].toStdString();
        EXPECT_TRUE(asked[1].startsWith(second->windowTitle() + " has an open transaction")) << asked[1].toStdString();
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->children().size(), 3);
        EXPECT_EQ(rows(), (QStringList{"1|100", "2|200"}));
        EXPECT_EQ(runMovingAround(first, QStringLiteral("SELECT bal FROM acct WHERE id = 1")), "1");
        EXPECT_EQ(runMovingAround(second, QStringLiteral("SELECT bal FROM acct WHERE id = 2")), "2");

        messages.clear();
        answerClosing({vb::No, vb::Yes});
        frame->close();
        settleWindow();
        EXPECT_EQ(transactionQuestions().size(), 2) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(frame->children().isEmpty());
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(rows(), (QStringList{"1|100", "2|2"}));
        frame->show();
        settleWindow();
    }
}

// A COMMIT the database refuses (a constraint checked at the commit, a session lost) closes
// nothing: the window stays open with the database's words, and nothing is stored. Asked again,
// the window closes once its session holds no transaction.
TEST_F(QueryCloseTransactionTest, ACommitTheDatabaseRefusesKeepsTheWindowOpen)
{
    struct Case
    {
        const char *name;
        QString connection;
        QStringList setup;              // run by another session first
        QStringList typed;              // the user's statements before closing
        std::function<void(frmDemo *)> before; // what happens before the close, after the typed ones
        QString words;                  // in what the window says
        bool stillOpen;                 // whether the transaction outlives the refused COMMIT
        std::function<QStringList(const QString &)> seen;
        QStringList ending{};           // typed after the refusal to end it, where closing cannot
    };
    QList<Case> cases;
    const QString sqlite = dir.filePath(QStringLiteral("deferred.db"));
    const QStringList deferred{QStringLiteral("CREATE TABLE parent (id INT PRIMARY KEY)"),
                               QStringLiteral("CREATE TABLE child (id INT PRIMARY KEY, parent_id INT REFERENCES parent (id) "
                                              "DEFERRABLE INITIALLY DEFERRED)")};
    cases.append({"SQLite, a deferred key", sqliteFile(sqlite, deferred), {},
                  {QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("BEGIN"),
                   QStringLiteral("INSERT INTO child VALUES (1, 99)")},
                  nullptr, QStringLiteral("FOREIGN KEY constraint failed"), true,
                  [sqlite](const QString &sql) { return rawSqliteRows(sqlite, sql); }});
    std::vector<std::shared_ptr<ServerTestDatabase>> owned;
    if (const QString pg = postgresOdbcConnectionString(); !missingServers.leftOut(QStringLiteral("PostgreSQL"), pg)) {
        owned.push_back(std::make_shared<ServerTestDatabase>(pg, QStringLiteral("kavo_close_"), true));
        const QString connection = owned.back()->connection();
        const auto seen = [connection](const QString &sql) { return rawOdbcRows(connection, sql); };
        cases.append({"PostgreSQL, a deferred key", connection, deferred,
                      {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO child VALUES (1, 99)")}, nullptr,
                      QStringLiteral("foreign key"), false, seen});
        cases.append({"PostgreSQL, the session ended", connection, {},
                      {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO parent VALUES (5)")},
                      [connection](frmDemo *child) {
                          const QString id = userSessionValue(child, QStringLiteral("SELECT pg_backend_pid()"));
                          ado::Connection other;
                          other.open(connection);
                          other.execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(id));
                      },
                      QueryReconnect::LostTransactionMessage, false, seen});
    }
    if (const QString my = mariadbOdbcConnectionString(); !missingServers.leftOut(QStringLiteral("MariaDB"), my)) {
        owned.push_back(std::make_shared<ServerTestDatabase>(my, QStringLiteral("kavo_close_"), false));
        const QString connection = owned.back()->connection();
        cases.append({"MariaDB, the session ended", connection,
                      {QStringLiteral("CREATE TABLE parent (id INT PRIMARY KEY)"),
                       QStringLiteral("CREATE TABLE child (id INT PRIMARY KEY, parent_id INT)")},
                      {QStringLiteral("START TRANSACTION"), QStringLiteral("INSERT INTO parent VALUES (5)")},
                      [connection](frmDemo *child) {
                          const QString id = userSessionValue(child, QStringLiteral("SELECT CONNECTION_ID()"));
                          ado::Connection other;
                          other.open(connection);
                          other.execute(QStringLiteral("KILL %1").arg(id));
                      },
                      QueryReconnect::LostTransactionMessage, false,
                      [connection](const QString &sql) { return rawOdbcRows(connection, sql); }});
        // COMMIT and ROLLBACK are refused while an XA transaction is open: the words say so, never
        // that a COMMIT would commit it.
        cases.append({"MariaDB, an XA transaction", connection, {},
                      {QStringLiteral("XA START 'kavo_xa'"), QStringLiteral("INSERT INTO parent VALUES (6)")}, nullptr,
                      QueryReconnect::XaTransactionGoesOnMessage, true,
                      [connection](const QString &sql) { return rawOdbcRows(connection, sql); },
                      {QStringLiteral("XA END 'kavo_xa'"), QStringLiteral("XA ROLLBACK 'kavo_xa'")}});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.setup.isEmpty()) {
            ado::Connection server;
            server.open(c.connection);
            for (const QString &sql : c.setup)
                server.execute(sql);
        }
        const QString stored = QStringLiteral("SELECT (SELECT COUNT(*) FROM parent) + (SELECT COUNT(*) FROM child)");
        frmDemo *child = openChild(c.connection);
        ASSERT_TRUE(child);
        for (const QString &sql : c.typed)
            EXPECT_FALSE(runTyped(child, sql).contains(QLatin1String("rror"))) << sql.toStdString();
        if (c.before)
            c.before(child);

        messages.clear();
        answerClosing({vb::Yes});
        frame->close();
        settleWindow();
        ASSERT_EQ(transactionQuestions().size(), 1) << messages.prompts().join(" / ").toStdString();
        ASSERT_EQ(messages.messages().size(), 3) << messages.prompts().join(" / ").toStdString();
        const QString said = messages.lastPrompt();
        EXPECT_TRUE(said.startsWith(QueryCloseTransaction::NotCommittedText)) << said.toStdString();
        EXPECT_TRUE(said.contains(c.words, Qt::CaseInsensitive)) << said.toStdString();
        EXPECT_EQ(messages.messages().last().style, vb::Exclamation);
        EXPECT_TRUE(frame->isVisible());
        ASSERT_EQ(frame->children(), QList<frmDemo *>{child});
        EXPECT_EQ(c.seen(stored), QStringList{"0"});
        if (!c.ending.isEmpty()) {
            EXPECT_FALSE(said.contains(QueryReconnect::TransactionGoesOnMessage)) << said.toStdString();
        }
        for (const QString &sql : c.ending)
            EXPECT_TRUE(runTyped(child, sql).startsWith(QStringLiteral("Query executed successfully."))) << sql.toStdString();

        // Asked again where the transaction outlived the refusal; rolled back, the window closes.
        messages.clear();
        const bool askedAgain = c.stillOpen && c.ending.isEmpty();
        answerClosing({askedAgain ? vb::No : 0});
        frame->close();
        settleWindow();
        EXPECT_EQ(transactionQuestions().size(), askedAgain ? 1 : 0) << messages.prompts().join(" / ").toStdString();
        EXPECT_TRUE(frame->children().isEmpty());
        EXPECT_EQ(c.seen(stored), QStringList{"0"});
        frame->show();
        settleWindow();
    }
}

// The question as the program shows it: its buttons read Commit, Roll Back and Cancel, Return
// presses Cancel (nothing ends), and a click on Roll Back undoes the change.
TEST_F(QueryCloseTransactionTest, TheQuestionsButtonsSayWhatTheyDo)
{
    const std::vector<CloseEngine> list = engines(acctTable);
    const CloseEngine &engine = list.front();
    frmDemo *child = openWithChange(engine, QStringLiteral("0"));
    ASSERT_TRUE(child);
    frame->resize(900, 600);
    AnsweredBoxes boxes;
    frame->close();
    settleWindow();
    ASSERT_EQ(boxes.buttons.size(), 1);
    EXPECT_EQ(boxes.buttons.first(), "&Commit,&Roll Back,Cancel");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->children().size(), 1);
    EXPECT_EQ(engine.seen(QStringLiteral("SELECT bal FROM acct")), QStringList{"100"});

    boxes.click = QStringLiteral("&Roll Back");
    frame->close();
    settleWindow();
    EXPECT_EQ(boxes.buttons.size(), 2);
    EXPECT_TRUE(frame->children().isEmpty());
    EXPECT_EQ(engine.seen(QStringLiteral("SELECT bal FROM acct")), QStringList{"100"});
    frame->show();
}
