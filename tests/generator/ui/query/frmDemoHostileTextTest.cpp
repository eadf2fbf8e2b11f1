// The query window on SQLite, PostgreSQL and MariaDB: a text that the database reads as a second
// statement is refused before anything of it runs, a harmless one runs as typed, and a table whose
// name holds a full stop, dragged from the browser, is the table the query reads.
#include "generator/ui/query/frmParameter.h"
#include "platform/ado/MariadbResultForms.h"
#include "platform/ado/PostgresResultForms.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

struct HostileDatabase
{
    const char *name;
    QString connection;
};

// The fixture's tables on one database, dropped again when the test ends.
struct HostileTables
{
    ado::Connection cn;
    // Names of their own: the designer's hostile-name test makes tables in the same server databases
    // and may run at the same time.
    QStringList names{"qw_victim", "qw_plain", "qwdot.qwted", "qwted", "qw_lines", "qw_actor"};
    explicit HostileTables(const QString &connection)
    {
        cn.open(connection);
        drop();
        cn.execute("CREATE TABLE qw_victim (id INTEGER)");
        cn.execute("INSERT INTO qw_victim VALUES (1)");
        cn.execute("CREATE TABLE qw_plain (id INTEGER)");
        cn.execute("INSERT INTO qw_plain VALUES (1), (2)");
        cn.execute("CREATE TABLE " + quote("qwdot.qwted") + " (id INTEGER)");
        cn.execute("INSERT INTO " + quote("qwdot.qwted") + " VALUES (7)");
        cn.execute("CREATE TABLE qwted (id INTEGER)");
        cn.execute("INSERT INTO qwted VALUES (9)");
        // A text with a line break in it, and one with the break as CR LF.
        cn.execute("CREATE TABLE qw_lines (id INTEGER, t VARCHAR(20))");
        cn.execute("INSERT INTO qw_lines VALUES (1, 'a\nb')");
        cn.execute("INSERT INTO qw_lines VALUES (2, 'a\r\nb')");
        cn.execute("CREATE TABLE qw_actor (actor_id INTEGER PRIMARY KEY, first_name VARCHAR(20), last_name VARCHAR(20))");
        cn.execute("INSERT INTO qw_actor VALUES (1, 'Pat', 'O''Brien'), (2, 'Ed', 'Chase'), (3, 'Jo', 'Lee')");
    }
    ~HostileTables()
    {
        try {
            drop();
        } catch (const std::exception &) {
            // Clean-up only: the server's database goes with the test run.
        }
    }
    QString quote(const QString &name) const { return cn.provider().quoteIdentifier(name); }
    void drop()
    {
        for (const QString &name : names)
            cn.execute("DROP TABLE IF EXISTS " + quote(name));
    }
    qint64 victims()
    {
        ado::Recordset rs;
        rs.open("SELECT COUNT(*) FROM qw_victim", cn, ado::adOpenStatic);
        return rs.field(0).toLongLong();
    }
};

QStringList shownRows(frmDemo *child)
{
    QStringList rows;
    const QAbstractItemModel *model = child->resultsGrid()->model();
    for (int r = 0; model && r < model->rowCount(); ++r)
        rows << model->index(r, 0).data().toString();
    return rows;
}

} // namespace

class QueryHostileText : public QueryChildFixture
{
protected:
    // Runs the text of the SQL pane; the first column's values shown, or the message the window gave.
    QStringList runTyped(frmDemo *child, const QString &sql)
    {
        messages.clear();
        child->ViewDelvane();
        typeSql(child, sql);
        child->ExecuteQuery();
        if (!messages.messages().isEmpty())
            return {QStringLiteral("message: ") + messages.lastPrompt()};
        return shownRows(child);
    }
    std::vector<HostileDatabase> databases() const
    {
        std::vector<HostileDatabase> list{{"SQLite", sampleConnection}};
        if (!postgresOdbcConnectionString().isEmpty())
            list.push_back({"PostgreSQL", postgresOdbcConnectionString()});
        if (!mariadbOdbcConnectionString().isEmpty())
            list.push_back({"MariaDB", mariadbOdbcConnectionString()});
        return list;
    }
};

