// The generated ASP site for a database of many column kinds, from extraction to running pages:
// the test makes the database (SQLite, and the test command's PostgreSQL and MariaDB), extracts
// the whole connection into a repository, selects every object, generates the site once per
// data access method and runs its pages in the test page host. What the pages show is checked
// in their output and what they write is read back from the database.
#include "tests/asphost/AspPageHost.h"
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include "generator/engine/Generator.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

const QStringList fixtureSiteMethods = {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")};

// The columns of the audits table the edit page does not let the user change, and how it shows them.
const std::pair<const char *, const char *> fixtureAuditLevels[] = {
    {"checked_on", "Hidden"}, {"logged_at", "Display Only"}, {"sealed", "Hidden"}, {"shown", "Display Only"},
    {"amount", "Display Only"}, {"tag", "Hidden"}, {"remark", "Display Only"}, {"memo", "Hidden"},
};

// The statements that make the fixture's objects.
QStringList fixtureStatements(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {
            "CREATE TABLE customers (customer_id INTEGER PRIMARY KEY, name VARCHAR(50) NOT NULL,"
            " password VARCHAR(20), public VARCHAR(10), notes BLOB SUB_TYPE TEXT, photo BLOB, born DATE,"
            " wakes TIME, joined TIMESTAMP, active BOOLEAN, score NUMERIC(8,2))",
            "CREATE TABLE order_lines (order_id INTEGER NOT NULL, line_no INTEGER NOT NULL,"
            " customer_id INTEGER REFERENCES customers(customer_id), item VARCHAR(30), PRIMARY KEY (order_id, line_no))",
            "CREATE TABLE visit_log (visited TIMESTAMP, page VARCHAR(40))",
            "CREATE VIEW customer_towns AS SELECT customer_id, name, public FROM customers",
            "CREATE TABLE keepers (keeper_id INTEGER PRIMARY KEY, code VARCHAR(10) NOT NULL, note VARCHAR(10),"
            " born_on DATE, seen_at TIMESTAMP)",
            "CREATE TABLE audits (audit_id INTEGER PRIMARY KEY, title VARCHAR(20), checked_on DATE, logged_at TIMESTAMP,"
            " sealed BOOLEAN, shown BOOLEAN, amount NUMERIC(8,2), tag VARCHAR(10) NOT NULL DEFAULT 'new',"
            " remark VARCHAR(10), memo VARCHAR(10))",
        };
    case FixtureDatabase::Postgres:
        return {
            "CREATE SCHEMA shop",
            "CREATE TYPE shop.mood AS ENUM ('calm', 'cross')",
            "CREATE TABLE shop.customers (customer_id SERIAL PRIMARY KEY, name VARCHAR(50) NOT NULL,"
            " \"password\" VARCHAR(20), \"public\" VARCHAR(10), notes TEXT, photo BYTEA, born DATE, wakes TIME,"
            " joined TIMESTAMP, active BOOLEAN, score NUMERIC(8,2), mood shop.mood, tags TEXT[])",
            "CREATE TABLE shop.order_lines (order_id INTEGER NOT NULL, line_no INTEGER NOT NULL,"
            " customer_id INTEGER REFERENCES shop.customers(customer_id), item VARCHAR(30),"
            " PRIMARY KEY (order_id, line_no))",
            "CREATE TABLE shop.visit_log (visited TIMESTAMP, page VARCHAR(40))",
            "CREATE VIEW shop.customer_towns AS SELECT customer_id, name, \"public\" FROM shop.customers",
            "CREATE TABLE shop.keepers (keeper_id INTEGER PRIMARY KEY, code VARCHAR(10) NOT NULL, note VARCHAR(10),"
            " born_on DATE, seen_at TIMESTAMP)",
            "CREATE TABLE shop.audits (audit_id INTEGER PRIMARY KEY, title VARCHAR(20), checked_on DATE,"
            " logged_at TIMESTAMP, sealed BOOLEAN, shown BOOLEAN, amount NUMERIC(8,2), tag VARCHAR(10) NOT NULL"
            " DEFAULT 'new', remark VARCHAR(10), memo VARCHAR(10))",
            "CREATE FUNCTION shop.line_count(p_customer INTEGER, OUT p_count INTEGER) AS $$ SELECT COUNT(*)::integer"
            " FROM shop.order_lines WHERE customer_id = p_customer $$ LANGUAGE sql",
            "CREATE FUNCTION shop.lines_of(p_customer INTEGER, OUT p_item VARCHAR, OUT p_line INTEGER) RETURNS SETOF record"
            " AS $$ SELECT item, line_no FROM shop.order_lines WHERE customer_id = p_customer ORDER BY line_no $$ LANGUAGE sql",
        };
    case FixtureDatabase::Mariadb:
        return {
            "CREATE TABLE customers (customer_id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50) NOT NULL,"
            " password VARCHAR(20), public VARCHAR(10), notes LONGTEXT, photo BLOB, born DATE, wakes TIME,"
            " joined DATETIME(3), active TINYINT(1), score DECIMAL(8,2), mood ENUM('calm','cross'),"
            " tags SET('red','blue'), doc JSON, big BIGINT UNSIGNED, made YEAR, doubled INT AS (customer_id * 2) VIRTUAL)",
            "CREATE TABLE order_lines (order_id INT NOT NULL, line_no INT NOT NULL,"
            " customer_id INT REFERENCES customers(customer_id), item VARCHAR(30), PRIMARY KEY (order_id, line_no))",
            "CREATE TABLE visit_log (visited DATETIME, page VARCHAR(40))",
            "CREATE VIEW customer_towns AS SELECT customer_id, name, public FROM customers",
            "CREATE TABLE keepers (keeper_id INT PRIMARY KEY, code VARCHAR(10) NOT NULL, note VARCHAR(10),"
            " born_on DATE, seen_at DATETIME)",
            "CREATE TABLE audits (audit_id INT PRIMARY KEY, title VARCHAR(20), checked_on DATE, logged_at DATETIME,"
            " sealed BOOLEAN, shown BOOLEAN, amount DECIMAL(8,2), tag VARCHAR(10) NOT NULL DEFAULT 'new',"
            " remark VARCHAR(10), memo VARCHAR(10))",
            "CREATE PROCEDURE line_count(IN p_customer INT, OUT p_count INT)"
            " SELECT COUNT(*) INTO p_count FROM order_lines WHERE customer_id = p_customer",
            "CREATE FUNCTION line_total(p_customer INT) RETURNS INT READS SQL DATA"
            " RETURN (SELECT COUNT(*) * 10 FROM order_lines WHERE customer_id = p_customer)",
            // The procedures the edit page of the audits table calls when it saves through stored
            // procedures: they take every column.
            "CREATE PROCEDURE up_audits_Get(IN p_id INT) SELECT * FROM audits WHERE audit_id = p_id",
            "CREATE PROCEDURE up_audits_Update(IN p_id INT, IN p_title VARCHAR(20), IN p_checked_on DATE,"
            " IN p_logged_at DATETIME, IN p_sealed BOOLEAN, IN p_shown BOOLEAN, IN p_amount DECIMAL(8,2),"
            " IN p_tag VARCHAR(10), IN p_remark VARCHAR(10), IN p_memo VARCHAR(10))"
            " UPDATE audits SET title = p_title, checked_on = p_checked_on, logged_at = p_logged_at, sealed = p_sealed,"
            " shown = p_shown, amount = p_amount, tag = p_tag, remark = p_remark, memo = p_memo WHERE audit_id = p_id",
        };
    }
    return {};
}

