// Names of a user's database are outside input: tables and columns whose names hold quote
// characters, statement separators, comment marks, control characters and non-ASCII letters are
// designed as a user would, and the written SQL runs on SQLite, PostgreSQL and MariaDB without
// touching a victim table, returning the rows the design asks for.
#include "SqlFixture.h"

#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/frmTables.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"
#include "tests/support/SqliteFile.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QStringList &hostileNames()
{
    static const QStringList names{
        QStringLiteral("plain\"; DROP TABLE victim; --"),
        QStringLiteral("it's'; DROP TABLE victim; --"),
        QStringLiteral("back`tick`; DROP TABLE victim; --"),
        QStringLiteral("close]bracket]; DROP TABLE victim; --"),
        QStringLiteral("a\"b"),
        QStringLiteral("sp ace\"q"),
        QStringLiteral("semi;colon"),
        QStringLiteral("dash--dash"),
        QStringLiteral("ctl") + QChar(0x01) + QStringLiteral("char"),
        QStringLiteral("Größe"),
        QStringLiteral("Ünïcödé Näme"),
        QStringLiteral("MixedCase"),
        QStringLiteral("order"),
    };
    return names;
}

struct Database
{
    const char *name;
    QString connectionString;
};

class HostileNames : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    std::vector<Database> databases() const
    {
        ensureSqliteFile(dir.filePath("hostile.db"));
        std::vector<Database> list{{"SQLite", "Provider=SQLite;Data Source=" + dir.filePath("hostile.db")}};
        if (!postgresOdbcConnectionString().isEmpty())
            list.push_back({"PostgreSQL", postgresOdbcConnectionString()});
        if (!mariadbOdbcConnectionString().isEmpty())
            list.push_back({"MariaDB", mariadbOdbcConnectionString()});
        return list;
    }
};

// Drops the fixture's tables when the test ends, also after a failed assertion.
struct FixtureTables
{
    ado::Connection &cn;
    QStringList created;
    QString quote(const QString &name) const { return cn.provider().quoteIdentifier(name); }
    void create(const QString &name, const QString &columns)
    {
        cn.execute("DROP TABLE IF EXISTS " + quote(name));
        cn.execute("CREATE TABLE " + quote(name) + " (" + columns + ")");
        created << name;
    }
    ~FixtureTables()
    {
        for (const QString &name : created) {
            try {
                cn.execute("DROP TABLE IF EXISTS " + quote(name));
            } catch (const std::exception &) {
                // Clean-up only: the server's database goes with the test run.
            }
        }
    }
};

QStringList rowsOf(const ado::Connection &cn, const QString &sql)
{
    ado::Recordset rs;
    rs.open(sql, cn);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fields().count(); ++i)
            cells << rs.field(i).toString();
        rows << cells.join('|');
    }
    return rows;
}

// The rows a statement reads, or "refused" when the database refuses it.
QStringList rowsOrRefusal(const ado::Connection &cn, const QString &sql)
{
    try {
        return rowsOf(cn, sql);
    } catch (const ComError &) {
        return {QStringLiteral("refused")};
    }
}

QString victimRows(const ado::Connection &cn)
{
    return rowsOf(cn, "SELECT COUNT(*) FROM victim").join(',');
}

// Picks the entries of the add-tables window's first list that `pick` accepts and clicks Add.
void addThroughTablesWindow(dvDelvane &designer, const std::function<bool(const QString &)> &pick)
{
    ScriptedModal modal([&](QDialog &dialog) {
        auto &form = static_cast<frmTables &>(dialog);
        for (int i = 0; i < form.lstTables[0]->count(); ++i)
            form.lstTables[0]->item(i)->setSelected(pick(form.lstTables[0]->item(i)->text()));
        QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
        return form.result();
    });
    designer.ShowTables();
}

} // namespace

TEST_F(HostileNames, TheWrittenStatementRunsAsDesignedAndLeavesTheVictimAlone)
{
    for (const Database &db : databases()) {
        SCOPED_TRACE(db.name);
        ado::Connection cn;
        cn.open(db.connectionString);
        FixtureTables tables{cn, {}};
        tables.create("victim", "id INTEGER");
        cn.execute("INSERT INTO victim VALUES (1)");
        tables.create("partner", "id INTEGER, label VARCHAR(10)");
        cn.execute("INSERT INTO partner VALUES (1, 'x')");

        for (const QString &name : hostileNames()) {
            SCOPED_TRACE(name.toStdString());
            // The hostile text names the table and one of its columns.
            tables.create(name, "id INTEGER, " + tables.quote(name) + " VARCHAR(10)");
            cn.execute("INSERT INTO " + tables.quote(name) + " VALUES (1, 'a'), (2, 'b')");

            dvDelvane d;
            d.Connect(db.connectionString);
            d.Sql()->SQLSyntax = SQLSyntaxStandard;
            dvEntity *hostile = d.AddTable(name);
            dvEntity *partner = d.AddTable("partner");
            ASSERT_NE(hostile, nullptr);
            ASSERT_NE(hostile->Items()->Item(Variant(name)), nullptr) << "the column was not read";
            // All rows of the hostile table, matched to the partner where one is, and a criterion
            // on the hostile column.
            link(partner, "id", hostile, "id", 1);
            GridRow id{"id", hostile->Caption()};
            id.sortType = "Ascending";
            id.sortOrder = 1;
            GridRow value{name, hostile->Caption()};
            value.alias = name;
            value.criteria = {"<> 'a'"};
            setRows(d, {id, value, GridRow{"label", "partner"}});
            const QString sql = SqlWriter(&d).BuildSQLStatement();

            EXPECT_EQ(rowsOf(cn, sql), (QStringList{"2|b|"})) << sql.toStdString();
            EXPECT_EQ(rowsOf(cn, "SELECT COUNT(*) FROM victim"), QStringList{"1"}) << sql.toStdString();
        }
    }
}

