// The generated ASP list pages of saved queries whose text holds grave accents, a line comment
// with clauses after it, tabs and runs of blanks inside literals and control characters, saved as
// the query designer saves them, on SQLite, PostgreSQL and MariaDB with either data access method:
// walked page by page, each lists the rows the database's own client returns for the text as saved.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/generator/builtin/SavedQueryTexts.h"
#include "tests/support/QStringPrinter.h"

class AspSavedQueryText : public ExtractedFixtureTest<AspSitesFixture>
{
protected:
    void make(AspSitesFixture &site) override
    {
        extractFixture(site, GetParam(), savedtexts::statements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        savedtexts::saveAll(*gUIDataLayer, GetParam(), site.owner);
        prepareAspSite();
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")});
    }

    // The data rows a list page shows, "a|b" each in the order shown.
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

    // Every page of the list, in order.
    QStringList walkedRows(AspPageHost &host, const QString &page, int columns) const
    {
        static const QRegularExpression pageOf(QStringLiteral("Page: (\\d+) of (\\d+)"));
        QStringList out;
        int pages = 1;
        for (int at = 1; at <= pages && at <= 20; ++at) {
            SCOPED_TRACE(at);
            AspPageHost::Values values;
            if (at > 1)
                values << AspPageHost::Values{{"list_PagingMove", "    >   "}, {"ListAbsolutePage", QString::number(at - 1)}};
            const AspPageHost::Result shown = runPage(host, page, values);
            const QRegularExpressionMatch counted = pageOf.match(shown.output);
            EXPECT_FALSE(shown.output.contains(QLatin1String("error"), Qt::CaseInsensitive)) << shown.output.right(2000).toStdString();
            // A list of one page shows no page count.
            if (counted.hasMatch())
                pages = counted.captured(2).toInt();
            out << shownRows(shown.output, columns);
        }
        return out;
    }
};

TEST_P(AspSavedQueryText, EveryPageListsTheRowsOfTheTextAsSaved)
{
    for (const savedtexts::Query &query : savedtexts::queries(GetParam())) {
        SCOPED_TRACE(query.name);
        const QStringList rows = savedtexts::clientRows(GetParam(), *fixture, query.text(fixture->owner));
        ASSERT_EQ(rows.size(), query.rows) << rows.join(QLatin1Char('\n')).toStdString();
        const int columns = int(rows.first().count(QLatin1Char('|'))) + 1;
        const QString page = QStringLiteral("kv_") + query.pageName() + QStringLiteral("_List.asp");
        for (const QString &method : fixture->siteFolders.keys()) {
            SCOPED_TRACE(method.toStdString());
            AspPageHost host(fixture->siteFolders.value(method));
            QStringList listed = walkedRows(host, page, columns);
            if (query.ordered) {
                EXPECT_EQ(listed, rows);
            }
            listed.sort();
            QStringList sorted = rows;
            sorted.sort();
            EXPECT_EQ(listed, sorted);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspSavedQueryText,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
