/*
 * Shows one table of the query as a box with a caption bar, a frame and a list of its columns with
 * check boxes, which the user can move, size, fold and drag columns from. With a table attached,
 * the table holds the geometry: setters and mouse drags write to it, and its Move signal brings
 * the widget along through followEntity. Ticks go from list row to table column in
 * lvwData_itemChanged, and changes of a column come back through rowChanged; mSyncing keeps the
 * two from answering each other. Widget code works in pixels, while the table and the box's
 * signals use twips. Focus and the list's mouse events are gathered in eventFilter, so list and
 * frame act as one control.
 */
#include "delvane/diagram/dvEntityList.h"

#include "delvane/diagram/DiagramGeometry.h"
#include "delvane/diagram/DiagramJoinDrop.h"
#include "delvane/diagram/EntityListSubclass.h"
#include "delvane/diagram/ItemImageList.h"
#include "delvane/grid/frmAbout.h"
#include "delvane/model/dvEntities.h"
#include "platform/com/ComError.h"
#include "platform/com/PropertyBag.h"
#include "platform/forms/OleColor.h"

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

// A host's own control dragged over a box, rather than a row of a box (or text from outside).
QObject *controlDragSource(const QDropEvent *event)
{
    // A drag from another program has no source object, and a drag begun in a box has the column
    // list as its source. Both give nullptr here, which sends the callers to their handling of
    // text.
    QObject *source = event->source();
    return source && !qobject_cast<dvEntityColumnList *>(source) ? source : nullptr;
}

} // namespace

dvEntityList::dvEntityList(QWidget *canvas) : QWidget(canvas), lvwData(new dvEntityColumnList(this))
{
    mFrameColor = oleColor::ButtonFace;
    mBackColor = oleColor::Window;
    mForeColor = oleColor::WindowText;
    mCaptionForeColor = oleColor::ActiveTitleBarText;
    mCaptionFont = QFont(QStringLiteral("Tahoma"), 8);
    mFont = mCaptionFont;
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    lvwData->setFocusPolicy(Qt::ClickFocus);
    // The box filters its own events as well as those of the list and its viewport, so focus
    // entering through one of the three is handled in one place. The viewport is needed because
    // it, not the list, receives the mouse.
    installEventFilter(this);
    lvwData->installEventFilter(this);
    lvwData->viewport()->installEventFilter(this);
    connect(lvwData, &QListWidget::itemChanged, this, &dvEntityList::lvwData_itemChanged);
    connect(lvwData, &QListWidget::itemClicked, this, [this](QListWidgetItem *row) {
        // List rows count from 0 and the table's items from 1, so the first row asks for item 1.
        if (mEntity)
            emit ItemClick(mEntity->Items()->Item(Variant(lvwData->row(row) + 1)));
    });
    connect(lvwData, &QListWidget::currentRowChanged, this, [this](int row) {
        // Without a current row the list reports -1, which the table receives as 0, meaning no
        // selected row.
        if (mEntity)
            mEntity->setSelectedRow(row + 1);
    });
    setAcceptDrops(true);
    resize(diagram::toPixels(1755), diagram::toPixels(1815));
}

void dvEntityList::AboutBox() { showDelvaneAboutBox(); }

// Detaches the box from its former table before taking the new one, so the old table's signals no
// longer move or rename it. With nullptr the box stops there and keeps the caption and rows it
// last showed.
void dvEntityList::setEntity(dvEntity *entity)
{
    if (mEntity) {
        mEntity->disconnect(this);
        mEntity->Items()->removeEventFilter(this);
        if (mEntities)
            mEntities->disconnect(this);
    }
    mEntity = entity;
    if (!entity)
        return;
    mEntities = entity->Entities();
    // This copy is what captionOfTableChanged compares with the old caption, and what Caption
    // returns once the table is off the diagram.
    mCaption = entity->Caption();
    connect(entity, &dvEntity::Move, this, &dvEntityList::followEntity);
    connect(entity, &dvEntity::CaptionChanged, this, &dvEntityList::captionOfTableChanged);
    // The table takes the box's colour first. Otherwise followEntity, called below, would find the
    // table's own colour and give it to the box.
    if (entity->isOnDiagram())
        entity->setBackColor(static_cast<int>(mBackColor));
    // Rows are added to the table after the box exists: a new row announces itself as a child
    // of the row list and then by its Changed signal, once it holds its place in the list.
    entity->Items()->installEventFilter(this);
    RefreshRows();
    followEntity();
}