// The fixture's rows: fourteen customers (more than a list page shows at once), the order lines
// of two of them and a few visits without key; "%1" stands for the owner prefix.
QStringList fixtureRows(FixtureDatabase database)
{
    QStringList out;
    for (int i = 1; i <= 14; ++i) {
        const QString n = QString::number(i);
        const QString m = QString::number(i % 9 + 1);
        out << QStringLiteral("INSERT INTO %1customers (customer_id, name, password, public, notes, born, wakes, joined,"
                              " active, score) VALUES (") + n + QStringLiteral(", 'Customer ") + QChar(u'A' + i - 1)
                   + QStringLiteral("', 'pw") + n + QStringLiteral("', 'yes', 'long text ") + n + QStringLiteral("', '2026-0")
                   + m + QStringLiteral("-1") + m + QStringLiteral("', '0") + m + QStringLiteral(":15:30', '2026-03-04 10:30:")
                   + QString::number(10 + i) + QStringLiteral("', ") + (i % 2 ? QStringLiteral("1=1") : QStringLiteral("1=0"))
                   + QStringLiteral(", ") + n + QStringLiteral(".25)");
    }
    out << QStringLiteral("INSERT INTO %1order_lines VALUES (100, 1, 3, 'Teapot'), (100, 2, 3, 'Kettle'), (101, 1, 1, 'Spoon')")
        << QStringLiteral("INSERT INTO %1visit_log VALUES ('2026-05-06 07:08:09', 'home'), ('2026-05-06 07:09:00', 'list')")
        // Blank and empty texts, a day, and date-times at the first and the last second of a day; on
        // SQLite, which keeps any text, also a day written with its midnight in a date column and a
        // day alone in a date-time column (the servers store their own forms of those).
        << QStringLiteral("INSERT INTO %1keepers VALUES (1, ' ', '', '1962-02-18', '1962-02-18 00:00:00'),"
                          " (2, ' ', ' ', '1962-02-19', '1962-02-18 23:59:59'), (3, 'x', NULL, NULL, NULL),"
                          " (4, 'y', NULL, '1962-02-18 00:00:00', '1962-02-18')")
        // Values of each kind in columns the edit page shows without letting the user change them,
        // or keeps hidden (see the site's DisplayLevel settings).
        << QStringLiteral("INSERT INTO %1audits VALUES (1, 'one', '1962-02-18', '1962-02-18 00:00:00', 1=1, 1=0, 2.25, ' ', '', NULL),"
                          " (2, 'two', NULL, '1962-02-18 23:59:59', NULL, NULL, NULL, 'k', ' ', ''),"
                          " (3, 'three', '1962-02-18 00:00:00', '1962-02-19', 1=0, 1=1, -0.5, ' x', NULL, ' ')");
    switch (database) {
    case FixtureDatabase::Sqlite:
        out << QStringLiteral("UPDATE customers SET photo = X'00FF27105C'");
        break;
    case FixtureDatabase::Postgres:
        out << QStringLiteral("UPDATE shop.customers SET photo = decode('00ff27105c', 'hex'), mood = 'calm', tags = '{red,blue}'")
            << QStringLiteral("UPDATE shop.customers SET mood = 'cross' WHERE customer_id = 4")
            << QStringLiteral("SELECT setval('shop.customers_customer_id_seq', 14)");
        break;
    case FixtureDatabase::Mariadb:
        out << QStringLiteral("UPDATE customers SET photo = X'00FF27105C', mood = 'calm', tags = 'red,blue',"
                              " doc = '{\"a\": 1}', big = 18446744073709551615, made = 2024")
            << QStringLiteral("UPDATE customers SET mood = 'cross' WHERE customer_id = 4");
        break;
    }
    return out;
}

