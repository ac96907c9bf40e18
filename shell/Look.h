#pragma once

// The look of the running edition: colours, font and grid styles, the titles and logo of the
// login screen, and where updates come from. Built once at start-up; every screen copies from it.

#include "shell/ColorValue.h"
#include "shell/Edition.h"

#include <QFont>
#include <QString>
#include <optional>

class QSettings;

namespace zuk {

// A grid or label style: background colour, text colour and font.
struct Style
{
    Style() = default;
    Style(ColorValue c, std::optional<ColorValue> text = std::nullopt, int pixelSize = 11)
        : color(c), textColor(text), fontPixelSize(pixelSize)
    {
    }

    ColorValue color = TColor::Default;
    std::optional<ColorValue> textColor; // none: the control's own
    QString fontName;                    // empty: the control's own
    int fontPixelSize = 11;
};

// Login screen title derived from the key: its first letter in upper case, its characters from
// the second up to the first "shop", then "Shop".
QString loginTitleFromKey(const QString& key);

// The login logo file in the working folder that replaces the generic logo.
QString genericLogoFileName(const QString& key);

struct Look
{
    QString key;

    ColorValue ColorGradientStart = TColor::Black;
    ColorValue ColorGradientStop = TColor::Black;
    ColorValue ColorStatusStart = TColor::White;
    ColorValue ColorStatusStop = TColor::White;
    ColorValue ColorWarningGradientStart = 1647075; // red 227, green 33, blue 25
    ColorValue ColorWarningGradientStop = TColor::Black;
    ColorValue ColorSplash = TColor::Black;
    ColorValue ColorButton = TColor::Default;
    ColorValue ColorButtonHot = TColor::Default;
    ColorValue ColorButtonText = TColor::Black;
    ColorValue ColorButtonHotText = TColor::Black;
    ColorValue ColorButtonBack = TColor::Black;
    ColorValue ColorBack = TColor::White;
    ColorValue ColorHeading = TColor::Black;  // set only by the user's settings
    ColorValue ColorSelectie = TColor::Black; // set only by the user's settings
    QString ShopFont = QStringLiteral("Comic Sans MS");
    int DPISize = 96;

    Style Header{3621376, TColor::White};
    Style BackGround{TColor::White};
    Style Selectie{4638371, TColor::White};
    Style Odd{TColor::ThreeDLight};
    Style Even{15724527};
    Style ButtonColor{};
    Style HeaderGroot{3621376, TColor::White, 16};
    Style OddGroot{TColor::ThreeDLight, std::nullopt, 16};
    Style ShopCaption{3621376};
    Style Speciaal{TColor::White};
    Style Focus{4638371, TColor::Black};

    QString programTitle = QStringLiteral("Kolvan Shop"); // the main window's title label
    std::optional<int> programTitleFontSize;              // none: the label's design size
    ColorValue programTitleColor = TColor::Black;

    QString loginTitle;
    std::optional<int> loginTitleFontSize;
    LoginLogo loginLogo = LoginLogo::None;
    QString builtInLogo;

    bool customerScope = false; // the scope label reads "Customer :" and sits 20 pixels further left
    UpdateChannel update;

    // Built in start-up order: defaults, the edition's row, the screen's DPI (0 or less: not known),
    // then the user's overrides (organisation "ZUK", application = edition key; may be null).
    static Look build(const Edition& edition, const UpdateChannel& update, int dpi, const QSettings* user);

    QFont shopFont() const;                  // ShopFont at the control's design size
    static QFont fontOf(const Style& style); // the style's font
};

} // namespace zuk
