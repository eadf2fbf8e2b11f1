// What a connection reaches, as its identity tells it: the same database, version and driver
// whichever road the connection string takes (the driver named as registered, a data source of
// the test's own, the driver named by its library file), and a session setting a user's
// statement changes is read again, so that the connection's reading of a text follows it.
#include "platform/ado/ConnectionIdentity.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/SqlReader.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/MissingServers.h"
#include "tests/support/OdbcDataSources.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ado;

namespace {

struct IdentityRoad
{
    const char *name;
    QString connection;
};

// The named driver, a data source of the test's own and the driver's file, to the server of the
// given test connection string; empty when the test command has no such server.
QList<IdentityRoad> roadsTo(const QString &named, bool postgres)
{
    if (named.isEmpty())
        return {};
    const ConnectionString parts(named);
    QString server;
    for (const char *key : {"Server", "Port", "Database", "Uid", "Pwd"})
        server += QString::fromLatin1(key) + QLatin1Char('=') + parts.value(QString::fromLatin1(key)) + QLatin1Char(';');
    const QString dataSource = postgres ? QStringLiteral("kavo_identity_pg") : QStringLiteral("kavo_identity_my");
    OwnDataSource source{dataSource, {{QStringLiteral("Driver"), parts.value(QStringLiteral("Driver"))}}};
    // PostgreSQL's driver names the server and the login with keywords of its own.
    for (const auto &[stored, key] : {std::pair{postgres ? "Servername" : "Server", "Server"}, {"Port", "Port"},
                                      {"Database", "Database"}, {postgres ? "Username" : "Uid", "Uid"}})
        source.keywords.append({QString::fromLatin1(stored), parts.value(QString::fromLatin1(key))});
    addOwnDataSource(source);
    return {{"named driver", named},
            {"data source", QStringLiteral("DSN=") + dataSource + QStringLiteral(";Pwd=") + parts.value(QStringLiteral("Pwd")) + QLatin1Char(';')},
            {"driver file", QStringLiteral("Driver=") + odbcDriverFile(parts.value(QStringLiteral("Driver"))) + QLatin1Char(';') + server}};
}

// The server's major version as its own client reads it.
int rawMajorVersion(const QString &named, bool postgres)
{
    const QStringList rows = rawOdbcRows(named, postgres ? QStringLiteral("SHOW server_version_num") : QStringLiteral("SELECT VERSION()"));
    if (rows.isEmpty())
        return -1;
    return postgres ? rows.first().toInt() / 10000 : rows.first().section(QLatin1Char('.'), 0, 0).toInt();
}

} // namespace

TEST(ConnectionIdentity, EveryRoadToAServerGivesTheSameIdentity)
{
    struct Server
    {
        const char *name;
        QString named;
        bool postgres;
        DatabaseKind kind;
    };
    const Server servers[] = {
        {"MariaDB", mariadbOdbcConnectionString(), false, DatabaseKind::MariaDB},
        {"PostgreSQL", postgresOdbcConnectionString(), true, DatabaseKind::PostgreSQL},
    };
    MissingServers missing;
    for (const Server &server : servers) {
        SCOPED_TRACE(server.name);
        const QList<IdentityRoad> roads = roadsTo(server.named, server.postgres);
        if (roads.isEmpty()) {
            missing.note(QString::fromUtf8(server.name));
            continue;
        }
        const int major = rawMajorVersion(server.named, server.postgres);
        ASSERT_GT(major, 0);
        // The version as the server writes it ("15.18", "10.11.14-MariaDB-..."), not as the
        // driver rewrites it ("15.00.0018", "10.11.000014").
        const QString reported = rawOdbcRows(server.named, server.postgres ? QStringLiteral("SHOW server_version")
                                                                           : QStringLiteral("SELECT VERSION()"))
                                     .value(0)
                                     .section(QLatin1Char(' '), 0, 0);
        ASSERT_FALSE(reported.isEmpty());
        QStringList seen;
        for (const IdentityRoad &road : roads) {
            SCOPED_TRACE(road.name);
            Connection cn;
            cn.open(road.connection);
            const ConnectionIdentity identity = cn.identity();
            EXPECT_EQ(identity.database, server.kind);
            EXPECT_EQ(identity.textReading(), server.postgres ? SqlDialect::PostgreSQL : SqlDialect::MariaDB);
            EXPECT_EQ(identity.serverMajorVersion(), major) << identity.serverVersion.toStdString();
            EXPECT_EQ(identity.serverVersion, reported);
            EXPECT_EQ(identity.isPostgresDriver(), server.postgres);
            EXPECT_EQ(identity.driver == DriverKind::MariaDB, !server.postgres) << identity.driverName.toStdString();
            // What the connection reports of itself is its identity.
            EXPECT_EQ(cn.property(QStringLiteral("DBMS Name")).toString(), identity.serverName);
            EXPECT_EQ(cn.property(QStringLiteral("DBMS Version")).toString(), identity.serverVersion);
            seen << identity.serverName + QLatin1Char('|') + identity.serverVersion + QLatin1Char('|') + identity.driverName + QLatin1Char('|')
                        + identity.driverVersion;
        }
        seen.removeDuplicates();
        EXPECT_EQ(seen.size(), 1) << seen.join('\n').toStdString();
    }
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}