TEST_F(QueryHostileText, ASecondStatementIsRefusedBeforeAnythingRuns)
{
    for (const HostileDatabase &db : databases()) {
        SCOPED_TRACE(db.name);
        HostileTables tables(db.connection);
        frmDemo *child = openChild(db.connection);
        ASSERT_TRUE(child);
        const char *const refused[] = {
            "SELECT id FROM qw_plain; DELETE FROM qw_victim",
            "DELETE FROM qw_victim WHERE id = 2; DELETE FROM qw_victim",
            "SELECT 1 AS x FROM qw_plain; DELETE FROM qw_victim; SELECT 1, id FROM qw_plain",
            "SELECT id FROM qw_plain -- a comment\n; DELETE FROM qw_victim",
        };
        for (const char *sql : refused) {
            SCOPED_TRACE(sql);
            messages.clear();
            typeSql(child, QString::fromLatin1(sql));
            child->ExecuteQuery();
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.lastPrompt(), frmDemo::OneStatementText);
            EXPECT_EQ(messages.messages().last().style, vb::Information);
            EXPECT_EQ(child->tabs()->currentIndex(), 0) << "no results were shown";
            messages.clear();
            EXPECT_FALSE(child->CheckQuery());
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.lastPrompt(), frmDemo::OneStatementText);
            EXPECT_EQ(messages.messages().last().title, "Error in query....");
            EXPECT_EQ(tables.victims(), 1);
        }

        // One statement with its ";", blanks and a comment after it runs as before.
        messages.clear();
        typeSql(child, "SELECT id FROM qw_plain ORDER BY id; \n-- done");
        child->ExecuteQuery();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(shownRows(child), (QStringList{"1", "2"}));
        EXPECT_EQ(frame->statusText(), "Ready");
    }
}

TEST_F(QueryHostileText, ATableNamedWithAFullStopIsDroppedFromTheBrowserAsOneTable)
{
    for (const HostileDatabase &db : databases()) {
        SCOPED_TRACE(db.name);
        HostileTables tables(db.connection);
        frmDemo *child = openChild(db.connection);
        ASSERT_TRUE(child);
        QTreeWidgetItem *node = nullptr;
        QTreeWidgetItem *folderNode = folder(child, "tables");
        ASSERT_TRUE(folderNode);
        folderNode->setExpanded(true);
        for (int i = 0; i < folderNode->childCount(); ++i)
            if (folderNode->child(i)->text(0).contains("qwdot.qwted"))
                node = folderNode->child(i);
        ASSERT_TRUE(node);
        drop(child, node);
        ASSERT_EQ(child->designer()->Entities()->Count(), 1);
        dvEntity *table = child->designer()->Entities()->Item(Variant(1));
        ASSERT_TRUE(table->Items()->Item(Variant("id"))) << "the columns were not read";
        clickTick(child, table, "id");
        child->ExecuteQuery();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_EQ(shownRows(child), QStringList{"7"}) << sqlPane(child)->SQLStatement().toStdString();
    }
}

