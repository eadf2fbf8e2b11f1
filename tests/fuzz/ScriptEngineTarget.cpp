// Fuzz target: any script text, added as a module and each of its procedures run.
#include "platform/com/WorkCheckpoint.h"
#include "platform/vbscript/ScriptEngine.h"
#include "platform/vbscript/ScriptError.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/platform/vbscript/ScriptTestSupport.h"

namespace fuzz {

void scriptEngine(const uint8_t *data, size_t size)
{
    int passes = 0;
    const checkpoint::ScopedHook budget([&] { return ++passes > stepBudget; });
    TestTable table;
    table.tableName = QStringLiteral("Orders");
    table.columns->add(QStringLiteral("OrderID"));
    table.columns->add(QStringLiteral("Customer"));
    ScriptEngine engine;
    engine.addObject(QStringLiteral("CT"), &table);
    engine.addObject(QStringLiteral("CC"), table.columns->items.first());
    const QString module = QStringLiteral("M");
    try {
        engine.addCode(module, QString::fromUtf8(bytes(data, size)));
    } catch (const ScriptError &) {
        return;
    }
    for (const QString &name : engine.procedures(module)) {
        try {
            engine.run(module, name);
        } catch (const ScriptError &) {
            // A script error is an answer the engine may give; only crashes count.
        }
    }
}

} // namespace fuzz
