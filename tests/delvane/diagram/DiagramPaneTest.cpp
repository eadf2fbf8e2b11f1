// The diagram pane driven through real Qt events: boxes placed and filled, joins made by
// dropping a column on another box, selection by the canvas hit test, the Delete key, renaming
// a table and moving a box by its caption bar.
#include "delvane/diagram/DiagramJoinDrop.h"
#include "delvane/diagram/EntityListSubclass.h"
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/dvEntityList.h"
#include "delvane/diagram/frmJoinProp.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/PropertyBag.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/ComErrorOf.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window with a diagram pane above a grid pane, both joined to one designer without a database.
// The tests act on the widgets through the helpers below and then read the model, the recorded
// events or the grid.
struct DiagramHost
{
    // Declared first and so destroyed last. It owns the two panes below, which are held by plain
    // pointers.
    QWidget window;
    dvDelvane designer;
    dvSQLPane sqlPane;
    dvDiagramPane *pane;
    dvGridPane *gridPane;
    // Signals of the pane in the order they arrive. Tests clear the list just before the action
    // they look at, since setting up a diagram can add entries of its own.
    QStringList events;
    // Setting up a diagram refreshes the SQL text too, so tests compare this count with one taken
    // just before the action.
    int sqlRefreshes = 0;

    DiagramHost()
    {
        window.resize(900, 600);
        pane = new dvDiagramPane(&window);
        pane->setGeometry(0, 0, 880, 380);
        gridPane = new dvGridPane(&window);
        gridPane->setGeometry(0, 390, 880, 200);
        designer.setSQLPane(&sqlPane);
        QObject::connect(&designer, &dvDelvane::RefreshSQL, &designer, [this] { ++sqlRefreshes; });
        designer.setGridPane(gridPane);
        designer.setDiagramPane(pane);
        QObject::connect(pane, &dvDiagramPane::ObjectActivate, pane,
                         [this](QObject *o) { events << "activate " + name(o); });
        QObject::connect(pane, &dvDiagramPane::ObjectDeactivate, pane,
                         [this](QObject *o) { events << "deactivate " + name(o); });
        QObject::connect(pane, &dvDiagramPane::MouseDown, pane, [this] { events << "MouseDown"; });
        window.show();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // test of the Delete key on a table sends its key there.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The signals carry a plain QObject, so the cast tells a table from a join. Anything else,
    // null included, gives "?".
    static QString name(QObject *o)
    {
        if (auto *e = qobject_cast<dvEntity *>(o))
            return e->Caption();
        if (auto *j = qobject_cast<dvRelationship *>(o))
            return "join " + j->Source()->Caption() + "-" + j->Target()->Caption();
        return "?";
    }

    // The "*" row goes in first, so the first column named by the caller is at position 2. Columns
    // listed in keys are marked bold, and a key that is not among the columns has no effect.
    dvEntity *addTable(const QString &name, const QStringList &columns, const QStringList &keys = {})
    {
        dvEntity *e = designer.AddTable(name);
        for (const QString &c : QStringList{"*"} + columns) {
            dvEntityItem *item = e->Items()->Add(Variant(c), Variant(c));
            item->setBold(keys.contains(c));
        }
        return e;
    }
    dvEntityList *box(dvEntity *e) { return pane->boxOf(e); }

    // The middle of row `position` (1-based) in the viewport of the box's column list.
    QPoint rowPoint(dvEntity *e, int position)
    {
        QListWidget *list = box(e)->ListView();
        return list->visualItemRect(list->item(position - 1)).center();
    }
    // Drops the drag text of a row of `from` on row `position` of `to`, as a drag ends.
    void dropRow(dvEntity *from, int fromPosition, dvEntity *to, int position)
    {
        QMimeData data;
        data.setText(diagram::columnDragText(from->Caption(), fromPosition));
        QWidget *viewport = box(to)->ListView()->viewport();
        const QPoint at = rowPoint(to, position);
        // Enter, move and drop are sent to the list's viewport at the same point, in the order in
        // which a real drag delivers them. The source box takes no part: its caption and row are
        // in the text.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }
    // This changes the row in the list, as a user's tick does. Setting the mark on the model's
    // item is a different path, which adds no grid row.
    void tick(dvEntity *e, int position)
    {
        box(e)->ListView()->item(position - 1)->setCheckState(Qt::Checked);
    }
    // The release follows at once, so a press that starts moving a box does not leave the box held
    // by the mouse.
    void press(QWidget *w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(w, Qt::LeftButton, mods, at);
        QTest::mouseRelease(w, Qt::LeftButton, mods, at);
    }
    // The route is kept in twips and the canvas takes pixels. The middle of the link is on the
    // line itself, so the hit test finds it however steep the link is. The join must already have
    // its lines, as the pointer is not checked.
    QPoint linkMiddle(const dvRelationship *join)
    {
        const auto &r = pane->lineSetOf(join)->route.link;
        return {diagram::toPixels((r.x1 + r.x2) / 2), diagram::toPixels((r.y1 + r.y2) / 2)};
    }
    // Column 3 of the grid holds the table's name. Rows without one are skipped, so the list has
    // one entry for each filled row and repeats a table with several columns.
    QStringList gridTables()
    {
        QStringList tables;
        for (int r = 1; r <= gridPane->RowCount(); ++r)
            if (!gridPane->Value(Variant(r), Variant(3)).toString().isEmpty())
                tables << gridPane->Value(Variant(r), Variant(3)).toString();
        return tables;
    }
};

} // namespace

TEST(DiagramPane, NewBoxesGoToFreePlacesAndShowTheirRows)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID", "Amount"}, {"ID"});
    dvEntity *customers = host.addTable("Customers", {"ID", "Name"}, {"ID"});
    EXPECT_EQ(orders->ControlLeft(), 0);
    EXPECT_EQ(orders->ControlTop(), 0);
    // The first box is 1755 wide and the gap is 240, which gives 1995. In pixels, at 15 twips
    // each, the second box is then at 133 and measures 117 by 121.
    EXPECT_EQ(customers->ControlLeft(), 1995);
    EXPECT_EQ(customers->ControlTop(), 0);
    dvEntityList *box = host.box(customers);
    EXPECT_EQ(box->geometry(), QRect(133, 0, 117, 121));
    // The two columns and the "*" row make three, so item(1) is ID and item(2) is Name.
    ASSERT_EQ(box->ListView()->count(), 3);
    EXPECT_EQ(box->ListView()->item(1)->text(), "ID");
    EXPECT_TRUE(box->ListView()->item(1)->font().bold());
    EXPECT_FALSE(box->ListView()->item(2)->font().bold());
}

