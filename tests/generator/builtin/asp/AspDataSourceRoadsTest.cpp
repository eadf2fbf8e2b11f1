// The generated ASP edit pages write a key or value holding a backslash and a quote as a text of
// that very value whatever road the connection string takes to the database (a data source of
// the test's own, the MariaDB driver named by its file, MariaDB sessions without backslash
// escapes, a PostgreSQL data source whose sessions read escapes): the extraction asks the server
// what it is, and the pages quote names as that database does and ask the session how it reads a
// backslash. The pages run in the test page host for RecordSets and Direct SQL; what the database
// then holds is read through its driver named as registered.
#include "tests/generator/builtin/DataSourceRoads.h"
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

#include <QDirIterator>

namespace {

struct RoadSite : RoadFixture
{
    QMap<QString, QString> siteFolders; // by data access method
};

const QStringList methods = {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")};

} // namespace

class AspDataSourceRoads : public RoadFixtureTest<RoadSite>
{
protected:
    void makeSites(RoadSite &site) override
    {
        prepareAspSite();
        site.siteFolders = generateAspSites(site, methods);
    }

    // The edit page of the codes table in the method's site.
    QString editPage(const QString &method) const
    {
        QDirIterator it(fixture->siteFolders.value(method), {QStringLiteral("*odes_Edit.asp")}, QDir::Files);
        return it.hasNext() ? QFileInfo(it.next()).fileName() : QString();
    }
};

TEST_P(AspDataSourceRoads, TheExtractionKeepsWhatTheServerIsAndTheSessionsReadAsTheRoadSets)
{
    expectTheServerKeptAndTheSessionAsSet();
}

// A forged key deletes nothing; a key and a value holding a backslash and a quote are stored byte
// for byte, and the record is deleted again by its key alone.
TEST_P(AspDataSourceRoads, AForgedKeyDeletesNothingAndBackslashesAndQuotesAreStoredAsTyped)
{
    const QStringList before = stored();
    ASSERT_EQ(before, (QStringList{"a1|first", "b2|second"}));
    const QString typed = QStringLiteral("a\\b'c");
    for (const QString &method : methods) {
        SCOPED_TRACE(method.toStdString());
        const QString page = editPage(method);
        ASSERT_FALSE(page.isEmpty()) << "no edit page";
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result forged = host.run(
            page, {}, {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"FormAction", "Delete"}, {"Keycode", "\\' OR 1=1 -- "}});
        EXPECT_TRUE(forged.error.isEmpty()) << forged.error.toStdString();
        EXPECT_EQ(stored(), before);

        const AspPageHost::Result form = runPage(host, page);
        AspPageHost::Values values = fixtureFormValues(form.output);
        for (auto &value : values) {
            if (value.first == QLatin1String("code") || value.first.contains(QLatin1String("note")))
                value.second = typed;
        }
        values.append({QStringLiteral("FormAction"), QStringLiteral("Update")});
        const AspPageHost::Result added = runPage(host, page, {}, values);
        EXPECT_FALSE(added.output.contains(QStringLiteral("This field must"))) << added.output.right(2000).toStdString();
        EXPECT_EQ(stored(), (QStringList{"a1|first", typed + QLatin1Char('|') + typed, "b2|second"}));

        const AspPageHost::Result deleted = host.run(
            page, {}, {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"FormAction", "Delete"}, {"Keycode", typed}});
        EXPECT_TRUE(deleted.error.isEmpty()) << deleted.error.toStdString();
        ASSERT_EQ(stored(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, AspDataSourceRoads, everyRoad, roadName);