// The columns of a customer row as the tests read it back, binary data as hexadecimal text.
QString fixtureCustomerColumns(FixtureDatabase database)
{
    const QString common = QStringLiteral("customer_id, name, password, public, notes, born, wakes, joined, active, score, ");
    switch (database) {
    case FixtureDatabase::Sqlite: return common + QStringLiteral("hex(photo)");
    case FixtureDatabase::Postgres: return common + QStringLiteral("upper(encode(photo, 'hex')), mood, tags");
    case FixtureDatabase::Mariadb: return common + QStringLiteral("HEX(photo), mood, tags, doc, big, made, doubled");
    }
    return common;
}

// The extracted fixture and the site generated from it once per data access method.
struct FixtureSite : ExtractedFixture
{
    QMap<QString, QString> siteFolders; // by data access method
};

} // namespace

class AspFixtureSites : public ExtractedFixtureTest<FixtureSite>
{
protected:
    // --- Making the fixture and its sites ---

    void make(FixtureSite &site) override
    {
        const FixtureDatabase database = GetParam();
        extractFixture(site, database, fixtureStatements(database) + fixtureRows(database));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        for (const auto &[column, level] : fixtureAuditLevels)
            gUIDataLayer->SetTemplateColumnAttributeValue(QStringLiteral("Asp_Edit.kvt"), QStringLiteral("Main"),
                                                          site.owner + QStringLiteral("audits"), QString::fromUtf8(column),
                                                          QStringLiteral("DisplayLevel"), QString::fromUtf8(level));
        // On MariaDB also a site that saves through the stored procedures of the audits table.
        QStringList methods = fixtureSiteMethods;
        if (database == FixtureDatabase::Mariadb)
            methods << QStringLiteral("Stored Procedures");
        site.siteFolders = generateAspSites(site, methods);
    }

    // --- Reading the database ---

