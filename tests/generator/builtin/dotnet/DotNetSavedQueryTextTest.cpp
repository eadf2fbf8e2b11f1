// The statements the C# list pages of saved queries send, where the query's text holds grave
// accents, a line comment with clauses after it, tabs and runs of blanks inside literals and
// control characters, saved as the query designer saves them: the generated pages, compiled and
// run with Mono on SQLite, PostgreSQL and MariaDB, send a statement that returns the rows the
// database's own client returns for the text as saved.
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/SavedQueryTexts.h"
#include "tests/generator/builtin/dotnet/DotNetPageHarness.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"
#include "tests/generator/builtin/dotnet/DotNetTools.h"
#include "tests/support/QStringPrinter.h"

namespace {

struct TextSites : ExtractedFixture
{
    QMap<QString, QString> csharp;        // the files of the C# site, by name
    std::shared_ptr<QTemporaryDir> built; // the list pages compiled with the list harness
    QString buildFailure;
};

} // namespace

class DotNetSavedQueryText : public ExtractedFixtureTest<TextSites>
{
protected:
    void make(TextSites &made) override
    {
        extractFixture(made, GetParam(), savedtexts::statements(GetParam()));
        if (made.connectionString.isEmpty() || !made.failure.isEmpty())
            return;
        UIDataLayer &data = *gUIDataLayer;
        savedtexts::saveAll(data, GetParam(), made.owner);
        data.SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("Sample Shop"));
        data.SetDefaultDescription();
        const QString previousOverwriteAsk = gGenOverwriteAsk;
        gGenOverwriteAsk = QStringLiteral("0");
        made.csharp = generateDotNetSite(made.folder.path(), made.folder.filePath(QStringLiteral("C#")), dotnet::Group::CSharp,
                                         QStringLiteral("DataSets"), QStringLiteral("Sql"), QString());
        gGenOverwriteAsk = previousOverwriteAsk;
        made.built = buildListPages(made);
    }

    // The list pages of the queries compiled once with the list harness, reaching the fixture
    // database over ODBC; null when they do not compile (the failure is kept).
    std::shared_ptr<QTemporaryDir> buildListPages(TextSites &made) const
    {
        QMap<QString, QString> sources;
        for (const savedtexts::Query &query : savedtexts::queries(GetParam())) {
            const QString page = query.pageName() + QStringLiteral("_List");
            const QString markup = made.csharp.value(page + QStringLiteral(".aspx"));
            if (markup.isEmpty()) {
                made.buildFailure = QStringLiteral("no ") + page + QStringLiteral(" in ") + QStringList(made.csharp.keys()).join(' ');
                return nullptr;
            }
            sources.insert(page + QStringLiteral(".aspx"), markup);
            sources.insert(page + QStringLiteral(".aspx.cs"), dotnet::odbcClient(made.csharp.value(page + QStringLiteral(".aspx.cs"))));
        }
        const QString odbc = GetParam() == FixtureDatabase::Sqlite
                                 ? QStringLiteral("Driver={SQLite3};Database=") + made.folder.filePath(QStringLiteral("fixture.db"))
                                 : made.connectionString;
        auto folder = std::make_shared<QTemporaryDir>();
        const dotnet::ProcessResult built = dotnet::buildHarness(
            folder->path(), dotnet::Harness::List,
            {sources, dotnet::odbcClient(made.csharp.value(QStringLiteral("KavoSharedFunctions.cs"))), odbc});
        if (built.exitCode != 0) {
            made.buildFailure = built.output.left(6000);
            return nullptr;
        }
        return folder;
    }

    // The statement the list page sends, as the harness printed it: it may span lines, and ends
    // where the harness prints the grid.
    QString sentStatement(const QString &page) const
    {
        const dotnet::ProcessResult ran = dotnet::runTool(
            QStringLiteral("mono"), QStringList{"ListHarness.exe", page + QStringLiteral(".aspx"), page, QString()},
            fixture->built->path());
        EXPECT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();
        const qsizetype start = ran.output.lastIndexOf(QLatin1String("SQL|"));
        const qsizetype end = ran.output.indexOf(QLatin1String("\nGRID|"), start);
        EXPECT_TRUE(start >= 0 && end > start) << ran.output.right(3000).toStdString();
        return start < 0 || end < 0 ? QString() : ran.output.mid(start + 4, end - start - 4);
    }
};

TEST_P(DotNetSavedQueryText, CSharpListsSendAStatementThatReturnsTheRowsOfTheTextAsSaved)
{
    ASSERT_TRUE(fixture->built) << fixture->buildFailure.toStdString();
    for (const savedtexts::Query &query : savedtexts::queries(GetParam())) {
        SCOPED_TRACE(query.name);
        const QStringList rows = savedtexts::clientRows(GetParam(), *fixture, query.text(fixture->owner));
        ASSERT_EQ(rows.size(), query.rows) << rows.join(QLatin1Char('\n')).toStdString();
        const QString sql = sentStatement(query.pageName() + QStringLiteral("_List"));
        // The page shows the query's own columns; a hidden column that carries its order comes
        // after them.
        const qsizetype columns = rows.first().count(QLatin1Char('|')) + 1;
        QStringList sent;
        for (const QString &row : savedtexts::clientRows(GetParam(), *fixture, sql))
            sent << row.section(QLatin1Char('|'), 0, int(columns) - 1);
        if (query.ordered) {
            EXPECT_EQ(sent, rows) << sql.toStdString();
        }
        sent.sort();
        QStringList sorted = rows;
        sorted.sort();
        EXPECT_EQ(sent, sorted) << sql.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetSavedQueryText,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
