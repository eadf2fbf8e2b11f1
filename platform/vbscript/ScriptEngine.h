// The script engine the generator's script host drives: named host objects, modules of
// script code, the list of a module's procedures and running a procedure by name.
#pragma once

#include "platform/com/Variant.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vbs {
class Interpreter;
struct Program;
} // namespace vbs

class ScriptEngine
{
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine &) = delete;
    ScriptEngine &operator=(const ScriptEngine &) = delete;

    // The module every other module also sees (its procedures and variables).
    static const QString globalModule;

    // Discards every module, its code and variables, and every named object. Parsed code stays
    // cached, so adding the same text again after a reset does not parse it again.
    void reset();
    // Makes object reachable from every module as Name.Member; the engine does not own it.
    void addObject(const QString &name, QObject *object);
    // Points a named object at another object (null removes the name); modules and code stay.
    void setObject(const QString &name, QObject *object);
    // Brings the engine back to the state right after its code was added when that needs no
    // module-level code run again: clears Err and returns true when no module holds variables
    // or module-level statements; otherwise changes nothing and returns false.
    bool restart();
    // Adds an empty module (adding an existing one keeps it as it is).
    void addModule(const QString &name);
    // Adds code to a module (made when missing) and runs its module-level statements. A compile
    // error raises ScriptError with the language's number, description, line and column and
    // adds nothing.
    void addCode(const QString &module, const QString &code);
    // The names of the module's Functions and Subs as written, in source order.
    QStringList procedures(const QString &module) const;
    // Runs a procedure by name (without regard to case) and returns a Function's result
    // (Empty for a Sub). Errors arrive as ScriptError with the language's numbers and texts.
    Variant run(const QString &module, const QString &procedure, const QList<Variant> &args = {});
    // Runs every procedure of the module in source order without arguments, handing each one's
    // name as written and its result to sink; the same as run() for each name of procedures().
    void runEach(const QString &module, const std::function<void(const QString &, const Variant &)> &sink);

private:
    std::shared_ptr<const vbs::Program> parsed(const QString &code);

    std::unique_ptr<vbs::Interpreter> m_interpreter;
    QHash<QString, std::shared_ptr<const vbs::Program>> m_parsed; // by text
};
