// The generated ASP edit page saves, adds and deletes the rows of the kinds of PostgreSQL tables
// users have, through record sets and through SQL statements alike, as psql would write them: a
// partitioned table through itself (the database routes the row), a parent table's rows and those
// of the tables inheriting from it that its page shows, a table whose rule does something else
// instead. Another session reads what each save left.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

const QStringList kindStatements = {
    "CREATE SCHEMA shop",
    "CREATE TABLE shop.items (id INT PRIMARY KEY, v VARCHAR(20))",
    "INSERT INTO shop.items VALUES (1, 'a'), (2, 'b')",
    "CREATE TABLE shop.pt (id INT PRIMARY KEY, v VARCHAR(20)) PARTITION BY RANGE (id)",
    "CREATE TABLE shop.pt_1 PARTITION OF shop.pt FOR VALUES FROM (0) TO (10)",
    "CREATE TABLE shop.pt_2 PARTITION OF shop.pt FOR VALUES FROM (10) TO (100)",
    "INSERT INTO shop.pt VALUES (1, 'a'), (11, 'b')",
    "CREATE TABLE shop.pd (d DATE, id INT, v VARCHAR(20), PRIMARY KEY (d, id)) PARTITION BY RANGE (d)",
    "CREATE TABLE shop.pd_2020 PARTITION OF shop.pd FOR VALUES FROM ('2020-01-01') TO ('2021-01-01')",
    "INSERT INTO shop.pd VALUES ('2020-05-06', 1, 'a')",
    "CREATE TABLE shop.person (id INT PRIMARY KEY, v VARCHAR(20))",
    "CREATE TABLE shop.staff () INHERITS (shop.person)",
    "INSERT INTO shop.person VALUES (1, 'p')",
    "INSERT INTO shop.staff VALUES (2, 'c')",
    "CREATE TABLE shop.ruled (id INT PRIMARY KEY, v VARCHAR(20))",
    "CREATE TABLE shop.ruled_log (id INT PRIMARY KEY, v VARCHAR(20))",
    "INSERT INTO shop.ruled VALUES (1, 'a')",
    "INSERT INTO shop.ruled_log VALUES (1, 'a')",
    "CREATE RULE r AS ON UPDATE TO shop.ruled DO INSTEAD UPDATE shop.ruled_log SET v = new.v WHERE ruled_log.id = old.id",
};

struct KindSite : AspSitesFixture
{
};

// One step of a user on an edit page, and what the tables then hold.
struct PageStep
{
    const char *name;
    const char *table;
    AspPageHost::Values key;     // the row the page shows; none: the blank page that adds one
    AspPageHost::Values changes; // posted with the page's own form
    const char *check;           // what another session reads after
    QStringList after;
};

// The rows of a table with the table each is stored in.
QString placed(const char *table, const char *columns)
{
    return QStringLiteral("SELECT c.relname, %2 FROM shop.%1 x JOIN pg_catalog.pg_class c ON c.oid = x.tableoid ORDER BY 2, 1")
        .arg(QLatin1String(table), QLatin1String(columns));
}

} // namespace

class AspPostgresTableKinds : public ExtractedFixtureTest<KindSite>
{
protected:
    void make(KindSite &site) override
    {
        extractFixture(site, GetParam(), kindStatements);
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")});
    }
};

TEST_P(AspPostgresTableKinds, AnEditPageWritesEachKindAsPsqlWould)
{
    const PageStep steps[] = {
        {"a plain table", "items", {{"id", "1"}}, {{"FormAction", "Update"}, {"v", "x"}}, "SELECT id, v FROM shop.items ORDER BY id",
         {"1|x", "2|b"}},
        {"a partitioned table", "pt", {{"id", "1"}}, {{"FormAction", "Update"}, {"v", "x"}}, "",
         {"pt_1|1|x", "pt_2|11|b"}},
        {"a partitioned table, a row added", "pt", {}, {{"FormAction", "Update"}, {"id", "12"}, {"v", "n"}}, "",
         {"pt_1|1|x", "pt_2|11|b", "pt_2|12|n"}},
        {"a partitioned table, a row deleted", "pt", {{"id", "12"}}, {{"FormAction", "Delete"}}, "",
         {"pt_1|1|x", "pt_2|11|b"}},
        {"a table partitioned by the date of its key", "pd", {{"d", "2020-05-06"}, {"id", "1"}},
         {{"FormAction", "Update"}, {"v", "x"}}, "SELECT d, id, v FROM shop.pd", {"2020-05-06|1|x"}},
        {"a parent table's own row", "person", {{"id", "1"}}, {{"FormAction", "Update"}, {"v", "x"}}, "",
         {"person|1|x", "staff|2|c"}},
        {"a row of a table inheriting from the parent", "person", {{"id", "2"}}, {{"FormAction", "Update"}, {"v", "y"}},
         "", {"person|1|x", "staff|2|y"}},
        {"a parent table, a row added", "person", {}, {{"FormAction", "Update"}, {"id", "3"}, {"v", "n"}}, "",
         {"person|1|x", "staff|2|y", "person|3|n"}},
        {"a parent table's own row deleted", "person", {{"id", "3"}}, {{"FormAction", "Delete"}}, "",
         {"person|1|x", "staff|2|y"}},
        {"a table whose rule updates another instead", "ruled", {{"id", "1"}}, {{"FormAction", "Update"}, {"v", "x"}},
         "SELECT 'log', id, v FROM shop.ruled_log UNION ALL SELECT 'own', id, v FROM shop.ruled ORDER BY 1",
         {"log|1|x", "own|1|a"}},
    };
    for (const QString &method : {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")}) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        for (const PageStep &step : steps) {
            SCOPED_TRACE(step.name);
            const QString page = QStringLiteral("kv_%1_Edit.asp").arg(QLatin1String(step.table));
            const AspPageHost::Result shown = runPage(host, page, step.key);
            const AspPageHost::Result saved = host.run(page, {}, fixtureWith(fixtureFormValues(shown.output), step.changes));
            EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
            EXPECT_FALSE(saved.output.contains(QStringLiteral("An error has been reported")))
                << saved.output.right(3000).toStdString();
            const QString check = *step.check ? QString::fromLatin1(step.check)
                                  : QLatin1String(step.table) == QLatin1String("pt")
                                      ? placed("pt", "x.id, x.v")
                                      : placed("person", "x.id, x.v");
            EXPECT_EQ(rawOdbcRows(fixture->connectionString, check), step.after);
        }
        // Back as made for the next method.
        for (const char *sql : {"UPDATE shop.items SET v = 'a' WHERE id = 1", "UPDATE shop.pt SET v = 'a' WHERE id = 1",
                                "UPDATE shop.pd SET v = 'a'", "UPDATE ONLY shop.person SET v = 'p'", "UPDATE shop.staff SET v = 'c'",
                                "UPDATE shop.ruled_log SET v = 'a'"})
            executeOnFixture(*fixture, QString::fromLatin1(sql));
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspPostgresTableKinds, testing::Values(FixtureDatabase::Postgres),
                         fixtureDatabaseName);
