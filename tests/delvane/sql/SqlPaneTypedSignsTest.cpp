// Signs a text box could give back as other signs: a no-break space and a line separator typed
// or pasted into a literal of the SQL pane reach the database as those signs, byte for byte, on
// each database; the database itself reads the stored bytes back.
#include "RoundTripCases.h"
#include "tests/support/SqliteFile.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace roundtrip;

namespace {

// A key that types one sign, as a keyboard layout or an input method sends it.
void typeSignWithoutKey(QWidget *box, QChar sign)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(sign));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(sign));
    QApplication::sendEvent(box, &release);
}

void paste(QWidget *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Types and pastes INSERT statements whose literal holds the signs, runs the pane's statement
// and reads the stored bytes back as hexadecimal through the database's own function.
void checkSigns(Server server, const QString &connection)
{
    ado::Connection cn;
    cn.open(connection);
    cn.execute(server & kMariaDB ? QStringLiteral("CREATE TABLE sign (id INTEGER PRIMARY KEY, s VARCHAR(40)) CHARACTER SET utf8mb4")
                                 : QStringLiteral("CREATE TABLE sign (id INTEGER PRIMARY KEY, s VARCHAR(40))"));
    Designer d(connection);
    d.window.resize(500, 300);
    d.pane->setGeometry(0, 0, 480, 280);
    d.window.show();
    QPlainTextEdit *box = d.pane->textBox();
    box->setFocus();
    const QChar nbsp(0x00A0), lineSeparator(0x2028);
    struct Case
    {
        const char *name;
        std::function<void()> signs; // types or pastes what stands between 'a and b'
        const char *hex;             // of the stored text
    };
    const Case cases[] = {
        {"a no-break space typed", [&] { typeSignWithoutKey(box, nbsp); }, "61C2A062"},
        {"a line separator typed", [&] { typeSignWithoutKey(box, lineSeparator); }, "61E280A862"},
        {"a no-break space pasted", [&] { paste(box, QString(nbsp)); }, "61C2A062"},
        {"a line separator pasted", [&] { paste(box, QString(lineSeparator)); }, "61E280A862"},
        {"both pasted with a CR LF", [&] { paste(box, QString(nbsp) + "\r\n" + lineSeparator); }, "61C2A00D0AE280A862"},
        {"a line separator typed after a pasted CR LF",
         [&] {
             paste(box, QStringLiteral("\r\n"));
             typeSignWithoutKey(box, lineSeparator);
         },
         "610D0AE280A862"},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        box->clear();
        QTest::keyClicks(box, QStringLiteral("INSERT INTO sign (id, s) VALUES (%1, 'a").arg(id));
        c.signs();
        QTest::keyClicks(box, "b')");
        const QString statement = d.pane->SQLStatement();
        try {
            d.designer.Connection().execute(statement);
        } catch (const ComError &e) {
            ADD_FAILURE() << "refused: " << e.description().toStdString();
            continue;
        }
        const QString hex = server == Postgres ? QStringLiteral("upper(encode(convert_to(s, 'UTF8'), 'hex'))")
                                               : QStringLiteral("upper(hex(s))");
        QString error;
        const std::optional<QStringList> stored = rowsOf(cn, QStringLiteral("SELECT %1 FROM sign WHERE id = %2").arg(hex).arg(id), error);
        EXPECT_EQ(stored.value_or(QStringList{error}), QStringList{QString::fromLatin1(c.hex)});
    }
    cn.close();
}

} // namespace

TEST(SqlPaneTypedSigns, ReachSQLiteAsTyped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    checkSigns(SQLite, sqliteFile(dir.filePath(QStringLiteral("signs.db")), {}));
}

TEST(SqlPaneTypedSigns, ReachPostgreSQLAsTyped)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    ServerDatabase db(server, true);
    checkSigns(Postgres, db.connection);
}

TEST(SqlPaneTypedSigns, ReachMariaDBAsTyped)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    ServerDatabase db(server, false);
    checkSigns(MariaDB, db.connection);
}
