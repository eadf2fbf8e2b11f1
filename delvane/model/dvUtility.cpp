/*
 * Serves hosts with data source names and unquoted expressions, working on a copy of the text and
 * failing on a null designer.
 */
#include "delvane/model/dvUtility.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modGeneralFunctions.h"

QStringList dvUtility::GetAvailableDSNs(const Variant &DriverName) const
{
    return GetODBCDataSources(DriverName.toString());
}

QString dvUtility::RemoveQuotedIdentifiers(dvDelvane *Delvane, const QString &Expression) const
{
    if (!Delvane)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    QString r = Expression;
    const dvProperties *props = Delvane->Properties();
    if (props->Exists(QStringLiteral("QUOTE"))) {
        const QString quote = props->valueOf(QStringLiteral("QUOTE")).toString();
        if (!quote.isEmpty())
            r.remove(quote);
    }
    // Brackets go wherever they stand, whatever QUOTE holds: "[Order Date]" becomes "Order Date".
    r.remove(QLatin1Char('['));
    r.remove(QLatin1Char(']'));
    return r;
}