// A table on the diagram is the authority for the caption; without one the box answers with its
// own copy.
QString dvEntityList::Caption() const { return mEntity && mEntity->isOnDiagram() ? mEntity->Caption() : mCaption; }

void dvEntityList::setCaption(const QString &caption)
{
    if (mEntity && mEntity->isOnDiagram()) {
        mEntity->setCaption(caption); // the table's list reports the change back to the box
        return;
    }
    const QString old = mCaption;
    mCaption = caption;
    update();
    // The first caption given to a box that had none is not announced as a change.
    if (!old.isEmpty())
        emit CaptionChanged(old, caption);
}

// Takes over a new caption only when the table really bears it now and the old one is what the box
// shows, ignoring case. After a change from "Orders" to "Orders1", a repeat of the same signal
// finds "Orders1" in mCaption and ends here, so CaptionChanged is not raised twice.
void dvEntityList::captionOfTableChanged(const QString &oldCaption, const QString &newCaption)
{
    if (!mEntity || !mEntity->isOnDiagram() || mEntity->Caption() != newCaption
        || oldCaption.compare(mCaption, Qt::CaseInsensitive) != 0)
        return;
    const QString old = mCaption;
    mCaption = newCaption;
    update();
    if (!old.isEmpty())
        emit CaptionChanged(old, newCaption);
}

float dvEntityList::ControlLeft() const { return mEntity ? mEntity->ControlLeft() : boxTwips(x()); }
float dvEntityList::ControlTop() const { return mEntity ? mEntity->ControlTop() : boxTwips(y()); }
float dvEntityList::ControlWidth() const { return mEntity ? mEntity->ControlWidth() : boxTwips(width()); }
// A folded box reports the height it has on screen, an open one the height kept by the table.
// NormalHeight below gives the table's height in both states.
float dvEntityList::ControlHeight() const { return mIconized || !mEntity ? boxTwips(height()) : mEntity->NormalHeight(); }

float dvEntityList::NormalHeight() const { return mEntity ? mEntity->NormalHeight() : boxTwips(height()); }

// Without a table the box keeps its own geometry.
void dvEntityList::setControlLeft(float v)
{
    // With a table the value goes to the table alone; the widget moves when followEntity answers
    // the table's Move signal, and that also raises the box's Move. Without one, the box must move
    // itself and raise Move by hand. The other three setters work alike.
    if (mEntity)
        return mEntity->setControlLeft(v);
    move(diagram::toPixels(v), y());
    emit Move(0);
}

void dvEntityList::setControlTop(float v)
{
    if (mEntity)
        return mEntity->setControlTop(v);
    move(x(), diagram::toPixels(v));
    emit Move(0);
}

void dvEntityList::setControlWidth(float v)
{
    if (mEntity)
        return mEntity->setControlWidth(v);
    resize(diagram::toPixels(v), height());
    emit Move(0);
}

void dvEntityList::setControlHeight(float v)
{
    if (mEntity)
        return mEntity->setControlHeight(v);
    resize(width(), diagram::toPixels(v));
    emit Move(0);
}

dvEntityItems *dvEntityList::EntityItems() const { return mEntity ? mEntity->Items() : nullptr; }

// The index plays no part, since all rows start at the left edge of the list and share its width.
float dvEntityList::GetItemLeft(const Variant &) const { return boxTwips(lvwData->x()); }

float dvEntityList::GetItemWidth(const Variant &) const { return boxTwips(lvwData->width()); }

// Highlights the row under a dragged control. X and Y are twips in the box; taking off the offsets
// of the list and its viewport gives the viewport pixels that itemAt expects. Away from the rows
// the current row is cleared.
void dvEntityList::DragOver(float X, float Y)
{
    const QPoint at(diagram::toPixels(X) - lvwData->x() - lvwData->viewport()->x(),
                    diagram::toPixels(Y) - lvwData->y() - lvwData->viewport()->y());
    QListWidgetItem *row = lvwData->itemAt(at);
    if (row)
        lvwData->setCurrentItem(row);
    else
        lvwData->setCurrentRow(-1);
}

