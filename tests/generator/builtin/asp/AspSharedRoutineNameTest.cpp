// A MariaDB procedure and a function of one name, extracted from a database of the test's own:
// the repository holds the procedure with its own parameters alone, and its generated
// stored-procedure page shows a field for each of them and calls the procedure (21 doubled is 42).
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

#include <QFileInfo>

namespace {

const QStringList sharedNameStatements = {
    "CREATE PROCEDURE pf(IN i INT, OUT doubled INT) SET doubled = i * 2",
    "CREATE FUNCTION pf(t VARCHAR(20)) RETURNS VARCHAR(20) DETERMINISTIC RETURN CONCAT(t, '!')",
};

} // namespace

class AspSharedRoutineName : public ExtractedFixtureTest<AspSitesFixture>
{
protected:
    void make(AspSitesFixture &site) override
    {
        extractFixture(site, GetParam(), sharedNameStatements);
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        prepareAspSite();
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets")});
    }
};

TEST_P(AspSharedRoutineName, TheProcedurePageCallsTheProcedureWithItsOwnParameters)
{
    EXPECT_EQ(fixture->objects, QStringList{QStringLiteral("PROCEDURE pf")});
    const QString folder = fixture->siteFolders.value(QStringLiteral("RecordSets"));
    AspPageHost host(folder);
    const AspPageHost::Result shown = runPage(host, QStringLiteral("kv_pf_StoredProcedureExecute.asp"));
    EXPECT_TRUE(shown.output.contains(QStringLiteral("name=\"i\""))) << shown.output.toStdString();
    EXPECT_FALSE(shown.output.contains(QStringLiteral("name=\"t\"")));
    EXPECT_FALSE(shown.output.contains(QStringLiteral("RETURN_VALUE")));
    const AspPageHost::Result called = runPage(host, QStringLiteral("kv_pf_StoredProcedureExecute.asp"), {},
                                               {{"i", "21"}, {"btnExecute", "Execute"}});
    EXPECT_TRUE(called.output.contains(QStringLiteral("doubled:</b> 42<"))) << called.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, AspSharedRoutineName, testing::Values(FixtureDatabase::Mariadb), fixtureDatabaseName);
