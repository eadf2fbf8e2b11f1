// The layer's own errors.
#include "platform/ado/AdoError.h"

namespace ado {

// A given description wins over the standard text; the two texts below serve only numbers that
// standardErrorText leaves empty. Any other such number is thrown with an empty text.
void raise(long number, const QString &source, const QString &description)
{
    QString text = description;
    if (text.isEmpty())
        text = standardErrorText(number);
    if (text.isEmpty() && number == adoErr::NotAllowedInContext)
        text = QStringLiteral("Operation is not allowed in this context.");
    if (text.isEmpty() && number == adoErr::ObjectOpen)
        text = QStringLiteral("Operation is not allowed when the object is open.");
    throw ComError(number, source, text);
}

void raiseDriverError(long number, const QString &source, const QString &description, const QString &sqlState,
                      long nativeError)
{
    // Unlike raise, this fills in no text for an empty description.
    ComError error(number, source, description);
    error.setDriverAnswer(sqlState, nativeError);
    throw error;
}

} // namespace ado
