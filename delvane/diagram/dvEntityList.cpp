#include "delvane/diagram/dvEntityList.h"

#include "delvane/diagram/DiagramGeometry.h"
#include "delvane/diagram/DiagramJoinDrop.h"
#include "delvane/model/dvEntities.h"
#include "platform/com/ComError.h"

#include <QApplication>
#include <QDrag>
#include <QFocusEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <qdrawutil.h>

#include <cmath>

namespace {

constexpr float kBoxTwips = diagram::kTwipsPerPixel;

float boxTwips(int pixels) { return static_cast<float>(pixels) * kBoxTwips; }

} // namespace

dvEntityList::dvEntityList(QWidget *canvas) : QWidget(canvas), lvwData(new dvEntityColumnList(this))
{
    mFrameColor = palette().color(QPalette::Button);
    mCaptionFont = QFont(QStringLiteral("Tahoma"), 8);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    lvwData->setFocusPolicy(Qt::ClickFocus);
    installEventFilter(this);
    lvwData->installEventFilter(this);
    lvwData->viewport()->installEventFilter(this);
    connect(lvwData, &QListWidget::itemChanged, this, &dvEntityList::lvwData_itemChanged);
    connect(lvwData, &QListWidget::itemClicked, this, [this](QListWidgetItem *row) {
        if (mEntity)
            emit ItemClick(mEntity->Items()->Item(Variant(lvwData->row(row) + 1)));
        emit Clicked();
    });
    connect(lvwData, &QListWidget::currentRowChanged, this, [this](int row) {
        if (mEntity)
            mEntity->setSelectedRow(row + 1);
    });
    resize(diagram::toPixels(1755), diagram::toPixels(1815));
}

void dvEntityList::setEntity(dvEntity *entity)
{
    if (mEntity) {
        mEntity->disconnect(this);
        mEntity->Items()->removeEventFilter(this);
    }
    mEntity = entity;
    if (!entity)
        return;
    connect(entity, &dvEntity::Move, this, &dvEntityList::followEntity);
    // Rows are added to the table after the box exists: a new row announces itself as a child
    // of the row list and then by its Changed signal, once it holds its place in the list.
    entity->Items()->installEventFilter(this);
    RefreshRows();
    followEntity();
}

QString dvEntityList::Caption() const { return mEntity && mEntity->isOnDiagram() ? mEntity->Caption() : QString(); }

QListWidget *dvEntityList::ListView() const { return lvwData; }

void dvEntityList::followEntity()
{
    if (!mEntity || !mEntity->isOnDiagram())
        return;
    const float height = mIconized ? MinimumHeight() : mEntity->NormalHeight();
    const QRect place(diagram::toPixels(mEntity->ControlLeft()), diagram::toPixels(mEntity->ControlTop()),
                      diagram::toPixels(mEntity->ControlWidth()), diagram::toPixels(height));
    if (place != geometry())
        setGeometry(place);
    update();
    emit Move(0);
}

void dvEntityList::RefreshRows()
{
    if (!mEntity)
        return;
    mSyncing = true;
    lvwData->clear();
    int position = 0;
    for (dvEntityItem *item : *mEntity->Items()) {
        ++position;
        watchRow(item);
        auto *row = new QListWidgetItem(item->Text(), lvwData);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        updateRow(position);
    }
    mSyncing = false;
    emit Move(3);
}

void dvEntityList::updateRow(int position)
{
    if (!mEntity || position < 1 || position > lvwData->count())
        return;
    const dvEntityItem *item = mEntity->Items()->Item(Variant(position));
    if (!item)
        return;
    const bool wasSyncing = mSyncing;
    mSyncing = true; // a mark set from code is not the user's tick
    QListWidgetItem *row = lvwData->item(position - 1);
    row->setText(item->Text());
    row->setCheckState(item->Checked() ? Qt::Checked : Qt::Unchecked);
    QFont font = lvwData->font();
    font.setBold(item->Bold());
    row->setFont(font);
    row->setToolTip(item->ToolTipText());
    mSyncing = wasSyncing;
}

void dvEntityList::lvwData_itemChanged(QListWidgetItem *row)
{
    if (mSyncing || !mEntity)
        return;
    dvEntityItem *item = mEntity->Items()->Item(Variant(lvwData->row(row) + 1));
    if (!item)
        return;
    const bool checked = row->checkState() == Qt::Checked;
    if (item->Checked() == checked)
        return;
    mSyncing = true;
    item->setChecked(checked);
    mSyncing = false;
    emit Change(item);
    emit ItemCheck(item);
}

int dvEntityList::rowOf(const Variant &Index) const
{
    int position = 0;
    if (Index.isString()) {
        const dvEntityItem *item = mEntity ? mEntity->Items()->Item(Index) : nullptr;
        position = item ? item->Index() : 0;
    } else if (!Index.isEmpty()) {
        position = Index.toLong();
    }
    if (position < 1 || position > lvwData->count())
        throw ComError::standard(vbErr::InvalidProcedureCall);
    return position;
}

