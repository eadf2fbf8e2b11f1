// Colours as the controls keep them: 0x00BBGGRR, or 0x80000000 plus a system colour index,
// which is looked up in the widget's palette.
#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace oleColor {
constexpr std::uint32_t ActiveTitleBar = 0x80000002;
constexpr std::uint32_t InactiveTitleBar = 0x80000003;
constexpr std::uint32_t ActiveTitleBarText = 0x80000009;
constexpr std::uint32_t ApplicationWorkspace = 0x8000000C;
constexpr std::uint32_t InactiveTitleBarText = 0x80000013;
constexpr std::uint32_t ButtonFace = 0x8000000F;
constexpr std::uint32_t ButtonShadow = 0x80000010;
constexpr std::uint32_t GrayText = 0x80000011;
constexpr std::uint32_t ButtonText = 0x80000012;
constexpr std::uint32_t Highlight3D = 0x80000014;
constexpr std::uint32_t DarkShadow3D = 0x80000015;
constexpr std::uint32_t Light3D = 0x80000016;
constexpr std::uint32_t Window = 0x80000005;
constexpr std::uint32_t WindowFrame = 0x80000006;
constexpr std::uint32_t WindowText = 0x80000008;

QColor toQColor(std::uint32_t value, const QPalette &palette);
} // namespace oleColor
