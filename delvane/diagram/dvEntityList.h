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

class dvEntity;
class dvEntityItem;

class dvEntityColumnList;

class dvEntityList : public QWidget
{
    Q_OBJECT
public:
    explicit dvEntityList(QWidget *canvas);

    dvEntity *Entity() const { return mEntity; }
    void setEntity(dvEntity *entity);
    QString Caption() const;
    QListWidget *ListView() const;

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

    void setFrameColor(const QColor &c);
    void setEntityFont(const QFont &font);
    void setCaptionFont(const QFont &font);

signals:
    void Move(int Reason);
    void Change(dvEntityItem *Item);
    void ItemCheck(dvEntityItem *Item);
    void ItemClick(dvEntityItem *Item);
    void BeforeMove(float &Left, float &Top, float &Width, float &Height, bool &Cancel);
    void GotFocus();
    void LostFocus();
    void ObjectMouseDown(int Button, int Shift, float X, float Y);
    void ObjectMouseUp(int Button, int Shift, float X, float Y);
    void ObjectMouseMove(int Button, int Shift, float X, float Y);
    void Clicked();
    void DoubleClicked();

protected:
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

    QPointer<dvEntity> mEntity;
    dvEntityColumnList *lvwData;
    QColor mFrameColor;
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
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    dvEntityList *mBox;
    QPoint mPressAt;
    int mPressedRow = 0;
};
