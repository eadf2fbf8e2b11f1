// The project of the classic ASP tests generated through one of the two ASP.NET groups instead:
// the ASP templates are deselected and the group's twenty-two selected, with the same column
// choices (a display-only and a hidden column on the edit page, a column left out of the search,
// a child column left out of the view page's grid). Helpers write a generated site to a folder
// and run Mono's C# compiler and runtime over it.
#pragma once

#include "tests/generator/builtin/asp/AspSiteFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

class DotNetSiteTest : public AspSiteTest
{
public:
    using AspSiteTest::trimmedLines;

    enum class Group { CSharp, VBNet };

protected:
    static QStringList groupTemplates(Group group)
    {
        const QStringList suffixes = {"Default_css", "Edit", "EditCB", "ExecuteStoredProc", "ExecuteStoredProcCB", "Index",
                                      "List", "ListCB", "PageFooter", "PageHeader", "SharedFunctions", "View", "ViewCB",
                                      "Web_assemblyinfo", "Web_global", "Web_globalCB", "Web_vsdisco", "Webconfig",
                                      "WebService", "WebServiceCB"};
        const QString prefix = group == Group::CSharp ? QStringLiteral("C#_") : QStringLiteral("VB.NET_");
        QStringList names;
        for (const QString &suffix : suffixes)
            names << prefix + suffix + QStringLiteral(".kvt");
        if (group == Group::CSharp)
            names << "C#_Web_csproj.kvt" << "C#_Web_csprojwebinfo.kvt";
        else
            names << "VB.NET_Web_vbproj.kvt" << "VB.NET_Web_vbprojwebinfo.kvt";
        return names;
    }

    static QString groupPrefix(Group group) { return group == Group::CSharp ? QStringLiteral("C#_") : QStringLiteral("VB.NET_"); }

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
    QMap<QString, QString> filesEndingWith(const QString &suffix)
    {
        QMap<QString, QString> out;
        const QMap<QString, QString> files = site();
        for (auto it = files.begin(); it != files.end(); ++it) {
            if (it.key().endsWith(suffix))
                out.insert(it.key(), it.value());
        }
        return out;
    }

    // Writes files into a folder, by name.
    static void writeFiles(const QString &folder, const QMap<QString, QString> &files)
    {
        for (auto it = files.begin(); it != files.end(); ++it) {
            QFile file(QDir(folder).filePath(it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << it.key().toStdString();
            file.write(it.value().toUtf8());
        }
    }

    struct ProcessResult
    {
        int exitCode = -1;
        QString output;
    };

    // Runs a program of the Mono tools and gathers its output; a tool that is missing fails the
    // test with the package to install.
    static ProcessResult runTool(const QString &program, const QStringList &arguments, const QString &folder)
    {
        ProcessResult result;
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            ADD_FAILURE() << program.toStdString() << " is missing: install mono-mcs (scripts/setup.sh does)";
            return result;
        }
        QProcess process;
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(path, arguments);
        if (!process.waitForFinished(120000)) {
            ADD_FAILURE() << program.toStdString() << " did not finish";
            process.kill();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = QString::fromUtf8(process.readAll());
        return result;
    }

    // Compiles C# sources into one assembly against the web, data and web-service assemblies.
    static ProcessResult compileCSharp(const QString &folder, const QStringList &sources, const QString &target,
                                       const QString &output)
    {
        QStringList arguments = {"-nologo", "-target:" + target, "-out:" + output, "-r:System.dll", "-r:System.Data.dll",
                                 "-r:System.Web.dll", "-r:System.Web.Services.dll", "-r:System.Drawing.dll",
                                 "-r:System.Xml.dll", "-nowarn:618,612,168,219,414,649"};
        arguments << sources;
        return runTool(QStringLiteral("mcs"), arguments, folder);
    }

    Group m_group = Group::CSharp;
};