TEST(DiagramPane, ANewBoxIsWideEnoughForItsWholeName)
{
    DiagramHost host;
    const QString longName = QStringLiteral("sales_reporting.customer_addresses_archive");
    dvEntity *wide = host.addTable(longName, {"ID"});
    dvEntity *huge = host.addTable(QString(300, QLatin1Char('x')), {"ID"});
    const QFontMetrics metrics(host.box(wide)->CaptionFont());
    // The caption's text starts beside the table icon and ends before the right frame.
    EXPECT_GE(host.box(wide)->width(), metrics.horizontalAdvance(longName) + 30);
    // The 300 letters would need far more room, but the width stops at 3 * 1755 = 5265 twips.
    EXPECT_EQ(huge->ControlWidth(), 3 * 1755) << "no wider than three usual boxes";
    // The next box goes beside or below the wide one, not over it.
    dvEntity *next = host.addTable("Orders", {"ID"});
    // The rectangles are taken from the tables, in twips. QRectF does not count boxes that merely
    // touch as intersecting.
    const QRectF a(wide->ControlLeft(), wide->ControlTop(), wide->ControlWidth(), wide->NormalHeight());
    const QRectF b(next->ControlLeft(), next->ControlTop(), next->ControlWidth(), next->NormalHeight());
    EXPECT_FALSE(a.intersects(b));
    EXPECT_EQ(next->ControlWidth(), 1755);
}

// Once its columns are read, a box is wide enough for each row's whole text beside its check box
// and icon, a key column's in bold as it is drawn.
TEST(DiagramPane, ABoxWidensForItsRowsWithTheKeyColumnsInBold)
{
    DiagramHost host;
    const QString key = QStringLiteral("WarehouseShelfPositionCode");
    dvEntity *table = host.addTable("Stock", {key, "Quantity"}, {key});
    int info = InfoTableAdded;
    Variant added(static_cast<QObject *>(table));
    // addTable fills in the columns after the box was made, so the signal is sent by hand to say
    // that the table is complete. Its arguments are passed by reference and need variables of
    // their own.
    emit host.designer.Info(info, added);
    QListWidget *list = host.box(table)->ListView();
    QFont bold = list->font();
    bold.setBold(true);
    // A row's text shares its width with the check box, the icon and the margins around them.
    // Leaving these out would let a box pass whose text is cut off at the end.
    const int decoration = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + list->iconSize().width()
                           + 3 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
    EXPECT_GE(list->viewport()->width(), QFontMetrics(bold).horizontalAdvance(key) + decoration);
}

TEST(DiagramPane, DroppingAColumnOnAnotherBoxMakesOneJoin)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntity *customers = host.addTable("Customers", {"ID", "Name"});
    QStringList order;
    // The handler for Move is connected while the new join is being announced, which is early
    // enough to catch its first Move. Connecting after the drop would miss that one.
    QObject::connect(host.designer.Entities(), &dvEntities::RelationshipAdd, &host.window, [&](dvRelationship *j) {
        order << "RelationshipAdd";
        QObject::connect(j, &dvRelationship::Move, &host.window, [&](int reason) { order << QString("Move %1").arg(reason); });
    });
    QObject::connect(host.designer.Entities(), &dvEntities::RelationshipChange, &host.window,
                     [&](dvRelationship *) { order << "RelationshipChange"; });
    QObject::connect(&host.designer, &dvDelvane::Info, &host.window,
                     [&](int &info, Variant &) { order << QString("Info %1").arg(info); });

    host.dropRow(customers, 2, orders, 3); // Customers.ID onto Orders.CustomerID
    ASSERT_EQ(customers->Relationships()->Count(), 1);
    const dvRelationship *join = customers->Relationships()->Item(Variant(1));
    EXPECT_EQ(join->Target(), orders);
    EXPECT_EQ(join->SourceItemIndex().toString(), "ID");
    EXPECT_EQ(join->TargetItemIndex().toString(), "CustomerID");
    // The order is part of what is tested: the join is announced, then moved, then reported as
    // changed, and the designer's Info comes last.
    EXPECT_EQ(order, QStringList({"RelationshipAdd", "Move 1", "RelationshipChange", "Info 3"}));
    ASSERT_NE(host.pane->lineSetOf(join), nullptr);
    EXPECT_TRUE(host.pane->lineSetOf(join)->routed);

    // A join is the same whichever end is dragged, so neither the same drop again nor the opposite
    // one may add a second join to either table.
    host.dropRow(customers, 2, orders, 3); // the same again
    host.dropRow(orders, 3, customers, 2); // and the other way
    EXPECT_EQ(customers->Relationships()->Count(), 1);
    EXPECT_EQ(orders->Relationships()->Count(), 0);

    host.dropRow(customers, 1, orders, 2); // "*" is all columns, not one
    host.dropRow(customers, 3, orders, 1);
    host.dropRow(orders, 2, orders, 3);    // onto its own table
    EXPECT_EQ(customers->Relationships()->Count(), 1);
    EXPECT_EQ(orders->Relationships()->Count(), 0);
}