    // The rows of a query, "a|b|c" per row, Null as "<null>".
    QStringList rows(const QString &sql) const
    {
        ado::Connection db;
        db.open(fixture->connectionString);
        ado::Recordset rs;
        rs.open(QString(sql).replace(QLatin1String("%1"), fixture->owner), db);
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fields().count(); ++i) {
                const Variant v = rs.field(i);
                cells << (v.isNull() ? QStringLiteral("<null>")
                          : v.type() == Variant::Date ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                      : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    static QString failure(const AspPageHost::Result &result)
    {
        return result.error + QLatin1Char('\n') + result.output.right(300);
    }

    // The customer rows as read back, in key order (all of them for a customer id of 0).
    QStringList customerRows(int customerId = 0) const
    {
        return rows(QStringLiteral("SELECT ") + fixtureCustomerColumns(GetParam()) + QStringLiteral(" FROM %1customers")
                    + (customerId ? QStringLiteral(" WHERE customer_id = ") + QString::number(customerId) : QString())
                    + QStringLiteral(" ORDER BY customer_id"));
    }

    // Runs a page, failing the test with the page's error when there is one.
    static AspPageHost::Result runPage(AspPageHost &host, const QString &page, const AspPageHost::Values &query,
                                       const AspPageHost::Values &form = {})
    {
        const AspPageHost::Result result = host.run(page, query, form);
        EXPECT_TRUE(result.error.isEmpty()) << page.toStdString() << "\n" << failure(result).toStdString();
        return result;
    }

    // Posts the edit page's own form for the row the query names, with some values changed.
    static AspPageHost::Result postEdit(AspPageHost &host, const QString &page, const AspPageHost::Values &query,
                                        const AspPageHost::Values &changes)
    {
        const AspPageHost::Result shown = runPage(host, page, query);
        return runPage(host, page, {}, fixtureWith(fixtureFormValues(shown.output), changes));
    }

    // The rows of a table as the database itself gives them, the key first and then each column's
    // value quoted as a SQL literal (NULL unquoted), read through its own client library.
    QStringList rawRows(const QString &table, const QString &key, const QStringList &columns) const
    {
        return rawFixtureRows(GetParam(), *fixture, table, key, columns);
    }

    QStringList rawKeepers() const
    {
        return rawRows(QStringLiteral("keepers"), QStringLiteral("keeper_id"),
                       {QStringLiteral("code"), QStringLiteral("note"), QStringLiteral("born_on"), QStringLiteral("seen_at")});
    }

    QStringList rawAudits() const
    {
        return rawRows(QStringLiteral("audits"), QStringLiteral("audit_id"),
                       {QStringLiteral("title"), QStringLiteral("checked_on"), QStringLiteral("logged_at"),
                        QStringLiteral("sealed"), QStringLiteral("shown"), QStringLiteral("amount"), QStringLiteral("tag"),
                        QStringLiteral("remark"), QStringLiteral("memo")});
    }

};

TEST_P(AspFixtureSites, EveryObjectIsExtractedAndItsListPageRuns)
{
    EXPECT_FALSE(fixture->objects.isEmpty());
    for (const QString &method : fixtureSiteMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const QString &object : fixture->objects) {
            if (!object.startsWith(QLatin1String("TABLE ")) && !object.startsWith(QLatin1String("VIEW ")))
                continue;
            const QString name = object.section(QLatin1Char('.'), -1).section(QLatin1Char(' '), -1);
            const AspPageHost::Result list = host.run(QStringLiteral("kv_") + name + QStringLiteral("_List.asp"));
            EXPECT_TRUE(list.error.isEmpty()) << object.toStdString() << "\n" << failure(list).toStdString();
        }
    }
}

// A visitor who opens a record and saves it unchanged changes nothing: the form shows every
// value as it is stored (dates with their time, booleans, enums, arrays) and the save writes
// them back as the database reads them; binary data the form cannot show is left alone.
TEST_P(AspFixtureSites, SavingAnEditFormUnchangedKeepsEveryValue)
{
    for (const QString &method : fixtureSiteMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const QStringList customers = customerRows();
        for (int id : {1, 2, 5}) {
            SCOPED_TRACE(id);
            postEdit(host, QStringLiteral("kv_customers_Edit.asp"), {{"customer_id", QString::number(id)}},
                     {{"FormAction", "Update"}});
        }
        EXPECT_EQ(customerRows(), customers);
        const QStringList lines = rows(QStringLiteral("SELECT * FROM %1order_lines ORDER BY order_id, line_no"));
        postEdit(host, QStringLiteral("kv_order_lines_Edit.asp"), {{"order_id", "100"}, {"line_no", "2"}},
                 {{"FormAction", "Update"}});
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM %1order_lines ORDER BY order_id, line_no")), lines);
    }
}

// Saving a row unchanged stores every value byte for byte as it was, as the database's own client
// reads it: a NOT NULL text of one blank, an empty and a blank text that allow Null, a day, and
// date-times at midnight and at 23:59:59; on SQLite also a date column's day stored with its
// midnight and a date-time column's day stored alone. A value without a time of day has no time
// to post, a value with one has, midnight too. A new row's empty field is Null where the column
// allows Null.
TEST_P(AspFixtureSites, SavingUnchangedKeepsBlankTextsAndDateTimesByteForByte)
{
    const bool sqlite = GetParam() == FixtureDatabase::Sqlite;
    const QString page = QStringLiteral("kv_keepers_Edit.asp");
    const QStringList stored = rawKeepers();
    ASSERT_EQ(stored, QStringList({"1|' '|''|'1962-02-18'|'1962-02-18 00:00:00'",
                                   "2|' '|' '|'1962-02-19'|'1962-02-18 23:59:59'", "3|'x'|NULL|NULL|NULL",
                                   sqlite ? "4|'y'|NULL|'1962-02-18 00:00:00'|'1962-02-18'"
                                          : "4|'y'|NULL|'1962-02-18'|'1962-02-18 00:00:00'"}));
    struct Row
    {
        int id;
        bool bornTime, seenTime; // whether the form posts a time of day for the column
    };
    for (const QString &method : fixtureSiteMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const Row &row : {Row{1, false, true}, Row{2, false, true}, Row{3, false, false}, Row{4, sqlite, !sqlite}}) {
            const int id = row.id;
            SCOPED_TRACE(id);
            const AspPageHost::Result shown = runPage(host, page, {{"keeper_id", QString::number(id)}});
            EXPECT_EQ(shown.output.contains(QStringLiteral("name=\"born_onTime\"")), row.bornTime);
            EXPECT_EQ(shown.output.contains(QStringLiteral("name=\"seen_atTime\"")), row.seenTime);
            const AspPageHost::Result saved
                = runPage(host, page, {}, fixtureWith(fixtureFormValues(shown.output), {{"FormAction", "Update"}}));
            EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
            EXPECT_EQ(rawKeepers(), stored);
        }

        // A new row: a blank stays a blank, an empty field of a column that allows Null is Null.
        const AspPageHost::Result added = postEdit(host, page, {},
                                                   {{"FormAction", "Add"}, {"keeper_id", "5"}, {"code", " "}, {"note", ""},
                                                    {"seen_atDay", "1"}, {"seen_atMonth", "3"}, {"seen_atYear", "2026"},
                                                    {"seen_atTime", "00:00:00"}});
        EXPECT_FALSE(added.output.contains(QStringLiteral("An error has been reported"))) << added.output.toStdString();
        EXPECT_EQ(rawKeepers().value(4), QStringLiteral("5|' '|NULL|NULL|'2026-03-01 00:00:00'"));
        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1keepers WHERE keeper_id = 5"));
    }
}

