// The C# stored-procedure pages of MariaDB procedures, extracted as a new user extracts them (the
// procedures not run): the code compiles, and run by the Mono page harness each page calls its
// procedure as MariaDB runs one and its grid lists the first result set the procedure returns,
// as the mariadb client reads it; a procedure without rows shows no grid.
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/ProcedureRowsFixture.h"
#include "tests/generator/builtin/dotnet/DotNetPageHarness.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Generates the site once per database into a map from file name to text, then builds and runs its
// pages outside the test process. The test hands every page source to a single harness program and
// starts it once, with three arguments for each call. The program's output is cut back into one
// run per call. Position alone ties a run to its call and its page class, so all three lists must
// keep the order of procedureRowsCalls.
struct ProcedureRowsSite : ExtractedFixture
{
    QMap<QString, QString> files;
};

} // namespace

class DotNetProcedureRows : public ExtractedFixtureTest<ProcedureRowsSite>
{
protected:
    void make(ProcedureRowsSite &site) override
    {
        extractFixture(site, GetParam(), procedureRowsStatements);
        // Without a connection string, or after a failed extraction, nothing is generated and the
        // file map stays empty.
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        gUIDataLayer->SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("SampleShop"));
        // The overwrite setting is a global, so its old value is put back after the run; otherwise
        // "0" would stay in force for whatever runs next in this process.
        const QString previousOverwriteAsk = gGenOverwriteAsk;
        gGenOverwriteAsk = QStringLiteral("0");
        site.files = generateDotNetSite(site.folder.path(), site.folder.filePath(QStringLiteral("Site")), dotnet::Group::CSharp,
                                        QStringLiteral("DataSets"), QStringLiteral("Sql"), QStringLiteral("kv_"));
        gGenOverwriteAsk = previousOverwriteAsk;
    }
};

TEST_P(DotNetProcedureRows, EachPageListsTheFirstResultSetItsProcedureReturns)
{
    static const QRegularExpression pageClass(QStringLiteral(R"(public class (\w+) : System\.Web\.UI\.Page)"));
    QMap<QString, QString> sources;
    QStringList arguments = {QStringLiteral("PageHarness.exe"), QStringLiteral("SELECT 1")};
    QStringList classes;
    // Sources are keyed by file name, so a procedure called twice is compiled once, while its
    // class and arguments are added for each call.
    for (const ProcedureRowsCall &call : procedureRowsCalls) {
        const QString page = QStringLiteral("kv_%1_ExecuteStoredProc.aspx").arg(QLatin1String(call.procedure));
        ASSERT_TRUE(fixture->files.contains(page)) << fixture->files.keys().join(' ').toStdString();
        const QString code = fixture->files.value(page + QStringLiteral(".cs"));
        sources.insert(page, fixture->files.value(page));
        sources.insert(page + QStringLiteral(".cs"), code);
        classes << pageClass.match(code).captured(1);
        arguments << page << classes.last() << QString::fromLatin1(call.argument);
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const dotnet::ProcessResult built = dotnet::buildHarness(
        folder.path(), dotnet::Harness::Page,
        {sources, dotnet::odbcClient(fixture->files.value(QStringLiteral("KavoSharedFunctions.cs"))), fixture->connectionString});
    ASSERT_EQ(built.exitCode, 0) << built.output.left(6000).toStdString();

    const dotnet::ProcessResult ran = dotnet::runTool(QStringLiteral("mono"), arguments, folder.path());
    ASSERT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();
    // Each page's run prints its statement, then the grid it shows, if any.
    QList<QStringList> runs;
    // An SQL line opens a new run and a table line joins the latest one, so a page with a grid
    // gives two entries and a page without gives one. Tables printed before the first SQL line are
    // dropped.
    for (const QString &line : ran.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("SQL|")))
            runs.append(QStringList{line});
        else if (!runs.isEmpty() && line.contains(QLatin1String("|HTML|<table")))
            runs.last() << line;
    }
    // The loop below indexes runs and classes by call, so a differing count has to stop the test
    // here.
    ASSERT_EQ(runs.size(), procedureRowsCalls.size()) << ran.output.toStdString();
    for (qsizetype i = 0; i < procedureRowsCalls.size(); ++i) {
        const ProcedureRowsCall &call = procedureRowsCalls[i];
        SCOPED_TRACE(QStringLiteral("%1(%2)").arg(QLatin1String(call.procedure), QLatin1String(call.argument)).toStdString());
        // The argument is expected as a quoted literal even when it is a number: 5 must appear as
        // ('5').
        EXPECT_EQ(runs[i].first(), QStringLiteral("SQL|CALL `%1`('%2')").arg(QLatin1String(call.procedure), QLatin1String(call.argument)));
        const QStringList grids = runs[i].mid(1);
        if (call.rows.isEmpty()) {
            EXPECT_TRUE(grids.isEmpty()) << grids.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(grids.size(), 1) << ran.output.toStdString();
        EXPECT_TRUE(grids.first().startsWith(classes[i] + QStringLiteral("|grd"))) << grids.first().toStdString();
        // The column headings count as the grid's first row, so two data rows make a list of
        // three, compared in order.
        EXPECT_EQ(dotnet::gridRows(grids.first()), QStringList(QString::fromLatin1(call.columns)) + call.rows) << grids.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetProcedureRows, testing::Values(FixtureDatabase::Mariadb), fixtureDatabaseName);
