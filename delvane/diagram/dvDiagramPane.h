// dvDiagramPane: the public diagram pane of the query designer (qfDelvane.dvDiagramPane). It
// shows the query's tables as movable boxes on a scrollable canvas and its joins as lines,
// keeps one selected table or join, answers the Delete key, and keeps the grid pane and the
// SQL text in step with ticks, tables and joins.
#pragma once

#include "delvane/diagram/DiagramGeometry.h"
#include "delvane/diagram/ItemImageList.h"

#include <QPixmap>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class dvDelvane;
class dvEntities;
class dvEntity;
class dvEntityItem;
class dvEntityList;
class dvGridPane;
class dvRelationship;
class PropertyBag;
class QScrollBar;
class Variant;

class dvDiagramPane : public QWidget
{
    Q_OBJECT
public:
    explicit dvDiagramPane(QWidget *parent = nullptr);
    ~dvDiagramPane() override;

    // Public members.
    void AboutBox();
    // Removes every table and join and leaves the grid pane with one empty row.
    void Clear();
    dvEntities *Entities() const;
    QObject *SelectedObject() const { return mSelectedObject; }
    dvDelvane *Delvane() const { return mDelvane; }
    // Repaints the pane.
    void Refresh();
    // The icons of the rows of every box made from now on; boxes that exist keep theirs.
    ItemImageList *ItemsImageList() const { return mItemsImageList; }
    void setItemsImageList(ItemImageList *list) { mItemsImageList = list; }

    // Appearance, given to every table box. Colours are colour numbers: 0x00BBGGRR, or a
    // system colour with the high bit set. Each change tells the host by PropertyChanged.
    QFont EntityFont() const { return mEntityFont; }
    void setEntityFont(const QFont &f);
    quint32 EntityForeColor() const { return mEntityForeColor; }
    void setEntityForeColor(quint32 colour);
    quint32 EntityBackColor() const { return mEntityBackColor; }
    void setEntityBackColor(quint32 colour);
    quint32 BackColor() const { return mBackColor; }
    void setBackColor(quint32 colour);
    QFont EntityCaptionFont() const { return mEntityCaptionFont; }
    void setEntityCaptionFont(const QFont &f);
    quint32 EntityFrameColor() const { return mEntityFrameColor; }
    void setEntityFrameColor(quint32 colour);

    // Design-time properties kept by the host: a new pane takes the host's font for both box
    // fonts; a saved one reads back what WriteProperties wrote.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // Library members.
    void setDelvane(dvDelvane *designer);
    void setSelectedObject(QObject *object) { mSelectedObject = object; }
    // The selected table (by caption) or join (by its owner's caption and place), so that the
    // same object is selected again once the query is made anew from a copy.
    struct Selection
    {
        QString table;
        int join = 0; // the join's place in the table's joins; 0: the table itself
    };
    Selection selection() const;
    void select(const Selection &selection);
    // The current scroll values, pixels.
    void GetScrollPosition(int &X, int &Y) const;
    dvEntityList *boxOf(const dvEntity *entity) const;
    QWidget *canvas() const { return picContain; }

