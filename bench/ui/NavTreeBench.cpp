// Time to rebuild the main window's navigation tree for a project of 500 selected tables with
// 20 columns each. The target is under one second.
#include "generator/core/RepositorySchema.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modMain.h"
#include "generator/ui/frmNew.h"
#include "platform/ado/Connection.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void OpenLargeProject(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KavoTool.dat"));
    RepositorySchema::createRepository(path);
    gInternalDBPath = path;
    gInternalConnectionString = BuildInternalConnectionString(path);
    gUIDataLayer = std::make_unique<UIDataLayer>();
    gUIDataLayer->setConnectionString(gInternalConnectionString);
    gUIDataLayer->SetNewProject(QStringLiteral("Big"));
    gUIDataLayer->SetCurrentProject(QStringLiteral("Big"));
    gUIDataLayer->SetConnection(QStringLiteral("Shop"), QStringLiteral("Provider=SQLite;Data Source=x.db"),
                                QStringLiteral("SQLITE"));
    ado::Connection db;
    db.open(gInternalConnectionString);
    db.beginTrans();
    for (int t = 0; t < 500; ++t) {
        const QString table = QStringLiteral("Table%1").arg(t, 3, 10, QLatin1Char('0'));
        db.execute("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                          "VALUES ('Big', 'Shop', '" + table + "', 'TABLE', 0, 0)");
        db.execute("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('Big', 'Shop', '"
                          + table + "')");
        for (int c = 1; c <= 20; ++c)
            db.execute("INSERT INTO tblColumn (ProjectName, [Connection], TableName, ColumnName, Sequence) "
                              "VALUES ('Big', 'Shop', '" + table + "', 'Column" + QString::number(c) + "', "
                              + QString::number(c) + ")");
    }
    db.commitTrans();
    db.close();
    frmNew window;
    window.gstrProjectName = QStringLiteral("Big");
    for (auto _ : state)
        window.LoadNavTree();
    gUIDataLayer.reset();
}
BENCHMARK(OpenLargeProject)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
