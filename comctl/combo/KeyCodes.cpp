// Key code translation.
#include "comctl/combo/KeyCodes.h"

#include <array>
#include <utility>

namespace {

// Pairs Qt keys with the numeric codes of the key events; both directions search the table from
// the front, after letters, digits and function keys are dealt with by range. Order matters for
// code 13: Return stands before Enter, so toQtKey(13) gives Key_Return.
constexpr std::array<std::pair<int, short>, 24> named{{
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16}, {Qt::Key_Control, 17}, {Qt::Key_Alt, 18}, {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27}, {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35}, {Qt::Key_Home, 36}, {Qt::Key_Left, 37},
    {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40}, {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46}, {Qt::Key_Help, 47}, {Qt::Key_Menu, 93}, {Qt::Key_NumLock, 144},
}};

} // namespace

short keyCodes::fromQtKey(int key)
{
    // Qt numbers these keys by their character, so A is 65 on both sides and needs no table.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<short>(key);
    // F5 gives 112 + 4 = 116, and F16 ends the range at 127.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F16)
        return static_cast<short>(112 + (key - Qt::Key_F1));
    for (const auto &[qt, code] : named)
        if (qt == key)
            return code;
    // 0 means that the key has no code here.
    return 0;
}

int keyCodes::toQtKey(short code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    if (code >= 112 && code <= 127)
        return Qt::Key_F1 + (code - 112);
    for (const auto &[qt, c] : named)
        if (c == code)
            return qt;
    return 0;
}

short keyCodes::shiftMask(Qt::KeyboardModifiers modifiers)
{
    short mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (modifiers & Qt::ControlModifier)
        mask |= 2;
    if (modifiers & Qt::AltModifier)
        mask |= 4;
    return mask;
}
