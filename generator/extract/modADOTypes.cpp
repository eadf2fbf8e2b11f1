// Native type names and their refinements.
#include "generator/extract/modADOTypes.h"

#include "generator/core/DecodeDBType.h"
#include "generator/extract/RowsetValues.h"
#include "platform/ado/Command.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

namespace modADO {

// Only forwards to the table in modPostProcessing, so a change to a type's name belongs there and
// not here.
QString DecodeDBType(qint32 typeNumber, bool fixed)
{
    return modPostProcessing::DecodeDBType(typeNumber, fixed);
}

// Scans the list from the top and returns the first exact match, case included: "int" gives "3",
// while "INT" falls through to "200".
QString DecodeDBType(const QString &typeName)
{
    struct Entry
    {
        const char *name;
        const char *number;
    };
    // Several names share a number, so the way back is not one to one: "char" and "varchar" both
    // give "129", and the fixed flag of the other overload is what tells them apart again.
    static const Entry entries[] = {
        {"smallint", "2"},   {"int", "3"},       {"real", "4"},        {"float", "5"},
        {"money", "6"},      {"datetime", "7"},  {"bit", "11"},        {"sql_variant", "12"},
        {"tinyint", "17"},   {"bigint", "20"},   {"uniqueidentifier", "72"},
        {"varbinary", "128"}, {"binary", "128"}, {"char", "129"},      {"varchar", "129"},
        {"nchar", "130"},    {"nvarchar", "130"}, {"numeric", "131"},  {"varnumeric", "139"},
        {"text", "201"},     {"ntext", "203"},   {"image", "204"},
    };
    for (const Entry &e : entries)
        if (typeName == QLatin1String(e.name))
            return QString::fromLatin1(e.number);
    return QStringLiteral("200");
}

// Joins the column to its user table and looks at the first row alone. No row, or an xtype other
// than 106, gives "numeric", so that answer does not prove the column exists.
QString DecodeDecimalNumeric(ado::Connection &connection, const QString &tableName, const QString &columnName)
{
    return withTrail(QStringLiteral("ADO.DecodeDecimalNumeric"), [&] {
        ado::Command command;
        command.setActiveConnection(connection);
        command.setCommandText(QStringLiteral("SELECT syscolumns.xtype From syscolumns"
                                              " Inner Join sysobjects ON syscolumns.id = sysobjects.id"
                                              " WHERE syscolumns.name = ?"
                                              " AND sysobjects.name = ?"
                                              " AND sysobjects.xtype = 'U'"));
        command.setCommandType(ado::adCmdText);
        // The markers are filled by position: the column name must be appended before the table
        // name, as in the statement.
        command.appendParameter(ado::Parameter(QStringLiteral("column"), ado::adVarWChar, ado::adParamInput,
                                               columnName.size(), Variant(columnName)));
        command.appendParameter(ado::Parameter(QStringLiteral("table"), ado::adVarWChar, ado::adParamInput,
                                               tableName.size(), Variant(tableName)));
        ado::Recordset rows = command.execute();
        // The order matters: the recordset must be open and on a row before xtype is read.
        const bool isDecimal = rows.isOpen() && !rows.eof() && rowset::leadingNumber(rows, QStringLiteral("xtype")) == 106;
        if (rows.isOpen())
            rows.close();
        return isDecimal ? QStringLiteral("decimal") : QStringLiteral("numeric");
    });
}

namespace {

// value > limit, or value = 0 when orZero; Null never meets it.
bool longer(const Variant &value, double limit)
{
    if (value.isNull() || value.isEmpty())
        return false;
    double n = 0;
    if (!Variant::parseNumber(value.toString(), n))
        return false;
    // Zero counts as long, the limit itself does not: with 32000, the values 0 and 32001 meet the
    // test, 32000 and 1 do not.
    return n > limit || n == 0;
}

bool numberIs(const Variant &value, double wanted)
{
    double n = 0;
    return !value.isNull() && !value.isEmpty() && Variant::parseNumber(value.toString(), n) && n == wanted;
}

// There is no lower bound, so a precision of 0 meets the test too; Null, empty or non-numeric
// values do not.
bool atMost(const Variant &value, double limit)
{
    double n = 0;
    return !value.isNull() && !value.isEmpty() && Variant::parseNumber(value.toString(), n) && n <= limit;
}

} // namespace

QString refineTypeName(QString name, const TypeFacts &facts, int rules)
{
    if (rules & LongTypeRule) {
        const bool isLong = longer(facts.characterMaximumLength, 32000);
        if (name == QLatin1String("varbinary") && isLong)
            name = QStringLiteral("image");
        if (name == QLatin1String("varchar") && isLong)
            name = QStringLiteral("text");
        if (name == QLatin1String("nvarchar") && isLong)
            name = QStringLiteral("ntext");
    }
    // The tests below go by the type number, not the name, and can replace what the long rule set:
    // a "varbinary" of length 0 becomes "image", then "timestamp" if its type is 128 and its flags
    // hold 512. Their type numbers differ, so at most one of them applies.
    const QString type = rowset::text(facts.dataType);
    if ((rules & SmallDateTimeRule) && type == QLatin1String("135") && numberIs(facts.datetimePrecision, 0))
        name = QStringLiteral("smalldatetime");
    if ((rules & SmallMoneyRule) && type == QLatin1String("6") && atMost(facts.numericPrecision, 10))
        name = QStringLiteral("smallmoney");
    // Other flags may be set beside the bit: 528 (512 + 16) passes, 16 alone does not.
    if ((rules & TimestampRule) && type == QLatin1String("128") && !facts.columnFlags.isNull()
        && (rowset::leadingNumber(facts.columnFlags) & 512) == 512)
        name = QStringLiteral("timestamp");
    return name;
}

} // namespace modADO
