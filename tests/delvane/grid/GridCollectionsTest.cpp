// The grid's collections: cell slots that follow the column count, remembered row positions
// through inserts, moves and removals, keyed rows, widths snapped to whole pixels, the
// change protocol around every cell write, and the errors of a bad cell address.
#include "delvane/grid/qfGrid.h"
#include "platform/com/ComError.h"
#include "platform/com/PropertyBag.h"
#include "tests/support/ComErrorOf.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

struct ChangeLog
{
    QStringList events;
    bool cancel = false;
    void attach(qfGrid &grid)
    {
        QObject::connect(&grid, &qfGrid::BeforeChange, &grid, [this](int r, int c, bool &cancelIt) {
            events << QString("B%1,%2").arg(r).arg(c);
            cancelIt = cancel;
        });
        QObject::connect(&grid, &qfGrid::AfterChange, &grid,
                         [this](int r, int c) { events << QString("A%1,%2").arg(r).arg(c); });
    }
};

} // namespace

TEST(GridCollections, RowCellsFollowTheColumnCount)
{
    qfGrid grid;
    auto row = grid.Rows()->Add();
    EXPECT_EQ(row->slotCount(), 1); // slot 0 only
    for (const char *k : {"a", "b", "c"})
        grid.Columns()->Add(Variant(k), Variant(k));
    EXPECT_EQ(row->slotCount(), 4);
    for (int c = 1; c <= 3; ++c)
        EXPECT_TRUE(row->Value(Variant(c)).isEmpty());
    grid.Columns()->Remove(Variant("b"));
    EXPECT_EQ(row->slotCount(), 3);
    EXPECT_EQ(grid.Columns()->Item(Variant("c"))->Index(), 2);
    const auto removed = grid.Columns()->Item(Variant(1));
    grid.Columns()->Remove(Variant(1));
    EXPECT_EQ(removed->Index(), -1);
}

TEST(GridCollections, RowPositionsAfterInsertMoveAndRemove)
{
    qfGrid grid;
    grid.Columns()->Add(Variant("x"), Variant("x"));
    for (int i = 1; i <= 4; ++i)
        grid.Rows()->Add({Variant(QString("r%1").arg(i))}, i == 4 ? Variant("last") : Variant());
    auto inserted = grid.Rows()->Add({}, Variant(), Variant(2));
    EXPECT_EQ(inserted->Index(), 2);
    for (int p = 3; p <= 5; ++p)
        EXPECT_EQ(grid.Rows()->Item(p)->Index(), p);
    EXPECT_EQ(grid.Rows()->Item(3)->Value(Variant(1)).toString(), "r2");

    // A keyed row keeps its key, values and tags when moved.
    grid.Rows()->Item(Variant("last"))->setTagVariant(Variant(1), Variant(7));
    grid.Rows()->Move(5, 1);
    auto last = grid.Rows()->Item(Variant("last"));
    EXPECT_EQ(last->Index(), 1);
    EXPECT_EQ(last->Value(Variant(1)).toString(), "r4");
    EXPECT_EQ(last->TagVariant(Variant(1)).toLong(), 7);
    EXPECT_EQ(grid.Rows()->Item(2)->Value(Variant(1)).toString(), "r1");

    // After Remove(2) the rows that followed remember their new places.
    std::vector<std::shared_ptr<qfGridRow>> after = {grid.Rows()->Item(3), grid.Rows()->Item(4), grid.Rows()->Item(5)};
    grid.Rows()->Remove(Variant(2));
    EXPECT_EQ(after[0]->Index(), 2);
    EXPECT_EQ(after[1]->Index(), 3);
    EXPECT_EQ(after[2]->Index(), 4);
    EXPECT_EQ(grid.Rows()->Count(), 4);
}