float dvEntityList::GetItemTop(const Variant &Index) const
{
    const QRect r = lvwData->visualItemRect(lvwData->item(rowOf(Index) - 1));
    const int top = lvwData->y() + lvwData->viewport()->y() + r.top();
    return boxTwips(top);
}

float dvEntityList::GetItemHeight(const Variant &Index) const
{
    return boxTwips(lvwData->visualItemRect(lvwData->item(rowOf(Index) - 1)).height());
}

QRect dvEntityList::iconRect() const
{
    const int c = captionBarHeight();
    return {8, 4 + (c - 12) / 2, 12, 12};
}

void dvEntityList::setIconized(bool folded)
{
    if (folded == mIconized)
        return;
    mIconized = folded;
    if (mEntity)
        followEntity(); // raises Move
    emit Move(4);
}

int dvEntityList::zoneAt(QPoint at) const
{
    const float x = boxTwips(at.x()), y = boxTwips(at.y());
    const float w = boxTwips(width()), h = boxTwips(height());
    const bool left = x <= 60, right = w - x <= 60, top = y <= 60, bottom = h - y <= 60;
    if (right && bottom) return 5;
    if (right && top) return 6;
    if (left && bottom) return 7;
    if (left && top) return 8;
    if (left) return 1;
    if (right) return 2;
    if (top) return 3;
    if (bottom) return 4;
    return 0;
}

int dvEntityList::captionBarHeight() const { return QFontMetrics(mCaptionFont).height() + 4; }

float dvEntityList::MinimumHeight() const { return boxTwips(captionBarHeight() + 10); }

void dvEntityList::setFrameColor(const QColor &c)
{
    mFrameColor = c;
    update();
}

void dvEntityList::setEntityFont(const QFont &font)
{
    lvwData->setFont(font);
    for (int p = 1; p <= lvwData->count(); ++p)
        updateRow(p);
}

void dvEntityList::setCaptionFont(const QFont &font)
{
    mCaptionFont = font;
    resizeEvent(nullptr);
    update();
}

void dvEntityList::resizeEvent(QResizeEvent *)
{
    const int c = captionBarHeight();
    const int h = height() - c - 10;
    if (h >= 0)
        lvwData->setGeometry(4, c + 6, std::max(0, width() - 8), h);
    lvwData->setVisible(h > 0);
}

void dvEntityList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), mFrameColor);
    const int c = captionBarHeight();
    const QPalette &pal = QApplication::palette();
    const QColor bar = mHasFocus ? pal.color(QPalette::Active, QPalette::Highlight) : pal.color(QPalette::Mid);
    const QColor text = mHasFocus ? pal.color(QPalette::Active, QPalette::HighlightedText) : pal.color(QPalette::Light);
    painter.fillRect(QRect(QPoint(4, 4), QPoint(width() - 6, c + 4)), bar);
    // The table icon: a small grid at the left of the bar.
    const QRect icon = iconRect();
    painter.fillRect(icon, Qt::white);
    painter.setPen(Qt::darkGray);
    painter.drawRect(icon.adjusted(0, 0, -1, -1));
    painter.drawLine(icon.left(), icon.top() + 4, icon.right(), icon.top() + 4);
    painter.setPen(text);
    painter.setFont(mCaptionFont);
    painter.drawText(QRect(icon.right() + 5, 5, width() - 6 - icon.right() - 5, c), Qt::AlignLeft | Qt::AlignTop,
                     Caption());
    qDrawShadePanel(&painter, rect(), palette(), false, 2);
}

void dvEntityList::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    mStart = at;
    if (iconRect().contains(at)) {
        setIconized(!mIconized);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        raise();
        mSizeMode = zoneAt(at);
        mMoving = true;
        if (mSizeMode == 0)
            setCursor(Qt::SizeAllCursor);
    }
    emit ObjectMouseDown(static_cast<int>(event->button()), 0, boxTwips(at.x()), boxTwips(at.y()));
}

