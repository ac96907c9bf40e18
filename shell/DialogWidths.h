#pragma once

// Widths of the message and question dialogs, computed from the length of their texts at 96 DPI
// and scaled to the screen's DPI.

#include <QString>

namespace zuk {

// designPixels / 96 * dpi, rounded to the nearest whole pixel with halves rounded up. This is the
// one rounding rule of the dialog widths.
int scaledToDpi(int designPixels, int dpi);

int messageDialogWidth(qsizetype characters, int dpi); // 8 per character + 12
int yesNoButtonWidth(qsizetype characters, int dpi);   // 11 per character of the caption + 15
int yesNoDialogWidth(qsizetype characters, int dpi);   // 9 per character
int yesNoLabelWidth(qsizetype characters, int dpi);    // 11 per character

// Never narrower than the buttons need, never wider than the screen (the screen wins).
int clampedWidth(int width, int buttonsNeed, int screenWidth);

} // namespace zuk
