// Two query windows filling one query frame, on a PostgreSQL and a MariaDB database (and on two
// SQLite files), driven with real clicks and keys: a change the database refuses is reported by a
// real message box, and once the box is dismissed the window that raised it is still the active
// one, the keyboard in the cell that was being edited, so the user's next change lands in that
// window's database and no other.
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Shows the program's real message boxes and dismisses each, once it is up, by clicking OK or by
// pressing Return, as the user does; records the prompts.
class DismissedBoxes : public MessagePresenter
{
public:
    enum Dismissal { ClickOk, PressReturn };
    explicit DismissedBoxes(Dismissal dismissal) : m_dismissal(dismissal)
    {
        m_previous = setMessagePresenter(nullptr);
        m_real = setMessagePresenter(std::shared_ptr<MessagePresenter>(this, [](MessagePresenter *) {}));
    }
    ~DismissedBoxes() override { setMessagePresenter(m_previous); }

    int present(const QString &prompt, int style, const QString &title) override
    {
        prompts << prompt;
        auto *poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            screenshotIfAsked(*box, QStringLiteral("query-frame-refusal-box"));
            if (m_dismissal == ClickOk)
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        poll->start();
        return m_real->present(prompt, style, title);
    }
    QStringList prompts;

private:
    Dismissal m_dismissal;
    std::shared_ptr<MessagePresenter> m_real;
    std::shared_ptr<MessagePresenter> m_previous;
};

// The order lines of one database as a query window opens them and as the database's own client
// reads them; a server database of the test's own is dropped at the end.
struct LineDatabase
{
    QString kind;
    QString connection; // as the query window opens it
    std::function<QStringList(const QString &)> raw;
    ado::Connection admin;
    QString dropStatement;

    QStringList stored() const { return raw(QStringLiteral("SELECT ord, pos, item FROM line ORDER BY ord, pos")); }
    ~LineDatabase()
    {
        try {
            if (admin.isOpen())
                admin.execute(dropStatement);
        } catch (const std::exception &) {
            // Clean-up only: the private server goes with the test run.
        }
    }
};

const QStringList linesAsMade{"1|1|apple", "1|2|apple", "2|1|pear"};
const QStringList lineStatements{
    "CREATE TABLE line (ord INT NOT NULL, pos INT NOT NULL, item VARCHAR(20), shipped DATE, PRIMARY KEY (ord, pos))",
    "INSERT INTO line VALUES (1, 1, 'apple', '2024-03-01'), (1, 2, 'apple', '2024-03-02'), (2, 1, 'pear', '2024-03-03')"};

// The lines in a database of the test's own on a server; returns the string that reaches it.
QString makeServerLines(LineDatabase &db, const QString &server, bool postgres, const QString &name)
{
    const QString reached = createServerTestDatabase(db.admin, server, name, postgres, db.dropStatement);
    ado::Connection cn;
    cn.open(reached);
    for (const QString &statement : lineStatements)
        cn.execute(statement);
    cn.close();
    db.raw = [reached](const QString &sql) { return rawOdbcRows(reached, sql); };
    return reached;
}

void makeSqliteLines(LineDatabase &db, const QString &path)
{
    db.kind = QStringLiteral("SQLite ") + QFileInfo(path).fileName();
    db.connection = sqliteFile(path, lineStatements);
    db.raw = [path](const QString &sql) { return rawSqliteRows(path, sql); };
}

} // namespace

class QueryFrameRefusal : public QueryChildFixture
{
protected:
    frmDemo *openOn(const QString &connection) { return openAndRun(connection, QStringLiteral("SELECT ord, item FROM line")); }

