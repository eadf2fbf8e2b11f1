// Native type names: ADO type numbers to the SQL Server style names the repository stores and
// back, the refinements that further rowset facts make to a name, and the decimal/numeric
// question a SQL Server database answers from its system tables.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/com/Variant.h"

#include <QString>

namespace modADO {

// The name of an ADO type number; 128, 129 and 130 give the fixed-length name when fixed is
// set. "????" for a number without a name.
QString DecodeDBType(qint32 typeNumber, bool fixed);
// The decimal type number (as text) of a name, compared exactly; "200" for any other name.
QString DecodeDBType(const QString &typeName);

// "decimal" when the SQL Server user table's column is declared decimal (system type 106),
// else "numeric". The names travel as command parameters, never inside the statement text.
QString DecodeDecimalNumeric(ado::Connection &connection, const QString &tableName, const QString &columnName);

// The facts about a column or parameter that refine its name, as the rowset or field gives
// them (Null when not known).
struct TypeFacts
{
    Variant dataType;               // the type number
    Variant characterMaximumLength; // or the defined size of a result field
    Variant datetimePrecision;
    Variant numericPrecision;
    Variant columnFlags;
};

// Which refinements apply.
enum TypeRule {
    LongTypeRule = 1,      // varbinary/varchar/nvarchar longer than 32000 or of length 0: image/text/ntext
    SmallDateTimeRule = 2, // type 135 with datetime precision 0: smalldatetime
    SmallMoneyRule = 4,    // type 6 with numeric precision at most 10: smallmoney
    TimestampRule = 8,     // type 128 with the row-version bit (512): timestamp
    AllTypeRules = LongTypeRule | SmallDateTimeRule | SmallMoneyRule | TimestampRule,
};

// Applies the chosen refinements in order, each to the name the one before it left. A fact
// that is Null does not meet its test.
QString refineTypeName(QString name, const TypeFacts &facts, int rules);

} // namespace modADO
