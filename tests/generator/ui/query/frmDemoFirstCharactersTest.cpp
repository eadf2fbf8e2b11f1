// The results grid of the query window shows every character of the Basic Multilingual Plane as a
// value's first character whole, on every ODBC driver and road, as the database's own client reads
// the values (MariaDB's driver reports some such values two bytes short).
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/support/FirstCharacterTable.h"
#include "tests/support/QStringPrinter.h"

#include <QTableView>

class QueryFirstCharacters : public QueryChildFixture
{
};

TEST_F(QueryFirstCharacters, TheResultsGridShowsEveryFirstCharacterWhole)
{
    const QTemporaryDir folder;
    const QList<FirstCharacterDatabase> databases = firstCharacterDatabases(folder);
    if (databases.isEmpty())
        GTEST_SKIP() << "no ODBC database with its own client";
    for (const FirstCharacterDatabase &db : databases) {
        for (const FirstCharacterRoad &road : db.roads) {
            SCOPED_TRACE(std::string(db.name) + ", " + road.name);
            messages.clear();
            frmDemo *child = openAndRun(road.connection, QStringLiteral("SELECT id, v FROM ") + firstCharacterTable);
            ASSERT_TRUE(child);
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            const QAbstractItemModel *grid = child->resultsGrid()->model();
            ASSERT_TRUE(grid);
            QHash<int, QByteArray> shown;
            shown.reserve(grid->rowCount());
            for (int row = 0; row < grid->rowCount(); ++row)
                shown.insert(grid->index(row, 0).data().toInt(), firstCharacterHex(grid->index(row, 1).data().toString()));
            EXPECT_EQ(firstCharacterDifferences(db, shown), QString());
        }
    }
}
