// Script errors and the language's error texts.
#include "platform/vbscript/ScriptError.h"

#include <QHash>

// Builds the script errors and finds their texts. Both factories, compile() and runtime(), take
// the text from scriptErrorText() and differ in the source they name and in the position they set.
// A compile error has its line and column from the start, while a run-time error starts with both
// at 0 and can be given a line later through setLine(). The text comes from the table here first,
// then from the platform's standard texts, and last from a fixed fallback, so a number without a
// text still gives a readable error.
ScriptError::ScriptError(long number, QString source, QString description, int line, int column)
    : ComError(number, std::move(source), std::move(description)), m_line(line), m_column(column)
{
}

ScriptError ScriptError::compile(long number, int line, int column)
{
    return ScriptError(number, scriptCompileSource, scriptErrorText(number), line, column);
}

// With number 451 and the name Items the text becomes "Object not a collection: 'Items'"; with an
// empty name the suffix is left off entirely.
ScriptError ScriptError::runtime(long number, const QString &name)
{
    QString text = scriptErrorText(number);
    if (!name.isEmpty())
        text += QStringLiteral(": '") + name + QLatin1Char('\'');
    return ScriptError(number, scriptRuntimeSource, text);
}

QString scriptErrorText(long number)
{
    // Built on the first call and shared by later ones. Numbers missing here, such as
    // SubOrFunctionNotDefined (35), are left to the platform's texts, so an entry belongs here
    // only when the platform has no text for it or a different one.
    static const QHash<long, QString> texts = {
        {scriptErr::UserInterrupt, QStringLiteral("User interrupt occurred")},
        {scriptErr::ObjectNotACollection, QStringLiteral("Object not a collection")},
        {scriptErr::SyntaxError, QStringLiteral("Syntax error")},
        {1003, QStringLiteral("Expected ':'")},
        {scriptErr::ExpectedLParen, QStringLiteral("Expected '('")},
        {scriptErr::ExpectedRParen, QStringLiteral("Expected ')'")},
        {scriptErr::ExpectedRBracket, QStringLiteral("Expected ']'")},
        {scriptErr::ExpectedIdentifier, QStringLiteral("Expected identifier")},
        {scriptErr::ExpectedEquals, QStringLiteral("Expected '='")},
        {scriptErr::ExpectedIf, QStringLiteral("Expected 'If'")},
        {scriptErr::ExpectedTo, QStringLiteral("Expected 'To'")},
        {scriptErr::ExpectedEnd, QStringLiteral("Expected 'End'")},
        {scriptErr::ExpectedFunction, QStringLiteral("Expected 'Function'")},
        {scriptErr::ExpectedSub, QStringLiteral("Expected 'Sub'")},
        {scriptErr::ExpectedThen, QStringLiteral("Expected 'Then'")},
        {scriptErr::ExpectedWend, QStringLiteral("Expected 'Wend'")},
        {scriptErr::ExpectedLoop, QStringLiteral("Expected 'Loop'")},
        {scriptErr::ExpectedNext, QStringLiteral("Expected 'Next'")},
        {scriptErr::ExpectedCase, QStringLiteral("Expected 'Case'")},
        {scriptErr::ExpectedSelect, QStringLiteral("Expected 'Select'")},
        {scriptErr::ExpectedExpression, QStringLiteral("Expected expression")},
        {scriptErr::ExpectedStatement, QStringLiteral("Expected statement")},
        {scriptErr::ExpectedEndOfStatement, QStringLiteral("Expected end of statement")},
        {scriptErr::ExpectedIntegerConstant, QStringLiteral("Expected integer constant")},
        {scriptErr::ExpectedWhileOrUntil, QStringLiteral("Expected 'While' or 'Until'")},
        {scriptErr::ExpectedWhileUntilOrEnd, QStringLiteral("Expected 'While', 'Until' or end of statement")},
        {scriptErr::InvalidNumber, QStringLiteral("Invalid number")},
        {scriptErr::InvalidCharacter, QStringLiteral("Invalid character")},
        {scriptErr::UnterminatedString, QStringLiteral("Unterminated string constant")},
        {scriptErr::InvalidExit, QStringLiteral("Invalid 'exit' statement")},
        {scriptErr::InvalidForVariable, QStringLiteral("Invalid 'for' loop control variable")},
        {scriptErr::NameRedefined, QStringLiteral("Name redefined")},
        {scriptErr::ParenthesesOnSubCall, QStringLiteral("Cannot use parentheses when calling a Sub")},
        {scriptErr::ExpectedIn, QStringLiteral("Expected 'In'")},
    };
    const auto it = texts.constFind(number);
    if (it != texts.constEnd())
        return *it;
    // The table must be asked first: the other way round, a platform text would hide the
    // language's own wording for the same number. An empty result means that the platform does not
    // know the number either.
    const QString standard = standardErrorText(number);
    return standard.isEmpty() ? QStringLiteral("Unknown runtime error") : standard;
}