// Lets other code raise the box's signals by action name, in upper or lower case. An unknown
// action is ignored. A known one with no parameter throws "subscript out of range", because the
// first parameter is fetched only in the branch that uses it. An object that is not a relationship
// reaches the signal as nullptr.
void dvEntityList::Notify(const QString &Action, const QList<Variant> &Parameters)
{
    const QString action = Action.toLower();
    const auto first = [&Parameters]() -> const Variant & {
        if (Parameters.isEmpty())
            throw ComError::standard(vbErr::SubscriptOutOfRange);
        return Parameters.first();
    };
    if (action == QLatin1String("move"))
        emit Move(first().toInteger());
    else if (action == QLatin1String("relationshipadd"))
        emit RelationshipAdd(qobject_cast<dvRelationship *>(first().toObject()));
    else if (action == QLatin1String("relationshipchange"))
        emit RelationshipChange(qobject_cast<dvRelationship *>(first().toObject()));
    else if (action == QLatin1String("relationshipremove"))
        emit RelationshipRemove(qobject_cast<dvRelationship *>(first().toObject()));
}

// Gives the present rows their icons from the new list. With a null list, rows that name an icon
// keep the one they show, and rows that name none are cleared.
void dvEntityList::setItemsImageList(ItemImageList *list)
{
    mItemsImageList = list;
    lvwData->setIconSize(QSize(16, 16));
    for (int p = 1; p <= lvwData->count(); ++p)
        updateRow(p);
}

void dvEntityList::StartDrag() { lvwData->startRowDrag(); }

void dvEntityList::showEvent(QShowEvent *)
{
    SubclassEntityList(this);
    // While this is false, mouseMoveEvent answers no moves and mouseReleaseEvent does not subclass
    // the box again after hideEvent has undone it.
    mShown = true;
}

void dvEntityList::hideEvent(QHideEvent *)
{
    UnsubclassEntityList(this);
    mShown = false;
}

QListWidget *dvEntityList::ListView() const { return lvwData; }

// Brings the widget into line with its table: colour, place and size. Does nothing while the table
// is off the diagram.
void dvEntityList::followEntity()
{
    if (!mEntity || !mEntity->isOnDiagram())
        return;
    // The exchange of colours ends by itself: setBackColor stores the colour first and writes to
    // the table only when the table's differs.
    if (static_cast<quint32>(mEntity->BackColor()) != mBackColor)
        setBackColor(static_cast<quint32>(mEntity->BackColor())); // set by the table's BackColor
    // Folding changes just the height on screen. The table keeps its normal height, which is how
    // the box finds its old size when unfolded.
    const float height = mIconized ? MinimumHeight() : mEntity->NormalHeight();
    const QRect place(diagram::toPixels(mEntity->ControlLeft()), diagram::toPixels(mEntity->ControlTop()),
                      diagram::toPixels(mEntity->ControlWidth()), diagram::toPixels(height));
    // Move goes out below even when the rectangle is unchanged, as after a change in twips too
    // small to make a pixel.
    if (place != geometry())
        setGeometry(place);
    update();
    emit Move(0);
}

// Rebuilds the list from the table's items. mSyncing is held throughout, so filling in check marks
// is not taken for ticks by the user.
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
        // Passing the list to the constructor appends the row at once, so updateRow can find it by
        // position on the line after next.
        auto *row = new QListWidgetItem(item->Text(), lvwData);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        updateRow(position);
    }
    mSyncing = false;
    // The same Move(3) as for a scroll of the list: the rows have changed place inside the box,
    // while the box itself has not moved.
    emit Move(3);
}

// Copies text, tick, font, tip, colour and icon of one item to its row. Positions count from 1;
// one outside the list is ignored, so callers need not check.
void dvEntityList::updateRow(int position)
{
    if (!mEntity || position < 1 || position > lvwData->count())
        return;
    const dvEntityItem *item = mEntity->Items()->Item(Variant(position));
    if (!item)
        return;
    // The former value is put back at the end instead of false, because RefreshRows calls this
    // with the flag already set and needs it set for the rows that follow.
    const bool wasSyncing = mSyncing;
    mSyncing = true; // a mark set from code is not the user's tick
    QListWidgetItem *row = lvwData->item(position - 1);
    row->setText(item->Text());
    row->setCheckState(item->Checked() ? Qt::Checked : Qt::Unchecked);
    QFont font = lvwData->font();
    font.setBold(item->Bold());
    row->setFont(font);
    row->setToolTip(item->ToolTipText());
    // A row's own colour (0x00BBGGRR); 0, black, is the list's own text colour.
    row->setForeground(item->Color() ? QBrush(oleColor::toQColor(static_cast<std::uint32_t>(item->Color()),
                                                                 lvwData->palette()))
                                     : QBrush());
    // An icon the image list does not hold leaves the row's icon as it was.
    try {
        if (item->SmallIcon().isEmpty())
            row->setIcon(QIcon());
        else if (const QIcon icon = mItemsImageList ? mItemsImageList->icon(item->SmallIcon()) : QIcon(); !icon.isNull())
            row->setIcon(icon);
    } catch (const ComError &) {
        // No such icon in the image list: the row keeps the icon it had.
    }
    mSyncing = wasSyncing;
}