void dvEntityList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (!mMoving || !(event->buttons() & Qt::LeftButton) || !mEntity) {
        // Hover feedback: the cursor of the zone under the pointer.
        static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,    Qt::SizeHorCursor,   Qt::SizeHorCursor,
                                                 Qt::SizeVerCursor,  Qt::SizeVerCursor,   Qt::SizeFDiagCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
        setCursor(iconRect().contains(at) ? Qt::ArrowCursor : shapes[zoneAt(at)]);
        emit ObjectMouseMove(static_cast<int>(event->buttons()), 0, boxTwips(at.x()), boxTwips(at.y()));
        return;
    }
    const float dx = boxTwips(at.x() - mStart.x()), dy = boxTwips(at.y() - mStart.y());
    const float l = mEntity->ControlLeft(), t = mEntity->ControlTop();
    const float w = mEntity->ControlWidth(), h = mIconized ? MinimumHeight() : mEntity->NormalHeight();
    float left = l, top = t, width = w, height = h;
    bool followX = false, followY = false; // the reference follows the pointer on that axis
    switch (mSizeMode) {
    case 5: width = w + dx; height = h + dy; followX = followY = true; break;
    case 6: top = t + dy; width = w + dx; height = h - dy; followX = true; break;
    case 7: left = l + dx; width = w - dx; height = h + dy; followY = true; break;
    case 8: left = l + dx; top = t + dy; width = w - dx; height = h - dy; break;
    case 1: left = l + dx; width = w - dx; break;
    case 2: width = w + dx; followX = true; break;
    case 3: top = t + dy; height = h - dy; break;
    case 4: height = h + dy; followY = true; break;
    default: left = l + dx; top = t + dy; break;
    }
    const float minimumHeight = MinimumHeight(), minimumWidth = 990;
    bool heightClamped = false, widthClamped = false;
    if (height < minimumHeight) {
        height = minimumHeight;
        heightClamped = true;
    }
    if (width < minimumWidth) {
        width = minimumWidth;
        widthClamped = true;
    }
    // A dragged right or bottom edge follows the pointer again only once it is back beyond it.
    if (followX)
        mStart.setX(widthClamped ? diagram::toPixels(width) : at.x());
    if (followY)
        mStart.setY(heightClamped ? diagram::toPixels(height) : at.y());
    bool cancel = false;
    emit BeforeMove(left, top, width, height, cancel);
    if (!cancel) {
        mEntity->setControlLeft(left);
        mEntity->setControlTop(top);
        mEntity->setControlWidth(width);
        if (!mIconized)
            mEntity->setControlHeight(height);
    }
    emit ObjectMouseMove(static_cast<int>(event->buttons()), 0, boxTwips(at.x()), boxTwips(at.y()));
}

void dvEntityList::mouseReleaseEvent(QMouseEvent *event)
{
    mMoving = false;
    mSizeMode = 0;
    unsetCursor();
    emit ObjectMouseUp(static_cast<int>(event->button()), 0, boxTwips(event->position().toPoint().x()),
                       boxTwips(event->position().toPoint().y()));
}

void dvEntityList::watchRow(dvEntityItem *item)
{
    if (mWatchedRows.contains(item))
        return;
    mWatchedRows.insert(item);
    connect(item, &dvEntityItem::Changed, this, [this, item] { rowChanged(item); });
    connect(item, &QObject::destroyed, this, [this, item] { mWatchedRows.remove(item); });
}

void dvEntityList::rowChanged(const dvEntityItem *item)
{
    if (!mEntity || mSyncing)
        return;
    if (lvwData->count() != mEntity->Items()->Count())
        RefreshRows();
    else
        updateRow(item->Index());
}

bool dvEntityList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded && mEntity && watched == mEntity->Items()) {
        if (auto *item = qobject_cast<dvEntityItem *>(static_cast<QChildEvent *>(event)->child()))
            watchRow(item);
        return false;
    }
    if (event->type() == QEvent::FocusIn && !mHasFocus) {
        mHasFocus = true;
        raise();
        update();
        emit GotFocus();
    } else if (event->type() == QEvent::FocusOut && mHasFocus && !isAncestorOf(QApplication::focusWidget())
               && QApplication::focusWidget() != this) {
        mHasFocus = false;
        update();
        emit LostFocus();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == lvwData->viewport()) {
        emit DoubleClicked();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the column list ----

dvEntityColumnList::dvEntityColumnList(dvEntityList *box) : QListWidget(box), mBox(box)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void dvEntityColumnList::mousePressEvent(QMouseEvent *event)
{
    mPressAt = event->position().toPoint();
    QListWidgetItem *row = itemAt(mPressAt);
    mPressedRow = row ? this->row(row) + 1 : 0;
    QListWidget::mousePressEvent(event);
}

void dvEntityColumnList::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || mPressedRow == 0
        || (event->position().toPoint() - mPressAt).manhattanLength() < QApplication::startDragDistance()) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(diagram::columnDragText(mBox->Caption(), mPressedRow));
    drag->setMimeData(data);
    mPressedRow = 0;
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void dvEntityColumnList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void dvEntityColumnList::dragMoveEvent(QDragMoveEvent *event)
{
    QListWidgetItem *row = itemAt(event->position().toPoint());
    setCurrentItem(row);
    if (row && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void dvEntityColumnList::dropEvent(QDropEvent *event)
{
    QListWidgetItem *row = itemAt(event->position().toPoint());
    if (row && mBox->Entity())
        diagram::dropColumnOnTable(mBox->Entity(), event->mimeData()->text(), this->row(row) + 1);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void dvEntityColumnList::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    emit mBox->Move(3);
}
