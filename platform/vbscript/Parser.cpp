// Recursive-descent parser of the script language.
#include "platform/vbscript/Parser.h"

#include "platform/vbscript/ScriptError.h"

namespace vbs {

namespace {

// The limit applies to one counter, m_depth, which nested blocks, one-line If bodies, expressions,
// Not chains and sign chains share. A block nested 150 deep therefore leaves 50 levels for the
// expressions inside it; the step to 201 raises the error.
constexpr int maxNesting = 200;

// Entries are in lower case because isReserved() looks up Token::key. Explicit, preserve, step,
// error and resume are left out: the parser tests for them where they have a meaning, and
// elsewhere a script can use them as ordinary names, as in "step = 2".
const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = {
        QStringLiteral("and"),     QStringLiteral("byref"),  QStringLiteral("byval"),    QStringLiteral("call"),
        QStringLiteral("case"),    QStringLiteral("class"),  QStringLiteral("const"),    QStringLiteral("dim"),
        QStringLiteral("do"),      QStringLiteral("each"),   QStringLiteral("else"),     QStringLiteral("elseif"),
        QStringLiteral("empty"),   QStringLiteral("end"),    QStringLiteral("eqv"),      QStringLiteral("erase"),
        QStringLiteral("exit"),    QStringLiteral("false"),  QStringLiteral("for"),      QStringLiteral("function"),
        QStringLiteral("get"),     QStringLiteral("goto"),   QStringLiteral("if"),       QStringLiteral("imp"),
        QStringLiteral("in"),      QStringLiteral("is"),     QStringLiteral("let"),      QStringLiteral("loop"),
        QStringLiteral("mod"),     QStringLiteral("new"),    QStringLiteral("next"),     QStringLiteral("not"),
        QStringLiteral("nothing"), QStringLiteral("null"),   QStringLiteral("on"),       QStringLiteral("option"),
        QStringLiteral("or"),      QStringLiteral("private"), QStringLiteral("property"), QStringLiteral("public"),
        QStringLiteral("redim"),   QStringLiteral("select"), QStringLiteral("set"),      QStringLiteral("stop"),
        QStringLiteral("sub"),     QStringLiteral("then"),   QStringLiteral("to"),       QStringLiteral("true"),
        QStringLiteral("until"),   QStringLiteral("wend"),   QStringLiteral("while"),    QStringLiteral("with"),
        QStringLiteral("xor"),
    };
    return words;
}

// Guards the recursion of nested blocks and expressions against stack exhaustion.
class DepthGuard
{
public:
    DepthGuard(int &depth, const Token &at) : m_depth(depth)
    {
        // When this throws, the destructor does not run and the count stays raised. That does no
        // harm, because the exception leaves parse() and destroys the parser that holds the
        // counter.
        if (++m_depth > maxNesting)
            throw ScriptError::compile(scriptErr::OutOfStackSpace, at.line, at.column);
    }
    ~DepthGuard() { --m_depth; }

private:
    int &m_depth;
};

// Binary operators from the loosest to the tightest; Not and the comparisons stand between
// And and "&", the unary signs below "*" and "/".
const std::vector<OperatorTable> &binaryLevels()
{
    // The row index is the precedence level that binaryLevel() works with, so moving or adding a
    // row changes how scripts are parsed. Operators in the same row bind equally and group from
    // the left.
    static const std::vector<OperatorTable> levels = {
        {{"imp", Op::Imp}},
        {{"eqv", Op::Eqv}},
        {{"xor", Op::Xor}},
        {{"or", Op::Or}},
        {{"and", Op::And}},
        {{"&", Op::Concat}},
        {{"+", Op::Add}, {"-", Op::Subtract}},
        {{"mod", Op::Mod}},
        {{"\\", Op::IntDivide}},
        {{"*", Op::Multiply}, {"/", Op::Divide}},
    };
    return levels;
}

// Index of the "&" row in binaryLevels(), counted from 0, and it must follow that row if the table
// changes. binaryLevel() uses it to route the operands of And through notExpr() and comparison(),
// which then come back in at this level.
constexpr size_t concatLevel = 5;

// Serves both comparison() and the "Case Is > 5" form of Select. The object operator Is stays out
// of the table, so "Case Is Is x" is rejected; comparison() tests for it separately.
const OperatorTable &comparisonOperators()
{
    static const OperatorTable ops = {
        {"=", Op::Equal}, {"<>", Op::NotEqual}, {"<", Op::Less}, {">", Op::Greater},
        {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}};
    return ops;
}

} // namespace

// The whole text is split into tokens before parsing starts, so a character the lexer rejects on
// the last line is reported ahead of a syntax error on the first. The parser lives for this one
// call, and an error leaves as a ScriptError with no partial program returned.
std::unique_ptr<Program> Parser::parse(const QString &text)
{
    Parser parser(Lexer::tokenize(text));
    return parser.program();
}

Parser::Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)), m_program(std::make_unique<Program>()) {}

// ---- tokens ----------------------------------------------------------------

const Token &Parser::peek(int ahead) const
{
    // Looking past the end yields the last token again, so callers can look ahead without a bounds
    // check. The list must not be empty, since size() - 1 would wrap around.
    const size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
    return m_tokens[i];
}