    // The routed line set of a join (twips, canvas coordinates); nullptr when it has none.
    struct LineSet
    {
        QPointer<dvRelationship> link;
        const dvEntity *source = nullptr; // the tables the join linked when its lines were made
        const dvEntity *target = nullptr;
        diagram::JoinRoute route;
        bool routed = false;
        int linkWidth = 1;
    };
    const LineSet *lineSetOf(const dvRelationship *join) const;
    // The icons a host's control shows while dragged over a box: a drop there is taken or not.
    const QPixmap &dragIcon(bool dropTaken) const { return dropTaken ? imgDrag : imgDragNone; }
    // The pictures every new join gets for its left and right end.
    const QPixmap &defaultJoinPicture(bool left) const { return left ? imgDefLeft : imgDefRight; }

signals:
    void ObjectActivate(QObject *Object);
    void ObjectDeactivate(QObject *Object);
    void DblClick();
    void Click();
    void MouseUp(int Button, int Shift, float X, float Y);
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void ObjectMouseMove(int Button, int Shift, float X, float Y, QObject *Object);
    void ObjectMouseDown(int Button, int Shift, float X, float Y, QObject *Object);
    void ObjectMouseUp(int Button, int Shift, float X, float Y, QObject *Object);
    void EntityItemClick(dvEntity *Entity, dvEntityItem *Item);
    void EntityItemCheck(dvEntity *Entity, dvEntityItem *Item);
    void EntityClick(dvEntity *Entity);
    void EntityDblClick(dvEntity *Entity);
    // A design-time property changed (its bag name; empty: all of them).
    void PropertyChanged(const QString &PropertyName);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class dvDiagramCanvas;
    void entityAdded(const QString &key);
    // Once a new table's columns are read: widens its box to show them whole and, when it then
    // covers another box or reaches out of view, moves it to a free place.
    void fitNewBoxToRows(dvEntity *entity);
    // The part of the canvas the scroll bars leave in view, twips.
    QSizeF visibleCanvasTwips() const;
    // Moves a new table's box to the first free place in the view's rows (findFreePosition).
    void placeNewBox(dvEntity *entity);
    // Scrolls the view down as far as needed for a box placed below it to show.
    void revealBox(const dvEntity *entity);
    void entityRemoved();
    void relationshipAdded(dvRelationship *join);
    void relationshipRemoved(dvRelationship *join);
    void route(LineSet &set);
    void routeJoinsOf(const dvEntity *entity);
    void canvasPressed(QMouseEvent *event);
    void SelectObject(QObject *object);
    void DeselectObject(QObject *object);
    // Selects a join and draws its line and hooks bold.
    void selectJoin(LineSet &set);
    void LayoutScrollBars();
    void ApplyAppearance();
    void appearanceChanged(const QString &propertyName);
    QFont ambientFont() const;
    void scrolled(bool horizontal, int value);
    void RefreshSQL();
    // Deletes the selected table or join; a statement typed into the SQL pane is read first.
    void deleteSelection();
    // The column row of the table captioned `table`, nullptr when there is none.
    dvEntityItem *columnOf(const QString &table, const QString &column) const;
    // A tick made in a box while the SQL pane held an unread statement: the statement is read and
    // the tick applied to the same column of the same table in it, or refused in words.
    void tickTypedStatement(const QString &table, const QString &column, bool checked);
    void notifyBoxOf(const dvEntity *table, const QString &action, const Variant &parameter);
    void setDragIcon(QObject *source, const QPixmap &icon);
    void entityList_DragOver(dvEntityList *box, QObject *source, float X, float Y, int State);
    void entityList_DragDrop(dvEntityList *box, QObject *source, float X, float Y);
    // The designer's grid pane, which ticks in the boxes reach; nullptr when none.
    dvGridPane *gridPane() const;

    QWidget *picContain;
    QScrollBar *scbHorz;
    QScrollBar *scbVert;
    QWidget *picCorner;
    const QPixmap imgDefRight;
    const QPixmap imgDefLeft;
    const QPixmap imgDragNone;
    const QPixmap imgDrag;
    QPointer<dvDelvane> mDelvane;
    QPointer<QObject> mSelectedObject;
    QPointer<ItemImageList> mItemsImageList;
    // The box of each table, in the order the tables were added: a new box's place is found
    // among the others in this order, so it never depends on where they lie in memory.
    struct Box
    {
        const dvEntity *entity;
        dvEntityList *list;
    };
    std::vector<Box> mBoxes;
    std::vector<std::unique_ptr<LineSet>> mLines;
    // Lookups that keep a diagram of many tables linear to build: the box of a table, the line
    // set of a join and the line sets that end at a table.
    QHash<const dvEntity *, dvEntityList *> mBoxOf;
    QHash<const dvRelationship *, LineSet *> mLineOf;
    QMultiHash<const dvEntity *, LineSet *> mLinesAt;
    QFont mEntityFont;
    QFont mEntityCaptionFont;
    quint32 mBackColor;
    quint32 mEntityBackColor;
    quint32 mEntityForeColor;
    quint32 mEntityFrameColor;
    int mLastHorzValue = 0;
    int mLastVertValue = 0;
};
