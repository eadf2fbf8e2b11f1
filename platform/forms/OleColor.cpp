// System colour indexes mapped onto the Qt palette.
#include "platform/forms/OleColor.h"

// Turns a stored colour value into a QColor, choosing the reading by the top bit. With the bit
// clear, red is the lowest byte, so 0x00FF8000 gives red 0, green 128 and blue 255. With it set,
// only the low byte counts and picks a palette role; an index without a case falls back to Window.
// The result is a snapshot: after a palette change the caller has to convert again.
QColor oleColor::toQColor(std::uint32_t value, const QPalette &palette)
{
    if ((value & 0x80000000u) == 0)
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    switch (value & 0xFF) {
    case 2: return palette.color(QPalette::Active, QPalette::Highlight);
    case 3: return palette.color(QPalette::Mid);
    case 5: return palette.color(QPalette::Base);
    case 6: return Qt::black;
    case 8: return palette.color(QPalette::Text);
    case 9: return palette.color(QPalette::Active, QPalette::HighlightedText);
    case 12: return palette.color(QPalette::Dark);
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);
    case 16: return palette.color(QPalette::Dark);
    case 17: return palette.color(QPalette::Disabled, QPalette::WindowText);
    case 18: return palette.color(QPalette::ButtonText);
    case 19: return palette.color(QPalette::Light);
    case 20: return palette.color(QPalette::Light);
    case 21: return palette.color(QPalette::Shadow);
    case 22: return palette.color(QPalette::Midlight);
    default: return palette.color(QPalette::Window);
    }
}
