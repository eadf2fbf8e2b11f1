// The generated ASP site's list pages of saved queries, and the name and number forms its searches
// and edits write, on SQLite, PostgreSQL and MariaDB: a saved query whose WHERE or HAVING holds OR
// lists exactly the rows a field or keyword search narrows it to; a saved query keyed by a date
// links its rows with the key as stored; a column whose name starts with a digit is written by
// the edit page; a number typed in exponent form finds its row. The pages run in the test page
// host; what they write is read back through the database's own client.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

// The statements that make the fixture; "%1" stands for the owner prefix.
QStringList savedQueryStatements(FixtureDatabase database)
{
    QStringList out;
    switch (database) {
    case FixtureDatabase::Sqlite:
        out << "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(20), city VARCHAR(20), score REAL)"
            << "CREATE TABLE ranks (id INTEGER PRIMARY KEY, \"2nd\" VARCHAR(10), note VARCHAR(10))"
            // SQLite keeps a date as the text it was written in, here in its "T" form.
            << "CREATE TABLE visits (at DATETIME PRIMARY KEY, note VARCHAR(20))"
            << "INSERT INTO visits VALUES ('2024-03-01T10:00:00.250', 'tee'), ('2024-03-02 08:00:00', 'plain'),"
               " ('2024-03-03 09:00:00', 'other')";
        break;
    case FixtureDatabase::Postgres:
        out << "CREATE SCHEMA shop"
            << "CREATE TABLE shop.customers (id INTEGER PRIMARY KEY, name VARCHAR(20), city VARCHAR(20),"
               " score DOUBLE PRECISION)"
            << "CREATE TABLE shop.ranks (id INTEGER PRIMARY KEY, \"2nd\" VARCHAR(10), note VARCHAR(10))";
        break;
    case FixtureDatabase::Mariadb:
        out << "CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(20), city VARCHAR(20), score DOUBLE)"
            << "CREATE TABLE ranks (id INT PRIMARY KEY, `2nd` VARCHAR(10), note VARCHAR(10))";
        break;
    }
    out << "INSERT INTO %1customers VALUES (1, 'Ann', 'Rome', 1e-08), (2, 'Bob', 'Rome', 2.5), (3, 'Cy', 'Oslo', 3),"
           " (4, 'Di', 'Paris', 4)"
        << "INSERT INTO %1ranks VALUES (1, 'silver', 'a'), (2, 'bronze', 'b')";
    // Sixty-nine invoices, 35 of them of customers in Rome, with three totals among them (many
    // ties), added out of the order of their numbers.
    out << "CREATE TABLE %1invoices (id INTEGER PRIMARY KEY, customer_id INTEGER, total INTEGER)";
    QStringList invoices;
    for (int i = 0; i < 69; ++i) {
        const int id = 1000 + (i * 37) % 69;
        invoices << QStringLiteral("(%1, %2, %3)").arg(id).arg(1 + id % 4).arg(10 * (id % 3));
    }
    out << QStringLiteral("INSERT INTO %1invoices VALUES ") + invoices.join(QStringLiteral(", "));
    return out;
}

// A saved query as the query window stores it.
QString savedQuery(const QString &statement)
{
    return QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=") + statement + QStringLiteral("\r\nEnd SQLData\r\n");
}

struct SavedQuerySite : AspSitesFixture
{
};

} // namespace

