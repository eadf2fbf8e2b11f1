// The main window's tables page on a connection of 301 tables: ticking and unticking the
// Tables group takes no longer than Select All and Deselect All, which do the same to every
// object of the connection.
#include "bench/ui/BenchRepository.h"
#include "generator/ui/frmNew.h"
#include "platform/ado/Connection.h"
#include "platform/forms/KeyedTree.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int TableCount = 301;

// A window on the tables page of "Shop", whose 301 tables are extracted and none selected.
struct TablesPage
{
    QTemporaryDir dir;
    std::unique_ptr<frmNew> window;

    TablesPage()
    {
        openBenchRepository(dir, QStringLiteral("Big"));
        ado::Connection db;
        db.open(gInternalConnectionString);
        db.beginTrans();
        for (int t = 0; t < TableCount; ++t)
            db.execute("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                       "VALUES ('Big', 'Shop', 'Table" + QString::number(t) + "', 'TABLE', 0, 0)");
        db.commitTrans();
        db.close();
        window = std::make_unique<frmNew>();
        window->gstrProjectName = QStringLiteral("Big");
        window->lblTableConnection->setText(QStringLiteral("Shop"));
        window->PageDisplay_Tables();
    }
    ~TablesPage()
    {
        window.reset();
        gUIDataLayer.reset();
    }
};

} // namespace

static void TickTablesGroup(benchmark::State &state)
{
    TablesPage page;
    KeyedTree &tree = *page.window->tvwTables;
    QTreeWidgetItem *group = tree.node(QStringLiteral("KTable"));
    bool checked = false;
    for (auto _ : state) {
        checked = !checked;
        // What a click on the group's box does: the view changes its state, the tree reports it.
        group->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}
BENCHMARK(TickTablesGroup)->Unit(benchmark::kMillisecond)->Iterations(6);

static void SelectAllTables(benchmark::State &state)
{
    TablesPage page;
    bool checked = false;
    for (auto _ : state) {
        checked = !checked;
        (checked ? page.window->btnTableAll : page.window->btnTableNone)->click();
    }
}
BENCHMARK(SelectAllTables)->Unit(benchmark::kMillisecond)->Iterations(6);
