// The generated ASP list pages of a table without a key and of a view, on SQLite, PostgreSQL and
// MariaDB, with either data access method: walked page by page while a row changes between the
// pages (which moves it in PostgreSQL's storage), they list every row exactly once.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

// Twenty-five rows alike but for their text; "%1" stands for the owner prefix.
QStringList keylessStatements(FixtureDatabase database)
{
    QStringList out;
    if (database == FixtureDatabase::Postgres)
        out << "CREATE SCHEMA shop";
    out << "CREATE TABLE %1memo_nokey (n INTEGER, body TEXT, extra INTEGER)";
    QStringList rows;
    for (int i = 1; i <= 25; ++i)
        rows << QStringLiteral("(1, 'row %1', 0)").arg(i);
    out << QStringLiteral("INSERT INTO %1memo_nokey VALUES ") + rows.join(QStringLiteral(", "))
        << "CREATE VIEW %1memo_view AS SELECT n, body FROM %1memo_nokey";
    return out;
}

} // namespace

class AspKeylessLists : public ExtractedFixtureTest<AspSitesFixture>
{
protected:
    void make(AspSitesFixture &site) override
    {
        extractFixture(site, GetParam(), keylessStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")});
    }
};

// Page 1, then a change to the first row, then pages 2 and 3: each row's text is listed once.
TEST_P(AspKeylessLists, ARowChangedBetweenPagesLeavesEveryRowListedOnce)
{
    static const QRegularExpression body(QStringLiteral("<td valign=\"top\">(row \\d+)</td>"));
    QStringList all;
    for (int i = 1; i <= 25; ++i)
        all << QStringLiteral("row %1").arg(i);
    all.sort();
    for (const char *list : {"kv_memo_nokey_List.asp", "kv_memo_view_List.asp"}) {
        SCOPED_TRACE(list);
        for (const QString &method : fixture->siteFolders.keys()) {
            SCOPED_TRACE(method.toStdString());
            AspPageHost host(fixture->siteFolders.value(method));
            QStringList listed;
            for (int page = 1; page <= 3; ++page) {
                SCOPED_TRACE(page);
                const AspPageHost::Values move = page == 1 ? AspPageHost::Values{}
                                                           : AspPageHost::Values{{"list_PagingMove", "    >   "},
                                                                                 {"ListAbsolutePage", QString::number(page - 1)}};
                const AspPageHost::Result shown = runPage(host, QString::fromUtf8(list), move);
                EXPECT_TRUE(shown.output.contains(QStringLiteral("Page: %1 of 3").arg(page))) << shown.output.right(3000).toStdString();
                for (auto it = body.globalMatch(shown.output); it.hasNext();)
                    listed << it.next().captured(1);
                if (page == 1) {
                    ado::Connection db;
                    db.open(fixture->connectionString);
                    db.execute(QStringLiteral("UPDATE %1memo_nokey SET extra = extra + 1 WHERE body = 'row 1'").arg(fixture->owner));
                }
            }
            listed.sort();
            EXPECT_EQ(listed, all);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspKeylessLists,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
