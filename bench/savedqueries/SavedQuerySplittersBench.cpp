// Splits a saved query into its clauses as generation does for every saved query: the select
// list, WHERE, GROUP BY, HAVING and ORDER BY. The WHERE clause is filled to the size asked with
// conditions whose literals (or comments) hold every clause keyword, or with plain conditions.
#include "generator/core/UILogicLayer.h"

#include <benchmark/benchmark.h>

namespace {

enum class Filling { Literals, Comments, Plain };

QString savedQuery(Filling filling, qsizetype bytes)
{
    QString condition;
    switch (filling) {
    case Filling::Literals:
        condition = QStringLiteral("b <> ' FROM x WHERE y GROUP BY z HAVING v ORDER BY w ' AND ");
        break;
    case Filling::Comments:
        condition = QStringLiteral("/* FROM x WHERE y GROUP BY z HAVING v ORDER BY w */ b <> 1 AND ");
        break;
    case Filling::Plain:
        condition = QStringLiteral("b <> 'abcdefghijklmnopqrstuvwxyz0123456789' AND ");
        break;
    }
    QString sql = QStringLiteral("SELECT a, COUNT(*) AS n FROM t WHERE ");
    while (sql.size() < bytes)
        sql += condition;
    return sql + QStringLiteral("1 = 1 GROUP BY a HAVING COUNT(*) > 1 ORDER BY a");
}

void splitSavedQuery(benchmark::State &state, Filling filling)
{
    const QString sql = savedQuery(filling, state.range(0) * 1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetSQLQuery_SelectList(sql));
        benchmark::DoNotOptimize(GetSQLQuery_Select(sql));
        benchmark::DoNotOptimize(GetSQLQuery_Where(sql));
        benchmark::DoNotOptimize(GetSQLQuery_GroupBy(sql));
        benchmark::DoNotOptimize(GetSQLQuery_Having(sql));
        benchmark::DoNotOptimize(GetSQLQuery_OrderBy(sql));
    }
    state.SetComplexityN(sql.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * sql.size());
}

} // namespace

BENCHMARK_CAPTURE(splitSavedQuery, literals, Filling::Literals)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(splitSavedQuery, comments, Filling::Comments)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(splitSavedQuery, plain, Filling::Plain)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
