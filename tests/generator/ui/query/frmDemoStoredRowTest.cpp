// The results grid shows what the database holds: an edit refused because another client changed
// the row reads the row again and shows it as stored (and the next edit of it is written); a row
// another client deleted is said to be gone; after a write to a table whose triggers may change
// other rows, the line under the grid says so. A second session reads the table before and after.
#include "generator/ui/query/QueryResultsModel.h"
#include "tests/generator/ui/query/EngineDatabases.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "platform/ado/SqliteConnection.h"
#include "tests/support/RawRows.h"

#include <QFileInfo>
#include <QLabel>
#include <QTableView>

#include <functional>

class QueryStoredRow : public QueryChildFixture
{
protected:
    QString edit(frmDemo *child, int row, int column, const QString &text)
    {
        clickResultsTab(child);
        messages.clear();
        typeInCell(child->resultsGrid(), row, column, text);
        settleWindow();
        return messages.messages().isEmpty() ? QString() : messages.lastPrompt();
    }

    struct Engine
    {
        const char *name;
        QString connection;
        std::function<void(const QString &)> exec; // another session
        std::function<QStringList(const QString &)> rows;
        QStringList trigger; // statements that give rr a trigger changing another row
    };
    QList<Engine> engines(const EngineDatabases &databases)
    {
        QList<Engine> out;
        const QString file = dir.filePath(QStringLiteral("stored_row.db"));
        if (!QFileInfo::exists(file))
            ado::createSqliteDatabase(file);
        for (const EngineDatabases::Engine &e : databases.engines) {
            const QString connection =
                e.connection.isEmpty() ? QStringLiteral("Provider=SQLite;Data Source=") + file : e.connection;
            const auto exec = [connection](const QString &sql) {
                ado::Connection cn;
                cn.open(connection);
                cn.execute(sql);
            };
            const auto rows = [connection, file, sqlite = e.connection.isEmpty()](const QString &sql) {
                return sqlite ? rawSqliteRows(file, sql) : rawOdbcRows(connection, sql);
            };
            QStringList trigger;
            const QString name = QString::fromLatin1(e.name);
            if (name == QLatin1String("SQLite"))
                trigger << QStringLiteral("CREATE TRIGGER rr_t AFTER UPDATE ON rr WHEN NEW.id = 1 BEGIN UPDATE rr SET "
                                          "name = 'touched' WHERE id = 2; END");
            else if (name == QLatin1String("PostgreSQL"))
                trigger << QStringLiteral("CREATE FUNCTION rr_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.id "
                                          "= 1 THEN UPDATE rr SET name = 'touched' WHERE id = 2; END IF; RETURN NULL; END $$")
                        << QStringLiteral("CREATE TRIGGER rr_t AFTER UPDATE ON rr FOR EACH ROW EXECUTE FUNCTION rr_f()");
            else
                // MariaDB's triggers may not change their own table: a cascade within it does.
                trigger << QStringLiteral("ALTER TABLE rr ADD COLUMN up INT NULL, ADD CONSTRAINT rr_up FOREIGN KEY (up) "
                                          "REFERENCES rr (id) ON UPDATE CASCADE");
            out.append({e.name, connection, exec, rows, trigger});
        }
        return out;
    }
};

TEST_F(QueryStoredRow, ARefusedEditShowsTheRowAsStoredAndAGoneRowIsSaidSo)
{
    const EngineDatabases databases(QStringLiteral("kavo_sr_"));
    for (const Engine &e : engines(databases)) {
        SCOPED_TRACE(e.name);
        e.exec(QStringLiteral("CREATE TABLE rr (id INT PRIMARY KEY, name VARCHAR(20))"));
        e.exec(QStringLiteral("INSERT INTO rr VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
        const QString query = QStringLiteral("SELECT id, name FROM rr ORDER BY id");
        frmDemo *child = openChild(e.connection);
        ASSERT_TRUE(child);
        EXPECT_EQ(runMovingAround(child, query), "1|a; 2|b; 3|c");

        // Another client changes the row shown: the edit is refused, the grid then shows the row
        // as stored, and the next edit of it is written.
        e.exec(QStringLiteral("UPDATE rr SET name = 'z' WHERE id = 1"));
        const QString said = edit(child, 0, 1, QStringLiteral("X"));
        EXPECT_TRUE(said.contains(QLatin1String("The row was read again"))) << said.toStdString();
        EXPECT_EQ(gridRows(child->resultsGrid()), (QStringList{"1|z", "2|b", "3|c"}));
        EXPECT_EQ(e.rows(query), (QStringList{"1|z", "2|b", "3|c"}));
        EXPECT_EQ(edit(child, 0, 1, QStringLiteral("Y")), QString());
        EXPECT_EQ(e.rows(query), (QStringList{"1|Y", "2|b", "3|c"}));

        // A row another client deleted is said to be gone; nothing is written.
        e.exec(QStringLiteral("DELETE FROM rr WHERE id = 3"));
        const QString gone = edit(child, 2, 1, QStringLiteral("W"));
        EXPECT_TRUE(gone.contains(QLatin1String("no longer stored with the key shown"))) << gone.toStdString();
        EXPECT_EQ(e.rows(query), (QStringList{"1|Y", "2|b"}));
        e.exec(QStringLiteral("DROP TABLE rr"));
    }
}

TEST_F(QueryStoredRow, AfterAWriteThatMayChangeOtherRowsTheGridSaysSo)
{
    const EngineDatabases databases(QStringLiteral("kavo_sr_"));
    for (const Engine &e : engines(databases)) {
        SCOPED_TRACE(e.name);
        e.exec(QStringLiteral("CREATE TABLE rr (id INT PRIMARY KEY, name VARCHAR(20))"));
        e.exec(QStringLiteral("INSERT INTO rr VALUES (1, 'a'), (2, 'b')"));
        e.exec(QStringLiteral("CREATE TABLE plain (id INT PRIMARY KEY, name VARCHAR(20))"));
        e.exec(QStringLiteral("INSERT INTO plain VALUES (1, 'a')"));
        for (const QString &sql : e.trigger)
            e.exec(sql);
        frmDemo *child = openChild(e.connection);
        ASSERT_TRUE(child);
        const QString words = QStringLiteral("may have changed other rows of rr");

        // A table of no trigger or cascade: nothing more is said.
        EXPECT_EQ(runMovingAround(child, QStringLiteral("SELECT id, name FROM plain")), "1|a");
        EXPECT_EQ(edit(child, 0, 1, QStringLiteral("p")), QString());
        EXPECT_FALSE(child->gridInfo()->text().contains(QLatin1String("may have changed")));

        EXPECT_EQ(runMovingAround(child, QStringLiteral("SELECT id, name FROM rr ORDER BY id")), "1|a; 2|b");
        EXPECT_FALSE(child->gridInfo()->text().contains(words)) << "said before anything was written";
        EXPECT_EQ(edit(child, 0, 1, QStringLiteral("X")), QString());
        EXPECT_TRUE(child->gridInfo()->text().contains(words)) << child->gridInfo()->text().toStdString();
        EXPECT_EQ(e.rows(QStringLiteral("SELECT id, name FROM rr WHERE id = 1")), QStringList{"1|X"});
        e.exec(QStringLiteral("DROP TABLE rr"));
        e.exec(QStringLiteral("DROP TABLE plain"));
        if (QLatin1String(e.name) == QLatin1String("PostgreSQL"))
            e.exec(QStringLiteral("DROP FUNCTION rr_f()"));
    }
}
