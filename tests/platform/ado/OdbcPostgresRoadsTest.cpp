// The test command's PostgreSQL reached by every road a user has: the driver named as registered,
// a data source of the test's own and the driver named by its library file. The data layer reads
// the database the same way on each: yes/no columns are Booleans, and a text of two statements is
// refused where one must run.
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/support/OdbcDataSources.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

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
