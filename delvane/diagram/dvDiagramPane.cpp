#include "delvane/diagram/dvDiagramPane.h"

#include "delvane/diagram/dvEntityList.h"
#include "delvane/diagram/frmJoinProp.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/grid/frmAbout.h"
#include "delvane/model/dvDelvane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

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
        mPane->canvasPressed(event);
        emit mPane->DblClick();
    }

private:
    static QPointF px(float x, float y) { return {x / kTwipsPerPixel, y / kTwipsPerPixel}; }

    // A 4 x 7 pixel triangle with its point at the middle row, pointing left or right.
    static void drawIndicator(QPainter &painter, QPointF topLeftTwips, bool pointsLeft)
    {
        const QPointF o = topLeftTwips / kTwipsPerPixel;
        QPainterPath path;
        if (pointsLeft) {
            path.moveTo(o + QPointF(0, 3.5));
            path.lineTo(o + QPointF(4, 0));
            path.lineTo(o + QPointF(4, 7));
        } else {
            path.moveTo(o + QPointF(4, 3.5));
            path.lineTo(o + QPointF(0, 0));
            path.lineTo(o + QPointF(0, 7));
        }
        path.closeSubpath();
        painter.fillPath(path, Qt::black);
    }

    static void drawSegment(QPainter &painter, const diagram::LineSegment &s, int width)
    {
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
        if (set.link->LeftIndicator() == IndicatorImage)
            drawIndicator(painter, r.image1, r.image1ShowsLeftPicture);
        if (set.link->RightIndicator() == IndicatorImage)
            drawIndicator(painter, r.image2, !r.image1ShowsLeftPicture);
    }

    dvDiagramPane *mPane;
};

namespace {

constexpr QSizeF kIndicatorSize(60, 105);
constexpr float kNewBoxWidth = 1755, kNewBoxHeight = 1815;

QRectF entityRectOfPane(const dvEntity *e)
{
    return {e->ControlLeft(), e->ControlTop(), e->ControlWidth(), e->NormalHeight()};
}

} // namespace

dvDiagramPane::dvDiagramPane(QWidget *parent)
    : QWidget(parent), picContain(new dvDiagramCanvas(this)), scbHorz(new QScrollBar(Qt::Horizontal, this)),
      scbVert(new QScrollBar(Qt::Vertical, this)), picCorner(new QWidget(this))
{
    mEntityFrameColor = palette().color(QPalette::Button);
    mEntityFont = QFont(QStringLiteral("Tahoma"), 8);
    mEntityCaptionFont = mEntityFont;
    QPalette pal = picContain->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Dark));
    picContain->setPalette(pal);
    picCorner->setAutoFillBackground(true);
    for (QScrollBar *bar : {scbHorz, scbVert}) {
        bar->setRange(0, diagram::kScrollMaximum);
        bar->setSingleStep(50);
        bar->hide();
    }
    picCorner->hide();
    connect(scbHorz, &QScrollBar::valueChanged, this, [this](int v) { scrolled(true, v); });
    connect(scbVert, &QScrollBar::valueChanged, this, [this](int v) { scrolled(false, v); });
    picContain->installEventFilter(this);
    installEventFilter(this);
    // A double-click on a join line (its press selected it) opens the join's properties.
    connect(this, &dvDiagramPane::DblClick, this, [this] {
        auto *join = qobject_cast<dvRelationship *>(mSelectedObject.data());
        if (join && mDelvane && mDelvane->AllowJoinProperties()) {
            ShowJoinProperties(mDelvane, join, this);
            picContain->update();
        }
    });
    resize(toPixels(7830), toPixels(3975));
}

dvDiagramPane::~dvDiagramPane()
{
    if (mDelvane) {
        mDelvane->Entities()->disconnect(this);
    }
}

void dvDiagramPane::AboutBox() { showDelvaneAboutBox(); }

dvEntities *dvDiagramPane::Entities() const { return mDelvane ? mDelvane->Entities() : nullptr; }

