// Roads to a test server's database that name no driver by its registered name, for the tests of
// the generated sites: a data source of the test's own (its own odbc.ini), the MariaDB driver
// named by its library file, and MariaDB sessions put in NO_BACKSLASH_ESCAPES by the initial
// statement of the data source or of the string. The fixture database holds codes(code, note)
// (on PostgreSQL a mixed-case table with a blank in a column's name, in a database whose sessions
// read backslashes as escapes); the project extracts it through the road as connection "Main".
#pragma once

#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/OdbcDataSources.h"
#include "tests/support/RawRows.h"

#include "platform/ado/ConnectionString.h"

enum class Road { MariadbDsn, MariadbDsnNoBackslashEscapes, MariadbDriverFile, MariadbDriverFileNoBackslashEscapes, PostgresDsn };

inline std::string roadName(const testing::TestParamInfo<Road> &info)
{
    switch (info.param) {
    case Road::MariadbDsn: return "MariaDBDataSource";
    case Road::MariadbDsnNoBackslashEscapes: return "MariaDBDataSourceWithoutBackslashEscapes";
    case Road::MariadbDriverFile: return "MariaDBDriverFile";
    case Road::MariadbDriverFileNoBackslashEscapes: return "MariaDBDriverFileWithoutBackslashEscapes";
    case Road::PostgresDsn: return "PostgreSQLDataSource";
    }
    return "unknown";
}

inline const auto everyRoad = testing::Values(Road::MariadbDsn, Road::MariadbDsnNoBackslashEscapes, Road::MariadbDriverFile,
                                              Road::MariadbDriverFileNoBackslashEscapes, Road::PostgresDsn);

inline bool onPostgres(Road road) { return road == Road::PostgresDsn; }
inline bool withoutBackslashEscapes(Road road)
{
    return road == Road::MariadbDsnNoBackslashEscapes || road == Road::MariadbDriverFileNoBackslashEscapes;
}

struct RoadFixture : ExtractedFixture
{
    QString road;     // the connection string the project extracted and the sites use
    QString dbmsName; // what the extraction kept with the connection
};

namespace roads {

inline const QString noBackslashEscapes = QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");

inline QStringList codeStatements(Road road)
{
    if (onPostgres(road))
        return {"CREATE SCHEMA shop",
                "CREATE TABLE shop.\"Codes\" (code VARCHAR(20) PRIMARY KEY, \"the note\" VARCHAR(20))",
                "INSERT INTO shop.\"Codes\" VALUES ('a1', 'first'), ('b2', 'second')",
                "DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET standard_conforming_strings = off',"
                " current_database()); END $$"};
    return {"CREATE TABLE codes (code VARCHAR(20) PRIMARY KEY, note VARCHAR(20))",
            "INSERT INTO codes VALUES ('a1', 'first'), ('b2', 'second')"};
}

// The road's connection string to the database `name` of the server `server`, adding the data
// source it needs; empty when the driver's library file is not found.
inline QString roadTo(Road road, const QString &server, const QString &name)
{
    const ado::ConnectionString parts(server);
    const QString driverName = parts.value(QStringLiteral("Driver"));
    if (road == Road::MariadbDriverFile || road == Road::MariadbDriverFileNoBackslashEscapes) {
        const QString file = odbcDriverFile(driverName);
        if (file.isEmpty())
            return QString();
        ado::ConnectionString out(withDatabase(server, name));
        out.set(QStringLiteral("Driver"), file);
        if (withoutBackslashEscapes(road))
            out.set(QStringLiteral("InitStmt"), noBackslashEscapes);
        return out.toString();
    }
    const QString dataSource = QStringLiteral("kavo_") + name;
    OwnDataSource source{dataSource, {{QStringLiteral("Driver"), driverName}}};
    const bool postgres = onPostgres(road);
    source.keywords << qMakePair(postgres ? QStringLiteral("Servername") : QStringLiteral("Server"), parts.value("Server"))
                    << qMakePair(QStringLiteral("Port"), parts.value("Port"))
                    << qMakePair(QStringLiteral("Database"), name)
                    << qMakePair(postgres ? QStringLiteral("Username") : QStringLiteral("UID"), parts.value("Uid"));
    if (withoutBackslashEscapes(road))
        source.keywords << qMakePair(QStringLiteral("InitStmt"), noBackslashEscapes);
    addOwnDataSource(source);
    return QStringLiteral("DSN=") + dataSource + QStringLiteral(";Pwd=;");
}

} // namespace roads