// Returns the token it steps over, so a caller can test and consume in one expression. At the last
// token the position stays put, which means a loop that consumes tokens has to stop on EndOfText
// itself. The reference points into m_tokens and outlives later calls.
const Token &Parser::next()
{
    const Token &t = m_tokens[m_pos];
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
    return t;
}

// Compares the lower-case key, so script keywords match in whatever case they are written, and the
// argument must be given in lower case. A string literal with the same text does not match,
// because its kind is not Name.
bool Parser::atKeyword(const char *keyword, int ahead) const
{
    const Token &t = peek(ahead);
    return t.kind == Token::Name && t.key == QLatin1String(keyword);
}

bool Parser::acceptKeyword(const char *keyword)
{
    if (!atKeyword(keyword))
        return false;
    next();
    return true;
}

void Parser::expectKeyword(const char *keyword, long errorNumber)
{
    if (!acceptKeyword(keyword))
        fail(errorNumber);
}

bool Parser::atOp(const char *op) const
{
    const Token &t = peek();
    return t.kind == Token::Operator && t.text == QLatin1String(op);
}

bool Parser::acceptOp(const char *op)
{
    if (!atOp(op))
        return false;
    next();
    return true;
}

void Parser::expectOp(const char *op, long errorNumber)
{
    if (!acceptOp(op))
        fail(errorNumber);
}

// Else counts as an end so that in "If a Then b Else c" the statement b stops before Else. Nothing
// is consumed. Callers for which Else is not a valid end, such as Do and Case, test for it in
// addition.
bool Parser::atStatementEnd() const
{
    const Token &t = peek();
    return t.kind == Token::EndOfStatement || t.kind == Token::EndOfText || atKeyword("else");
}

// Stricter than atStatementEnd(): Else is an error here. It consumes a single separator, and the
// end of the text passes without being consumed, so a last line needs no line break.
void Parser::expectStatementEnd()
{
    const Token &t = peek();
    if (t.kind == Token::EndOfStatement)
        next();
    else if (t.kind != Token::EndOfText)
        fail(scriptErr::ExpectedEndOfStatement);
}

void Parser::skipStatementEnds()
{
    while (peek().kind == Token::EndOfStatement)
        next();
}

bool Parser::isReserved(const Token &t) const
{
    return t.kind == Token::Name && reservedWords().contains(t.key);
}

// Does not return, and callers rely on that: they go on as if the failed check had held, and
// primary() ends in this call without a return value. The error is placed at the current token, so
// use failAt() when the offending token is already consumed.
void Parser::fail(long number) const
{
    failAt(number, peek());
}

void Parser::failAt(long number, const Token &t) const
{
    throw ScriptError::compile(number, t.line, t.column);
}

// ---- program and procedures ------------------------------------------------

std::unique_ptr<Program> Parser::program()
{
    // Each round handles one top-level item. Option and procedure() consume their own statement
    // end and continue; the other branches leave it for the check at the bottom of the loop.
    for (;;) {
        skipStatementEnds();
        if (peek().kind == Token::EndOfText)
            break;
        if (acceptKeyword("option")) {
            expectKeyword("explicit", scriptErr::ExpectedIdentifier);
            m_program->optionExplicit = true;
            expectStatementEnd();
            continue;
        }
        // The access word is consumed but not recorded in the tree. It is accepted at script level
        // only, since statement() rejects it as a reserved word inside a procedure.
        const bool access = acceptKeyword("public") || acceptKeyword("private");
        if (atKeyword("function") || atKeyword("sub")) {
            procedure();
            continue;
        }
        if (access) {
            if (atKeyword("const")) {
                constStatement(m_program->statements);
            } else {
                // "Public a, b(3)" declares like Dim.
                --m_pos;
                // The step back puts Public or Private under the cursor again, because
                // dimStatement() starts by consuming one leading keyword.
                dimStatement(m_program->statements);
            }
        } else {
            statement(m_program->statements);
        }
        expectStatementEnd();
    }
    // Copied after the whole text is read, so the option also reaches procedures that stand above
    // the Option Explicit line.
    for (auto &proc : m_program->procedures)
        proc->optionExplicit = m_program->optionExplicit;
    return std::move(m_program);
}

// Variables, constants and procedures share this one set, so "Dim f" and "Sub f" clash whichever
// comes first. Keys are lower case, which makes F and f the same name.
void Parser::declareGlobal(const QString &key, const Token &at)
{
    if (m_globalNames.contains(key))
        failAt(scriptErr::NameRedefined, at);
    m_globalNames.insert(key);
}

// Slots are handed out in order of declaration, and constSlots gets one entry for each, so the two
// must grow together. In "Function f(a, b)" followed by "Dim c", the names a, b, f and c take
// consecutive slots.
int Parser::declareLocal(const QString &key, const Token &at, bool isConst)
{
    if (m_proc->locals.contains(key))
        failAt(scriptErr::NameRedefined, at);
    const int slot = m_proc->slotCount++;
    m_proc->locals.insert(key, slot);
    m_proc->constSlots.push_back(isConst);
    return slot;
}

