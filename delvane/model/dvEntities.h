// The tables of a query in the order of adding, keyed by caption without regard to case.
// Events with by-reference arguments reach their handlers synchronously (direct connections),
// so a BeforeAdd handler can change the key or cancel.
#pragma once

#include "delvane/model/ObjectList.h"
#include "delvane/model/dvEntity.h"

#include <QHash>

class dvDelvane;

class dvEntities : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    explicit dvEntities(QObject *parent = nullptr);

    // Adds a table under Key; nullptr when a BeforeAdd handler cancels; 457 for a caption in use.
    Q_INVOKABLE dvEntity *Add(QString Key);
    int Count() const { return m_list.Count(); }
    // The table at a position or under a caption; nullptr when there is none.
    Q_INVOKABLE dvEntity *Item(const Variant &Index) const { return m_list.Find(Index); }
    // Removes the table and every join that touches it; nothing for an absent table.
    Q_INVOKABLE void Remove(const Variant &Index);

    // Re-keys the table at Index under NewKey at its position.
    void ChangeKey(const Variant &Index, const QString &NewKey);
    int indexOf(const dvEntity *entity) const { return m_list.IndexOf(entity); }
    // Removes every table, always the first.
    void Clear();

    // Whether a table of the list is known in the statement by this name, without regard to case
    // (ExposedTableName). Looked up in an index, as tables are added by the ten thousand.
    bool exposesName(const QString &name) const;
    // Library members: a table's name in the statement is counted while the table is in the list;
    // the table leaves the count before its caption or table name changes and comes back after.
    void countExposedName(dvEntity *entity);
    void uncountExposedName(dvEntity *entity);

    dvDelvane *Delvane() const { return m_delvane; }
    void setDelvane(dvDelvane *designer) { m_delvane = designer; }

    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

    // Notifications the table boxes raise, for the panes that observe the model.
    void notifyRelationship(const QString &action, dvRelationship *relationship);
    void notifyCaptionChanged(const QString &oldCaption, const QString &newCaption);

signals:
    void BeforeAdd(QString &Key, bool &Cancel);
    void EntityAdd(QString &Key);
    void EntityRemove(QString &Key);
    void RelationshipAdd(dvRelationship *Relationship);
    void RelationshipChange(dvRelationship *Relationship);
    void RelationshipRemove(dvRelationship *Relationship);
    void CaptionChanged(const QString &OldCaption, const QString &NewCaption);

private:
    // The schema separator and quotes the counted names were split with; the index is counted
    // anew when they changed (another connection).
    QString namingRule() const;
    void recountExposedNamesIfRuleChanged() const;

    ObjectList<dvEntity> m_list{this};
    dvDelvane *m_delvane = nullptr;
    mutable QHash<QString, int> m_exposedNames; // case-folded name: tables known by it
    mutable QString m_exposedNamesRule;
};
