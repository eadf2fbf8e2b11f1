// Errors of the script engine: the system's error object plus the line (and, for compile
// errors, the column) of the script text where the error arose.
#pragma once

#include "platform/com/ComError.h"

class ScriptError : public ComError
{
public:
    ScriptError(long number, QString source, QString description, int line = 0, int column = 0);

    // A compile error with the language's own text for the number.
    static ScriptError compile(long number, int line, int column);
    // A run-time error with the language's own text, followed by ": 'name'" when a name is given.
    static ScriptError runtime(long number, const QString &name = QString());

    int line() const { return m_line; }     // 1-based; 0 when not known
    int column() const { return m_column; } // 1-based; 0 when not known
    void setLine(int line) { m_line = line; }

private:
    int m_line;
    int m_column;
};

// The language's text for an error number: compile errors, run-time errors whose text differs
// from the platform's, then the platform's standard texts; "Unknown runtime error" otherwise.
QString scriptErrorText(long number);

inline const QString scriptCompileSource = QStringLiteral("VBScript compilation error");
inline const QString scriptRuntimeSource = QStringLiteral("VBScript runtime error");

// Error numbers of the script language beyond the platform's common ones.
namespace scriptErr {
constexpr long OutOfMemory = 7;
constexpr long UserInterrupt = 18;
constexpr long OutOfStackSpace = 28;
constexpr long SubOrFunctionNotDefined = 35;
constexpr long InternalError = 51;
constexpr long ObjectNotACollection = 451;
constexpr long VariableUndefined = 500;
constexpr long IllegalAssignment = 501;

constexpr long SyntaxError = 1002;
constexpr long ExpectedLParen = 1005;
constexpr long ExpectedRParen = 1006;
constexpr long ExpectedRBracket = 1007;
constexpr long ExpectedIdentifier = 1010;
constexpr long ExpectedEquals = 1011;
constexpr long ExpectedIf = 1012;
constexpr long ExpectedTo = 1013;
constexpr long ExpectedEnd = 1014;
constexpr long ExpectedFunction = 1015;
constexpr long ExpectedSub = 1016;
constexpr long ExpectedThen = 1017;
constexpr long ExpectedWend = 1018;
constexpr long ExpectedLoop = 1019;
constexpr long ExpectedNext = 1020;
constexpr long ExpectedCase = 1021;
constexpr long ExpectedSelect = 1022;
constexpr long ExpectedExpression = 1023;
constexpr long ExpectedStatement = 1024;
constexpr long ExpectedEndOfStatement = 1025;
constexpr long ExpectedIntegerConstant = 1026;
constexpr long ExpectedWhileOrUntil = 1027;
constexpr long ExpectedWhileUntilOrEnd = 1028;
constexpr long InvalidNumber = 1031;
constexpr long InvalidCharacter = 1032;
constexpr long UnterminatedString = 1033;
constexpr long InvalidExit = 1039;
constexpr long InvalidForVariable = 1040;
constexpr long NameRedefined = 1041;
constexpr long ParenthesesOnSubCall = 1044;
constexpr long ExpectedIn = 1046;
} // namespace scriptErr
