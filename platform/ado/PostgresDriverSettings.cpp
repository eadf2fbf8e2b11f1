// Setting up PostgreSQL's ODBC driver on an open connection and reading back its settings.
#include "platform/ado/PostgresDriverSettings.h"

#include "platform/ado/OdbcSession.h"

#include <utility>

namespace ado {

namespace {

// psqlODBC's own connection attributes for two of its settings: they change the open connection.
constexpr SQLINTEGER serverSidePrepareAttribute = 65540;
constexpr SQLINTEGER boolsAsCharAttribute = 65545;

// The driver's settings that change how it describes a type or what its catalog functions list,
// with the values this layer's own catalog reading matches (the driver's defaults, yes/no columns
// as Booleans). The driver reports each of them; any other changes neither.
const std::pair<const char *, const char *> describingSettings[] = {
    {"BoolsAsChar", "0"},        {"UnknownSizes", "0"},         {"MaxVarcharSize", "255"},
    {"MaxLongVarcharSize", "8190"}, {"TextAsLongVarchar", "1"}, {"UnknownsAsLongVarchar", "0"},
    {"ByteaAsLongVarBinary", "1"}, {"BI", "0"},                  {"D6", "-101"},
    {"TrueIsMinus1", "0"},       {"ShowSystemTables", "0"},     {"ExtraSysTablePrefixes", ""},
    {"ShowOidColumn", "0"},      {"FakeOidIndex", "0"},         {"RowVersioning", "0"},
    {"LowerCaseIdentifier", "0"}, {"Parse", "0"},
};

bool setAttribute(const OdbcSession &session, SQLINTEGER attribute, SQLULEN value)
{
    SQLHDBC connection = session.connection().get();
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(connection, attribute, reinterpret_cast<SQLPOINTER>(value), 0)))
        return false;
    // The driver writes these values as 32-bit numbers.
    SQLULEN now = 0;
    return SQL_SUCCEEDED(SQLGetConnectAttr(connection, attribute, &now, sizeof now, nullptr))
        && SQLUINTEGER(now) == SQLUINTEGER(value);
}

// The attribute's value as the driver reads it now, as text; empty where it does not say.
QString attributeText(const OdbcSession &session, SQLINTEGER attribute)
{
    SQLULEN value = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(session.connection().get(), attribute, &value, sizeof value, nullptr)))
        return QString();
    return QString::number(SQLUINTEGER(value));
}

} // namespace

bool isPostgresDriver(const OdbcSession &session)
{
    return session.isPostgres() && session.knownIdentity().isPostgresDriver();
}

bool setPostgresDriverSettings(const OdbcSession &session, bool keepYesNoAsText)
{
    return setAttribute(session, serverSidePrepareAttribute, 1)
        && (keepYesNoAsText || setAttribute(session, boolsAsCharAttribute, 0));
}

ConnectionString withPostgresSettings(ConnectionString parts, bool keepYesNoAsText)
{
    if (!keepYesNoAsText)
        parts.set(QStringLiteral("BoolsAsChar"), QStringLiteral("0"));
    parts.remove(QStringLiteral("ServerSidePrepare"));
    parts.set(QStringLiteral("UseServerSidePrepare"), QStringLiteral("1"));
    return parts;
}

ConnectionString postgresDriverSettings(const OdbcSession &session, const QString &completed)
{
    ConnectionString settings(completed);
    for (const auto &[key, attribute] : {std::pair{"BoolsAsChar", boolsAsCharAttribute},
                                         std::pair{"UseServerSidePrepare", serverSidePrepareAttribute}}) {
        const QString value = attributeText(session, attribute);
        if (!value.isEmpty())
            settings.set(QString::fromLatin1(key), value);
    }
    return settings;
}

std::optional<QString> protocolKeepingFailedTransaction(const ConnectionString &settings)
{
    // The digit after the protocol's version is what the driver does on an error in a transaction:
    // nothing (0), roll back the transaction (1), roll back the statement alone (2, its default).
    const QString protocol = settings.value(QStringLiteral("Protocol")).trimmed();
    const qsizetype dash = protocol.lastIndexOf(QLatin1Char('-'));
    if (dash < 0 || protocol.mid(dash + 1).trimmed() != QLatin1String("1"))
        return std::nullopt;
    return protocol.left(dash) + QStringLiteral("-0");
}

bool rollsBackStatementAlone(const ConnectionString &settings)
{
    const QString protocol = settings.value(QStringLiteral("Protocol")).trimmed();
    const qsizetype dash = protocol.lastIndexOf(QLatin1Char('-'));
    return dash < 0 || protocol.mid(dash + 1).trimmed() == QLatin1String("2");
}

bool postgresTypeSettingsAreDefault(const ConnectionString &settings)
{
    // A setting the driver did not report is not known to be at its default.
    for (const auto &[key, value] : describingSettings) {
        const QString name = QString::fromLatin1(key);
        if (!settings.contains(name) || settings.value(name).trimmed() != QLatin1String(value))
            return false;
    }
    return true;
}

} // namespace ado
