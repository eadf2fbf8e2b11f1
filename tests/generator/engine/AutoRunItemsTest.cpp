/*
 * Checks how a collection of auto-run items looks up its members and how it starts them. A
 * RecordingStarter takes the place of the real process start from the moment it is constructed, so
 * it must exist before RunItems is called. Its list of started paths shows the order of a run and
 * where it stopped.
 */
#include "generator/engine/AutoRunItems.h"

#include "platform/com/ComError.h"
#include "tests/support/TestSeams.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString touch(const QTemporaryDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    // Opening for writing is enough to create the empty file, and the destructor closes it on
    // return.
    file.open(QIODevice::WriteOnly);
    return file.fileName();
}
} // namespace

TEST(AutoRunItems, ItemsAreKeyedByARunningCountThatClearAllDoesNotReset)
{
    AutoRunItems items;
    items.AddNew()->setAutoRunPath(QStringLiteral("/a"));
    items.AddNew()->setAutoRunPath(QStringLiteral("/b"));
    // The first item got the key "0" and the second "1", so a string is looked up as a key, while
    // the number 1 means the first position.
    EXPECT_EQ(items.Item(Variant(QStringLiteral("1")))->AutoRunPath(), QStringLiteral("/b"));
    EXPECT_EQ(items.Item(Variant(1))->AutoRunPath(), QStringLiteral("/a"));
    items.ClearAll();
    EXPECT_EQ(items.Count(), 0);
    // Two keys were handed out before ClearAll, so this item gets "2", and "0" stays unknown and
    // raises error 5.
    items.AddNew();
    EXPECT_NO_THROW(items.Item(Variant(QStringLiteral("2"))));
    try {
        items.Item(Variant(QStringLiteral("0")));
        FAIL();
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_TRUE(e.source().endsWith(QLatin1String("AutoRunItems.Item")));
    }
}

TEST(AutoRunItems, RunItemsStartsFilesInOrderWithoutAShellAndStopsAtTheFirstFailure)
{
    QTemporaryDir dir;
    const QString first = touch(dir, QStringLiteral("first.sh"));
    const QString second = touch(dir, QStringLiteral("second file.sh"));
    {
        RecordingStarter starter;
        AutoRunItems items;
        items.AddNew()->setAutoRunPath(first);
        items.AddNew()->setAutoRunPath(second);
        items.RunItems();
        EXPECT_EQ(starter.started(), QStringList({first, second}));
        EXPECT_EQ(items.Count(), 2); // running does not empty the collection
    }
    {
        RecordingStarter starter;
        starter.failNext();
        AutoRunItems items;
        items.AddNew()->setAutoRunPath(first);
        items.AddNew()->setAutoRunPath(second);
        EXPECT_THROW(items.RunItems(), ComError);
        // The failed attempt is recorded too, and the run ends before the second file.
        EXPECT_EQ(starter.started(), QStringList({first}));
    }
    {
        RecordingStarter starter;
        AutoRunItems items;
        // A path with no file behind it raises error 53 before the starter is reached, and the
        // valid item after it is not tried.
        items.AddNew()->setAutoRunPath(dir.filePath(QStringLiteral("never-written.sh")));
        items.AddNew()->setAutoRunPath(first);
        try {
            items.RunItems();
            FAIL();
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), 53);
            EXPECT_TRUE(e.source().endsWith(QLatin1String("AutoRunItems.RunItems")));
        }
        EXPECT_TRUE(starter.started().isEmpty());
    }
}
