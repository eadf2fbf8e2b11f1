// The C# stored-procedure pages of PostgreSQL routines that share a name in a mixed-case schema,
// extracted from a database of the test's own: the code compiles, and run by the Mono page
// harness each page calls its own routine (by its own name, its arguments cast to their types)
// and shows that routine's rows.
#include "tests/generator/builtin/OverloadedRoutinesFixture.h"
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/dotnet/DotNetPageHarness.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"

#include <QTemporaryDir>

namespace {

struct OverloadSite : ExtractedFixture
{
    QMap<QString, QString> files;
};

} // namespace

class DotNetOverloadedRoutines : public ExtractedFixtureTest<OverloadSite>
{
protected:
    void make(OverloadSite &site) override
    {
        extractFixture(site, GetParam(), overloadStatements);
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        gUIDataLayer->SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("SampleShop"));
        const QString previousOverwriteAsk = gGenOverwriteAsk;
        gGenOverwriteAsk = QStringLiteral("0");
        site.files = generateDotNetSite(site.folder.path(), site.folder.filePath(QStringLiteral("Site")), dotnet::Group::CSharp,
                                        QStringLiteral("DataSets"), QStringLiteral("Sql"), QStringLiteral("kv_"));
        gGenOverwriteAsk = previousOverwriteAsk;
    }

    // The stored-procedure page (markup file) generated for the routine stored under `listed`.
    QString pageOf(const QString &listed) const
    {
        for (auto it = fixture->files.begin(); it != fixture->files.end(); ++it)
            if (it.key().endsWith(QLatin1String("_ExecuteStoredProc.aspx.cs"))
                && it.value().contains(QStringLiteral("Execute the '%1' stored procedure").arg(listed)))
                return it.key().chopped(3);
        return {};
    }
};

TEST_P(DotNetOverloadedRoutines, EachOverloadsPageCompilesAndCallsItsOwnRoutine)
{
    struct Call
    {
        const char *listed, *value, *statement;
    };
    const Call calls[] = {
        {"Items(integer)", "3", R"(SELECT * FROM "Shop Floor"."Items"(CAST('3' AS integer)))"},
        {"Items(text)", "K%", R"(SELECT * FROM "Shop Floor"."Items"(CAST('K%' AS text)))"},
        {"Items(integer, numeric)", "2", R"(SELECT * FROM "Shop Floor"."Items"(CAST('2' AS integer), CAST('2' AS numeric)))"},
        // A character argument is passed whole, not cut to character(1).
        {"booking_total(character)", "000399", R"(SELECT * FROM "Shop Floor"."booking_total"(CAST('000399' AS bpchar)))"},
        {"flights_between(character, character)", "LED",
         R"(SELECT * FROM "Shop Floor"."flights_between"(CAST('LED' AS bpchar), CAST('LED' AS bpchar)))"},
        // An enum of a schema outside the search path is named with its schema, quoted.
        {R"x(stock_status("Town ""Halls""".town_status))x", "closed",
         R"(SELECT * FROM "Shop Floor"."stock_status"(CAST('closed' AS "Town ""Halls""".town_status)))"},
    };
    static const QRegularExpression pageClass(QStringLiteral(R"(public class (\w+) : System\.Web\.UI\.Page)"));
    QMap<QString, QString> sources;
    QStringList arguments = {QStringLiteral("PageHarness.exe"), QStringLiteral("SELECT 1")};
    QStringList classes;
    for (const Call &call : calls) {
        // The code names the routine as HTML writes it.
        const QString page = pageOf(QString::fromUtf8(call.listed).toHtmlEscaped());
        ASSERT_FALSE(page.isEmpty()) << call.listed;
        const QString code = fixture->files.value(page + QStringLiteral(".cs"));
        EXPECT_TRUE(code.contains(QStringLiteral("CAST('\" + KavoSharedFunctions.SqlEncode("))) << code.toStdString();
        sources.insert(page, fixture->files.value(page));
        sources.insert(page + QStringLiteral(".cs"), code);
        classes << pageClass.match(code).captured(1);
        arguments << page << classes.last() << QString::fromUtf8(call.value);
    }
    // The shared functions as generated, their data set read by the harness, reaching the
    // database over ODBC.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const dotnet::ProcessResult built = dotnet::buildHarness(
        folder.path(), dotnet::Harness::Page,
        {sources, dotnet::odbcClient(fixture->files.value(QStringLiteral("KavoSharedFunctions.cs"))), fixture->connectionString});
    ASSERT_EQ(built.exitCode, 0) << built.output.left(6000).toStdString();

    const dotnet::ProcessResult ran = dotnet::runTool(QStringLiteral("mono"), arguments, folder.path());
    ASSERT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();
    const QStringList lines = ran.output.split(QLatin1Char('\n'));
    for (const Call &call : calls)
        EXPECT_TRUE(lines.contains(QStringLiteral("SQL|") + QString::fromUtf8(call.statement))) << ran.output.toStdString();
    const auto grid = [&](int i) {
        const QStringList shown = lines.filter(classes[i] + QStringLiteral("|grd"));
        return shown.size() == 1 ? shown.first() : QStringLiteral("(%1 grids)").arg(shown.size());
    };
    EXPECT_TRUE(grid(0).contains(QLatin1String(">Kettle<")) && grid(0).contains(QLatin1String(">Cup<"))) << grid(0).toStdString();
    EXPECT_FALSE(grid(0).contains(QLatin1String(">Teapot<")));
    EXPECT_TRUE(grid(1).contains(QLatin1String(">2<")) && grid(1).contains(QLatin1String(">2.00<"))) << grid(1).toStdString();
    EXPECT_FALSE(grid(1).contains(QLatin1String("Kettle")));
    EXPECT_TRUE(grid(2).contains(QLatin1String(">4.00<"))) << grid(2).toStdString();
    EXPECT_TRUE(grid(3).contains(QLatin1String(">2000.75<"))) << grid(3).toStdString();
    // The one flight departing from LED, booking 2.
    EXPECT_TRUE(grid(4).contains(QLatin1String(">2<")) && grid(4).contains(QLatin1String(">SVO<"))) << grid(4).toStdString();
    EXPECT_FALSE(grid(4).contains(QLatin1String(">DME<")));
    EXPECT_TRUE(grid(5).contains(QLatin1String(">Teapot<")) && grid(5).contains(QLatin1String(">closed<")))
        << grid(5).toStdString();
    EXPECT_FALSE(grid(5).contains(QLatin1String(">Kettle<")));
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetOverloadedRoutines, testing::Values(FixtureDatabase::Postgres), fixtureDatabaseName);