class AspSavedQueries : public ExtractedFixtureTest<SavedQuerySite>
{
protected:
    void make(SavedQuerySite &site) override
    {
        extractFixture(site, GetParam(), savedQueryStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        UIDataLayer &data = *gUIDataLayer;
        const QString customers = site.owner + QStringLiteral("customers");
        const std::pair<const char *, QString> queries[] = {
            {"City Counts", QStringLiteral("SELECT city, COUNT(*) AS n FROM %1 GROUP BY city HAVING COUNT(*) > 1 OR city = 'Oslo'")
                                .arg(customers)},
            {"North Or South", QStringLiteral("SELECT name, city FROM %1 WHERE city = 'Rome' OR city = 'Oslo'").arg(customers)},
            // Clause keywords inside literals and quoted names (PostgreSQL takes no alias in single
            // quotes).
            {"Literal Where", QStringLiteral("SELECT name, city FROM %1 WHERE city <> 'x GROUP BY y' AND name <> 'Di'").arg(customers)},
            {"Literal Group", QStringLiteral("SELECT city, COUNT(*) AS n FROM %1 GROUP BY city, COALESCE(city, ' HAVING ')"
                                             " HAVING COUNT(*) > 1 OR city = 'Oslo'")
                                  .arg(customers)},
            {"Literal Select", QStringLiteral("SELECT name AS %1, city FROM %2 WHERE city = 'Rome'")
                                   .arg(GetParam() == FixtureDatabase::Postgres ? QStringLiteral("\" WHERE \"")
                                                                                : QStringLiteral("' WHERE '"),
                                        customers)},
            // An order with ties, over a sub-query.
            {"Tied Totals", QStringLiteral("SELECT id, total FROM %1invoices WHERE customer_id IN (SELECT id FROM %2"
                                           " WHERE city = 'Rome') ORDER BY total")
                                .arg(site.owner, customers)},
        };
        QStringList names;
        for (const auto &[name, statement] : queries)
            names << QString::fromUtf8(name);
        if (GetParam() == FixtureDatabase::Sqlite)
            names << QStringLiteral("Visit Notes");
        for (std::size_t i = 0; i < std::size(queries); ++i)
            data.SetTableQuery(QStringLiteral("Main"), names[qsizetype(i)], savedQuery(queries[i].second));
        if (GetParam() == FixtureDatabase::Sqlite) {
            // Keyed by the date it lists, and linking to the table's own pages.
            data.SetTableQuery(QStringLiteral("Main"), names.last(),
                               savedQuery(QStringLiteral("SELECT at, note FROM visits WHERE note = 'tee' OR note = 'plain'")));
            data.SetColumnAttributeValue(QStringLiteral("Main"), names.last(), QStringLiteral("at"),
                                         QStringLiteral("VirtualPrimaryKey"), QStringLiteral("1"));
            Extractor().CreateVirtualPK(site.repository, QStringLiteral("Sales"), QStringLiteral("Main"), names.last(), false);
            data.SetTableAttributeValue(QStringLiteral("Main"), names.last(), QStringLiteral("ViewLinkTable"),
                                        QStringLiteral("visits"));
        }
        for (const QString &name : names)
            data.SetSelectedTable(QStringLiteral("Main"), name, true);
        prepareAspSite();
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")});
    }

    // The data rows of a list page, by the cell of their first listed column, sorted (the saved
    // queries set no order).
    static QStringList listedRows(const QString &output, const QStringList &labels)
    {
        QStringList out;
        for (const QString &label : labels) {
            if (output.contains(QStringLiteral("<td valign=\"top\">") + label + QStringLiteral("</td>")))
                out << label;
        }
        out.sort();
        return out;
    }
};

// A saved query's own WHERE or HAVING with OR, narrowed by a field search or a keyword search,
// lists exactly the rows that meet both: the keyword search on a counted column compares the
// count itself, as the field search does (an alias is no column in HAVING on every database).
TEST_P(AspSavedQueries, ASearchNarrowsASavedQueryWithOrToTheRowsMeetingBoth)
{
    struct Search
    {
        const char *page;
        AspPageHost::Values query;
        QStringList listed;
    };
    const QStringList cities = {"Rome", "Oslo", "Paris"};
    const QStringList names = {"Ann", "Bob", "Cy", "Di"};
    const Search searches[] = {
        {"kv_CityCounts_List.asp", {}, {"Oslo", "Rome"}},
        {"kv_CityCounts_List.asp", {{"city", "x"}}, {}},
        {"kv_CityCounts_List.asp", {{"city", "sl"}}, {"Oslo"}},
        {"kv_CityCounts_List.asp", {{"n", "2"}}, {"Rome"}},
        {"kv_CityCounts_List.asp", {{"n", "3"}}, {}},
        {"kv_CityCounts_List.asp", {{"Keywords", "x"}}, {}},
        {"kv_CityCounts_List.asp", {{"Keywords", "2"}}, {"Rome"}},
        {"kv_CityCounts_List.asp", {{"Keywords", "1"}}, {"Oslo"}},
        {"kv_CityCounts_List.asp", {{"Keywords", "Osl"}}, {"Oslo"}},
        {"kv_NorthOrSouth_List.asp", {}, {"Ann", "Bob", "Cy"}},
        {"kv_NorthOrSouth_List.asp", {{"name", "Cy"}}, {"Cy"}},
        {"kv_NorthOrSouth_List.asp", {{"name", "Di"}}, {}},
        {"kv_NorthOrSouth_List.asp", {{"Keywords", "Bob"}}, {"Bob"}},
        {"kv_NorthOrSouth_List.asp", {{"Keywords", "Paris"}}, {}},
    };
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const Search &search : searches) {
            SCOPED_TRACE(std::string(search.page) + " "
                         + (search.query.isEmpty() ? std::string() : (search.query[0].first + "=" + search.query[0].second).toStdString()));
            const AspPageHost::Result found = runPage(host, QString::fromUtf8(search.page), search.query);
            const QStringList &labels = QString::fromUtf8(search.page).contains(QLatin1String("City")) ? cities : names;
            EXPECT_EQ(listedRows(found.output, labels), search.listed) << found.output.right(3000).toStdString();
        }
    }
}

