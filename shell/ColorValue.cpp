#include "shell/ColorValue.h"

namespace zuk {

namespace {

QPalette::ColorRole systemRole(int index)
{
    switch (index) {
    case 5: // window
        return QPalette::Base;
    case 7: // menu text
    case 9: // caption text
        return QPalette::WindowText;
    case 8: // window text
        return QPalette::Text;
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 15: // button face
        return QPalette::Button;
    case 16: // button shadow
        return QPalette::Dark;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18:
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 21: // 3D dark shadow
        return QPalette::Shadow;
    case 22: // 3D light
        return QPalette::Midlight;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    default: // menus, borders, desktop and the like
        return QPalette::Window;
    }
}

} // namespace

QColor toQColor(ColorValue value, const QPalette& palette)
{
    if (value == TColor::Default || value == TColor::None)
        return {};
    const auto bits = quint32(value);
    if ((bits & 0xFF000000u) == 0xFF000000u)
        return palette.color(QPalette::Active, systemRole(int(bits & 0xFF)));
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

} // namespace zuk
