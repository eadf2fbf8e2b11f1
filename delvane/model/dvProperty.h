// One key with one value in a property list.
#pragma once

#include "platform/com/Variant.h"

#include <QObject>
#include <QString>

class dvProperties;

class dvProperty : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Value")
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(Variant Value READ Value WRITE setValue)
public:
    using QObject::QObject;

    QString Key() const { return m_key; }
    // A new key re-keys the entry in its list at the same position; a key the list already
    // holds fails with 457 and changes nothing.
    void setKey(const QString &key);
    Variant Value() const { return m_value; }
    void setValue(const Variant &value) { m_value = value; }

    dvProperties *Parent() const { return m_parent; }
    void setParentList(dvProperties *list) { m_parent = list; }
    // Stores the key without touching a list (the list's Add does the keying).
    void storeKey(const QString &key) { m_key = key; }

private:
    QString m_key;
    Variant m_value;
    dvProperties *m_parent = nullptr;
};