// m_proc decides the scope: inside a procedure the name gets a slot, at script level it goes into
// the program's list of globals. A script-level constant is entered in both globals and constants.
void Parser::declare(const Token &name, bool isConst)
{
    if (m_proc) {
        declareLocal(name.key, name, isConst);
        return;
    }
    declareGlobal(name.key, name);
    m_program->globals.append(name.key);
    if (isConst)
        m_program->constants.append(name.key);
}

// While m_proc is set, declarations become locals and nameExpr() collects the names it builds.
// Slots are filled in once the body is complete, so the steps at the end must run before m_proc is
// cleared and before ownership of the procedure moves to the program.
void Parser::procedure()
{
    const bool isFunction = atKeyword("function");
    next();
    const Token nameToken = peek();
    if (nameToken.kind != Token::Name || isReserved(nameToken))
        fail(scriptErr::ExpectedIdentifier);
    next();
    declareGlobal(nameToken.key, nameToken);

    auto proc = std::make_unique<Procedure>();
    proc->name = nameToken.text;
    proc->key = nameToken.key;
    proc->isFunction = isFunction;
    proc->line = nameToken.line;
    m_proc = proc.get();
    m_procNames.clear();

    if (acceptOp("(")) {
        if (!atOp(")")) {
            commaSeparated([&] {
                Parameter p;
                if (acceptKeyword("byval"))
                    p.byVal = true;
                else
                    acceptKeyword("byref");
                const Token t = peek();
                if (t.kind != Token::Name || isReserved(t))
                    fail(scriptErr::ExpectedIdentifier);
                next();
                if (acceptOp("("))
                    expectOp(")", scriptErr::ExpectedRParen); // an array parameter
                p.name = t.text;
                p.key = t.key;
                // Parameters are declared first and in order, so they take the first slots. The
                // same name twice in the list raises NameRedefined here.
                declareLocal(t.key, t);
                proc->params.push_back(p);
            });
        }
        expectOp(")", scriptErr::ExpectedRParen);
    }
    if (isFunction)
        proc->resultSlot = declareLocal(proc->key, nameToken);
    expectStatementEnd();

    proc->body = block({"end"});
    expectKeyword("end", scriptErr::ExpectedEnd);
    expectKeyword(isFunction ? "function" : "sub", isFunction ? scriptErr::ExpectedFunction : scriptErr::ExpectedSub);
    expectStatementEnd();

    // Dim anywhere in a procedure declares for the whole procedure, so names resolve at its end.
    for (Expr *e : m_procNames)
        e->slot = proc->locals.value(e->key, -1);
    m_procNames.clear();
    m_proc = nullptr;
    m_program->procedures.push_back(std::move(proc));
}

// ---- statements ------------------------------------------------------------

Block Parser::block(std::initializer_list<const char *> terminators)
{
    DepthGuard guard(m_depth, peek());
    Block out;
    for (;;) {
        skipStatementEnds();
        if (peek().kind == Token::EndOfText)
            return out;
        for (const char *t : terminators) {
            if (atKeyword(t))
                return out;
        }
        statement(out);
        expectStatementEnd();
    }
}

// Parses one statement and leaves its end unconsumed, because blocks and one-line If bodies treat
// that end differently. A reserved word with no branch of its own, such as a stray Loop or Next,
// is refused before assignOrCall() could take it for a name.
void Parser::statement(Block &out)
{
    const Token &t = peek();
    if (t.kind != Token::Name)
        fail(scriptErr::ExpectedStatement);
    const QString key = t.key;
    if (key == QLatin1String("dim"))
        dimStatement(out);
    else if (key == QLatin1String("redim"))
        reDimStatement(out);
    else if (key == QLatin1String("const"))
        constStatement(out);
    else if (key == QLatin1String("set")) {
        next();
        assignment(out, true);
    } else if (key == QLatin1String("let")) {
        next();
        assignment(out, false);
    } else if (key == QLatin1String("call"))
        callStatement(out);
    else if (key == QLatin1String("if"))
        ifStatement(out);
    else if (key == QLatin1String("select"))
        selectStatement(out);
    else if (key == QLatin1String("for"))
        forStatement(out);
    else if (key == QLatin1String("do"))
        doStatement(out);
    else if (key == QLatin1String("while"))
        whileStatement(out);
    else if (key == QLatin1String("exit"))
        exitStatement(out);
    else if (key == QLatin1String("on"))
        onErrorStatement(out);
    else if (isReserved(t))
        fail(scriptErr::ExpectedStatement);
    else
        assignOrCall(out);
}

void Parser::commaSeparated(const std::function<void()> &item)
{
    for (;;) {
        item();
        if (!acceptOp(","))
            break;
    }
}

// The callback runs after the name is consumed, so it can read what belongs to that name, such as
// the bounds in "a(3)" or the "= 5" of a constant, before the next comma is looked for.
void Parser::nameList(const std::function<void(const Token &)> &each)
{
    commaSeparated([&] {
        const Token t = peek();
        if (t.kind != Token::Name || isReserved(t))
            fail(scriptErr::ExpectedIdentifier);
        next();
        each(t);
    });
}

