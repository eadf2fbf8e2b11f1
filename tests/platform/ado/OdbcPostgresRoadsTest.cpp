// The test command's PostgreSQL reached by every road a user has: the driver named as registered,
// a data source of the test's own and the driver named by its library file. The data layer reads
// the database the same way on each: yes/no columns are Booleans, a text of two statements is
// refused where one must run, and an open connects once.
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/support/OdbcDataSources.h"
#include "tests/support/PostgresServerLog.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace ado;

TEST(OdbcPostgresRoads, EveryRoadReadsYesNoColumnsAsBooleansAndRunsOneStatement)
{
    const QString named = postgresOdbcConnectionString();
    if (named.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    const ConnectionString parts(named);
    QString server;
    for (const char *key : {"Server", "Port", "Database", "Uid", "Pwd"})
        server += QString::fromLatin1(key) + QLatin1Char('=') + parts.value(QString::fromLatin1(key)) + QLatin1Char(';');
    OwnDataSource source{QStringLiteral("kavo_pg_road"), {{QStringLiteral("Driver"), parts.value(QStringLiteral("Driver"))}}};
    // A data source of PostgreSQL's driver names its server and login with keywords of its own.
    for (const auto &[stored, key] : {std::pair{"Servername", "Server"}, {"Port", "Port"}, {"Database", "Database"}, {"Username", "Uid"}})
        source.keywords.append({QString::fromLatin1(stored), parts.value(QString::fromLatin1(key))});
    addOwnDataSource(source);
    const QString driverFile = odbcDriverFile(parts.value(QStringLiteral("Driver")));
    ASSERT_FALSE(driverFile.isEmpty());

    {
        Connection setup;
        setup.open(named);
        setup.execute(QStringLiteral("DROP TABLE IF EXISTS kavo_road_flags"));
        setup.execute(QStringLiteral("CREATE TABLE kavo_road_flags (id INTEGER PRIMARY KEY, done BOOLEAN)"));
        setup.execute(QStringLiteral("INSERT INTO kavo_road_flags VALUES (1, TRUE), (2, FALSE)"));
    }
    struct Road
    {
        const char *name;
        QString connection;
    };
    const Road roads[] = {
        {"named driver", named},
        {"data source", QStringLiteral("DSN=kavo_pg_road;Pwd=") + parts.value(QStringLiteral("Pwd")) + QLatin1Char(';')},
        {"driver file", QStringLiteral("Driver=") + driverFile + QLatin1Char(';') + server},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        Connection cn;
        cn.open(road.connection);
        Recordset rs;
        rs.open(QStringLiteral("SELECT id, done FROM kavo_road_flags ORDER BY id"), cn);
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.fields().item(QStringLiteral("done")).type(), adBoolean);
        EXPECT_EQ(rs.field(QStringLiteral("done")).toString(), QStringLiteral("True"));
        rs.moveNext();
        EXPECT_EQ(rs.field(QStringLiteral("done")).toString(), QStringLiteral("False"));
        rs.close();

        EXPECT_THROW(cn.execute(QStringLiteral("SELECT 1; DELETE FROM kavo_road_flags"), StatementsEnum::adStatementsOne), ComError);
        EXPECT_EQ(rawOdbcRows(named, QStringLiteral("SELECT count(*) FROM kavo_road_flags")), QStringList{"2"});
    }
    Connection cleanup;
    cleanup.open(named);
    cleanup.execute(QStringLiteral("DROP TABLE kavo_road_flags"));
}

// Every road connects once per open, and what the driver reports of its settings decides how the
// catalog is read: at the driver's defaults the data layer reads it itself on every road; a setting
// that changes the driver's type descriptions, stored with a data source or written in the string,
// has the driver describe the columns as that setting says.
TEST(OdbcPostgresRoads, EveryRoadConnectsOnceAndTheDriversReportedSettingsDecideHowTheCatalogIsRead)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    Connection admin;
    QString drop;
    const QString database = QStringLiteral("kro_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString named = createServerTestDatabase(admin, server, database, true, drop);
    {
        Connection setup;
        setup.open(named);
        setup.execute(QStringLiteral("CREATE TABLE notes (id integer PRIMARY KEY, note varchar, done boolean)"));
    }
    const ConnectionString parts(named);
    const auto source = [&](const char *name, QList<QPair<QString, QString>> settings) {
        OwnDataSource s{QString::fromLatin1(name), {{QStringLiteral("Driver"), parts.value(QStringLiteral("Driver"))},
                                                    {QStringLiteral("Servername"), parts.value(QStringLiteral("Server"))},
                                                    {QStringLiteral("Port"), parts.value(QStringLiteral("Port"))},
                                                    {QStringLiteral("Database"), database},
                                                    {QStringLiteral("Username"), parts.value(QStringLiteral("Uid"))}}};
        s.keywords += settings;
        addOwnDataSource(s);
        return QStringLiteral("DSN=%1;Pwd=%2;").arg(QString::fromLatin1(name), parts.value(QStringLiteral("Pwd")));
    };
    ConnectionString byFile(named);
    byFile.set(QStringLiteral("Driver"), odbcDriverFile(parts.value(QStringLiteral("Driver"))));
    ASSERT_FALSE(byFile.value(QStringLiteral("Driver")).isEmpty());

    struct Road
    {
        const char *name;
        QString connection;
        bool catalogReadByLayer;
        int noteSize;       // the size an unbounded varchar column is described with
        DataTypeEnum yesNo; // the type a boolean column is described with
    };
    const Road roads[] = {
        {"named driver", named, true, 255, adBoolean},
        {"data source", source("kavo_pg_plain", {}), true, 255, adBoolean},
        {"driver file", byFile.toString(), true, 255, adBoolean},
        {"data source storing its logging", source("kavo_pg_logged", {{"CommLog", "0"}, {"Debug", "0"}, {"ReadOnly", "0"}}), true, 255, adBoolean},
        {"data source storing a varchar size", source("kavo_pg_sized", {{"MaxVarcharSize", "100"}}), false, 100, adBoolean},
        {"data source storing yes/no as text", source("kavo_pg_text", {{"BoolsAsChar", "1"}}), false, 255, adVarChar},
        {"string naming a varchar size", named + QStringLiteral("MaxVarcharSize=100;"), false, 100, adBoolean},
    };
    PostgresServerLog log(server, database);
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        log.start();
        Connection cn;
        cn.open(road.connection);
        EXPECT_EQ(cn.property(QStringLiteral("catalog rowsets in batches")).toBool(), road.catalogReadByLayer);
        Recordset rs;
        rs.open(QStringLiteral("SELECT note, done FROM notes"), cn);
        EXPECT_EQ(rs.fields().item(QStringLiteral("note")).definedSize(), road.noteSize);
        EXPECT_EQ(rs.fields().item(QStringLiteral("done")).type(), road.yesNo);
        rs.close();
        cn.close();
        if (log.available()) {
            EXPECT_EQ(log.counts().connections, 1);
        }
    }
    admin.execute(drop);
}
