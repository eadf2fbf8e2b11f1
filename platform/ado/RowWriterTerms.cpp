// The conditions that find a stored row by the values it was read with.
#include "platform/ado/RowWriterTerms.h"

#include "platform/ado/OdbcConnection.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/ado/TypeTraits.h"
#include "platform/com/ComError.h"

#include <cmath>

namespace ado {

namespace {

bool isText(DataTypeEnum type)
{
    switch (type) {
    case adBSTR: case adChar: case adVarChar: case adLongVarChar: case adWChar: case adVarWChar: case adLongVarWChar:
        return true;
    default:
        return false;
    }
}

Parameter textParameter(const QString &text)
{
    return Parameter(QString(), adVarWChar, adParamInput, 0, Variant(text));
}

Parameter doubleParameter(double value)
{
    return Parameter(QString(), adDouble, adParamInput, 0, Variant(value));
}

// The exact comparison of a text column with the text read, as the engine compares bytes: a
// collation that folds case or pads with blanks is set aside. Empty where the engine's own
// equality already is exact for the column.
QString exactText(WriteEngine engine, const QString &column, DataTypeEnum type)
{
    switch (engine) {
    case WriteEngine::PostgreSQL:
        // A blank-padded char(n) holds its blanks as padding: equal as the type compares it is
        // equal as stored. Every other type's text form is what the driver read.
        if (type == adChar || type == adWChar)
            return QString();
        return QStringLiteral("CAST(") + column + QStringLiteral(" AS text) COLLATE \"C\" = ?");
    case WriteEngine::MariaDB:
        // The column's bytes in the connection's character set, compared without pad or case.
        return QStringLiteral("CONVERT(") + column + QStringLiteral(" USING utf8mb4) COLLATE utf8mb4_nopad_bin = ?");
    case WriteEngine::SqliteNative:
    case WriteEngine::SqliteOdbc:
        return column + QStringLiteral(" COLLATE BINARY = ?");
    case WriteEngine::Other:
        break;
    }
    return QString();
}

} // namespace

WriteEngine writeEngineOf(const ProviderConnection &provider)
{
    if (dynamic_cast<const SqliteConnection *>(&provider))
        return WriteEngine::SqliteNative;
    if (const auto *odbc = dynamic_cast<const OdbcConnection *>(&provider)) {
        switch (odbc->dialect()) {
        case SqlDialect::SQLite: return WriteEngine::SqliteOdbc;
        case SqlDialect::PostgreSQL: return WriteEngine::PostgreSQL;
        case SqlDialect::MariaDB: return WriteEngine::MariaDB;
        case SqlDialect::AnyDatabase: break;
        }
    }
    return WriteEngine::Other;
}

// Whether a text given for a date column is one the layer reads as a date.
bool readsAsDate(const Variant &value)
{
    try {
        value.toOleDate();
        return true;
    } catch (const ComError &) {
        return false;
    }
}

Parameter boundValue(const Variant &value, const ColumnInfo &column)
{
    // A text the layer cannot read as a date (one with an offset from UTC) goes as typed, for the
    // database to read or refuse in its words.
    const bool asDate = isDateType(column.type) && (value.type() != Variant::String || readsAsDate(value));
    return Parameter(QString(), asDate ? column.type : adVariant, adParamInput, 0, value);
}

void addValueTerm(WriteEngine engine, const ComparedColumn &column, const Variant &value, const Variant &stored,
                  QStringList &terms, QList<Parameter> &parameters)
{
    const QString &name = column.name;
    const ColumnInfo &info = column.info;
    if (value.isNull()) {
        terms << name + QStringLiteral(" IS NULL");
        return;
    }
    if (!stored.isEmpty()) {
        // A date read from another stored form is looked for as that form.
        terms << name + QStringLiteral(" = ?");
        parameters << Parameter(QString(), adVariant, adParamInput, 0, stored);
        return;
    }
    if (info.readRounded) {
        // Every stored value that reads as this one: the write then reaches one row only where
        // the value read stands for that row alone.
        terms << QStringLiteral("ABS(") + name + QStringLiteral(" - ?) <= ?");
        const double read = value.toDouble();
        parameters << doubleParameter(read) << doubleParameter(std::abs(read) * 1e-14);
        return;
    }
    if (engine == WriteEngine::SqliteNative && info.type == adBoolean && value.type() == Variant::Boolean
        && !value.toBool()) {
        // SQLite's provider reads a NULL box as false.
        terms << QStringLiteral("(") + name + QStringLiteral(" = ? OR ") + name + QStringLiteral(" IS NULL)");
        parameters << boundValue(value, info);
        return;
    }
    if (engine == WriteEngine::PostgreSQL && (info.type == adDouble || info.type == adSingle)
        && (value.type() == Variant::Double || value.type() == Variant::Single)) {
        // Stored and read print alike in the session: the number the driver read is what the
        // session printed (extra_float_digits = 0 prints 15 or 6 digits), so each stored value
        // that prints so is the one read, and with the shortest exact print only the value itself.
        const QString type = info.type == adSingle ? QStringLiteral("float4") : QStringLiteral("float8");
        terms << QStringLiteral("CAST(") + name + QStringLiteral(" AS text) = CAST(CAST(? AS ") + type
                     + QStringLiteral(") AS text)");
        parameters << doubleParameter(value.toDouble());
        return;
    }
    if (engine == WriteEngine::PostgreSQL && info.type == adCurrency) {
        // Money compares with money alone; as a number it is its exact digits.
        terms << QStringLiteral("CAST(") + name + QStringLiteral(" AS numeric) = ?");
        parameters << boundValue(value, info);
        return;
    }
    if (engine == WriteEngine::PostgreSQL && info.type == adDBTimeStamp && value.type() == Variant::Date) {
        // A zoned date-time is read in the session's zone, where the hour a clock turns back
        // stands for two stored instants: each is found as it reads there.
        terms << QStringLiteral("CAST(") + name + QStringLiteral(" AS timestamp) = ?");
        parameters << boundValue(value, info);
        return;
    }
    if (isText(info.type) && value.type() == Variant::String) {
        const QString exact = exactText(engine, name, info.type);
        if (!exact.isEmpty()) {
            if (column.keyed) {
                terms << name + QStringLiteral(" = ?");
                parameters << boundValue(value, info);
            }
            terms << exact;
            parameters << textParameter(value.toString());
            return;
        }
    }
    terms << name + QStringLiteral(" = ?");
    parameters << boundValue(value, info);
}

} // namespace ado