void dvDiagramPane::setDelvane(dvDelvane *designer)
{
    if (mDelvane)
        mDelvane->Entities()->disconnect(this);
    mDelvane = designer;
    if (!designer)
        return;
    dvEntities *tables = designer->Entities();
    connect(tables, &dvEntities::EntityAdd, this, [this](QString &key) { entityAdded(key); });
    connect(tables, &dvEntities::EntityRemove, this, [this](QString &) { entityRemoved(); });
    connect(tables, &dvEntities::RelationshipAdd, this, &dvDiagramPane::relationshipAdded);
    connect(tables, &dvEntities::RelationshipRemove, this, &dvDiagramPane::relationshipRemoved);
    connect(tables, &dvEntities::RelationshipChange, this, [this](dvRelationship *join) {
        for (auto &set : mLines)
            if (set->link == join)
                route(*set);
        RefreshSQL();
    });
    connect(tables, &dvEntities::CaptionChanged, this, [this](const QString &, const QString &) {
        for (dvEntityList *box : std::as_const(mBoxes))
            box->update();
        RefreshSQL();
    });
    for (dvEntity *e : *tables)
        if (!mBoxes.contains(e))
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

void dvDiagramPane::entityAdded(const QString &key)
{
    dvEntity *entity = Entities()->Item(Variant(key));
    if (!entity || mBoxes.contains(entity))
        return;
    auto *box = new dvEntityList(picContain);
    box->setFrameColor(mEntityFrameColor);
    box->setEntityFont(mEntityFont);
    box->setCaptionFont(mEntityCaptionFont);
    QList<QRectF> others;
    for (auto it = mBoxes.cbegin(); it != mBoxes.cend(); ++it)
        others << entityRectOfPane(it.key());
    entity->setControlWidth(kNewBoxWidth);
    entity->setControlHeight(kNewBoxHeight);
    const QPointF place = diagram::findFreePosition(others, QSizeF(kNewBoxWidth, kNewBoxHeight),
                                                    static_cast<float>(width()) * kTwipsPerPixel);
    entity->setControlLeft(static_cast<float>(place.x()));
    entity->setControlTop(static_cast<float>(place.y()));
    mBoxes.insert(entity, box);
    box->setEntity(entity);
    box->installEventFilter(this);
    box->ListView()->installEventFilter(this);
    connect(box, &dvEntityList::Move, this, [this, entity] {
        LayoutScrollBars();
        routeJoinsOf(entity);
    });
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
        if (mGridPane && mDelvane)
            mGridPane->ColumnChecked(item->Text(), item->Checked(), box->Caption(), false);
    });
    connect(box, &dvEntityList::ItemCheck, this,
            [this, entity](dvEntityItem *item) { emit EntityItemCheck(entity, item); });
    connect(box, &dvEntityList::ItemClick, this,
            [this, entity](dvEntityItem *item) { emit EntityItemClick(entity, item); });
    connect(box, &dvEntityList::Clicked, this, [this, entity] { emit EntityClick(entity); });
    connect(box, &dvEntityList::DoubleClicked, this, [this, entity] { emit EntityDblClick(entity); });
    connect(box, &dvEntityList::GotFocus, this, [this, entity] { SelectObject(entity); });
    connect(box, &dvEntityList::LostFocus, this, [this, entity] { DeselectObject(entity); });
    connect(box, &dvEntityList::ObjectMouseDown, this, [this, entity](int b, int s, float x, float y) {
        emit ObjectMouseDown(b, s, x, y, entity);
    });
    connect(box, &dvEntityList::ObjectMouseUp, this, [this, entity](int b, int s, float x, float y) {
        emit ObjectMouseUp(b, s, x, y, entity);
    });
    connect(box, &dvEntityList::ObjectMouseMove, this, [this, entity](int b, int s, float x, float y) {
        emit ObjectMouseMove(b, s, x, y, entity);
    });
    box->show();
    RefreshSQL();
}

