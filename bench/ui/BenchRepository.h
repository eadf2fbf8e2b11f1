// A fresh repository in a temporary folder, made the program's own, with one project and its
// SQLite connection "Shop": the starting point of the window benchmarks.
#pragma once

#include "generator/core/RepositorySchema.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMain.h"

#include <QTemporaryDir>

#include <memory>

inline void openBenchRepository(const QTemporaryDir &dir, const QString &projectName)
{
    const QString path = dir.filePath(QStringLiteral("KavoTool.dat"));
    RepositorySchema::createRepository(path);
    gInternalDBPath = path;
    gInternalConnectionString = BuildInternalConnectionString(path);
    gUIDataLayer = std::make_unique<UIDataLayer>();
    gUIDataLayer->setConnectionString(gInternalConnectionString);
    gUIDataLayer->SetNewProject(projectName);
    gUIDataLayer->SetCurrentProject(projectName);
    gUIDataLayer->SetConnection(QStringLiteral("Shop"), QStringLiteral("Provider=SQLite;Data Source=x.db"),
                                QStringLiteral("SQLITE"));
}
