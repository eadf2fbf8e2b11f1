// What a connection reaches, made once when it opens: the database and its version, the driver
// and its version, and the session settings that change how the database reads a text. The one
// place where the names of providers, servers and drivers are told apart; every other place asks
// the kind of provider a connection string names or the connection's identity.
#pragma once

#include "platform/ado/SourceText.h"

#include <QString>

namespace ado {

class ConnectionString;
class StatementWords;

// The databases whose ways this layer and the programs above it know.
enum class DatabaseKind { Other, SQLite, PostgreSQL, MariaDB /* or MySQL */, SqlServer, Access };

// The ODBC drivers whose ways are known; SqliteFile is this layer's own SQLite provider.
enum class DriverKind { Other, SqliteFile, PostgreSQLAnsi, PostgreSQLUnicode, MariaDB, SQLiteOdbc };

// The providers a connection string names with its Provider= keyword: this layer opens ODBC and
// its own SQLite provider; the others name the database a string stored in a project reaches.
enum class ProviderKind { Odbc, SqliteFile, SqlServerOleDb, JetOleDb, AceOleDb, OracleMsdaora, OracleOleDb, Other };

// The provider a connection string names, told by its Provider= value in any letter case; a string
// naming none goes to ODBC. Only the provider's value counts: the same words in a data source's
// name or a password name no provider.
ProviderKind providerKindOf(const QString &connectionString);
ProviderKind providerKindOf(const ConnectionString &parts);
// Whether a connection string reaches an ODBC text-file source (FIL=text, as a keyword of its
// own or inside Extended Properties) through the ODBC provider.
bool namesOdbcTextFiles(const QString &connectionString);

// The kind of database a name tells: a server's own name ("DBMS Name", also one recorded earlier
// and read back from a repository), or where none is known the names a connection string gives
// its provider and driver.
DatabaseKind databaseKindOf(const QString &name);
// The kind of driver its library's name (SQL_DRIVER_NAME) tells.
DriverKind driverKindOf(const QString &driverName);

struct ConnectionIdentity
{
    DatabaseKind database = DatabaseKind::Other;
    QString serverName;    // as the server reports it
    QString serverVersion; // as the server reports it ("12.04.0000", "10.11.6-MariaDB")
    DriverKind driver = DriverKind::Other;
    QString driverName;
    QString driverVersion;
    // The session setting that decides how quoted parts read (MariaDB's sql_mode, PostgreSQL's
    // standard_conforming_strings), as last read from the session, and what it means.
    QString sessionSetting;
    SessionQuoting quoting;

    // The identity of a connection the given names and versions describe, its session at the
    // database's default quoting until its setting is read (takeSessionSetting).
    static ConnectionIdentity of(const QString &serverName, const QString &serverVersion, const QString &driverName,
                                 const QString &driverVersion);
    // This layer's own SQLite provider with the library's version.
    static ConnectionIdentity ofSqliteFile(const QString &libraryVersion);

    // The statement that reads the server's version as the server itself writes it (a driver may
    // write it its own way, "15.00.0018" for 15.18); empty where the driver's is the server's.
    QString serverVersionQuery() const;
    // Takes the text serverVersionQuery returned, up to its first blank ("15.18" of
    // "15.18 (Debian 15.18-1)"); an empty text leaves the driver's.
    void takeServerVersion(const QString &reported);
    // The statement that makes the session's statements give up waiting for a lock held by
    // another session after seconds (at least one), raising a timeout; empty where the database
    // has no such setting.
    QString lockWaitStatement(int seconds) const;
    // The statement that makes the session's statements give up at once on a lock another
    // session holds, raising the same timeout; empty where the database has no such setting.
    QString lockNoWaitStatement() const;
    // The statement that reads the session setting of the database; empty where none matters.
    QString sessionSettingQuery() const;
    // Takes the value sessionSettingQuery returned.
    void takeSessionSetting(const QString &value);
    // Whether running a text of the user's, read into words, may change the session setting.
    // MariaDB's sql_mode changes only where the text names it or runs a prepared or immediate
    // text: a routine's, a trigger's and a compound block's settings end with them, and SET
    // STATEMENT undoes its own after its one statement. PostgreSQL's may change with any statement
    // (SET, RESET, set_config() in a query, a function declared with a SET clause).
    bool statementMayChangeSessionSetting(const StatementWords &words) const;
    // Whether the end of a transaction may change it: PostgreSQL undoes a SET LOCAL and any SET
    // of a transaction rolled back; MariaDB keeps a setting whatever becomes of the transaction.
    bool transactionEndMayChangeSessionSetting() const { return database == DatabaseKind::PostgreSQL; }

    // How the database reads quotes and comments (AnyDatabase for one not known).
    SqlDialect textReading() const;
    // The leading number of the server's version; 0 when it reports none.
    int serverMajorVersion() const;
    // Whether the server is MariaDB itself rather than MySQL (both are DatabaseKind::MariaDB): only
    // MariaDB runs the code of a /*M! … */ comment.
    bool isMariadbServer() const;
    // The server's version as its executable comments name one (10.11.6 is 101106); 0 where the
    // database reads no such comments or its version is not known.
    int executableCommentVersion() const;
    bool isPostgres() const { return database == DatabaseKind::PostgreSQL; }
    bool isMysqlFamily() const { return database == DatabaseKind::MariaDB; }
    bool isSqlite() const { return database == DatabaseKind::SQLite; }
    // PostgreSQL's own driver, ANSI or Unicode.
    bool isPostgresDriver() const { return driver == DriverKind::PostgreSQLAnsi || driver == DriverKind::PostgreSQLUnicode; }
};

} // namespace ado
