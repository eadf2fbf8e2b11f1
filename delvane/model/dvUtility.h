// A stateless service class for hosts: the ODBC data sources of the machine, and an expression
// without its identifier quotes.
#pragma once

#include <QObject>
#include <QStringList>

#include "platform/com/Variant.h"

class dvDelvane;

class dvUtility : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Index 0 is always the empty text, then the data source names (of one driver when given).
    Q_INVOKABLE QStringList GetAvailableDSNs(const Variant &DriverName = Variant()) const;
    // Removes the provider's "QUOTE" text (key written exactly so) and every square bracket.
    Q_INVOKABLE QString RemoveQuotedIdentifiers(dvDelvane *Delvane, const QString &Expression) const;
};
