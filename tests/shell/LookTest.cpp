/*
 * Checks how Look::build turns an editions row, its update channel, a DPI and optional user
 * settings into the look the shell draws with. The row's values come first, then the styles
 * derived from them, then user overrides that pass a type check. lookOf reads both the row and the
 * channel for the same key, so each test builds a look the way the shell would. The fixture
 * switches QStandardPaths to test mode and gives each test a temporary directory for user
 * settings. The free functions for login titles, logo file names and colour conversion are checked
 * on their own.
 */
#include "shell/Look.h"

#include "shell/Editions.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// The path is joined from the ZUK_SOURCE_DIR definition at compile time, so these tests read the
// editions file in the source tree and must change along with it.
const QString shipped = QStringLiteral(ZUK_SOURCE_DIR "/config/editions.ini");

// A dpi of 0 and a null user mean no DPI given and no overrides; the tests below show a dpi of 0
// ending as 96.
Look lookOf(const EditionsFile& file, const QString& key, int dpi = 0, const QSettings* user = nullptr)
{
    return Look::build(file.edition(key), file.updateChannel(key), dpi, user);
}

// A store that keeps value types, as the registry does: values come from this map.
QSettings::SettingsMap typedValues;
// Ignores the device and hands back whatever the test put in typedValues, so the store yields
// values with their own types instead of the text an INI file would give.
bool readTyped(QIODevice&, QSettings::SettingsMap& map)
{
    map = typedValues;
    return true;
}
// Only reading is tested, so this reports success and stores nothing.
bool writeTyped(QIODevice&, const QSettings::SettingsMap&)
{
    return true;
}

class LookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true); // never the real user's settings
        ASSERT_TRUE(dir.isValid());
    }
    // Removed when the test ends, together with the user settings file written under it.
    QTemporaryDir dir;
};

} // namespace

// The cases pin the rule. If the first "shop" in the key starts after its first character, the key
// up to there is kept with that character upper-cased ("abshopcdshop" gives "AbShop"). Otherwise
// only the upper-cased first letter stays, also when the key starts with "shop" ("shopshop" gives
// "SShop"). "Shop" is then appended, so the empty key gives just "Shop".
TEST(LoginTitle, FirstLetterUpperThenUpToShopThenShop)
{
    const std::pair<const char*, const char*> cases[] = {
        {"kolvandemo", "KShop"}, {"kolvanshopdemo", "KolvanShop"},
        {"qorshop", "QorShop"},  {"vuskshop", "VuskShop"},
        {"xshop", "XShop"},      {"shop", "SShop"},
        {"shopshop", "SShop"},   {"abshopcdshop", "AbShop"},
        {"x", "XShop"},          {"", "Shop"},
        {"varuzeroze", "VShop"},
    };
    for (const auto& [key, title] : cases)
        EXPECT_EQ(loginTitleFromKey(QString::fromLatin1(key)), QString::fromLatin1(title)) << key;
    // The generic logo name is the key with ".jpg" appended.
    EXPECT_EQ(genericLogoFileName(QStringLiteral("qorshop")), QStringLiteral("qorshop.jpg"));
}

