/*
 * Shows the designer's tables as boxes on a canvas and the joins between them as lines painted
 * underneath. setDelvane connects the designer's collections: an added table gets a box, an added
 * join a LineSet. News about a join goes to the box of its source table, and that box's signals
 * make the pane re-route lines and ask for new SQL text. mBoxOf indexes mBoxes; mLines owns the
 * line sets while mLineOf and mLinesAt only point to them, so they must change together. Places
 * are twips relative to the view, so scrolling shifts the boxes themselves.
 */
#include "delvane/diagram/dvDiagramPane.h"

#include "delvane/diagram/DiagramJoinDrop.h"
#include "delvane/diagram/DiagramPictures.h"
#include "delvane/sql/TypedStatementGate.h"
#include "delvane/diagram/dvEntityList.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/grid/frmAbout.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/PropertyBag.h"
#include "platform/forms/OleColor.h"
#include "platform/forms/UiHelpers.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using diagram::kTwipsPerPixel;
using diagram::toPixels;

// The canvas: the boxes are its children; it draws the join lines under them.
class dvDiagramCanvas : public QWidget
{
public:
    explicit dvDiagramCanvas(dvDiagramPane *pane) : QWidget(pane), mPane(pane)
    {
        setAutoFillBackground(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A set that route() has not yet been able to route has no valid places, so it is passed
        // over.
        for (const auto &set : mPane->mLines)
            if (set->routed && set->link)
                drawLineSet(painter, *set);
    }
    void mousePressEvent(QMouseEvent *event) override { mPane->canvasPressed(event); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPointF at = event->position() * kTwipsPerPixel;
        emit mPane->MouseUp(static_cast<int>(event->button()), 0, static_cast<float>(at.x()),
                            static_cast<float>(at.y()));
        // Qt sends the release to the widget that took the press, even outside it, so a press
        // dragged off the canvas raises MouseUp but no Click.
        if (rect().contains(event->position().toPoint()))
            emit mPane->Click();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPointF at = event->position() * kTwipsPerPixel;
        emit mPane->MouseMove(static_cast<int>(event->buttons()), 0, static_cast<float>(at.x()),
                              static_cast<float>(at.y()));
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // Qt delivers the second press of a double click as this event instead of a press, so the
        // selection is worked out here too.
        mPane->canvasPressed(event);
        emit mPane->DblClick();
    }

private:
    static QPointF px(float x, float y) { return {x / kTwipsPerPixel, y / kTwipsPerPixel}; }

    static void drawIndicator(QPainter &painter, QPointF topLeftTwips, const QPixmap &picture)
    {
        if (!picture.isNull())
            painter.drawPixmap(topLeftTwips / kTwipsPerPixel, picture);
    }

    static void drawSegment(QPainter &painter, const diagram::LineSegment &s, int width)
    {
        // Flat caps end a wide hook exactly at its points; the default square cap would carry it
        // past them.
        painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(px(s.x1, s.y1), px(s.x2, s.y2));
    }

    void drawLineSet(QPainter &painter, const dvDiagramPane::LineSet &set)
    {
        const diagram::JoinRoute &r = set.route;
        drawSegment(painter, r.hook1, r.hook1Width);
        drawSegment(painter, r.hook2, r.hook2Width);
        drawSegment(painter, r.link, set.linkWidth);
        // Image1 sits on the target's hook and shows the left picture when the target is on the
        // left; every shown triangle points at the box it touches.
        const dvRelationship *join = set.link;
        if (join->LeftIndicator() == IndicatorImage)
            drawIndicator(painter, r.image1, r.image1ShowsLeftPicture ? join->LeftPicture() : join->RightPicture());
        if (join->RightIndicator() == IndicatorImage)
            drawIndicator(painter, r.image2, r.image1ShowsLeftPicture ? join->RightPicture() : join->LeftPicture());
    }

    dvDiagramPane *mPane;
};

namespace {

// 4 x 7 pixels at 15 twips each, the size indicatorPicture draws.
constexpr QSizeF kIndicatorSize(60, 105);
constexpr float kNewBoxWidth = 1755, kNewBoxHeight = 1815;
// Pixels of a box's caption bar beside its text: the table icon at the left and the frame.
constexpr int kBoxCaptionChrome = 32;
// Pixels of a box's row beside its text: check box, icon, frame and a scroll bar.
constexpr int kBoxRowChrome = 64;

// The width (twips) of a new box whose widest text needs that many pixels: never narrower than
// the usual box, nor wider than three of them.
float newBoxWidth(int pixels)
{
    // 100 pixels make 1500 twips and are raised to 1755, 200 give 3000 unchanged, 400 would give
    // 6000 and are cut to 5265.
    return std::clamp(static_cast<float>(pixels) * kTwipsPerPixel, kNewBoxWidth, 3 * kNewBoxWidth);
}

// A picture's size in twips; a join without pictures yet takes the default triangle's.
QSizeF pictureSizeOfJoin(const QPixmap &picture)
{
    return picture.isNull() ? kIndicatorSize : QSizeF(picture.size()) * kTwipsPerPixel;
}

// Placing, revealing and routing share this rectangle, so they agree on a box's height; it is
// NormalHeight, not the ControlHeight that entityAdded sets.
QRectF entityRectOfPane(const dvEntity *e)
{
    return {e->ControlLeft(), e->ControlTop(), e->ControlWidth(), e->NormalHeight()};
}

} // namespace

dvDiagramPane::dvDiagramPane(QWidget *parent)
    : QWidget(parent), picContain(new dvDiagramCanvas(this)), scbHorz(new QScrollBar(Qt::Horizontal, this)),
      scbVert(new QScrollBar(Qt::Vertical, this)), picCorner(new QWidget(this)),
      imgDefRight(diagram::indicatorPicture(false)), imgDefLeft(diagram::indicatorPicture(true)),
      imgDragNone(diagram::dropRefusedIcon()), imgDrag(diagram::dropAcceptedIcon())
{
    mEntityFont = QFont(QStringLiteral("Tahoma"), 8);
    mEntityCaptionFont = mEntityFont;
    mBackColor = oleColor::ApplicationWorkspace;
    mEntityBackColor = oleColor::Window;
    mEntityForeColor = oleColor::WindowText;
    mEntityFrameColor = oleColor::ButtonFace;
    setAutoFillBackground(true);
    picCorner->setAutoFillBackground(true);
    for (QScrollBar *bar : {scbHorz, scbVert}) {
        // The bars count pixels while the boxes' places are twips, so the full range is 16000 x 15
        // = 240000 twips.
        bar->setRange(0, diagram::kScrollMaximum);
        bar->setSingleStep(50);
        bar->hide();
    }
    picCorner->hide();
    connect(scbHorz, &QScrollBar::valueChanged, this, [this](int v) { scrolled(true, v); });
    connect(scbVert, &QScrollBar::valueChanged, this, [this](int v) { scrolled(false, v); });
    // The pane filters the canvas, itself and, from entityAdded on, the boxes and their lists, so
    // that the Delete key is met whichever of them has the focus.
    picContain->installEventFilter(this);
    installEventFilter(this);
    ApplyAppearance();
    resize(toPixels(7830), toPixels(3975));
}

dvDiagramPane::~dvDiagramPane()
{
    if (mDelvane) {
        // Cut here, while the members still exist: a table removed during teardown would otherwise
        // call into a pane already partly destroyed.
        mDelvane->Entities()->disconnect(this);
    }
}

void dvDiagramPane::AboutBox() { showDelvaneAboutBox(); }

dvGridPane *dvDiagramPane::gridPane() const { return mDelvane ? mDelvane->GridPane() : nullptr; }

dvEntities *dvDiagramPane::Entities() const { return mDelvane ? mDelvane->Entities() : nullptr; }

void dvDiagramPane::setDelvane(dvDelvane *designer)
{
    // Pane and designer each set the other. mDelvane is stored before the calls across, so a call
    // that comes back with the same designer ends here instead of going round.
    if (designer == mDelvane)
        return;
    const QPointer<dvDelvane> former = mDelvane;
    if (former)
        former->Entities()->disconnect(this);
    mDelvane = designer;
    // The designer's DiagramPane follows, so a host may bind from either side.
    if (former && former->DiagramPane() == this)
        former->setDiagramPane(nullptr);
    if (!designer)
        return;
    if (designer->DiagramPane() != this)
        designer->setDiagramPane(this);
    dvEntities *tables = designer->Entities();
    // entityAdded measures only the caption. The rows are measured when InfoTableAdded arrives; a
    // parameter that is no table casts to null, which fitNewBoxToRows ignores.
    connect(designer, &dvDelvane::Info, this, [this](int &info, Variant &parameters) {
        if (info == InfoTableAdded)
            fitNewBoxToRows(qobject_cast<dvEntity *>(parameters.toObject()));
    });
    connect(tables, &dvEntities::EntityAdd, this, [this](QString &key) { entityAdded(key); });
    connect(tables, &dvEntities::EntityRemove, this, [this](QString &) { entityRemoved(); });
    // What happens to a join reaches the box of its source table, which tells the pane.
    connect(tables, &dvEntities::RelationshipAdd, this, &dvDiagramPane::relationshipAdded);
    connect(tables, &dvEntities::RelationshipRemove, this, &dvDiagramPane::relationshipRemoved);
    connect(tables, &dvEntities::RelationshipChange, this, [this](dvRelationship *join) {
        notifyBoxOf(join->Source(), QStringLiteral("relationshipchange"), Variant(static_cast<QObject *>(join)));
    });
    // Tables added before the binding raise no EntityAdd any more, so their boxes are made here.
    // All boxes come before the first join because route() does nothing until both of a join's
    // boxes exist.
    for (dvEntity *e : *tables)
        if (!boxOf(e))
            entityAdded(e->Caption());
    for (dvEntity *e : *tables)
        for (dvRelationship *join : *e->Relationships())
            relationshipAdded(join);
}

void dvDiagramPane::GetScrollPosition(int &X, int &Y) const
{
    X = scbHorz->value();
    Y = scbVert->value();
}

dvEntityList *dvDiagramPane::boxOf(const dvEntity *entity) const
{
    return mBoxOf.value(entity, nullptr);
}

void dvDiagramPane::fitNewBoxToRows(dvEntity *entity)
{
    dvEntityList *box = entity ? boxOf(entity) : nullptr;
    // During loading a widened box might be moved from its saved place, so nothing is done.
    if (!box || (mDelvane && mDelvane->LoadingQuery()))
        return;
    // A row is drawn in bold where its item says so (the key columns): it is measured so.
    QFont boldFont = box->ListView()->font();
    boldFont.setBold(true);
    const QFontMetrics rows(box->ListView()->font()), boldRows(boldFont);
    int widest = QFontMetrics(mEntityCaptionFont).horizontalAdvance(entity->Caption()) + kBoxCaptionChrome;
    for (dvEntityItem *item : *entity->Items())
        widest = std::max(widest, (item->Bold() ? boldRows : rows).horizontalAdvance(item->Text()) + kBoxRowChrome);
    const float width = newBoxWidth(widest);
    if (width <= entity->ControlWidth())
        return;
    entity->setControlWidth(width);
    // Widened, it may now cover another box or reach under the vertical bar: it moves on then.
    const QRectF mine = entityRectOfPane(entity);
    // A box at the left edge does not move for reaching past the view, since no place further left
    // exists. Unlike findFreePosition, intersects does not count boxes that merely touch, so
    // standing edge to edge is no reason to move either.
    bool moves = mine.left() > 0 && mine.right() > visibleCanvasTwips().width();
    for (const Box &other : mBoxes)
        moves = moves || (other.entity != entity && entityRectOfPane(other.entity).intersects(mine));
    if (moves) {
        placeNewBox(entity);
        revealBox(entity);
    }
}

// isHidden is asked instead of isVisible because it stays false for bars laid out in a pane not on
// screen yet. For a pane 522 pixels wide and a bar of 16, the width in view is 506 x 15 = 7590
// twips.
QSizeF dvDiagramPane::visibleCanvasTwips() const
{
    // The bars lie over the canvas once laid out: what they cover is not in view.
    const int barWidth = scbVert->isHidden() ? 0 : scbVert->width();
    const int barHeight = scbHorz->isHidden() ? 0 : scbHorz->height();
    return QSizeF(std::max(picContain->width() - barWidth, 0), std::max(picContain->height() - barHeight, 0))
           * kTwipsPerPixel;
}

void dvDiagramPane::placeNewBox(dvEntity *entity)
{
    QList<QRectF> others;
    // fitNewBoxToRows calls this for a box already in mBoxes; counted among the others, the box
    // would block its own place.
    for (const Box &other : mBoxes)
        if (other.entity != entity)
            others << entityRectOfPane(other.entity);
    const QPointF place = diagram::findFreePosition(others, QSizeF(entity->ControlWidth(), entity->NormalHeight()),
                                                    static_cast<float>(visibleCanvasTwips().width()));
    entity->setControlLeft(static_cast<float>(place.x()));
    entity->setControlTop(static_cast<float>(place.y()));
}

void dvDiagramPane::revealBox(const dvEntity *entity)
{
    // A pane not on screen scrolls nothing: its bars take no scrolling until it is shown.
    if (!scbVert->isVisible())
        return;
    // ControlTop is measured from the top of the view, so the result is a further distance, added
    // to the present scroll value.
    const int by = diagram::scrollToReveal(entity->ControlTop(), entity->NormalHeight(),
                                           static_cast<float>(visibleCanvasTwips().height()));
    if (by > 0)
        scbVert->setValue(std::min(scbVert->value() + by, scbVert->maximum()));
}

void dvDiagramPane::entityAdded(const QString &key)
{
    dvEntity *entity = Entities()->Item(Variant(key));
    if (!entity || boxOf(entity))
        return;
    auto *box = new dvEntityList(picContain);
    box->setItemsImageList(mItemsImageList);
    box->setFont(mEntityFont);
    box->setCaptionFont(mEntityCaptionFont);
    box->setBackColor(mEntityBackColor);
    box->setFrameColor(mEntityFrameColor);
    box->setForeColor(mEntityForeColor);
    // A new box is wide enough to show its table's whole name (a schema-qualified name often is
    // not), up to three times the usual width.
    const float boxWidth = newBoxWidth(QFontMetrics(mEntityCaptionFont).horizontalAdvance(entity->Caption())
                                       + kBoxCaptionChrome);
    entity->setControlWidth(boxWidth);
    entity->setControlHeight(kNewBoxHeight);
    // A query being loaded puts each box where it was saved: no free place is looked for.
    const bool placed = !mDelvane || !mDelvane->LoadingQuery();
    if (placed)
        placeNewBox(entity);
    // Registered before setEntity and the connections below, so a signal raised from here on finds
    // the box through boxOf.
    mBoxes.push_back({entity, box});
    mBoxOf.insert(entity, box);
    box->setEntities(Entities());
    box->setEntity(entity);
    box->installEventFilter(this);
    box->ListView()->installEventFilter(this);
    // A moved box carries its joins along. route() ends without asking for a repaint when nothing
    // changed, which keeps the many Move signals from list repaints cheap.
    connect(box, &dvEntityList::Move, this, [this, entity] {
        LayoutScrollBars();
        routeJoinsOf(entity);
    });
    // The limits are the canvas origin seen from the scrolled view: with the horizontal bar at 100
    // pixels, hx is 1500 twips, and a left of -2000 becomes -1500.
    connect(box, &dvEntityList::BeforeMove, this, [this](float &left, float &top, float &w, float &h, bool &) {
        Q_UNUSED(w) Q_UNUSED(h)
        const float hx = static_cast<float>(scbHorz->value()) * kTwipsPerPixel;
        const float vy = static_cast<float>(scbVert->value()) * kTwipsPerPixel;
        if (hx + left < 0)
            left = -hx;
        if (vy + top < 0)
            top = -vy;
    });
    connect(box, &dvEntityList::Change, this, [this, box](dvEntityItem *item) {
        if (!gridPane() || !mDelvane)
            return;
        if (mDelvane->typedStatementGate()->holdsUnreadStatement()) {
            // Reading the typed statement makes the tables anew: it waits until the box has
            // finished with the click.
            QMetaObject::invokeMethod(
                this, [this, table = box->Caption(), column = item->Text(), checked = item->Checked()] {
                    // Only copied values arrive here: the item clicked may be gone by the time
                    // this queued call runs.
                    tickTypedStatement(table, column, checked);
                }, Qt::QueuedConnection);
            return;
        }
        gridPane()->ColumnChecked(item->Text(), item->Checked(), box->Caption(), false);
    });
    connect(box, &dvEntityList::ItemCheck, this,
            [this, entity](dvEntityItem *item) { emit EntityItemCheck(entity, item); });
    connect(box, &dvEntityList::ItemClick, this,
            [this, entity](dvEntityItem *item) { emit EntityItemClick(entity, item); });
    connect(box, &dvEntityList::Click, this, [this, entity] { emit EntityClick(entity); });
    connect(box, &dvEntityList::DblClick, this, [this, entity] { emit EntityDblClick(entity); });
    connect(box, &dvEntityList::GotFocus, this, [this, entity] { SelectObject(entity); });
    // DeselectObject ignores an object that is not the selected one, so a late LostFocus cannot
    // undo the selection of another box.
    connect(box, &dvEntityList::LostFocus, this, [this, entity] { DeselectObject(entity); });
    connect(box, &dvEntityList::MouseDown, this, [this, entity](int b, int s, float x, float y) {
        emit ObjectMouseDown(b, s, x, y, entity);
    });
    connect(box, &dvEntityList::MouseUp, this, [this, entity](int b, int s, float x, float y) {
        emit ObjectMouseUp(b, s, x, y, entity);
    });
    connect(box, &dvEntityList::MouseMove, this, [this, entity](int b, int s, float x, float y) {
        emit ObjectMouseMove(b, s, x, y, entity);
    });
    connect(box, &dvEntityList::StartDragField, box, &dvEntityList::StartDrag);
    connect(box, &dvEntityList::RelationshipAdd, this, [this](dvRelationship *join) {
        if (join) {
            // relationshipAdded has routed the join by now, with the default size for missing
            // pictures; these triangles have that same size of 4 x 7 pixels, so the route still
            // fits.
            join->setLeftPicture(imgDefLeft);
            join->setRightPicture(imgDefRight);
        }
        RefreshSQL();
    });
    connect(box, &dvEntityList::RelationshipChange, this, [this](dvRelationship *join) {
        if (LineSet *set = mLineOf.value(join, nullptr))
            route(*set);
        RefreshSQL();
    });
    connect(box, &dvEntityList::RelationshipRemove, this, [this](dvRelationship *) { RefreshSQL(); });
    connect(box, &dvEntityList::CaptionChanged, this, [this](const QString &, const QString &) { RefreshSQL(); });
    connect(box, &dvEntityList::ControlDragOver, this, [this, box](QObject *source, float x, float y, int state) {
        entityList_DragOver(box, source, x, y, state);
    });
    connect(box, &dvEntityList::ControlDragDrop, this,
            [this, box](QObject *source, float x, float y) { entityList_DragDrop(box, source, x, y); });
    box->show();
    // A place found below the view is scrolled into it, so the new table is seen at once.
    if (placed)
        revealBox(entity);
    RefreshSQL();
}

// The key in the signal is not used: every box whose table has left the diagram is taken out. The
// tables must still exist at this point, as each is asked through its pointer.
void dvDiagramPane::entityRemoved()
{
    for (auto it = mBoxes.begin(); it != mBoxes.end();) {
        const dvEntity *entity = it->entity;
        if (entity->isOnDiagram()) {
            ++it;
            continue;
        }
        if (mSelectedObject == entity)
            mSelectedObject = nullptr;
        dvEntityList *box = it->list;
        mBoxOf.remove(entity);
        it = mBoxes.erase(it);
        box->hide();
        box->setEntity(nullptr);
        // The removal may come from a Delete key pressed in this very box, whose event is still
        // being handled, so deletion waits for the event loop.
        box->deleteLater();
    }
    RefreshSQL();
}

void dvDiagramPane::relationshipAdded(dvRelationship *join)
{
    if (mLineOf.contains(join))
        return;
    auto set = std::make_unique<LineSet>();
    set->link = join;
    // The tables are noted as they are now, so that relationshipRemoved finds the mLinesAt entries
    // under the same keys even if the join's ends change later.
    set->source = join->Source();
    set->target = join->Target();
    mLineOf.insert(join, set.get());
    mLinesAt.insert(set->source, set.get());
    // A join of a table with itself is entered once, otherwise routeJoinsOf would route it twice.
    if (set->target != set->source)
        mLinesAt.insert(set->target, set.get());
    connect(join, &dvRelationship::Move, this, [this, join](int reason) {
        notifyBoxOf(join->Source(), QStringLiteral("move"), Variant(reason));
    });
    route(*set);
    // Moving the unique_ptr leaves the LineSet where it is, so the pointers just stored in the two
    // indexes stay valid.
    mLines.push_back(std::move(set));
    picContain->update();
    notifyBoxOf(join->Source(), QStringLiteral("relationshipadd"), Variant(static_cast<QObject *>(join)));
}

void dvDiagramPane::notifyBoxOf(const dvEntity *table, const QString &action, const Variant &parameter)
{
    if (dvEntityList *box = boxOf(table))
        box->Notify(action, {parameter});
    else if (action.startsWith(QLatin1String("relationship")))
        RefreshSQL(); // a table without a box: the text follows all the same
}

void dvDiagramPane::relationshipRemoved(dvRelationship *join)
{
    // Deselected while the line set is still in mLineOf, since DeselectObject looks it up there to
    // reset the link width.
    if (mSelectedObject == join)
        DeselectObject(join);
    for (auto it = mLines.begin(); it != mLines.end(); ++it)
        if ((*it)->link == join) {
            join->disconnect(this);
            // The index entries go before the erase, which frees the LineSet they point to.
            mLineOf.remove(join);
            mLinesAt.remove((*it)->source, it->get());
            mLinesAt.remove((*it)->target, it->get());
            mLines.erase(it);
            break;
        }
    picContain->update();
    notifyBoxOf(join->Source(), QStringLiteral("relationshipremove"), Variant(static_cast<QObject *>(join)));
}

const dvDiagramPane::LineSet *dvDiagramPane::lineSetOf(const dvRelationship *join) const
{
    return mLineOf.value(join, nullptr);
}

void dvDiagramPane::route(LineSet &set)
{
    dvRelationship *join = set.link;
    if (!join || !join->Source() || !join->Target())
        return;
    dvEntityList *s = boxOf(join->Source()), *t = boxOf(join->Target());
    if (!s || !t)
        return;
    int ys = 0, yt = 0;
    try {
        const QRectF sr = entityRectOfPane(join->Source()), tr = entityRectOfPane(join->Target());
        // An end without a row index keeps 0 and attaches to the top edge of its box.
        if (!join->SourceItemIndex().isEmpty())
            ys = diagram::rowMiddle(s->GetItemTop(join->SourceItemIndex()), s->GetItemHeight(join->SourceItemIndex()),
                                    static_cast<float>(sr.height()));
        if (!join->TargetItemIndex().isEmpty())
            yt = diagram::rowMiddle(t->GetItemTop(join->TargetItemIndex()), t->GetItemHeight(join->TargetItemIndex()),
                                    static_cast<float>(tr.height()));
        // Each image takes the size of the picture it shows: Image1 the left picture when the
        // target lies left of the source, the right one otherwise.
        const bool targetOnLeft = tr.left() <= sr.left();
        // The test for targetOnLeft must match the one in routeJoin, level boxes included.
        // Otherwise an indicator would be placed by the size of the other picture.
        const QSizeF image1 = pictureSizeOfJoin(targetOnLeft ? join->LeftPicture() : join->RightPicture());
        const QSizeF image2 = pictureSizeOfJoin(targetOnLeft ? join->RightPicture() : join->LeftPicture());
        diagram::JoinRoute route = diagram::routeJoin(sr, tr, ys, yt, image1, image2, join->LeftIndicator(),
                                                      join->RightIndicator());
        if (mSelectedObject == join) {
            // The selection keeps its wider hooks where no indicator is shown.
            route.hook1Width = join->RightIndicator() == 0 ? 3 : 2;
            // These widths are set before the comparison below; routeJoin's 1 would differ from
            // the stored 2 each time, and every paint would ask for the next one.
            route.hook2Width = join->LeftIndicator() == 0 ? 3 : 2;
        }
        // Repaints of the boxes re-route their lines: only a change repaints the canvas again.
        if (set.routed && route == set.route)
            return;
        // Stored only once everything has been worked out, so a ComError on the way leaves the
        // former route whole.
        set.route = route;
        set.routed = true;
    } catch (const ComError &) {
        return; // a row the box does not hold: the lines stay where they were
    }
    picContain->update();
}

void dvDiagramPane::routeJoinsOf(const dvEntity *entity)
{
    // mLinesAt knows the tables a join had when it was added, so the present ends are checked
    // again; values() returns a copy, which the routing cannot disturb.
    for (LineSet *set : mLinesAt.values(entity))
        if (set->link && (set->link->Source() == entity || set->link->Target() == entity))
            route(*set);
}

void dvDiagramPane::SelectObject(QObject *object)
{
    // The former object gets its ObjectDeactivate before the new one its ObjectActivate, also when
    // both are the same.
    if (mSelectedObject)
        DeselectObject(mSelectedObject);
    mSelectedObject = object;
    emit ObjectActivate(object);
}

void dvDiagramPane::DeselectObject(QObject *object)
{
    if (!mSelectedObject || object != mSelectedObject)
        return;
    if (auto *join = qobject_cast<dvRelationship *>(object)) {
        if (LineSet *set = mLineOf.value(join, nullptr))
            set->linkWidth = 1;
        picContain->update();
    }
    // The object still counts as selected while handlers run, so selection() can name it to them.
    emit ObjectDeactivate(object);
    mSelectedObject = nullptr;
}

void dvDiagramPane::selectJoin(LineSet &set)
{
    // SelectObject comes first: choosing the same join again passes through DeselectObject, which
    // sets the link width to 1, and only then may it become 2. The caller repaints the canvas.
    SelectObject(set.link);
    set.linkWidth = 2;
    set.route.hook1Width = set.link->RightIndicator() == 0 ? 3 : 2;
    set.route.hook2Width = set.link->LeftIndicator() == 0 ? 3 : 2;
}

dvDiagramPane::Selection dvDiagramPane::selection() const
{
    // Names and numbers are returned instead of pointers, so select() can look the answer up again
    // after the tables were made anew. An object no longer in its collection counts as no
    // selection.
    if (auto *table = qobject_cast<dvEntity *>(mSelectedObject.data()); table && table->isOnDiagram())
        return {table->Caption(), 0};
    if (auto *join = qobject_cast<dvRelationship *>(mSelectedObject.data()); join && join->Parent())
        return {join->Source()->Caption(), join->Index()};
    return {};
}

void dvDiagramPane::select(const Selection &selection)
{
    dvEntity *table = Entities() && !selection.table.isEmpty() ? Entities()->Item(Variant(selection.table)) : nullptr;
    if (!table)
        return;
    if (selection.join == 0) {
        SelectObject(table);
        return;
    }
    // Join numbers start at 1, with 0 meaning the table itself; one past the end leaves the
    // current selection alone.
    if (selection.join > table->Relationships()->Count())
        return;
    if (LineSet *set = mLineOf.value(table->Relationships()->Item(Variant(selection.join)), nullptr)) {
        selectJoin(*set);
        picContain->update();
    }
}

void dvDiagramPane::canvasPressed(QMouseEvent *event)
{
    const int x = toPixels(static_cast<float>(event->position().x()) * kTwipsPerPixel);
    const int y = toPixels(static_cast<float>(event->position().y()) * kTwipsPerPixel);
    QList<diagram::JoinEnds> ends;
    QList<LineSet *> sets;
    if (Entities())
        for (const dvEntity *e : *Entities())
            for (const dvRelationship *join : *e->Relationships())
                if (LineSet *set = mLineOf.value(join, nullptr); set && set->routed) {
                    const diagram::JoinRoute &r = set->route;
                    // Hooks run level, so y1 serves for both ends, and x2 is the outer end, where
                    // the link attaches. ends and sets grow together: the position hitJoin returns
                    // counts in both.
                    ends.append({toPixels(r.hook1.x2), toPixels(r.hook1.y1), toPixels(r.hook2.x2),
                                 toPixels(r.hook2.y1)});
                    sets.append(set);
                }
    const int hit = diagram::hitJoin(ends, x, y);
    for (int i = 0; i < sets.size(); ++i)
        if (i != hit) {
            LineSet *set = sets[i];
            set->linkWidth = 1;
            // Back to the widths routeJoin gives: 1 beside an indicator, 3 without one. A join
            // left at 2 would still look selected.
            set->route.hook1Width = set->link->RightIndicator() == 0 ? 3 : 1;
            set->route.hook2Width = set->link->LeftIndicator() == 0 ? 3 : 1;
        }
    if (mSelectedObject)
        DeselectObject(mSelectedObject);
    if (hit >= 0)
        selectJoin(*sets[hit]);
    // Focus leaves the box that had it, whose LostFocus is ignored because its table was
    // deselected above. With the canvas focused, the Delete key reaches eventFilter.
    picContain->setFocus(Qt::MouseFocusReason);
    picContain->update();
    const QPointF at = event->position() * kTwipsPerPixel;
    emit MouseDown(static_cast<int>(event->button()), 0, static_cast<float>(at.x()), static_cast<float>(at.y()));
}

dvEntityItem *dvDiagramPane::columnOf(const QString &table, const QString &column) const
{
    dvEntity *entity = Entities() ? Entities()->Item(Variant(table)) : nullptr;
    return entity ? entity->Items()->Item(Variant(column)) : nullptr;
}

void dvDiagramPane::tickTypedStatement(const QString &table, const QString &column, bool checked)
{
    // The tick is taken back first: a statement the designer cannot show leaves the query, and
    // the box, as they were.
    if (dvEntityItem *item = columnOf(table, column))
        item->setChecked(!checked);
    if (!mDelvane)
        return;
    TypedStatementGate *gate = mDelvane->typedStatementGate();
    const TypedStatementGate::Outcome typed = gate->readFirst();
    if (typed == TypedStatementGate::Outcome::Refused || !gridPane())
        return;
    // The column of the table of that name in the statement read.
    const dvEntityItem *item = columnOf(table, column);
    if (!item) {
        gate->sayChangeNotApplied();
        return;
    }
    // The box showed the ticks of the query before the statement was read: the click turns over
    // the tick the column has in the statement, so a column it lists leaves the list.
    const bool tick = typed == TypedStatementGate::Outcome::Read ? !item->Checked() : checked;
    // A click that ticks a column the typed statement already lists arrives with checked true,
    // finds the item ticked after the read, and is passed on as false. When nothing had to be
    // read, checked goes through unchanged.
    gridPane()->ColumnChecked(column, tick, table, false);
}

void dvDiagramPane::deleteSelection()
{
    QObject *selected = mSelectedObject;
    if (!selected)
        return;
    const bool isTable = qobject_cast<dvEntity *>(selected);
    // Taken before readFirst, after which the selected object may be gone; in the Read case only
    // this name is used.
    const QString caption = isTable ? static_cast<dvEntity *>(selected)->Caption() : QString();
    if (!mDelvane)
        return;
    switch (mDelvane->typedStatementGate()->readFirst()) {
    case TypedStatementGate::Outcome::Refused:
        return;
    case TypedStatementGate::Outcome::Read:
        // The tables were made anew from the typed statement: the table of that name is the one
        // meant; a join is not found again.
        if (isTable && Entities()->Item(Variant(caption)))
            Entities()->Remove(Variant(caption));
        else
            mDelvane->typedStatementGate()->sayChangeNotApplied();
        return;
    case TypedStatementGate::Outcome::None:
        break;
    }
    if (auto *entity = qobject_cast<dvEntity *>(selected)) {
        // Deselected first, so handlers of ObjectDeactivate get the object while it is still in
        // place.
        DeselectObject(entity);
        if (entity->isOnDiagram())
            entity->Entities()->Remove(Variant(entity->Caption()));
    } else if (auto *join = qobject_cast<dvRelationship *>(selected)) {
        DeselectObject(join);
        if (join->Parent())
            join->Parent()->Remove(Variant(join->Index()));
    }
}

bool dvDiagramPane::eventFilter(QObject *watched, QEvent *event)
{
    // The key is taken even when nothing is selected, so a box's list never sees it; other events
    // pass on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteSelection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void dvDiagramPane::Clear()
{
    const WaitCursor busy;
    // Removing at 1 keeps the position valid while the collection shrinks; EntityRemove then takes
    // the boxes away.
    if (dvEntities *tables = Entities())
        while (tables->Count() > 0)
            tables->Remove(Variant(1));
    // entityRemoved clears the selection only for a table, so the pointer is reset here for a join
    // as well.
    mSelectedObject = nullptr;
    if (gridPane()) {
        gridPane()->Grid()->Rows()->Clear();
        gridPane()->Grid()->Rows()->Add();
    }
    RefreshSQL();
}

void dvDiagramPane::RefreshSQL()
{
    // The pane writes no SQL itself; it only raises the designer's signal, and without a designer
    // nothing happens.
    if (mDelvane)
        emit mDelvane->RefreshSQL();
}

// ---- appearance and design-time properties ----

void dvDiagramPane::Refresh() { update(); }

QFont dvDiagramPane::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void dvDiagramPane::setEntityFont(const QFont &f)
{
    mEntityFont = f;
    appearanceChanged(QStringLiteral("EntityFont"));
}

void dvDiagramPane::setEntityForeColor(quint32 colour)
{
    mEntityForeColor = colour;
    appearanceChanged(QStringLiteral("EntityForeColor"));
}

void dvDiagramPane::setEntityBackColor(quint32 colour)
{
    mEntityBackColor = colour;
    appearanceChanged(QStringLiteral("EntityBackColor"));
}

void dvDiagramPane::setBackColor(quint32 colour)
{
    mBackColor = colour;
    appearanceChanged(QStringLiteral("BackColor"));
}

void dvDiagramPane::setEntityCaptionFont(const QFont &f)
{
    mEntityCaptionFont = f;
    appearanceChanged(QStringLiteral("EntityCaptionFont"));
}

void dvDiagramPane::setEntityFrameColor(quint32 colour)
{
    mEntityFrameColor = colour;
    appearanceChanged(QStringLiteral("EntityFrameColor"));
}

void dvDiagramPane::appearanceChanged(const QString &propertyName)
{
    emit PropertyChanged(propertyName);
    ApplyAppearance();
}

void dvDiagramPane::ApplyAppearance()
{
    const QColor back = oleColor::toQColor(mBackColor, QApplication::palette());
    for (QWidget *w : {static_cast<QWidget *>(this), picContain}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, back);
        w->setPalette(pal);
        w->update();
    }
    // Existing boxes keep their widths when a font changes; they are measured only when their
    // table is added.
    for (const Box &each : mBoxes) {
        dvEntityList *box = each.list;
        box->setFont(mEntityFont);
        box->setCaptionFont(mEntityCaptionFont);
        box->setBackColor(mEntityBackColor);
        box->setFrameColor(mEntityFrameColor);
        box->setForeColor(mEntityForeColor);
    }
}

namespace {
// ReadProperties and WriteProperties share these names. Changing one makes bags written before
// lose that value, which then falls back to its default.
const QString kBagEntityBackColor = QStringLiteral("EntityBackColor");
const QString kBagEntityForeColor = QStringLiteral("EntityForeColor");
const QString kBagEntityFrameColor = QStringLiteral("EntityFrameColor");
const QString kBagBackColor = QStringLiteral("BackColor");
const QString kBagEntityFont = QStringLiteral("EntityFont");
const QString kBagEntityCaptionFont = QStringLiteral("EntityCaptionFont");

QFont paneBagFont(const PropertyBag &bag, const QString &name, const QFont &fallback)
{
    const QVariant v = bag.ReadProperty(name, fallback);
    return v.canConvert<QFont>() ? v.value<QFont>() : fallback;
}
} // namespace

void dvDiagramPane::InitProperties()
{
    mEntityBackColor = oleColor::Window;
    mEntityForeColor = oleColor::WindowText;
    mEntityFrameColor = oleColor::ButtonFace;
    mBackColor = oleColor::ApplicationWorkspace;
    // ambientFont gives the parent's font, or the application's when there is no parent, where the
    // constructor starts with Tahoma 8.
    mEntityFont = ambientFont();
    mEntityCaptionFont = ambientFont();
    ApplyAppearance();
}

void dvDiagramPane::ReadProperties(const PropertyBag &bag)
{
    // The fields are written directly, not through the setters: one ApplyAppearance and one
    // PropertyChanged then serve all six. A missing value falls back to what InitProperties sets.
    mEntityBackColor = bag.ReadProperty(kBagEntityBackColor, oleColor::Window).toUInt();
    mEntityForeColor = bag.ReadProperty(kBagEntityForeColor, oleColor::WindowText).toUInt();
    mEntityFrameColor = bag.ReadProperty(kBagEntityFrameColor, oleColor::ButtonFace).toUInt();
    mBackColor = bag.ReadProperty(kBagBackColor, oleColor::ApplicationWorkspace).toUInt();
    mEntityFont = paneBagFont(bag, kBagEntityFont, ambientFont());
    mEntityCaptionFont = paneBagFont(bag, kBagEntityCaptionFont, ambientFont());
    ApplyAppearance();
    emit PropertyChanged(QString());
}

void dvDiagramPane::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(kBagEntityFont, mEntityFont);
    bag.WriteProperty(kBagEntityCaptionFont, mEntityCaptionFont);
    bag.WriteProperty(kBagEntityBackColor, mEntityBackColor);
    bag.WriteProperty(kBagEntityForeColor, mEntityForeColor);
    bag.WriteProperty(kBagEntityFrameColor, mEntityFrameColor);
    bag.WriteProperty(kBagBackColor, mBackColor);
}