// Columns the edit page shows without letting the user change them (Display Only) or keeps out of
// sight (Hidden) keep their stored values byte for byte when a row is saved, whatever their kind:
// a day, a date-time at midnight and at 23:59:59 (a day alone, and on SQLite a day with its
// midnight in a date column), a yes/no value, a decimal, a blank text, an empty text and Null.
// Changing the one column the user may change writes that column alone; a new row's hidden
// dates are Null. On MariaDB also through stored procedures, which take every column.
TEST_P(AspFixtureSites, SavingKeepsTheValuesOfColumnsTheUserCannotChange)
{
    const QString page = QStringLiteral("kv_audits_Edit.asp");
    const QStringList stored = rawAudits();
    ASSERT_EQ(stored.size(), 3);
    ASSERT_EQ(stored.first().section(QLatin1Char('|'), 1, 3), QStringLiteral("'one'|'1962-02-18'|'1962-02-18 00:00:00'"));
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (int id : {1, 2, 3}) {
            SCOPED_TRACE(id);
            const AspPageHost::Result shown = runPage(host, page, {{"audit_id", QString::number(id)}});
            EXPECT_FALSE(shown.output.contains(QStringLiteral("name=\"checked_onDay\""))
                         || shown.output.contains(QStringLiteral("name=\"logged_atDay\"")));
            const AspPageHost::Result saved
                = runPage(host, page, {}, fixtureWith(fixtureFormValues(shown.output), {{"FormAction", "Update"}}));
            EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported"))) << saved.output.toStdString();
            EXPECT_EQ(rawAudits(), stored);
        }

        postEdit(host, page, {{"audit_id", "1"}}, {{"FormAction", "Update"}, {"title", "first"}});
        QStringList changed = stored;
        changed.first().replace(QStringLiteral("1|'one'|"), QStringLiteral("1|'first'|"));
        EXPECT_EQ(rawAudits(), changed);
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1audits SET title = 'one' WHERE audit_id = 1"));

        if (method == QLatin1String("Stored Procedures"))
            continue; // the fixture has no procedure that adds a row
        const AspPageHost::Result added
            = postEdit(host, page, {}, {{"FormAction", "Add"}, {"audit_id", "4"}, {"title", "four"}});
        EXPECT_FALSE(added.output.contains(QStringLiteral("An error has been reported"))) << added.output.toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT title, checked_on, logged_at FROM %1audits WHERE audit_id = 4")),
                  QStringList({"four|<null>|<null>"}));
        executeOnFixture(*fixture, QStringLiteral("DELETE FROM %1audits WHERE audit_id = 4"));
    }
}