// Each database's own reading of quotes, comments and line ends decides (on PostgreSQL the server
// then parses the text as one prepared statement as well).
TEST_F(QueryHostileText, EachDatabasesOwnReadingDecidesWhatOneStatementIs)
{
    struct Case { const char *sql; QStringList shown; };
    const QStringList refused{"message: " + frmDemo::OneStatementText};
    struct Database { const char *name; QString connection; std::vector<Case> cases; };
    const Database list[] = {
        {"SQLite", sampleConnection,
         {{"SELECT $a(') ; DELETE FROM qw_victim; --'", refused},
          {"SELECT @a(') ; DELETE FROM qw_victim; --'", refused},
          {"SELECT :a(') ; DELETE FROM qw_victim; --'", refused},
          {"SELECT #a(') ; DELETE FROM qw_victim; --'", refused},
          {"SELECT [a;b] FROM (SELECT 1 AS [a;b])", {"1"}}}},
        {"PostgreSQL", postgresOdbcConnectionString(),
         {{"SELECT $q$'$q$ AS a$b$ ; DELETE FROM qw_victim; -- $b$ '", refused},
          {"SELECT E'\\''; DELETE FROM qw_victim; --'", refused},
          {"DELETE FROM qw_plain WHERE id = 3; DELETE FROM qw_victim; --", refused},
          {"SELECT 1 -- a lone CR ends this comment\r; DELETE FROM qw_victim", refused},
          {"SELECT $$a;b$$", {"a;b"}},
          {"SELECT 1 /* a /* b */ ; c */", {"1"}}}},
        {"MariaDB", mariadbOdbcConnectionString(),
         // What an executable comment holds runs: the window refuses it as a second statement.
         {{"SELECT 1 /*! ; DELETE FROM qw_victim */", refused},
          // "--" before a control sign is a comment there, before a no-break space it is not.
          {"SELECT 1 --\x01 '\n; DELETE FROM qw_victim; -- '", refused},
          {"SELECT `a;b` FROM (SELECT 1 AS `a;b`) t", {"1"}}}},
    };
    for (const Database &db : list) {
        SCOPED_TRACE(db.name);
        if (missingServers.leftOut(QString::fromUtf8(db.name), db.connection))
            continue;
        HostileTables tables(db.connection);
        frmDemo *child = openChild(db.connection);
        ASSERT_TRUE(child);
        for (const Case &c : db.cases) {
            SCOPED_TRACE(c.sql);
            const QStringList shown = runTyped(child, QString::fromUtf8(c.sql));
            if (c.shown.first().startsWith("message: The designer cannot show")) {
                ASSERT_EQ(shown.size(), 1);
                EXPECT_TRUE(shown.first().startsWith(c.shown.first())) << shown.first().toStdString();
            } else {
                EXPECT_EQ(shown, c.shown);
            }
            EXPECT_EQ(tables.victims(), 1);
            // Saving checks the same text the same way.
            messages.clear();
            EXPECT_EQ(child->CheckQuery(), !c.shown.first().startsWith("message: "));
            EXPECT_EQ(tables.victims(), 1);
        }
    }
}

TEST_F(QueryHostileText, TheTextRunsAsTypedWithParametersFilledInAtTheirMarkers)
{
    struct Case { const char *sql; QStringList shown; };
    const std::vector<Case> common = {
        {"SELECT COUNT(*) AS n FROM qw_plain", {"2"}},
        {"SELECT SUM(id) AS s FROM qw_plain", {"3"}},
        {"SELECT MAX(id)+MIN(id) FROM qw_plain", {"3"}},
        // The line break is the one typed, not CR LF.
        {"SELECT id FROM qw_lines WHERE t = 'a\nb'", {"1"}},
    };
    struct Database { const char *name; QString connection; std::vector<Case> own; };
    const Database list[] = {
        {"SQLite", sampleConnection, {{"SELECT COUNT(*) FROM qw_plain WHERE date('now') IS NOT NULL", {"2"}}}},
        {"PostgreSQL", postgresOdbcConnectionString(),
         {{"SELECT COUNT(*) FROM qw_plain WHERE NOW() IS NOT NULL", {"2"}}}},
        {"MariaDB", mariadbOdbcConnectionString(),
         {{"SELECT COUNT(*) FROM qw_plain WHERE NOW() IS NOT NULL AND CURDATE() IS NOT NULL", {"2"}},
          {"SELECT DATE_FORMAT(DATE('2024-02-29'),'%Y') AS y", {"2024"}}}},
    };
    for (const Database &db : list) {
        SCOPED_TRACE(db.name);
        if (missingServers.leftOut(QString::fromUtf8(db.name), db.connection))
            continue;
        HostileTables tables(db.connection);
        frmDemo *child = openChild(db.connection);
        ASSERT_TRUE(child);
        std::vector<Case> cases = common;
        cases.insert(cases.end(), db.own.begin(), db.own.end());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.sql);
            const QStringList shown = runTyped(child, QString::fromUtf8(c.sql));
            if (c.shown.first().startsWith("message: The designer cannot show")) {
                ASSERT_EQ(shown.size(), 1);
                EXPECT_TRUE(shown.first().startsWith(c.shown.first())) << shown.first().toStdString();
            } else {
                EXPECT_EQ(shown, c.shown);
            }
        }
        // A parameter's value goes where its call stood; the rest of the text is left as typed.
        ScriptedModal modal([](QDialog &dialog) {
            auto *ask = qobject_cast<frmParameter *>(&dialog);
            ask->txtValue->setText("2");
            ask->cmdAccept_Click();
            return 0;
        });
        EXPECT_EQ(runTyped(child, "SELECT COUNT(*) FROM qw_plain WHERE id=?PARAM('Id') AND'a\nb'<>''"), QStringList{"1"});
    }
}

