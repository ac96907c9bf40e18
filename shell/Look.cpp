/*
 * Builds the running edition's Look in layers and turns its font settings into QFonts. Look::build
 * starts from Look's member defaults, then takes what the edition's row sets, then the screen's
 * DPI, then the user's stored overrides. It derives the caption, title and "Groot" styles last, so
 * a later layer wins and the derived styles follow the final colours. The user settings are read
 * strictly by type: a value of the wrong kind is ignored and leaves the earlier layer in place.
 */
#include "shell/Look.h"

#include "shell/Codes.h"

#include <QSettings>
#include <limits>

namespace zuk {

QString loginTitleFromKey(const QString& key)
{
    // A key with no "shop", or with "shop" at position 0 or 1, gets an empty middle. For example,
    // "abcshop" has "shop" at 3 and gives "A" + "bc" + "Shop" = "AbcShop". "xy" gives "XShop", and
    // an empty key gives just "Shop".
    const qsizetype shop = key.indexOf(QLatin1String("shop"));
    const QString middle = shop > 1 ? key.mid(1, shop - 1) : QString();
    return key.left(1).toUpper() + middle + QStringLiteral("Shop");
}

QString genericLogoFileName(const QString& key)
{
    return key + QStringLiteral(".jpg");
}

namespace {

// Whether the store keeps the type of a value (the registry does); an INI file keeps only text.
bool storeKeepsTypes(const QSettings& s)
{
#ifdef Q_OS_WIN
    // On Windows the native format is the registry, which keeps types. Elsewhere the native format
    // is read as text only, like INI.
    return s.format() != QSettings::IniFormat;
#else
    return s.format() != QSettings::IniFormat && s.format() != QSettings::NativeFormat;
#endif
}

// An integer value of the user's settings; any other type is ignored. Where the store keeps no
// types, a text that is a whole number counts as one.
std::optional<ColorValue> userInteger(const QSettings& s, const QString& name)
{
    const QVariant v = s.value(name);
    qint64 n = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Any integer type is accepted as it is; the range check below decides whether it fits.
        n = v.toLongLong();
        break;
    case QMetaType::QString: {
        // A typed store that returns text means the value was written as text, so it is not taken
        // as a number.
        if (storeKeepsTypes(s))
            return std::nullopt;
        bool ok = false;
        n = v.toString().toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // Both a signed and an unsigned 32-bit reading are accepted. Text "-1" passes, and the cast
    // below turns it into 4294967295. "4294967296" is out of range and is ignored.
    if (n < std::numeric_limits<qint32>::min() || n > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return ColorValue(quint32(n)); // a 32-bit value as the registry holds it
}

std::optional<QString> userText(const QSettings& s, const QString& name)
{
    const QVariant v = s.value(name);
    // Only text counts, so an integer stored under a font name leaves the font unchanged.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

// An empty value leaves the target as it is. Each layer therefore overrides only what it actually
// sets.
void take(ColorValue& target, const std::optional<ColorValue>& value)
{
    if (value)
        target = *value;
}

} // namespace

Look Look::build(const Edition& edition, const UpdateChannel& update, int dpi, const QSettings* user)
{
    Look look;
    look.key = edition.key;

    // The edition's row.
    look.update = update;
    if (edition.shopFont)
        look.ShopFont = *edition.shopFont;
    take(look.ColorGradientStart, edition.ColorGradientStart);
    take(look.ColorGradientStop, edition.ColorGradientStop);
    take(look.ColorSplash, edition.ColorSplash);
    take(look.ColorStatusStart, edition.ColorStatusStart);
    take(look.ColorStatusStop, edition.ColorStatusStop);
    take(look.ColorWarningGradientStart, edition.ColorWarningGradientStart);
    take(look.ColorWarningGradientStop, edition.ColorWarningGradientStop);
    take(look.ColorButton, edition.ColorButton);
    take(look.ColorButtonHot, edition.ColorButtonHot);
    take(look.ColorButtonText, edition.ColorButtonText);
    take(look.ColorButtonHotText, edition.ColorButtonHotText);
    take(look.ColorButtonBack, edition.ColorButtonBack);
    take(look.ColorBack, edition.ColorBack);
    take(look.Header.color, edition.Header);
    take(look.BackGround.color, edition.BackGround);
    take(look.Odd.color, edition.Odd);
    take(look.Even.color, edition.Even);
    take(look.Selectie.color, edition.Selectie);
    look.customerScope = isCustomerEdition(edition.key);
    if (edition.title)
        look.programTitle = *edition.title;
    look.programTitleFontSize = edition.titleFontSize;
    // Without a login title in the row, the title is made from the key by loginTitleFromKey.
    look.loginTitle = edition.loginTitle.value_or(loginTitleFromKey(edition.key));
    look.loginTitleFontSize = edition.loginTitleFontSize;
    // For editions that showsOwnLoginLogo picks, the row's logo choice is ignored.
    look.loginLogo = showsOwnLoginLogo(edition.key) ? LoginLogo::Own : edition.loginLogo;
    look.builtInLogo = edition.builtInLogo;

    // A DPI of 0 or less keeps the default of 96.
    if (dpi > 0)
        look.DPISize = dpi;

    // The user's overrides, in this order.
    if (user) {
        const QSettings& s = *user;
        auto setting = [&](const char* name) { return userInteger(s, QLatin1String(name)); };
        // The stored names differ from the members they set: ColorStart feeds ColorGradientStart,
        // WarningStart feeds ColorWarningGradientStart, and so on.
        take(look.ColorGradientStart, setting("ColorStart"));
        take(look.ColorGradientStop, setting("ColorStop"));
        take(look.ColorStatusStart, setting("ColorStatusStart"));
        take(look.ColorStatusStop, setting("ColorStatusStop"));
        take(look.ColorWarningGradientStart, setting("WarningStart"));
        take(look.ColorWarningGradientStop, setting("WarningStop"));
        // These three settings each set two members at once, the plain colour and the matching
        // style's background. This is the only place ColorHeading and ColorSelectie change.
        if (const auto v = setting("ColorHeader"))
            look.ColorHeading = look.Header.color = *v;
        if (const auto v = setting("ColorNormal"))
            look.ColorBack = look.BackGround.color = *v;
        if (const auto v = setting("ColorSelectie"))
            look.ColorSelectie = look.Selectie.color = *v;
        if (const auto font = userText(s, QStringLiteral("ShopFont")))
            look.ShopFont = *font;
        take(look.ColorButton, setting("ColorButton"));
        take(look.ColorButtonText, setting("ColorButtonText"));
        take(look.ColorButtonHotText, setting("ColorButtonHotText"));
        take(look.ColorButtonHot, setting("ColorButtonHot"));
        take(look.Odd.color, setting("ColorOdd"));
        take(look.Even.color, setting("ColorEven"));
        take(look.ColorSplash, setting("ColorSplash"));
        take(look.ColorButtonBack, setting("ColorButtonBack"));
    }

    // Derived styles.
    look.OddGroot.color = look.Odd.color;
    look.HeaderGroot.color = look.Header.color;
    look.ShopCaption.textColor = look.ColorButtonHotText;
    look.Odd.textColor = look.ColorButton;
    look.Even.textColor = look.ColorButton;
    look.programTitleColor = look.ColorButtonHotText;

    // Focus and ShopCaption are not in this list, so their font name stays empty and cellStyle
    // falls back to the control's font.
    for (Style* style : {&look.Header, &look.HeaderGroot, &look.BackGround, &look.Selectie, &look.ButtonColor,
                         &look.Odd, &look.Speciaal, &look.OddGroot, &look.Even})
        style->fontName = look.ShopFont;
    return look;
}

QFont Look::shopFont() const
{
    // Only the family is set; the size stays QFont's default, so the caller sets the control's
    // design size.
    QFont f;
    f.setFamily(ShopFont);
    return f;
}

QFont Look::fontOf(const Style& style)
{
    QFont f;
    // An empty name keeps QFont's default family. The pixel size is always the style's, 11 unless
    // the style sets another.
    if (!style.fontName.isEmpty())
        f.setFamily(style.fontName);
    f.setPixelSize(style.fontPixelSize);
    return f;
}

} // namespace zuk
