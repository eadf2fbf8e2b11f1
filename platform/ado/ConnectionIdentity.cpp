// Telling databases and drivers apart by the names they give themselves, and the identity a
// connection carries.
#include "platform/ado/ConnectionIdentity.h"

#include "platform/ado/ConnectionString.h"
#include "platform/ado/StatementWords.h"

namespace ado {

// Sorts the free-form names that connection strings, servers and drivers give into enum kinds, and
// derives from the database kind what a session is to be asked or told. The name tests run in
// order and the first match wins. ConnectionIdentity::of combines their results and starts with
// the default quoting of the database's dialect. The query methods then return a statement's text,
// or an empty one where the database has none. Nothing here runs a statement: the caller does, and
// hands the answer to the matching take method, which updates the identity.
ProviderKind providerKindOf(const ConnectionString &parts)
{
    const QString provider = parts.value(QStringLiteral("Provider")).trimmed().toUpper();
    // "MSDASQL" and its versioned names ("MSDASQL.1") are ODBC's.
    if (provider.isEmpty() || provider.startsWith(QLatin1String("MSDASQL")))
        return ProviderKind::Odbc;
    if (provider == QLatin1String("SQLITE"))
        return ProviderKind::SqliteFile;
    // The provider's text is in upper case by now, so the words tested below must be too.
    // Searching inside the text lets prefixes and version endings pass: "Microsoft.Jet.OLEDB.4.0"
    // matches JET.OLEDB.
    const auto names = [&provider](const char *word) { return provider.contains(QLatin1String(word)); };
    if (names("SQLOLEDB"))
        return ProviderKind::SqlServerOleDb;
    if (names("JET.OLEDB"))
        return ProviderKind::JetOleDb;
    if (names("ACE.OLEDB"))
        return ProviderKind::AceOleDb;
    if (names("MSDAORA"))
        return ProviderKind::OracleMsdaora;
    if (names("ORAOLEDB"))
        return ProviderKind::OracleOleDb;
    return ProviderKind::Other;
}

ProviderKind providerKindOf(const QString &connectionString)
{
    return providerKindOf(ConnectionString(connectionString));
}

bool namesOdbcTextFiles(const QString &connectionString)
{
    const ConnectionString parts(connectionString);
    // A string without Provider= counts as ODBC, so "FIL=text;DBQ=data" passes this test.
    if (providerKindOf(parts) != ProviderKind::Odbc)
        return false;
    const auto textFiles = [](const ConnectionString &keys) {
        return keys.value(QStringLiteral("FIL")).trimmed().compare(QLatin1String("text"), Qt::CaseInsensitive) == 0;
    };
    // The value of Extended Properties is a connection string of its own. The first parse takes
    // off its quotes, and the second finds FIL among its keys. Where the key is absent the value
    // is empty, which parses to no pairs and gives false.
    return textFiles(parts) || textFiles(ConnectionString(parts.value(QStringLiteral("Extended Properties"))));
}

DatabaseKind databaseKindOf(const QString &name)
{
    const auto names = [&name](const char *a, const char *b = nullptr) {
        return name.contains(QLatin1String(a), Qt::CaseInsensitive) || (b && name.contains(QLatin1String(b), Qt::CaseInsensitive));
    };
    if (names("postgres"))
        return DatabaseKind::PostgreSQL;
    // MySQL and MariaDB share one kind from here on; isMariadbServer looks at the kept names again
    // where the difference matters.
    if (names("mariadb", "mysql"))
        return DatabaseKind::MariaDB;
    if (names("sqlite"))
        return DatabaseKind::SQLite;
    if (names("sql server"))
        return DatabaseKind::SqlServer;
    if (names("access"))
        return DatabaseKind::Access;
    return DatabaseKind::Other;
}

DriverKind driverKindOf(const QString &driverName)
{
    // The longer name has to be tested first: "psqlodbcw.so" also starts with "psqlodbc" and would
    // otherwise be taken for the ANSI driver.
    if (driverName.startsWith(QLatin1String("psqlodbcw"), Qt::CaseInsensitive))
        return DriverKind::PostgreSQLUnicode;
    if (driverName.startsWith(QLatin1String("psqlodbc"), Qt::CaseInsensitive))
        return DriverKind::PostgreSQLAnsi;
    if (driverName.contains(QLatin1String("maodbc"), Qt::CaseInsensitive))
        return DriverKind::MariaDB;
    if (driverName.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return DriverKind::SQLiteOdbc;
    return DriverKind::Other;
}

ConnectionIdentity ConnectionIdentity::of(const QString &serverName, const QString &serverVersion, const QString &driverName,
                                          const QString &driverVersion)
{
    ConnectionIdentity out;
    out.database = databaseKindOf(serverName);
    out.serverName = serverName;
    out.serverVersion = serverVersion;
    out.driver = driverKindOf(driverName);
    out.driverName = driverName;
    out.driverVersion = driverVersion;
    // textReading switches on out.database, so the database kind must be set before the quoting is
    // chosen.
    out.quoting = defaultQuoting(out.textReading());
    return out;
}

ConnectionIdentity ConnectionIdentity::ofSqliteFile(const QString &libraryVersion)
{
    // The name given here makes databaseKindOf choose SQLite. The empty driver name gives
    // DriverKind::Other, so the driver's kind is set afterwards. The library is server and driver
    // in one, hence one version for both.
    ConnectionIdentity out = of(QStringLiteral("SQLite"), libraryVersion, QString(), libraryVersion);
    out.driver = DriverKind::SqliteFile;
    return out;
}

QString ConnectionIdentity::serverVersionQuery() const
{
    switch (database) {
    case DatabaseKind::MariaDB: return QStringLiteral("SELECT VERSION()");
    case DatabaseKind::PostgreSQL: return QStringLiteral("SHOW server_version");
    default: return QString();
    }
}

QString ConnectionIdentity::lockWaitStatement(int seconds) const
{
    // Both 0 and -5 become 1. A zero let through would ask MariaDB for no wait at all and
    // PostgreSQL for an endless one.
    const int bound = seconds < 1 ? 1 : seconds;
    switch (database) {
    case DatabaseKind::MariaDB: return QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(bound);
    case DatabaseKind::PostgreSQL: return QStringLiteral("SET lock_timeout = '%1s'").arg(bound);
    default: return QString();
    }
}

QString ConnectionIdentity::lockNoWaitStatement() const
{
    switch (database) {
    // No wait at all is MariaDB's 0; PostgreSQL's 0 would mean waiting for ever.
    case DatabaseKind::MariaDB: return QStringLiteral("SET SESSION lock_wait_timeout = 0");
    // One millisecond is the shortest wait that still leaves the timeout switched on.
    case DatabaseKind::PostgreSQL: return QStringLiteral("SET lock_timeout = '1ms'");
    default: return QString();
    }
}

void ConnectionIdentity::takeServerVersion(const QString &reported)
{
    // Trimming comes first, since a leading blank would make the first section empty and the
    // reported version would be ignored.
    const QString version = reported.trimmed().section(QLatin1Char(' '), 0, 0);
    if (!version.isEmpty())
        serverVersion = version;
}

QString ConnectionIdentity::sessionSettingQuery() const
{
    switch (database) {
    case DatabaseKind::MariaDB: return QStringLiteral("SELECT @@SESSION.sql_mode");
    case DatabaseKind::PostgreSQL: return QStringLiteral("SHOW standard_conforming_strings");
    default: return QString();
    }
}

void ConnectionIdentity::takeSessionSetting(const QString &value)
{
    // The raw value is kept for any database, but only the two below derive their quoting from it;
    // the others stay at the default that of() set.
    sessionSetting = value;
    if (database == DatabaseKind::MariaDB)
        quoting = mysqlQuoting(value);
    else if (database == DatabaseKind::PostgreSQL)
        quoting = postgresQuoting(value);
}

bool ConnectionIdentity::statementMayChangeSessionSetting(const StatementWords &words) const
{
    if (database == DatabaseKind::PostgreSQL)
        return true;
    if (database != DatabaseKind::MariaDB)
        return false;
    // SET STATEMENT's assignments hold for the statement after its FOR, which itself counts.
    qsizetype from = 0;
    const qsizetype first = words.afterBrackets(0);
    // In "SET STATEMENT sql_mode = 'ANSI' FOR SELECT 1" the scan below starts at SELECT, so the
    // temporary assignment does not count. Without a FOR, from stays 0 and the whole text is
    // scanned.
    if (words.at(first) == QLatin1String("SET") && words.at(first + 1) == QLatin1String("STATEMENT"))
        if (const qsizetype forAt = words.findAtDepth(first + 2, QStringLiteral("FOR")); forAt > 0)
            from = forAt + 1;
    // The setting named however it is written (sql_mode, @@SESSION.sql_mode, `sql_mode`).
    for (qsizetype i = from; i < words.size(); ++i)
        if (const QString word = words.nameAt(i); word == QLatin1String("SQL_MODE") || word == QLatin1String("EXECUTE"))
            return true;
    return false;
}

SqlDialect ConnectionIdentity::textReading() const
{
    switch (database) {
    case DatabaseKind::SQLite: return SqlDialect::SQLite;
    case DatabaseKind::PostgreSQL: return SqlDialect::PostgreSQL;
    case DatabaseKind::MariaDB: return SqlDialect::MariaDB;
    default: return SqlDialect::AnyDatabase;
    }
}

int ConnectionIdentity::serverMajorVersion() const
{
    // Only the leading digits are converted: "10.11.6-MariaDB" gives 10. An empty version, or one
    // that starts with a letter, leaves no digits, and toInt turns the empty text into 0.
    qsizetype digits = 0;
    while (digits < serverVersion.size() && serverVersion.at(digits).isDigit())
        ++digits;
    return serverVersion.left(digits).toInt();
}

bool ConnectionIdentity::isMariadbServer() const
{
    // Either text is enough: a server named "MySQL" whose version reads "10.11.6-MariaDB" counts
    // as MariaDB.
    return database == DatabaseKind::MariaDB
        && (serverName.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)
            || serverVersion.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive));
}

int ConnectionIdentity::executableCommentVersion() const
{
    if (database != DatabaseKind::MariaDB)
        return 0;
    // The suffix goes first, so "10.11.6-MariaDB" splits into 10, 11 and 6. A version with fewer
    // than three parts counts as not known.
    const QStringList parts = serverVersion.section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
    if (parts.size() < 3)
        return 0;
    bool ok[3] = {};
    const int major = parts[0].toInt(&ok[0]), minor = parts[1].toInt(&ok[1]), patch = parts[2].toInt(&ok[2]);
    // Minor and patch have two decimal digits each in the result, so a larger number would run
    // into its neighbour: 8.0.100 would give 80100, which is 8.1.0.
    if (!ok[0] || !ok[1] || !ok[2] || minor > 99 || patch > 99)
        return 0;
    return major * 10000 + minor * 100 + patch;
}

} // namespace ado