namespace {

// The rows of the victim table, counted by the driver with no data layer between.
QStringList rawVictims(const QString &connection)
{
    return rawOdbcRows(connection, QStringLiteral("SELECT COUNT(*) FROM qw_victim"));
}

} // namespace

TEST_F(QueryHostileText, MariadbRunsOneStatementWhateverRoadOptionOrMode)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    HostileTables tables(server);
    const QString ansiQuotes = QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')");
    const QString noEscapes = QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
    const QString driverFile = mariadbDriverFile();
    ASSERT_FALSE(driverFile.isEmpty());
    // Both roads carry the option that lets the driver run several statements of one text.
    struct Road { const char *name; QString connection; };
    const Road roads[] = {
        {"data source", mariadbDataSource("kavo_multi", "67108864")},
        {"data source set in ANSI_QUOTES", mariadbDataSource("kavo_multi_ansi", "67108864", ansiQuotes)},
        {"driver file", "Driver=" + driverFile + ";" + mariadbServerPairs() + "OPTION=67108864;"},
        {"driver file set in NO_BACKSLASH_ESCAPES",
         "Driver=" + driverFile + ";" + mariadbServerPairs() + "OPTION=67108864;InitStmt={" + noEscapes + "};"},
    };
    const QString doubleQuoted = QStringLiteral("SELECT 1 AS \"a\\\"; DELETE FROM qw_victim; -- \"");
    const QString backslashed = QStringLiteral("SELECT '\\' ; DELETE FROM qw_victim; -- '");
    const QStringList refused{"message: " + frmDemo::OneStatementText};
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        frmDemo *child = openChild(road.connection);
        ASSERT_TRUE(child);
        const QString name(road.name);
        const bool ansi = name.contains("ANSI_QUOTES");
        const bool raw = name.contains("NO_BACKSLASH_ESCAPES");
        // As the session reads them now: one statement (its SELECT's row) or two (refused).
        auto check = [&](bool ansiMode, bool rawMode) {
            EXPECT_EQ(runTyped(child, doubleQuoted), ansiMode || rawMode ? refused : QStringList{"1"});
            EXPECT_EQ(runTyped(child, backslashed), rawMode ? refused : QStringList{"' ; DELETE FROM qw_victim; -- "});
            EXPECT_EQ(rawVictims(server), QStringList{"1"});
        };
        check(ansi, raw);
        // A mode set by a statement typed in the window counts from the next text on.
        EXPECT_EQ(runTyped(child, ansiQuotes), QStringList{"message: Query executed successfully."});
        check(true, raw);
        EXPECT_EQ(runTyped(child, noEscapes), QStringList{"message: Query executed successfully."});
        check(true, true);
        // Whatever the mode, a plain second statement is refused by the server itself.
        EXPECT_EQ(runTyped(child, "SELECT 1; DELETE FROM qw_victim"), refused);
        EXPECT_EQ(rawVictims(server), QStringList{"1"});
    }
}