// Passes a tick made in the list on to the table's column. The list sends this signal for changes
// of text, font or icon too, so the state is compared with the item's first and equal states end
// here.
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
    // If setChecked makes the item announce a change, rowChanged ignores it while the flag is set;
    // the row already shows the new state.
    mSyncing = true;
    item->setChecked(checked);
    mSyncing = false;
    lvwData->setCurrentItem(row);
    // Raised after the item holds its new state, so listeners can read it from the item.
    emit Change(item);
    emit ItemCheck(item);
}

// Turns an index into a row position from 1 to the number of rows. Text is looked up among the
// table's items, anything else but an empty value is taken as the position itself. An empty value
// or unknown name becomes 0 and throws like a position out of range: with four rows, 0 and 5 both
// fail. Callers take off 1 to reach the list row.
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
    // The rectangle is relative to the viewport and follows scrolling, so a row scrolled out of
    // sight gives a place outside the list. With rows 16 pixels high, one lying two rows above the
    // first visible row has a top of -32 here.
    const QRect r = lvwData->visualItemRect(lvwData->item(rowOf(Index) - 1));
    const int top = lvwData->y() + lvwData->viewport()->y() + r.top();
    return boxTwips(top);
}

float dvEntityList::GetItemHeight(const Variant &Index) const
{
    return boxTwips(lvwData->visualItemRect(lvwData->item(rowOf(Index) - 1)).height());
}

// A square of 12 pixels, centred in a caption bar that starts 4 pixels down: a bar height of 18
// puts its top at 4 + 3 = 7. It is both where the icon is painted and where a press folds the box.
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
    // followEntity sees the new state and picks the folded or open height. It raises Move(0), and
    // Move(4) then follows when the size is already right.
    if (mEntity)
        followEntity(); // raises Move
    emit Move(4);
}