void Parser::dimStatement(Block &out)
{
    auto stmt = std::make_unique<DimStmt>(peek().line);
    next(); // Dim, Public or Private
    nameList([&](const Token &t) {
        DimStmt::Item item;
        item.target = nameExpr(t);
        declare(t);
        if (acceptOp("(")) {
            item.isArray = true;
            if (!atOp(")")) {
                commaSeparated([&] {
                    // A bound has to be a single integer literal token, so a variable or a decimal
                    // number is refused. "Dim a(2, 3)" gives the bounds 2 and 3, while "Dim a()"
                    // sets isArray and leaves the list empty.
                    const Token &b = peek();
                    if (b.kind != Token::Literal || !b.value.isNumericType() || b.value.type() == Variant::Double)
                        fail(scriptErr::ExpectedIntegerConstant);
                    item.bounds.push_back(b.value.toLong());
                    next();
                });
            }
            expectOp(")", scriptErr::ExpectedRParen);
        }
        stmt->items.push_back(std::move(item));
    });
    out.push_back(std::move(stmt));
}

void Parser::reDimStatement(Block &out)
{
    auto stmt = std::make_unique<ReDimStmt>(peek().line);
    next();
    stmt->preserve = acceptKeyword("preserve");
    nameList([&](const Token &t) {
        ReDimStmt::Item item;
        item.target = nameExpr(t);
        // ReDim declares a name that is not declared yet.
        if (m_proc ? !m_proc->locals.contains(t.key) : !m_globalNames.contains(t.key))
            declare(t);
        expectOp("(", scriptErr::ExpectedLParen);
        // Unlike in Dim, bounds are full expressions kept in the tree, so "ReDim a(n + 1)" is
        // accepted. The parentheses are required and must hold at least one bound.
        commaSeparated([&] { item.bounds.push_back(expression()); });
        expectOp(")", scriptErr::ExpectedRParen);
        stmt->items.push_back(std::move(item));
    });
    out.push_back(std::move(stmt));
}

void Parser::constStatement(Block &out)
{
    auto stmt = std::make_unique<ConstStmt>(peek().line);
    next();
    nameList([&](const Token &t) {
        ConstStmt::Item item;
        item.target = nameExpr(t);
        declare(t, true);
        expectOp("=", scriptErr::ExpectedEquals);
        item.value = expression();
        stmt->items.push_back(std::move(item));
    });
    out.push_back(std::move(stmt));
}

// Used for Set and Let, whose keyword statement() has already consumed. The target is read with
// chain() and not expression(), which would take the "=" as a comparison.
void Parser::assignment(Block &out, bool isSet)
{
    auto stmt = std::make_unique<AssignStmt>(peek().line);
    stmt->isSet = isSet;
    stmt->target = chain();
    expectOp("=", scriptErr::ExpectedEquals);
    stmt->value = expression();
    out.push_back(std::move(stmt));
}

// With Call, the parentheses are the argument list, so "Call f(a, b)" is accepted, and a lone
// argument is not marked as parenthesized the way assignOrCall() marks it.
void Parser::callStatement(Block &out)
{
    auto stmt = std::make_unique<CallStmt>(peek().line);
    next();
    stmt->call = chain();
    if (!atStatementEnd())
        fail(scriptErr::ExpectedEndOfStatement);
    out.push_back(std::move(stmt));
}

// A statement that starts with a name: "target = value", "Name args" or "Name(arg)".
void Parser::assignOrCall(Block &out)
{
    const int line = peek().line;
    ExprPtr target = chain();
    // The first "=" after the leading chain assigns and later ones compare: "x = y = 1" stores the
    // result of y = 1 in x. In "Show a = 1" the chain ends at Show, so the "=" becomes part of the
    // argument.
    if (acceptOp("=")) {
        auto stmt = std::make_unique<AssignStmt>(line);
        stmt->target = std::move(target);
        stmt->value = expression();
        out.push_back(std::move(stmt));
        return;
    }
    auto stmt = std::make_unique<CallStmt>(line);
    if (atStatementEnd()) {
        // An Index target such as "a(1)(2)" skips this check, since its last parentheses index a
        // result and are not the argument list of a name. For "Show(a, b)" the error points at the
        // opening parenthesis.
        if (target->kind != Expr::Index && target->hasParens) {
            if (target->args.size() > 1)
                failAt(scriptErr::ParenthesesOnSubCall, m_tokens[m_lastArgsStart]);
            // "Name(arg)" passes the argument as a value, as a parenthesized expression.
            if (target->args.size() == 1)
                target->args.front()->parenthesized = true;
        }
        stmt->call = std::move(target);
        out.push_back(std::move(stmt));
        return;
    }
    // Arguments without parentheses follow; an argument list read as part of the name was
    // the start of the first argument ("Name (a) + 1, b"), so read it again as such.
    if (target->kind == Expr::Index)
        fail(scriptErr::ExpectedEndOfStatement);
    // For "Show (a) + 1, b" the chain has already read "(a)" as arguments. The position returns to
    // "(" and the list is parsed again, giving the arguments (a) + 1 and b.
    if (target->hasParens) {
        m_pos = m_lastArgsStart;
        // Clearing the arguments below destroys their nodes, and m_procNames holds raw pointers to
        // the names among them. Those entries must go first, or procedure() would write slots
        // through dangling pointers. The second reading registers the names again.
        m_procNames.resize(std::min(m_procNames.size(), m_lastArgsNames));
        target->args.clear();
        target->hasParens = false;
    }
    commaSeparated([&] { target->args.push_back(expression()); });
    if (!atStatementEnd())
        fail(scriptErr::ExpectedEndOfStatement);
    stmt->call = std::move(target);
    out.push_back(std::move(stmt));
}

