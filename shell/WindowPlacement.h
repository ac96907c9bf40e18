#pragma once

// Where the main window opens, and what of its place is kept for the next start (per edition).

#include <QRect>
#include <QSize>
#include <optional>

namespace sys {
class Settings;
}

namespace zuk {

struct WindowPlace
{
    QRect normal; // the window's inside in its normal state, in screen coordinates
    bool maximised = false;
};

// The remembered place when it still fits the screen's available area (moved into it), else the
// design size at the area's top left, else maximised over the area. Sizes are the window's inside;
// the area is what the desktop leaves free of its panels.
WindowPlace openingPlace(const QSize& design, const QRect& available,
                         const std::optional<WindowPlace>& remembered);

// The place kept by rememberPlace, if a whole one is there.
std::optional<WindowPlace> rememberedPlace(const sys::Settings& settings);
void rememberPlace(sys::Settings& settings, const WindowPlace& place);

} // namespace zuk