void dvDiagramPane::entityRemoved()
{
    for (auto it = mBoxes.begin(); it != mBoxes.end();) {
        const dvEntity *entity = it.key();
        if (entity->isOnDiagram()) {
            ++it;
            continue;
        }
        if (mSelectedObject == entity)
            mSelectedObject = nullptr;
        dvEntityList *box = it.value();
        it = mBoxes.erase(it);
        box->hide();
        box->setEntity(nullptr);
        box->deleteLater();
    }
    RefreshSQL();
}

void dvDiagramPane::relationshipAdded(dvRelationship *join)
{
    for (const auto &set : mLines)
        if (set->link == join)
            return;
    auto set = std::make_unique<LineSet>();
    set->link = join;
    connect(join, &dvRelationship::Move, this, [this, join](int) {
        for (auto &s : mLines)
            if (s->link == join)
                route(*s);
    });
    route(*set);
    mLines.push_back(std::move(set));
    picContain->update();
    RefreshSQL();
}

void dvDiagramPane::relationshipRemoved(dvRelationship *join)
{
    if (mSelectedObject == join)
        DeselectObject(join);
    for (auto it = mLines.begin(); it != mLines.end(); ++it)
        if ((*it)->link == join) {
            join->disconnect(this);
            mLines.erase(it);
            break;
        }
    picContain->update();
    RefreshSQL();
}

const dvDiagramPane::LineSet *dvDiagramPane::lineSetOf(const dvRelationship *join) const
{
    for (const auto &set : mLines)
        if (set->link == join)
            return set.get();
    return nullptr;
}

void dvDiagramPane::route(LineSet &set)
{
    dvRelationship *join = set.link;
    if (!join || !join->Source() || !join->Target())
        return;
    dvEntityList *s = mBoxes.value(join->Source()), *t = mBoxes.value(join->Target());
    if (!s || !t)
        return;
    int ys = 0, yt = 0;
    try {
        const QRectF sr = entityRectOfPane(join->Source()), tr = entityRectOfPane(join->Target());
        if (!join->SourceItemIndex().isEmpty())
            ys = diagram::rowMiddle(s->GetItemTop(join->SourceItemIndex()), s->GetItemHeight(join->SourceItemIndex()),
                                    static_cast<float>(sr.height()));
        if (!join->TargetItemIndex().isEmpty())
            yt = diagram::rowMiddle(t->GetItemTop(join->TargetItemIndex()), t->GetItemHeight(join->TargetItemIndex()),
                                    static_cast<float>(tr.height()));
        set.route = diagram::routeJoin(sr, tr, ys, yt, kIndicatorSize, kIndicatorSize, join->LeftIndicator(),
                                       join->RightIndicator());
        set.routed = true;
    } catch (const ComError &) {
        return; // a row the box does not hold: the lines stay where they were
    }
    if (mSelectedObject == join) {
        // The selection keeps its wider hooks where no indicator is shown.
        set.route.hook1Width = join->RightIndicator() == 0 ? 3 : 2;
        set.route.hook2Width = join->LeftIndicator() == 0 ? 3 : 2;
    }
    picContain->update();
}

void dvDiagramPane::routeJoinsOf(const dvEntity *entity)
{
    for (auto &set : mLines)
        if (set->link && (set->link->Source() == entity || set->link->Target() == entity))
            route(*set);
}