void Parser::ifStatement(Block &out)
{
    auto stmt = std::make_unique<IfStmt>(peek().line);
    next();
    IfStmt::Branch first;
    first.condition = expression();
    expectKeyword("then", scriptErr::ExpectedThen);
    const Token &after = peek();
    // What follows Then decides the form: a line end or the end of the text starts a block closed
    // by End If. A colon does not count as a line end, so "If a Then : b" is still the one-line
    // form.
    const bool blockForm = after.kind == Token::EndOfText || (after.kind == Token::EndOfStatement && !after.colon);
    if (!blockForm) {
        singleLineStatements(first.body);
        stmt->branches.push_back(std::move(first));
        // The body stopped in front of Else without consuming it. In "If a Then If b Then x Else
        // y" the inner If gets here first, so the Else belongs to it.
        if (acceptKeyword("else"))
            singleLineStatements(stmt->elseBody);
        out.push_back(std::move(stmt));
        return;
    }
    first.body = block({"elseif", "else", "end"});
    stmt->branches.push_back(std::move(first));
    for (;;) {
        if (acceptKeyword("elseif")) {
            IfStmt::Branch branch;
            branch.condition = expression();
            expectKeyword("then", scriptErr::ExpectedThen);
            branch.body = block({"elseif", "else", "end"});
            stmt->branches.push_back(std::move(branch));
        } else if (acceptKeyword("else")) {
            // After Else the body runs up to End, so a second Else or a later ElseIf is refused as
            // a statement. "Else If c Then" as two words opens a nested If that needs its own End
            // If.
            stmt->elseBody = block({"end"});
            expectKeyword("end", scriptErr::ExpectedEnd);
            expectKeyword("if", scriptErr::ExpectedIf);
            break;
        } else {
            expectKeyword("end", scriptErr::ExpectedEnd);
            expectKeyword("if", scriptErr::ExpectedIf);
            break;
        }
    }
    out.push_back(std::move(stmt));
}

// The statements of a one-line If: separated by ":", ended by Else or the line end.
void Parser::singleLineStatements(Block &out)
{
    DepthGuard guard(m_depth, peek());
    for (;;) {
        const Token &t = peek();
        if (t.kind == Token::EndOfText || (t.kind == Token::EndOfStatement && !t.colon) || atKeyword("else"))
            return;
        if (t.kind == Token::EndOfStatement) {
            next();
            continue;
        }
        statement(out);
        if (!atStatementEnd())
            fail(scriptErr::ExpectedEndOfStatement);
    }
}

void Parser::selectStatement(Block &out)
{
    auto stmt = std::make_unique<SelectStmt>(peek().line);
    next();
    expectKeyword("case", scriptErr::ExpectedCase);
    stmt->selector = expression();
    expectStatementEnd();
    for (;;) {
        skipStatementEnds();
        if (acceptKeyword("case")) {
            // Case Else has to be the last case: its body ends only at End, so a Case after it is
            // refused by statement().
            if (acceptKeyword("else")) {
                stmt->elseBody = block({"end"});
                expectKeyword("end", scriptErr::ExpectedEnd);
                expectKeyword("select", scriptErr::ExpectedSelect);
                break;
            }
            SelectStmt::Case c;
            // "Case 1, 3 To 5, Is > 9" gives three tests: one with low 1, a Range with low 3 and
            // high 5, and an Is test with the operator Greater and low 9.
            commaSeparated([&] {
                SelectStmt::Test test;
                if (acceptKeyword("is")) {
                    const Op *op = matchOperator(comparisonOperators());
                    if (!op)
                        fail(scriptErr::ExpectedExpression);
                    // matchOperator() only looks at the token, so the operator is consumed here.
                    // The pointer it returned stays valid, as it points into a static table.
                    next();
                    test.op = *op;
                    test.kind = SelectStmt::Test::Is;
                    test.low = expression();
                } else {
                    test.low = expression();
                    if (acceptKeyword("to")) {
                        test.kind = SelectStmt::Test::Range;
                        test.high = expression();
                    }
                }
                c.tests.push_back(std::move(test));
            });
            // The end is checked but left for block() to skip. Else needs its own test because
            // atStatementEnd() accepts it.
            if (!atStatementEnd() || atKeyword("else"))
                fail(scriptErr::ExpectedEndOfStatement);
            c.body = block({"case", "end"});
            stmt->cases.push_back(std::move(c));
        } else if (acceptKeyword("end")) {
            expectKeyword("select", scriptErr::ExpectedSelect);
            break;
        } else {
            fail(peek().kind == Token::EndOfText ? scriptErr::ExpectedEnd : scriptErr::ExpectedCase);
        }
    }
    out.push_back(std::move(stmt));
}

