// The column rows of one query table, in box order, keyed by the key each was added with.
#pragma once

#include "delvane/model/ObjectList.h"
#include "delvane/model/dvEntityItem.h"

class dvEntity;

class dvEntityItems : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    explicit dvEntityItems(dvEntity *entity);

    // Adds a row; a key that a row already has fails with 457 before anything changes.
    // Fails with 91 on a table that is no longer on the diagram.
    Q_INVOKABLE dvEntityItem *Add(const Variant &Text = Variant(), const Variant &Key = Variant());
    Q_INVOKABLE void Clear();
    int Count() const { return m_list.Count(); }
    // The row at a position or under a key; nullptr when there is none.
    Q_INVOKABLE dvEntityItem *Item(const Variant &Index) const { return m_list.Find(Index); }
    Q_INVOKABLE void Remove(const Variant &Index);

    dvEntity *Entity() const { return m_entity; }
    void Init(dvEntity *entity) { m_entity = entity; }
    int indexOf(const dvEntityItem *item) const { return m_list.IndexOf(item); }
    // The row whose text is the column name, without regard to case; nullptr when none.
    dvEntityItem *findByText(const QString &text) const;


private:
    void requireBound() const;
    dvEntity *m_entity;
    ObjectList<dvEntityItem> m_list{this};

public:
    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }
};
