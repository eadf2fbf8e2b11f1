// Member access on host objects through the meta-object system.
#include "platform/vbscript/HostDispatch.h"

#include "platform/vbscript/Arrays.h"
#include "platform/vbscript/Ast.h"
#include "platform/vbscript/ScriptError.h"

#include <QMetaProperty>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>

#include <vector>

namespace vbs {

namespace {

// Lets scripts read, write and call members of QObjects by name. The get and set methods look up a
// Member for the object's class, through find for a plain name or bound for a script expression,
// and pass it to read or write. Declared properties come first, then methods when reading, then
// the object's dynamic properties. On the way in toParameter fits script values to declared types,
// and hostCall turns errors thrown by host code into ScriptError.
const QString itemMember = QStringLiteral("Item");
const QString countMember = QStringLiteral("Count");
const QString itemKey = QStringLiteral("item");
const QString countKey = QStringLiteral("count");

// Numbers the dispatches, so that no two ever share an id.
std::atomic<quint64> lastDispatchId{0};

Variant fromHost(const QVariant &value)
{
    // A property typed with a QObject subclass also becomes an object value. Reading its pointer
    // as a plain QObject pointer relies on QObject being the first base class, as moc requires.
    if (value.isValid() && (value.metaType().flags() & QMetaType::PointerToQObject))
        return Variant(*static_cast<QObject *const *>(value.constData()));
    return Variant::fromQVariant(value);
}

// Errors raised by the host keep their number, source and description.
template <class Body>
auto hostCall(Body &&body) -> decltype(body())
{
    try {
        return body();
    } catch (const ScriptError &) {
        // Must come before the ComError handler: rebuilding the error from number, source and
        // description would drop the line it may already carry.
        throw;
    } catch (const ComError &e) {
        throw ScriptError(e.number(), e.source(), e.description());
    }
}

} // namespace

// "CT.Columns": the names of a member chain down to the variable or object it starts from. A
// chain that starts from another kind of expression shows its members only. Walked in a loop, as
// a chain may be as long as the script text.
QString DisplayName::toString() const
{
    if (!m_expr)
        return m_text;
    QStringList names;
    const Expr *e = m_expr;
    // The walk goes from the last member back to the start, so "CT.Columns" is collected as
    // Columns, CT and reversed below. Arguments along the chain are not written out.
    for (; e->kind == Expr::Member; e = e->left.get())
        names.append(e->name);
    if (e->kind == Expr::Name)
        names.append(e->name);
    std::reverse(names.begin(), names.end());
    return names.join(QLatin1Char('.'));
}

HostDispatch::HostDispatch() : m_id(++lastDispatchId) {}

const HostDispatch::Member *HostDispatch::find(const QMetaObject *meta, const QString &key)
{
    // A class's table is built in full the first time one of its objects is reached, inherited
    // members included.
    auto it = m_members.find(meta);
    if (it == m_members.end()) {
        QHash<QString, Member> members;
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            // Base class properties have the lower indexes, so a property redeclared in a derived
            // class, or one differing only in case, replaces the earlier index.
            Member &m = members[QString::fromLatin1(p.name()).toLower()];
            m.property = i;
            m.read = p.metaType() == QMetaType::fromType<QString>() ? Member::Read::Text
                   : p.metaType() == QMetaType::fromType<Variant>() ? Member::Read::Value
                                                                    : Member::Read::General;
        }
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            // Only what the host declared invokable: slots such as deleteLater stay out of reach.
            if (m.methodType() != QMetaMethod::Method || m.access() != QMetaMethod::Public)
                continue;
            // One name can hold several methods: overloads, and the shorter forms moc adds for
            // default arguments. Raise in ErrObject, with two optional parameters, is listed with
            // three, two and one.
            members[QString::fromLatin1(m.name()).toLower()].methods.append(i);
        }
        it = m_members.insert(meta, members);
    }
    const auto member = it->constFind(key);
    // The pointer leads into the inner hash, which is not modified after this, so it stays valid
    // when other classes are added to the outer one.
    return member == it->constEnd() ? nullptr : &*member;
}

const HostDispatch::Member *HostDispatch::bound(const QMetaObject *meta, const Expr &member)
{
    MemberBinding &b = member.member;
    // Both must match: the cached pointer belongs to one dispatch's table and one class. The
    // expression remembers only the latest class, so one that meets objects of alternating classes
    // goes through find each time.
    if (b.dispatch == m_id && b.meta == meta)
        return static_cast<const Member *>(b.member);
    const Member *found = find(meta, member.key);
    // Dynamic properties belong to an object, not its class: those are looked up every time.
    if (found)
        b = {m_id, meta, found};
    return found;
}

Variant HostDispatch::get(QObject *object, const QString &name, const QList<Variant> &args, const DisplayName &display)
{
    return read(object, find(object->metaObject(), name.toLower()), name, args, display);
}

Variant HostDispatch::get(QObject *object, const Expr &member, const QList<Variant> &args)
{
    return read(object, bound(object->metaObject(), member), member.name, args, DisplayName(member));
}

