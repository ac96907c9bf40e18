#pragma once

// The look applied to the shared widgets: panels, buttons, labels and grids.

#include "shell/Look.h"
#include "ui/GridStyle.h"
#include "ui/ThemedButton.h"

class QLabel;

namespace ui {
class GradientPanel;
class Grid;
} // namespace ui

namespace zuk {

ui::ButtonColors buttonColors(const Look& look);
ui::CellStyle cellStyle(const Style& style);
ui::GridStyles gridStyles(const Look& look);

// ShopFont at a pixel size (the design size of the control).
QFont shopFont(const Look& look, int pixelSize);

// Button colours and ShopFont.
void applyButtonLook(ui::ThemedButton& button, const Look& look);
void applyLabelLook(QLabel& label, const Look& look);
void applyWarningGradient(ui::GradientPanel& panel, const Look& look);
void applyGradient(ui::GradientPanel& panel, const Look& look);
void applyGridLook(ui::Grid& grid, const Look& look);

// Pixel sizes of the shared dialogs' texts.
inline constexpr int LabelPixelSize = 13;
inline constexpr int ButtonPixelSize = 13;

} // namespace zuk
