// Enter on a question of the query window that would drop text, or save something other than a
// query, answers Cancel (or No): the comments typed stay, the tables stay, and a window holding a
// BEGIN or an UPDATE stays open with its text. The questions are real message boxes, answered
// with the Return key.
#include "tests/generator/ui/query/QueryGridDriving.h"
#include "tests/generator/ui/query/TypedStatementEngines.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestSeams.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QStringList kQuestionTables = {
    "CREATE TABLE genre (id INTEGER PRIMARY KEY, name VARCHAR(20))",
    "CREATE TABLE track (id INTEGER PRIMARY KEY, name VARCHAR(20), ms INTEGER, genre_id INTEGER)",
    "INSERT INTO genre VALUES (1, 'Rock'), (2, 'Jazz')",
    "INSERT INTO track VALUES (1, 'Intro', 600, 1), (2, 'Blue', 800, 2)",
};

// Shows every message as the program does and answers each with the Return key, as a user who
// presses Enter does; keeps the prompts.
class EnterOnEveryBox : public MessagePresenter
{
public:
    EnterOnEveryBox()
    {
        m_previous = setMessagePresenter(nullptr);
        m_real = setMessagePresenter(std::shared_ptr<MessagePresenter>(this, [](MessagePresenter *) {}));
    }
    ~EnterOnEveryBox() override { setMessagePresenter(m_previous); }

    int present(const QString &prompt, int style, const QString &title) override
    {
        return presentCaptioned(prompt, style, title, QStringList());
    }
    int presentCaptioned(const QString &prompt, int style, const QString &title, const QStringList &captions) override
    {
        prompts << prompt;
        auto *poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll->start();
        return m_real->presentCaptioned(prompt, style, title, captions);
    }

    QStringList prompts;

private:
    std::shared_ptr<MessagePresenter> m_real;
    std::shared_ptr<MessagePresenter> m_previous;
};

} // namespace

class QueryQuestionDefaults : public MaximizedQueryFixture
{
protected:
    // The connection string of the test's SQLite file, made at the first call.
    QString connection()
    {
        if (m_connection.isEmpty())
            m_connection = sqliteFile(dir.filePath(QStringLiteral("questions.db")), kQuestionTables);
        return m_connection;
    }

private:
    QString m_connection;
};

// A statement typed with a comment: F6 and a command that would write it anew ask first, and Enter
// keeps the text byte for byte, the query as it was and the user's Undo history as it was.
TEST_F(QueryQuestionDefaults, EnterKeepsTheTypedCommentsOfF6AndOfACommand)
{
    const QString typed = QStringLiteral("SELECT track.name FROM track WHERE track.ms > 500 /* long ones */ ORDER BY track.name");
    const struct Case
    {
        const char *name;
        std::function<void(mdiDVDemo *, frmDemo *)> give;
        QString question;
    } cases[] = {
        {"F6", [](mdiDVDemo *, frmDemo *) { pressKey(Qt::Key_F6); }, dvSQLPane::kParseDropsComments},
        {"Records > Distinct",
         [](mdiDVDemo *frame, frmDemo *) { chooseFrameMenuItem(frame, "mnuRecordSelection", "mnuRecordsDistinct"); },
         dvSQLPane::kTypedCommentsDropped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmDemo *child = openMaximized(connection());
        ASSERT_TRUE(child);
        typeStatement(child, typed);
        QPlainTextEdit *box = sqlPane(child)->textBox();
        const int undoSteps = box->document()->availableUndoSteps();
        {
            EnterOnEveryBox enter;
            c.give(frame.get(), child);
            settleWindow();
            EXPECT_EQ(enter.prompts, QStringList{c.question});
        }
        EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
        EXPECT_FALSE(child->designer()->DistinctRecords());
        EXPECT_EQ(box->document()->availableUndoSteps(), undoSteps);
        EXPECT_EQ(box->document()->availableRedoSteps(), 0);
        closeAll();
    }
}

// Enter on Clear All Tables keeps the tables and the text.
TEST_F(QueryQuestionDefaults, EnterOnClearAllTablesKeepsThem)
{
    frmDemo *child = openMaximized(connection());
    ASSERT_TRUE(child);
    drop(child, objectNode(child, "tables", "track"));
    drop(child, objectNode(child, "tables", "genre"));
    settleWindow();
    const QString shown = sqlPane(child)->SQLStatement();
    {
        EnterOnEveryBox enter;
        frame->PreparePopupMenu();
        frame->menuItem("mnuClearAll")->trigger();
        settleWindow();
        EXPECT_EQ(enter.prompts.size(), 1);
    }
    EXPECT_EQ(child->designer()->Entities()->Count(), 2);
    EXPECT_EQ(sqlPane(child)->SQLStatement(), shown);
    closeAll();
}

// Enter on the save question of a window closing with a BEGIN or an UPDATE typed keeps the window
// open with its text and saves nothing (no word of a failed save follows); Cancel's answer.
TEST_F(QueryQuestionDefaults, EnterOnTheCloseQuestionDoesNotSaveAStatementThatIsNoQuery)
{
    for (const QString &typed : {QStringLiteral("BEGIN"), QStringLiteral("UPDATE track SET ms = ms + 1 WHERE id = 1")}) {
        SCOPED_TRACE(typed.toStdString());
        frmDemo *child = openMaximized(connection());
        ASSERT_TRUE(child);
        typeStatement(child, typed);
        ASSERT_TRUE(child->changed());
        {
            EnterOnEveryBox enter;
            frame->area()->activeSubWindow()->close();
            settleWindow();
            ASSERT_EQ(enter.prompts.size(), 1) << enter.prompts.join(" / ").toStdString();
            EXPECT_TRUE(enter.prompts.first().endsWith(frmDemo::SaveQuestion)) << enter.prompts.first().toStdString();
        }
        ASSERT_EQ(frame->children().size(), 1);
        EXPECT_EQ(sqlPane(child)->SQLStatement(), typed);
        EXPECT_TRUE(child->changed());
        closeAll();
    }
}
