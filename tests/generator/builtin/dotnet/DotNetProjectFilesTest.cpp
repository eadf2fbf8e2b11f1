// The project and XML files of the ASP.NET groups: "web.config", the project file, its web
// information file and the discovery file parse as XML with libxml2, and the project file lists every file
// the run wrote, but for itself, its web information file and the pages an object kind does not
// get (procedures have only the stored-procedure page; other objects have every page but it),
// and nothing else. The VB.NET group's "web.config" is the C# group's, byte for byte.
#include "tests/generator/builtin/dotnet/DotNetSiteFixture.h"

#include <QSet>

namespace {

const QStringList procedures = {"GetOrderTotals", "ListAll"};

} // namespace

TEST_F(DotNetSiteTest, ProjectFilesParseAndListWhatTheRunWrote)
{
    for (Group group : {Group::CSharp, Group::VBNet}) {
        const bool cs = group == Group::CSharp;
        SCOPED_TRACE(cs ? "C#" : "VB.NET");
        selectGroup(group);
        const QMap<QString, QString> files = site();
        const QString project = cs ? QStringLiteral("ShopWeb.csproj") : QStringLiteral("ShopWeb.vbproj");
        for (const QString &name : {QStringLiteral("web.config"), project, project + QStringLiteral(".webinfo"),
                                    QStringLiteral("ShopWeb.vsdisco")}) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(files.contains(name));
            EXPECT_EQ(dotnet::xmlError(files.value(name)), QString());
        }

        QSet<QString> listed;
        static const QRegularExpression relPath(QStringLiteral(R"re(RelPath = "([^"]+)")re"));
        for (const auto &m : relPath.globalMatch(files.value(project)))
            listed.insert(m.captured(1));
        QSet<QString> expected;
        for (const QString &name : files.keys()) {
            if (name.startsWith(project))
                continue;
            const QString object = name.section(QLatin1Char('_'), 1, 1);
            const bool procedurePage = name.contains(QLatin1String("_ExecuteStoredProc."));
            if (name.startsWith(QLatin1String("kv_")) && procedures.contains(object) != procedurePage)
                continue;
            // The VB.NET project leaves out the edit pages of views.
            if (!cs && name.startsWith(QLatin1String("kv_OpenLines_Edit.")))
                continue;
            expected.insert(name);
        }
        EXPECT_EQ(listed, expected) << QStringList(listed.values()).join(' ').toStdString();
    }
}

TEST_F(DotNetSiteTest, BothGroupsWriteTheSameConfigurationFile)
{
    selectGroup(Group::CSharp);
    const QString cs = renderGlobal(QStringLiteral("C#_Webconfig.kvt"));
    selectGroup(Group::VBNet);
    forgetSite();
    EXPECT_EQ(renderGlobal(QStringLiteral("VB.NET_Webconfig.kvt")), cs);
}
