// Statements through the data layer on the servers KAVO_PG_ODBC and KAVO_MY_ODBC name (as
// scripts/test-servers.sh starts them), each skipped without its server: 2,000 small statements
// one after another (PostgreSQL's SELECT 1, MariaDB's SET @x = 1) under the program's time limit
// of 30 seconds and without one (Arg 30 and 0). The limit costs a statement the registering and
// clearing of its deadline with the process's one watcher: the two must cost about the same. The
// counter is the process's CPU per statement, every thread's together.
#include "platform/ado/Connection.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void runStatements(benchmark::State &state, const char *server, const QString &sql)
{
    const QString connection = qEnvironmentVariable(server);
    if (connection.isEmpty()) {
        state.SetLabel(std::string("no server: ") + server + " is not set");
        for (auto _ : state) {
        }
        return;
    }
    ado::Connection cn;
    cn.open(connection);
    cn.setCommandTimeout(int(state.range(0)));
    const double before = processCpuSeconds();
    for (auto _ : state)
        cn.execute(sql);
    state.counters["process_cpu_us_per_statement"] = (processCpuSeconds() - before) * 1e6 / double(state.iterations());
}

void BM_PostgresSelectOne(benchmark::State &state)
{
    runStatements(state, "KAVO_PG_ODBC", QStringLiteral("SELECT 1"));
}
BENCHMARK(BM_PostgresSelectOne)->Arg(30)->Arg(0)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_MariadbSetVariable(benchmark::State &state)
{
    runStatements(state, "KAVO_MY_ODBC", QStringLiteral("SET @x = 1"));
}
BENCHMARK(BM_MariadbSetVariable)->Arg(30)->Arg(0)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
