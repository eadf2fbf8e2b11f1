// Time to rebuild the main window's navigation tree for a project of 500 selected tables with
// 20 columns each. The target is under one second.
#include "bench/ui/BenchRepository.h"
#include "generator/ui/frmNew.h"
#include "platform/ado/Connection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Fills a temporary repository with 500 tables and 10,000 columns in one transaction, then times
// repeated LoadNavTree calls on a single window. The connection is closed and the window built
// before the loop, so neither counts in the result. The global data layer is released before the
// temporary folder disappears.
static void OpenLargeProject(benchmark::State &state)
{
    QTemporaryDir dir;
    openBenchRepository(dir, QStringLiteral("Big"));
    ado::Connection db;
    db.open(gInternalConnectionString);
    db.beginTrans();
    for (int t = 0; t < 500; ++t) {
        // Three-digit padding gives Table000 to Table499, so name order equals insertion order.
        const QString table = QStringLiteral("Table%1").arg(t, 3, 10, QLatin1Char('0'));
        db.execute("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                          "VALUES ('Big', 'Shop', '" + table + "', 'TABLE', 0, 0)");
        // The selection is a row of its own in tblSelectedTable; the Selected column above stays
        // 0.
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