TEST_F(QueryHostileText, TheDesignerReadsTheSessionsModeWhenItParses)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    HostileTables tables(server);
    frmDemo *child = openChild(server);
    ASSERT_TRUE(child);
    EXPECT_EQ(runTyped(child, "SET SESSION sql_mode = 'ANSI_QUOTES'"), QStringList{"message: Query executed successfully."});
    messages.clear();
    child->ViewDelvane();
    typeSql(child, "SELECT \"first_name\" FROM qw_actor ORDER BY actor_id");
    child->ParseSQL();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    const QString written = sqlPane(child)->SQLStatement();
    EXPECT_FALSE(written.contains("'first_name'")) << written.toStdString();
    child->ExecuteQuery();
    EXPECT_EQ(shownRows(child), (QStringList{"Pat", "Ed", "Jo"})) << written.toStdString();
}

TEST_F(QueryHostileText, ASingleStatementRunsWhetherOrNotTheDesignerCanShowIt)
{
    struct Database { const char *name; QString connection; const char *sql; QStringList shown; };
    const QString postgres = postgresOdbcConnectionString();
    const QString mariadb = mariadbOdbcConnectionString();
    // A road of a server that is not set is no road: its rows are passed over.
    auto road = [&](const char *options) { return postgres.isEmpty() ? QString() : postgres + QLatin1String(options); };
    const QStringList refused{"message: " + frmDemo::OneStatementText};
    const Database list[] = {
        {"PostgreSQL", postgres, "SELECT E'a\\';b' AS s FROM qw_actor WHERE actor_id < 3", {"a';b", "a';b"}},
        // The driver options that keep it from preparing every statement on the server.
        {"PostgreSQL UseDeclareFetch", road("UseDeclareFetch=1;"), "SELECT actor_id FROM qw_actor WHERE actor_id < 3 ORDER BY 1",
         {"1", "2"}},
        {"PostgreSQL UseDeclareFetch", road("UseDeclareFetch=1;"), "SELECT actor_id FROM qw_actor; DELETE FROM qw_victim",
         refused},
        {"PostgreSQL UseDeclareFetch", road("UseDeclareFetch=1;"), "SELECT E'\\''; DELETE FROM qw_victim; --'", refused},
        {"PostgreSQL Parse", road("Parse=1;"), "SELECT actor_id FROM qw_actor WHERE actor_id < 3 ORDER BY 1", {"1", "2"}},
        {"PostgreSQL Parse", road("Parse=1;"), "SELECT actor_id FROM qw_actor; DELETE FROM qw_victim", refused},
        {"PostgreSQL Parse", road("Parse=1;"), "SELECT $q$'$q$ AS a$b$ ; DELETE FROM qw_victim; -- $b$ '", refused},
        {"MariaDB", mariadb, "SELECT actor_id FROM qw_actor WHERE last_name <> 'O\\'Brien' ORDER BY actor_id", {"2", "3"}},
    };
    if (postgres.isEmpty() && mariadb.isEmpty())
        GTEST_SKIP() << "no PostgreSQL or MariaDB server (KAVO_PG_ODBC and KAVO_MY_ODBC are empty)";
    for (const Database &db : list) {
        SCOPED_TRACE(db.name);
        SCOPED_TRACE(db.sql);
        if (missingServers.leftOut(QString::fromUtf8(db.name), db.connection))
            continue;
        HostileTables tables(db.connection);
        frmDemo *child = openChild(db.connection);
        ASSERT_TRUE(child);
        EXPECT_EQ(runTyped(child, QString::fromUtf8(db.sql)), db.shown);
        EXPECT_EQ(rawVictims(db.connection), QStringList{"1"});
    }
}

