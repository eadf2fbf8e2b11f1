// Error object, standard run-time error texts and the error-box text.
#include "platform/com/ComError.h"

#include "platform/com/VbConstants.h"

#include <QHash>

// Carries a failure as a number, a source and a description, and turns it into text for logs and
// for the error box. An error is built either from explicit texts or from a number looked up in
// the table of standard texts. While it travels up, withTrail lengthens its source through
// appendSource, so the source ends up listing the procedures passed, innermost first. The text for
// what() is stored rather than built on demand, so the constructor and appendSource each compose
// it.
ComError::ComError(long number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    // Reads the members, not the parameters: source and description were moved from in the
    // initializer list.
    m_what = (QString::number(number) + QLatin1String(" (") + m_source + QLatin1String("): ") + m_description)
                 .toStdString();
}

ComError ComError::standard(long number, const QString &source)
{
    // A number without a standard text still gives a usable error; only its description is empty.
    return ComError(number, source, standardErrorText(number));
}

// Leaves the what() text alone, since neither value appears in it.
void ComError::setDriverAnswer(const QString &sqlState, long nativeError)
{
    m_sqlState = sqlState;
    m_nativeError = nativeError;
}

ComError ComError::withDescription(const QString &description) const
{
    ComError changed(m_number, m_source, description);
    // The constructor starts with an empty SQLSTATE and native error 0, so both must be carried
    // over or decisions based on them would fail on the copy.
    changed.setDriverAnswer(m_sqlState, m_nativeError);
    return changed;
}

void ComError::appendSource(const QString &procedure)
{
    m_source += QLatin1Char(' ') + procedure;
    // Without this rebuild what() would keep the old trail. Number 9 from "Kavogen", passed
    // "Main.Run", now reads "9 (Kavogen Main.Run): Subscript out of range". A pointer taken from
    // what() earlier may no longer be valid.
    m_what = (QString::number(m_number) + QLatin1String(" (") + m_source + QLatin1String("): ") + m_description)
                 .toStdString();
}

QString standardErrorText(long number)
{
    // Built once, on the first call, and only read afterwards.
    static const QHash<long, QString> texts = {
        {3, QStringLiteral("Return without GoSub")},
        {5, QStringLiteral("Invalid procedure call or argument")},
        {6, QStringLiteral("Overflow")},
        {7, QStringLiteral("Out of memory")},
        {9, QStringLiteral("Subscript out of range")},
        {10, QStringLiteral("This array is fixed or temporarily locked")},
        {11, QStringLiteral("Division by zero")},
        {13, QStringLiteral("Type mismatch")},
        {28, QStringLiteral("Out of stack space")},
        {35, QStringLiteral("Sub or Function not defined")},
        {51, QStringLiteral("Internal error")},
        {52, QStringLiteral("Bad file name or number")},
        {53, QStringLiteral("File not found")},
        {58, QStringLiteral("File already exists")},
        {61, QStringLiteral("Disk full")},
        {70, QStringLiteral("Permission denied")},
        {75, QStringLiteral("Path/File access error")},
        {76, QStringLiteral("Path not found")},
        {91, QStringLiteral("Object variable not set")},
        {92, QStringLiteral("For loop not initialized")},
        {94, QStringLiteral("Invalid use of Null")},
        {424, QStringLiteral("Object required")},
        {429, QStringLiteral("ActiveX component can't create object")},
        {438, QStringLiteral("Object doesn't support this property or method")},
        {440, QStringLiteral("Automation error")},
        {450, QStringLiteral("Wrong number of arguments or invalid property assignment")},
        {451, QStringLiteral("Property let procedure not defined and property get procedure did not return an object")},
        {457, QStringLiteral("This key is already associated with an element of this collection")},
        {500, QStringLiteral("Variable is undefined")},
        {501, QStringLiteral("Illegal assignment")},
        {3251, QStringLiteral("Object or provider is not capable of performing requested operation.")},
        {3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.")},
        {3704, QStringLiteral("Operation is not allowed when the object is closed.")},
        {3706, QStringLiteral("Provider cannot be found. It may not be properly installed.")},
        {3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.")},
        {vbErr::Unspecified, QStringLiteral("Unspecified error")},
    };
    // value() yields an empty QString for an unlisted number and adds no entry.
    return texts.value(number);
}

QString errorBoxText(const QString &function, const QString &module, const ComError &error)
{
    // The source shown includes the trail gathered so far; the SQLSTATE and native error are not
    // shown.
    return QStringLiteral("An Error Has Occurred:") + vbCrLf + vbCrLf
         + QStringLiteral("Function: ") + function + vbCrLf
         + QStringLiteral("Module: ") + module + vbCrLf
         + QStringLiteral("Error Number: ") + QString::number(error.number()) + vbCrLf
         + QStringLiteral("Error Source: ") + error.source() + vbCrLf
         + QStringLiteral("Error Description: ") + error.description();
}
