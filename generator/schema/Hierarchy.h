// One parent-child link of the schema (the parent is the table that holds the collection);
// renders its ChildObject block of the project document.
#pragma once

#include "platform/com/Variant.h"

#include <QObject>
#include <QString>

class Hierarchy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Variant ParentObject READ ParentObject WRITE setParentObject)
    Q_PROPERTY(Variant ChildObject READ ChildObject WRITE setChildObject)
    Q_PROPERTY(Variant KeyFields READ KeyFields WRITE setKeyFields)

public:
    Variant ParentObject() const { return m_parentObject; }
    void setParentObject(const Variant &value) { m_parentObject = value; }
    Variant ChildObject() const { return m_childObject; }
    void setChildObject(const Variant &value) { m_childObject = value; }
    Variant KeyFields() const { return m_keyFields; }
    void setKeyFields(const Variant &value) { m_keyFields = value; }

    // Nothing to load beyond the values its collection sets.
    Q_INVOKABLE void Load(const QString &, const Variant &, const Variant &) {}
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);

private:
    Variant m_parentObject;
    Variant m_childObject;
    Variant m_keyFields;
};