void HostDispatch::set(QObject *object, const QString &name, const Variant &value, const DisplayName &display)
{
    write(object, find(object->metaObject(), name.toLower()), name, value, display);
}

void HostDispatch::set(QObject *object, const Expr &member, const Variant &value)
{
    write(object, bound(object->metaObject(), member), member.name, value, DisplayName(member));
}

// Text and Variant properties are read straight into their own type, as the property system
// would read them, without a QVariant in between; others through the property system.
Variant HostDispatch::readProperty(QObject *object, const Member &member)
{
    int status = -1;
    QVariant answered; // where a meta-object that answers on its own puts the value
    const auto direct = [&](auto &result) {
        // The argument layout QMetaProperty::read uses. Code generated by moc fills the typed
        // result and leaves status at -1; a changed status means the value is in answered instead.
        void *argv[] = {&result, &answered, &status};
        QMetaObject::metacall(object, QMetaObject::ReadProperty, member.property, argv);
        return status == -1;
    };
    switch (member.read) {
    case Member::Read::Text: {
        QString text;
        return direct(text) ? Variant(text) : fromHost(answered);
    }
    case Member::Read::Value: {
        Variant value;
        return direct(value) ? value : fromHost(answered);
    }
    case Member::Read::General: break;
    }
    return fromHost(object->metaObject()->property(member.property).read(object));
}

Variant HostDispatch::read(QObject *object, const Member *member, const QString &name, const QList<Variant> &args,
                           const DisplayName &display)
{
    const QMetaObject *meta = object->metaObject();
    // A declared property hides methods of the same name. With arguments, the property is read
    // first and its value is then indexed, so Columns(2) takes element 2 of what Columns returns.
    if (member && member->property >= 0) {
        const Variant value = hostCall([&] { return readProperty(object, *member); });
        return args.isEmpty() ? value : index(value, args, display);
    }
    if (member && !member->methods.isEmpty()) {
        // Overloads are told apart by argument count alone; among equals the first in meta-object
        // order is called, whatever the argument types.
        for (int i : member->methods) {
            const QMetaMethod m = meta->method(i);
            if (m.parameterCount() == args.size())
                return invoke(object, m, args, display);
        }
        throw ScriptError::runtime(vbErr::WrongNumberOfArguments, display.toString());
    }
    // Compared with the name as given, since these names belong to the single object and are
    // missing from the class tables.
    for (const QByteArray &dynamic : object->dynamicPropertyNames()) {
        if (QString::fromLatin1(dynamic).compare(name, Qt::CaseInsensitive) == 0) {
            const Variant value = fromHost(object->property(dynamic.constData()));
            return args.isEmpty() ? value : index(value, args, display);
        }
    }
    throw ScriptError::runtime(vbErr::MemberNotSupported, display.toString());
}

void HostDispatch::write(QObject *object, const Member *member, const QString &name, const Variant &value,
                         const DisplayName &display)
{
    const QMetaObject *meta = object->metaObject();
    if (member && member->property >= 0) {
        const QMetaProperty p = meta->property(member->property);
        if (!p.isWritable())
            throw ScriptError::runtime(vbErr::MemberNotSupported, display.toString());
        // A QVariant property takes the value without toParameter, which would reduce an object to
        // its default value and refuse Null.
        const QVariant converted = p.metaType() == QMetaType::fromType<QVariant>() ? value.toQVariant()
                                                                                  : toParameter(value, p.metaType(), display);
        if (!hostCall([&] { return p.write(object, converted); }))
            throw ScriptError::runtime(vbErr::TypeMismatch, display.toString());
        return;
    }
    // Only a dynamic property that already exists is assigned. An unknown name, or one that has
    // only methods, ends in the error below instead of creating a property.
    for (const QByteArray &dynamic : object->dynamicPropertyNames()) {
        if (QString::fromLatin1(dynamic).compare(name, Qt::CaseInsensitive) == 0) {
            object->setProperty(dynamic.constData(), value.toQVariant());
            return;
        }
    }
    throw ScriptError::runtime(vbErr::MemberNotSupported, display.toString());
}

Variant HostDispatch::defaultValue(QObject *object, const DisplayName &display)
{
    const QMetaObject *meta = object->metaObject();
    // The search includes base classes. ErrObject names "Number" there, so Err used as a value
    // reads its Number.
    const int info = meta->indexOfClassInfo("DefaultProperty");
    if (info < 0)
        throw ScriptError::runtime(vbErr::MemberNotSupported, display.toString());
    return get(object, QString::fromLatin1(meta->classInfo(info).value()), {}, display);
}

