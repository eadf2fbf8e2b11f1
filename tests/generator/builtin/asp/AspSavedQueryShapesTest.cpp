// The generated ASP list pages of saved queries of every shape a database accepts (UNION, UNION
// ALL, LIMIT and OFFSET with and without ORDER BY, a sub-query in FROM, LIMIT after WHERE, a
// window function in the select list, an order by what the query does not list, a WITH list) on
// SQLite, PostgreSQL and MariaDB, with either data access method: walked page by page in the
// query's own order and sorted by each column it offers, with and without a field or keyword
// search, they list the rows the database's own client returns for the query that meet the
// search, each exactly once (in the query's order where it orders them).
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/generator/builtin/SavedQueryShapes.h"
#include "tests/support/QStringPrinter.h"

namespace {

using shapes::Search;
using shapes::Shape;

// The request values of a search of the list page.
AspPageHost::Values requestOf(const Search &search)
{
    if (search.text.isEmpty())
        return {};
    return {{search.field.isEmpty() ? QStringLiteral("Keywords") : search.field, search.text}};
}

} // namespace

class AspSavedQueryShapes : public ExtractedFixtureTest<AspSitesFixture>
{
protected:
    void make(AspSitesFixture &site) override
    {
        extractFixture(site, GetParam(), shapes::statements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        shapes::saveAll(*gUIDataLayer, site.owner, GetParam());
        prepareAspSite();
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")});
    }

    // The data rows a list page shows, "a|b|c" each in the order shown: the table rows with one
    // plain cell per column of the query.
    static QStringList shownRows(const QString &output, int columns)
    {
        static const QRegularExpression cell(QStringLiteral("<td valign=\"top\">([^<]*)</td>"));
        QStringList out;
        for (const QString &row : output.split(QStringLiteral("<tr"))) {
            QStringList cells;
            for (auto it = cell.globalMatch(row); it.hasNext();)
                cells << fixtureHtmlDecoded(it.next().captured(1).trimmed());
            if (cells.size() == columns)
                out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // The columns the list page offers to sort by, as its Sort By list names them.
    QStringList sortColumns(AspPageHost &host, const QString &page) const
    {
        static const QRegularExpression option(QStringLiteral("<OPTION value=\"([^\"]+)\""));
        const QString output = runPage(host, page, {}).output;
        const qsizetype list = output.indexOf(QLatin1String("name=\"grdORDERBY\""));
        QStringList out;
        for (auto it = option.globalMatch(output.mid(list, output.indexOf(QLatin1String("</SELECT>"), list) - list)); it.hasNext();)
            out << fixtureHtmlDecoded(it.next().captured(1));
        return out;
    }

    // Every page of the list with the search, in order; a page that fails ends the walk.
    QStringList walkedRows(AspPageHost &host, const QString &page, const AspPageHost::Values &search, int columns) const
    {
        static const QRegularExpression pageOf(QStringLiteral("Page: (\\d+) of (\\d+)"));
        QStringList out;
        int pages = 1;
        for (int at = 1; at <= pages && at <= 20; ++at) {
            SCOPED_TRACE(at);
            AspPageHost::Values values = search;
            if (at > 1)
                values << AspPageHost::Values{{"list_PagingMove", "    >   "}, {"ListAbsolutePage", QString::number(at - 1)}};
            const AspPageHost::Result shown = runPage(host, page, values);
            const QRegularExpressionMatch counted = pageOf.match(shown.output);
            if (counted.hasMatch()) {
                EXPECT_EQ(counted.captured(1).toInt(), at) << shown.output.right(2000).toStdString();
                pages = counted.captured(2).toInt();
            }
            out << shownRows(shown.output, columns);
        }
        return out;
    }
};

TEST_P(AspSavedQueryShapes, EveryPageListsTheQuerysRowsThatMeetTheSearchEachOnce)
{
    for (const Shape &shape : shapes::all) {
        SCOPED_TRACE(shape.name);
        const QStringList rows = shapes::clientRows(GetParam(), *fixture, shape.text(fixture->owner, GetParam()));
        ASSERT_FALSE(rows.isEmpty());
        const int columns = int(rows.first().count(QLatin1Char('|'))) + 1;
        const QString page = QStringLiteral("kv_") + shape.pageName() + QStringLiteral("_List.asp");
        for (const Search &search : shapes::searchesOf(shape)) {
            SCOPED_TRACE(search.label);
            const QStringList expected = shapes::keptRows(rows, search);
            ASSERT_FALSE(expected.isEmpty());
            if (!search.text.isEmpty()) {
                ASSERT_LT(expected.size(), rows.size()) << "the search narrows nothing";
            }
            for (const QString &method : fixture->siteFolders.keys()) {
                SCOPED_TRACE(method.toStdString());
                AspPageHost host(fixture->siteFolders.value(method));
                QStringList listed = walkedRows(host, page, requestOf(search), columns);
                // An ordered query's rows come in its own order.
                if (shape.ordered && search.text.isEmpty()) {
                    EXPECT_EQ(listed, expected);
                }
                listed.sort();
                QStringList sorted = expected;
                sorted.sort();
                EXPECT_EQ(listed, sorted);
                // Sorted by each column offered: the same rows, each once, whatever the pages.
                const QStringList sorts = sortColumns(host, page);
                EXPECT_FALSE(sorts.isEmpty());
                for (const QString &sort : sorts) {
                    SCOPED_TRACE(sort.toStdString());
                    QStringList bySort = walkedRows(host, page, requestOf(search) << AspPageHost::Values{{"grdOrderBy", sort}}, columns);
                    bySort.sort();
                    EXPECT_EQ(bySort, sorted);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspSavedQueryShapes,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
