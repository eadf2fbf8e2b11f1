// A project extracted from a real database, for the tests of the generated sites: the test's
// statements make the database (a SQLite file, or a database of the test's own on the test
// command's PostgreSQL or MariaDB server), the whole connection is extracted into a fresh
// repository as project "Sales", connection "Main", every object is selected and the built-in
// catalogue is loaded.
#pragma once

#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"

#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/extract/Extractor.h"
#include "generator/schema/frmScriptor.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

enum class FixtureDatabase { Sqlite, Postgres, Mariadb };

inline std::string fixtureDatabaseName(const testing::TestParamInfo<FixtureDatabase> &info)
{
    switch (info.param) {
    case FixtureDatabase::Sqlite: return "SQLite";
    case FixtureDatabase::Postgres: return "PostgreSQL";
    case FixtureDatabase::Mariadb: return "MariaDB";
    }
    return "unknown";
}

struct ExtractedFixture
{
    QTemporaryDir folder;
    QString connectionString; // the fixture database
    QString owner;            // "shop." on PostgreSQL, else empty
    QString dropStatement;
    ado::Connection admin;
    QStringList objects; // the selected objects, "TYPE name"
    QString failure;     // why the fixture could not be made, or empty
    QString repository;  // the repository file
};

// Extracts the fixture database reached through the given connection string (the fixture's
// own, or another road to the same database) into a fresh repository as connection "Main".
inline void extractFixtureThrough(ExtractedFixture &fixture, const QString &connectionString)
{
    fixture.repository = fixture.folder.filePath(QStringLiteral("KavoTool.dat"));
    RepositorySchema::createRepository(fixture.repository);
    gInternalConnectionString = RepositorySchema::connectionString(fixture.repository);
    gUIDataLayer = std::make_unique<UIDataLayer>();
    UIDataLayer &data = *gUIDataLayer;
    data.setConnectionString(gInternalConnectionString);
    data.SetNewProject(QStringLiteral("Sales"));
    data.SetCurrentProject(QStringLiteral("Sales"));
    data.setProjectName(QStringLiteral("Sales"));
    data.SetConnection(QStringLiteral("Main"), connectionString, QStringLiteral("OLEDB"));
    const QString previousExtractProcs = gExtractStoredProcs;
    gExtractStoredProcs = QStringLiteral("0");
    {
        Extractor extractor;
        const bool extracted = extractor.ExtractSchema(fixture.repository, QStringLiteral("Sales"), QString());
        gExtractStoredProcs = previousExtractProcs;
        if (!extracted) {
            fixture.failure = QStringLiteral("the extraction failed");
            return;
        }
    }
    ado::Recordset objects = RepositorySession::open(
        gInternalConnectionString,
        QStringLiteral("SELECT TableType, TableName FROM tblTable WHERE ProjectName = 'Sales' ORDER BY TableName"),
        ado::adOpenStatic, ado::adLockReadOnly);
    for (; !objects.eof(); objects.moveNext()) {
        fixture.objects << objects.field(0).toString() + QLatin1Char(' ') + objects.field(1).toString();
        data.SetSelectedTable(QStringLiteral("Main"), objects.field(1).toString(), true);
    }
    objects.close();
    LoadBuiltInTemplates();
}

// Makes the database from the statements ("%1" in them stands for the owner prefix) and extracts
// it. A server the test command does not provide leaves the connection string empty (the caller
// skips); gUIDataLayer stays open on the repository.
inline void extractFixture(ExtractedFixture &fixture, FixtureDatabase database, const QStringList &statements)
{
    const QString tag = QStringLiteral("ks_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    switch (database) {
    case FixtureDatabase::Sqlite:
        ensureSqliteFile(fixture.folder.filePath("fixture.db"));
        fixture.connectionString = QStringLiteral("Provider=SQLite;Data Source=") + fixture.folder.filePath("fixture.db");
        break;
    case FixtureDatabase::Postgres:
    case FixtureDatabase::Mariadb: {
        const QString server =
            database == FixtureDatabase::Postgres ? postgresOdbcConnectionString() : mariadbOdbcConnectionString();
        if (server.isEmpty())
            return;
        fixture.admin.open(server);
        fixture.admin.execute(QStringLiteral("CREATE DATABASE ") + tag);
        fixture.dropStatement = QStringLiteral("DROP DATABASE IF EXISTS ") + tag
                                + (database == FixtureDatabase::Postgres ? QStringLiteral(" WITH (FORCE)") : QString());
        fixture.connectionString = withDatabase(server, tag);
        if (database == FixtureDatabase::Postgres)
            fixture.owner = QStringLiteral("shop.");
        break;
    }
    }
    {
        ado::Connection db;
        db.open(fixture.connectionString);
        for (const QString &statement : statements)
            db.execute(QString(statement).replace(QLatin1String("%1"), fixture.owner));
    }
    extractFixtureThrough(fixture, fixture.connectionString);
}

// Removes the fixture's server database, if it made one.
inline void dropFixtureDatabase(ExtractedFixture &fixture)
{
    if (!fixture.admin.isOpen())
        return;
    try {
        fixture.admin.execute(fixture.dropStatement);
    } catch (const ComError &) {
        // Clean-up only: the private server goes with the test run.
    }
    fixture.admin.close();
}

// Closes the repository the extraction left open.
inline void closeFixtureRepository()
{
    frmScriptor::unload();
    RepositorySession::closeAll();
    gUIDataLayer.reset();
    gInternalConnectionString.clear();
}

// A test over the fixture of each database (the test's parameter; another kind of parameter may
// name the database another way), made once per parameter by the derived class's make() and
// shared by the tests of the suite; the server databases are dropped when the suite ends.
template <class Site, class Param = FixtureDatabase>
class ExtractedFixtureTest : public testing::TestWithParam<Param>
{
protected:
    static void TearDownTestSuite()
    {
        for (auto &entry : sites)
            dropFixtureDatabase(*entry.second);
        sites.clear();
    }

    void SetUp() override
    {
        auto found = sites.find(this->GetParam());
        if (found == sites.end()) {
            auto made = std::make_shared<Site>();
            try {
                make(*made);
            } catch (const ComError &e) {
                made->failure = QString::number(e.number()) + QLatin1Char(' ') + e.source() + QLatin1String(": ")
                                + e.description();
            }
            closeFixtureRepository();
            found = sites.emplace(this->GetParam(), made).first;
        }
        fixture = found->second.get();
        if (fixture->connectionString.isEmpty())
            GTEST_SKIP() << "the test command's database is not set";
        ASSERT_TRUE(fixture->failure.isEmpty()) << fixture->failure.toStdString();
    }

    // Makes the fixture and its sites for the test's database.
    virtual void make(Site &site) = 0;

    static inline std::map<Param, std::shared_ptr<Site>> sites;
    Site *fixture = nullptr;
};
