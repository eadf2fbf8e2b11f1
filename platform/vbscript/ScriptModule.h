// The run-time state of one script module: its variables, constants and procedures.
#pragma once

#include "platform/vbscript/Ast.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <unordered_map>
#include <vector>

namespace vbs {

struct KeyHash
{
    size_t operator()(const QString &key) const noexcept { return qHash(key); }
};

// Node-based, so a variable keeps its address while others are added (arguments passed by
// reference point at it).
using VariableMap = std::unordered_map<QString, Variant, KeyHash>;

struct ScriptModule
{
    QString name;
    VariableMap globals;                          // lower-case name to value
    QSet<QString> constants;                      // globals declared with Const
    QHash<QString, const Procedure *> procedures; // lower-case name to procedure
    QList<const Procedure *> order;               // in the order the code declared them
    std::vector<std::shared_ptr<const Program>> programs; // keeps the procedures alive
};

} // namespace vbs
