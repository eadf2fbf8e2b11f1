// dvEntityList: the box that shows one table of the diagram: a raised frame, a caption bar and
// the table's column rows with their check marks. The box follows its table's geometry (twips,
// canvas coordinates) and moves the table when the user drags the caption bar. A column row
// dragged onto a row of another box makes a join.
#pragma once

#include "platform/com/Variant.h"

#include <QListWidget>
#include <QPointer>
#include <QSet>
#include <QWidget>

class dvEntities;
class dvEntity;
class dvEntityItem;
class dvEntityItems;
class dvRelationship;
class ItemImageList;

class dvEntityColumnList;
class PropertyBag;

class dvEntityList : public QWidget
{
    Q_OBJECT
public:
    explicit dvEntityList(QWidget *canvas);

    void AboutBox();
    // The caption shown in the bar, the table's key. Setting it renames the table; each
    // replaced caption raises CaptionChanged, the first one nothing.
    QString Caption() const;
    void setCaption(const QString &caption);
    // Geometry in twips, canvas coordinates, kept by the table; each let raises Move (0).
    float ControlLeft() const;
    float ControlTop() const;
    float ControlWidth() const;
    float ControlHeight() const;
    void setControlLeft(float v);
    void setControlTop(float v);
    void setControlWidth(float v);
    void setControlHeight(float v);
    // The unfolded height, also while the box is folded.
    float NormalHeight() const;
    // Selects the row under a point of the box (twips) while something is dragged over it.
    void DragOver(float X, float Y);
    dvEntityItems *EntityItems() const;
    // The list's left edge and width in box coordinates, the same for every row.
    float GetItemLeft(const Variant &Index) const;
    float GetItemWidth(const Variant &Index) const;

    // Library members.
    dvEntity *Entity() const { return mEntity; }
    void setEntity(dvEntity *entity);
    dvEntities *Entities() const { return mEntities; }
    void setEntities(dvEntities *tables) { mEntities = tables; }
    QListWidget *ListView() const;
    // The icons the rows name by their SmallIcon, given when the box is made.
    void setItemsImageList(ItemImageList *list);
    // What the query model tells the box: "move" (Parameters[0]: the reason), and
    // "relationshipadd", "relationshipchange", "relationshipremove" (Parameters[0]: the join),
    // compared without regard to case; other actions are ignored.
    void Notify(const QString &Action, const QList<Variant> &Parameters);
    // Starts dragging the pressed row of the list (the pane's answer to StartDragField).
    void StartDrag();
    // Whether the list's repaints raise Move (3); see SubclassEntityList.
    bool Subclassed() const { return mSubclassed; }
    void setSubclassed(bool on) { mSubclassed = on; }

    // Geometry in twips, box coordinates: the row's top (whole pixels) and height; Index is a
    // 1-based position or a column key. Fails with 5 for a row the box does not hold.
    float GetItemTop(const Variant &Index) const;
    float GetItemHeight(const Variant &Index) const;
    float MinimumHeight() const;

    // The rows again from the table (after rows were added or removed).
    void RefreshRows();
    bool hasFocusedBox() const { return mHasFocus; }
    // Folded to its caption bar (a press on the icon toggles it); the table keeps the unfolded
    // height, which the saved query records.
    bool Iconized() const { return mIconized; }
    void setIconized(bool folded);
    // What a left-button drag at a point of the surface (pixels) does: 0 move, 1 to 8 resize.
    int zoneAt(QPoint at) const;

    // Appearance; colours are colour numbers (0x00BBGGRR, or a system colour with the high
    // bit set). The caption bar always shows the system's title bar colours.
    quint32 FrameColor() const { return mFrameColor; }
    void setFrameColor(quint32 colour);
    quint32 CaptionForeColor() const { return mCaptionForeColor; }
    void setCaptionForeColor(quint32 colour);
    QFont Font() const { return mFont; }
    void setFont(const QFont &font);
    QFont CaptionFont() const { return mCaptionFont; }
    void setCaptionFont(const QFont &font);
    // The list's background; the table's BackColor is the same value.
    quint32 BackColor() const { return mBackColor; }
    void setBackColor(quint32 colour);
    quint32 ForeColor() const { return mForeColor; }
    void setForeColor(quint32 colour);

    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

signals:
    void Move(int Reason);
    void StartDragField();
    void RelationshipAdd(dvRelationship *Relationship);
    void RelationshipChange(dvRelationship *Relationship);
    void RelationshipRemove(dvRelationship *Relationship);
    void Change(dvEntityItem *Item);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void BeforeMove(float &Left, float &Top, float &Width, float &Height, bool &Cancel);
    void CaptionChanged(const QString &OldCaption, const QString &NewCaption);
    void Click();
    void ItemClick(dvEntityItem *Item);
    void ItemCheck(dvEntityItem *Item);
    void DblClick();
    // A control other than a row of a box is dragged over the box or dropped on it (State 1:
    // the drag leaves the box); X and Y in box twips.
    void ControlDragOver(QObject *Source, float X, float Y, int State);
    void ControlDragDrop(QObject *Source, float X, float Y);
    // Focus entered or left the box.
    void GotFocus();
    void LostFocus();
    void PropertyChanged(const QString &PropertyName);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class dvEntityColumnList;
    int captionBarHeight() const;
    int rowOf(const Variant &Index) const;
    void followEntity();
    void lvwData_itemChanged(QListWidgetItem *row);
    void updateRow(int position);
    void rowChanged(const dvEntityItem *item);
    void watchRow(dvEntityItem *item);
    void captionOfTableChanged(const QString &oldCaption, const QString &newCaption);
    void emitMouse(void (dvEntityList::*signal)(int, int, float, float), const QMouseEvent *event, QPoint offset);
    void toggleCurrentRow();

    QPointer<dvEntity> mEntity;
    QPointer<dvEntities> mEntities;
    QPointer<ItemImageList> mItemsImageList;
    QString mCaption;
    bool mSubclassed = false;
    bool mShown = false;
    QPointer<QObject> mDragSource; // the host's control last dragged over the box
    dvEntityColumnList *lvwData;
    quint32 mFrameColor;
    quint32 mBackColor;
    quint32 mCaptionForeColor;
    quint32 mForeColor;
    QFont mFont;
    QFont mCaptionFont;
    bool mHasFocus = false;
    bool mMoving = false;
    bool mSyncing = false;
    QPoint mStart;
    int mSizeMode = 0;
    bool mIconized = false;
    QRect iconRect() const;
    QSet<const dvEntityItem *> mWatchedRows;
};

// The column list: starts a drag of the pressed row and takes drops of another box's rows.
class dvEntityColumnList : public QListWidget
{
    Q_OBJECT
public:
    explicit dvEntityColumnList(dvEntityList *box);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class dvEntityList;
    void startRowDrag();
    dvEntityList *mBox;
    QPoint mPressAt;
    int mPressedRow = 0;
};
