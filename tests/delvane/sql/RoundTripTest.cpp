// The round-trip table on SQLite: a database file made by the test from the table's fixture.
#include "RoundTripCases.h"
#include "tests/support/SqliteFile.h"

#include <QTemporaryDir>

using namespace roundtrip;

TEST(SqlRoundTrip, TypedStatementsOnSQLite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString connection = sqliteFile(dir.filePath(QStringLiteral("music.db")), {});
    fill(connection, SQLite);
    checkStatements(SQLite, connection);
}
