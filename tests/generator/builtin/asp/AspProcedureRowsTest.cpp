// The stored-procedure pages of MariaDB procedures, extracted as a new user extracts them (the
// procedures not run, so no result columns are stored) and run by the page host on each site:
// each page lists the first result set the procedure returns, as the mariadb client reads it,
// under its column names, and says so where the procedure returns no rows.
#include "tests/generator/builtin/ProcedureRowsFixture.h"
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

namespace {

// The result table after the page's form: its headings and its rows, "a|b" each, cells decoded
// (the blank a NULL gives as the empty text).
struct ShownResult
{
    QString headings;
    QStringList rows;
};

ShownResult shownResult(const QString &page)
{
    static const QRegularExpression row(QStringLiteral(R"(<tr class="NormalText">(.*?)</tr>)"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression heading(QStringLiteral(R"(<td valign="top" nowrap><u><b>(.*?)</b></u></td>)"));
    static const QRegularExpression cell(QStringLiteral(R"(<td valign="top">(.*?)</td>)"));
    ShownResult out;
    const QString result = page.mid(page.indexOf(QLatin1String("</FORM>")));
    for (auto rows = row.globalMatch(result); rows.hasNext();) {
        const QString text = rows.next().captured(1);
        QStringList headings, cells;
        for (auto it = heading.globalMatch(text); it.hasNext();)
            headings << fixtureHtmlDecoded(it.next().captured(1));
        for (auto it = cell.globalMatch(text); it.hasNext();) {
            const QString value = it.next().captured(1);
            cells << (value == QLatin1String("&nbsp;") ? QString() : fixtureHtmlDecoded(value));
        }
        if (!headings.isEmpty())
            out.headings = headings.join(QLatin1Char('|'));
        if (!cells.isEmpty())
            out.rows << cells.join(QLatin1Char('|'));
    }
    return out;
}

const QString noRows = QStringLiteral("<i>No records were returned by this stored procedure</i>");

} // namespace

class AspProcedureRows : public ExtractedFixtureTest<AspSitesFixture>
{
protected:
    void make(AspSitesFixture &site) override { makeAspSites(site, GetParam(), procedureRowsStatements); }
};

TEST_P(AspProcedureRows, EachPageListsTheFirstResultSetItsProcedureReturns)
{
    for (const ProcedureRowsCall &call : procedureRowsCalls) {
        SCOPED_TRACE(QStringLiteral("%1(%2)").arg(QLatin1String(call.procedure), QLatin1String(call.argument)).toStdString());
        if (const std::optional<QStringList> client = mariadbClientFirstRows(fixture->connectionString, call)) {
            EXPECT_EQ(*client, call.rows) << "the mariadb client";
        }
        for (const QString &method : fixture->siteFolders.keys()) {
            SCOPED_TRACE(method.toStdString());
            AspPageHost host(fixture->siteFolders.value(method));
            const AspPageHost::Result page
                = runPage(host, QStringLiteral("kv_%1_StoredProcedureExecute.asp").arg(QLatin1String(call.procedure)), {},
                          {{"p_class", call.argument}, {"btnExecute", "Execute Stored Procedure"}});
            const ShownResult shown = shownResult(page.output);
            EXPECT_EQ(shown.rows, call.rows) << page.output.right(3000).toStdString();
            EXPECT_EQ(shown.headings, call.rows.isEmpty() ? QString() : QString::fromLatin1(call.columns));
            EXPECT_EQ(page.output.contains(noRows), call.rows.isEmpty());
            // The first visit runs nothing and says nothing about rows.
            const AspPageHost::Result first
                = runPage(host, QStringLiteral("kv_%1_StoredProcedureExecute.asp").arg(QLatin1String(call.procedure)));
            EXPECT_FALSE(first.output.contains(noRows));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspProcedureRows, testing::Values(FixtureDatabase::Mariadb), fixtureDatabaseName);
