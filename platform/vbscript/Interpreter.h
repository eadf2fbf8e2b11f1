// Runs parsed script code: module-level statements, procedures called by name, expressions,
// the Err object and the named host objects.
#pragma once

#include "platform/com/WorkCheckpoint.h"
#include "platform/vbscript/Builtins.h"
#include "platform/vbscript/ErrObject.h"
#include "platform/vbscript/HostDispatch.h"
#include "platform/vbscript/ScriptModule.h"

#include <QPointer>

#include <deque>
#include <map>
#include <optional>

namespace vbs {

class Interpreter
{
public:
    Interpreter();
    ~Interpreter();

    // Drops every module, variable and named object.
    void reset();
    void addObject(const QString &name, QObject *object);
    // Points a named object at another object in place (null removes the name); names that
    // scripts already resolved stay resolved when the name itself stays.
    void setObject(const QString &name, QObject *object);
    // Clears Err and returns true when no module holds variables or module-level code, so that
    // every procedure then runs as it would right after the code was added; else returns false.
    bool restart();
    // The module of that name, made when missing.
    ScriptModule &module(const QString &name);
    ScriptModule *findModule(const QString &name);
    // Adds a parsed text's procedures to the module and runs its module-level statements.
    void addProgram(ScriptModule &module, std::shared_ptr<const Program> program);
    // Runs a procedure with argument values; the result of a Function, Empty for a Sub.
    Variant run(ScriptModule &module, const Procedure &procedure, const QList<Variant> &args);

private:
    struct Frame;
    struct VariableRef
    {
        Variant *value = nullptr;
        bool constant = false;
    };
    enum class Flow { Normal, ExitDo, ExitFor, ExitProcedure };

    Variant invoke(ScriptModule &module, const Procedure &procedure, QList<Variant> values,
                   const std::vector<Variant *> &references);
    Flow execBlock(Frame &f, const Block &block);
    void checkpointStep();
    Flow exec(Frame &f, const Stmt &s);
    void assign(Frame &f, const Expr &target, Variant value);
    bool appendInPlace(Frame &f, const Expr &target, const Expr &value);
    Variant *writableVariable(Frame &f, const Expr &name);
    Variant *createVariable(Frame &f, const Expr &name);
    std::optional<Flow> loopBody(Frame &f, const Block &body, Flow ownExit);
    Flow execFor(Frame &f, const ForStmt &s);
    Flow execForEach(Frame &f, const ForEachStmt &s);
    Flow execDo(Frame &f, const DoStmt &s);
    Flow execSelect(Frame &f, const SelectStmt &s);
    void execDim(Frame &f, const DimStmt &s);
    void execReDim(Frame &f, const ReDimStmt &s);

    Variant eval(Frame &f, const Expr &e);
    Variant evalValue(Frame &f, const Expr &e);
    const Variant *storedValue(Frame &f, const Expr &e);
    Variant valueOf(const Variant &v, const DisplayName &display);
    Variant evalName(Frame &f, const Expr &e, bool asStatement);
    Variant evalMember(Frame &f, const Expr &e);
    QObject *memberTarget(Frame &f, const Expr &left);
    Variant evalBinary(Frame &f, const Expr &e);
    Variant compare(const Variant &a, const Expr &ea, const Variant &b, const Expr &eb);
    bool condition(Frame &f, const Expr &e);
    QList<Variant> evalArgs(Frame &f, const std::vector<ExprPtr> &args);
    Variant index(const Variant &value, const QList<Variant> &args, const DisplayName &display);
    QObject *objectOf(const Variant &value, const DisplayName &display);
    Variant callProcedure(Frame &f, ScriptModule &module, const Procedure &procedure, const Expr &call);
    Variant callBuiltin(Frame &f, const Builtin &builtin, const Expr &call);

    VariableRef variable(Frame &f, const Expr &name);
    // What a name that is no local slot stands for, looked up once per binding epoch.
    const NameBinding &binding(Frame &f, const Expr &name);
    // Names scripts can see changed (modules, procedures, globals, objects): bindings are stale.
    static void namesChanged();
    VariableRef global(ScriptModule &module, const QString &key);
    bool findProcedure(ScriptModule &from, const QString &key, ScriptModule *&module, const Procedure *&procedure);
    bool isNamedEntity(Frame &f, const Expr &name);
    static bool isImplicitLocal(const Frame &f, const Expr &name);

    std::map<QString, std::unique_ptr<ScriptModule>> m_modules; // by lower-case name
    ScriptModule *m_globalModule = nullptr;                      // the module every module sees
    QHash<QString, QPointer<QObject>> m_objects;                  // by lower-case name
    ErrObject m_err;
    HostDispatch m_dispatch;
    int m_depth = 0;     // procedure calls in progress
    int m_evalDepth = 0; // expressions in evaluation, across all calls
    checkpoint::StepCounter m_steps;
    std::deque<QList<Variant>> m_builtinArgs; // argument lists of built-in calls, by nesting level
    int m_builtinDepth = 0;                    // built-in calls in progress
    // The user stopped the script or it ran out of stack: the error ends the script, no
    // On Error Resume Next goes on.
    bool m_ending = false;
    const char *m_stackFloor = nullptr; // the lowest frame address the running script may reach
};

} // namespace vbs
