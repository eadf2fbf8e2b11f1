// Time to fill a 10,000-row grid: three columns of text, the first locked and bold, as a page
// fills one row per record. The target is well under half a second.
#include "platform/forms/SpreadGrid.h"

#include <benchmark/benchmark.h>

static void FillGrid(benchmark::State &state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        SpreadGrid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(rows);
        grid.setRedraw(false);
        for (int row = 1; row <= rows; ++row) {
            grid.setText(1, row, QStringLiteral("Name %1").arg(row));
            grid.setBold(1, row, true);
            grid.setLocked(1, row, true);
            grid.setText(2, row, QStringLiteral("Value %1").arg(row));
            grid.setText(3, row, QString::number(row));
        }
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.dataRowCount());
    }
}
BENCHMARK(FillGrid)->Arg(10000)->Unit(benchmark::kMillisecond);
