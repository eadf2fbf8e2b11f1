// Saved queries generated for a session that reads backslashes its own way (MariaDB with
// NO_BACKSLASH_ESCAPES, PostgreSQL with standard_conforming_strings off), and a saved query that
// renames an expression: the generated list pages list, and search, exactly the rows the
// database's own client returns for the saved statement.
#include "tests/generator/builtin/asp/AspGeneratedSites.h"
#include "tests/support/QStringPrinter.h"

#include "generator/core/SessionReadings.h"

namespace {

// A saved query as the query window stores it.
QString storedQuery(const QString &statement)
{
    return QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=") + statement + QStringLiteral("\r\nEnd SQLData\r\n");
}

// The saved query whose literal ends in a backslash, as the session reads it; empty on SQLite,
// whose reading has no setting.
QString backslashQuery(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return QString();
    case FixtureDatabase::Postgres:
        // With standard_conforming_strings off the first literal runs up to "OR b = ".
        return QStringLiteral("SELECT tag, b FROM shop.t WHERE b = 'z\\' OR b = ' OR b = 'y' ORDER BY tag");
    case FixtureDatabase::Mariadb:
        return QStringLiteral("SELECT tag, b FROM t WHERE b = 'x\\' ORDER BY tag");
    }
    return QString();
}

struct SessionReadingSite : AspSitesFixture
{
};

} // namespace

class AspSessionReading : public ExtractedFixtureTest<SessionReadingSite>
{
protected:
    void make(SessionReadingSite &site) override
    {
        const FixtureDatabase database = GetParam();
        QStringList statements;
        if (database == FixtureDatabase::Postgres)
            statements << "CREATE SCHEMA shop"
                       // Every later session of the test's own database reads backslashes as escapes.
                       << "DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET standard_conforming_strings = off',"
                          " current_database()); END $$";
        statements << "CREATE TABLE %1t (a INTEGER PRIMARY KEY, tag VARCHAR(10), b VARCHAR(20))"
                   << "INSERT INTO %1t VALUES (1, 'alpha', 'x\\'), (2, 'beta', 'y'), (3, 'gamma', NULL)";
        if (database == FixtureDatabase::Mariadb)
            extractMariadbWithoutBackslashEscapes(site, statements);
        else
            extractFixture(site, database, statements);
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        UIDataLayer &data = *gUIDataLayer;
        data.SetTableQuery(QStringLiteral("Main"), QStringLiteral("Renamed"),
                           storedQuery(QStringLiteral("SELECT tag, COALESCE(b, 'none') AS town FROM %1t").arg(site.owner)));
        data.SetSelectedTable(QStringLiteral("Main"), QStringLiteral("Renamed"), true);
        if (!backslashQuery(database).isEmpty()) {
            data.SetTableQuery(QStringLiteral("Main"), QStringLiteral("Backslash"), storedQuery(backslashQuery(database)));
            data.SetSelectedTable(QStringLiteral("Main"), QStringLiteral("Backslash"), true);
        }
        // Generation asks the server itself how its session reads, whatever was asked before.
        SessionReadings::forget(site.connectionString);
        prepareAspSite();
        site.siteFolders = generateAspSites(site, {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")});
    }

    // The fixture database on the test command's MariaDB server, every session of its connection
    // string set to NO_BACKSLASH_ESCAPES when it connects.
    static void extractMariadbWithoutBackslashEscapes(SessionReadingSite &site, const QStringList &statements)
    {
        const QString server = mariadbOdbcConnectionString();
        if (server.isEmpty())
            return;
        const QString tag = QStringLiteral("ks_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        site.admin.open(server);
        site.admin.execute(QStringLiteral("CREATE DATABASE ") + tag);
        site.dropStatement = QStringLiteral("DROP DATABASE IF EXISTS ") + tag;
        QString connection = withDatabase(server, tag);
        if (!connection.endsWith(QLatin1Char(';')))
            connection += QLatin1Char(';');
        site.connectionString =
            connection + QStringLiteral("InitStmt={SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')};");
        {
            ado::Connection db;
            db.open(site.connectionString);
            for (const QString &statement : statements)
                db.execute(QString(statement).replace(QLatin1String("%1"), QString()));
        }
        extractFixtureThrough(site, site.connectionString);
    }

    // The first column of each row the database's own client returns for the statement.
    QStringList clientRows(const QString &statement) const
    {
        const QStringList rows = GetParam() == FixtureDatabase::Sqlite
                                     ? rawSqliteRows(fixture->folder.filePath(QStringLiteral("fixture.db")), statement)
                                     : rawOdbcRows(fixture->connectionString, statement);
        QStringList out;
        for (const QString &row : rows)
            out << row.section(QLatin1Char('|'), 0, 0);
        out.sort();
        return out;
    }

    // The tags a list page shows, sorted.
    static QStringList listedTags(const QString &output)
    {
        QStringList out;
        for (const char *tag : {"alpha", "beta", "gamma"}) {
            if (output.contains(QStringLiteral("<td valign=\"top\">") + QString::fromUtf8(tag) + QStringLiteral("</td>")))
                out << QString::fromUtf8(tag);
        }
        return out;
    }
};

// The saved query with a literal ending in a backslash lists the rows its session returns.
TEST_P(AspSessionReading, ABackslashInALiteralIsReadAsTheSessionReadsIt)
{
    const QString statement = backslashQuery(GetParam());
    if (statement.isEmpty())
        GTEST_SKIP() << "SQLite's reading of backslashes has no session setting";
    const QStringList expected = clientRows(statement);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_FALSE(expected.contains(QStringLiteral("<cannot run>")));
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        const AspPageHost::Result found = runPage(host, QStringLiteral("kv_Backslash_List.asp"));
        EXPECT_EQ(listedTags(found.output), expected) << found.output.right(3000).toStdString();
    }
}

// A keyword search of a saved query that renames an expression compares the whole expression.
TEST_P(AspSessionReading, AKeywordSearchOfARenamedExpressionFindsItsRows)
{
    const QString statement = QStringLiteral("SELECT tag, COALESCE(b, 'none') AS town FROM %1t").arg(fixture->owner);
    const QString where = QStringLiteral(" WHERE COALESCE(b, 'none') LIKE '%%1%' OR tag LIKE '%%1%'");
    for (const QString &method : fixture->siteFolders.keys()) {
        SCOPED_TRACE(method.toStdString());
        AspPageHost host(fixture->siteFolders.value(method));
        EXPECT_EQ(listedTags(runPage(host, QStringLiteral("kv_Renamed_List.asp")).output), clientRows(statement));
        for (const char *keyword : {"none", "y", "amm", "q"}) {
            SCOPED_TRACE(keyword);
            const AspPageHost::Result found =
                runPage(host, QStringLiteral("kv_Renamed_List.asp"), {{"Keywords", QString::fromUtf8(keyword)}});
            EXPECT_EQ(listedTags(found.output), clientRows(statement + where.arg(QString::fromUtf8(keyword))))
                << found.output.right(3000).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, AspSessionReading,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