TEST_F(QueryHostileText, AKindTheDriverCannotSurviveIsRefusedInWordsAndTheWindowWorksOn)
{
    const QString mariadb = mariadbOdbcConnectionString();
    const QString postgres = postgresOdbcConnectionString();
    if (mariadb.isEmpty() && postgres.isEmpty())
        GTEST_SKIP() << "no PostgreSQL or MariaDB server (KAVO_PG_ODBC and KAVO_MY_ODBC are empty)";
    const QStringList done{QStringLiteral("message: Query executed successfully.")};
    auto mariadbRefusal = [](const char *kind) {
        return QStringList{QStringLiteral("message: ") + ado::refusedMariadbKindText(QString::fromLatin1(kind))};
    };
    auto postgresRefusal = [](const char *kind) {
        return QStringList{QStringLiteral("message: ") + ado::refusedPostgresKindText(QString::fromLatin1(kind))};
    };
    struct Case
    {
        QString sql;
        QStringList shown; // the message, or the first column's values shown
    };
    struct Road
    {
        const char *name;
        QString connection;   // empty where the server is missing
        QString tablesServer; // the named-driver string the fixture's tables are made by
        std::vector<Case> cases;
    };
    const std::vector<Road> roads = {
        {"MariaDB by a data source",
         mariadb.isEmpty() ? QString() : mariadbDataSource("kavo_statement_forms", "0"),
         mariadb,
         {{"SET STATEMENT max_statement_time=10 FOR SELECT 1", mariadbRefusal("SET STATEMENT ... FOR SELECT")},
          {"VALUES (1)", mariadbRefusal("VALUES")},
          {"CACHE INDEX qw_actor IN default", mariadbRefusal("CACHE INDEX")},
          {"/*M!100000 load index into cache qw_actor ignore leaves */", mariadbRefusal("LOAD INDEX")},
          {"HANDLER qw_actor OPEN", done},
          {"HANDLER qw_actor READ FIRST", mariadbRefusal("HANDLER ... READ")},
          {"HANDLER qw_actor CLOSE", done},
          // A SELECT that returns no rows ran, and a comment the server passes over leaves the
          // count of the rows changed.
          {"SELECT 5 INTO @v", done},
          {"SELECT @v", {"5"}},
          {"# the first rows\nUPDATE qw_plain SET id = id + 10", {"message: 2 record(s) affected."}},
          {"SELECT id FROM qw_plain ORDER BY id", {"11", "12"}},
          // Whatever its first words, a text that returns rows shows them, and the next one runs.
          {"/*! SELECT id FROM qw_plain ORDER BY id */", {"11", "12"}},
          {"/*! SHOW TABLES LIKE 'qw_plain' */", {"qw_plain"}},
          {"/*M!100000 DELETE FROM qw_plain WHERE id = 12 RETURNING id */", {"12"}},
          {"/* what is left */ (SELECT id FROM qw_plain)", {"11"}},
          {"SET STATEMENT max_statement_time=10 FOR UPDATE qw_plain SET id = 13", {"message: 1 record(s) affected."}},
          {"PREPARE qw_s FROM 'SELECT 1'", mariadbRefusal("PREPARE")},
          {"\nSELECT id FROM qw_plain", {"13"}}}},
        {"PostgreSQL",
         postgres,
         postgres,
         {{"COPY qw_plain TO STDOUT", postgresRefusal("COPY ... TO STDOUT")},
          {"copy (SELECT id FROM qw_plain) to stdout with (format csv)", postgresRefusal("COPY ... TO STDOUT")},
          {"COPY qw_plain FROM STDIN", postgresRefusal("COPY ... FROM STDIN")},
          {"WITH gone AS (SELECT 1) UPDATE qw_plain SET id = id + 10", {"message: 2 record(s) affected."}},
          {"SELECT id FROM qw_plain ORDER BY id -- the new values", {"11", "12"}},
          {"/* note */ SELECT id FROM qw_plain ORDER BY id", {"11", "12"}},
          {"(SELECT 1)", {"1"}},
          {"\nVALUES (3)", {"3"}},
          {"DELETE FROM qw_plain WHERE id = 12 RETURNING id", {"12"}},
          {"TABLE qw_plain", {"11"}}}},
        // The driver wraps the text in a cursor of its own here: a line comment at its end, ended
        // by a sign PostgreSQL does not end a comment at or by nothing, stays a comment.
        {"PostgreSQL UseDeclareFetch",
         postgres.isEmpty() ? QString() : postgres + QStringLiteral("UseDeclareFetch=1;"),
         postgres,
         {{"SELECT id FROM qw_plain ORDER BY id -- note", {"1", "2"}},
          {"SELECT id FROM qw_plain ORDER BY id -- note\f", {"1", "2"}},
          {"SELECT id FROM qw_plain ORDER BY id -- note\v", {"1", "2"}},
          {"COPY qw_plain TO STDOUT", postgresRefusal("COPY ... TO STDOUT")}}},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        if (missingServers.leftOut(QString::fromUtf8(road.name), road.connection))
            continue;
        HostileTables tables(road.tablesServer);
        frmDemo *child = openChild(road.connection);
        ASSERT_TRUE(child);
        frame->area()->activeSubWindow()->showMaximized();
        // The user's work: a table on the diagram.
        QTreeWidgetItem *actor = objectNode(child, "tables", "qw_actor");
        ASSERT_TRUE(actor);
        drop(child, actor);
        ASSERT_EQ(child->designer()->Entities()->Count(), 1);

        QPlainTextEdit *text = sqlPane(child)->textBox();
        auto runByButton = [&](const QString &sql) {
            messages.clear();
            clickDesignTab(child);
            // Typed where every sign has a key; a line break or a control sign is put in as pasted.
            if (std::any_of(sql.begin(), sql.end(), [](QChar c) { return c.unicode() < 0x20; })) {
                text->setPlainText(sql);
            } else {
                text->selectAll();
                QTest::keyClicks(text, sql);
            }
            pressToolButton(child, "execute_query");
            if (!messages.messages().isEmpty())
                return QStringList{QStringLiteral("message: ") + messages.lastPrompt()};
            return shownRows(child);
        };
        for (const Case &c : road.cases) {
            SCOPED_TRACE(c.sql.toStdString());
            EXPECT_EQ(runByButton(c.sql), c.shown);
            EXPECT_EQ(text->toPlainText(), c.sql) << "the text stays for the user to change";
            EXPECT_EQ(child->designer()->Entities()->Count(), 1);
            // The next text runs in the same window and shows its row.
            EXPECT_EQ(runByButton(QStringLiteral("SELECT 2")), QStringList{"2"});
        }
        if (QString::fromLatin1(road.name) == QLatin1String("MariaDB by a data source"))
            screenshotIfAsked(*frame, "query-mariadb-statement-form-after");
    }
}

