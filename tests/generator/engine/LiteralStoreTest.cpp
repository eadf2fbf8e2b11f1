// The literal-text store: placeholders, capacity and restoring in one pass.
#include "generator/engine/LiteralStore.h"

#include "platform/com/ComError.h"
#include "generator/engine/LiteralRestoreFilter.h"
#include "tests/generator/engine/QStringPrinter.h"
#include "tests/support/PiecewiseText.h"

#include <gtest/gtest.h>

// Checks how LiteralStore numbers text runs and swaps placeholders back for them: first the
// placeholder's form, then the limit, then restoring a whole text, and last the same text in
// pieces through LiteralRestoreFilter, which must match restore(). Numbers follow the order of the
// add calls, so that order decides what a placeholder brings back.
TEST(LiteralStore, PlaceholdersCarryFiveDigitNumbers)
{
    EXPECT_EQ(LiteralStore::MakeTempTag(1), QStringLiteral("{$TempTag00001}"));
    EXPECT_EQ(LiteralStore::MakeTempTag(1000), QStringLiteral("{$TempTag01000}"));
}

TEST(LiteralStore, HoldsAThousandRuns)
{
    LiteralStore store;
    // Numbers start at 1 and add returns the one it gave, so the run numbered Capacity still fits.
    for (int i = 1; i <= LiteralStore::Capacity; ++i)
        ASSERT_EQ(store.add(QString::number(i)), i);
    try {
        store.add(QStringLiteral("one too many"));
        ADD_FAILURE() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), vbErr::SubscriptOutOfRange);
    }
    EXPECT_EQ(store.entry(1000), QStringLiteral("1000"));
    // No run has number 0, and asking for it gives empty text rather than an error.
    EXPECT_EQ(store.entry(0), QString());
    store.clear();
    EXPECT_EQ(store.count(), 0);
}

TEST(LiteralStore, RestoringPutsEachEntryBackOnceWithoutExpandingWhatItBrings)
{
    LiteralStore store;
    // Entry 1 holds the placeholder of entry 2, which must come out as it stands: restored text is
    // not searched again.
    store.add(QStringLiteral("<a href=\"{$TempTag00002}\">"));
    store.add(QStringLiteral("&amp;"));
    // With two entries, number 3 has nothing to bring back; the four-digit number and the cut-off
    // prefix are no placeholders.
    const QString text = QStringLiteral("{$TempTag00001}x{$TempTag00002}{$TempTag00002}{$TempTag00003}{$TempTag0001}{$TempTag");
    EXPECT_EQ(store.restore(text, QStringLiteral("{$TempTag"), QStringLiteral("}")),
              QStringLiteral("<a href=\"{$TempTag00002}\">x&amp;&amp;{$TempTag00003}{$TempTag0001}{$TempTag"));

    // Placeholders with another ending are left alone.
    EXPECT_EQ(store.restore(QStringLiteral("{$TempTag00001}{$TempTag00002:k}"), QStringLiteral("{$TempTag"), QStringLiteral(":k}")),
              QStringLiteral("{$TempTag00001}&amp;"));
}

// A placeholder cut by the end of a piece of a transform's output is restored as a whole one.
TEST(LiteralStore, RestoringAsAStreamGivesTheWholeTextsResultWhereverAPieceEnds)
{
    LiteralStore store;
    store.add(QStringLiteral("<a href=\"{$TempTag00002:k}\">"));
    store.add(QStringLiteral("&amp;"));
    const QString prefix = QStringLiteral("{$TempTag");
    const QString suffix = QStringLiteral(":k}");
    // The bare prefix before number 2 must not swallow the real placeholder behind it, and the
    // unfinished one at the end must still come out.
    const QString text = QStringLiteral("{$TempTag00001:k}x{$TempTag00002:k}{$TempTag{$TempTag00002:k}{$TempTag00003:k}"
                                        "{$TempTag0001:k}{$TempTag00001}{$TempTag0000");
    const QString whole = store.restore(text, prefix, suffix);
    // Fixes the whole-text result first, so the pieces are compared with a known answer.
    EXPECT_EQ(whole, QStringLiteral("<a href=\"{$TempTag00002:k}\">x&amp;{$TempTag&amp;{$TempTag00003:k}{$TempTag0001:k}"
                                    "{$TempTag00001}{$TempTag0000"));
    piecewise::expectSameWhereverCut(text, whole, piecewise::oneFilter<LiteralRestoreFilter>(std::cref(store), prefix, suffix));
}
