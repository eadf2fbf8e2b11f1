// Writes a generated file so that the old one is never lost: the new text goes to a temporary
// file beside the target, the old file moves to the trash when asked, then the new one takes
// its place.
#pragma once

#include <QString>

// Writes text followed by CR LF to path (its folder must exist). Failures raise error 75 with
// the path and the reason; the old file then stays as it was.
void writeOutputFile(const QString &path, const QString &text, bool recycleOld);
