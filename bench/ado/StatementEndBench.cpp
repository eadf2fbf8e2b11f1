// Where the first statement of a large SQLite trigger ends: a CREATE TRIGGER of 100 KB and of 1 MB
// holding thousands of statements inside BEGIN … END, checked for several statements as the run
// path checks every text it sends. The time should grow with the text, not with its square.
#include "platform/ado/SqlReader.h"
#include "platform/ado/StatementWords.h"

#include <benchmark/benchmark.h>

namespace {

QString largeTrigger(qsizetype bytes)
{
    QString sql = QStringLiteral("CREATE TRIGGER audit AFTER INSERT ON orders BEGIN\n");
    for (int k = 0; sql.size() < bytes; ++k)
        sql += QStringLiteral("  UPDATE totals SET n = n + 1, note = 'row; ") + QString::number(k)
             + QStringLiteral("' WHERE id = new.id; -- keep\n");
    return sql + QStringLiteral("END;");
}

void SeveralStatementsInATrigger(benchmark::State &state)
{
    const QString sql = largeTrigger(state.range(0) * 1024);
    const ado::SqlReader reader(ado::SqlDialect::SQLite);
    for (auto _ : state) {
        const ado::StatementWords words(sql, reader);
        if (words.holdsSeveralStatements())
            state.SkipWithError("the trigger was read as several statements");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * sql.size());
}

} // namespace

BENCHMARK(SeveralStatementsInATrigger)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
