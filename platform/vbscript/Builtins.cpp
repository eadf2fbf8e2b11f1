// Lookup of built-in functions and constants by name.
#include "platform/vbscript/Builtins.h"

#include "platform/com/ComError.h"

#include <QHash>

namespace vbs {

// Maps lower-case names to the script language's built-in functions and constants. Each lookup
// fills its own table on the first call and only reads it afterwards. The function table points
// into the group vectors, so those must stay alive and unchanged for as long as scripts run.
void builtinError(long number)
{
    throw ComError::standard(number);
}

const Builtin *Builtins::function(const QString &key)
{
    static const QHash<QString, const Builtin *> table = [] {
        QHash<QString, const Builtin *> t;
        for (const auto *group : {&stringFunctions(), &conversionFunctions(), &mathDateFunctions()}) {
            // A later insert replaces an earlier one, so a name listed in two groups resolves to
            // the last group's entry.
            for (const Builtin &b : *group)
                t.insert(QString::fromLatin1(b.name).toLower(), &b);
        }
        return t;
    }();
    // An unknown name gives a null pointer, the default of value(). The key is compared as it
    // stands, so a caller passing mixed case finds nothing.
    return table.value(key);
}

const Variant *Builtins::constant(const QString &key)
{
    static const QHash<QString, Variant> table = [] {
        QHash<QString, Variant> t;
        auto text = [&](const char *name, const QString &value) { t.insert(QString::fromLatin1(name).toLower(), Variant(value)); };
        auto number = [&](const char *name, int value) {
            t.insert(QString::fromLatin1(name).toLower(), Variant::integer(static_cast<qint16>(value)));
        };
        text("vbCrLf", QStringLiteral("\r\n"));
        text("vbNewLine", QStringLiteral("\r\n"));
        text("vbCr", QStringLiteral("\r"));
        text("vbLf", QStringLiteral("\n"));
        text("vbTab", QStringLiteral("\t"));
        text("vbNullString", QString());
        text("vbNullChar", QString(QChar(0)));
        text("vbFormFeed", QStringLiteral("\f"));
        text("vbVerticalTab", QStringLiteral("\v"));
        number("vbTrue", -1);
        number("vbFalse", 0);
        number("vbUseDefault", -2);
        number("vbBinaryCompare", 0);
        number("vbTextCompare", 1);
        number("vbGeneralDate", 0);
        number("vbLongDate", 1);
        number("vbShortDate", 2);
        number("vbLongTime", 3);
        number("vbShortTime", 4);
        number("vbEmpty", Variant::Empty);
        number("vbNull", Variant::Null);
        number("vbInteger", Variant::Integer);
        number("vbLong", Variant::Long);
        number("vbSingle", Variant::Single);
        number("vbDouble", Variant::Double);
        number("vbCurrency", Variant::Currency);
        number("vbDate", Variant::Date);
        number("vbString", Variant::String);
        number("vbObject", Variant::Object);
        number("vbError", Variant::Error);
        number("vbBoolean", Variant::Boolean);
        number("vbVariant", 12);
        number("vbDecimal", Variant::Decimal);
        number("vbByte", Variant::Byte);
        number("vbArray", Variant::Array);
        // Inserted directly because the number helper narrows to 16 bits, which would cut this
        // value to 0. As a signed 32-bit integer it is -2147221504.
        t.insert(QStringLiteral("vbobjecterror"), Variant(static_cast<int>(0x80040000)));
        return t;
    }();
    const auto it = table.constFind(key);
    // The address points into the static table, which is not changed after it is built, so callers
    // may keep it.
    return it == table.constEnd() ? nullptr : &*it;
}

} // namespace vbs