// Tells which part of the border a point lies on, within 60 twips of the edge; 0 is the inside.
// The numbers index the cursor shapes and choose the case in mouseMoveEvent, so the three must
// change together. In a box of 1755 by 1815 twips the point 1740, 1800 is 15 from the right and
// the bottom, which gives 5.
int dvEntityList::zoneAt(QPoint at) const
{
    const float x = boxTwips(at.x()), y = boxTwips(at.y());
    const float w = boxTwips(width()), h = boxTwips(height());
    const bool left = x <= 60, right = w - x <= 60, top = y <= 60, bottom = h - y <= 60;
    // Corners come before edges, since a point in a corner also meets the test for two edges.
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

// The height of a folded box. With a caption bar of c pixels the box is c + 10 high, so
// resizeEvent finds c + 10 - c - 10 = 0 pixels left for the list and hides it.
float dvEntityList::MinimumHeight() const { return boxTwips(captionBarHeight() + 10); }

void dvEntityList::setFrameColor(quint32 colour)
{
    mFrameColor = colour;
    update();
}

void dvEntityList::setCaptionForeColor(quint32 colour)
{
    mCaptionForeColor = colour;
    update();
}

void dvEntityList::setFont(const QFont &font)
{
    mFont = font;
    lvwData->setFont(font);
    // Each row has its own copy of the font with its bold mark, so the list's new font reaches the
    // rows only when they are written again.
    for (int p = 1; p <= lvwData->count(); ++p)
        updateRow(p);
}

void dvEntityList::setCaptionFont(const QFont &font)
{
    mCaptionFont = font;
    // The bar's height depends on this font, so the list must be placed anew although the box
    // keeps its size. resizeEvent does not look at its event, so nullptr will do.
    resizeEvent(nullptr);
    update();
    emit PropertyChanged(QStringLiteral("CaptionFont"));
}

void dvEntityList::setBackColor(quint32 colour)
{
    mBackColor = colour;
    QPalette pal = lvwData->palette();
    pal.setColor(QPalette::Base, oleColor::toQColor(colour, QApplication::palette()));
    lvwData->setPalette(pal);
    // The test ends the exchange with followEntity, which calls this method when the table's
    // colour differs.
    if (mEntity && mEntity->isOnDiagram() && static_cast<quint32>(mEntity->BackColor()) != colour)
        mEntity->setBackColor(static_cast<int>(colour));
}

void dvEntityList::setForeColor(quint32 colour)
{
    mForeColor = colour;
    QPalette pal = lvwData->palette();
    // Rows without a colour of their own are drawn in this one; updateRow gives them an empty
    // brush.
    pal.setColor(QPalette::Text, oleColor::toQColor(colour, QApplication::palette()));
    lvwData->setPalette(pal);
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

namespace {
// These names tie WriteProperties to ReadProperties. If one changes, values saved under the old
// name are no longer found and the defaults apply.
const QString kBoxBagFont = QStringLiteral("Font");
const QString kBoxBagCaptionFont = QStringLiteral("CaptionFont");
const QString kBoxBagFrameColor = QStringLiteral("FrameColor");
const QString kBoxBagBackColor = QStringLiteral("BackColor");
const QString kBoxBagForeColor = QStringLiteral("ForeColor");

QFont ambientFontOfBox(const QWidget *box)
{
    return box->parentWidget() ? box->parentWidget()->font() : QApplication::font();
}
} // namespace

void dvEntityList::InitProperties()
{
    setFont(ambientFontOfBox(this));
    setCaptionFont(ambientFontOfBox(this));
}

void dvEntityList::ReadProperties(const PropertyBag &bag)
{
    // A bag without a font gives the parent's font, or the application's for a box without a
    // parent, just as InitProperties does.
    const QVariant font = bag.ReadProperty(kBoxBagFont, ambientFontOfBox(this));
    if (font.canConvert<QFont>())
        setFont(font.value<QFont>());
    // A bag without a caption font keeps the one the box has.
    const QVariant captionFont = bag.ReadProperty(kBoxBagCaptionFont);
    if (captionFont.isValid() && captionFont.canConvert<QFont>())
        setCaptionFont(captionFont.value<QFont>());
    // The three defaults are the constructor's colours, so a missing value gives the look of a new
    // box.
    setFrameColor(bag.ReadProperty(kBoxBagFrameColor, oleColor::ButtonFace).toUInt());
    setBackColor(bag.ReadProperty(kBoxBagBackColor, oleColor::Window).toUInt());
    setForeColor(bag.ReadProperty(kBoxBagForeColor, oleColor::WindowText).toUInt());
}

void dvEntityList::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(kBoxBagFont, mFont);
    bag.WriteProperty(kBoxBagCaptionFont, mCaptionFont);
    bag.WriteProperty(kBoxBagFrameColor, mFrameColor);
    bag.WriteProperty(kBoxBagBackColor, mBackColor);
    bag.WriteProperty(kBoxBagForeColor, mForeColor);
}

// Places the list under the caption bar with 4 pixels free at the sides and bottom. For a bar of
// 18 and a box 121 high, h is 93 and the list runs from 24 to 117. When nothing is left for it the
// list is hidden; below zero its old geometry stays.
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
    const QPalette &pal = QApplication::palette();
    painter.fillRect(rect(), oleColor::toQColor(mFrameColor, pal));
    const int c = captionBarHeight();
    // The caption always shows in the title bar colours of the focus state, whatever
    // CaptionForeColor holds.
    const QColor bar = oleColor::toQColor(mHasFocus ? oleColor::ActiveTitleBar : oleColor::InactiveTitleBar, pal);
    const QColor text =
        oleColor::toQColor(mHasFocus ? oleColor::ActiveTitleBarText : oleColor::InactiveTitleBarText, pal);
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
    // The raised frame comes last, because the fill at the start covers the whole box, edges
    // included.
    qDrawShadePanel(&painter, rect(), palette(), false, 2);
}

