// Time from start-up to the main window shown, on a fresh repository and on one of about 50 MB
// (a project of 7,000 tables with 40 columns each): after a clean exit, and after a run that
// ended without one, which makes start-up check the whole file.
#include "generator/core/RepositorySchema.h"
#include "generator/ui/app/modMain.h"
#include "generator/ui/app/modMainCleanExit.h"
#include "generator/ui/frmNew.h"
#include "platform/ado/Connection.h"
#include "platform/forms/Settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Fills the repository with one project's extracted schema until it holds about megabytes MB.
void growRepository(const QString &path, int megabytes)
{
    if (megabytes == 0)
        return;
    ado::Connection db;
    db.open(RepositorySchema::connectionString(path));
    db.beginTrans();
    db.execute(QStringLiteral("INSERT INTO tblProject (ProjectName) VALUES ('Big')"));
    const int tables = megabytes * 140;
    db.execute(QStringLiteral(
                   "WITH RECURSIVE t(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM t WHERE n < %1) "
                   "INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                   "SELECT 'Big', 'Shop', 'Table' || n, 'TABLE', 0, 1 FROM t")
                   .arg(tables));
    db.execute(QStringLiteral(
        "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 40) "
        "INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type, NativeType, "
        "DefinedSize, SQLColumnFullName) "
        "SELECT 'Big', 'Shop', TableName, c.n, 'ColumnWithALongerName' || c.n, 'adVarWChar', 'nvarchar', 255, "
        "'[dbo].[' || TableName || '].[ColumnWithALongerName' || c.n || ']' FROM tblTable, c "
        "WHERE ProjectName = 'Big'"));
    db.commitTrans();
    db.close();
}

// state.range(0): the repository's size in MB (0: a fresh one); state.range(1): 1 when the last
// run ended cleanly.
void StartToMainWindow(benchmark::State &state)
{
    QTemporaryDir folder;
    setProgramFolder(folder.path());
    const QString path = folder.filePath(RepositoryFileName);
    RepositorySchema::createRepository(path);
    growRepository(path, int(state.range(0)));
    SaveSetting(InternalDBPathKey, path);
    const bool cleanExit = state.range(1) != 0;

    // A first run writes the templates folder, as the user's first start did long ago.
    { auto window = Main([] { return std::make_unique<frmNew>(); }); }
    CloseRepositoryAtExit();

    for (auto _ : state) {
        state.PauseTiming();
        if (!cleanExit)
            ForgetRepositoryLeftCleanly();
        state.ResumeTiming();
        auto window = Main([] { return std::make_unique<frmNew>(); });
        if (!window)
            state.SkipWithError("the main window was not shown");
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        CloseRepositoryAtExit();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    setProgramFolder(QString());
}

} // namespace

BENCHMARK(StartToMainWindow)->Args({0, 1})->Args({50, 1})->Args({50, 0})->Unit(benchmark::kMillisecond)
    ->Iterations(5)->UseRealTime();