TEST(DiagramPane, CanvasPressSelectsTheJoinUnderThePointer)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntity *customers = host.addTable("Customers", {"ID", "Name"});
    host.dropRow(orders, 2, customers, 2);
    dvRelationship *join = orders->Relationships()->Item(Variant(1));
    host.events.clear();
    host.press(host.pane->canvas(), host.linkMiddle(join));
    EXPECT_EQ(host.pane->SelectedObject(), join);
    // The link is 2 wide while its join is selected and goes back to 1 when the selection leaves
    // it.
    EXPECT_EQ(host.pane->lineSetOf(join)->linkWidth, 2);
    // The selection changes before MouseDown is sent, so a host that handles MouseDown already
    // sees the new selected object.
    EXPECT_EQ(host.events, QStringList({"activate join Orders-Customers", "MouseDown"}));

    host.events.clear();
    // The two boxes end at 250 pixels across and 121 down, so this point is on empty canvas, away
    // from the link too.
    host.press(host.pane->canvas(), QPoint(400, 300));
    EXPECT_EQ(host.pane->SelectedObject(), nullptr);
    EXPECT_EQ(host.pane->lineSetOf(join)->linkWidth, 1);
    EXPECT_EQ(host.events, QStringList({"deactivate join Orders-Customers", "MouseDown"}));

    // Delete on a selected join removes it and refreshes the SQL text.
    host.press(host.pane->canvas(), host.linkMiddle(join));
    // The count is taken after the join is selected again, so that a refresh can come from the
    // Delete key alone.
    const int refreshes = host.sqlRefreshes;
    QTest::keyClick(host.pane->canvas(), Qt::Key_Delete);
    EXPECT_EQ(orders->Relationships()->Count(), 0);
    EXPECT_GT(host.sqlRefreshes, refreshes);
    Q_UNUSED(customers)
}

TEST(DiagramPane, DeleteOnATableRemovesItsJoinsAndGridRows)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntity *customers = host.addTable("Customers", {"ID", "Name"});
    host.dropRow(customers, 2, orders, 3);
    host.tick(orders, 2);
    host.tick(customers, 3);
    host.tick(orders, 3);
    // The grid rows follow the order of the ticks. The two rows of Orders are not neighbours, so
    // removing the table has to find both of them with a row of Customers between.
    EXPECT_EQ(host.gridTables(), QStringList({"Orders", "Customers", "Orders"}));

    host.press(host.box(orders), QPoint(60, 8)); // its caption bar
    EXPECT_EQ(host.pane->SelectedObject(), orders);
    host.events.clear();
    // Pressing the caption bar gives the focus to the box, not to the canvas, so the key goes to
    // whichever widget holds it now.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // The pane reports the end of the selection first, and a host still gets the table's caption
    // at that moment.
    EXPECT_EQ(host.events.value(0), "deactivate Orders");
    EXPECT_EQ(host.designer.Entities()->Count(), 1);
    EXPECT_EQ(customers->Relationships()->Count(), 0);
    EXPECT_EQ(host.gridTables(), QStringList({"Customers"}));
    EXPECT_EQ(host.pane->boxOf(orders), nullptr);

    // Delete with nothing selected does nothing.
    host.press(host.pane->canvas(), QPoint(400, 300));
    QTest::keyClick(host.pane->canvas(), Qt::Key_Delete);
    EXPECT_EQ(host.designer.Entities()->Count(), 1);
}

TEST(DiagramPane, RenamingATableRenamesItsGridRows)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "Amount"});
    host.addTable("Customers", {"ID"});
    host.tick(orders, 2);
    host.tick(orders, 3);
    QStringList renames;
    QObject::connect(host.box(orders), &dvEntityList::CaptionChanged, host.pane,
                     [&](const QString &from, const QString &to) { renames << from + ">" + to; });
    // The new name starts in the model here and in the box further down. Both ways must reach the
    // other side and the grid rows.
    orders->setCaption("O");
    QApplication::processEvents();
    EXPECT_EQ(host.gridTables(), QStringList({"O", "O"}));
    EXPECT_EQ(host.box(orders)->Caption(), "O");
    host.box(orders)->setCaption("Ord"); // through the box: the table is renamed too
    QApplication::processEvents();
    EXPECT_EQ(orders->Caption(), "Ord");
    EXPECT_EQ(host.gridTables(), QStringList({"Ord", "Ord"}));
    // One signal comes for each rename. A change passed from box to table and back must not send a
    // second one.
    EXPECT_EQ(renames, QStringList({"Orders>O", "O>Ord"}));
}

TEST(DiagramPane, TickingAColumnFillsAGridRowThenTellsTheHost)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "Amount"});
    QStringList rowsWhenChecked;
    // The grid is read inside the handler, not after it, so the check below shows that the row was
    // already filled when the host was told.
    QObject::connect(host.pane, &dvDiagramPane::EntityItemCheck, host.pane,
                     [&](dvEntity *, dvEntityItem *) { rowsWhenChecked = host.gridTables(); });
    host.tick(orders, 3);
    EXPECT_TRUE(orders->Items()->Item(Variant(3))->Checked());
    EXPECT_EQ(rowsWhenChecked, QStringList({"Orders"}));
    // A mark set from code is not a tick: no second row.
    orders->Items()->Item(Variant(2))->setChecked(true);
    // The mark set on the model shows in the list, so model and list agree although no grid row
    // was added.
    EXPECT_EQ(host.box(orders)->ListView()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(host.gridTables(), QStringList({"Orders"}));
}