void dvDiagramPane::SelectObject(QObject *object)
{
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
        for (auto &set : mLines)
            if (set->link == join)
                set->linkWidth = 1;
        picContain->update();
    }
    emit ObjectDeactivate(object);
    mSelectedObject = nullptr;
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
                for (auto &set : mLines)
                    if (set->link == join && set->routed) {
                        const diagram::JoinRoute &r = set->route;
                        ends.append({toPixels(r.hook1.x2), toPixels(r.hook1.y1), toPixels(r.hook2.x2),
                                     toPixels(r.hook2.y1)});
                        sets.append(set.get());
                    }
    const int hit = diagram::hitJoin(ends, x, y);
    for (int i = 0; i < sets.size(); ++i)
        if (i != hit) {
            LineSet *set = sets[i];
            set->linkWidth = 1;
            set->route.hook1Width = set->link->RightIndicator() == 0 ? 3 : 1;
            set->route.hook2Width = set->link->LeftIndicator() == 0 ? 3 : 1;
        }
    if (mSelectedObject)
        DeselectObject(mSelectedObject);
    if (hit >= 0) {
        LineSet *set = sets[hit];
        SelectObject(set->link);
        set->linkWidth = 2;
        set->route.hook1Width = set->link->RightIndicator() == 0 ? 3 : 2;
        set->route.hook2Width = set->link->LeftIndicator() == 0 ? 3 : 2;
    }
    picContain->setFocus(Qt::MouseFocusReason);
    picContain->update();
    const QPointF at = event->position() * kTwipsPerPixel;
    emit MouseDown(static_cast<int>(event->button()), 0, static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void dvDiagramPane::deleteSelection()
{
    QObject *selected = mSelectedObject;
    if (!selected)
        return;
    if (auto *entity = qobject_cast<dvEntity *>(selected)) {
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
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteSelection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void dvDiagramPane::Clear()
{
    if (dvEntities *tables = Entities())
        while (tables->Count() > 0)
            tables->Remove(Variant(1));
    mSelectedObject = nullptr;
    if (mGridPane) {
        mGridPane->Grid()->Rows()->Clear();
        mGridPane->Grid()->Rows()->Add();
    }
    RefreshSQL();
}

void dvDiagramPane::RefreshSQL()
{
    if (mDelvane)
        emit mDelvane->RefreshSQL();
}

void dvDiagramPane::setEntityFrameColor(const QColor &c)
{
    mEntityFrameColor = c;
    for (dvEntityList *box : std::as_const(mBoxes))
        box->setFrameColor(c);
}

void dvDiagramPane::setEntityFont(const QFont &f)
{
    mEntityFont = f;
    for (dvEntityList *box : std::as_const(mBoxes))
        box->setEntityFont(f);
}

void dvDiagramPane::setEntityCaptionFont(const QFont &f)
{
    mEntityCaptionFont = f;
    for (dvEntityList *box : std::as_const(mBoxes))
        box->setCaptionFont(f);
}

void dvDiagramPane::resizeEvent(QResizeEvent *)
{
    picContain->setGeometry(0, 0, width(), height());
    scbVert->setPageStep(height());
    scbHorz->setPageStep(width());
    LayoutScrollBars();
}

void dvDiagramPane::LayoutScrollBars()
{
    const int hH = scbHorz->sizeHint().height(), vW = scbVert->sizeHint().width();
    scbHorz->setGeometry(0, height() - hH, width() - vW, hH);
    scbVert->setGeometry(width() - vW, 0, vW, height() - hH);
    picCorner->setGeometry(width() - vW, height() - hH, vW, hH);
    for (QWidget *w : {static_cast<QWidget *>(scbHorz), static_cast<QWidget *>(scbVert), picCorner}) {
        w->show();
        w->raise();
    }
}

void dvDiagramPane::scrolled(bool horizontal, int value)
{
    if (!scbHorz->isVisible() && !scbVert->isVisible())
        return;
    int &last = horizontal ? mLastHorzValue : mLastVertValue;
    const float shift = static_cast<float>(last - value) * kTwipsPerPixel;
    for (auto it = mBoxes.cbegin(); it != mBoxes.cend(); ++it) {
        auto *entity = const_cast<dvEntity *>(it.key());
        if (horizontal)
            entity->setControlLeft(entity->ControlLeft() + shift);
        else
            entity->setControlTop(entity->ControlTop() + shift);
    }
    last = value;
    update();
}