QList<Variant> HostDispatch::elements(QObject *object)
{
    // Only declared members count here; dynamic properties called Count or Item do not make an
    // object a collection.
    const Member *count = find(object->metaObject(), countKey);
    const Member *item = find(object->metaObject(), itemKey);
    if (!count || !item)
        throw ScriptError::runtime(scriptErr::ObjectNotACollection);
    const qint32 n = get(object, countMember, {}, countMember).toLong();
    QList<Variant> items;
    items.reserve(n);
    // Item is called with 1 up to n, so a Count of 3 fetches Item(1), Item(2) and Item(3). All are
    // fetched before returning, so a For Each body that changes the collection does not alter the
    // items being visited.
    for (qint32 i = 1; i <= n; ++i)
        items.append(get(object, itemMember, {Variant(i)}, itemMember));
    return items;
}

Variant HostDispatch::index(const Variant &value, const QList<Variant> &args, const DisplayName &display)
{
    if (value.isArray())
        return arrays::element(value, args);
    if (value.isObject() && !value.isNothing())
        return get(value.toObject(), itemMember, args, display);
    // Reached by plain values and by Nothing: neither can take an index, so the arguments count as
    // too many.
    throw ScriptError::runtime(vbErr::WrongNumberOfArguments, display.toString());
}

Variant HostDispatch::invoke(QObject *object, const QMetaMethod &method, const QList<Variant> &args, const DisplayName &display)
{
    const int n = method.parameterCount();
    // The holders own the converted arguments and argv points into them, so they must live until
    // the call has returned. Slot 0 of argv is for the result, which is why argument i goes to
    // slot i + 1.
    QVarLengthArray<QVariant, 4> holders(n);
    QVarLengthArray<void *, 5> argv(n + 1);
    std::fill(argv.begin(), argv.end(), nullptr);
    for (int i = 0; i < n; ++i) {
        const QMetaType type = method.parameterMetaType(i);
        if (type == QMetaType::fromType<QVariant>()) {
            holders[i] = args[i].toQVariant();
            // A QVariant parameter expects the address of the QVariant itself, while other types
            // expect the address of the data inside it.
            argv[i + 1] = &holders[i];
            continue;
        }
        try {
            holders[i] = toParameter(args[i], type, display);
        } catch (const ScriptError &) {
            throw;
        } catch (const ComError &e) {
            // Conversion errors from the value rules do not know which member was called, so they
            // are raised again with its name.
            throw ScriptError::runtime(e.number(), display.toString());
        }
        argv[i + 1] = holders[i].data();
    }
    // A void method leaves slot 0 null. For other types the result is created first, so that the
    // method has storage of the right type to write into.
    const QMetaType returnType = method.returnMetaType();
    QVariant result;
    if (returnType == QMetaType::fromType<QVariant>())
        argv[0] = &result;
    else if (returnType.isValid() && returnType.id() != QMetaType::Void)
        argv[0] = (result = QVariant(returnType)).data();
    hostCall([&] { object->qt_metacall(QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data()); });
    return fromHost(result);
}

QVariant HostDispatch::toParameter(const Variant &value, QMetaType type, const DisplayName &display)
{
    if (type == QMetaType::fromType<Variant>())
        return QVariant::fromValue(value);
    if (type.flags() & QMetaType::PointerToQObject) {
        if (!value.isObject())
            throw ScriptError::runtime(vbErr::TypeMismatch, display.toString());
        QObject *object = value.toObject();
        // Nothing arrives as a null pointer and skips the class check. Any other object must
        // inherit the parameter's class, because the pointer is stored below as that type without
        // a cast.
        if (object && type.metaObject() && !object->metaObject()->inherits(type.metaObject()))
            throw ScriptError::runtime(vbErr::TypeMismatch, display.toString());
        return QVariant(type, &object);
    }
    // An object passed where a plain value is expected stands for its default property. Nothing
    // has none to read and goes on to the conversions as it is.
    const Variant v = value.isObject() && !value.isNothing() ? defaultValue(value.toObject(), display) : value;
    // These types are converted by Variant's own rules; only types not listed here fall back to
    // QVariant's conversion.
    switch (type.id()) {
    case QMetaType::QString: return QVariant(v.cstr());
    case QMetaType::Bool: return QVariant(v.toBool());
    case QMetaType::Int: return QVariant(static_cast<int>(v.toLong()));
    case QMetaType::Short: return QVariant::fromValue(v.toInteger());
    case QMetaType::LongLong: return QVariant::fromValue(v.toLongLong());
    case QMetaType::Double: return QVariant(v.toDouble());
    case QMetaType::Float: return QVariant::fromValue(static_cast<float>(v.toDouble()));
    case QMetaType::QDateTime: return QVariant(v.toDateTime());
    case QMetaType::QDate: return QVariant(v.toDateTime().date());
    default: break;
    }
    // Checked here because QVariant's conversion knows nothing of the script's Null rules; the
    // cases above leave Null to Variant.
    if (v.isNull())
        throw ScriptError::runtime(vbErr::InvalidUseOfNull, display.toString());
    QVariant converted = v.toQVariant();
    if (!converted.convert(type))
        throw ScriptError::runtime(vbErr::TypeMismatch, display.toString());
    return converted;
}

} // namespace vbs
