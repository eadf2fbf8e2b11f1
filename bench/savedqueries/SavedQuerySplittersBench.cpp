// Splits a saved query into its clauses: the select list, WHERE, GROUP BY, HAVING and ORDER BY,
// from one reading of the text as generation does for every saved query, and by the splitter
// functions that each read it again. The WHERE clause is filled to the size asked with conditions
// whose literals (or comments) hold every clause keyword, or with plain conditions. Then finds the
// source of each renamed column of a long select list, as storing a saved query does.
#include "generator/core/SelectClauses.h"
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

void splitOnce(benchmark::State &state, Filling filling)
{
    const QString sql = savedQuery(filling, state.range(0) * 1024);
    for (auto _ : state) {
        const SelectClauses clauses(sql, ado::SqlReader(ado::SqlDialect::SQLite));
        benchmark::DoNotOptimize(clauses.selectList());
        benchmark::DoNotOptimize(clauses.select());
        benchmark::DoNotOptimize(clauses.where());
        benchmark::DoNotOptimize(clauses.groupBy());
        benchmark::DoNotOptimize(clauses.having());
        benchmark::DoNotOptimize(clauses.orderBy());
    }
    state.SetComplexityN(sql.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * sql.size());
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

// A select list of the size asked in KB, every item renamed: "c1 + 1 AS n1, c2 + 1 AS n2, ...".
QString renamingQuery(qsizetype bytes, int *columns)
{
    QString sql = QStringLiteral("SELECT ");
    int count = 0;
    while (sql.size() < bytes) {
        ++count;
        sql += QStringLiteral("c%1 + 1 AS n%1, ").arg(count);
    }
    *columns = count;
    return sql + QStringLiteral("0 AS last FROM t");
}

// The sources of the first 100 columns: the statement read once for all of them.
void aliasSourcesOnce(benchmark::State &state)
{
    int columns = 0;
    const QString sql = renamingQuery(state.range(0) * 1024, &columns);
    for (auto _ : state) {
        const SelectClauses clauses(sql, ado::SqlReader(ado::SqlDialect::SQLite));
        for (int i = 1; i <= 100; ++i)
            benchmark::DoNotOptimize(clauses.aliasSource(QStringLiteral("n%1").arg(i)));
    }
    state.SetComplexityN(sql.size());
}

// The same, the statement read again for each column.
void aliasSourcesEach(benchmark::State &state)
{
    int columns = 0;
    const QString sql = renamingQuery(state.range(0) * 1024, &columns);
    for (auto _ : state)
        for (int i = 1; i <= 100; ++i)
            benchmark::DoNotOptimize(GetSQLQuery_AliasCheck(sql, QStringLiteral("n%1").arg(i)));
    state.SetComplexityN(sql.size());
}

} // namespace

BENCHMARK_CAPTURE(splitOnce, literals, Filling::Literals)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(splitOnce, comments, Filling::Comments)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(splitOnce, plain, Filling::Plain)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_CAPTURE(splitSavedQuery, literals, Filling::Literals)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(splitSavedQuery, comments, Filling::Comments)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(splitSavedQuery, plain, Filling::Plain)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK(aliasSourcesOnce)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(aliasSourcesEach)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
