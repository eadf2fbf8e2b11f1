// What the tests of the ASP.NET groups share: the templates of each group, writing a generated site
// to a folder, Mono's C# compiler and runtime, a stand-in for the business-services classes the
// COM+ pages call (no template generates them), and the XML check of the project files.
#pragma once

#include "platform/xml/Document.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace dotnet {

enum class Group { CSharp, VBNet };

inline QString groupPrefix(Group group)
{
    return group == Group::CSharp ? QStringLiteral("C#_") : QStringLiteral("VB.NET_");
}

// The group's twenty-two templates.
inline QStringList groupTemplates(Group group)
{
    const QStringList suffixes = {"Default_css", "Edit", "EditCB", "ExecuteStoredProc", "ExecuteStoredProcCB", "Index",
                                  "List", "ListCB", "PageFooter", "PageHeader", "SharedFunctions", "View", "ViewCB",
                                  "Web_assemblyinfo", "Web_global", "Web_globalCB", "Web_vsdisco", "Webconfig",
                                  "WebService", "WebServiceCB"};
    QStringList names;
    for (const QString &suffix : suffixes)
        names << groupPrefix(group) + suffix + QStringLiteral(".kvt");
    if (group == Group::CSharp)
        names << "C#_Web_csproj.kvt" << "C#_Web_csprojwebinfo.kvt";
    else
        names << "VB.NET_Web_vbproj.kvt" << "VB.NET_Web_vbprojwebinfo.kvt";
    return names;
}

// The files whose name ends so.
inline QMap<QString, QString> filesEndingWith(const QMap<QString, QString> &files, const QString &suffix)
{
    QMap<QString, QString> out;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it.key().endsWith(suffix))
            out.insert(it.key(), it.value());
    }
    return out;
}

