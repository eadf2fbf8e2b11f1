// One full repaint of the designer's grid holding 1,000 rows of the grid pane's eleven columns
// (target: under 16 ms), and one scroll step, which repaints the whole visible grid.
#include "delvane/grid/qfGrid.h"

#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

void fillGrid(qfGrid &grid)
{
    const int styles[] = {1, 0, 1, 2, 1, 1, 1, 0, 0, 0, 0};
    for (int c = 0; c < 11; ++c) {
        auto column = grid.Columns()->Add(Variant(QString("Column %1").arg(c + 1)));
        column->setWidth(1500);
        column->setStyle(styles[c]);
    }
    grid.setAutoRedraw(false);
    for (int r = 1; r <= 1000; ++r)
        grid.Rows()->Add({Variant(QString("Column%1").arg(r)), Variant(QString("Alias%1").arg(r)), Variant("Orders"),
                          Variant(r % 2 == 0), Variant("Ascending"), Variant(r), Variant(), Variant("> 100")});
    grid.setAutoRedraw(true);
}

void FullRepaint(benchmark::State &state)
{
    qfGrid grid;
    grid.resize(1000, 700);
    fillGrid(grid);
    grid.show();
    for (auto _ : state)
        grid.Refresh();
}

void ScrollStep(benchmark::State &state)
{
    qfGrid grid;
    grid.resize(1000, 700);
    fillGrid(grid);
    grid.show();
    int v = 1;
    for (auto _ : state) {
        v = v >= 900 ? 1 : v + 1;
        grid.sbVert->setValue(v);
    }
}

} // namespace

BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollStep)->Unit(benchmark::kMillisecond);