TEST_F(LookTest, AKeyWithoutARowGetsTheDefaultLook)
{
    const EditionsFile file = EditionsFile::load(shipped);
    const Look look = lookOf(file, QStringLiteral("someothershop"));
    EXPECT_EQ(look.programTitle, QStringLiteral("Kolvan Shop"));
    EXPECT_FALSE(look.programTitleFontSize);
    EXPECT_EQ(look.loginTitle, QStringLiteral("SomeotherShop"));
    EXPECT_EQ(look.loginLogo, LoginLogo::None);
    // A key without a row borrows the update channel of the varuzeroze row, so both URLs are the
    // same.
    EXPECT_EQ(look.update.controlFileUrl, file.updateChannel(QStringLiteral("varuzeroze")).controlFileUrl);
    EXPECT_TRUE(look.update.controlFileUrl.endsWith(QStringLiteral("/updates/varuzeroze.INF")));
    EXPECT_EQ(look.ShopFont, QStringLiteral("Comic Sans MS"));
    EXPECT_EQ(look.DPISize, 96);
    EXPECT_EQ(look.ColorGradientStart, 0);
    EXPECT_EQ(look.ColorStatusStop, 16777215);
    EXPECT_EQ(look.ColorWarningGradientStart, 1647075);
    EXPECT_EQ(look.ColorButton, 536870912);
    EXPECT_EQ(look.ColorButtonHot, 536870912);
    EXPECT_EQ(look.ColorBack, 16777215);
    EXPECT_EQ(look.Header.color, 3621376);
    EXPECT_EQ(look.Header.textColor, TColor::White);
    EXPECT_EQ(look.Selectie.color, 4638371);
    EXPECT_EQ(look.Even.color, 15724527);
    EXPECT_EQ(look.Odd.color, TColor::ThreeDLight);
    EXPECT_EQ(look.Focus.color, 4638371);
    EXPECT_EQ(look.Focus.textColor, TColor::Black);
    // HeaderGroot and OddGroot use 16 pixels while Odd uses 11.
    EXPECT_EQ(look.HeaderGroot.fontPixelSize, 16);
    EXPECT_EQ(look.OddGroot.fontPixelSize, 16);
    EXPECT_EQ(look.Odd.fontPixelSize, 11);
    EXPECT_FALSE(look.customerScope);

    // The demonstration editions look the same.
    const Look demo = lookOf(file, QStringLiteral("kolvandemo"));
    EXPECT_EQ(demo.programTitle, QStringLiteral("Kolvan Shop"));
    EXPECT_EQ(demo.loginTitle, QStringLiteral("KShop"));
    EXPECT_EQ(demo.ColorGradientStart, look.ColorGradientStart);
    EXPECT_EQ(demo.update.controlFileUrl, look.update.controlFileUrl);
}

TEST_F(LookTest, TheEditionsRowThenTheDerivedStyles)
{
    // Only the keys below are set, so every other value falls back to the defaults checked in the
    // test above.
    const EditionsFile file = EditionsFile::parse(R"(
[qorshop]
Title = QOR
TitleFontSize = 24
LoginTitleFontSize = 20
ShopFont = DejaVu Sans
ColorButton = 255
ColorButtonHotText = 65280
ColorGradientStop = 123
StyleOdd = 16777215
StyleHeader = 1000
Logo = builtin:qor
UpdateHost = upd.example.com
[zareridozu2]
LoginTitle = VaruzeRoze 2.0
[jyvshop]
LoginTitle = JYVShop
)",
                                                  QStringLiteral("editions.ini"));
    const Look q = lookOf(file, QStringLiteral("qorshop"));
    EXPECT_EQ(q.programTitle, QStringLiteral("QOR"));
    EXPECT_EQ(q.programTitleFontSize, 24);
    EXPECT_EQ(q.loginTitle, QStringLiteral("QorShop"));
    EXPECT_EQ(q.loginTitleFontSize, 20);
    // "builtin:" marks a built-in logo, and the part after the colon becomes builtInLogo.
    EXPECT_EQ(q.loginLogo, LoginLogo::BuiltIn);
    EXPECT_EQ(q.builtInLogo, QStringLiteral("qor"));
    EXPECT_TRUE(q.customerScope);
    // UpdateHost becomes an https URL of the form host/updates/<key>.INF.
    EXPECT_EQ(q.update.controlFileUrl, QStringLiteral("https://upd.example.com/updates/qorshop.INF"));
    EXPECT_EQ(q.ColorGradientStart, 0); // left at its default
    EXPECT_EQ(q.ColorGradientStop, 123);
    // StyleOdd sets the colour of both Odd and OddGroot, and StyleHeader sets that of HeaderGroot.
    EXPECT_EQ(q.Odd.color, 16777215);
    EXPECT_EQ(q.OddGroot.color, 16777215);
    EXPECT_EQ(q.HeaderGroot.color, 1000);
    EXPECT_EQ(q.Odd.textColor, 255); // odd and even rows write in the button colour
    EXPECT_EQ(q.Even.textColor, 255);
    EXPECT_EQ(q.ShopCaption.textColor, 65280);
    // ColorButtonHotText drives both the shop caption's text and the program title colour.
    EXPECT_EQ(q.programTitleColor, 65280);
    for (const Style* s : {&q.Header, &q.HeaderGroot, &q.BackGround, &q.Selectie, &q.ButtonColor, &q.Odd,
                           &q.Speciaal, &q.OddGroot, &q.Even})
        EXPECT_EQ(s->fontName, QStringLiteral("DejaVu Sans"));
    // Focus and ShopCaption do not take ShopFont and keep an empty font name.
    EXPECT_TRUE(q.Focus.fontName.isEmpty());
    EXPECT_TRUE(q.ShopCaption.fontName.isEmpty());

    const Look z = lookOf(file, QStringLiteral("zareridozu2"));
    EXPECT_EQ(z.loginTitle, QStringLiteral("VaruzeRoze 2.0"));
    // A row without a Logo line gives LoginLogo::Own, while a key with no row at all gives None.
    EXPECT_EQ(z.loginLogo, LoginLogo::Own);
    EXPECT_EQ(lookOf(file, QStringLiteral("jyvshop")).loginTitle, QStringLiteral("JYVShop"));
    EXPECT_TRUE(lookOf(file, QStringLiteral("jyvshop")).customerScope);
    // In the shipped file a key without a row still got a URL; in this file, which has only three
    // rows, it stays empty.
    EXPECT_TRUE(lookOf(file, QStringLiteral("nosuch")).update.controlFileUrl.isEmpty());

    EXPECT_EQ(lookOf(file, QStringLiteral("qorshop"), 144).DPISize, 144);
    // A dpi of 0 means none was given and falls back to 96.
    EXPECT_EQ(lookOf(file, QStringLiteral("qorshop"), 0).DPISize, 96);
}

