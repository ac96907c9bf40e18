/*
 * Turns a Look into the widget layer's types and applies them to shared widgets. Colours pass
 * through toQColor, each Style becomes a CellStyle with its own font, and each apply function sets
 * a control's colours and a ShopFont sized for that kind of control.
 */
#include "shell/LookWidgets.h"

#include "ui/GradientPanel.h"
#include "ui/Grid.h"

#include <QLabel>

namespace zuk {

ui::ButtonColors buttonColors(const Look& look)
{
    return {toQColor(look.ColorButton), toQColor(look.ColorButtonHot), toQColor(look.ColorButtonText),
            toQColor(look.ColorButtonHotText)};
}

ui::CellStyle cellStyle(const Style& style)
{
    ui::CellStyle cell;
    cell.background = toQColor(style.color);
    // Without a text colour, cell.text is left as CellStyle starts it, so the control's own text
    // colour shows.
    if (style.textColor)
        cell.text = toQColor(*style.textColor);
    cell.font = Look::fontOf(style);
    return cell;
}

ui::GridStyles gridStyles(const Look& look)
{
    // The order is header, even, odd, selection, focus, as GridStyles' fields take them.
    return {cellStyle(look.Header), cellStyle(look.Even), cellStyle(look.Odd), cellStyle(look.Selectie),
            cellStyle(look.Focus)};
}

QFont shopFont(const Look& look, int pixelSize)
{
    QFont f = look.shopFont();
    f.setPixelSize(pixelSize);
    return f;
}

void applyButtonLook(ui::ThemedButton& button, const Look& look)
{
    button.setColors(buttonColors(look));
    button.setFont(shopFont(look, ButtonPixelSize));
}

void applyLabelLook(QLabel& label, const Look& look)
{
    label.setFont(shopFont(look, LabelPixelSize));
}

void applyWarningGradient(ui::GradientPanel& panel, const Look& look)
{
    panel.setGradient(toQColor(look.ColorWarningGradientStart), toQColor(look.ColorWarningGradientStop));
}

void applyGradient(ui::GradientPanel& panel, const Look& look)
{
    panel.setGradient(toQColor(look.ColorGradientStart), toQColor(look.ColorGradientStop));
}

void applyGridLook(ui::Grid& grid, const Look& look)
{
    grid.setStyles(gridStyles(look));
    // The grid's own font takes Even's pixel size, 11 as Look builds it. Each cell's font still
    // comes from its own style.
    grid.setFont(shopFont(look, look.Even.fontPixelSize));
}

} // namespace zuk