void dvEntityList::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    mStart = at;
    // A press on the icon folds or unfolds the box and ends there: it starts no drag and raises no
    // MouseDown.
    if (iconRect().contains(at)) {
        setIconized(!mIconized);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        raise();
        // The zone is fixed at the press and holds until the release, even when the pointer
        // crosses other parts of the border on the way.
        mSizeMode = zoneAt(at);
        mMoving = true;
        if (mSizeMode == 0) {
            // While the box moves by its caption bar its list's repaints raise no Move.
            UnsubclassEntityList(this);
            setCursor(Qt::SizeAllCursor);
        }
    }
    emitMouse(&dvEntityList::MouseDown, event, QPoint());
}

// Raises the given mouse signal in twips of the box; offset turns a position inside a child widget
// into one in the box.
void dvEntityList::emitMouse(void (dvEntityList::*signal)(int, int, float, float), const QMouseEvent *event,
                             QPoint offset)
{
    const QPoint at = event->position().toPoint() + offset;
    // A move event names no single button, so the set of buttons held down is sent instead.
    const int button = static_cast<int>(event->type() == QEvent::MouseMove ? event->buttons() : event->button());
    const Qt::KeyboardModifiers keys = event->modifiers();
    // Shift counts 1, Ctrl 2 and Alt 4, so Ctrl with Shift sends 3.
    const int shift = (keys & Qt::ShiftModifier ? 1 : 0) | (keys & Qt::ControlModifier ? 2 : 0)
                      | (keys & Qt::AltModifier ? 4 : 0);
    emit(this->*signal)(button, shift, boxTwips(at.x()), boxTwips(at.y()));
}

void dvEntityList::mouseMoveEvent(QMouseEvent *event)
{
    if (!mShown) { // a box on its way out answers nothing
        unsetCursor();
        return;
    }
    const QPoint at = event->position().toPoint();
    // Mouse tracking is on, so moves arrive with no button held. These, and moves in a box without
    // a table, only set the cursor.
    if (!mMoving || !(event->buttons() & Qt::LeftButton) || !mEntity) {
        // Hover feedback: the cursor of the zone under the pointer.
        static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,    Qt::SizeHorCursor,   Qt::SizeHorCursor,
                                                 Qt::SizeVerCursor,  Qt::SizeVerCursor,   Qt::SizeFDiagCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
        setCursor(iconRect().contains(at) ? Qt::ArrowCursor : shapes[zoneAt(at)]);
        emitMouse(&dvEntityList::MouseMove, event, QPoint());
        return;
    }
    // Positions are relative to the box. When the box or its left or top edge moves, its origin
    // moves along and mStart stays valid.
    const float dx = boxTwips(at.x() - mStart.x()), dy = boxTwips(at.y() - mStart.y());
    const float l = mEntity->ControlLeft(), t = mEntity->ControlTop();
    const float w = mEntity->ControlWidth(), h = mIconized ? MinimumHeight() : mEntity->NormalHeight();
    float left = l, top = t, width = w, height = h;
    // A right or bottom edge moves while the origin stays, so the reference must follow the
    // pointer or each step would be added again. Pressed at 116 and moved to 120, the box grows by
    // 4 pixels; at 123 it must grow by 3 more, counted from 120.
    bool followX = false, followY = false; // the reference follows the pointer on that axis
    switch (mSizeMode) {
    case 5: width = w + dx; height = h + dy; followX = followY = true; break;
    case 6: top = t + dy; width = w + dx; height = h - dy; followX = true; break;
    case 7: left = l + dx; width = w - dx; height = h + dy; followY = true; break;
    case 8: left = l + dx; top = t + dy; width = w - dx; height = h - dy; break;
    // Moving the left edge by dx takes dx off the width, which leaves the right edge where it was.
    // Dragging the top edge treats the height the same way.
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
    // A listener can refuse the step by setting cancel; the table's geometry is then left alone.
    emit BeforeMove(left, top, width, height, cancel);
    if (!cancel) {
        mEntity->setControlLeft(left);
        mEntity->setControlTop(top);
        mEntity->setControlWidth(width);
        // While folded, height is just that of the caption bar. Writing it to the table would lose
        // the height to unfold to.
        if (!mIconized)
            mEntity->setControlHeight(height);
    }
    emitMouse(&dvEntityList::MouseMove, event, QPoint());
}

void dvEntityList::mouseReleaseEvent(QMouseEvent *event)
{
    // Takes back the unsubclassing done when a move by the caption bar began. A box hidden in the
    // meantime stays without it, as hideEvent left it.
    if (mShown)
        SubclassEntityList(this);
    mMoving = false;
    mSizeMode = 0;
    unsetCursor();
    emitMouse(&dvEntityList::MouseUp, event, QPoint());
}

// Connects an item once, however often it is met: both the filter on the item list and RefreshRows
// come here. A destroyed item leaves the set, so a new one at the same address is connected again.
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
    // A differing count means that items were added or removed, so positions no longer match and
    // the list is rebuilt. Otherwise one row is enough.
    if (lvwData->count() != mEntity->Items()->Count())
        RefreshRows();
    else
        updateRow(item->Index());
}