// The loop variable must be a plain name. "For a(1) = ..." or "For o.x = ..." fails with
// InvalidForVariable, where a general chain would have accepted it.
ExprPtr Parser::variableName(long errorNumber)
{
    const Token &t = peek();
    if (t.kind != Token::Name || isReserved(t))
        fail(errorNumber);
    ExprPtr e = nameExpr(next());
    if (atOp("(") || atOp("."))
        fail(scriptErr::InvalidForVariable);
    return e;
}

void Parser::forStatement(Block &out)
{
    const int line = peek().line;
    next();
    if (acceptKeyword("each")) {
        auto stmt = std::make_unique<ForEachStmt>(line);
        stmt->variable = variableName(scriptErr::ExpectedIdentifier);
        expectKeyword("in", scriptErr::ExpectedIn);
        stmt->group = expression();
        expectStatementEnd();
        // m_loops tells exitStatement() which loops surround it, so the entry covers just the
        // body. For Each and the counting For push the same kind, and Exit For serves both.
        m_loops.push_back(ExitStmt::For);
        stmt->body = block({"next"});
        m_loops.pop_back();
        expectKeyword("next", scriptErr::ExpectedNext);
        if (peek().kind == Token::Name && !isReserved(peek()))
            next();
        out.push_back(std::move(stmt));
        return;
    }
    auto stmt = std::make_unique<ForStmt>(line);
    stmt->variable = variableName(scriptErr::ExpectedIdentifier);
    expectOp("=", scriptErr::ExpectedEquals);
    stmt->from = expression();
    expectKeyword("to", scriptErr::ExpectedTo);
    stmt->to = expression();
    // Step is not a reserved word, yet it ends the To expression, because a name cannot directly
    // follow a complete operand. Without it, stmt->step is left unset.
    if (acceptKeyword("step"))
        stmt->step = expression();
    expectStatementEnd();
    m_loops.push_back(ExitStmt::For);
    stmt->body = block({"next"});
    m_loops.pop_back();
    expectKeyword("next", scriptErr::ExpectedNext);
    if (peek().kind == Token::Name && !isReserved(peek()))
        next();
    out.push_back(std::move(stmt));
}

void Parser::doStatement(Block &out)
{
    auto stmt = std::make_unique<DoStmt>(peek().line);
    next();
    if (atKeyword("while") || atKeyword("until")) {
        stmt->until = next().key == QLatin1String("until");
        stmt->condition = expression();
    }
    if (!atStatementEnd() || atKeyword("else"))
        fail(scriptErr::ExpectedWhileUntilOrEnd);
    expectStatementEnd();
    m_loops.push_back(ExitStmt::Do);
    stmt->body = block({"loop"});
    m_loops.pop_back();
    expectKeyword("loop", scriptErr::ExpectedLoop);
    if (atKeyword("while") || atKeyword("until")) {
        // The condition may stand after Do or after Loop but not at both places. With neither,
        // condition stays null; testAtEnd is set just for the form after Loop.
        if (stmt->condition)
            fail(scriptErr::ExpectedEndOfStatement);
        stmt->until = next().key == QLatin1String("until");
        stmt->condition = expression();
        stmt->testAtEnd = true;
    }
    out.push_back(std::move(stmt));
}

// Reuses DoStmt, with the wend flag to tell the two apart. Nothing is pushed on m_loops, so an
// Exit Do in the body is valid only if a Do loop encloses the While.
void Parser::whileStatement(Block &out)
{
    auto stmt = std::make_unique<DoStmt>(peek().line);
    next();
    stmt->condition = expression();
    stmt->wend = true;
    expectStatementEnd();
    stmt->body = block({"wend"});
    expectKeyword("wend", scriptErr::ExpectedWend);
    out.push_back(std::move(stmt));
}

void Parser::exitStatement(Block &out)
{
    const Token at = next();
    // The whole stack is searched and not just the innermost loop, so Exit Do inside a For that
    // itself stands in a Do is accepted.
    auto inLoop = [&](ExitStmt::Target kind) { return std::find(m_loops.begin(), m_loops.end(), kind) != m_loops.end(); };
    ExitStmt::Target target = ExitStmt::Do;
    bool valid = false;
    if (atKeyword("do")) {
        valid = inLoop(ExitStmt::Do);
    } else if (atKeyword("for")) {
        target = ExitStmt::For;
        valid = inLoop(ExitStmt::For);
    } else if (atKeyword("function")) {
        target = ExitStmt::Function;
        valid = m_proc && m_proc->isFunction;
    } else if (atKeyword("sub")) {
        target = ExitStmt::Sub;
        valid = m_proc && !m_proc->isFunction;
    }
    // A missing or unknown word after Exit ends up here as well, since valid starts as false. The
    // error is placed at the Exit keyword, which is why that token was kept.
    if (!valid)
        failAt(scriptErr::InvalidExit, at);
    next();
    out.push_back(std::make_unique<ExitStmt>(at.line, target));
}