void dvDiagramPane::resizeEvent(QResizeEvent *)
{
    // The canvas fills the whole pane and runs on under the bars, which visibleCanvasTwips
    // therefore takes off.
    picContain->setGeometry(0, 0, width(), height());
    scbVert->setPageStep(height());
    scbHorz->setPageStep(width());
    LayoutScrollBars();
}

void dvDiagramPane::LayoutScrollBars()
{
    const int hH = scbHorz->sizeHint().height(), vW = scbVert->sizeHint().width();
    // With bars 16 pixels thick in a pane of 522 x 265, the horizontal one is 506 long, the
    // vertical one 249, and the corner fills the 16 x 16 left over.
    scbHorz->setGeometry(0, height() - hH, width() - vW, hH);
    scbVert->setGeometry(width() - vW, 0, vW, height() - hH);
    picCorner->setGeometry(width() - vW, height() - hH, vW, hH);
    // Made after the canvas, the bars and the corner lie above it.
    for (QWidget *w : {static_cast<QWidget *>(scbHorz), static_cast<QWidget *>(scbVert), picCorner})
        w->show();
}

void dvDiagramPane::scrolled(bool horizontal, int value)
{
    if (!scbHorz->isVisible() && !scbVert->isVisible())
        return;
    // Each axis remembers the value its boxes stand at. A change ignored above does not touch it,
    // so the next one moves the boxes by the whole difference.
    int &last = horizontal ? mLastHorzValue : mLastVertValue;
    // From 10 to 14 the shift is (10 - 14) x 15 = -60 twips, moving the boxes against the
    // scrolling.
    const float shift = static_cast<float>(last - value) * kTwipsPerPixel;
    for (const Box &box : mBoxes) {
        auto *entity = const_cast<dvEntity *>(box.entity);
        if (horizontal)
            entity->setControlLeft(entity->ControlLeft() + shift);
        else
            entity->setControlTop(entity->ControlTop() + shift);
        box.list->Notify(QStringLiteral("move"), {Variant(0)});
    }
    last = value;
    update();
}

