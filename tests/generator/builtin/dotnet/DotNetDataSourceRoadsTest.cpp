// The generated ASP.NET (C#) edit pages write a key or value holding a backslash and a quote as a
// text of that very value whatever road the connection string takes to the database (a data
// source of the test's own, the MariaDB driver named by its file, MariaDB sessions without
// backslash escapes, a PostgreSQL data source whose sessions read escapes) and whatever the
// repository recorded of its server (nothing, another database's name, the server a data source
// reached before it was pointed elsewhere): the generation run asks the server what it is, and
// the pages quote names as that database does and ask their own connection's session how it
// reads a backslash. The pages run with Mono through the edit harness over the road; what the
// database then holds is read through its driver named as registered.
#include "tests/generator/builtin/DataSourceRoads.h"
#include "tests/generator/builtin/dotnet/DotNetEditPage.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"
#include "tests/support/QStringPrinter.h"

#include <QRegularExpression>

#include <functional>

namespace {

struct RoadSites : RoadFixture
{
    QMap<QString, QMap<QString, QString>> files; // by data access method, then file name
};

const QStringList methods = {QStringLiteral("DataSets"), QStringLiteral("Direct SQL")};

// The edit page of the codes in a site's files, reaching the database through `road`.
dotnet::EditPage editPageOf(const QMap<QString, QString> &site, const QString &road, bool postgres)
{
    QString page;
    for (const QString &name : site.keys()) {
        if (name.endsWith(QLatin1String("odes_Edit.aspx")))
            page = name;
    }
    return dotnet::buildEditPage(site, page, road, postgres ? QStringLiteral("\\\"") : QStringLiteral("`"));
}

// A copy of the site's files whose web.config says the opposite of what the run wrote of whether
// the connection's database reads a backslash as an escape character; empty when it says nothing.
QMap<QString, QString> siteSayingTheOpposite(QMap<QString, QString> site)
{
    static const QRegularExpression flag(QStringLiteral(R"re((<add key="Main_SQLBackslashEscapes" value=")(True|False)("))re"));
    QString config = site.value(QStringLiteral("web.config"));
    const QRegularExpressionMatch m = flag.match(config);
    if (!m.hasMatch())
        return {};
    config.replace(m.capturedStart(2), m.capturedLength(2), m.captured(2) == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True"));
    site.insert(QStringLiteral("web.config"), config);
    return site;
}

// Posts a forged key to the page's delete and update, then saves a note holding a backslash and
// a quote, and deletes a record keyed by such a text by its key alone. `stored` reads what the
// database holds, `execute` runs a statement on it; the table is shop."Codes" with the column
// "the note" on PostgreSQL, codes with note elsewhere, holding a1 and b2.
void expectForgedKeyDeletesNothingAndTextIsStoredAsTyped(const dotnet::EditPage &page, bool postgres,
                                                        const std::function<QStringList()> &stored,
                                                        const std::function<void(const QString &)> &execute)
{
    const QString table = postgres ? QStringLiteral("shop.\"Codes\"") : QStringLiteral("codes");
    const QString noteBox = postgres ? QStringLiteral("txtthenote=") : QStringLiteral("txtnote=");
    // The key a\b'c as the database's own sessions read a literal of it.
    const QString typedLiteral = postgres ? QStringLiteral(R"(E'a\\b''c')") : QStringLiteral(R"('a\\b''c')");
    const QString typed = QStringLiteral("a\\b'c");
    const QStringList before = stored();
    ASSERT_EQ(before, (QStringList{"a1|first", "b2|second"}));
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

// Generates the C# site of the extracted project once per data access method.
void makeCSharpSites(RoadSites &site)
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

} // namespace

class DotNetDataSourceRoads : public RoadFixtureTest<RoadSites>
{
protected:
    void makeSites(RoadSites &site) override { makeCSharpSites(site); }

    // The method's edit page of the codes, reaching the database through the road.
    dotnet::EditPage editPage(const QString &method) const
    {
        return editPageOf(fixture->files.value(method), fixture->road, onPostgres(GetParam()));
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
    for (const QString &method : methods) {
        SCOPED_TRACE(method.toStdString());
        expectForgedKeyDeletesNothingAndTextIsStoredAsTyped(
            editPage(method), onPostgres(GetParam()), [this] { return stored(); }, [this](const QString &sql) { execute(sql); });
    }
}

// The pages ask their own connection's session how it reads a backslash, whatever the site's
// web.config says of the database (a site generated for another database, or before its data
// source was pointed elsewhere).
TEST_P(DotNetDataSourceRoads, ThePagesAskTheirOwnConnectionWhateverTheSiteSaysOfTheDatabase)
{
    for (const QString &method : methods) {
        SCOPED_TRACE(method.toStdString());
        const QMap<QString, QString> site = siteSayingTheOpposite(fixture->files.value(method));
        ASSERT_FALSE(site.isEmpty()) << "the site's web.config does not say how the connection reads backslashes";
        expectForgedKeyDeletesNothingAndTextIsStoredAsTyped(editPageOf(site, fixture->road, onPostgres(GetParam())),
                                                            onPostgres(GetParam()), [this] { return stored(); },
                                                            [this](const QString &sql) { execute(sql); });
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, DotNetDataSourceRoads, everyRoad, roadName);

// A repository whose connection has no recorded server name, the name of another database, or
// that of the PostgreSQL server its data source reached when it was extracted, while the data
// source now reaches MariaDB: the run asks the server what it is, and the pages their own
// connection, so a forged key deletes nothing and a backslash and a quote are stored as typed.
class DotNetUnrecordedServers : public ExtractedFixtureTest<RoadSites, ServerRecord>
{
protected:
    void make(RoadSites &site) final
    {
        extractWithServerRecord(site, GetParam());
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        makeCSharpSites(site);
        site.dbmsName = recordedServerName();
    }
};

TEST_P(DotNetUnrecordedServers, TheRunRecordsTheServerItReachesAndTheForgedKeyDeletesNothing)
{
    EXPECT_TRUE(fixture->dbmsName.contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive)
                || fixture->dbmsName.contains(QStringLiteral("MySQL"), Qt::CaseInsensitive))
        << fixture->dbmsName.toStdString();
    for (const QString &method : methods) {
        SCOPED_TRACE(method.toStdString());
        expectForgedKeyDeletesNothingAndTextIsStoredAsTyped(
            editPageOf(fixture->files.value(method), fixture->road, false), false,
            [this] { return storedCodes(*fixture, Road::MariadbDsn); },
            [this](const QString &sql) { rawOdbcRows(fixture->connectionString, sql); });
    }
}

INSTANTIATE_TEST_SUITE_P(ServerRecords, DotNetUnrecordedServers, everyServerRecord, serverRecordName);
