// The one error type of the system: a number, a source and a description,
// with the source trail that each named member extends when it re-raises.
#pragma once

#include <QString>
#include <exception>
#include <string>
#include <utility>

class ComError : public std::exception
{
public:
    ComError(long number, QString source, QString description);
    // An error with the standard description of a run-time error number.
    static ComError standard(long number, const QString &source = QStringLiteral("Kavogen"));

    long number() const { return m_number; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.c_str(); }

    // What a database driver said, for an error that comes from one: the SQLSTATE of its first
    // diagnostic record and the database's own error number (empty and 0 for any other error).
    // Decisions about a failed statement are taken on these, never on the description's words.
    const QString &sqlState() const { return m_sqlState; }
    long nativeError() const { return m_nativeError; }
    void setDriverAnswer(const QString &sqlState, long nativeError);
    // The same error, the driver's answer included, with another description.
    ComError withDescription(const QString &description) const;

    // Appends " Module.Procedure" to the source: the trail of where the error passed.
    void appendSource(const QString &procedure);

private:
    long m_number;
    QString m_source;
    QString m_description;
    QString m_sqlState;
    long m_nativeError = 0;
    std::string m_what;
};

// The standard description of a run-time or provider error number ("Subscript out of range" …),
// or an empty text for numbers that have none.
QString standardErrorText(long number);

// Common run-time error numbers.
namespace vbErr {
constexpr long InvalidProcedureCall = 5;
constexpr long Overflow = 6;
constexpr long SubscriptOutOfRange = 9;
constexpr long DivisionByZero = 11;
constexpr long TypeMismatch = 13;
constexpr long InternalError = 51;
constexpr long ObjectVariableNotSet = 91;
constexpr long InvalidUseOfNull = 94;
constexpr long ObjectRequired = 424;
constexpr long CantCreateObject = 429;
constexpr long MemberNotSupported = 438;
constexpr long WrongNumberOfArguments = 450;
constexpr long DuplicateKey = 457;
constexpr long Unspecified = -2147467259;
} // namespace vbErr

// Runs body; an error leaving it gets " procedure" appended to its source and is raised again.
// Errors that are not ComError become ComError with the unspecified-error number.
template <class Body>
auto withTrail(const QString &procedure, Body &&body) -> decltype(body())
{
    try {
        return std::forward<Body>(body)();
    } catch (ComError &e) {
        e.appendSource(procedure);
        throw;
    } catch (const std::exception &e) {
        ComError wrapped(vbErr::Unspecified, QStringLiteral("Kavogen"), QString::fromUtf8(e.what()));
        wrapped.appendSource(procedure);
        throw wrapped;
    }
}

// The text of the standard error box that window handlers show.
QString errorBoxText(const QString &function, const QString &module, const ComError &error);