// A search by day finds the rows of that day at any time of it, on a date-time column and on a
// date column.
TEST_P(AspFixtureSites, ASearchByDayFindsEveryTimeOfThatDay)
{
    const QString page = QStringLiteral("kv_keepers_List.asp");
    for (const QString &method : fixtureSiteMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        struct Search
        {
            const char *column;
            const char *day;
            QList<int> found;
        };
        for (const Search &search : {Search{"seen_at", "18", {1, 2, 4}}, Search{"born_on", "18", {1, 4}},
                                     Search{"born_on", "19", {2}}, Search{"seen_at", "19", {}}}) {
            SCOPED_TRACE(search.column);
            const QString column = QString::fromUtf8(search.column);
            const AspPageHost::Result list = runPage(
                host, page,
                {{column + "Day", search.day}, {column + "Month", "2"}, {column + "Year", "1962"}});
            for (int id : {1, 2, 3, 4}) {
                const bool shown = list.output.contains(QStringLiteral("kv_keepers_Edit.asp?keeper_id=%1&").arg(id))
                                   || list.output.contains(QStringLiteral("kv_keepers_Edit.asp?keeper_id=%1\"").arg(id));
                EXPECT_EQ(shown, search.found.contains(id)) << id << "\n" << list.output.right(3000).toStdString();
            }
        }
    }
}

// The list page of the customers shows ten rows a page, sorts by every column it offers and
// searches by column and by keyword, also where the database refuses a text comparison on a
// column that is not text (an enum, an array, a date).
TEST_P(AspFixtureSites, TheListPagePagesSortsAndSearches)
{
    const QString page = QStringLiteral("kv_customers_List.asp");
    for (const QString &method : fixtureSiteMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result first = runPage(host, page, {});
        EXPECT_TRUE(first.output.contains(QStringLiteral("14 Records"))) << first.output.toStdString();
        EXPECT_TRUE(first.output.contains(QStringLiteral("Customer J")));
        EXPECT_FALSE(first.output.contains(QStringLiteral("Customer K")));
        const AspPageHost::Result second
            = runPage(host, page, {{"list_PagingMove", "    >   "}, {"ListAbsolutePage", "1"}});
        EXPECT_TRUE(second.output.contains(QStringLiteral("Customer K")) && second.output.contains(QStringLiteral("Customer N")));
        EXPECT_FALSE(second.output.contains(QStringLiteral("Customer A<")));

        // Every sort the page offers runs; sorted by password, "pw10" comes before "pw2".
        static const QRegularExpression sortOption(QStringLiteral("<OPTION value=\"([^\"]+)\" >"));
        const qsizetype sortList = first.output.indexOf(QStringLiteral("grdORDERBY"));
        int sorts = 0;
        for (auto it = sortOption.globalMatch(first.output, sortList); it.hasNext();) {
            const QString column = fixtureHtmlDecoded(it.next().captured(1));
            SCOPED_TRACE(column.toStdString());
            const AspPageHost::Result sorted = runPage(host, page, {{"grdOrderBy", column}});
            if (column.contains(QLatin1String("password"))) {
                EXPECT_LT(sorted.output.indexOf(QStringLiteral("Customer J")), sorted.output.indexOf(QStringLiteral("Customer B")));
            }
            ++sorts;
        }
        EXPECT_GE(sorts, 9);

        // Searches: each case names what the page must show and what it must not.
        struct Search
        {
            AspPageHost::Values query;
            const char *shown;
            const char *hidden;
            bool kindsOnly = false; // checked only where the database has the enum and array columns
        };
        for (const Search &search : {Search{{{"Keywords", "pw12"}}, "Customer L", "Customer A<"},
                                     Search{{{"Keywords", "cross"}}, "Customer D", "Customer A<", true},
                                     Search{{{"Keywords", "12.25"}}, "Customer L", "Customer A<"},
                                     Search{{{"name", "Customer C"}}, "Customer C", "Customer A<"},
                                     Search{{{"mood", "cross"}}, "Customer D", "Customer A<", true},
                                     Search{{{"tags", "red"}}, "Customer A<", "", true},
                                     Search{{{"score", "3.25"}}, "Customer C", "Customer A<"},
                                     Search{{{"active", "1"}}, "Customer C<", "Customer B<"},
                                     Search{{{"active", "0"}}, "Customer B<", "Customer C<"},
                                     Search{{{"Keywords", "x\\' OR 1=1 -- "}}, "", "Customer A<"},
                                     Search{{{"name", "x\\' OR 1=1 -- "}}, "", "Customer A<"}}) {
            SCOPED_TRACE(search.query.first().second.toStdString());
            const AspPageHost::Result found = runPage(host, page, search.query);
            if (search.kindsOnly && GetParam() == FixtureDatabase::Sqlite)
                continue;
            if (*search.shown) {
                EXPECT_TRUE(found.output.contains(QString::fromUtf8(search.shown)));
            }
            if (*search.hidden) {
                EXPECT_FALSE(found.output.contains(QString::fromUtf8(search.hidden)));
            }
        }

        // A yes/no column that may hold none is a list of none, yes and no, yes chosen for a yes
        // (MariaDB's TINYINT(1) is a number).
        if (GetParam() != FixtureDatabase::Mariadb) {
            const AspPageHost::Result edit = runPage(host, QStringLiteral("kv_customers_Edit.asp"), {{"customer_id", "1"}});
            EXPECT_TRUE(edit.output.contains(QStringLiteral("<SELECT name=\"active\">")) && edit.output.contains(QStringLiteral("<option value=\"1\" selected>Yes</option>")))
                << edit.output.toStdString();
        }

        // Every other object lists its rows; a table without a key offers no view or edit links.
        const AspPageHost::Result visits = runPage(host, QStringLiteral("kv_visit_log_List.asp"), {});
        EXPECT_TRUE(visits.output.contains(QStringLiteral("home")) && visits.output.contains(QStringLiteral("list")));
        EXPECT_FALSE(visits.output.contains(QStringLiteral("kv_visit_log_View.asp")));
        EXPECT_FALSE(visits.output.contains(QStringLiteral("kv_visit_log_Edit.asp?")));
        const AspPageHost::Result lines = runPage(host, QStringLiteral("kv_order_lines_List.asp"), {});
        EXPECT_TRUE(lines.output.contains(QStringLiteral("kv_order_lines_Edit.asp?order_id=100&line_no=2"))
                    || lines.output.contains(QStringLiteral("kv_order_lines_Edit.asp?order_id=100&amp;line_no=2")))
            << lines.output.toStdString();
        const AspPageHost::Result towns = runPage(host, QStringLiteral("kv_customer_towns_List.asp"), {});
        EXPECT_TRUE(towns.output.contains(QStringLiteral("Customer J")));
    }
}