bool dvEntityList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded && mEntity && watched == mEntity->Items()) {
        // Connecting is enough at this point; the row appears once the item's Changed signal leads
        // rowChanged to find the counts different.
        if (auto *item = qobject_cast<dvEntityItem *>(static_cast<QChildEvent *>(event)->child()))
            watchRow(item);
        return false;
    }
    // Focus counts for the box as a whole. Passing from the caption bar to the list raises neither
    // signal: mHasFocus is already set, and on leaving, the widget that now has the focus is still
    // the box or inside it.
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
    } else if (watched == lvwData->viewport()) {
        // The list's own mouse events reach the pane in box coordinates.
        const QPoint offset = lvwData->pos() + lvwData->viewport()->pos();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            emitMouse(&dvEntityList::MouseDown, static_cast<QMouseEvent *>(event), offset);
            break;
        case QEvent::MouseMove:
            emitMouse(&dvEntityList::MouseMove, static_cast<QMouseEvent *>(event), offset);
            break;
        case QEvent::MouseButtonRelease:
            emitMouse(&dvEntityList::MouseUp, static_cast<QMouseEvent *>(event), offset);
            // A release counts as a click only inside the list; after dragging out of it just
            // MouseUp is raised. The position is first moved from viewport to list coordinates.
            if (lvwData->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint() + lvwData->viewport()->pos())) {
                emit Move(3);
                emit Click();
            }
            break;
        case QEvent::MouseButtonDblClick:
            toggleCurrentRow();
            emit DblClick();
            break;
        default:
            break;
        }
    }
    // The event is not swallowed, so the list still handles it after the box has reported it.
    return QWidget::eventFilter(watched, event);
}

// A host's control dragged over the frame or caption bar of the box.
void dvEntityList::dragEnterEvent(QDragEnterEvent *event)
{
    QObject *source = controlDragSource(event);
    // The frame and caption bar take host controls only. A dragged column must be dropped on the
    // list, where there is a row to join it with.
    if (!source) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // A leave event does not say what was dragged, so the source is kept for dragLeaveEvent. The
    // last argument of ControlDragOver is 0 on entering, 2 on moving and 1 on leaving.
    mDragSource = source;
    emit ControlDragOver(source, boxTwips(event->position().toPoint().x()), boxTwips(event->position().toPoint().y()), 0);
}

void dvEntityList::dragMoveEvent(QDragMoveEvent *event)
{
    QObject *source = controlDragSource(event);
    if (!source) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit ControlDragOver(source, boxTwips(event->position().toPoint().x()), boxTwips(event->position().toPoint().y()), 2);
}

void dvEntityList::dragLeaveEvent(QDragLeaveEvent *)
{
    // Also when the pointer passes onto the list, which then reports the drag again.
    if (QObject *source = mDragSource.data()) {
        mDragSource = nullptr;
        emit ControlDragOver(source, 0, 0, 1);
    }
}

void dvEntityList::dropEvent(QDropEvent *event)
{
    QObject *source = controlDragSource(event);
    if (!source) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Forgetting the source means that a finished drop is not reported as a leave as well.
    mDragSource = nullptr;
    emit ControlDragDrop(source, boxTwips(event->position().toPoint().x()), boxTwips(event->position().toPoint().y()));
}