void Parser::onErrorStatement(Block &out)
{
    const int line = next().line;
    expectKeyword("error", scriptErr::SyntaxError);
    if (acceptKeyword("resume")) {
        expectKeyword("next", scriptErr::SyntaxError);
        out.push_back(std::make_unique<OnErrorStmt>(line, true));
        return;
    }
    expectKeyword("goto", scriptErr::SyntaxError);
    const Token &zero = peek();
    // GoTo takes the number zero and no label. The test is on the value, so a literal written as
    // 0.0 passes too.
    if (zero.kind != Token::Literal || !zero.value.isNumericType() || zero.value.toDouble() != 0)
        fail(scriptErr::SyntaxError);
    next();
    out.push_back(std::make_unique<OnErrorStmt>(line, false));
}

// ---- expressions -----------------------------------------------------------

ExprPtr Parser::binary(Op op, ExprPtr left, ExprPtr right, const Token &at)
{
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Binary;
    e->op = op;
    e->line = at.line;
    e->column = at.column;
    e->left = std::move(left);
    e->right = std::move(right);
    return e;
}

// Accepts word operators such as mod by their lower-case key and symbols by their text. It returns
// a pointer into the table, so the table must outlive its use, as the static ones here do; the
// token is not consumed.
const Op *Parser::matchOperator(const OperatorTable &table) const
{
    const Token &t = peek();
    for (const auto &[text, op] : table) {
        if ((t.kind == Token::Operator && t.text == QLatin1String(text)) || (t.kind == Token::Name && t.key == QLatin1String(text)))
            return &op;
    }
    return nullptr;
}

ExprPtr Parser::expression()
{
    DepthGuard guard(m_depth, peek());
    return binaryLevel(0);
}

// Reads one operand from the next tighter level, then folds operators of its own level to the
// left: "10 - 4 - 3" becomes (10 - 4) - 3. For "1 + 2 * 3", the "+" level asks for its right
// operand, and the "*" level below returns 2 * 3 as a whole.
ExprPtr Parser::binaryLevel(size_t level)
{
    // Two levels do not simply go one down: And, at index 4, takes its operands from notExpr(),
    // and the last row, at index 9, takes them from unary().
    auto operand = [&] {
        if (level + 1 == concatLevel)
            return notExpr();
        if (level + 1 == binaryLevels().size())
            return unary();
        return binaryLevel(level + 1);
    };
    ExprPtr e = operand();
    while (const Op *op = matchOperator(binaryLevels()[level])) {
        const Token at = next();
        e = binary(*op, std::move(e), operand(), at);
    }
    return e;
}

// Not covers a whole comparison, so "Not a = b" means Not (a = b), while "Not a And b" means (Not
// a) And b. The recursion for "Not Not a" bypasses expression(), hence the guard of its own.
ExprPtr Parser::notExpr()
{
    if (atKeyword("not")) {
        DepthGuard guard(m_depth, peek());
        const Token at = next();
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Unary;
        e->op = Op::Not;
        e->line = at.line;
        e->column = at.column;
        e->left = notExpr();
        return e;
    }
    return comparison();
}

// Comparisons share one level and group from the left: "a = b = c" compares the result of a = b
// with c. Both sides start at the "&" level, so "a & b = c" compares the joined text.
ExprPtr Parser::comparison()
{
    ExprPtr e = binaryLevel(concatLevel);
    for (;;) {
        const Token at = peek();
        Op op;
        if (atKeyword("is"))
            op = Op::Is;
        else if (const Op *found = matchOperator(comparisonOperators()))
            op = *found;
        else
            return e;
        next();
        e = binary(op, std::move(e), binaryLevel(concatLevel), at);
    }
}

// Unary minus binds looser than "^" (-2 ^ 2 is -4) and tighter than "*".
ExprPtr Parser::unary()
{
    if (atOp("-") || atOp("+")) {
        DepthGuard guard(m_depth, peek());
        const Token at = next();
        // Recursing before looking at "^" lets power() take "2 ^ 2" first, so the sign applies to
        // the result. A unary plus leaves no node behind.
        ExprPtr operand = unary();
        if (at.text == QLatin1String("+"))
            return operand;
        // A negative number written as such stays a literal (it keeps the literal's comparison rule).
        if (operand->kind == Expr::Literal && operand->value.isNumericType()) {
            operand->value = Variant::negate(operand->value);
            return operand;
        }
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Unary;
        e->op = Op::Negate;
        e->line = at.line;
        e->column = at.column;
        e->left = std::move(operand);
        return e;
    }
    return power();
}

// Groups from the left: "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2, which is 64 and not 512.
ExprPtr Parser::power()
{
    ExprPtr e = primary();
    while (atOp("^")) {
        const Token at = next();
        e = binary(Op::Power, std::move(e), powerOperand(), at);
    }
    return e;
}