// A saved query whose WHERE, GROUP BY or select list holds a clause keyword inside a literal or a
// quoted name lists the rows the query itself returns.
TEST_P(AspSavedQueries, ASavedQueryWithKeywordsInsideLiteralsListsItsRows)
{
    struct Listing
    {
        const char *page;
        QStringList labels, listed;
    };
    const QStringList cities = {"Rome", "Oslo", "Paris"};
    const QStringList names = {"Ann", "Bob", "Cy", "Di"};
    const Listing listings[] = {
        {"kv_LiteralWhere_List.asp", names, {"Ann", "Bob", "Cy"}},
        {"kv_LiteralGroup_List.asp", cities, {"Oslo", "Rome"}},
        {"kv_LiteralSelect_List.asp", names, {"Ann", "Bob"}},
    };
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const Listing &listing : listings) {
            SCOPED_TRACE(listing.page);
            const AspPageHost::Result found = runPage(host, QString::fromUtf8(listing.page));
            EXPECT_EQ(listedRows(found.output, listing.labels), listing.listed) << found.output.right(3000).toStdString();
        }
    }
}

// A saved query ordered by a column with ties, listed page by page (ten rows a page, in the order
// of the query, then by each listed column): every one of its 35 rows appears on exactly one page,
// in the order of its total, with either data access method. An index is added after the first
// page, as a database's administrator may, and the server may then read the tied rows in
// another order (MariaDB does).
TEST_P(AspSavedQueries, APagedSavedQueryWithTiesListsEveryRowOnce)
{
    static const QRegularExpression cell(QStringLiteral("<td valign=\"top\">(\\d+)</td>\\s*<td valign=\"top\">(\\d+)</td>"));
    const auto execute = [&](const QString &sql) {
        ado::Connection db;
        db.open(fixture->connectionString);
        db.execute(sql);
    };
    const QString dropIndex = GetParam() == FixtureDatabase::Mariadb
                                  ? QStringLiteral("DROP INDEX invoices_by_customer ON invoices")
                                  : QStringLiteral("DROP INDEX %1invoices_by_customer").arg(fixture->owner);
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        QList<int> listed, totals;
        for (int page = 1; page <= 4; ++page) {
            SCOPED_TRACE(page);
            const AspPageHost::Values move = page == 1 ? AspPageHost::Values{}
                                                       : AspPageHost::Values{{"list_PagingMove", "    >   "},
                                                                             {"ListAbsolutePage", QString::number(page - 1)}};
            const AspPageHost::Result shown = runPage(host, QStringLiteral("kv_TiedTotals_List.asp"), move);
            EXPECT_TRUE(shown.output.contains(QStringLiteral("Page: %1 of 4").arg(page))) << shown.output.right(3000).toStdString();
            int rows = 0;
            for (auto it = cell.globalMatch(shown.output); it.hasNext(); ++rows) {
                const auto match = it.next();
                listed << match.captured(1).toInt();
                totals << match.captured(2).toInt();
            }
            EXPECT_EQ(rows, page < 4 ? 10 : 5);
            if (page == 1)
                execute(QStringLiteral("CREATE INDEX invoices_by_customer ON %1invoices (customer_id)").arg(fixture->owner));
        }
        execute(dropIndex);
        QList<int> expected;
        for (int id = 1000; id < 1069; ++id)
            if (1 + id % 4 <= 2)
                expected << id;
        QList<int> sorted = listed;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, expected);
        EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    }
}

