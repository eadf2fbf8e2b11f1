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
    HostDispatch();

    // The property's value, or the method's result; arguments index a property's value.
    // display names the member in error texts ("CT.TableName").
    Variant get(QObject *object, const QString &name, const QList<Variant> &args, const DisplayName &display);
    void set(QObject *object, const QString &name, const Variant &value, const DisplayName &display);
    // The same for a member written in a script (a Member expression): the member found for
    // an object's class is kept in the expression, so a name is looked up once per class.
    Variant get(QObject *object, const Expr &member, const QList<Variant> &args);
    void set(QObject *object, const Expr &member, const Variant &value);
    // The value of the object's default property (class info "DefaultProperty"); 438 when it has none.
    Variant defaultValue(QObject *object, const DisplayName &display);
    // The elements of a collection object: Item(1) … Item(Count).
    QList<Variant> elements(QObject *object);

private:
    struct Member
    {
        enum class Read { General, Text, Value }; // how a property's value is read
        int property = -1;
        Read read = Read::General;
        QList<int> methods;
    };
    // The member of that lower-case name, or null (a dynamic property or no member at all).
    const Member *find(const QMetaObject *meta, const QString &key);
    const Member *bound(const QMetaObject *meta, const Expr &member);
    Variant readProperty(QObject *object, const Member &member);
    Variant read(QObject *object, const Member *member, const QString &name, const QList<Variant> &args,
                 const DisplayName &display);
    void write(QObject *object, const Member *member, const QString &name, const Variant &value,
               const DisplayName &display);
    Variant invoke(QObject *object, const QMetaMethod &method, const QList<Variant> &args, const DisplayName &display);
    QVariant toParameter(const Variant &value, QMetaType type, const DisplayName &display);
    Variant index(const Variant &value, const QList<Variant> &args, const DisplayName &display);

    // Members by class, then by lower-case name; an entry never moves once made.
    QHash<const QMetaObject *, QHash<QString, Member>> m_members;
    quint64 m_id; // tells this dispatch's entries kept in expressions from another one's
};

} // namespace vbs
