// Reaches the members of host objects by name through Qt's meta-object system: properties
// (read and written, names compared without regard to case) and Q_INVOKABLE methods.
#pragma once

#include "platform/com/Variant.h"

#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QObject>

namespace vbs {

struct Expr;

// How error texts name what a script reached ("CT.Columns"): a text, or the expression it is
// written out from, only when an error needs it.
class DisplayName
{
public:
    DisplayName(const QString &text) : m_text(text) {}
    DisplayName(const Expr &expr) : m_expr(&expr) {}
    QString toString() const;

private:
    QString m_text;
    const Expr *m_expr = nullptr;
};

class HostDispatch
{
public:
    // The property's value, or the method's result; arguments index a property's value.
    // display names the member in error texts ("CT.TableName").
    Variant get(QObject *object, const QString &name, const QList<Variant> &args, const DisplayName &display);
    void set(QObject *object, const QString &name, const Variant &value, const DisplayName &display);
    // The value of the object's default property (class info "DefaultProperty"); 438 when it has none.
    Variant defaultValue(QObject *object, const DisplayName &display);
    // The elements of a collection object: Item(1) … Item(Count).
    QList<Variant> elements(QObject *object);

private:
    struct Member
    {
        int property = -1;
        QList<int> methods;
    };
    const Member *find(const QMetaObject *meta, const QString &name);
    Variant invoke(QObject *object, const QMetaMethod &method, const QList<Variant> &args, const DisplayName &display);
    QVariant toParameter(const Variant &value, QMetaType type, const DisplayName &display);
    Variant index(const Variant &value, const QList<Variant> &args, const DisplayName &display);

    QHash<const QMetaObject *, QHash<QString, Member>> m_members;
};

} // namespace vbs