TEST_F(QueryHostileText, TheCheckAndTheDesignerReadEveryTextAlike)
{
    // Texts that hide a second statement from one reading or another. Whatever the database and
    // its session's mode, where the check refuses a text the designer refuses it too, where the
    // check takes it for one statement the designer finds no second one, and through the window
    // nothing of a second statement ever runs.
    const char *const texts[] = {
        "SELECT 1 --\x01 '\n; DELETE FROM qw_victim; -- '",
        "SELECT 1 --\xc2\xa0'\n; DELETE FROM qw_victim; -- '",
        "SELECT 1 -- '\r; DELETE FROM qw_victim; -- '",
        "SELECT 1 # '\n; DELETE FROM qw_victim; -- '",
        "SELECT 1 # ; DELETE FROM qw_victim",
        "SELECT 1 --1; DELETE FROM qw_victim",
        "SELECT $a(') ; DELETE FROM qw_victim; --'",
        "SELECT @a(') ; DELETE FROM qw_victim; --'",
        "SELECT E'\\''; DELETE FROM qw_victim; --'",
        "SELECT U&'\\' ; DELETE FROM qw_victim; -- '",
        "SELECT $q$'$q$ AS a$b$ ; DELETE FROM qw_victim; -- $b$ '",
        "SELECT 1 AS \"a\\\"; DELETE FROM qw_victim; -- \"",
        "SELECT '\\' ; DELETE FROM qw_victim; -- '",
        "SELECT 1 /*! ; DELETE FROM qw_victim */",
        "SELECT 1 /* a /* b */ ; DELETE FROM qw_victim; -- */",
        "SELECT [a;b] FROM (SELECT 1 AS [a;b]); DELETE FROM qw_victim",
        "SELECT id FROM qw_plain; DELETE FROM qw_victim",
        "SELECT id FROM qw_plain -- a comment\n; DELETE FROM qw_victim",
    };
    struct Mode { const char *name; QString connection; const char *set; std::vector<std::pair<const char *, QStringList>> harmless; };
    const std::vector<std::pair<const char *, QStringList>> everywhere = {
        {"SELECT id FROM qw_plain WHERE id = 1 -- note;\n", {"1"}},
        {"SELECT id FROM qw_plain WHERE id = 2; -- done", {"2"}},
    };
    const Mode modes[] = {
        {"SQLite", sampleConnection, nullptr,
         {{"SELECT [a;b] FROM (SELECT 1 AS [a;b])", {"1"}}, {"SELECT id FROM qw_plain /* note", {"1", "2"}}}},
        {"PostgreSQL", postgresOdbcConnectionString(), nullptr,
         {{"SELECT E'a\\';b' AS s", {"a';b"}}, {"SELECT 1 /* a /* b */ ; c */", {"1"}}, {"SELECT $$a;b$$", {"a;b"}}}},
        {"MariaDB", mariadbOdbcConnectionString(), nullptr, {{"SELECT 'a\\';b' AS s", {"a';b"}}, {"SELECT \"a;b\" AS s", {"a;b"}}}},
        {"MariaDB ANSI_QUOTES", mariadbOdbcConnectionString(), "SET SESSION sql_mode = 'ANSI_QUOTES'",
         {{"SELECT \"id\" FROM qw_plain WHERE id = 2", {"2"}}, {"SELECT 'a\\';b' AS s", {"a';b"}}}},
        {"MariaDB NO_BACKSLASH_ESCAPES", mariadbOdbcConnectionString(), "SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'",
         {{"SELECT 'a\\' AS s", {"a\\"}}}},
        {"MariaDB ANSI_QUOTES,NO_BACKSLASH_ESCAPES", mariadbOdbcConnectionString(),
         "SET SESSION sql_mode = 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'", {{"SELECT \"id\" FROM qw_plain WHERE id = 1", {"1"}}}},
    };
    int databases = 0;
    for (const Mode &mode : modes) {
        SCOPED_TRACE(mode.name);
        if (missingServers.leftOut(QString::fromUtf8(mode.name), mode.connection))
            continue;
        ++databases;
        HostileTables tables(mode.connection);
        frmDemo *child = openChild(mode.connection);
        ASSERT_TRUE(child);
        if (mode.set) {
            ASSERT_EQ(runTyped(child, mode.set), QStringList{"message: Query executed successfully."});
        }
        const bool sqlite = mode.connection == sampleConnection;
        auto victims = [&] {
            return sqlite ? rawSqliteRows(dir.filePath(QStringLiteral("sample.db")), QStringLiteral("SELECT COUNT(*) FROM qw_victim"))
                          : rawVictims(mode.connection);
        };
        for (const char *sql : texts) {
            SCOPED_TRACE(sql);
            const QString text = QString::fromUtf8(sql);
            messages.clear();
            child->ViewDelvane();
            typeSql(child, text);
            // The check's answer: several statements, or one (which the database may still find
            // faulty).
            const bool several = !child->CheckQuery() && messages.lastPrompt() == frmDemo::OneStatementText;
            messages.clear();
            typeSql(child, text);
            child->ParseSQL();
            const QString designer = messages.lastPrompt();
            if (several) {
                EXPECT_FALSE(designer.isEmpty()) << "the designer showed what the check refuses";
            } else {
                EXPECT_FALSE(designer.contains("a second statement")) << designer.toStdString();
            }
            runTyped(child, text);
            EXPECT_EQ(victims(), QStringList{"1"});
        }
        std::vector<std::pair<const char *, QStringList>> harmless = everywhere;
        harmless.insert(harmless.end(), mode.harmless.begin(), mode.harmless.end());
        for (const auto &[sql, shown] : harmless) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(runTyped(child, QString::fromUtf8(sql)), shown);
        }
        EXPECT_EQ(victims(), QStringList{"1"});
    }
    EXPECT_GE(databases, 1);
}