// A SQLite file reached by this layer's own provider and by the SQLite ODBC driver is SQLite,
// read by SQLite's rules, on both.
TEST(ConnectionIdentity, ASqliteFileIsSqliteThroughEitherProvider)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("identity.db"));
    const QString native = sqliteFile(path, {"CREATE TABLE t (a INTEGER)"});
    for (const QString &connection : {native, QStringLiteral("Driver={SQLite3};Database=") + path + QLatin1Char(';')}) {
        SCOPED_TRACE(connection.toStdString());
        Connection cn;
        cn.open(connection);
        const ConnectionIdentity identity = cn.identity();
        EXPECT_EQ(identity.database, DatabaseKind::SQLite);
        EXPECT_EQ(identity.textReading(), SqlDialect::SQLite);
        EXPECT_FALSE(identity.serverVersion.isEmpty());
        EXPECT_EQ(cn.property(QStringLiteral("DBMS Name")).toString(), identity.serverName);
    }
}

// A statement the user runs that changes how the session reads a backslash in a quoted text
// changes the connection's reading from then on, both ways, however the statement makes the
// change; one that leaves the session's setting as it was leaves the reading. On PostgreSQL a
// setting made in a transaction that is rolled back ends with it.
TEST(ConnectionIdentity, AUsersSetChangesHowTheConnectionReadsTexts)
{
    struct Step
    {
        const char *statement;
        bool inRolledBackTransaction;
        bool backslashEscapes;
    };
    struct Server
    {
        const char *name;
        QString connection;
        bool backslashEscapesAtFirst;
        QList<Step> steps;
    };
    const Server servers[] = {
        {"MariaDB", mariadbOdbcConnectionString(), true,
         {{"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')", false, false},
          {"SET sql_mode = REPLACE(@@sql_mode, 'NO_BACKSLASH_ESCAPES', '')", false, true},
          {"SET `sql_mode` = 'NO_BACKSLASH_ESCAPES'", false, false},
          // SET STATEMENT undoes its assignments after its statement, but not what that statement sets.
          {"SET STATEMENT sql_mode = '' FOR DO 1", false, false},
          {"SET STATEMENT max_statement_time = 100 FOR SET sql_mode = ''", false, true},
          // MariaDB keeps a setting made in a transaction rolled back.
          {"SET @@SESSION.sql_mode = 'ANSI,NO_BACKSLASH_ESCAPES'", true, false},
          // A routine's setting ends with it.
          {"CREATE OR REPLACE PROCEDURE kavo_identity_sets_mode() SET sql_mode = ''", false, false},
          {"CALL kavo_identity_sets_mode()", false, false},
          {"DROP PROCEDURE kavo_identity_sets_mode", false, false},
          // As a dump file writes it: in a comment the server runs.
          {"/*!40101 SET SQL_MODE = '' */", false, true}}},
        {"PostgreSQL", postgresOdbcConnectionString(), false,
         {{"SET standard_conforming_strings = off", false, true},
          {"SET standard_conforming_strings TO on", false, false},
          {"SET standard_conforming_strings = off", true, false},
          {"SELECT set_config('standard_conforming_strings', 'off', false)", false, true},
          {"RESET standard_conforming_strings", false, false}}},
    };
    // 'a\'b': one text where a backslash escapes the quote; else the text 'a\' and an open one.
    const QString text = QStringLiteral("'a\\'b'");
    MissingServers missing;
    for (const Server &server : servers) {
        SCOPED_TRACE(server.name);
        if (missing.leftOut(QString::fromUtf8(server.name), server.connection))
            continue;
        Connection cn;
        cn.open(server.connection);
        EXPECT_EQ(cn.identity().quoting.backslashEscapes, server.backslashEscapesAtFirst);
        for (const Step &step : server.steps) {
            SCOPED_TRACE(step.statement);
            if (step.inRolledBackTransaction)
                cn.beginTrans();
            // As the query window runs them: a SELECT for its rows, any other statement for its count.
            const QString statement = QString::fromUtf8(step.statement);
            if (statement.startsWith(QLatin1String("SELECT"))) {
                Recordset rs;
                rs.open(statement, cn, adOpenKeyset, adLockOptimistic, adCmdUnspecified, StatementsEnum::adStatementsOne);
                rs.close();
            } else {
                cn.execute(statement, StatementsEnum::adStatementsOne);
            }
            if (step.inRolledBackTransaction)
                cn.rollbackTrans();
            EXPECT_EQ(cn.identity().quoting.backslashEscapes, step.backslashEscapes) << cn.identity().sessionSetting.toStdString();
            const std::vector<SqlPiece> pieces = SqlReader::of(cn).read(text);
            ASSERT_FALSE(pieces.empty());
            EXPECT_EQ(pieces.front().part, SqlPart::Text);
            EXPECT_EQ(pieces.front().end, step.backslashEscapes ? text.size() : 4);
        }
    }
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}