TEST(DiagramPane, MovingABoxByItsCaptionReroutesItsJoins)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntity *customers = host.addTable("Customers", {"ID", "Name"});
    host.dropRow(customers, 2, orders, 3);
    const dvRelationship *join = customers->Relationships()->Item(Variant(1));
    // Source right of the target: the source hook leaves its left edge.
    EXPECT_EQ(host.pane->lineSetOf(join)->route.hook1.x1, customers->ControlLeft());

    dvEntityList *box = host.box(customers);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(60, 8));
    // QTest::mouseMove carries no pressed button, so the event is built by hand with the left one
    // held. Its global position is worked out before it is sent, while the box is still at its old
    // place.
    QMouseEvent move(QEvent::MouseMove, QPointF(60 + 300, 8 + 100), box->mapToGlobal(QPointF(360, 108)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(360, 108));
    // The pointer moved by 300 and 100 pixels, so the table moves by 4500 and 1500 twips: 1995 +
    // 4500 = 6495 across and 0 + 1500 down.
    EXPECT_EQ(customers->ControlLeft(), 1995 + 300 * 15);
    EXPECT_EQ(customers->ControlTop(), 100 * 15);
    EXPECT_EQ(box->pos(), QPoint(133 + 300, 100));
    EXPECT_EQ(host.pane->lineSetOf(join)->route.hook1.x1, customers->ControlLeft());
    // The hook starts at the middle of the ID row, counted from the box's top. rowMiddle keeps it
    // within the box when the row is scrolled out of the list.
    EXPECT_EQ(host.pane->lineSetOf(join)->route.hook1.y1,
              customers->ControlTop() + diagram::rowMiddle(box->GetItemTop(Variant("ID")),
                                                           box->GetItemHeight(Variant("ID")),
                                                           customers->NormalHeight()));

    // A box cannot be dragged beyond the top or left edge of the whole diagram.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(60, 8));
    // The move would put the box far into negative places, and it must stop at 0 in both
    // directions.
    QMouseEvent away(QEvent::MouseMove, QPointF(-2000, -2000), box->mapToGlobal(QPointF(-2000, -2000)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &away);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-2000, -2000));
    EXPECT_EQ(customers->ControlLeft(), 0);
    EXPECT_EQ(customers->ControlTop(), 0);

    // Saving a screenshot for a look at the pane on request.
    if (!qEnvironmentVariableIsEmpty("KAVO_SCREENSHOTS")) {
        host.press(host.box(orders), QPoint(60, 8));
        host.box(orders)->move(300, 150);
        orders->setControlLeft(4500);
        orders->setControlTop(2250);
        host.press(host.pane->canvas(), host.linkMiddle(join));
        screenshotIfAsked(host.window, QStringLiteral("diagram-pane"));
    }
}

TEST(DiagramPane, DoubleClickOnAJoinOpensItsPropertiesWhenAllowed)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntity *customers = host.addTable("Customers", {"ID", "Name"});
    host.dropRow(customers, 2, orders, 3);
    dvRelationship *join = customers->Relationships()->Item(Variant(1));
    // In the join's data 1 stands for a tick on the left and 2 for one on the right. The dialog
    // therefore opens as "10", and ticking the right box as well gives 1 + 2 = 3.
    join->setItemData(Variant(1));
    host.designer.setProperty("AllowJoinProperties", true);
    QStringList captions;
    bool tickSource = true, cancel = false;
    ScriptedModal modal([&](QDialog &dialog) {
        auto &form = static_cast<frmJoinProp &>(dialog);
        captions << form.windowTitle() << form.chkLeft->text() << form.chkRight->text();
        captions << QString("%1%2").arg(form.chkLeft->isChecked()).arg(form.chkRight->isChecked());
        // The box is changed in both runs. The Escape run must therefore discard a change that was
        // really made, not just close an untouched dialog.
        form.chkRight->setChecked(tickSource);
        QTest::keyClick(&form, cancel ? Qt::Key_Escape : Qt::Key_Return);
        return form.result();
    });
    QTest::mouseDClick(host.pane->canvas(), Qt::LeftButton, {}, host.linkMiddle(join));
    EXPECT_EQ(captions, QStringList({"Join Properties", "Include all rows from Orders",
                                     "Include all rows from Customers", "10"}));
    EXPECT_EQ(join->ItemData().toLong(), 3);
    EXPECT_EQ(join->LeftIndicator(), IndicatorImage);
    EXPECT_EQ(join->RightIndicator(), IndicatorImage);
    EXPECT_EQ(host.pane->lineSetOf(join)->route.hook1Width, 2); // selected, indicator shown

    cancel = true;
    tickSource = false;
    const int refreshes = host.sqlRefreshes;
    EXPECT_FALSE(host.designer.ShowJoinProperties(join));
    // After the cancelled run the data is still 3, although the right box was unticked before
    // Escape, and the SQL text was not refreshed.
    EXPECT_EQ(join->ItemData().toLong(), 3);
    EXPECT_EQ(host.sqlRefreshes, refreshes);

    cancel = false;
    captions.clear();
    host.designer.setProperty("AllowJoinProperties", false);
    QTest::mouseDClick(host.pane->canvas(), Qt::LeftButton, {}, host.linkMiddle(join));
    // The callback adds the captions whenever a dialog opens, so an empty list means that none
    // did.
    EXPECT_TRUE(captions.isEmpty());
}

TEST(DiagramPane, BoxesResizeByTheirFrameAndFoldByTheirIcon)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntityList *box = host.box(orders);
    // The box is 117 by 121 pixels, so this point is within 2 pixels of the right and bottom
    // edges, and one drag there changes both width and height.
    EXPECT_EQ(box->zoneAt(QPoint(115, 119)), 5);
    EXPECT_EQ(box->zoneAt(QPoint(4, 60)), 1);  // 60 twips from the left edge
    EXPECT_EQ(box->zoneAt(QPoint(5, 60)), 0);  // 75 twips: the move zone
    // The points are in the box's coordinates at the time of the press. Move and release use the
    // same end point, so the release adds no further change.
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(box, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), box->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QTest::mouseRelease(box, Qt::LeftButton, {}, to);
    };
    // The drag covers 20 pixels each way, which is 300 twips.
    drag(QPoint(115, 119), QPoint(135, 139)); // the bottom-right corner
    EXPECT_EQ(orders->ControlWidth(), 1755 + 300);
    EXPECT_EQ(orders->NormalHeight(), 1815 + 300);
    drag(QPoint(box->width() - 1, 60), QPoint(-500, 60)); // the right edge far to the left
    // The width stops at 990 twips, 66 pixels, however far the edge is dragged to the left.
    EXPECT_EQ(orders->ControlWidth(), 990);

    const float normal = orders->NormalHeight();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, 9)); // the icon
    EXPECT_TRUE(box->Iconized());
    EXPECT_EQ(box->height(), diagram::toPixels(box->MinimumHeight()));
    // Folding changes the height of the widget but not the table's normal height. That is what the
    // second click uses to bring the box back to its old size.
    EXPECT_EQ(orders->NormalHeight(), normal);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, 9));
    EXPECT_FALSE(box->Iconized());
    EXPECT_EQ(box->height(), diagram::toPixels(normal));
}

