// A transaction the user begins in the query window, with real clicks and keys, on SQLite,
// PostgreSQL and MariaDB: an UPDATE typed in it and a grid edit inside it stay unseen by other
// sessions until the user's own COMMIT, a grid edit over twin rows is refused without undoing the
// user's work, and what is stored at the end is what the user's last word says.
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTableView>

#include <functional>

using QueryUserTransaction = QueryChildFixture;

TEST_F(QueryUserTransaction, OnlyTheUsersOwnCommitOrRollbackEndsIt)
{
    struct Database
    {
        const char *name;
        QString connection;
        QString begin;         // as a user of that database types it
        bool reportsEmptyEnd;  // whether the database says so of a COMMIT or ROLLBACK without a transaction
        std::function<QStringList(const QString &)> raw; // another session, through the database's own client
    };
    const QString file = dir.filePath(QStringLiteral("accounts.db"));
    QList<Database> databases{{"SQLite", sqliteFile(file, {}), QStringLiteral("BEGIN"), true,
                               [file](const QString &sql) { return rawSqliteRows(file, sql); }}};
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty())
        databases.append({"PostgreSQL", pg, QStringLiteral("BEGIN"), true,
                          [pg](const QString &sql) { return rawOdbcRows(pg, sql); }});
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty())
        databases.append({"MariaDB", my, QStringLiteral("START TRANSACTION"), false,
                          [my](const QString &sql) { return rawOdbcRows(my, sql); }});

    const QString suffix = QString::number(QRandomGenerator::global()->generate(), 16);
    const QString acct = QStringLiteral("acct_") + suffix, one = QStringLiteral("one_") + suffix,
                  twins = QStringLiteral("twins_") + suffix;
    for (const Database &db : databases) {
        for (const char *lastWord : {"ROLLBACK", "COMMIT"}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(db.name), QLatin1String(lastWord)).toStdString());
            ado::Connection server;
            server.open(db.connection);
            for (const QString &sql : {QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(acct),
                                       QStringLiteral("INSERT INTO %1 VALUES (1, 100)").arg(acct),
                                       QStringLiteral("CREATE TABLE %1 (a INT, b VARCHAR(10))").arg(one),
                                       QStringLiteral("INSERT INTO %1 VALUES (1, 'x')").arg(one),
                                       QStringLiteral("CREATE TABLE %1 (a INT, b VARCHAR(10))").arg(twins),
                                       QStringLiteral("INSERT INTO %1 VALUES (2, 'y'), (2, 'y')").arg(twins)})
                server.execute(sql);
            server.close();
            const auto seenByOthers = [&] {
                return db.raw(QStringLiteral("SELECT bal FROM ") + acct) + db.raw(QStringLiteral("SELECT b FROM ") + one)
                     + db.raw(QStringLiteral("SELECT b FROM ") + twins);
            };
            const QStringList before{"100", "x", "y", "y"};

            frmDemo *child = openChild(db.connection);
            ASSERT_TRUE(child);
            frame->area()->activeSubWindow()->showMaximized();
            QTableView *grid = child->resultsGrid();
            const auto run = [&](const QString &sql) {
                clickDesignTab(child);
                typeSql(child, sql);
                messages.clear();
                pressToolButton(child, "execute_query");
            };

            run(db.begin);
            EXPECT_EQ(messages.lastPrompt(), "Query executed successfully.");
            run(QStringLiteral("UPDATE %1 SET bal = 0 WHERE id = 1").arg(acct));
            EXPECT_EQ(messages.lastPrompt(), "1 record(s) affected.");
            EXPECT_EQ(seenByOthers(), before);

            // One keyless row: the edit is written, inside the user's transaction.
            run(QStringLiteral("SELECT a, b FROM %1").arg(one));
            ASSERT_TRUE(grid->model());
            ASSERT_EQ(gridRows(grid), QStringList{"1|x"});
            messages.clear();
            typeInCell(grid, 0, 1, QStringLiteral("edited"));
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            EXPECT_EQ(gridRows(grid), QStringList{"1|edited"});
            EXPECT_EQ(seenByOthers(), before);

            // Two equal rows: refused, and the user's own work stays as it was.
            run(QStringLiteral("SELECT a, b FROM %1").arg(twins));
            ASSERT_EQ(gridRows(grid), (QStringList{"2|y", "2|y"}));
            messages.clear();
            typeInCell(grid, 0, 1, QStringLiteral("z"));
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.lastPrompt().startsWith(tooManyRows(QStringLiteral("b"), QStringLiteral("z")))) << messages.lastPrompt().toStdString();
            screenshotIfAsked(*frame, QStringLiteral("query-user-transaction-refused-") + QLatin1String(db.name));
            EXPECT_EQ(seenByOthers(), before);
            run(QStringLiteral("SELECT bal FROM %1").arg(acct));
            EXPECT_EQ(gridRows(grid), QStringList{"0"});

            run(QString::fromLatin1(lastWord));
            EXPECT_EQ(messages.lastPrompt(), "Query executed successfully.");
            const QStringList committed{"0", "edited", "y", "y"};
            EXPECT_EQ(seenByOthers(), QLatin1String(lastWord) == QLatin1String("COMMIT") ? committed : before);

            // Said again, the word ends nothing, and where the database says so the window does too.
            run(QString::fromLatin1(lastWord));
            ASSERT_EQ(messages.messages().size(), 1);
            if (db.reportsEmptyEnd) {
                EXPECT_TRUE(messages.lastPrompt().contains(QLatin1String("no transaction"), Qt::CaseInsensitive))
                    << messages.lastPrompt().toStdString();
            }
            screenshotIfAsked(*frame, QStringLiteral("query-user-transaction-ended-") + QLatin1String(db.name));

            server.open(db.connection);
            for (const QString &table : {acct, one, twins})
                server.execute(QStringLiteral("DROP TABLE ") + table);
            server.close();
        }
    }
}