// A double-click on the list inverts the check mark of the selected row, as a tick would.
void dvEntityList::toggleCurrentRow()
{
    QListWidgetItem *row = lvwData->currentItem();
    // mSyncing is not set here, so the new state runs through lvwData_itemChanged and reaches the
    // table like a click on the check box.
    if (row)
        row->setCheckState(row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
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
    // The pressed row counts from 1; 0 means that the press hit no row, and then no drag can
    // start.
    mPressedRow = row ? this->row(row) + 1 : 0;
    QListWidget::mousePressEvent(event);
}

void dvEntityColumnList::mouseMoveEvent(QMouseEvent *event)
{
    // Small movements stay ordinary mouse moves. With a start distance of 10 pixels, 6 across and
    // 3 down make 9 and do nothing, while 6 and 5 make 11 and start the drag. The list's own
    // handler is then passed over, so it does not begin a drag of its own.
    if (!(event->buttons() & Qt::LeftButton) || mPressedRow == 0
        || (event->position().toPoint() - mPressAt).manhattanLength() < QApplication::startDragDistance()) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // The pane answers by starting the drag (StartDrag).
    emit mBox->StartDragField();
}

void dvEntityColumnList::startRowDrag()
{
    if (mPressedRow == 0)
        return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    // The text carries the box's caption and the row number; the list it is dropped on passes it
    // to dropColumnOnTable.
    data->setText(diagram::columnDragText(mBox->Caption(), mPressedRow));
    drag->setMimeData(data);
    // Cleared before exec, which returns only when the drag is over, so later mouse moves do not
    // start another drag from the same press.
    mPressedRow = 0;
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void dvEntityColumnList::dragEnterEvent(QDragEnterEvent *event)
{
    if (QObject *source = controlDragSource(event)) {
        event->acceptProposedAction();
        mBox->mDragSource = source;
        // Drag positions in the list are relative to its viewport. Adding both offsets gives box
        // coordinates, the same as a drag over the frame reports.
        const QPointF at = event->position() + pos() + viewport()->pos();
        emit mBox->ControlDragOver(source, boxTwips(static_cast<int>(at.x())), boxTwips(static_cast<int>(at.y())), 0);
        return;
    }
    // Text may enter anywhere on the list; dragMoveEvent then accepts it only over a row.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void dvEntityColumnList::dragLeaveEvent(QDragLeaveEvent *event)
{
    QListWidget::dragLeaveEvent(event);
    // The source is kept in the box, shared by frame and list. It is set for host controls alone,
    // so a dragged column leaves without a report.
    if (QObject *source = mBox->mDragSource.data()) {
        mBox->mDragSource = nullptr;
        emit mBox->ControlDragOver(source, 0, 0, 1);
    }
}

void dvEntityColumnList::dragMoveEvent(QDragMoveEvent *event)
{
    if (QObject *source = controlDragSource(event)) {
        event->acceptProposedAction();
        const QPointF at = event->position() + pos() + viewport()->pos();
        emit mBox->ControlDragOver(source, boxTwips(static_cast<int>(at.x())), boxTwips(static_cast<int>(at.y())), 2);
        return;
    }
    QListWidgetItem *row = itemAt(event->position().toPoint());
    // Highlights the row that would receive the drop. Where there is none the current row is
    // cleared, and the table's selected row follows through currentRowChanged.
    setCurrentItem(row);
    if (row && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void dvEntityColumnList::dropEvent(QDropEvent *event)
{
    if (QObject *source = controlDragSource(event)) {
        event->acceptProposedAction();
        mBox->mDragSource = nullptr;
        const QPointF at = event->position() + pos() + viewport()->pos();
        emit mBox->ControlDragDrop(source, boxTwips(static_cast<int>(at.x())), boxTwips(static_cast<int>(at.y())));
        return;
    }
    // The row under the pointer is the target column, passed on counting from 1. A drop below the
    // last row, or on a box without a table, changes nothing.
    QListWidgetItem *row = itemAt(event->position().toPoint());
    if (row && mBox->Entity())
        diagram::dropColumnOnTable(mBox->Entity(), event->mimeData()->text(), this->row(row) + 1);
    // Reported as a copy, so the source has no reason to remove what was dragged. The base class
    // handler is not called, which keeps the list from inserting rows itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void dvEntityColumnList::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    // Scrolling shifts the rows while the box stays put, so listeners that depend on row positions
    // are told by Move(3). During a move by the caption bar the box is not subclassed and this
    // stays silent.
    if (mBox->Subclassed())
        mBox->Notify(QStringLiteral("move"), {Variant(3)});
}