// The view page shows one row and its child rows; a row of a composite key is found by both
// key values.
TEST_P(AspFixtureSites, TheViewPageShowsOneRowAndItsChildRows)
{
    for (const QString &method : fixtureSiteMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result customer = runPage(host, QStringLiteral("kv_customers_View.asp"), {{"customer_id", "3"}});
        EXPECT_TRUE(customer.output.contains(QStringLiteral("Customer C")));
        EXPECT_TRUE(customer.output.contains(QStringLiteral("10:30:13"))) << "the time of a timestamp";
        EXPECT_FALSE(customer.output.contains(QStringLiteral("Customer A")));
        EXPECT_TRUE(customer.output.contains(QStringLiteral("Teapot")) && customer.output.contains(QStringLiteral("Kettle")));
        EXPECT_FALSE(customer.output.contains(QStringLiteral("Spoon")));
        const AspPageHost::Result line
            = runPage(host, QStringLiteral("kv_order_lines_View.asp"), {{"order_id", "100"}, {"line_no", "2"}});
        EXPECT_TRUE(line.output.contains(QStringLiteral("Kettle")));
        EXPECT_FALSE(line.output.contains(QStringLiteral("Teapot")));
    }
}

// The edit page adds a row, changes it and deletes it, and what it wrote reads back as entered:
// a quote and a backslash in text, a date with its time, a boolean, a decimal; an unrelated edit
// of another row leaves that row's binary data as it was and no other row changes.
TEST_P(AspFixtureSites, TheEditPageAddsChangesAndDeletesRowsThatReadBackTheSame)
{
    const QString page = QStringLiteral("kv_customers_Edit.asp");
    const QString columns = fixtureCustomerColumns(GetParam());
    for (const QString &method : fixtureSiteMethods) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const QStringList before = customerRows();
        const QString name = QStringLiteral("Di O'Hara \\' \"x\"");
        postEdit(host, page, {},
                 {{"FormAction", "Add"}, {"name", name}, {"password", "s3\\'cret"}, {"notes", "line\r\nbreak"},
                  {"joinedDay", "29"}, {"joinedMonth", "2"}, {"joinedYear", "2028"}, {"joinedTime", "23:59:58"},
                  {"score", "7.5"}, {"active", "1"}});
        const QStringList added = rows(QStringLiteral("SELECT customer_id, name, password, notes, joined, active, score"
                                                      " FROM %1customers WHERE customer_id > 14"));
        ASSERT_EQ(added.size(), 1) << added.join(QLatin1String("\n")).toStdString();
        const QString id = added.first().section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(added.first().section(QLatin1Char('|'), 1, 4),
                  name + QStringLiteral("|s3\\'cret|line\r\nbreak|2028-02-29 23:59:58"));
        EXPECT_TRUE(QStringList({"True", "1"}).contains(added.first().section(QLatin1Char('|'), 5, 5))) << added.first().toStdString();
        EXPECT_EQ(added.first().section(QLatin1Char('|'), 6, 6).toDouble(), 7.5);

        postEdit(host, page, {{"customer_id", id}},
                 {{"FormAction", "Update"}, {"name", "Di"}, {"joinedTime", "00:00:01"}, {"active", "0"}});
        const QString changed = rows(QStringLiteral("SELECT name, joined, active FROM %1customers WHERE customer_id = ") + id).value(0);
        EXPECT_TRUE(changed == "Di|2028-02-29 00:00:01|False" || changed == "Di|2028-02-29 00:00:01|0") << changed.toStdString();

        // An edit of one column of another row.
        const QString otherBefore = customerRows(2).value(0);
        postEdit(host, page, {{"customer_id", "2"}}, {{"FormAction", "Update"}, {"public", "no"}});
        QString otherExpected = otherBefore;
        otherExpected.replace(QStringLiteral("|pw2|yes|"), QStringLiteral("|pw2|no|"));
        EXPECT_EQ(customerRows(2).value(0), otherExpected);
        executeOnFixture(*fixture, QStringLiteral("UPDATE %1customers SET public = 'yes' WHERE customer_id = 2"));

        runPage(host, page, {}, {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"FormAction", "Delete"}, {"Keycustomer_id", id}});
        EXPECT_EQ(customerRows(), before);

        // A composite key: a line added, changed and deleted.
        const QString lines = QStringLiteral("kv_order_lines_Edit.asp");
        postEdit(host, lines, {}, {{"FormAction", "Add"}, {"order_id", "101"}, {"line_no", "2"}, {"customer_id", "1"}, {"item", "Fork"}});
        postEdit(host, lines, {{"order_id", "101"}, {"line_no", "2"}}, {{"FormAction", "Update"}, {"item", "Knife"}});
        EXPECT_EQ(rows(QStringLiteral("SELECT order_id, line_no, customer_id, item FROM %1order_lines ORDER BY order_id, line_no")),
                  QStringList({"100|1|3|Teapot", "100|2|3|Kettle", "101|1|1|Spoon", "101|2|1|Knife"}));
        runPage(host, lines, {},
                {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"FormAction", "Delete"}, {"Keyorder_id", "101"}, {"Keyline_no", "2"}});
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1order_lines")), QStringList({"3"}));
    }
}