namespace {

// The statements the server has counted from the connection's session.
qint64 questionsOf(Connection &cn)
{
    Recordset rs;
    rs.open(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"), cn, adOpenForwardOnly, adLockReadOnly);
    return rs.field(QStringLiteral("Value")).toString().toLongLong();
}

} // namespace

// On MariaDB a user's statement that leaves sql_mode alone costs the one statement at the server:
// the session is not asked its setting again before the next.
TEST(ConnectionIdentity, StatementsOnMariadbCostTheirOwnCountAtTheServer)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    Connection cn;
    cn.open(server);
    cn.execute(QStringLiteral("CREATE TEMPORARY TABLE kavo_counted (a INT)"));
    // What reading the count costs by itself.
    const qint64 first = questionsOf(cn);
    const qint64 reading = questionsOf(cn) - first;
    const qint64 before = questionsOf(cn);
    const int statements = 20;
    for (int i = 0; i < statements; ++i)
        cn.execute(QStringLiteral("INSERT INTO kavo_counted VALUES (%1)").arg(i));
    EXPECT_EQ(questionsOf(cn) - before - reading, statements);
    Recordset rows;
    rows.open(QStringLiteral("SELECT COUNT(*) AS n FROM kavo_counted"), cn, adOpenForwardOnly, adLockReadOnly);
    EXPECT_EQ(rows.field(QStringLiteral("n")).toString(), QString::number(statements));
}

// A connection string names its provider by its Provider= value alone, in any letter case; a
// string naming none goes to ODBC.
TEST(ConnectionIdentity, AConnectionStringNamesItsProviderByItsProviderValue)
{
    struct Case
    {
        const char *connection;
        ProviderKind provider;
    };
    const Case cases[] = {
        {"Driver={MariaDB};Server=s", ProviderKind::Odbc},
        {"Provider=MSDASQL.1;DSN=x", ProviderKind::Odbc},
        {"provider = msdasql ; DSN=x", ProviderKind::Odbc},
        {"Provider=SQLite;Data Source=a.db", ProviderKind::SqliteFile},
        {"Provider=SQLOLEDB.1;Data Source=s", ProviderKind::SqlServerOleDb},
        {"Data Source=s;provider=sqloledb", ProviderKind::SqlServerOleDb},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", ProviderKind::JetOleDb},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=a.accdb", ProviderKind::AceOleDb},
        {"Provider=MSDAORA.1;Data Source=o", ProviderKind::OracleMsdaora},
        {"Provider=OraOLEDB.Oracle;Data Source=o", ProviderKind::OracleOleDb},
        {"Provider=SomethingElse;Data Source=x", ProviderKind::Other},
        // The same words elsewhere name no provider.
        {"Provider=MSDASQL;DSN=SQLOLEDB;PWD=Microsoft.Jet.OLEDB", ProviderKind::Odbc},
        {"Provider=SQLite;Data Source=MSDAORA.db", ProviderKind::SqliteFile},
        {"Driver={SQLite3};Database=Provider=SQLOLEDB.db", ProviderKind::Odbc},
        {"Provider={SQLOLEDB.1};PWD={a;Provider=MSDAORA}", ProviderKind::SqlServerOleDb},
    };
    for (const Case &c : cases)
        EXPECT_EQ(providerKindOf(QString::fromLatin1(c.connection)), c.provider) << c.connection;

    struct TextCase
    {
        const char *connection;
        bool textFiles;
    };
    const TextCase textCases[] = {
        {"Provider=MSDASQL;Driver={Text};FIL=text;DBQ=/data", true},
        {"DBQ=/data;fil=TEXT", true},
        {"Provider=MSDASQL.1;Extended Properties=\"DBQ=/data;FIL=text\"", true},
        {"Provider=MSDASQL;DSN=x;FIL=dBase", false},
        {"Provider=MSDASQL;DSN=x;PWD=FIL=TEXT", false},
        {"Provider=SQLite;Data Source=a.db;FIL=text", false},
    };
    for (const TextCase &c : textCases)
        EXPECT_EQ(namesOdbcTextFiles(QString::fromLatin1(c.connection)), c.textFiles) << c.connection;
}