TEST(DiagramPane, AppearanceReachesEveryBoxAndTheHostsBag)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID"});
    QStringList changed;
    QObject::connect(host.pane, &dvDiagramPane::PropertyChanged, host.pane,
                     [&](const QString &name) { changed << name; });
    // Colours are held with blue in the high byte and red in the low one, so 0x00FF0000 becomes
    // QColor(0, 0, 255). Values that start with 0x80 name a system colour instead.
    host.pane->setEntityBackColor(0x00FF0000); // blue
    host.pane->setEntityForeColor(0x00008000);
    host.pane->setEntityFrameColor(0x80000010);
    host.pane->setBackColor(0x000000FF);
    const QFont caption(QStringLiteral("Courier"), 11);
    host.pane->setEntityCaptionFont(caption);
    // A setter reports its own property once, and reaching the boxes adds no further reports.
    EXPECT_EQ(changed, QStringList({"EntityBackColor", "EntityForeColor", "EntityFrameColor", "BackColor",
                                    "EntityCaptionFont"}));
    dvEntityList *box = host.box(orders);
    EXPECT_EQ(box->BackColor(), 0x00FF0000u);
    EXPECT_EQ(static_cast<quint32>(orders->BackColor()), 0x00FF0000u); // the table's colour is the box's
    EXPECT_EQ(box->ListView()->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(box->ListView()->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_EQ(box->FrameColor(), 0x80000010u);
    EXPECT_EQ(box->CaptionFont(), caption);
    EXPECT_EQ(host.pane->canvas()->palette().color(QPalette::Window), QColor(255, 0, 0));
    orders->setBackColor(0x0000FFFF); // through the table
    // 0x0000FFFF has red and green full and no blue, which makes yellow. A colour set on one table
    // reaches its box's list directly.
    EXPECT_EQ(box->ListView()->palette().color(QPalette::Base), QColor(255, 255, 0));

    dvEntity *later = host.addTable("Customers", {"ID"}); // a box made now has the same look
    EXPECT_EQ(host.box(later)->BackColor(), 0x00FF0000u);
    EXPECT_EQ(host.box(later)->CaptionFont(), caption);

    PropertyBag bag;
    host.pane->WriteProperties(bag);
    // Fonts are written before the colours, while reading takes the colours first. Both orders are
    // fixed here, so a change to either method shows up.
    EXPECT_EQ(bag.names(), QStringList({"EntityFont", "EntityCaptionFont", "EntityBackColor", "EntityForeColor",
                                        "EntityFrameColor", "BackColor"}));
    // A second pane under the same window, so that a font missing from the bag can come from that
    // window further down.
    dvDiagramPane restored(&host.window);
    restored.ReadProperties(bag);
    EXPECT_EQ(bag.readOrder(), QStringList({"EntityBackColor", "EntityForeColor", "EntityFrameColor", "BackColor",
                                            "EntityFont", "EntityCaptionFont"}));
    EXPECT_EQ(restored.EntityBackColor(), 0x00FF0000u);
    EXPECT_EQ(restored.EntityForeColor(), 0x00008000u);
    EXPECT_EQ(restored.EntityFrameColor(), 0x80000010u);
    EXPECT_EQ(restored.BackColor(), 0x000000FFu);
    EXPECT_EQ(restored.EntityCaptionFont(), caption);

    // Missing values, as for a pane the host never saved, give the system colours and the
    // host's own font.
    host.window.setFont(QFont(QStringLiteral("Serif"), 13));
    restored.ReadProperties(PropertyBag());
    EXPECT_EQ(restored.EntityBackColor(), 0x80000005u);
    EXPECT_EQ(restored.EntityForeColor(), 0x80000008u);
    EXPECT_EQ(restored.EntityFrameColor(), 0x8000000Fu);
    EXPECT_EQ(restored.BackColor(), 0x8000000Cu);
    EXPECT_EQ(restored.EntityFont().pointSize(), 13);
    EXPECT_EQ(restored.EntityCaptionFont().pointSize(), 13);
}

TEST(DiagramPane, ABoxKeepsItsLookInTheHostsBag)
{
    DiagramHost host;
    dvEntityList *box = host.box(host.addTable("Orders", {"ID"}));
    box->setCaptionForeColor(0x000000FF); // the caption keeps the title bar's colours
    box->setForeColor(0x00112233);
    PropertyBag bag;
    box->WriteProperties(bag);
    // The caption's text colour was changed above, yet it is not among the saved names, so it is
    // not kept with the box.
    EXPECT_EQ(bag.names(), QStringList({"Font", "CaptionFont", "FrameColor", "BackColor", "ForeColor"}));
    EXPECT_EQ(bag.ReadProperty("ForeColor").toUInt(), 0x00112233u);

    const QFont before = box->CaptionFont();
    // A bag with one value shows how the missing ones are treated: the font stays as it was, while
    // the two other colours go back to their system values.
    PropertyBag partial;
    partial.WriteProperty("FrameColor", 0x00445566u);
    box->ReadProperties(partial); // no caption font: the box keeps its own
    EXPECT_EQ(box->CaptionFont(), before);
    EXPECT_EQ(box->FrameColor(), 0x00445566u);
    EXPECT_EQ(box->BackColor(), 0x80000005u);
    EXPECT_EQ(box->ForeColor(), 0x80000008u);
}

TEST(DiagramPane, RowsShowTheIconsOfTheListTheirBoxWasMadeWith)
{
    DiagramHost host;
    auto picture = [](Qt::GlobalColor c) {
        QPixmap p(16, 16);
        p.fill(c);
        return QIcon(p);
    };
    ItemImageList first;
    first.add(picture(Qt::red));
    first.add(picture(Qt::green), "Key");
    host.pane->setItemsImageList(&first);
    dvEntity *orders = host.addTable("Orders", {"ID", "Name", "Other"});
    // An icon is chosen by its position in the list, counted from 1, or by its key, where "KEY"
    // finds "Key". Item 1 of the table is the "*" row, so Item(2) is row 1 of the list widget.
    orders->Items()->Item(Variant(2))->setSmallIcon(Variant(1));
    orders->Items()->Item(Variant(3))->setSmallIcon(Variant("KEY"));
    orders->Items()->Item(Variant(4))->setSmallIcon(Variant(9)); // not in the list: no icon
    QListWidget *list = host.box(orders)->ListView();
    // The pictures are filled with one colour, so a single pixel from the middle tells which one
    // is shown. A row without an icon gives an invalid colour, which equals none of them.
    const auto colourOf = [](const QListWidgetItem *row) {
        return row->icon().isNull() ? QColor() : QColor(row->icon().pixmap(16, 16).toImage().pixel(8, 8));
    };
    EXPECT_EQ(colourOf(list->item(1)), QColor(Qt::red));
    EXPECT_EQ(colourOf(list->item(2)), QColor(Qt::green));
    EXPECT_TRUE(list->item(3)->icon().isNull());

    ItemImageList second;
    second.add(picture(Qt::blue));
    host.pane->setItemsImageList(&second);
    orders->Items()->Item(Variant(3))->setSmallIcon(Variant(1)); // its box still uses the first list
    // Position 1 is red in the first list and blue in the second, so red shows that the box still
    // draws from the list it was made with.
    EXPECT_EQ(colourOf(list->item(2)), QColor(Qt::red));
    dvEntity *customers = host.addTable("Customers", {"ID"});
    customers->Items()->Item(Variant(2))->setSmallIcon(Variant(1));
    EXPECT_EQ(colourOf(host.box(customers)->ListView()->item(1)), QColor(Qt::blue));
}

TEST(DiagramPane, TheModelTellsTheBoxesThroughNotify)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntity *customers = host.addTable("Customers", {"ID"});
    QStringList heard;
    for (dvEntity *e : {orders, customers}) {
        dvEntityList *box = host.box(e);
        const QString name = e->Caption();
        // The name is captured by value because it ends with each round of the loop. heard
        // outlives the connections' use and is taken by reference.
        QObject::connect(box, &dvEntityList::Move, box, [&, name](int r) {
            if (r != 3) // list repaints come whenever the platform paints
                heard << QString("%1 Move %2").arg(name).arg(r);
        });
        QObject::connect(box, &dvEntityList::RelationshipAdd, box, [&, name](dvRelationship *) { heard << name + " Add"; });
        QObject::connect(box, &dvEntityList::RelationshipChange, box, [&, name](dvRelationship *) { heard << name + " Change"; });
        QObject::connect(box, &dvEntityList::RelationshipRemove, box, [&, name](dvRelationship *) { heard << name + " Remove"; });
    }
    const int refreshes = host.sqlRefreshes;
    host.dropRow(customers, 2, orders, 3);
    // A new join is reported by the box of its source table. Orders, the target, hears nothing.
    EXPECT_EQ(heard, QStringList({"Customers Add", "Customers Move 1", "Customers Change"}));
    EXPECT_EQ(host.sqlRefreshes, refreshes + 2); // on the new join and on its rows
    heard.clear();
    customers->Relationships()->Item(Variant(1))->setLeftIndicator(IndicatorImage);
    customers->Relationships()->Remove(Variant(1));
    // Showing an indicator arrives as a Move with reason 4, since the join's lines have to be
    // placed again.
    EXPECT_EQ(heard, QStringList({"Customers Move 4", "Customers Remove"}));

    // The actions compare without regard to case; unknown ones are ignored; a bad reason fails.
    dvEntityList *box = host.box(orders);
    heard.clear();
    // The first argument is the reason and is passed on unchanged, even a number such as 7 that
    // the pane itself does not send in this test.
    box->Notify("MOVE", {Variant(7)});
    box->Notify("resize", {Variant(1)});
    EXPECT_EQ(heard, QStringList({"Orders Move 7"}));
    // A reason that is not a number raises error 13, type mismatch, and a missing one raises error
    // 9, subscript out of range.
    EXPECT_EQ(comErrorOf([&] { box->Notify("move", {Variant("x")}); }), 13);
    EXPECT_EQ(comErrorOf([&] { box->Notify("move", {}); }), 9);
}