// The stored-procedure page calls the procedure (a function on PostgreSQL) with its input value
// and shows its output value; on MariaDB a function gives its value as the return value.
TEST_P(AspFixtureSites, TheStoredProcedurePageRunsWithInputAndOutputParameters)
{
    if (GetParam() == FixtureDatabase::Sqlite)
        GTEST_SKIP() << "SQLite has no procedures";
    AspPageHost host(fixture->siteFolders.value(QStringLiteral("RecordSets")));
    const AspPageHost::Result count = runPage(host, QStringLiteral("kv_line_count_StoredProcedureExecute.asp"), {},
                                              {{"p_customer", "3"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(count.output.contains(QStringLiteral("p_count:</b> 2<"))) << count.output.toStdString();
    if (GetParam() == FixtureDatabase::Postgres) {
        // A function that returns a set: its OUT parameters are the columns of the rows it gives.
        const QStringList items = rawOdbcRows(fixture->connectionString, QStringLiteral("SELECT p_item FROM shop.lines_of(3)"));
        ASSERT_EQ(items, QStringList({"Teapot", "Kettle"}));
        const AspPageHost::Result lines = runPage(host, QStringLiteral("kv_lines_of_StoredProcedureExecute.asp"), {},
                                                  {{"p_customer", "3"}, {"btnExecute", "Execute"}});
        for (const QString &item : items)
            EXPECT_TRUE(lines.output.contains(QStringLiteral(">") + item + QStringLiteral("<"))) << lines.output.toStdString();
        EXPECT_FALSE(lines.output.contains(QStringLiteral("Spoon")));
    }
    if (GetParam() == FixtureDatabase::Mariadb) {
        // A function: its value comes back as the return value.
        const AspPageHost::Result total = runPage(host, QStringLiteral("kv_line_total_StoredProcedureExecute.asp"), {},
                                                  {{"p_customer", "3"}, {"btnExecute", "Execute"}});
        EXPECT_TRUE(total.output.contains(QStringLiteral("RETURN_VALUE:</b> 20<"))) << total.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspFixtureSites,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
