/*
 * Keeps an entry's own key in step with the key its list files it under.
 */
#include "delvane/model/dvProperties.h"

void dvProperty::setKey(const QString &key)
{
    // The list is re-keyed first: if it refuses a duplicate key by throwing, m_key still holds the
    // old one.
    if (!m_key.isEmpty() && m_parent && m_parent->indexOf(this) > 0)
        m_parent->changeKey(this, key);
    m_key = key;
}

dvProperty *dvProperties::Add(const Variant &Value, const Variant &Key, const Variant &Before, const Variant &After)
{
    auto *p = m_list.Add(new dvProperty, Key.toString(), Before, After);
    if (!Value.isEmpty())
        p->setValue(Value);
    if (!Key.isEmpty())
        p->storeKey(Key.toString());
    p->setParentList(this);
    return p;
}

bool dvProperties::Exists(const QString &Key) const
{
    const dvProperty *p = m_list.Find(Variant(Key));
    return p && p->Key() == Key;
}
