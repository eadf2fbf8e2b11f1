// One join: a column row of its source table (the owner of its list) equals a column row of its
// target table. ItemData holds the outer-join bits: 1 all rows of the target, 2 of the source.
#pragma once

#include "platform/com/Variant.h"

#include <QObject>
#include <QPixmap>

class dvEntity;
class dvRelationships;

class dvRelationship : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index READ Index)
    Q_PROPERTY(Variant ItemData READ ItemData WRITE setItemData)
    Q_PROPERTY(dvEntity *Source READ Source)
    Q_PROPERTY(Variant SourceItemIndex READ SourceItemIndex WRITE setSourceItemIndex)
    Q_PROPERTY(dvEntity *Target READ Target)
    Q_PROPERTY(Variant TargetItemIndex READ TargetItemIndex WRITE setTargetItemIndex)
    Q_PROPERTY(int LeftIndicator READ LeftIndicator WRITE setLeftIndicator)
    Q_PROPERTY(int RightIndicator READ RightIndicator WRITE setRightIndicator)
    Q_PROPERTY(QPixmap LeftPicture READ LeftPicture WRITE setLeftPicture)
    Q_PROPERTY(QPixmap RightPicture READ RightPicture WRITE setRightPicture)
public:
    dvRelationship(dvRelationships *list, dvEntity *source, dvEntity *target);

    int Index() const;
    Variant ItemData() const { return m_itemData; }
    void setItemData(const Variant &v) { m_itemData = v; }
    // The outer-join bits ItemData holds (0 to 3); 0 while it holds no number.
    int kind() const;
    dvEntity *Source() const { return m_source; }
    dvEntity *Target() const { return m_target; }
    Variant SourceItemIndex() const { return m_sourceItem; }
    // Once both rows are set, each change is reported as a change of the join.
    void setSourceItemIndex(const Variant &v);
    Variant TargetItemIndex() const { return m_targetItem; }
    void setTargetItemIndex(const Variant &v);
    // True once both column rows are set: a join without them joins on nothing.
    bool hasColumns() const { return !m_sourceItem.isEmpty() && !m_targetItem.isEmpty(); }
    // The text of the column row each side names (by key or position), else the index's own
    // text; empty while the side is unset or names nothing that has a text.
    QString sourceColumnText() const;
    QString targetColumnText() const;
    int LeftIndicator() const { return m_leftIndicator; }
    void setLeftIndicator(int v);
    int RightIndicator() const { return m_rightIndicator; }
    void setRightIndicator(int v);
    // The pictures shown at the left and the right end of the join's line on screen; the line
    // shows them from its next routing.
    QPixmap LeftPicture() const { return m_leftPicture; }
    void setLeftPicture(const QPixmap &picture) { m_leftPicture = picture; }
    QPixmap RightPicture() const { return m_rightPicture; }
    void setRightPicture(const QPixmap &picture) { m_rightPicture = picture; }

    dvRelationships *Parent() const { return m_list; }
    void detach() { m_list = nullptr; }

signals:
    // The line of the join must be re-routed (1: a row changed, 4: an indicator changed).
    void Move(int reason);

private:
    void notify(const QString &action);
    dvRelationships *m_list;
    dvEntity *m_source;
    dvEntity *m_target;
    Variant m_itemData;
    Variant m_sourceItem;
    Variant m_targetItem;
    int m_leftIndicator = 0;
    int m_rightIndicator = 0;
    QPixmap m_leftPicture;
    QPixmap m_rightPicture;
};
