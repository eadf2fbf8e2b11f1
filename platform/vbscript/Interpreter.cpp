// Tree-walking execution of parsed script code.
#include "platform/vbscript/Interpreter.h"

#include "platform/vbscript/Arrays.h"
#include "platform/vbscript/ScriptError.h"
#include "platform/vbscript/StackFloor.h"

#include <QVarLengthArray>

#include <atomic>
#include <cmath>

namespace vbs {

namespace {

constexpr int maxCallDepth = 400;
// Each level of an expression tree costs a few stack frames; a chain of operators, members or
// indexes as long as the script text could otherwise exhaust the stack.
constexpr int maxEvalDepth = 3000;
const QString globalModuleKey = QStringLiteral("global");
const QString errKey = QStringLiteral("err");

// Raises "Out of stack space" and ends the script: `ending` is set, so that no On Error Resume
// Next goes on (a procedure that calls itself twice and resumed past the limit would make
// 2^limit calls).
[[noreturn]] void outOfStack(bool &ending)
{
    ending = true;
    throw ScriptError::runtime(scriptErr::OutOfStackSpace);
}

// Counts nesting (calls or expression levels) and runs out of stack past the limit, or sooner
// when the thread's stack runs low.
template <int Limit>
class DepthGuard
{
public:
    DepthGuard(int &depth, bool &ending, const char *stackFloor) : m_depth(depth)
    {
        if (m_depth >= Limit || belowStackFloor(stackFloor))
            outOfStack(ending);
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }

private:
    int &m_depth;
};

// A comparison against a literal number or text: a text variable compared with a number literal
// is read as a number, a number variable compared with a text literal is written as text.
Variant compareWithLiteral(const Variant &value, const Variant &literal)
{
    double number;
    if (literal.isNumericType() && value.isString() && Variant::parseNumber(value.toString(), number))
        return Variant::compare(Variant(number), literal);
    if (literal.isString() && value.isNumericType())
        return Variant::compare(Variant(value.toString()), literal);
    return Variant::compare(value, literal);
}

// The texts of a and b one after the other, refused (error 7) past the longest text a script
// may make, before anything is allocated.
Variant joined(const Variant &a, const Variant &b)
{
    QString text = a.toString();
    const QString tail = b.toString();
    if (text.size() + tail.size() > Builtins::maxTextLength)
        throw ScriptError::runtime(scriptErr::OutOfMemory);
    text += tail;
    return Variant(text);
}

bool comparisonHolds(Op op, qint32 c)
{
    switch (op) {
    case Op::Equal: return c == 0;
    case Op::NotEqual: return c != 0;
    case Op::Less: return c < 0;
    case Op::Greater: return c > 0;
    case Op::LessEqual: return c <= 0;
    case Op::GreaterEqual: return c >= 0;
    default: return false;
    }
}

// Counts changes to the names scripts can see; a NameBinding of an older epoch is looked up again.
std::atomic<quint64> bindingEpoch{1};

} // namespace

void Interpreter::namesChanged()
{
    bindingEpoch.fetch_add(1, std::memory_order_relaxed);
}

struct Interpreter::Frame
{
    ScriptModule *module = nullptr;
    const Procedure *proc = nullptr; // null for module-level code
    bool optionExplicit = false;
    bool resumeNext = false;
    // A procedure's slots; most procedures have few, so they live in the frame itself.
    QVarLengthArray<Variant, 6> storage;
    QVarLengthArray<Variant *, 6> refs; // where each slot lives: its own storage or the caller's variable
    VariableMap implicitLocals;  // names a procedure assigns without declaring them
};

Interpreter::Interpreter() = default;
Interpreter::~Interpreter() = default;

void Interpreter::reset()
{
    namesChanged();
    m_modules.clear();
    m_globalModule = nullptr;
    m_objects.clear();
    m_err.Clear();
}

void Interpreter::addObject(const QString &name, QObject *object)
{
    namesChanged();
    m_objects.insert(name.toLower(), object);
}

void Interpreter::setObject(const QString &name, QObject *object)
{
    const QString key = name.toLower();
    const auto it = m_objects.find(key);
    if (it == m_objects.end()) {
        if (object)
            addObject(key, object);
        return;
    }
    if (!object) {
        namesChanged();
        m_objects.erase(it);
        return;
    }
    // Bound names point at this entry, so they see the new object without being looked up again.
    *it = object;
}

bool Interpreter::restart()
{
    for (const auto &[key, module] : m_modules) {
        if (!module->globals.empty())
            return false;
        for (const auto &program : module->programs) {
            if (!program->statements.empty() || !program->globals.isEmpty())
                return false;
        }
    }
    m_err.Clear();
    return true;
}

ScriptModule &Interpreter::module(const QString &name)
{
    const QString key = name.toLower();
    auto &slot = m_modules[key];
    if (!slot) {
        namesChanged();
        slot = std::make_unique<ScriptModule>();
        slot->name = name;
        if (key == globalModuleKey)
            m_globalModule = slot.get();
    }
    return *slot;
}

ScriptModule *Interpreter::findModule(const QString &name)
{
    const auto it = m_modules.find(name.toLower());
    return it == m_modules.end() ? nullptr : it->second.get();
}

void Interpreter::addProgram(ScriptModule &module, std::shared_ptr<const Program> program)
{
    namesChanged();
    module.programs.push_back(program);
    for (const auto &proc : program->procedures) {
        // Code added later replaces a procedure of the same name and keeps its place in the order.
        const Procedure *old = module.procedures.value(proc->key);
        if (old)
            module.order[module.order.indexOf(old)] = proc.get();
        else
            module.order.append(proc.get());
        module.procedures.insert(proc->key, proc.get());
    }
    for (const QString &key : program->globals)
        module.globals.try_emplace(key);
    for (const QString &key : program->constants)
        module.constants.insert(key);
    Frame f;
    f.module = &module;
    f.optionExplicit = program->optionExplicit;
    m_ending = false;
    m_stackFloor = stackFloor();
    execBlock(f, program->statements);
}

Variant Interpreter::run(ScriptModule &module, const Procedure &procedure, const QList<Variant> &args)
{
    if (args.size() != static_cast<qsizetype>(procedure.params.size()))
        throw ScriptError::runtime(vbErr::WrongNumberOfArguments, procedure.name);
    m_ending = false;
    m_stackFloor = stackFloor();
    return invoke(module, procedure, args, std::vector<Variant *>(args.size(), nullptr));
}

Variant Interpreter::invoke(ScriptModule &module, const Procedure &procedure, QList<Variant> values,
                            const std::vector<Variant *> &references)
{
    DepthGuard<maxCallDepth> depth(m_depth, m_ending, m_stackFloor);
    Frame f;
    f.module = &module;
    f.proc = &procedure;
    f.optionExplicit = procedure.optionExplicit;
    f.storage.resize(procedure.slotCount);
    f.refs.resize(procedure.slotCount);
    for (int i = 0; i < procedure.slotCount; ++i)
        f.refs[i] = &f.storage[i];
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (references[i])
            f.refs[i] = references[i];
        else
            f.storage[i] = std::move(values[i]);
    }
    execBlock(f, procedure.body);
    // The result slot is the frame's own, never a caller's variable: its value moves out.
    return procedure.isFunction ? std::move(f.storage[procedure.resultSlot]) : Variant();
}

