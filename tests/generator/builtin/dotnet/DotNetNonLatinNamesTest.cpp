// The C# site of tables named in Japanese and of a table whose column names meet once compressed
// (名前 and 名前_, a_b, "a-b" and "a b"), extracted from SQLite: every object's pages are written
// under its spelled name, every column has a control of its own, and the code compiles.
#include "tests/generator/builtin/NonLatinNamesFixture.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"

#include <QTemporaryDir>

namespace {

struct NonLatinSite : ExtractedFixture
{
    QMap<QString, QString> files;
};

} // namespace

class DotNetNonLatinNames : public ExtractedFixtureTest<NonLatinSite>
{
protected:
    void make(NonLatinSite &site) override
    {
        extractFixture(site, GetParam(), nonLatinStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        gUIDataLayer->SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("SampleShop"));
        const QString previousOverwriteAsk = gGenOverwriteAsk;
        gGenOverwriteAsk = QStringLiteral("0");
        site.files = generateDotNetSite(site.folder.path(), site.folder.filePath(QStringLiteral("Site")), dotnet::Group::CSharp,
                                        QStringLiteral("DataSets"), QStringLiteral("Sql"), QStringLiteral("kv_"));
        gGenOverwriteAsk = previousOverwriteAsk;
    }
};

TEST_P(DotNetNonLatinNames, EveryColumnHasAControlOfItsOwnAndTheCodeCompiles)
{
    for (const char *page : {"kv__u4EBA_u7269_Edit.aspx", "kv__u54C1_u76EE_Edit.aspx", "kv__u540D_u7C3F_Edit.aspx",
                             "kv__u540D_u7C3F_List.aspx.cs", "kv_actor_Edit.aspx"})
        EXPECT_TRUE(fixture->files.contains(QString::fromLatin1(page))) << page;
    const QString edit = fixture->files.value(QStringLiteral("kv__u540D_u7C3F_Edit.aspx"));
    for (const char *control : {"txt_u540D_u524D\"", "txt_u82D7_u5B57\"", "txt_u540D_u524D_\"", "txta_b\"", "txta_u002Db\"",
                                "txtab\""})
        EXPECT_TRUE(edit.contains(QLatin1String(control))) << control << "\n" << edit.toStdString();

    QMap<QString, QString> sources = dotnet::filesEndingWith(fixture->files, QStringLiteral(".cs"));
    sources.insert(QStringLiteral("BusinessServicesStub.cs"), dotnet::businessServicesStub(QStringLiteral("SampleShop"), sources));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    dotnet::writeFiles(folder.path(), sources);
    const dotnet::ProcessResult built = dotnet::compileCSharp(folder.path(), sources.keys(), "library", "SampleShop.dll");
    EXPECT_EQ(built.exitCode, 0) << built.output.left(6000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetNonLatinNames, testing::Values(FixtureDatabase::Sqlite), fixtureDatabaseName);
