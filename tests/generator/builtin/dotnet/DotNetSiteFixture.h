// The project of the classic ASP tests generated through one of the two ASP.NET groups instead:
// the ASP templates are deselected and the group's twenty-two selected, with the same column
// choices (a display-only and a hidden column on the edit page, a column left out of the search,
// a child column left out of the view page's grid). Helpers write a generated site to a folder
// and run Mono's C# compiler and runtime over it.
#pragma once

#include "tests/generator/builtin/asp/AspSiteFixture.h"
#include "tests/generator/builtin/dotnet/DotNetTools.h"

#include <QTemporaryDir>

class DotNetSiteTest : public AspSiteTest
{
public:
    using AspSiteTest::trimmedLines;

    using Group = dotnet::Group;

protected:
    static QStringList groupTemplates(Group group) { return dotnet::groupTemplates(group); }
    static QString groupPrefix(Group group) { return dotnet::groupPrefix(group); }

    // The data access methods the edit and view pages offer; the list page offers "COM+" and
    // one choice for the other three.
    static inline const QStringList dotNetMethods = {"DataSets", "Direct SQL", "COM+", "Stored Procedures"};

    void selectGroup(Group group)
    {
        UIDataLayer &data = *gUIDataLayer;
        for (const QString &name : aspTemplates)
            data.SetSelectedTemplate(name, false);
        for (Group other : {Group::CSharp, Group::VBNet}) {
            for (const QString &name : groupTemplates(other))
                data.SetSelectedTemplate(name, other == group);
        }
        m_group = group;
        const QString prefix = groupPrefix(group);
        data.SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("ShopWeb"));
        data.SetTemplateColumnAttributeValue(prefix + "Edit.kvt", "Main", "Order Lines", "Comment", "DisplayLevel",
                                             "Display Only");
        data.SetTemplateColumnAttributeValue(prefix + "Edit.kvt", "Main", "Order Lines", "Internal Code", "DisplayLevel",
                                             "Hidden");
        data.SetTemplateColumnAttributeValue(prefix + "List.kvt", "Main", "Order Lines", "Notes", "ShowOnSearch", "0");
        data.SetTemplateColumnAttributeValue(prefix + "View.kvt", "Main", "Shipments", "Carrier", "Display", "0");
        setDatabaseClient(QStringLiteral("Sql"));
        useDataAccessMethod(QStringLiteral("DataSets"));
    }

    // The edit, view and stored-procedure pages take the method as it is; the list page knows
    // only "COM+" and one name for the others.
    void useDataAccessMethod(const QString &method)
    {
        const QString prefix = groupPrefix(m_group);
        for (const char *name : {"Edit.kvt", "View.kvt"})
            gUIDataLayer->SetTemplateGlobalAttributeValue(prefix + QString::fromUtf8(name), "DataAccessMethod", method);
        gUIDataLayer->SetTemplateGlobalAttributeValue(prefix + "List.kvt", "DataAccessMethod",
                                                      method == "COM+" ? method : QStringLiteral("DataSets/DirectSQL"));
        setDataAccessMethod(method);
    }

    void setDatabaseClient(const QString &client)
    {
        gUIDataLayer->SetPropertyValue(QStringLiteral("DatabaseClient"), 0, client);
        forgetSite();
    }

    // The generated files whose name ends so.
    QMap<QString, QString> filesEndingWith(const QString &suffix) { return dotnet::filesEndingWith(site(), suffix); }

    using ProcessResult = dotnet::ProcessResult;
    static void writeFiles(const QString &folder, const QMap<QString, QString> &files) { dotnet::writeFiles(folder, files); }
    static ProcessResult runTool(const QString &program, const QStringList &arguments, const QString &folder)
    {
        return dotnet::runTool(program, arguments, folder);
    }
    static ProcessResult compileCSharp(const QString &folder, const QStringList &sources, const QString &target,
                                       const QString &output)
    {
        return dotnet::compileCSharp(folder, sources, target, output);
    }

    Group m_group = Group::CSharp;
};