// Allows a sign directly after "^", as in "2 ^ -1". The sign covers just the next primary, so "2 ^
// -3 ^ 2" is (2 ^ -3) ^ 2, whereas unary() would have drawn the second power under the sign.
ExprPtr Parser::powerOperand()
{
    if (atOp("-") || atOp("+")) {
        DepthGuard guard(m_depth, peek());
        const Token at = next();
        ExprPtr operand = powerOperand();
        if (at.text == QLatin1String("+"))
            return operand;
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Unary;
        e->op = Op::Negate;
        e->line = at.line;
        e->column = at.column;
        e->left = std::move(operand);
        return e;
    }
    return primary();
}

ExprPtr Parser::primary()
{
    const Token &t = peek();
    if (t.kind == Token::Literal) {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Literal;
        e->value = t.value;
        e->line = t.line;
        e->column = t.column;
        next();
        return e;
    }
    if (atOp("(")) {
        next();
        ExprPtr e = expression();
        expectOp(")", scriptErr::ExpectedRParen);
        // The flag keeps "(a)" distinct from "a" although no node is added for the parentheses;
        // assignOrCall() sets the same flag for "Name(arg)".
        e->parenthesized = true;
        return postfix(std::move(e));
    }
    if (t.kind == Token::Name) {
        auto literal = [&](const Variant &v) {
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Literal;
            e->value = v;
            e->line = t.line;
            e->column = t.column;
            next();
            return e;
        };
        if (t.key == QLatin1String("true"))
            return literal(Variant(true));
        if (t.key == QLatin1String("false"))
            return literal(Variant(false));
        if (t.key == QLatin1String("empty"))
            return literal(Variant());
        if (t.key == QLatin1String("null"))
            return literal(Variant::null());
        if (t.key == QLatin1String("nothing"))
            return literal(Variant(static_cast<QObject *>(nullptr)));
        // Lets Not stand as the right operand of a tighter operator, as in "a = Not b". It then
        // takes the whole comparison that follows: "a = Not b = c" is read as a = (Not (b = c)).
        if (t.key == QLatin1String("not"))
            return notExpr();
        if (isReserved(t))
            fail(scriptErr::ExpectedExpression);
        return postfix(nameExpr(next()));
    }
    fail(scriptErr::ExpectedExpression);
}

// Member access and argument lists after an operand: a.b(1).c(2)(3).
ExprPtr Parser::postfix(ExprPtr e)
{
    // Remembers where the outermost argument list starts, for assignOrCall to read it again.
    auto arguments = [this](Expr &target) {
        // Both positions are taken before the list is read but stored after it. Nested calls in
        // the arguments overwrite the members meanwhile, so for "f(g(1))" the stored start is that
        // of f's list.
        const size_t start = m_pos;
        const size_t names = m_procNames.size();
        target.args = argumentList();
        target.hasParens = true;
        m_lastArgsStart = start;
        m_lastArgsNames = names;
    };
    if (e->kind == Expr::Name && atOp("("))
        arguments(*e);
    for (;;) {
        if (atOp(".")) {
            next();
            const Token &m = peek();
            // Reserved words are allowed after the dot, since just the token kind is checked:
            // "x.end" is a member access.
            if (m.kind != Token::Name)
                fail(scriptErr::ExpectedIdentifier);
            auto member = std::make_unique<Expr>();
            member->kind = Expr::Member;
            member->name = m.text;
            member->key = m.key;
            member->line = m.line;
            member->column = m.column;
            member->left = std::move(e);
            next();
            if (atOp("("))
                arguments(*member);
            e = std::move(member);
        } else if (atOp("(")) {
            auto index = std::make_unique<Expr>();
            index->kind = Expr::Index;
            index->line = peek().line;
            index->column = peek().column;
            arguments(*index);
            index->left = std::move(e);
            e = std::move(index);
        } else {
            return e;
        }
    }
}

// Reads what can stand at the start of a statement: a name with members and argument lists, but no
// literal, parenthesis or operator. That keeps a following "=" or argument untouched for the
// caller.
ExprPtr Parser::chain()
{
    const Token &t = peek();
    if (t.kind != Token::Name || isReserved(t))
        fail(scriptErr::ExpectedStatement);
    return postfix(nameExpr(next()));
}

ExprPtr Parser::nameExpr(const Token &t)
{
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Name;
    e->name = t.text;
    e->key = t.key;
    e->line = t.line;
    e->column = t.column;
    // The raw pointer stays valid while the owning ExprPtr is moved through the tree, because the
    // node itself does not move. At the end of the procedure it receives its slot, or -1 if the
    // name is not a local. Code that discards a parsed name must remove its entry here first.
    if (m_proc)
        m_procNames.push_back(e.get());
    return e;
}

// Consumes both parentheses. "()" gives an empty list, and postfix() sets hasParens so that "f()"
// can still be told from "f". After a comma an expression is required.
std::vector<ExprPtr> Parser::argumentList()
{
    std::vector<ExprPtr> args;
    expectOp("(", scriptErr::ExpectedLParen);
    if (acceptOp(")"))
        return args;
    commaSeparated([&] { args.push_back(expression()); });
    expectOp(")", scriptErr::ExpectedRParen);
    return args;
}

} // namespace vbs