TEST_F(LookTest, UserOverridesFromASettingsFile)
{
    const EditionsFile file = EditionsFile::load(shipped);
    QSettings user(dir.filePath(QStringLiteral("ZUK/varuzeroze.conf")), QSettings::IniFormat);
    user.setValue(QStringLiteral("ColorStart"), 11);
    user.setValue(QStringLiteral("ColorStop"), QStringLiteral("red")); // not a number: ignored
    user.setValue(QStringLiteral("ColorStatusStart"), true);           // ignored
    // A list is refused as well, and the row's value stays.
    user.setValue(QStringLiteral("ColorStatusStop"), QStringList{QStringLiteral("1"), QStringLiteral("2")});
    user.setValue(QStringLiteral("WarningStart"), -16777194);
    user.setValue(QStringLiteral("WarningStop"), 4294967295LL);
    user.setValue(QStringLiteral("ColorHeader"), 21);
    user.setValue(QStringLiteral("ColorNormal"), 22);
    user.setValue(QStringLiteral("ColorSelectie"), 23);
    user.setValue(QStringLiteral("ShopFont"), QStringLiteral("Noto Sans"));
    user.setValue(QStringLiteral("ColorButton"), 31);
    user.setValue(QStringLiteral("ColorButtonText"), 32);
    user.setValue(QStringLiteral("ColorButtonHotText"), 33);
    user.setValue(QStringLiteral("ColorButtonHot"), 34);
    user.setValue(QStringLiteral("ColorOdd"), 41);
    user.setValue(QStringLiteral("ColorEven"), 42);
    user.setValue(QStringLiteral("ColorSplash"), 43);
    user.setValue(QStringLiteral("ColorButtonBack"), 44);
    user.sync();
    // A second QSettings on the same file reads back what was written to disk. Every value
    // therefore arrives as the INI file stores it, as text, and not as the typed value held by the
    // writer.
    QSettings reread(user.fileName(), QSettings::IniFormat);

    const Look row = lookOf(file, QStringLiteral("varuzeroze"));
    // row is the same key without overrides; it supplies the expected value wherever an override
    // is refused.
    const Look look = lookOf(file, QStringLiteral("varuzeroze"), 0, &reread);
    EXPECT_EQ(look.ColorGradientStart, 11);
    EXPECT_EQ(look.ColorGradientStop, row.ColorGradientStop);
    EXPECT_EQ(look.ColorStatusStart, row.ColorStatusStart);
    EXPECT_EQ(look.ColorStatusStop, row.ColorStatusStop);
    // The user keys differ from the row's: ColorStart feeds ColorGradientStart and WarningStart
    // feeds ColorWarningGradientStart. -16777194 is kept as its 32-bit pattern: 4294967296 −
    // 16777194 = 4278190102, which is 0xFF000016.
    EXPECT_EQ(look.ColorWarningGradientStart, ColorValue(0xFF000016));
    // 4294967295 does not fit a signed 32-bit value and is kept as its bit pattern 0xFFFFFFFF,
    // which reads as -1.
    EXPECT_EQ(look.ColorWarningGradientStop, -1);
    EXPECT_EQ(look.ColorHeading, 21);
    // One user key can feed several fields: ColorHeader sets ColorHeading and both header styles,
    // and ColorNormal sets ColorBack and BackGround.
    EXPECT_EQ(look.Header.color, 21);
    EXPECT_EQ(look.HeaderGroot.color, 21);
    EXPECT_EQ(look.ColorBack, 22);
    EXPECT_EQ(look.BackGround.color, 22);
    EXPECT_EQ(look.ColorSelectie, 23);
    EXPECT_EQ(look.Selectie.color, 23);
    EXPECT_EQ(look.ShopFont, QStringLiteral("Noto Sans"));
    EXPECT_EQ(look.Even.fontName, QStringLiteral("Noto Sans"));
    EXPECT_EQ(look.ColorButton, 31);
    // As with the row, ColorButton also becomes the odd rows' text colour, and ColorButtonHotText
    // becomes the shop caption's.
    EXPECT_EQ(look.Odd.textColor, 31);
    EXPECT_EQ(look.ColorButtonText, 32);
    EXPECT_EQ(look.ColorButtonHotText, 33);
    EXPECT_EQ(look.ShopCaption.textColor, 33);
    EXPECT_EQ(look.ColorButtonHot, 34);
    EXPECT_EQ(look.Odd.color, 41);
    EXPECT_EQ(look.OddGroot.color, 41);
    EXPECT_EQ(look.Even.color, 42);
    EXPECT_EQ(look.ColorSplash, 43);
    EXPECT_EQ(look.ColorButtonBack, 44);
    // The row's values the user did not override stay.
    EXPECT_EQ(look.programTitle, row.programTitle);
    EXPECT_EQ(look.Speciaal.color, TColor::White);
}