TEST(DiagramPane, ListRepaintsRerouteTheLinesExceptWhileABoxMoves)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID"});
    host.dropRow(host.addTable("Customers", {"ID"}), 2, orders, 2);
    dvEntityList *box = host.box(orders);
    int repaints = 0;
    QObject::connect(box, &dvEntityList::Move, box, [&](int r) { repaints += r == 3; });
    // Re-routing repaints the canvas only when a line moved, so paints do not feed each other.
    QTest::qWait(200);
    EXPECT_LT(repaints, 5);
    repaints = 0;
    EXPECT_TRUE(box->Subclassed());
    // repaint() paints before it returns, unlike update(), so the count can be read on the next
    // line.
    box->ListView()->viewport()->repaint();
    EXPECT_EQ(repaints, 1);
    // A second call must not install the watcher twice, or one repaint would be counted as two.
    SubclassEntityList(box); // once is enough
    box->ListView()->viewport()->repaint();
    EXPECT_EQ(repaints, 2);

    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(60, 8)); // the caption bar
    // While the box is held by its caption, repaints of its list are not passed on. The release
    // below turns this on again, and hiding the box turns it off.
    EXPECT_FALSE(box->Subclassed());
    box->ListView()->viewport()->repaint();
    EXPECT_EQ(repaints, 2);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(60, 8));
    EXPECT_TRUE(box->Subclassed());
    box->hide();
    EXPECT_FALSE(box->Subclassed());
}

