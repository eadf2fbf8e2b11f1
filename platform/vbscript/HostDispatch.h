// Reaches the members of host objects by name through Qt's meta-object system: properties
// (read and written, names compared without regard to case) and Q_INVOKABLE methods.
#pragma once

#include "platform/com/Variant.h"

#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QObject>

namespace vbs {

class HostDispatch
{
public:
    // The property's value, or the method's result; arguments index a property's value.
    // display names the member in error texts ("CT.TableName").
    Variant get(QObject *object, const QString &name, const QList<Variant> &args, const QString &display);
    void set(QObject *object, const QString &name, const Variant &value, const QString &display);
    // The value of the object's default property (class info "DefaultProperty"); 438 when it has none.
    Variant defaultValue(QObject *object, const QString &display);
    // The elements of a collection object: Item(1) … Item(Count).
    QList<Variant> elements(QObject *object);

private:
    struct Member
    {
        int property = -1;
        QList<int> methods;
    };
    const Member *find(const QMetaObject *meta, const QString &name);
    Variant invoke(QObject *object, const QMetaMethod &method, const QList<Variant> &args, const QString &display);
    QVariant toParameter(const Variant &value, QMetaType type, const QString &display);
    Variant index(const Variant &value, const QList<Variant> &args, const QString &display);

    QHash<const QMetaObject *, QHash<QString, Member>> m_members;
};

} // namespace vbs
