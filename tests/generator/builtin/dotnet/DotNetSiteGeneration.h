// Writes the project held in the repository as one ASP.NET site: one group's templates selected,
// with the data-access method, database client and file prefix given, at a fixed time.
#pragma once

#include "generator/core/RepositorySession.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/engine/Generator.h"
#include "tests/generator/builtin/dotnet/DotNetTools.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

// Generates into folder (made when missing) with the program folder given and returns the files
// written, by their path below folder. The list page takes "COM+" or the one choice for the other
// methods.
inline QMap<QString, QString> generateDotNetSite(const QString &programFolder, const QString &folder, dotnet::Group group,
                                                 const QString &method, const QString &client, const QString &prefix)
{
    UIDataLayer &data = *gUIDataLayer;
    for (dotnet::Group each : {dotnet::Group::CSharp, dotnet::Group::VBNet}) {
        for (const QString &name : dotnet::groupTemplates(each))
            data.SetSelectedTemplate(name, each == group);
    }
    const QString templatePrefix = dotnet::groupPrefix(group);
    for (const char *name : {"Edit.kvt", "View.kvt"})
        data.SetTemplateGlobalAttributeValue(templatePrefix + QString::fromUtf8(name), "DataAccessMethod", method);
    data.SetTemplateGlobalAttributeValue(templatePrefix + "List.kvt", "DataAccessMethod",
                                         method == "COM+" ? method : QStringLiteral("DataSets/DirectSQL"));
    data.SetPropertyValue(QStringLiteral("DatabaseClient"), 0, client);
    data.SetPropertyValue(QStringLiteral("FilePrefix"), 0, prefix);

    QDir().mkpath(folder);
    RepositorySession::execute(gInternalConnectionString,
                               QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = '")
                                   + folder + QStringLiteral("'"));
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(13, 0)));
    Generator generator;
    generator.Generate(programFolder, folder, QStringLiteral("Sales"));
    QMap<QString, QString> files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
    }
    return files;
}