TEST(GridCollections, WidthsSnapToWholePixelsHalfToEven)
{
    qfGrid grid;
    auto column = grid.Columns()->Add(Variant("w"));
    struct Case { float in, out; };
    const Case cases[] = {{100, 105}, {97.5f, 90}, {112.5f, 120}, {0, 0}, {1500, 1500}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        column->setWidth(c.in);
        EXPECT_EQ(column->Width(), c.out);
    }
}

TEST(GridCollections, ChangeProtocolRunsOncePerRealChange)
{
    qfGrid grid;
    ChangeLog log;
    log.attach(grid);
    grid.Columns()->Add(Variant("a"), Variant("a"));
    grid.Columns()->Add(Variant("b"), Variant("b"));
    auto row = grid.Rows()->Add();
    row->setValue(Variant(1), Variant(QString()));
    row->setValue(Variant("a"), Variant(0));
    EXPECT_TRUE(log.events.isEmpty()); // "" and 0 equal a never-written cell
    row->setValue(Variant("b"), Variant("x"));
    row->setValue(Variant(2), Variant("x"));
    EXPECT_EQ(log.events, QStringList({"B1,2", "A1,2"}));
    row->setValue(Variant(2), Variant("X")); // texts compare with case
    EXPECT_EQ(log.events.size(), 4);

    // A cancelled change keeps the old value and raises no AfterChange.
    log.events.clear();
    log.cancel = true;
    row->setValue(Variant(2), Variant("y"));
    EXPECT_EQ(row->Value(Variant(2)).toString(), "X");
    EXPECT_EQ(log.events, QStringList({"B1,2"}));

    // Values given to Add go through the protocol, one pair per element.
    log.events.clear();
    log.cancel = false;
    grid.Rows()->Add({Variant("p"), Variant("q")});
    EXPECT_EQ(log.events, QStringList({"B2,1", "A2,1", "B2,2", "A2,2"}));
}

TEST(GridCollections, BadCellAddressesFail)
{
    qfGrid grid;
    grid.Columns()->Add(Variant("a"), Variant("a"));
    auto row = grid.Rows()->Add();
    EXPECT_EQ(comErrorOf([&] { row->Value(Variant("nope")); }), vbErr::InvalidProcedureCall);
    EXPECT_EQ(comErrorOf([&] { row->Value(Variant(2)); }), vbErr::SubscriptOutOfRange);
    EXPECT_EQ(comErrorOf([&] { row->setValue(Variant(-1), Variant("x")); }), vbErr::SubscriptOutOfRange);
    EXPECT_EQ(comErrorOf([&] { grid.Rows()->Item(2); }), vbErr::SubscriptOutOfRange);
    EXPECT_EQ(comErrorOf([&] { grid.Rows()->Add({Variant("a"), Variant("b")}); }), vbErr::SubscriptOutOfRange);
    EXPECT_EQ(grid.Rows()->Count(), 2); // the row stays, with the first element stored
    EXPECT_EQ(grid.Rows()->Item(2)->Value(Variant(1)).toString(), "a");
    EXPECT_EQ(comErrorOf([&] { grid.Rows()->Add({}, Variant(), Variant(1), Variant(1)); }), vbErr::InvalidProcedureCall);
    EXPECT_EQ(grid.Rows()->Count(), 2);
}

TEST(GridCollections, PropertyBagDefaultsAndWrites)
{
    qfGrid grid;
    grid.setAllowRowInsert(false);
    grid.setAllowColumnResize(false);
    PropertyBag empty;
    grid.ReadProperties(empty);
    EXPECT_TRUE(grid.AllowRowInsert());
    EXPECT_TRUE(grid.AllowColumnResize());
    EXPECT_EQ(grid.Font(), QApplication::font());
    PropertyBag written;
    grid.setAllowRowInsert(false);
    grid.WriteProperties(written);
    EXPECT_FALSE(written.ReadProperty("AllowRowInsert").toBool());
    EXPECT_TRUE(written.contains("AllowColumnResize"));
    EXPECT_FALSE(written.contains("Font")); // the ambient font is not written
}
