// Reads script text into a Program: procedures in source order and the module-level code.
#pragma once

#include "platform/vbscript/Ast.h"
#include "platform/vbscript/Lexer.h"

#include <QSet>

#include <functional>

namespace vbs {

// Operators of one precedence level: the spelling (a symbol or a lower-case keyword) and the operator.
using OperatorTable = std::vector<std::pair<const char *, Op>>;

class Parser
{
public:
    // Throws ScriptError with a compile error number, line and column on the first fault.
    static std::unique_ptr<Program> parse(const QString &text);

private:
    explicit Parser(std::vector<Token> tokens);

    std::unique_ptr<Program> program();
    void procedure();
    void declareGlobal(const QString &key, const Token &at);
    int declareLocal(const QString &key, const Token &at, bool isConst = false);
    void declare(const Token &name, bool isConst = false);

    void commaSeparated(const std::function<void()> &item);
    void nameList(const std::function<void(const Token &)> &each);
    Block block(std::initializer_list<const char *> terminators);
    void statement(Block &out);
    void dimStatement(Block &out);
    void reDimStatement(Block &out);
    void constStatement(Block &out);
    void assignment(Block &out, bool isSet);
    void callStatement(Block &out);
    void assignOrCall(Block &out);
    void ifStatement(Block &out);
    void singleLineStatements(Block &out);
    void selectStatement(Block &out);
    void forStatement(Block &out);
    void doStatement(Block &out);
    void whileStatement(Block &out);
    void exitStatement(Block &out);
    void onErrorStatement(Block &out);

    ExprPtr expression();
    ExprPtr binaryLevel(size_t level);
    ExprPtr notExpr();
    ExprPtr comparison();
    ExprPtr unary();
    ExprPtr power();
    ExprPtr powerOperand();
    ExprPtr primary();
    ExprPtr postfix(ExprPtr base);
    ExprPtr chain();
    ExprPtr nameExpr(const Token &t);
    ExprPtr variableName(long errorNumber);
    std::vector<ExprPtr> argumentList();
    ExprPtr binary(Op op, ExprPtr left, ExprPtr right, const Token &at);

    const Token &peek(int ahead = 0) const;
    const Token &next();
    bool atKeyword(const char *keyword, int ahead = 0) const;
    bool acceptKeyword(const char *keyword);
    void expectKeyword(const char *keyword, long errorNumber);
    bool atOp(const char *op) const;
    bool acceptOp(const char *op);
    void expectOp(const char *op, long errorNumber);
    const Op *matchOperator(const OperatorTable &table) const;
    bool atStatementEnd() const;
    void expectStatementEnd();
    void skipStatementEnds();
    bool isReserved(const Token &t) const;
    [[noreturn]] void fail(long number) const;
    [[noreturn]] void failAt(long number, const Token &t) const;

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    std::unique_ptr<Program> m_program;
    QSet<QString> m_globalNames;
    Procedure *m_proc = nullptr;
    std::vector<Expr *> m_procNames;      // Name nodes of the current procedure, resolved to slots at its end
    std::vector<ExitStmt::Target> m_loops; // enclosing Do and For loops (While/Wend adds neither)
    size_t m_lastArgsStart = 0;           // token index of the last argument list of chain()
    size_t m_lastArgsNames = 0;           // m_procNames size before that argument list
    int m_depth = 0;
};

} // namespace vbs
