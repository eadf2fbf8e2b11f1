// The compiled form of a stylesheet: a tree of instructions and the distinct patterns they use,
// each compiled once and referred to by index.
#pragma once

#include "platform/xml/CompiledPattern.h"

#include <QByteArray>
#include <vector>

namespace xml {

struct Instruction
{
    enum class Kind { Text, ValueOf, ForEach, Choose, When, Otherwise };

    Kind kind = Kind::Text;
    QByteArray text;  // Text: UTF-8 output
    int pattern = -1; // ValueOf, ForEach, When: index into StylesheetProgram::patterns
    std::vector<Instruction> children;
};

struct StylesheetProgram
{
    std::vector<Instruction> body;
    std::vector<CompiledPattern> patterns;
    // For each pattern that starts at the root, its place among the results a run keeps; -1
    // for the others.
    std::vector<int> rootSlots;
    int rootSlotCount = 0;
    // The names of the elements that direct paths start at ("//A/...").
    std::vector<QByteArray> rootNames;
};

} // namespace xml