TEST(DiagramPane, AHostsControlDraggedOverABoxShowsTheDragIcons)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntity *customers = host.addTable("Customers", {"ID"});
    dvEntityList *ordersBox = host.box(orders);
    QWidget handle(&host.window);
    // The drag is never started. It belongs to handle, the widget named as the source in the
    // signals below, and is deleted with it.
    auto *drag = new QDrag(&handle); // the drag the host's control started
    // The row's middle is in the viewport's coordinates. Adding the places of the list and of its
    // viewport gives a point in the box, which is then turned into twips as the signal expects.
    const auto rowAt = [&](dvEntityList *box, int position) {
        const QPoint p = host.rowPoint(box->Entity(), position) + box->ListView()->pos()
                         + box->ListView()->viewport()->pos();
        return QPointF(p) * diagram::kTwipsPerPixel;
    };
    // Equal cache keys mean the very same picture, not just a similar one. It must be set for a
    // refused drop as well as for a move.
    const auto iconIs = [&](bool taken) {
        return drag->dragCursor(Qt::MoveAction).cacheKey() == host.pane->dragIcon(taken).cacheKey()
               && drag->dragCursor(Qt::IgnoreAction).cacheKey() == host.pane->dragIcon(taken).cacheKey();
    };
    const QPointF row3 = rowAt(ordersBox, 3);
    // The last argument tells the stage of the drag: 2 while it is over the box, 1 when it leaves.
    emit ordersBox->ControlDragOver(&handle, float(row3.x()), float(row3.y()), 2);
    EXPECT_TRUE(iconIs(true));
    EXPECT_EQ(ordersBox->ListView()->currentRow(), 2); // the row under the pointer
    emit ordersBox->ControlDragOver(&handle, 0, 0, 1); // leaving the box
    EXPECT_TRUE(iconIs(false));

    // A host's control dropped on a row makes nothing; a box's selected row makes a join.
    emit ordersBox->ControlDragDrop(&handle, float(row3.x()), float(row3.y()));
    // The plain widget has no column to offer, so the sum over both tables must stay 0, whichever
    // of them would be the source.
    EXPECT_EQ(customers->Relationships()->Count() + orders->Relationships()->Count(), 0);
    dvEntityList *customersBox = host.box(customers);
    // Row 1 of the list is ID, as row 0 is "*". A dropped box offers the row selected in it, so
    // this choice has to be made before the drop.
    customersBox->ListView()->setCurrentRow(1);
    emit ordersBox->ControlDragDrop(customersBox, float(row3.x()), float(row3.y()));
    ASSERT_EQ(customers->Relationships()->Count(), 1);
    EXPECT_EQ(customers->Relationships()->Item(Variant(1))->TargetItemIndex().toString(), "CustomerID");
    // This way of joining has the same rule against duplicates as dropping the text of a row.
    emit ordersBox->ControlDragDrop(customersBox, float(row3.x()), float(row3.y())); // the same again
    EXPECT_EQ(customers->Relationships()->Count(), 1);
}

TEST(DiagramPane, JoinsGetTheDefaultPicturesAndPlaceEachByItsOwnSize)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntity *customers = host.addTable("Customers", {"ID"}); // right of Orders
    host.dropRow(customers, 2, orders, 3);
    dvRelationship *join = customers->Relationships()->Item(Variant(1));
    // Equal cache keys show that the join holds the pane's own default picture and not a copy
    // drawn anew.
    EXPECT_EQ(join->LeftPicture().cacheKey(), host.pane->defaultJoinPicture(true).cacheKey());
    EXPECT_EQ(join->RightPicture().cacheKey(), host.pane->defaultJoinPicture(false).cacheKey());
    EXPECT_EQ(join->LeftPicture().size(), QSize(4, 7));
    const diagram::JoinRoute before = host.pane->lineSetOf(join)->route;
    // The default picture is 4 by 7 pixels, or 60 by 105 twips, so it ends exactly at the left
    // edge of the source box.
    EXPECT_EQ(before.image2.x(), customers->ControlLeft() - 60);

    // The target lies left of the source: the source-side image shows the right picture and
    // sits against the source box by that picture's width.
    QPixmap wide(10, 20);
    wide.fill(Qt::black);
    join->setRightPicture(wide);
    // The route is read after this call, because the new picture's size counts once the lines are
    // placed again.
    join->setRightIndicator(IndicatorImage); // re-routes
    const diagram::JoinRoute after = host.pane->lineSetOf(join)->route;
    EXPECT_EQ(after.image2.x(), customers->ControlLeft() - 150);
    // The new picture is 300 twips high. Its centre stays at the same height, so half of the old
    // height, 52.5, is added back and half of the new one, 150, is taken off.
    EXPECT_EQ(after.image2.y(), before.image2.y() + 52.5f - 150);
    // The picture on the target's side keeps its place, as its own size has not changed.
    EXPECT_EQ(after.image1, before.image1);

    if (!qEnvironmentVariableIsEmpty("KAVO_SCREENSHOTS")) {
        join->setRightPicture(host.pane->defaultJoinPicture(false));
        join->setLeftIndicator(IndicatorImage);
        dvEntity *products = host.addTable("Products", {"ID", "Name", "Price"}, {"ID"});
        products->setControlLeft(6500);
        products->setControlTop(1200);
        customers->setControlLeft(3300);
        host.dropRow(orders, 2, products, 2);
        host.press(host.box(customers), QPoint(60, 8)); // a focused caption bar
        screenshotIfAsked(host.window, QStringLiteral("diagram-pane-indicators"));
    }
}

