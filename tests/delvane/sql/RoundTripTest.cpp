// The round-trip table on SQLite: a database file made by the test from the table's fixture.
#include "RoundTripScripts.h"
#include "tests/support/SqliteFile.h"

#include <QTemporaryDir>

using namespace roundtrip;

// Every test here builds its own music.db in a temporary directory, fills it and hands the
// connection string to one checker, so no test sees another's tables and none needs a server.
TEST(SqlRoundTrip, TypedStatementsOnSQLite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ensureSqliteFile(dir.filePath(QStringLiteral("music.db")));
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("music.db"));
    fill(connection, SQLite);
    checkStatements(SQLite, connection);
}

TEST(SqlRoundTrip, CriteriaCellsOnSQLite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ensureSqliteFile(dir.filePath(QStringLiteral("music.db")));
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("music.db"));
    fill(connection, SQLite);
    checkCriteria(SQLite, connection);
}

TEST(SqlRoundTrip, NamesOfEveryScriptAndSignsInCommentsOnSQLite)
{
    // QTemporaryDir gives a new directory and deletes it when the test ends; checkScripts needs
    // that, as its plain CREATE TABLE statements fail on tables that already exist.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ensureSqliteFile(dir.filePath(QStringLiteral("music.db")));
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("music.db"));
    fill(connection, SQLite);
    // Adds the scriptFixture tables over a connection of its own, then runs kScriptStatements.
    checkScripts(SQLite, connection);
}
