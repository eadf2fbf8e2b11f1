// The parsed form of a script text: expressions, statements, procedures and the program.
// A parsed program is never changed after parsing, so one parse serves every engine reset.
#pragma once

#include "platform/com/Variant.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace vbs {

enum class Op {
    Not, Negate, Identity,
    Power, Multiply, Divide, IntDivide, Mod, Add, Subtract, Concat,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Is,
    And, Or, Xor, Eqv, Imp,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
struct Procedure;
struct ScriptModule;
struct Builtin;

// What a name that is no local slot stood for when it was last looked up from a module: a
// module's variable, a procedure, a named object, Err, a built-in constant or function, or
// nothing. The interpreter reuses it while the names scripts can see stay the same.
struct NameBinding
{
    enum class Kind { Nothing, Variable, Procedure, Object, Err, Constant, Function };
    Kind kind = Kind::Nothing;
    quint64 epoch = 0;                    // the interpreter's binding epoch; 0: never looked up
    const ScriptModule *scope = nullptr;  // the module it was looked up from
    Variant *variable = nullptr;
    bool constant = false;                // a variable declared with Const
    ScriptModule *module = nullptr;       // a procedure's module
    const Procedure *procedure = nullptr;
    const QPointer<QObject> *object = nullptr;
    const Variant *constantValue = nullptr;
    const Builtin *function = nullptr;
};

// The host member a Member expression reached, for the class of object it was last used on.
struct MemberBinding
{
    quint64 dispatch = 0;              // the HostDispatch that looked it up; 0: never looked up
    const QMetaObject *meta = nullptr; // the class
    const void *member = nullptr;      // that dispatch's entry for the member
};

struct Expr
{
    enum Kind {
        Literal, // value
        Name,    // name(args): a variable, procedure, named object or built-in
        Member,  // left.name(args) on an object
        Index,   // left(args) on the value of an expression
        Unary,   // op left
        Binary,  // left op right
    };
    Kind kind = Literal;
    int line = 0;
    int column = 0;
    Variant value;
    QString name;
    QString key;        // name in lower case
    int slot = -1;      // Name inside a procedure: its local slot, or -1
    mutable NameBinding binding; // Name that is no slot: what it stood for when last looked up
    mutable MemberBinding member; // Member: the host member it reached last
    Op op = Op::Identity;
    ExprPtr left;
    ExprPtr right;
    std::vector<ExprPtr> args;
    bool hasParens = false;     // Name/Member written with an argument list, even an empty one
    bool parenthesized = false; // written in parentheses: a value, never a variable passed by reference

    Expr() = default;
    Expr(const Expr &) = delete;
    Expr &operator=(const Expr &) = delete;
    // A long operator or member chain is a tree as deep as the chain is long: its nodes are
    // freed from an explicit list, so freeing never recurses deeper than one level.
    ~Expr()
    {
        std::vector<ExprPtr> pending;
        auto detach = [&pending](Expr &e) {
            if (e.left)
                pending.push_back(std::move(e.left));
            if (e.right)
                pending.push_back(std::move(e.right));
            for (ExprPtr &a : e.args)
                pending.push_back(std::move(a));
            e.args.clear();
        };
        detach(*this);
        while (!pending.empty()) {
            ExprPtr e = std::move(pending.back());
            pending.pop_back();
            detach(*e);
        }
    }
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct Stmt
{
    enum Kind { Assign, Call, Dim, ReDim, Const, If, Select, For, ForEach, Do, Exit, OnError };
    explicit Stmt(Kind k, int l) : kind(k), line(l) {}
    virtual ~Stmt() = default;
    Kind kind;
    int line;
};

struct AssignStmt : Stmt
{
    AssignStmt(int l) : Stmt(Assign, l) {}
    ExprPtr target;
    ExprPtr value;
    bool isSet = false;
};

struct CallStmt : Stmt
{
    CallStmt(int l) : Stmt(Call, l) {}
    ExprPtr call;
};

// Dim a, b(3), c(): arrays with constant bounds are made when the statement runs.
struct DimStmt : Stmt
{
    DimStmt(int l) : Stmt(Dim, l) {}
    struct Item
    {
        ExprPtr target; // a Name
        bool isArray = false;
        std::vector<int> bounds; // upper bounds; empty with isArray for a dynamic array
    };
    std::vector<Item> items;
};

struct ReDimStmt : Stmt
{
    ReDimStmt(int l) : Stmt(ReDim, l) {}
    struct Item
    {
        ExprPtr target; // a Name
        std::vector<ExprPtr> bounds;
    };
    bool preserve = false;
    std::vector<Item> items;
};

struct ConstStmt : Stmt
{
    ConstStmt(int l) : Stmt(Const, l) {}
    struct Item
    {
        ExprPtr target; // a Name
        ExprPtr value;
    };
    std::vector<Item> items;
};

struct IfStmt : Stmt
{
    IfStmt(int l) : Stmt(If, l) {}
    struct Branch
    {
        ExprPtr condition;
        Block body;
    };
    std::vector<Branch> branches;
    Block elseBody;
};

struct SelectStmt : Stmt
{
    SelectStmt(int l) : Stmt(Select, l) {}
    struct Test
    {
        enum Kind { Value, Range, Is };
        Kind kind = Value;
        Op op = Op::Equal; // Is
        ExprPtr low;       // Value, Range, Is
        ExprPtr high;      // Range
    };
    struct Case
    {
        std::vector<Test> tests;
        Block body;
    };
    ExprPtr selector;
    std::vector<Case> cases;
    Block elseBody;
};

struct ForStmt : Stmt
{
    ForStmt(int l) : Stmt(For, l) {}
    ExprPtr variable; // a Name
    ExprPtr from;
    ExprPtr to;
    ExprPtr step; // may be null: 1
    Block body;
};

struct ForEachStmt : Stmt
{
    ForEachStmt(int l) : Stmt(ForEach, l) {}
    ExprPtr variable; // a Name
    ExprPtr group;
    Block body;
};

// Do/Loop in all its forms, and While/Wend.
struct DoStmt : Stmt
{
    DoStmt(int l) : Stmt(Do, l) {}
    ExprPtr condition; // may be null: loop until Exit Do
    bool until = false;
    bool testAtEnd = false;
    bool wend = false; // While/Wend: an Exit Do inside leaves the enclosing Do instead
    Block body;
};

struct ExitStmt : Stmt
{
    enum Target { Do, For, Function, Sub };
    ExitStmt(int l, Target t) : Stmt(Exit, l), target(t) {}
    Target target;
};

struct OnErrorStmt : Stmt
{
    OnErrorStmt(int l, bool resume) : Stmt(OnError, l), resumeNext(resume) {}
    bool resumeNext;
};

struct Parameter
{
    QString name;
    QString key;
    bool byVal = false;
};

struct Procedure
{
    QString name;
    QString key;
    bool isFunction = false;
    bool optionExplicit = false;
    int line = 0;
    std::vector<Parameter> params;  // slots 0 .. n-1
    int resultSlot = -1;            // a function's result variable
    int slotCount = 0;
    QHash<QString, int> locals;     // declared names (parameters, result, Dim, ReDim, Const) to slots
    std::vector<bool> constSlots;   // slots declared with Const
    Block body;
};

struct Program
{
    std::vector<std::unique_ptr<Procedure>> procedures; // source order
    Block statements;                                    // module-level code
    QStringList globals;                                 // module-level declared names, lower case
    QStringList constants;                               // module-level Const names, lower case
    bool optionExplicit = false;
};

} // namespace vbs