// On PostgreSQL a transaction opened with a note around its first word holds like a plain BEGIN:
// two UPDATEs stay unseen by another session, and the user's ROLLBACK undoes both.
TEST_F(QueryUserTransaction, AnOpeningWithANoteAroundItHoldsOnPostgres)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    const QString acct = QStringLiteral("acct_") + QString::number(QRandomGenerator::global()->generate(), 16);
    ado::Connection server;
    server.open(pg);
    server.execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(acct));
    server.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 100)").arg(acct));
    const auto seenByOthers = [&] { return rawOdbcRows(pg, QStringLiteral("SELECT bal FROM ") + acct); };

    frmDemo *child = openChild(pg);
    ASSERT_TRUE(child);
    const auto run = [&](const QString &sql) {
        clickDesignTab(child);
        typeSql(child, sql);
        messages.clear();
        pressToolButton(child, "execute_query");
        return messages.lastPrompt();
    };
    for (const char *opening : {"BEGIN", "BEGIN -- let's keep this together", "/* a /* nested */ note */ BEGIN",
                                "START TRANSACTION -- don't commit yet",
                                "/* the user's */ START TRANSACTION ISOLATION LEVEL SERIALIZABLE"}) {
        SCOPED_TRACE(opening);
        EXPECT_EQ(run(QString::fromLatin1(opening)), "Query executed successfully.");
        EXPECT_EQ(run(QStringLiteral("UPDATE %1 SET bal = 1 WHERE id = 1").arg(acct)), "1 record(s) affected.");
        EXPECT_EQ(run(QStringLiteral("UPDATE %1 SET bal = 2 WHERE id = 1").arg(acct)), "1 record(s) affected.");
        EXPECT_EQ(seenByOthers(), QStringList{"100"});
        EXPECT_EQ(run(QStringLiteral("ROLLBACK")), "Query executed successfully.");
        EXPECT_EQ(seenByOthers(), QStringList{"100"});
    }
    server.execute(QStringLiteral("DROP TABLE ") + acct);
}
