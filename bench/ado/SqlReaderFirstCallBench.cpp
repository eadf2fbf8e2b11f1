// The first reading of 1 MB of SQL text in a fresh process beside SQLite's own scanner
// (sqlite3_complete) over the same text, then the same pair warm. A first call pays for what the
// process has not touched yet (the memory the pieces go into), which a warm loop never shows.
//
// Each case must be the only one its process runs: run one case per process, several times, e.g.
//     bench_ado_sqlreader_first --benchmark_filter='^firstCall/conditions/1024$'
// and quote the medians of the counters first_ratio and warm_ratio over the runs. The times are
// the calling thread's CPU time (user and system, so the kernel's work for fresh memory counts).
#include "bench/ado/SqlReaderTexts.h"
#include "platform/ado/SqlReader.h"

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <class Call>
double cpuSecondsOf(Call &&call)
{
    const double start = threadCpuSeconds();
    call();
    return threadCpuSeconds() - start;
}

constexpr int kWarmRuns = 20;

void firstCall(benchmark::State &state, Filling filling)
{
    const QString sql = sqlText(filling, state.range(0) * 1024);
    const QByteArray utf8 = sql.toUtf8();
    const ado::SqlReader reader(ado::SqlDialect::SQLite);
    std::size_t pieces = 0;
    double firstScan = 0, firstRead = 0, warmScan = 0, warmRead = 0;
    for (auto _ : state) {
        firstScan = cpuSecondsOf([&] { benchmark::DoNotOptimize(sqlite3_complete(utf8.constData())); });
        firstRead = cpuSecondsOf([&] { pieces = reader.read(sql).size(); });
        state.SetIterationTime(firstRead);
    }
    // Warm: the best of several calls of each, alternating.
    warmScan = warmRead = 1e9;
    for (int k = 0; k < kWarmRuns; ++k) {
        warmScan = std::min(warmScan, cpuSecondsOf([&] { benchmark::DoNotOptimize(sqlite3_complete(utf8.constData())); }));
        warmRead = std::min(warmRead, cpuSecondsOf([&] { benchmark::DoNotOptimize(reader.read(sql).size()); }));
    }
    state.counters["first_read_ms"] = firstRead * 1e3;
    state.counters["first_complete_ms"] = firstScan * 1e3;
    state.counters["first_ratio"] = firstScan > 0 ? firstRead / firstScan : 0;
    state.counters["warm_read_ms"] = warmRead * 1e3;
    state.counters["warm_complete_ms"] = warmScan * 1e3;
    state.counters["warm_ratio"] = warmScan > 0 ? warmRead / warmScan : 0;
    state.counters["pieces"] = double(pieces);
}

} // namespace

// One iteration: the first call is the case's own figure (the manual time).
BENCHMARK_CAPTURE(firstCall, conditions, Filling::Conditions)->Arg(100)->Arg(1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstCall, literals, Filling::Literals)->Arg(100)->Arg(1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstCall, comments, Filling::Comments)->Arg(100)->Arg(1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