// ---- a host's control dragged over a table box ----

void dvDiagramPane::setDragIcon(QObject *source, const QPixmap &icon)
{
    // A control's drag is the QDrag it made with itself as the parent.
    QDrag *drag = source ? source->findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!drag)
        return;
    // The same icon is set for the listed actions, so it does not change when a modifier key
    // switches the action during the drag.
    for (Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction, Qt::IgnoreAction})
        drag->setDragCursor(icon, action);
}

void dvDiagramPane::entityList_DragOver(dvEntityList *box, QObject *source, float X, float Y, int State)
{
    if (source == box || State == 1) {
        // A refused drag also leaves the list alone: DragOver is not called, so no row follows the
        // pointer.
        setDragIcon(source, imgDragNone);
        return;
    }
    setDragIcon(source, imgDrag);
    box->DragOver(X, Y);
}

void dvDiagramPane::entityList_DragDrop(dvEntityList *box, QObject *source, float X, float Y)
{
    // Only a table box brings a row to join; a host's other controls are refused quietly.
    auto *from = qobject_cast<dvEntityList *>(source);
    if (!from || from == box || !from->Entity() || !box->Entity())
        return;
    // currentRow counts from 0 and is -1 for none; adding 1 gives the position dropColumnOnTable
    // wants, and 0 for none, which is refused below.
    const int fromRow = from->ListView()->currentRow() + 1;
    // The drop point is passed on first, because toRow is then read from the list's current row.
    box->DragOver(X, Y);
    const int toRow = box->ListView()->currentRow() + 1;
    if (fromRow < 1 || toRow < 1)
        return;
    // The same refusals as a dragged row: the "*" row, the same table, a join already there.
    diagram::dropColumnOnTable(box->Entity(), diagram::columnDragText(from->Caption(), fromRow), toRow);
}
