// The generated ASP.NET (C#) edit pages write a key or value holding a backslash and a quote as a
// text of that very value whatever road the connection string takes to the database (a data
// source of the test's own, the MariaDB driver named by its file, MariaDB sessions without
// backslash escapes, a PostgreSQL data source whose sessions read escapes): the extraction asks
// the server what it is, and the pages quote names as that database does and ask the session how
// it reads a backslash. The pages run with Mono through the edit harness over the road; what the
// database then holds is read through its driver named as registered.
#include "tests/generator/builtin/DataSourceRoads.h"
#include "tests/generator/builtin/dotnet/DotNetEditPage.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"
#include "tests/support/QStringPrinter.h"

namespace {

struct RoadSites : RoadFixture
{
    QMap<QString, QMap<QString, QString>> files; // by data access method, then file name
};

const QStringList methods = {QStringLiteral("DataSets"), QStringLiteral("Direct SQL")};

} // namespace

class DotNetDataSourceRoads : public RoadFixtureTest<RoadSites>
{
protected:
    void makeSites(RoadSites &site) override
    {
        const QString previousOverwriteAsk = gGenOverwriteAsk;
        const QString previousRecycle = gGenRecycle;
        gGenOverwriteAsk = QStringLiteral("0");
        gGenRecycle = QStringLiteral("0");
        // The edit harness finds the page's class in the namespace SampleShop.
        gUIDataLayer->SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("Sample Shop"));
        for (const QString &method : methods)
            site.files.insert(method, generateDotNetSite(site.folder.path(), site.folder.filePath(QStringLiteral("Site ") + method),
                                                         dotnet::Group::CSharp, method, QStringLiteral("Sql"), QStringLiteral("kv_")));
        gGenOverwriteAsk = previousOverwriteAsk;
        gGenRecycle = previousRecycle;
    }

    // The method's edit page of the codes, reaching the database through the road.
    dotnet::EditPage editPage(const QString &method) const
    {
        const QMap<QString, QString> site = fixture->files.value(method);
        QString page;
        for (const QString &name : site.keys()) {
            if (name.endsWith(QLatin1String("odes_Edit.aspx")))
                page = name;
        }
        return dotnet::buildEditPage(site, page, fixture->road,
                                     onPostgres(GetParam()) ? QStringLiteral("\\\"") : QStringLiteral("`"));
    }

    // Runs a statement on the database through its driver named as registered.
    void execute(const QString &sql) const { rawOdbcRows(fixture->connectionString, sql); }
};

TEST_P(DotNetDataSourceRoads, TheExtractionKeepsWhatTheServerIsAndTheSessionsReadAsTheRoadSets)
{
    expectTheServerKeptAndTheSessionAsSet();
}

// A forged key deletes and changes nothing; a value holding a backslash and a quote is stored byte
// for byte, and a record keyed by such a text is deleted by its key alone.
TEST_P(DotNetDataSourceRoads, AForgedKeyDeletesNothingAndBackslashesAndQuotesAreStoredAsTyped)
{
    const bool postgres = onPostgres(GetParam());
    const QString table = postgres ? QStringLiteral("shop.\"Codes\"") : QStringLiteral("codes");
    const QString noteBox = postgres ? QStringLiteral("txtthenote=") : QStringLiteral("txtnote=");
    // The key a\b'c as the database's own sessions read a literal of it.
    const QString typedLiteral = postgres ? QStringLiteral(R"(E'a\\b''c')") : QStringLiteral(R"('a\\b''c')");
    const QString typed = QStringLiteral("a\\b'c");
    const QStringList before = stored();
    ASSERT_EQ(before, (QStringList{"a1|first", "b2|second"}));
    for (const QString &method : methods) {
        SCOPED_TRACE(method.toStdString());
        const dotnet::EditPage page = editPage(method);
        ASSERT_TRUE(page.folder) << "the edit page does not compile";

        dotnet::runEditPage(page, QStringLiteral("\\' OR 1=1 -- "), {QStringLiteral("DELETE")});
        EXPECT_EQ(stored(), before);
        dotnet::runEditPage(page, QStringLiteral("\\' OR 1=1 -- "), {noteBox + QStringLiteral("x")});
        EXPECT_EQ(stored(), before);

        const QStringList saved = dotnet::runEditPage(page, QStringLiteral("a1"), {noteBox + typed});
        EXPECT_TRUE(saved.contains(QStringLiteral("SAVED|True|"))) << saved.join('\n').toStdString();
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("a1|") + typed, "b2|second"}));
        const QStringList unchanged = dotnet::runEditPage(page, QStringLiteral("a1"), {});
        EXPECT_TRUE(unchanged.contains(QStringLiteral("SAVED|True|"))) << unchanged.join('\n').toStdString();
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("a1|") + typed, "b2|second"}));

        execute(QStringLiteral("INSERT INTO %1 VALUES (%2, 'kept')").arg(table, typedLiteral));
        ASSERT_EQ(stored(), (QStringList{QStringLiteral("a1|") + typed, typed + QStringLiteral("|kept"), "b2|second"}));
        const QStringList deleted = dotnet::runEditPage(page, typed, {QStringLiteral("DELETE")});
        EXPECT_TRUE(deleted.contains(QStringLiteral("DELETED|True|"))) << deleted.join('\n').toStdString();
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("a1|") + typed, "b2|second"}));

        execute(QStringLiteral("UPDATE %1 SET %2 = 'first' WHERE code = 'a1'").arg(table, postgres ? QStringLiteral("\"the note\"") : QStringLiteral("note")));
        ASSERT_EQ(stored(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, DotNetDataSourceRoads, everyRoad, roadName);