TEST_F(LookTest, ATypedStoreIgnoresValuesOfTheWrongType)
{
    // The format's read function is readTyped, so QSettings gets the typed map instead of parsing
    // the file.
    const QSettings::Format typed =
        QSettings::registerFormat(QStringLiteral("zuktyped"), readTyped, writeTyped);
    // Only ColorStop holds a value of a fitting type. The text "12", the fraction, the number
    // given for a font and the value past 32 bits are all refused, so the defaults below remain.
    typedValues = {
        {QStringLiteral("ColorStart"), QStringLiteral("12")}, // text where a number belongs
        {QStringLiteral("ColorStop"), 13},
        {QStringLiteral("ColorEven"), 1.5},
        {QStringLiteral("ShopFont"), 7}, // a number where a text belongs
        {QStringLiteral("ColorOdd"), QVariant(qulonglong(1) << 40)},
    };
    const QString name = dir.filePath(QStringLiteral("typed.zuktyped"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x"); // an empty file is not read
    f.close();
    QSettings store(name, typed);

    // The editions file is empty, so every value not taken from the store is a default.
    const EditionsFile file = EditionsFile::parse("", QStringLiteral("editions.ini"));
    const Look look = lookOf(file, QStringLiteral("x"), 0, &store);
    EXPECT_EQ(look.ColorGradientStart, 0);
    EXPECT_EQ(look.ColorGradientStop, 13);
    EXPECT_EQ(look.Even.color, 15724527);
    EXPECT_EQ(look.ShopFont, QStringLiteral("Comic Sans MS"));
    EXPECT_EQ(look.Odd.color, TColor::ThreeDLight);
}

// A colour value keeps red in its low byte, green in the next and blue in the third: 1647075 is
// 0x1921E3, giving red 0xE3 = 227, green 0x21 = 33 and blue 0x19 = 25. Named TColor values are
// looked up in the palette's active group instead of being read as bytes, and Default and None
// give an invalid QColor.
TEST(ColorValue, LowByteRedAndPlatformColours)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Midlight, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(4, 5, 6));
    EXPECT_EQ(toQColor(255, palette), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(1647075, palette), QColor(227, 33, 25));
    EXPECT_EQ(toQColor(3621376, palette), QColor(0, 66, 55));
    EXPECT_EQ(toQColor(TColor::White, palette), QColor(255, 255, 255));
    // ThreeDLight comes from the Midlight role and ButtonFace from the Button role, which is why
    // the palette sets those two.
    EXPECT_EQ(toQColor(TColor::ThreeDLight, palette), QColor(1, 2, 3));
    EXPECT_EQ(toQColor(TColor::ButtonFace, palette), QColor(4, 5, 6));
    EXPECT_FALSE(toQColor(TColor::Default, palette).isValid());
    EXPECT_FALSE(toQColor(TColor::None, palette).isValid());
}
