// The connection's table and column names as the catalog reports them: two tables whose names
// differ only in case stay two tables, each with its own columns, found by the exact name; a name
// in another case finds a table only where one table alone has it.
#include "delvane/model/TableColumnCache.h"

#include <gtest/gtest.h>

TEST(TableColumnCache, TwinTablesKeepTheirOwnColumns)
{
    TableColumnCache cache;
    // The catalog lists the twins one after the other, as it sorts them.
    for (const char *column : {"id", "title", "released"})
        cache.add("Disc", column);
    for (const char *column : {"id", "title"})
        cache.add("disc", column);
    cache.add("Genre", "GenreId");
    cache.add("Genre", "Name");
    cache.add("Genre", "name"); // a column the database tells apart from Name

    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.columns("Disc"), (QStringList{"id", "title", "released"}));
    EXPECT_EQ(cache.columns("disc"), (QStringList{"id", "title"}));
    EXPECT_TRUE(cache.hasColumn("Disc", "released"));
    EXPECT_FALSE(cache.hasColumn("disc", "released"));
    EXPECT_EQ(cache.columns("Genre"), (QStringList{"GenreId", "Name", "name"}));

    // Found by the exact name; in another case only where one table alone has the name.
    const struct
    {
        const char *typed;
        const char *name;
    } lookups[] = {{"Disc", "Disc"}, {"disc", "disc"}, {"DISC", ""}, {"genre", "Genre"}, {"GENRE", "Genre"}, {"Album", ""}};
    for (const auto &l : lookups) {
        SCOPED_TRACE(l.typed);
        EXPECT_EQ(cache.nameOf(l.typed), QString::fromLatin1(l.name));
        EXPECT_EQ(cache.hasTable(l.typed), *l.name != 0);
    }
    EXPECT_TRUE(cache.anyHasColumn("RELEASED"));
}

// A table met again after another (the same name in a second schema) adds nothing to the first.
TEST(TableColumnCache, ATableMetAgainLaterIsSkipped)
{
    TableColumnCache cache;
    cache.add("Orders", "id");
    cache.add("Customers", "id");
    cache.add("Orders", "other_schema_column");
    cache.add("Orders", "id");
    EXPECT_EQ(cache.columns("Orders"), QStringList{"id"});
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_FALSE(cache.hasTable("Orders"));
}