// ---- statements ------------------------------------------------------------

Interpreter::Flow Interpreter::execBlock(Frame &f, const Block &block)
{
    // Blocks nested in blocks take stack without any call or expression between them.
    if (belowStackFloor(m_stackFloor))
        outOfStack(m_ending);
    for (const StmtPtr &s : block) {
        Flow flow;
        try {
            checkpointStep();
            flow = exec(f, *s);
        } catch (ScriptError &e) {
            if (e.line() == 0)
                e.setLine(s->line);
            if (!f.resumeNext || m_ending)
                throw;
            m_err.set(e);
            continue;
        } catch (const ComError &e) {
            // Errors of the value rules arrive without the script's source and line.
            ScriptError error(e.number(), scriptRuntimeSource, e.description(), s->line);
            if (!f.resumeNext)
                throw error;
            m_err.set(error);
            continue;
        } catch (const std::bad_alloc &) {
            ScriptError error = ScriptError::runtime(scriptErr::OutOfMemory);
            error.setLine(s->line);
            if (!f.resumeNext)
                throw error;
            m_err.set(error);
            continue;
        }
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// Every few thousand steps the message loop runs, and a stop the user asked for ends the
// script, even one that loops forever.
void Interpreter::checkpointStep()
{
    if (m_steps.step()) {
        m_ending = true;
        throw ScriptError::runtime(scriptErr::UserInterrupt);
    }
}

Interpreter::Flow Interpreter::exec(Frame &f, const Stmt &s)
{
    switch (s.kind) {
    case Stmt::Assign: {
        const auto &a = static_cast<const AssignStmt &>(s);
        if (!a.isSet && appendInPlace(f, *a.target, *a.value))
            return Flow::Normal;
        Variant value;
        if (a.isSet) {
            value = eval(f, *a.value);
            if (!value.isObject())
                throw ScriptError::runtime(vbErr::ObjectRequired, DisplayName(*a.value).toString());
        } else {
            value = evalValue(f, *a.value);
        }
        assign(f, *a.target, std::move(value));
        return Flow::Normal;
    }
    case Stmt::Call: {
        const Expr &call = *static_cast<const CallStmt &>(s).call;
        if (call.kind == Expr::Name)
            evalName(f, call, true);
        else
            eval(f, call);
        return Flow::Normal;
    }
    case Stmt::Dim:
        execDim(f, static_cast<const DimStmt &>(s));
        return Flow::Normal;
    case Stmt::ReDim:
        execReDim(f, static_cast<const ReDimStmt &>(s));
        return Flow::Normal;
    case Stmt::Const:
        for (const auto &item : static_cast<const ConstStmt &>(s).items) {
            const Variant value = evalValue(f, *item.value);
            *variable(f, *item.target).value = value;
        }
        return Flow::Normal;
    case Stmt::If: {
        const auto &i = static_cast<const IfStmt &>(s);
        for (const auto &branch : i.branches) {
            if (condition(f, *branch.condition))
                return execBlock(f, branch.body);
        }
        return execBlock(f, i.elseBody);
    }
    case Stmt::Select:
        return execSelect(f, static_cast<const SelectStmt &>(s));
    case Stmt::For:
        return execFor(f, static_cast<const ForStmt &>(s));
    case Stmt::ForEach:
        return execForEach(f, static_cast<const ForEachStmt &>(s));
    case Stmt::Do:
        return execDo(f, static_cast<const DoStmt &>(s));
    case Stmt::Exit:
        switch (static_cast<const ExitStmt &>(s).target) {
        case ExitStmt::Do: return Flow::ExitDo;
        case ExitStmt::For: return Flow::ExitFor;
        default: return Flow::ExitProcedure;
        }
    case Stmt::OnError:
        f.resumeNext = static_cast<const OnErrorStmt &>(s).resumeNext;
        m_err.Clear();
        return Flow::Normal;
    }
    return Flow::Normal;
}

void Interpreter::assign(Frame &f, const Expr &target, Variant value)
{
    switch (target.kind) {
    case Expr::Name: {
        if (!target.hasParens) {
            *writableVariable(f, target) = std::move(value);
            return;
        }
        const VariableRef ref = variable(f, target);
        if (ref.constant)
            throw ScriptError::runtime(scriptErr::IllegalAssignment, target.name);
        if (!ref.value) {
            if (const auto it = m_objects.constFind(target.key); it != m_objects.constEnd() && it->data()) {
                QList<Variant> args = evalArgs(f, target.args);
                args.append(value);
                m_dispatch.get(it->data(), QStringLiteral("Item"), args, target.name);
                return;
            }
            if (f.optionExplicit)
                throw ScriptError::runtime(scriptErr::VariableUndefined, target.name);
            throw ScriptError::runtime(vbErr::TypeMismatch, target.name);
        }
        // An object's indexed default member ("rst("Name") = v"): its Item member is called
        // with the index and the value after it.
        if (ref.value->isObject()) {
            QList<Variant> args = evalArgs(f, target.args);
            args.append(value);
            m_dispatch.get(objectOf(*ref.value, target.name), QStringLiteral("Item"), args, target.name);
            return;
        }
        if (!ref.value->isArray())
            throw ScriptError::runtime(vbErr::TypeMismatch, target.name);
        arrays::elementForWrite(*ref.value, evalArgs(f, target.args)) = std::move(value);
        return;
    }
    case Expr::Member: {
        QObject *object = memberTarget(f, *target.left);
        if (!target.args.empty())
            throw ScriptError::runtime(vbErr::MemberNotSupported, DisplayName(target).toString());
        m_dispatch.set(object, target, value);
        return;
    }
    default:
        throw ScriptError::runtime(scriptErr::IllegalAssignment);
    }
}

// "s = s & t" with t a literal or a local variable appends to s where it stands instead of
// copying s first, so a loop that builds a text stays linear. Other forms take the general path.
bool Interpreter::appendInPlace(Frame &f, const Expr &target, const Expr &value)
{
    if (target.kind != Expr::Name || target.hasParens || value.kind != Expr::Binary || value.op != Op::Concat)
        return false;
    const Expr &left = *value.left;
    const Expr &right = *value.right;
    if (left.kind != Expr::Name || left.hasParens || left.slot != target.slot || left.key != target.key)
        return false;
    if (right.kind != Expr::Literal && !(right.kind == Expr::Name && !right.hasParens && right.slot >= 0))
        return false;
    const VariableRef ref = variable(f, target);
    if (!ref.value || ref.constant || !ref.value->isString())
        return false;
    const Variant &tail = right.kind == Expr::Literal ? right.value : *f.refs[right.slot];
    if (tail.isObject() || tail.isArray())
        return false;
    QString converted;
    const QString *text = tail.stringData();
    if (!text) {
        converted = tail.toString();
        text = &converted;
    }
    QString *whole = ref.value->stringData();
    if (whole->size() + text->size() > Builtins::maxTextLength)
        throw ScriptError::runtime(scriptErr::OutOfMemory);
    // The variable's text grows where it stands (in place when the variable is its sole holder).
    if (whole == text) {
        const QString copy = *text;
        whole->append(copy);
    } else {
        whole->append(*text);
    }
    return true;
}

// The variable a name assigns to, made when the name is not declared; constants refuse.
Variant *Interpreter::writableVariable(Frame &f, const Expr &name)
{
    const VariableRef ref = variable(f, name);
    if (ref.constant)
        throw ScriptError::runtime(scriptErr::IllegalAssignment, name.name);
    return ref.value ? ref.value : createVariable(f, name);
}

// A variable for a name that is not declared: a local in a procedure, a global in module code.
Variant *Interpreter::createVariable(Frame &f, const Expr &name)
{
    if (isNamedEntity(f, name))
        throw ScriptError::runtime(scriptErr::IllegalAssignment, name.name);
    if (f.optionExplicit)
        throw ScriptError::runtime(scriptErr::VariableUndefined, name.name);
    if (f.proc)
        return &f.implicitLocals[name.key];
    namesChanged();
    return &f.module->globals[name.key];
}

void Interpreter::execDim(Frame &f, const DimStmt &s)
{
    for (const auto &item : s.items) {
        if (!item.isArray)
            continue;
        Variant *v = variable(f, *item.target).value;
        *v = item.bounds.empty() ? Variant::array({}) : arrays::make(QList<int>(item.bounds.begin(), item.bounds.end()));
    }
}

void Interpreter::execReDim(Frame &f, const ReDimStmt &s)
{
    for (const auto &item : s.items) {
        QList<int> bounds;
        for (const ExprPtr &b : item.bounds)
            bounds.append(evalValue(f, *b).toLong());
        arrays::resize(*writableVariable(f, *item.target), bounds, s.preserve);
    }
}

// Runs a loop's body once: nothing when the loop goes on, else what the loop statement returns
// (its own Exit ends just the loop).
std::optional<Interpreter::Flow> Interpreter::loopBody(Frame &f, const Block &body, Flow ownExit)
{
    checkpointStep(); // an empty body loops too
    const Flow flow = execBlock(f, body);
    if (flow == Flow::Normal)
        return std::nullopt;
    return flow == ownExit ? Flow::Normal : flow;
}

Interpreter::Flow Interpreter::execFor(Frame &f, const ForStmt &s)
{
    auto number = [&](const Expr &e) {
        const Variant v = evalValue(f, e);
        if (v.isNull())
            throw ScriptError::runtime(vbErr::InvalidUseOfNull);
        return v.isString() ? Variant(v.toDouble()) : v;
    };
    const Variant start = number(*s.from);
    const Variant end = number(*s.to);
    const Variant step = s.step ? number(*s.step) : Variant::integer(1);
    const double last = end.toDouble();
    const bool down = step.toDouble() < 0;
    Variant *counter = writableVariable(f, *s.variable);
    *counter = start;
    for (;;) {
        const double current = counter->toDouble();
        if (down ? current < last : current > last)
            break;
        if (const auto end = loopBody(f, s.body, Flow::ExitFor))
            return *end;
        *counter = Variant::add(*counter, step);
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execForEach(Frame &f, const ForEachStmt &s)
{
    const Variant group = eval(f, *s.group);
    QList<Variant> items;
    if (group.isArray())
        items = group.arrayItems();
    else if (group.isObject() && !group.isNothing())
        items = m_dispatch.elements(group.toObject());
    else
        throw ScriptError::runtime(scriptErr::ObjectNotACollection);
    Variant *element = writableVariable(f, *s.variable);
    for (const Variant &item : items) {
        *element = item;
        if (const auto end = loopBody(f, s.body, Flow::ExitFor))
            return *end;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execDo(Frame &f, const DoStmt &s)
{
    auto holds = [&] { return condition(f, *s.condition) != s.until; };
    for (;;) {
        if (s.condition && !s.testAtEnd && !holds())
            break;
        // Exit Do inside While/Wend leaves the Do around it.
        if (const auto end = loopBody(f, s.body, s.wend ? Flow::Normal : Flow::ExitDo))
            return *end;
        if (s.condition && s.testAtEnd && !holds())
            break;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execSelect(Frame &f, const SelectStmt &s)
{
    const Variant selector = evalValue(f, *s.selector);
    auto holds = [&](Op op, const Expr &e) {
        const Variant c = compare(selector, *s.selector, evalValue(f, e), e);
        return !c.isNull() && comparisonHolds(op, c.toLong());
    };
    for (const auto &c : s.cases) {
        for (const auto &test : c.tests) {
            bool match = false;
            switch (test.kind) {
            case SelectStmt::Test::Value: match = holds(Op::Equal, *test.low); break;
            case SelectStmt::Test::Is: match = holds(test.op, *test.low); break;
            case SelectStmt::Test::Range:
                match = holds(Op::GreaterEqual, *test.low) && holds(Op::LessEqual, *test.high);
                break;
            }
            if (match)
                return execBlock(f, c.body);
        }
    }
    return execBlock(f, s.elseBody);
}

// ---- names -----------------------------------------------------------------

Interpreter::VariableRef Interpreter::variable(Frame &f, const Expr &name)
{
    if (name.slot >= 0)
        return {f.refs[name.slot], f.proc->constSlots[name.slot]};
    if (f.proc && !f.implicitLocals.empty()) {
        const auto it = f.implicitLocals.find(name.key);
        if (it != f.implicitLocals.end())
            return {&it->second, false};
    }
    const NameBinding &b = binding(f, name);
    if (b.kind == NameBinding::Kind::Variable)
        return {b.variable, b.constant};
    return {};
}

const NameBinding &Interpreter::binding(Frame &f, const Expr &name)
{
    NameBinding &b = name.binding;
    const quint64 epoch = bindingEpoch.load(std::memory_order_relaxed);
    if (b.epoch == epoch && b.scope == f.module)
        return b;
    b = NameBinding();
    b.epoch = epoch;
    b.scope = f.module;
    if (const VariableRef ref = global(*f.module, name.key); ref.value) {
        b.kind = NameBinding::Kind::Variable;
        b.variable = ref.value;
        b.constant = ref.constant;
    } else if (findProcedure(*f.module, name.key, b.module, b.procedure)) {
        b.kind = NameBinding::Kind::Procedure;
    } else if (const auto it = m_objects.constFind(name.key); it != m_objects.constEnd()) {
        b.kind = NameBinding::Kind::Object;
        b.object = &*it;
    } else if (name.key == errKey) {
        b.kind = NameBinding::Kind::Err;
    } else if ((b.constantValue = Builtins::constant(name.key))) {
        b.kind = NameBinding::Kind::Constant;
    } else if ((b.function = Builtins::function(name.key))) {
        b.kind = NameBinding::Kind::Function;
    }
    return b;
}

Interpreter::VariableRef Interpreter::global(ScriptModule &module, const QString &key)
{
    const auto it = module.globals.find(key);
    if (it != module.globals.end())
        return {&it->second, module.constants.contains(key)};
    if (ScriptModule *shared = m_globalModule; shared && shared != &module)
        return global(*shared, key);
    return {};
}

bool Interpreter::findProcedure(ScriptModule &from, const QString &key, ScriptModule *&module, const Procedure *&procedure)
{
    if (const Procedure *p = from.procedures.value(key)) {
        module = &from;
        procedure = p;
        return true;
    }
    ScriptModule *shared = m_globalModule;
    return shared && shared != &from && findProcedure(*shared, key, module, procedure);
}

// True for names that are not variables: procedures, named objects, Err and built-ins.
bool Interpreter::isNamedEntity(Frame &f, const Expr &name)
{
    const NameBinding::Kind kind = binding(f, name).kind;
    return kind != NameBinding::Kind::Nothing && kind != NameBinding::Kind::Variable;
}

// True for a name a procedure made its own by assigning it without declaring it.
bool Interpreter::isImplicitLocal(const Frame &f, const Expr &name)
{
    return f.proc && !f.implicitLocals.empty() && f.implicitLocals.find(name.key) != f.implicitLocals.end();
}

// ---- expressions -----------------------------------------------------------

Variant Interpreter::eval(Frame &f, const Expr &e)
{
    DepthGuard<maxEvalDepth> depth(m_evalDepth, m_ending, m_stackFloor);
    switch (e.kind) {
    case Expr::Literal: return e.value;
    case Expr::Name: return evalName(f, e, false);
    case Expr::Member: return evalMember(f, e);
    case Expr::Index: return index(eval(f, *e.left), evalArgs(f, e.args), DisplayName(*e.left));
    case Expr::Unary: {
        const Variant v = evalValue(f, *e.left);
        return e.op == Op::Not ? Variant::logicalNot(v) : Variant::negate(v);
    }
    case Expr::Binary: return evalBinary(f, e);
    }
    return Variant();
}

Variant Interpreter::evalValue(Frame &f, const Expr &e)
{
    Variant v = eval(f, e);
    if (v.isObject())
        return valueOf(v, DisplayName(e));
    return v;
}

// An object used as a value stands for its default property.
Variant Interpreter::valueOf(const Variant &v, const DisplayName &display)
{
    if (!v.isObject())
        return v;
    if (v.isNothing())
        throw ScriptError::runtime(vbErr::ObjectVariableNotSet, display.toString());
    return m_dispatch.defaultValue(v.toObject(), display);
}

Variant Interpreter::evalName(Frame &f, const Expr &e, bool asStatement)
{
    // Inside a function its own name is its result, unless called with an argument list.
    if (e.hasParens && f.proc && f.proc->isFunction && e.key == f.proc->key)
        return callProcedure(f, *f.module, *f.proc, e);
    if (e.slot < 0 && !isImplicitLocal(f, e)) {
        // Neither a local slot nor an implicit local: what the name is bound to.
        const NameBinding &b = binding(f, e);
        switch (b.kind) {
        case NameBinding::Kind::Variable:
            return e.args.empty() ? *b.variable : index(*b.variable, evalArgs(f, e.args), e.name);
        case NameBinding::Kind::Procedure: return callProcedure(f, *b.module, *b.procedure, e);
        case NameBinding::Kind::Object: {
            const Variant object(b.object->data());
            return e.args.empty() ? object : index(object, evalArgs(f, e.args), e.name);
        }
        case NameBinding::Kind::Err: {
            const Variant object(static_cast<QObject *>(&m_err));
            return e.args.empty() ? object : index(object, evalArgs(f, e.args), e.name);
        }
        case NameBinding::Kind::Constant:
            if (!e.args.empty())
                throw ScriptError::runtime(vbErr::TypeMismatch, e.name);
            return *b.constantValue;
        case NameBinding::Kind::Function: return callBuiltin(f, *b.function, e);
        case NameBinding::Kind::Nothing: break;
        }
    } else if (const VariableRef ref = variable(f, e); ref.value) {
        if (e.args.empty())
            return *ref.value;
        return index(*ref.value, evalArgs(f, e.args), e.name);
    }
    if (f.optionExplicit)
        throw ScriptError::runtime(scriptErr::VariableUndefined, e.name);
    if (e.hasParens || asStatement)
        throw ScriptError::runtime(vbErr::TypeMismatch, e.name);
    return Variant();
}

// The value of a literal or of a variable named without arguments, where it is stored; null
// for anything that must be evaluated (calls, objects that stand for their default value).
const Variant *Interpreter::storedValue(Frame &f, const Expr &e)
{
    const Variant *v = nullptr;
    if (e.kind == Expr::Literal) {
        v = &e.value;
    } else if (e.kind != Expr::Name || e.hasParens) {
        return nullptr;
    } else if (e.slot >= 0) {
        v = f.refs[e.slot];
    } else if (!isImplicitLocal(f, e)) {
        const NameBinding &b = binding(f, e);
        if (b.kind != NameBinding::Kind::Variable)
            return nullptr;
        v = b.variable;
    } else {
        return nullptr;
    }
    return v->isObject() ? nullptr : v;
}

Variant Interpreter::evalMember(Frame &f, const Expr &e)
{
    QObject *object = memberTarget(f, *e.left);
    return m_dispatch.get(object, e, evalArgs(f, e.args));
}

// The object whose member is reached. A named object or Err written alone (CT, CC) is taken as
// it is bound, without making a value of it first; anything else is evaluated.
QObject *Interpreter::memberTarget(Frame &f, const Expr &left)
{
    if (left.kind == Expr::Name && !left.hasParens && left.slot < 0 && !isImplicitLocal(f, left)) {
        const NameBinding &b = binding(f, left);
        if (b.kind == NameBinding::Kind::Object) {
            QObject *object = b.object->data();
            if (!object)
                throw ScriptError::runtime(vbErr::ObjectVariableNotSet, left.name);
            return object;
        }
        if (b.kind == NameBinding::Kind::Err)
            return &m_err;
    }
    return objectOf(eval(f, left), DisplayName(left));
}

Variant Interpreter::evalBinary(Frame &f, const Expr &e)
{
    if (e.op == Op::Is) {
        const Variant a = eval(f, *e.left);
        const Variant b = eval(f, *e.right);
        if (!a.isObject() || !b.isObject())
            throw ScriptError::runtime(vbErr::ObjectRequired);
        return Variant(a.toObject() == b.toObject());
    }
    // Literals and plain variables are read where they stand instead of copied. The left one
    // only when the right one is plain too: evaluating the right one could change it.
    Variant heldA, heldB;
    const Variant *pb = storedValue(f, *e.right);
    const Variant *pa = pb ? storedValue(f, *e.left) : nullptr;
    if (!pa)
        pa = &(heldA = evalValue(f, *e.left));
    if (!pb)
        pb = &(heldB = evalValue(f, *e.right));
    const Variant &a = *pa;
    const Variant &b = *pb;
    switch (e.op) {
    case Op::Power: return Variant::power(a, b);
    case Op::Multiply: return Variant::multiply(a, b);
    case Op::Divide: return Variant::divide(a, b);
    case Op::IntDivide: return Variant::intDivide(a, b);
    case Op::Mod: return Variant::modulo(a, b);
    case Op::Add:
        if (a.isString() && b.isString())
            return joined(a, b);
        return Variant::add(a, b);
    case Op::Subtract: return Variant::subtract(a, b);
    case Op::Concat: return a.isNull() && b.isNull() ? Variant::null() : joined(a, b);
    case Op::And: return Variant::logicalAnd(a, b);
    case Op::Or: return Variant::logicalOr(a, b);
    case Op::Xor: return Variant::logicalXor(a, b);
    case Op::Eqv: return Variant::logicalEqv(a, b);
    case Op::Imp: return Variant::logicalImp(a, b);
    default: {
        const Variant c = compare(a, *e.left, b, *e.right);
        return c.isNull() ? c : Variant(comparisonHolds(e.op, c.toLong()));
    }
    }
}

Variant Interpreter::compare(const Variant &a, const Expr &ea, const Variant &b, const Expr &eb)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    const bool literalA = ea.kind == Expr::Literal, literalB = eb.kind == Expr::Literal;
    if (literalB && !literalA)
        return compareWithLiteral(a, b);
    if (literalA && !literalB)
        return Variant(-compareWithLiteral(b, a).toLong());
    return Variant::compare(a, b);
}

bool Interpreter::condition(Frame &f, const Expr &e)
{
    const Variant v = evalValue(f, e);
    return !v.isNull() && v.toBool();
}

QList<Variant> Interpreter::evalArgs(Frame &f, const std::vector<ExprPtr> &args)
{
    QList<Variant> values;
    values.reserve(static_cast<qsizetype>(args.size()));
    for (const ExprPtr &a : args)
        values.append(eval(f, *a));
    return values;
}

Variant Interpreter::index(const Variant &value, const QList<Variant> &args, const DisplayName &display)
{
    if (args.isEmpty())
        return value;
    if (value.isArray())
        return arrays::element(value, args);
    if (value.isObject())
        return m_dispatch.get(objectOf(value, display), QStringLiteral("Item"), args, display);
    throw ScriptError::runtime(vbErr::TypeMismatch, display.toString());
}

QObject *Interpreter::objectOf(const Variant &value, const DisplayName &display)
{
    if (!value.isObject())
        throw ScriptError::runtime(vbErr::ObjectRequired, display.toString());
    QObject *object = value.toObject();
    if (!object)
        throw ScriptError::runtime(vbErr::ObjectVariableNotSet, display.toString());
    return object;
}

Variant Interpreter::callProcedure(Frame &f, ScriptModule &module, const Procedure &procedure, const Expr &call)
{
    const size_t n = procedure.params.size();
    if (call.args.size() != n)
        throw ScriptError::runtime(vbErr::WrongNumberOfArguments, procedure.name);
    QList<Variant> values(static_cast<qsizetype>(n));
    std::vector<Variant *> references(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        const Expr &arg = *call.args[i];
        // A variable passed to a ByRef parameter is shared with the procedure.
        if (!procedure.params[i].byVal && arg.kind == Expr::Name && !arg.hasParens && !arg.parenthesized) {
            const VariableRef ref = variable(f, arg);
            if (ref.value && !ref.constant) {
                references[i] = ref.value;
                continue;
            }
        }
        values[static_cast<qsizetype>(i)] = eval(f, arg);
    }
    return invoke(module, procedure, std::move(values), references);
}

Variant Interpreter::callBuiltin(Frame &f, const Builtin &builtin, const Expr &call)
{
    auto name = [&builtin] { return QString::fromLatin1(builtin.name); };
    const int n = static_cast<int>(call.args.size());
    if (n < builtin.minArgs || n > builtin.maxArgs)
        throw ScriptError::runtime(vbErr::WrongNumberOfArguments, name());
    // Argument lists are kept per nesting level and reused: most built-in calls then allocate
    // nothing for their arguments.
    if (m_builtinArgs.size() <= size_t(m_builtinDepth))
        m_builtinArgs.emplace_back();
    QList<Variant> &args = m_builtinArgs[size_t(m_builtinDepth)];
    struct Level
    {
        int &depth;
        QList<Variant> &args;
        explicit Level(int &d, QList<Variant> &a) : depth(d), args(a) { ++depth; }
        ~Level()
        {
            args.clear(); // keeps the capacity unless a built-in kept the list
            --depth;
        }
    } level(m_builtinDepth, args);
    args.reserve(n);
    for (const ExprPtr &a : call.args)
        args.append(builtin.takesObjects ? eval(f, *a) : evalValue(f, *a));
    try {
        return builtin.call(args);
    } catch (const ScriptError &) {
        throw;
    } catch (const ComError &e) {
        throw ScriptError::runtime(e.number(), name());
    }
}

} // namespace vbs