TEST_F(HostileNames, AColumnOfAnotherSchemaKeepsItsQuotes)
{
    const QString connection = postgresOdbcConnectionString();
    if (connection.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    ado::Connection cn;
    cn.open(connection);
    struct Schema
    {
        ado::Connection &cn;
        Schema(ado::Connection &c) : cn(c)
        {
            cn.execute("DROP SCHEMA IF EXISTS qualified_s CASCADE");
            cn.execute("CREATE SCHEMA qualified_s");
        }
        ~Schema()
        {
            try {
                cn.execute("DROP SCHEMA IF EXISTS qualified_s CASCADE");
            } catch (const std::exception &) {
                // Clean-up only: the server's database goes with the test run.
            }
        }
    } schema(cn);
    cn.execute("CREATE TABLE qualified_s.members (id INTEGER, \"Nick Name\" VARCHAR(20))");
    cn.execute("CREATE TABLE qualified_s.visits (member INTEGER, \"Visit Count\" INTEGER)");
    cn.execute("INSERT INTO qualified_s.members VALUES (1, 'Ann'), (2, 'Bob')");
    cn.execute("INSERT INTO qualified_s.visits VALUES (1, 3), (2, 5)");

    dvDelvane d;
    d.Connect(connection);
    d.Sql()->SQLSyntax = SQLSyntaxStandard;
    dvEntity *members = d.AddTable("qualified_s.members");
    dvEntity *visits = d.AddTable("qualified_s.visits");
    ASSERT_TRUE(members && visits);
    link(visits, "member", members, "id");
    GridRow nick{"Nick Name", members->Caption()};
    nick.sortType = "Ascending";
    nick.sortOrder = 1;
    setRows(d, {nick, GridRow{"Visit Count", visits->Caption()}});
    const QString sql = SqlWriter(&d).BuildSQLStatement();
    EXPECT_TRUE(sql.contains("qualified_s.members.\"Nick Name\"")) << sql.toStdString();
    EXPECT_EQ(rowsOf(cn, sql), (QStringList{"Ann|3", "Bob|5"})) << sql.toStdString();
}


// A saved query reopened after the database changed: the designer writes the column its table no
// longer has as a name, so the statement is refused as a whole instead of running what the name
// spells; also when the query is opened without a connection.
TEST_F(HostileNames, AReopenedQueryWritesAVanishedColumnAsAName)
{
    const QString column = QStringLiteral("1 AS x FROM plain; DELETE FROM victim; SELECT 1");
    for (const Database &db : databases()) {
        SCOPED_TRACE(db.name);
        ado::Connection cn;
        cn.open(db.connectionString);
        FixtureTables tables{cn, {}};
        tables.create("victim", "id INTEGER");
        cn.execute("INSERT INTO victim VALUES (1)");
        tables.create("plain", "id INTEGER, " + tables.quote(column) + " VARCHAR(10)");
        tables.created << "plain_renamed";
        cn.execute("INSERT INTO plain VALUES (1, 'a'), (2, 'b')");

        QString saved;
        {
            dvDelvane d;
            d.Connect(db.connectionString);
            d.Sql()->SQLSyntax = SQLSyntaxStandard;
            dvEntity *plain = d.AddTable("plain");
            ASSERT_NE(plain, nullptr);
            GridRow id{"id", plain->Caption()};
            id.sortType = "Ascending";
            id.sortOrder = 1;
            GridRow value{column, plain->Caption()};
            value.criteria = {"<> 'zz'"};
            setRows(d, {id, value});
            ASSERT_TRUE(d.SaveQuery(saved, true));
        }
        auto reopened = [&](bool connect) {
            dvDelvane d;
            d.setConnectOnLoad(connect);
            EXPECT_TRUE(d.LoadQuery(saved, true));
            return SqlWriter(&d).BuildSQLStatement();
        };

        QString sql = reopened(true);
        EXPECT_EQ(rowsOrRefusal(cn, sql), (QStringList{"1|a", "2|b"})) << sql.toStdString();

        cn.execute("ALTER TABLE plain RENAME COLUMN " + tables.quote(column) + " TO renamed");
        sql = reopened(true);
        EXPECT_TRUE(sql.contains(tables.quote(column))) << sql.toStdString();
        // SQLite reads a quoted name no table has as a text; the others refuse the statement.
        const QStringList asText{"1|" + column, "2|" + column};
        EXPECT_EQ(rowsOrRefusal(cn, sql), QString(db.name) == "SQLite" ? asText : QStringList{"refused"})
            << sql.toStdString();
        EXPECT_EQ(victimRows(cn), "1") << sql.toStdString();

        cn.execute("ALTER TABLE plain RENAME TO plain_renamed");
        sql = reopened(true);
        EXPECT_EQ(rowsOrRefusal(cn, sql), QStringList{"refused"}) << sql.toStdString();
        EXPECT_EQ(victimRows(cn), "1") << sql.toStdString();

        // Without a connection the designer knows no column at all.
        cn.execute("ALTER TABLE plain_renamed RENAME TO plain");
        sql = reopened(false);
        EXPECT_TRUE(sql.contains(QuoteName(column, QString(), QString()))) << sql.toStdString();
        rowsOrRefusal(cn, sql);
        EXPECT_EQ(victimRows(cn), "1") << sql.toStdString();
    }
}

// Tables whose names hold a full stop are listed, added and written as one name on every
// database: "main.victim" never reads SQLite's victim table, "dot.ted" never table ted of a
// schema dot.
TEST_F(HostileNames, ATableNameWithAFullStopIsOneName)
{
    for (const Database &db : databases()) {
        SCOPED_TRACE(db.name);
        ado::Connection cn;
        cn.open(db.connectionString);
        FixtureTables tables{cn, {}};
        tables.create("victim", "id INTEGER, label VARCHAR(20)");
        cn.execute("INSERT INTO victim VALUES (1, 'victim')");
        tables.create("ted", "id INTEGER, label VARCHAR(20)");
        cn.execute("INSERT INTO ted VALUES (2, 'ted')");
        tables.create("dot.ted", "id INTEGER, label VARCHAR(20)");
        cn.execute("INSERT INTO " + tables.quote("dot.ted") + " VALUES (3, 'dot.ted'), (4, 'dot.ted')");
        tables.create("main.victim", "id INTEGER, label VARCHAR(20)");
        cn.execute("INSERT INTO " + tables.quote("main.victim") + " VALUES (3, 'main.victim')");

        dvDelvane d;
        dvDiagramPane pane;
        dvSQLPane sqlPane;
        d.setDiagramPane(&pane);
        d.setSQLPane(&sqlPane);
        d.Connect(db.connectionString);
        d.Sql()->SQLSyntax = SQLSyntaxStandard;
        addThroughTablesWindow(d, [](const QString &entry) { return entry.contains("dot.ted") || entry.contains("main.victim"); });
        dvEntity *dotted = nullptr, *main = nullptr;
        for (dvEntity *e : *d.Entities()) {
            if (e->Caption().contains("dot.ted"))
                dotted = e;
            else if (e->Caption().contains("main.victim"))
                main = e;
        }
        ASSERT_TRUE(dotted && main) << d.Entities()->Count();
        EXPECT_EQ(d.Entities()->Count(), 2);
        ASSERT_NE(dotted->Items()->Item(Variant("label")), nullptr) << "the columns were not read";
        ASSERT_NE(main->Items()->Item(Variant("label")), nullptr);

        link(dotted, "id", main, "id", 2);
        GridRow id{"id", dotted->Caption()};
        id.sortType = "Ascending";
        id.sortOrder = 1;
        setRows(d, {id, GridRow{"label", dotted->Caption()}, GridRow{"label", main->Caption()}});
        const QString sql = SqlWriter(&d).BuildSQLStatement();
        const QStringList expected{"3|dot.ted|main.victim", "4|dot.ted|"};
        EXPECT_EQ(rowsOrRefusal(cn, sql), expected) << sql.toStdString();

        // Read back from the SQL pane, the statement names the same tables.
        ASSERT_TRUE(sqlPane.ParseSQLStatement(sql)) << sql.toStdString();
        const QString again = SqlWriter(&d).BuildSQLStatement();
        EXPECT_EQ(rowsOrRefusal(cn, again), expected) << again.toStdString();

        // A second statement typed after the first is refused; the design and its statement stay.
        EXPECT_THROW(sqlPane.ParseSQLStatement(again + "; DELETE FROM victim"), ComError);
        EXPECT_EQ(SqlWriter(&d).BuildSQLStatement(), again);
        EXPECT_EQ(victimRows(cn), "1");
    }
}
