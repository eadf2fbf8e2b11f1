// The language's built-in functions and constants.
#pragma once

#include "platform/com/Variant.h"

#include <QList>
#include <QString>

#include <vector>

namespace vbs {

struct Builtin
{
    const char *name;
    int minArgs;
    int maxArgs;
    Variant (*call)(const QList<Variant> &args);
    // Arguments are passed as written: objects are not reduced to their default value.
    bool takesObjects = false;
};

class Builtins
{
public:
    // The longest text a script may make (Space, String, Replace, Join, "&"); longer ones raise 7.
    static constexpr qsizetype maxTextLength = 256 * 1024 * 1024;

    // The function of that lower-case name, or null.
    static const Builtin *function(const QString &key);
    // The constant of that lower-case name, or null.
    static const Variant *constant(const QString &key);

    // The tables of each group, merged by function().
    static const std::vector<Builtin> &stringFunctions();
    static const std::vector<Builtin> &conversionFunctions();
    static const std::vector<Builtin> &mathDateFunctions();
};

// Raises a standard run-time error from a built-in function.
[[noreturn]] void builtinError(long number);

} // namespace vbs