TEST(DiagramPane, ScrollingMovesEveryBoxAndItsLines)
{
    DiagramHost host;
    dvEntity *orders = host.addTable("Orders", {"ID", "CustomerID"});
    dvEntity *customers = host.addTable("Customers", {"ID"});
    host.dropRow(customers, 2, orders, 3);
    const dvRelationship *join = customers->Relationships()->Item(Variant(1));
    const float linkStart = host.pane->lineSetOf(join)->route.link.x1;
    QScrollBar *horizontal = nullptr;
    // The lists in the boxes have scroll bars too. Looking at direct children alone finds the
    // pane's own.
    for (QScrollBar *bar : host.pane->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
        if (bar->orientation() == Qt::Horizontal)
            horizontal = bar;
    ASSERT_NE(horizontal, nullptr);
    EXPECT_TRUE(horizontal->isVisible()); // shown even for a diagram that fits
    EXPECT_EQ(horizontal->maximum(), 16000);

    int customerMoves = 0;
    QObject::connect(host.box(customers), &dvEntityList::Move, host.pane, [&](int r) { customerMoves += r == 0; });
    horizontal->setValue(10);
    // Scrolling changes the tables' places themselves: 10 pixels to the right take 150 twips off.
    // Places read from a table are therefore relative to the view, not to the whole diagram.
    EXPECT_EQ(orders->ControlLeft(), -150);
    EXPECT_EQ(customers->ControlLeft(), 1995 - 150);
    EXPECT_EQ(host.pane->lineSetOf(join)->route.link.x1, linkStart - 150);
    EXPECT_GE(customerMoves, 1);
    int x = 0, y = 0;
    host.pane->GetScrollPosition(x, y);
    EXPECT_EQ(x, 10);

    // Scrolled by 10 pixels, a box dragged to -200 twips stops at the diagram's left edge.
    dvEntityList *box = host.box(customers);
    const QPoint grip(60, 8);
    QTest::mousePress(box, Qt::LeftButton, {}, grip);
    // The table is at 1995 - 150 = 1845 twips, so moving it by a further 200 to the left would put
    // it at -200. With the view scrolled by 10 pixels the diagram's edge is at -150, and the box
    // stops there.
    const QPointF to(grip.x() - (1845 + 200) / 15.0, grip.y());
    QMouseEvent move(QEvent::MouseMove, to, box->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QTest::mouseRelease(box, Qt::LeftButton, {}, to.toPoint());
    EXPECT_EQ(customers->ControlLeft(), -150);

    horizontal->setValue(0);
    // Scrolling back adds the 150 twips again. Both boxes come to 0, which confirms that the
    // dragged one stopped at the diagram's edge and not at the view's.
    EXPECT_EQ(orders->ControlLeft(), 0);
    EXPECT_EQ(customers->ControlLeft(), 0);
}

// A new box takes the first free place found walking the other boxes in the order they were
// added: here the first box's edge decides, not the second's, whatever their addresses are.
TEST(DiagramPane, ANewBoxLooksAtTheOthersInTheOrderTheyCame)
{
    // Each round makes new objects, whose addresses can differ from the last. A walk sorted by
    // address could pass once by luck, but hardly eight times.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        DiagramHost host;
        dvEntity *first = host.addTable("First", {"ID"});
        dvEntity *second = host.addTable("Second", {"ID"});
        // First at 0,0 (100 x 50 px); Second at 20,40 px (90 x 100 px): a box at 0,0 would
        // meet both; 16 px past the first (116) and past the second (126) are both free, so
        // the box met first decides.
        first->setControlWidth(1500);
        first->setControlHeight(750);
        first->setControlLeft(0);
        first->setControlTop(0);
        second->setControlWidth(1350);
        second->setControlHeight(1500);
        second->setControlLeft(300);
        second->setControlTop(600);
        dvEntity *third = host.addTable("Third", {"ID"});
        // 116 pixels is the first box's right edge plus the gap. If the second box had been met
        // first, the answer would be 126.
        EXPECT_EQ(third->ControlLeft(), (100 + 16) * 15);
        EXPECT_EQ(third->ControlTop(), 0);
        EXPECT_EQ(host.box(third)->pos(), QPoint(116, 0));
    }
}

// The saved text holds each box where it lies on the whole diagram: a box at the left edge saved
// with the diagram scrolled 50 pixels comes back at the left edge, not 50 pixels beyond it.
TEST(DiagramPane, SavedBoxPlacesDoNotDependOnTheScrolling)
{
    QString text;
    {
        // The first designer ends with this block, so the saved text is all that reaches the
        // second one.
        DiagramHost host;
        dvEntity *orders = host.addTable("Orders", {"ID"});
        dvEntity *customers = host.addTable("Customers", {"ID"});
        QScrollBar *horizontal = nullptr;
        for (QScrollBar *bar : host.pane->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
            if (bar->orientation() == Qt::Horizontal)
                horizontal = bar;
        ASSERT_NE(horizontal, nullptr);
        // The click lands 4 pixels from the right end of the bar, on its arrow, which scrolls by
        // one step. The checks below stop the test if that step is not 50 pixels, since the
        // numbers after it depend on it.
        QTest::mouseClick(horizontal, Qt::LeftButton, {}, QPoint(horizontal->width() - 4, horizontal->height() / 2));
        ASSERT_EQ(horizontal->value(), 50);
        ASSERT_EQ(orders->ControlLeft(), -750);
        ASSERT_EQ(customers->ControlLeft(), 1995 - 750);
        host.designer.SaveQuery(text, true);
    }
    // Orders is at -750 twips in the scrolled view, and adding back the 50 pixels scrolled gives
    // the saved 0.
    EXPECT_TRUE(text.contains("Caption=Orders\r\n    TagVariant=Orders\r\n    Top=0\r\n    Left=0\r\n")) << text.toStdString();
    DiagramHost again;
    // The text was saved without a connection, so loading must not try to open one.
    again.designer.setConnectOnLoad(false);
    ASSERT_TRUE(again.designer.LoadQuery(text, true));
    dvEntity *orders = again.designer.Entities()->Item(Variant("Orders"));
    dvEntity *customers = again.designer.Entities()->Item(Variant("Customers"));
    ASSERT_TRUE(orders && customers);
    EXPECT_EQ(orders->ControlLeft(), 0);
    // The new pane is not scrolled, so places on the view and on the whole diagram are the same:
    // 1995 twips, or 133 pixels.
    EXPECT_EQ(customers->ControlLeft(), 1995);
    EXPECT_EQ(again.box(orders)->pos(), QPoint(0, 0));
    EXPECT_EQ(again.box(customers)->pos(), QPoint(133, 0));
}