// Makes the road's fixture database on the test command's server and extracts it through the
// road; a server the test command does not provide leaves the connection string empty.
inline void extractThroughRoad(RoadFixture &fixture, Road road)
{
    const QString server = onPostgres(road) ? postgresOdbcConnectionString() : mariadbOdbcConnectionString();
    if (server.isEmpty())
        return;
    const QString name = QStringLiteral("kr_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    fixture.connectionString = createServerTestDatabase(fixture.admin, server, name, onPostgres(road), fixture.dropStatement);
    if (onPostgres(road))
        fixture.owner = QStringLiteral("shop.");
    {
        ado::Connection db;
        db.open(fixture.connectionString);
        for (const QString &statement : roads::codeStatements(road))
            db.execute(statement);
    }
    fixture.road = roads::roadTo(road, server, name);
    if (fixture.road.isEmpty()) {
        fixture.failure = QStringLiteral("the driver's library file is not found");
        return;
    }
    extractFixtureThrough(fixture, fixture.road);
    if (!fixture.failure.isEmpty())
        return;
    ado::Recordset kept = RepositorySession::open(gInternalConnectionString,
                                                  QStringLiteral("SELECT DBMSName FROM tblConnection WHERE [Connection] = 'Main'"),
                                                  ado::adOpenStatic, ado::adLockReadOnly);
    fixture.dbmsName = kept.eof() ? QString() : kept.field(0).toString();
    kept.close();
}

// What the repository holds of the server of a connection that reaches MariaDB through a data
// source of the test's own when its site is generated: no name (a repository older than the
// name, or a string edited and not extracted again), the name of another database, or the name
// of the PostgreSQL server the data source reached when it was extracted.
enum class ServerRecord { OlderRepository, EditedString, Foo, Sqlite, SqlServer, RepointedFromPostgres };

inline std::string serverRecordName(const testing::TestParamInfo<ServerRecord> &info)
{
    switch (info.param) {
    case ServerRecord::OlderRepository: return "NoNameInAnOlderRepository";
    case ServerRecord::EditedString: return "NoNameAfterTheStringWasEdited";
    case ServerRecord::Foo: return "NamedFoo";
    case ServerRecord::Sqlite: return "NamedSQLite";
    case ServerRecord::SqlServer: return "NamedMicrosoftSQLServer";
    case ServerRecord::RepointedFromPostgres: return "DataSourcePointedFromPostgreSQLToMariaDB";
    }
    return "unknown";
}

inline const auto everyServerRecord =
    testing::Values(ServerRecord::OlderRepository, ServerRecord::EditedString, ServerRecord::Foo, ServerRecord::Sqlite,
                    ServerRecord::SqlServer, ServerRecord::RepointedFromPostgres);

// What the repository holds as the server name of connection "Main" ("<null>" for none).
inline QString recordedServerName()
{
    ado::Recordset kept = RepositorySession::open(gInternalConnectionString,
                                                  QStringLiteral("SELECT DBMSName FROM tblConnection WHERE [Connection] = 'Main'"),
                                                  ado::adOpenStatic, ado::adLockReadOnly);
    const Variant name = kept.eof() ? Variant::null() : kept.field(0);
    kept.close();
    return name.isNull() ? QStringLiteral("<null>") : name.toString();
}

// Makes the MariaDB fixture database of the road through a data source of the test's own and
// extracts it, leaving in the repository what the record says of its server. For the data source
// pointed from PostgreSQL, a PostgreSQL database whose schema is named as the MariaDB database
// (so that the extracted names reach the same table there) is extracted through a data source,
// and the repository's connection is then given, under the same recorded name, the string of a
// data source that reaches MariaDB: the state a data source pointed elsewhere leaves. (Pointing
// the one data source elsewhere would not do here: the driver manager of a running program keeps
// what it read of a data source for a while.) The PostgreSQL database is dropped. A server the
// test command does not provide leaves the connection string empty.
inline void extractWithServerRecord(RoadFixture &fixture, ServerRecord record)
{
    if (record != ServerRecord::RepointedFromPostgres) {
        extractThroughRoad(fixture, Road::MariadbDsn);
        if (fixture.connectionString.isEmpty() || !fixture.failure.isEmpty())
            return;
        switch (record) {
        case ServerRecord::OlderRepository:
            RepositorySession::execute(gInternalConnectionString, QStringLiteral("UPDATE tblConnection SET DBMSName = NULL"));
            break;
        case ServerRecord::EditedString:
            // Naming the user in the string is an edit like any other: what was known of the
            // server goes with the old string.
            fixture.road = fixture.road + QStringLiteral("Uid=kavo;");
            gUIDataLayer->SetConnection(QStringLiteral("Main"), fixture.road, QStringLiteral("OLEDB"));
            break;
        default: {
            const QString name = record == ServerRecord::Foo      ? QStringLiteral("Foo")
                                 : record == ServerRecord::Sqlite ? QStringLiteral("SQLite")
                                                                  : QStringLiteral("Microsoft SQL Server");
            RepositorySession::execute(gInternalConnectionString,
                                       QStringLiteral("UPDATE tblConnection SET DBMSName = '") + name + QLatin1Char('\''));
        }
        }
        fixture.dbmsName = recordedServerName();
        return;
    }
    const QString postgres = postgresOdbcConnectionString();
    const QString mariadb = mariadbOdbcConnectionString();
    if (postgres.isEmpty() || mariadb.isEmpty())
        return;
    const QString name = QStringLiteral("kr_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    {
        ado::Connection pgAdmin;
        QString pgDrop;
        const QString pgName = name + QStringLiteral("_pg");
        const QString pgDatabase = createServerTestDatabase(pgAdmin, postgres, pgName, true, pgDrop);
        {
            ado::Connection db;
            db.open(pgDatabase);
            db.execute(QStringLiteral("CREATE SCHEMA ") + name);
            db.execute(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(".codes (code VARCHAR(20) PRIMARY KEY, note VARCHAR(20))"));
        }
        extractFixtureThrough(fixture, roads::roadTo(Road::PostgresDsn, postgres, pgName));
        fixture.dbmsName = recordedServerName();
        pgAdmin.execute(pgDrop);
        pgAdmin.close();
    }
    if (!fixture.failure.isEmpty())
        return;
    fixture.connectionString = createServerTestDatabase(fixture.admin, mariadb, name, false, fixture.dropStatement);
    {
        ado::Connection db;
        db.open(fixture.connectionString);
        for (const QString &statement : roads::codeStatements(Road::MariadbDsn))
            db.execute(statement);
    }
    fixture.road = roads::roadTo(Road::MariadbDsn, mariadb, name);
    RepositorySession::execute(gInternalConnectionString, QStringLiteral("UPDATE tblConnection SET ConnectionString = '")
                                                               + fixture.road + QLatin1Char('\''));
}

// The stored codes, "code|note" sorted, as the database's driver named as registered reads them.
inline QStringList storedCodes(const RoadFixture &fixture, Road road)
{
    QStringList rows = rawOdbcRows(fixture.connectionString, onPostgres(road)
                                                                 ? QStringLiteral("SELECT code, \"the note\" FROM shop.\"Codes\"")
                                                                 : QStringLiteral("SELECT code, note FROM codes"));
    rows.sort();
    return rows;
}

// What the session of the road says of backslashes: PostgreSQL's standard_conforming_strings,
// or whether MariaDB's sql_mode holds NO_BACKSLASH_ESCAPES ("true"/"false").
inline QString sessionReading(const RoadFixture &fixture, Road road)
{
    if (onPostgres(road))
        return rawOdbcRows(fixture.road, QStringLiteral("SELECT current_setting('standard_conforming_strings')")).join(QString());
    return rawOdbcRows(fixture.road, QStringLiteral("SELECT @@SESSION.sql_mode")).join(QString()).contains(
               QStringLiteral("NO_BACKSLASH_ESCAPES"))
               ? QStringLiteral("true")
               : QStringLiteral("false");
}

// A test over the fixture of each road (the test's parameter), extracted through the road and
// made once per road by the derived class's makeSites(), shared by the tests of the suite; the
// databases are dropped when the suite ends.
template <class Site>
class RoadFixtureTest : public ExtractedFixtureTest<Site, Road>
{
protected:
    using ExtractedFixtureTest<Site, Road>::fixture;
    using ExtractedFixtureTest<Site, Road>::GetParam;

    void make(Site &site) final
    {
        extractThroughRoad(site, GetParam());
        if (!site.connectionString.isEmpty() && site.failure.isEmpty())
            makeSites(site);
    }

    // Generates the sites of the extracted project.
    virtual void makeSites(Site &site) = 0;

    QStringList stored() const { return storedCodes(*fixture, GetParam()); }

    // The extraction kept what the server is, though the string names no driver or names it by
    // its file, and the road's sessions read backslashes as it sets them.
    void expectTheServerKeptAndTheSessionAsSet() const
    {
        const QString dbms = fixture->dbmsName;
        if (onPostgres(GetParam()))
            EXPECT_TRUE(dbms.contains(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive)) << dbms.toStdString();
        else
            EXPECT_TRUE(dbms.contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive)
                        || dbms.contains(QStringLiteral("MySQL"), Qt::CaseInsensitive))
                << dbms.toStdString();
        EXPECT_EQ(sessionReading(*fixture, GetParam()),
                  onPostgres(GetParam())                 ? QStringLiteral("off")
                  : withoutBackslashEscapes(GetParam()) ? QStringLiteral("true")
                                                         : QStringLiteral("false"));
    }
};