    // The steps of a refused edit and the next one, in two windows filling the frame, the first
    // opened first; the refusal in the second or the first window, dismissed as given.
    void refuseThenEdit(LineDatabase &firstDb, LineDatabase &secondDb, bool refuseInSecond,
                        DismissedBoxes::Dismissal dismissal)
    {
        frmDemo *first = openOn(firstDb.connection);
        ASSERT_TRUE(first);
        frmDemo *second = openOn(secondDb.connection);
        ASSERT_TRUE(second);
        ASSERT_TRUE(frame->area()->activeSubWindow()->isMaximized());
        frmDemo *refusing = refuseInSecond ? second : first;
        LineDatabase &refusingDb = refuseInSecond ? secondDb : firstDb;
        LineDatabase &otherDb = refuseInSecond ? firstDb : secondDb;
        if (!refuseInSecond) {
            // The user brings the first window to the front, as Ctrl+Shift+Tab does.
            frame->area()->activatePreviousSubWindow();
            settleWindow();
        }
        ASSERT_EQ(frame->activeChild(), refusing);
        QTableView *grid = refusing->resultsGrid();
        ASSERT_TRUE(grid->model());
        ASSERT_EQ(grid->model()->rowCount(), 3);

        // Row 1 shows part of the key and a value that two stored rows share: the change is refused.
        {
            DismissedBoxes boxes(dismissal);
            clickCell(grid, 0, 1);
            typeKeys(grid, "banana");
            clickCell(grid, 1, 1);
            settleWindow();
            ASSERT_EQ(boxes.prompts.size(), 1) << "the grid shows " << gridRows(grid).join(", ").toStdString();
            EXPECT_TRUE(boxes.prompts.first().startsWith(tooManyRows("item", "banana"))) << boxes.prompts.first().toStdString();
        }
        settleWindow();
        EXPECT_EQ(frame->activeChild(), refusing) << "the window that raised the box is still the active one";
        QWidget *keyboard = QApplication::focusWidget();
        EXPECT_TRUE(keyboard && (keyboard == grid || grid->isAncestorOf(keyboard)))
            << (keyboard ? keyboard->metaObject()->className() : "no widget has the keyboard");
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 1)) << "the keyboard is in the refused cell";
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "apple");
        screenshotIfAsked(*frame, QStringLiteral("query-frame-after-refusal"));

        // The next change, of row 3, in the window in front: saved to that window's database only.
        QTableView *front = frame->activeChild()->resultsGrid();
        clickCell(front, 2, 1);
        typeKeys(front, "Pear4");
        QTest::keyClick(openEditor(front) ? static_cast<QWidget *>(openEditor(front)) : front, Qt::Key_Return);
        settleWindow();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(refusingDb.stored(), (QStringList{"1|1|apple", "1|2|apple", "2|1|Pear4"})) << refusingDb.kind.toStdString();
        EXPECT_EQ(otherDb.stored(), linesAsMade) << otherDb.kind.toStdString();

        // Closed without saving the queries.
        messages.clear();
        messages.answer(vb::No);
        messages.answer(vb::No);
        frame->area()->closeAllSubWindows();
        settleWindow();
        ASSERT_TRUE(frame->children().isEmpty());
        messages.clear();
    }
};

TEST_F(QueryFrameRefusal, TheRefusingWindowKeepsTheKeyboardAndEachDatabaseTakesOnlyItsOwnWindowsEdits)
{
    const QString postgres = postgresOdbcConnectionString();
    const QString mariadb = mariadbOdbcConnectionString();
    if (postgres.isEmpty() || mariadb.isEmpty())
        GTEST_SKIP() << "needs both the PostgreSQL and the MariaDB server";
    frame->resize(1000, 700);

    struct Case { bool mariadbFirst; bool refuseInMariadb; DismissedBoxes::Dismissal dismissal; };
    const Case cases[] = {
        {false, true, DismissedBoxes::ClickOk},     {false, true, DismissedBoxes::PressReturn},
        {true, false, DismissedBoxes::ClickOk},     {true, false, DismissedBoxes::PressReturn},
        {false, false, DismissedBoxes::PressReturn}, {true, true, DismissedBoxes::ClickOk},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mariadbFirst ? "MariaDB opened first" : "PostgreSQL opened first")
                     + (c.refuseInMariadb ? ", refused in MariaDB" : ", refused in PostgreSQL")
                     + (c.dismissal == DismissedBoxes::ClickOk ? ", OK clicked" : ", Return pressed"));
        const QString suffix = QString::number(QRandomGenerator::global()->generate(), 16) + QString::number(++round);
        LineDatabase pg, my;
        pg.kind = "PostgreSQL";
        my.kind = "MariaDB";
        pg.connection = makeServerLines(pg, postgres, true, "kavo_refusal_" + suffix);
        const QString reached = makeServerLines(my, mariadb, false, "kavo_refusal_" + suffix);
        // MariaDB by a data source of the test's own odbc.ini.
        const ado::ConnectionString parts(reached);
        const QString dataSource = "kavo_refusal_" + QString::number(round);
        OwnDataSource source{dataSource, {{"Driver", parts.value("Driver")}}};
        for (const char *key : {"Server", "Port", "Database", "Uid"})
            source.keywords.append({QString::fromLatin1(key), parts.value(QString::fromLatin1(key))});
        addOwnDataSource(source);
        my.connection = "DSN=" + dataSource + ";";
        refuseThenEdit(c.mariadbFirst ? my : pg, c.mariadbFirst ? pg : my, c.refuseInMariadb != c.mariadbFirst,
                       c.dismissal);
    }
}

TEST_F(QueryFrameRefusal, TwoWindowsOnSqliteFilesKeepTheirOwnEdits)
{
    for (const auto dismissal : {DismissedBoxes::ClickOk, DismissedBoxes::PressReturn}) {
        for (const bool refuseInSecond : {true, false}) {
            SCOPED_TRACE(std::string(refuseInSecond ? "refused in the second window" : "refused in the first window")
                         + (dismissal == DismissedBoxes::ClickOk ? ", OK clicked" : ", Return pressed"));
            QTemporaryDir files;
            LineDatabase one, two;
            makeSqliteLines(one, files.filePath("one.db"));
            makeSqliteLines(two, files.filePath("two.db"));
            refuseThenEdit(one, two, refuseInSecond, dismissal);
        }
    }
}
