#pragma once

// Colours as the original program stores them (TColor), in settings files and the registry.

#include <QColor>
#include <QPalette>

namespace zuk {

// Low byte red, then green, then blue (0x00BBGGRR). 0x20000000 is the platform's default colour;
// 0xFF0000nn is the platform's system colour number nn.
using ColorValue = qint32;

namespace TColor {
inline constexpr ColorValue Black = 0;
inline constexpr ColorValue White = 16777215;
inline constexpr ColorValue Red = 255;
inline constexpr ColorValue Default = 0x20000000;
inline constexpr ColorValue None = 0x1FFFFFFF;
inline constexpr ColorValue System = ColorValue(0xFF000000);
inline constexpr ColorValue ThreeDLight = System | 22;
inline constexpr ColorValue ButtonFace = System | 15;
inline constexpr ColorValue Window = System | 5;
inline constexpr ColorValue WindowText = System | 8;
} // namespace TColor

// The one conversion to a painted colour. System colours come from the palette; the default
// colour and "none" give an invalid QColor, which leaves the control's own colour in place.
QColor toQColor(ColorValue value, const QPalette& palette = QPalette());

} // namespace zuk
