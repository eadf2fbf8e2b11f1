// The "?PARAM" calls found in one SQL text, keyed "param:1", "param:2", … in text order.
#pragma once

#include "delvane/model/ObjectList.h"
#include "delvane/model/dvParameter.h"

class dvDelvane;

class dvParameters : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    using QObject::QObject;

    Q_INVOKABLE void Clear() { m_list.Clear(); }
    int Count() const { return m_list.Count(); }
    Q_INVOKABLE dvParameter *Item(const Variant &Index) const { return m_list.Item(Index); }
    Q_INVOKABLE dvDelvane *Delvane() const { return m_delvane; }
    Q_INVOKABLE void Remove(const Variant &Index) { m_list.Remove(Index); }

    // Library members: a new parameter under a key, and the owning designer.
    dvParameter *Add(const QString &Key)
    {
        auto *p = m_list.Add(new dvParameter, Key);
        p->setCollection(this);
        return p;
    }
    void setDelvane(dvDelvane *designer) { m_delvane = designer; }

private:
    ObjectList<dvParameter> m_list{this};
    dvDelvane *m_delvane = nullptr;
};
