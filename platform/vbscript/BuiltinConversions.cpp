// Built-in conversions, type tests and array functions.
#include "platform/vbscript/Builtins.h"

#include "platform/com/ComError.h"
#include "platform/vbscript/Arrays.h"

namespace vbs {

namespace {

using Args = QList<Variant>;

// Implements the built-in conversions, type tests and array functions, and lists them with their
// script names and argument counts in the table at the end. The conversions mostly hand the work
// to Variant and wrap the result in the wanted type, while UBound and LBound rely on the arrays
// functions. Arguments within the smallest count are read without testing the list's size, so a
// call must already have been checked against the table.
Variant fnCStr(const Args &a) { return Variant(a[0].cstr()); }
Variant fnCInt(const Args &a) { return Variant::integer(a[0].toInteger()); }
Variant fnCLng(const Args &a) { return Variant(static_cast<int>(a[0].toLong())); }
Variant fnCDbl(const Args &a) { return Variant(a[0].toDouble()); }
Variant fnCSng(const Args &a) { return Variant::single(static_cast<float>(a[0].toDouble())); }
Variant fnCCur(const Args &a) { return Variant::currency(a[0].toDouble()); }
Variant fnCBool(const Args &a) { return Variant(a[0].toBool()); }

Variant fnCByte(const Args &a)
{
    // The range is tested on the 64-bit value before narrowing, since the cast alone would turn
    // 256 into 0.
    const qint64 v = a[0].toLongLong();
    if (v < 0 || v > 255)
        builtinError(vbErr::Overflow);
    return Variant::byte(static_cast<quint8>(v));
}

Variant fnCDate(const Args &a)
{
    // Null is refused here by name, before the date conversion sees it.
    if (a[0].isNull())
        builtinError(vbErr::InvalidUseOfNull);
    return Variant::oleDate(a[0].toOleDate());
}

Variant fnIsNull(const Args &a) { return Variant(a[0].isNull()); }
Variant fnIsEmpty(const Args &a) { return Variant(a[0].isEmpty()); }
Variant fnIsNumeric(const Args &a) { return Variant(a[0].isNumeric()); }
Variant fnIsArray(const Args &a) { return Variant(a[0].isArray()); }
Variant fnIsObject(const Args &a) { return Variant(a[0].isObject()); }

Variant fnIsDate(const Args &a)
{
    const Variant &v = a[0];
    if (v.type() == Variant::Date)
        return Variant(true);
    double number;
    // Text that reads as a plain number is not taken for a date, and neither is a value that is no
    // text, such as a Double.
    if (!v.isString() || Variant::parseNumber(v.toString(), number))
        return Variant(false);
    // The conversion itself is the test: text it cannot read raises a ComError, which becomes
    // False here instead of reaching the script.
    try {
        v.toOleDate();
        return Variant(true);
    } catch (const ComError &) {
        return Variant(false);
    }
}

Variant fnTypeName(const Args &a)
{
    const Variant &v = a[0];
    switch (v.type()) {
    case Variant::Empty: return Variant("Empty");
    case Variant::Null: return Variant("Null");
    case Variant::Integer: return Variant("Integer");
    case Variant::Long: return Variant("Long");
    case Variant::Single: return Variant("Single");
    case Variant::Double: return Variant("Double");
    case Variant::Currency: return Variant("Currency");
    case Variant::Date: return Variant("Date");
    case Variant::String: return Variant("String");
    case Variant::Boolean: return Variant("Boolean");
    case Variant::Decimal: return Variant("Decimal");
    case Variant::Byte: return Variant("Byte");
    case Variant::LongLong: return Variant("LongLong");
    case Variant::Error: return Variant("Error");
    case Variant::Array: return Variant("Variant()");
    case Variant::Object:
        // Nothing has to be caught first, because the code below follows the object pointer to its
        // class.
        if (v.isNothing())
            return Variant("Nothing");
    {
        // The class name without its namespace, as the host declared it.
        const QString name = QString::fromLatin1(v.toObject()->metaObject()->className());
        // In "a::Item" the last colon is at 2, so the name is cut from 3 and gives "Item". With no
        // colon lastIndexOf gives -1 and the whole name is kept.
        return Variant(name.mid(name.lastIndexOf(QLatin1Char(':')) + 1));
    }
    }
    return Variant("Unknown");
}

Variant fnVarType(const Args &a)
{
    // Arrays are handled first because their code is the Array type with 12 added, not the bare
    // type.
    if (a[0].isArray())
        return Variant::integer(static_cast<qint16>(Variant::Array + 12));
    return Variant::integer(static_cast<qint16>(a[0].type()));
}

// The argument list itself becomes the array, so a call without arguments gives an empty one,
// whose upper bound is -1.
Variant fnArray(const Args &a) { return Variant::array(a); }

int dimensionArg(const Args &a)
{
    // Dimensions are counted from 1, and a call that names none means the first.
    return a.size() > 1 ? a[1].toLong() : 1;
}

Variant fnUBound(const Args &a) { return Variant(arrays::upperBound(a[0], dimensionArg(a))); }

Variant fnLBound(const Args &a)
{
    // The result is dropped: the call is made for the errors it raises, so LBound refuses the same
    // arguments as UBound although its answer is fixed.
    arrays::upperBound(a[0], dimensionArg(a)); // checks the array and the dimension
    return Variant(0);
}

} // namespace

const std::vector<Builtin> &Builtins::conversionFunctions()
{
    // Built once, on the first call, and never changed, so references to its entries stay valid
    // while the program runs.
    static const std::vector<Builtin> table = {
        {"CStr", 1, 1, fnCStr},
        {"CInt", 1, 1, fnCInt},
        {"CLng", 1, 1, fnCLng},
        {"CDbl", 1, 1, fnCDbl},
        {"CSng", 1, 1, fnCSng},
        {"CCur", 1, 1, fnCCur},
        {"CByte", 1, 1, fnCByte},
        {"CBool", 1, 1, fnCBool},
        {"CDate", 1, 1, fnCDate},
        {"IsNull", 1, 1, fnIsNull, true},
        {"IsEmpty", 1, 1, fnIsEmpty, true},
        {"IsNumeric", 1, 1, fnIsNumeric, true},
        {"IsArray", 1, 1, fnIsArray, true},
        {"IsObject", 1, 1, fnIsObject, true},
        {"IsDate", 1, 1, fnIsDate, true},
        {"TypeName", 1, 1, fnTypeName, true},
        {"VarType", 1, 1, fnVarType, true},
        {"Array", 0, 1024, fnArray, true},
        {"UBound", 1, 2, fnUBound, true},
        {"LBound", 1, 2, fnLBound, true},
    };
    return table;
}

} // namespace vbs
