// Loading a saved query of 1,000 to 50,000 tables (each with its two column rows and a join to
// the table before it, and a grid row) into a designer with its three panes, as the query window
// opens one; and loading a query whose one criteria cell is large. The time per table and per
// character stays flat as the query grows.
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"

#include <benchmark/benchmark.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString savedQuery(int tables, int gridRows, const QString &criteria)
{
    QString text = QStringLiteral("Version=1.0.0\r\nConnectionString=\r\n");
    for (int t = 0; t < tables; ++t) {
        const QString name = QStringLiteral("Table%1").arg(t);
        text += QStringLiteral("Begin Entity\r\n    Caption=%1\r\n    TagVariant=%1\r\n    Top=%2\r\n    Left=%3\r\n"
                               "    Width=2000\r\n    Height=2000\r\nEnd Entity\r\n")
                    .arg(name)
                    .arg((t / 10) * 2400)
                    .arg((t % 10) * 2400);
        for (const char *column : {"ID", "ParentID"})
            text += QStringLiteral("Begin EntityItem\r\n    EntityIndex=%1\r\n    Bold=False\r\n    Checked=False\r\n"
                                   "    Color=0\r\n    Key=%2\r\n    SmallIcon=\r\n    Text=%2\r\n    ToolTipText=\r\n"
                                   "    PropertyCount=0\r\nEnd EntityItem\r\n")
                        .arg(name, QLatin1String(column));
    }
    for (int t = 1; t < tables; ++t)
        text += QStringLiteral("Begin Relationship\r\n    ItemData=0\r\n    Source=Table%1\r\n    SourceItemIndex=ParentID\r\n"
                               "    Target=Table%2\r\n    TargetItemIndex=ID\r\nEnd Relationship\r\n")
                    .arg(t)
                    .arg(t - 1);
    text += QStringLiteral("Begin GridPaneData\r\n    ShowGroupBy=False\r\nEnd GridPaneData\r\nBegin GridData\r\n");
    for (int r = 1; r <= gridRows; ++r) {
        text += QStringLiteral("    %1,1=ID\r\n    %1,3=Table%2\r\n    %1,4=True\r\n").arg(r).arg(r - 1);
        if (r == 1 && !criteria.isEmpty())
            text += QStringLiteral("    1,8=") + criteria + kCrLf;
    }
    text += QStringLiteral("End GridData\r\nBegin SQLData\r\n    SQLSyntax=4\r\nEnd SQLData\r\n");
    return text;
}

// The designer with its grid and SQL panes, which list the tables and write the statement once
// the query is loaded; with the diagram pane too, every table also gets its box.
struct Designer
{
    dvDelvane d;
    dvGridPane grid;
    dvSQLPane sql;
    std::unique_ptr<dvDiagramPane> diagram;
    explicit Designer(bool withDiagram)
    {
        d.setConnectOnLoad(false);
        d.setSaveLoadEntityItems(true);
        if (withDiagram) {
            diagram = std::make_unique<dvDiagramPane>();
            d.setDiagramPane(diagram.get());
        }
        d.setGridPane(&grid);
        d.setSQLPane(&sql);
    }
};

void loadTables(benchmark::State &state, bool withDiagram)
{
    const int tables = static_cast<int>(state.range(0));
    const QString text = savedQuery(tables, 100, QString());
    for (auto _ : state) {
        state.PauseTiming();
        auto designer = std::make_unique<Designer>(withDiagram);
        state.ResumeTiming();
        designer->d.LoadQuery(text, true);
        benchmark::DoNotOptimize(designer->d.Entities()->Count());
        state.PauseTiming();
        designer.reset();
        state.ResumeTiming();
    }
    state.counters["tables"] = tables;
    state.counters["per_table_us"] =
        benchmark::Counter(static_cast<double>(tables), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(tables);
}

void LoadTables(benchmark::State &state) { loadTables(state, false); }
BENCHMARK(LoadTables)
    ->Arg(1000)->Arg(5000)->Arg(10000)->Arg(25000)->Arg(50000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oN);

void LoadTablesWithBoxes(benchmark::State &state) { loadTables(state, true); }
BENCHMARK(LoadTablesWithBoxes)
    ->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oN);

void LoadCriteriaCell(benchmark::State &state)
{
    const int length = static_cast<int>(state.range(0));
    QString criteria = QStringLiteral("IN (");
    while (criteria.size() < length)
        criteria += QStringLiteral("'value %1', ").arg(criteria.size());
    criteria += QStringLiteral("'end')");
    const QString text = savedQuery(2, 2, criteria);
    for (auto _ : state) {
        state.PauseTiming();
        auto designer = std::make_unique<Designer>(false);
        state.ResumeTiming();
        designer->d.LoadQuery(text, true);
        state.PauseTiming();
        designer.reset();
        state.ResumeTiming();
    }
    state.counters["chars"] = criteria.size();
    state.SetComplexityN(criteria.size());
}
BENCHMARK(LoadCriteriaCell)
    ->Arg(100000)->Arg(250000)->Arg(500000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity(benchmark::oN);

} // namespace
