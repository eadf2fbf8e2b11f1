// One reading of SQL text beside SQLite's own scanner (sqlite3_complete) over the same text, in
// the same run: texts of 100 KB and 1 MB of short conditions, of literals holding keywords and
// statement ends, and of comments. Each case reports the reading's time, the scanner's time and
// their ratio ("ratio"); with --benchmark_repetitions the medians are the figures to quote.
#include "bench/ado/SqlReaderTexts.h"
#include "platform/ado/SqlReader.h"

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void readBesideSqlite(benchmark::State &state, Filling filling)
{
    const QString sql = sqlText(filling, state.range(0) * 1024);
    const QByteArray utf8 = sql.toUtf8();
    const ado::SqlReader reader(ado::SqlDialect::SQLite);
    double reading = 0, scanning = 0;
    std::size_t pieces = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const std::vector<ado::SqlPiece> read = reader.read(sql);
        const Clock::time_point between = Clock::now();
        benchmark::DoNotOptimize(sqlite3_complete(utf8.constData()));
        const Clock::time_point end = Clock::now();
        pieces = read.size();
        reading += secondsOf(between - start);
        scanning += secondsOf(end - between);
        state.SetIterationTime(secondsOf(between - start));
    }
    const double runs = double(state.iterations());
    state.counters["read_ms"] = reading / runs * 1e3;
    state.counters["sqlite3_complete_ms"] = scanning / runs * 1e3;
    state.counters["ratio"] = scanning > 0 ? reading / scanning : 0;
    state.counters["pieces"] = double(pieces);
    state.SetBytesProcessed(int64_t(state.iterations()) * utf8.size());
}

} // namespace

// The manual time is the reading's alone; the scanner's time is in its own counter.
BENCHMARK_CAPTURE(readBesideSqlite, conditions, Filling::Conditions)->Arg(100)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBesideSqlite, literals, Filling::Literals)->Arg(100)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBesideSqlite, comments, Filling::Comments)->Arg(100)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