// Writes files into a folder, by name.
inline void writeFiles(const QString &folder, const QMap<QString, QString> &files)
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
inline ProcessResult runTool(const QString &program, const QStringList &arguments, const QString &folder)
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
    if (!process.waitForFinished(300000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// Compiles C# sources into one assembly against the web, data and web-service assemblies. A Mono
// compile takes minutes on a busy machine, and the cases of a suite often compile the same
// generated site with the same harness (over another road to the same database, or with another
// configuration file beside it): sources compiled before in this test program, with the same
// options and the same text in every file, take a copy of the assembly made then and its
// compiler output.
inline ProcessResult compileCSharp(const QString &folder, const QStringList &sources, const QString &target,
                                   const QString &output)
{
    QStringList arguments = {"-nologo", "-target:" + target, "-out:" + output, "-r:System.dll", "-r:System.Data.dll",
                             "-r:System.Web.dll", "-r:System.Web.Services.dll", "-r:System.Drawing.dll",
                             "-r:System.Xml.dll", "-nowarn:618,612,168,219,414,649"};
    arguments << sources;

    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &argument : std::as_const(arguments)) {
        hash.addData(argument.toUtf8().append('\0'));
        QFile file(QDir(folder).filePath(argument));
        if (!argument.startsWith(QLatin1Char('-')) && file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll().append('\0'));
    }
    const QString key = QString::fromLatin1(hash.result().toHex());
    struct Compiled
    {
        ProcessResult result;
        QString assembly;
    };
    static QTemporaryDir store;
    static std::map<QString, Compiled> compiled;
    const QString assembly = QDir(folder).filePath(output);
    const auto found = compiled.find(key);
    if (found != compiled.end() && QFile::copy(found->second.assembly, assembly))
        return found->second.result;

    const ProcessResult result = runTool(QStringLiteral("mcs"), arguments, folder);
    const QString kept = store.filePath(key);
    if (result.exitCode == 0 && store.isValid() && QFile::copy(assembly, kept))
        compiled[key] = {result, kept};
    return result;
}

// A stand-in for the business-services classes that the COM+ pages of the given C# sources call:
// one class per name they create, with GetRecord, GetFromSQL and Delete, and Add and Update taking
// text arguments as the calls pass them ("out" where the call passes one out).
inline QString businessServicesStub(const QString &nameSpace, const QMap<QString, QString> &sources)
{
    // A class named like a C# keyword is written "@class"; the object's variable is named after
    // the table ("obj2019SalesBS" for the class "_2019Sales").
    static const QRegularExpression created(QStringLiteral(R"(BusinessServices\.(@?\w+) obj(\w+)BS = new)"));
    static const QRegularExpression call(QStringLiteral(R"(obj(\w+)BS\.(Add|Update)\(([^;]*)\);)"));
    std::set<QString> classes;
    std::map<QString, QString> classOfObject;
    std::map<std::pair<QString, QString>, QString> methods;
    for (const QString &code : sources) {
        for (const auto &m : created.globalMatch(code)) {
            classes.insert(m.captured(1));
            classOfObject[m.captured(2)] = m.captured(1);
        }
    }
    for (const QString &code : sources) {
        for (const auto &m : call.globalMatch(code)) {
            // The arguments after the connection string, split at the commas outside brackets.
            QStringList arguments;
            QString argument;
            int depth = 0;
            for (QChar c : m.captured(3) + QLatin1Char(',')) {
                if (c == QLatin1Char('('))
                    ++depth;
                else if (c == QLatin1Char(')'))
                    --depth;
                if (c == QLatin1Char(',') && depth == 0) {
                    arguments << argument.trimmed();
                    argument.clear();
                } else {
                    argument += c;
                }
            }
            QStringList parameters = {QStringLiteral("string c")};
            for (qsizetype i = 1; i < arguments.size(); ++i) {
                parameters << (arguments.at(i).startsWith(QLatin1String("out ")) ? QStringLiteral("out string a%1")
                                                                                 : QStringLiteral("string a%1"))
                                  .arg(i);
            }
            QString body;
            for (qsizetype i = 1; i < arguments.size(); ++i) {
                if (arguments.at(i).startsWith(QLatin1String("out ")))
                    body += QStringLiteral(" a%1 = \"1\";").arg(i);
            }
            methods[{classOfObject[m.captured(1)], m.captured(2)}] =
                QStringLiteral("\t\tpublic void %1(%2) {%3 }\n").arg(m.captured(2), parameters.join(QStringLiteral(", ")), body);
        }
    }
    QString out = QStringLiteral("namespace ") + nameSpace + QStringLiteral(".BusinessServices\n{\n\tusing System.Data;\n");
    for (const QString &name : classes) {
        out += QStringLiteral("\tpublic class ") + name + QStringLiteral("\n\t{\n");
        out += QStringLiteral("\t\tpublic DataSet GetFromSQL(string c, string sql) { return new DataSet(); }\n"
                              "\t\tpublic DataSet GetRecord(string c, params string[] keys) { return new DataSet(); }\n"
                              "\t\tpublic void Delete(string c, params string[] keys) { }\n");
        for (const char *method : {"Add", "Update"}) {
            const auto found = methods.find({name, QString::fromLatin1(method)});
            if (found != methods.end())
                out += found->second;
        }
        out += QStringLiteral("\t}\n");
    }
    return out + QStringLiteral("}\n");
}

// The parse error libxml2 reports for an XML text, or empty text.
inline QString xmlError(const QString &text)
{
    xml::Document document;
    document.loadUtf8(text.toUtf8());
    const xml::ParseError &error = document.parseError();
    return error.failed() ? error.reason + QStringLiteral(" at line ") + QString::number(error.line) : QString();
}

// A generated C# file made to reach the fixture database over ODBC: the classes of the data
// provider it was generated for (the SQL Server client or OLE DB) become the ODBC classes of the
// same names.
inline QString odbcClient(QString code)
{
    static const QRegularExpression providerClass(
        QStringLiteral(R"(\b(?:Sql|OleDb)(Connection|Command|DataReader|DataAdapter|CommandBuilder|Parameter)\b)"));
    static const QRegularExpression providerNamespace(QStringLiteral(R"(\bSystem\.Data\.(?:SqlClient|OleDb)\b)"));
    return code.replace(providerNamespace, QStringLiteral("System.Data.Odbc")).replace(providerClass, QStringLiteral("Odbc\\1"));
}

} // namespace dotnet
