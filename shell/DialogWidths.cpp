/*
 * Dialog widths from text length: each formula gives 96-DPI pixels, scaledToDpi maps them to the
 * screen's DPI, and clampedWidth fits the result between the buttons' need and the screen.
 */
#include "shell/DialogWidths.h"

#include <algorithm>

namespace zuk {

int scaledToDpi(int designPixels, int dpi)
{
    const qint64 scaled = qint64(designPixels) * dpi;
    // Adding 48 before dividing by 96 rounds halves up: 2 pixels at 120 DPI is 2.5, and (240 + 48)
    // / 96 gives 3.
    return int((scaled + 48) / 96); // both factors are positive here
}

int messageDialogWidth(qsizetype characters, int dpi)
{
    return scaledToDpi(int(8 * characters + 12), dpi);
}

int yesNoButtonWidth(qsizetype characters, int dpi)
{
    return scaledToDpi(int(11 * characters + 15), dpi);
}

int yesNoDialogWidth(qsizetype characters, int dpi)
{
    return scaledToDpi(int(9 * characters), dpi);
}

int yesNoLabelWidth(qsizetype characters, int dpi)
{
    return scaledToDpi(int(11 * characters), dpi);
}

int clampedWidth(int width, int buttonsNeed, int screenWidth)
{
    const int high = std::max(1, screenWidth);
    // low is capped at high, so std::clamp always gets low <= high; when the buttons need more
    // than the screen holds, the screen width is returned.
    const int low = std::min(buttonsNeed, high);
    return std::clamp(width, low, high);
}

} // namespace zuk
