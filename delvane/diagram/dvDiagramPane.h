// dvDiagramPane: the public diagram pane of the query designer (qfDelvane.dvDiagramPane). It
// shows the query's tables as movable boxes on a scrollable canvas and its joins as lines,
// keeps one selected table or join, answers the Delete key, and keeps the grid pane and the
// SQL text in step with ticks, tables and joins.
#pragma once

#include "delvane/diagram/DiagramGeometry.h"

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
class QScrollBar;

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
    QColor EntityFrameColor() const { return mEntityFrameColor; }
    void setEntityFrameColor(const QColor &c);
    QFont EntityFont() const { return mEntityFont; }
    void setEntityFont(const QFont &f);
    QFont EntityCaptionFont() const { return mEntityCaptionFont; }
    void setEntityCaptionFont(const QFont &f);

    // Library members.
    void setDelvane(dvDelvane *designer);
    // The grid pane that ticks in the boxes reach.
    void setGridPane(dvGridPane *pane) { mGridPane = pane; }
    void setSelectedObject(QObject *object) { mSelectedObject = object; }
    // The current scroll values, pixels.
    void GetScrollPosition(int &X, int &Y) const;
    dvEntityList *boxOf(const dvEntity *entity) const { return mBoxes.value(entity); }
    QWidget *canvas() const { return picContain; }

    // The routed line set of a join (twips, canvas coordinates); nullptr when it has none.
    struct LineSet
    {
        QPointer<dvRelationship> link;
        diagram::JoinRoute route;
        bool routed = false;
        int linkWidth = 1;
    };
    const LineSet *lineSetOf(const dvRelationship *join) const;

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

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class dvDiagramCanvas;
    void entityAdded(const QString &key);
    void entityRemoved();
    void relationshipAdded(dvRelationship *join);
    void relationshipRemoved(dvRelationship *join);
    void route(LineSet &set);
    void routeJoinsOf(const dvEntity *entity);
    void canvasPressed(QMouseEvent *event);
    void SelectObject(QObject *object);
    void DeselectObject(QObject *object);
    void LayoutScrollBars();
    void scrolled(bool horizontal, int value);
    void RefreshSQL();
    void deleteSelection();

    QWidget *picContain;
    QScrollBar *scbHorz;
    QScrollBar *scbVert;
    QWidget *picCorner;
    QPointer<dvDelvane> mDelvane;
    QPointer<dvGridPane> mGridPane;
    QPointer<QObject> mSelectedObject;
    QHash<const dvEntity *, dvEntityList *> mBoxes;
    std::vector<std::unique_ptr<LineSet>> mLines;
    QColor mEntityFrameColor;
    QFont mEntityFont;
    QFont mEntityCaptionFont;
    int mLastHorzValue = 0;
    int mLastVertValue = 0;
};