// A number typed in exponent form, as a database shows a small number, finds its row; the money
// and plain forms still do.
TEST_P(AspSavedQueries, ANumberInExponentFormFindsItsRow)
{
    const QStringList names = {"Ann", "Bob", "Cy", "Di"};
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const auto &[typed, listed] : {std::pair<const char *, QStringList>{"1.0e-08", {"Ann"}},
                                            {"1E-8", {"Ann"}},
                                            {"0.00000001", {"Ann"}},
                                            {"2.5e0", {"Bob"}},
                                            {"25e-1", {"Bob"}},
                                            {"3", {"Cy"}},
                                            {"1e-09", {}}}) {
            SCOPED_TRACE(typed);
            const AspPageHost::Result found = runPage(host, QStringLiteral("kv_customers_List.asp"), {{"score", QString::fromUtf8(typed)}});
            EXPECT_EQ(listedRows(found.output, names), listed) << found.output.right(3000).toStdString();
            const AspPageHost::Result keyword = runPage(host, QStringLiteral("kv_customers_List.asp"), {{"Keywords", QString::fromUtf8(typed)}});
            EXPECT_EQ(listedRows(keyword.output, names), listed) << keyword.output.right(3000).toStdString();
        }
    }
}

// The edit page changes a row of a table whose column's name starts with a digit, with either
// data access method; the table holds the new value and the other row stays as it was.
TEST_P(AspSavedQueries, AColumnNamedWithADigitFirstIsWritten)
{
    const QString quoted = GetParam() == FixtureDatabase::Mariadb ? QStringLiteral("`2nd`") : QStringLiteral("\"2nd\"");
    const auto stored = [&] { return rawFixtureRows(GetParam(), *fixture, QStringLiteral("ranks"), QStringLiteral("id"), {quoted, "note"}); };
    const QStringList before = stored();
    ASSERT_EQ(before, QStringList({"1|'silver'|'a'", "2|'bronze'|'b'"}));
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result edit = runPage(host, QStringLiteral("kv_ranks_Edit.asp"), {{"id", "1"}});
        ASSERT_TRUE(edit.output.contains(QStringLiteral("value=\"silver\""))) << edit.output.toStdString();
        runPage(host, QStringLiteral("kv_ranks_Edit.asp"), {},
                fixtureWith(fixtureFormValues(edit.output), {{"FormAction", "Update"}, {"2nd", "gold"}}));
        EXPECT_EQ(stored(), QStringList({"1|'gold'|'a'", "2|'bronze'|'b'"}));
        const AspPageHost::Result back = runPage(host, QStringLiteral("kv_ranks_Edit.asp"), {{"id", "1"}});
        runPage(host, QStringLiteral("kv_ranks_Edit.asp"), {},
                fixtureWith(fixtureFormValues(back.output), {{"FormAction", "Update"}, {"2nd", "silver"}}));
        ASSERT_EQ(stored(), before);
    }
}

// On SQLite, which keeps a date as the text it was written in, the list of a saved query keyed by
// a date links each row by its key as stored (the "T" form and its fraction too), and the link
// opens that row's View and Edit pages.
TEST_P(AspSavedQueries, ASavedQueryKeyedByADateLinksItsRowsByTheStoredKey)
{
    if (GetParam() != FixtureDatabase::Sqlite)
        GTEST_SKIP() << "only SQLite keeps dates as the text they were written in";
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result list = runPage(host, QStringLiteral("kv_VisitNotes_List.asp"));
        QStringList keys;
        for (const QString &href : linksTo(list.output, QStringLiteral("kv_visits_View.asp"))) {
            const AspPageHost::Values query = linkQuery(href);
            ASSERT_EQ(query.size(), 1) << href.toStdString();
            EXPECT_EQ(query[0].first, QStringLiteral("at"));
            keys << query[0].second;
        }
        keys.sort();
        ASSERT_EQ(keys, QStringList({"2024-03-01T10:00:00.250", "2024-03-02 08:00:00"})) << list.output.toStdString();
        const AspPageHost::Result view = runPage(host, QStringLiteral("kv_visits_View.asp"), {{"at", keys[0]}});
        EXPECT_TRUE(view.output.contains(QRegularExpression(QStringLiteral(">\\s*tee\\s*<")))) << view.output.toStdString();
        const AspPageHost::Result edit = runPage(host, QStringLiteral("kv_visits_Edit.asp"), {{"at", keys[0]}});
        EXPECT_TRUE(edit.output.contains(QStringLiteral("value=\"tee\""))) << edit.output.toStdString();
        EXPECT_EQ(linksTo(list.output, QStringLiteral("kv_visits_Edit.asp")).size(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspSavedQueries,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
