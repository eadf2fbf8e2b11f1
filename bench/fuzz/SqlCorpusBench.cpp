// The SQL statement fuzz targets (read; read, write and read again) over every input of their
// committed corpus: one iteration runs the whole corpus, so the time per input is the iteration's
// time divided by the "inputs" counter (and "inputs_per_s" is the rate a fuzzer would see unsanitized).
#include "tests/fuzz/FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<QByteArray> corpus()
{
    std::vector<QByteArray> inputs;
    const QDir dir(QStringLiteral(KAVO_FUZZ_CORPUS "/sql"));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            inputs.push_back(file.readAll());
    }
    return inputs;
}

void runCorpus(benchmark::State &state, void (*target)(const uint8_t *, size_t))
{
    const std::vector<QByteArray> inputs = corpus();
    for (auto _ : state)
        for (const QByteArray &input : inputs)
            target(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    state.counters["inputs"] = static_cast<double>(inputs.size());
    state.counters["inputs_per_s"] =
        benchmark::Counter(static_cast<double>(inputs.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void SqlParserCorpus(benchmark::State &state) { runCorpus(state, fuzz::sqlParser); }
BENCHMARK(SqlParserCorpus)->Unit(benchmark::kMillisecond);

void SqlRoundTripCorpus(benchmark::State &state) { runCorpus(state, fuzz::sqlRoundTrip); }
BENCHMARK(SqlRoundTripCorpus)->Unit(benchmark::kMillisecond);

} // namespace
