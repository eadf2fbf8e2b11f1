// The marker texts the compiler leaves in a template's output for the output passes.
#pragma once

#include <QString>

namespace OutputMarkers {
// Frame the whole output of one loop.
inline const QString loopStart = QStringLiteral("{$LoopStart}");
inline const QString loopEnd = QStringLiteral("{$LoopEnd}");
// Eat the white space directly before / after themselves.
inline const QString whiteSpaceBefore = QStringLiteral("{$DeleteWhiteSpaceBefore}");
inline const QString whiteSpaceAfter = QStringLiteral("{$DeleteWhiteSpaceAfter}");
// Stands between the line breaks of a blank line written in the template.
inline const QString blankHold = QStringLiteral("{BlankHold}");
} // namespace OutputMarkers
