// The script engine: parse cache, modules and calls by name.
#include "platform/vbscript/ScriptEngine.h"

#include "platform/vbscript/Interpreter.h"
#include "platform/vbscript/Parser.h"
#include "platform/vbscript/ScriptError.h"

namespace {

// Texts kept parsed; the host uses a handful, so the bound only guards against unbounded growth.
constexpr qsizetype maxParsedTexts = 64;

} // namespace

const QString ScriptEngine::globalModule = QStringLiteral("Global");

ScriptEngine::ScriptEngine() : m_interpreter(std::make_unique<vbs::Interpreter>()) {}

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::reset()
{
    m_interpreter->reset();
}

void ScriptEngine::addObject(const QString &name, QObject *object)
{
    m_interpreter->addObject(name, object);
}

void ScriptEngine::setObject(const QString &name, QObject *object)
{
    m_interpreter->setObject(name, object);
}

bool ScriptEngine::restart()
{
    return m_interpreter->restart();
}

void ScriptEngine::addModule(const QString &name)
{
    m_interpreter->module(name);
}

// The text is parsed before the module is looked up, so a compile error leaves by exception before
// a missing module is made or an existing one is touched.
void ScriptEngine::addCode(const QString &module, const QString &code)
{
    std::shared_ptr<const vbs::Program> program = parsed(code);
    m_interpreter->addProgram(m_interpreter->module(module), std::move(program));
}

// An unknown module gives an empty list, the same answer as a module without procedures.
QStringList ScriptEngine::procedures(const QString &module) const
{
    QStringList names;
    if (vbs::ScriptModule *m = m_interpreter->findModule(module)) {
        for (const vbs::Procedure *p : m->order)
            names.append(p->name);
    }
    return names;
}

// An unknown module and an unknown procedure end in the same error, which carries the name as the
// caller wrote it. The lookup itself uses the lower-case form, because that is how ScriptModule
// keys its procedures.
Variant ScriptEngine::run(const QString &module, const QString &procedure, const QList<Variant> &args)
{
    vbs::ScriptModule *m = m_interpreter->findModule(module);
    const vbs::Procedure *p = m ? m->procedures.value(procedure.toLower()) : nullptr;
    if (!p)
        throw ScriptError::runtime(scriptErr::SubOrFunctionNotDefined, procedure);
    return m_interpreter->run(*m, *p, args);
}

void ScriptEngine::runEach(const QString &module, const std::function<void(const QString &, const Variant &)> &sink)
{
    vbs::ScriptModule *m = m_interpreter->findModule(module);
    if (!m)
        return;
    // A procedure cannot add code, so the order stays as it is while the procedures run.
    for (const vbs::Procedure *p : m->order)
        sink(p->name, m_interpreter->run(*m, *p, {}));
}

std::shared_ptr<const vbs::Program> ScriptEngine::parsed(const QString &code)
{
    if (const auto it = m_parsed.constFind(code); it != m_parsed.constEnd())
        return *it;
    // A text that fails to parse throws here and is not cached, so adding it again parses it
    // again.
    std::shared_ptr<const vbs::Program> program = vbs::Parser::parse(code);
    // The 65th distinct text empties the whole cache before it goes in. Programs that modules use
    // survive this, since ScriptModule::programs shares their ownership; only a later parse of the
    // same text is lost.
    if (m_parsed.size() >= maxParsedTexts)
        m_parsed.clear();
    m_parsed.insert(code, program);
    return program;
}
