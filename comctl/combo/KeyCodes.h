// Key codes as the controls' key events carry them (65 for A, 13 for Enter, 37 for Left …)
// and the shift mask (Shift 1, Ctrl 2, Alt 4), to and from Qt's keys.
#pragma once

#include <Qt>

namespace keyCodes {
short fromQtKey(int key);
int toQtKey(short code); // 0 when the code has no Qt key
short shiftMask(Qt::KeyboardModifiers modifiers);
} // namespace keyCodes
