// The script host points the engine at every table and column (rebuilding it when the scripts
// keep module state) and runs every procedure of the matching module; these measure that cycle
// with the generator's two script files.
#include "tests/platform/vbscript/ScriptTestSupport.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

QString fixture(const char *name)
{
    QFile file(QStringLiteral(KAVO_VBSCRIPT_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Scripts
{
    QString table = fixture("TableScripts.kvs");
    QString column = fixture("ColumnScripts.kvs");
    TestTable ct;
    TestColumn *cc;

    Scripts()
    {
        ct.tableName = ct.compressedTableName = QStringLiteral("Order_Items");
        for (int i = 0; i < 12; ++i)
            ct.columns->add(QStringLiteral("column_%1").arg(i));
        cc = ct.columns->items.last();
    }

    void rebuild(ScriptEngine &engine)
    {
        engine.reset();
        engine.addObject(QStringLiteral("CT"), &ct);
        engine.addObject(QStringLiteral("CC"), cc);
        engine.addCode(QStringLiteral("Column"), column);
        engine.addCode(QStringLiteral("Table"), table);
    }
};

void renderColumn(ScriptEngine &engine)
{
    for (const QString &name : engine.procedures(QStringLiteral("Column")))
        benchmark::DoNotOptimize(engine.run(QStringLiteral("Column"), name));
}

// One column: rebuild the engine (texts already parsed) and run the column procedures.
void BM_RebuildAndRenderColumn(benchmark::State &state)
{
    Scripts scripts;
    ScriptEngine engine;
    for (auto _ : state) {
        scripts.rebuild(engine);
        renderColumn(engine);
    }
}
BENCHMARK(BM_RebuildAndRenderColumn);

// One column as the script host renders it when the scripts keep no module state: the engine
// stays, CC moves to the next column and every column procedure runs.
void BM_RebindAndRenderColumn(benchmark::State &state)
{
    Scripts scripts;
    ScriptEngine engine;
    scripts.rebuild(engine);
    const QList<TestColumn *> &columns = scripts.ct.columns->items;
    qsizetype next = 0;
    for (auto _ : state) {
        if (!engine.restart())
            state.SkipWithError("the scripts keep module state");
        engine.setObject(QStringLiteral("CC"), columns[next++ % columns.size()]);
        engine.runEach(QStringLiteral("Column"),
                       [](const QString &, const Variant &result) { benchmark::DoNotOptimize(result); });
    }
}
BENCHMARK(BM_RebindAndRenderColumn);

// The same with a new engine each time, so both texts are parsed again: what the cache saves.
void BM_RebuildWithoutParsedCode(benchmark::State &state)
{
    Scripts scripts;
    for (auto _ : state) {
        ScriptEngine engine;
        scripts.rebuild(engine);
        renderColumn(engine);
    }
}
BENCHMARK(BM_RebuildWithoutParsedCode);

// A loop-heavy procedure: the interpreter's statement and expression speed.
void BM_LoopOverText(benchmark::State &state)
{
    ScriptEngine engine;
    engine.addCode(QStringLiteral("M"), QStringLiteral("Function Strip(s)\nDim i, c, out\nFor i = 1 To Len(s)\nc = Mid(s, i, 1)\n"
                                                       "If c <> \"_\" Then out = out & c\nNext\nStrip = out\nEnd Function"));
    const QList<Variant> args = {Variant(QString(1000, QLatin1Char('a')) + QStringLiteral("_b"))};
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.run(QStringLiteral("M"), QStringLiteral("Strip"), args));
    state.SetItemsProcessed(state.iterations() * 1002);
}
BENCHMARK(BM_LoopOverText);

} // namespace

BENCHMARK_MAIN();
