// One large INSERT typed into the query window on the MariaDB server that KAVO_MY_ODBC names (as
// scripts/test-servers.sh starts it), run the way the window runs a statement that is not a
// SELECT (one statement, the count of rows it changed); skipped without it. The text is 10 KB or
// 1 MB of rows; the rows are deleted again between runs, outside the timing. The CPU time is the
// program's: the reading of the text before it is sent, and the driver's work. Beside it, many
// small INSERTs one after another.
#include "platform/ado/Connection.h"

#include <benchmark/benchmark.h>

namespace {

// "INSERT INTO bench_insert VALUES (1, 'row 1 …'), (2, …)" of about the given size in bytes.
QString insertText(qsizetype bytes)
{
    QString sql = QStringLiteral("INSERT INTO bench_insert VALUES ");
    for (int row = 1; sql.size() < bytes; ++row) {
        if (row > 1)
            sql += QLatin1String(", ");
        sql += QStringLiteral("(%1, 'row %1 -- it''s a \\\\ text; /* not a comment */')").arg(row);
    }
    return sql;
}

// Opens cn on the server KAVO_MY_ODBC names; without one the benchmark says so and runs empty.
bool openServer(benchmark::State &state, ado::Connection &cn)
{
    const QString server = qEnvironmentVariable("KAVO_MY_ODBC");
    if (server.isEmpty()) {
        state.SetLabel("no server: KAVO_MY_ODBC is not set");
        for (auto _ : state) {
        }
        return false;
    }
    cn.open(server);
    return true;
}

void BM_MariadbInsertThroughTheWindowsRunPath(benchmark::State &state)
{
    ado::Connection cn;
    if (!openServer(state, cn))
        return;
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS bench_insert"));
    cn.execute(QStringLiteral("CREATE TABLE bench_insert (id INTEGER PRIMARY KEY, t VARCHAR(80))"));
    const QString sql = insertText(state.range(0));
    qint64 rows = 0;
    for (auto _ : state) {
        rows = cn.execute(sql, ado::StatementsEnum::adStatementsOne);
        state.PauseTiming();
        cn.execute(QStringLiteral("DELETE FROM bench_insert"));
        state.ResumeTiming();
    }
    cn.execute(QStringLiteral("DROP TABLE bench_insert"));
    state.counters["rows"] = double(rows);
    state.SetBytesProcessed(state.iterations() * sql.size());
}
BENCHMARK(BM_MariadbInsertThroughTheWindowsRunPath)->Arg(10 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

// One small INSERT after another, each run as the window runs it: the cost of a statement that
// is mostly its round trips (any second statement the session sends per statement shows here).
void BM_MariadbSmallInsertsThroughTheWindowsRunPath(benchmark::State &state)
{
    ado::Connection cn;
    if (!openServer(state, cn))
        return;
    cn.execute(QStringLiteral("CREATE TEMPORARY TABLE bench_small_insert (id INTEGER)"));
    int row = 0;
    for (auto _ : state)
        cn.execute(QStringLiteral("INSERT INTO bench_small_insert VALUES (%1)").arg(++row), ado::StatementsEnum::adStatementsOne);
}
BENCHMARK(BM_MariadbSmallInsertsThroughTheWindowsRunPath)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
