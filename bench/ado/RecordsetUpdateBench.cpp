// Record-set updates by the table's whole primary key on the PostgreSQL server that KAVO_PG_ODBC
// names (as scripts/test-servers.sh starts it); skipped without it. Each case changes every row of
// a table of 200 or 2,000 rows, one Update per row, and reports the time per update. Where
// KAVO_PG_LOG names the server's log, it also reports the statements the server received per
// update (statements/update), counted in that log.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include "bench/ado/ServerStatementCount.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const QString benchDatabase = QStringLiteral("kavo_bench_updates");

void BM_UpdateByWholeKey(benchmark::State &state)
{
    const QString server = qEnvironmentVariable("KAVO_PG_ODBC");
    if (server.isEmpty()) {
        state.SetLabel("no server: KAVO_PG_ODBC is not set");
        for (auto _ : state) {
        }
        return;
    }
    const benchservers::PostgresBenchDatabase database(server, benchDatabase);
    const QString &log = database.log();
    const int rows = int(state.range(0));
    ado::Connection cn;
    cn.open(database.connection());
    qint64 statements = 0, updates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS stock"));
        cn.execute(QStringLiteral("CREATE TABLE stock (store INT, item INT, name VARCHAR(40), qty INT,"
                                  " PRIMARY KEY (store, item))"));
        cn.execute(QStringLiteral("INSERT INTO stock SELECT i % 7, i, 'item ' || i, 0 FROM generate_series(1, %1) i")
                       .arg(rows));
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT store, item, name, qty FROM stock ORDER BY item"), cn, ado::adOpenKeyset,
                ado::adLockOptimistic);
        const qint64 logStart = log.isEmpty() ? 0 : QFile(log).size();
        state.ResumeTiming();

        for (int n = 1; !rs.eof(); rs.moveNext(), ++n) {
            rs.setField(QStringLiteral("qty"), Variant(n));
            rs.update();
        }

        state.PauseTiming();
        if (!log.isEmpty())
            statements += benchservers::loggedStatements(log, logStart);
        updates += rows;
        state.ResumeTiming();
    }
    state.counters["per_update_us"] =
        benchmark::Counter(double(updates), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!log.isEmpty())
        state.counters["statements/update"] = double(statements) / double(updates);
}

} // namespace

BENCHMARK(BM_UpdateByWholeKey)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
