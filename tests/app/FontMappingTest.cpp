// The Windows families the looks and documents name resolve to their free stand-ins with every
// font of the machine installed, also where fontconfig's own aliases for them are not in force
// (with the Ghostscript fonts installed, fontconfig then takes a calligraphic face for
// "Comic Sans MS").

#include "shell/Edition.h"
#include "shell/Look.h"
#include "shell/LookWidgets.h"
#include "ui/FontSubstitutes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// Every font of the machine, and the system's rules except those that alias the Windows families.
bool writeFontconfig(const QString& dir)
{
    QFile conf(dir + "/fonts.conf");
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                      "<dir>/usr/share/fonts</dir>\n<dir>/usr/local/share/fonts</dir>\n<cachedir>" +
                      QFile::encodeName(dir) + "/cache</cachedir>\n";
    const QDir rules(QStringLiteral("/etc/fonts/conf.d"));
    for (const QString& name : rules.entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name)) {
        if (name.contains(QLatin1String("metric-aliases")) || name.contains(QLatin1String("comic")))
            continue;
        text += "<include ignore_missing=\"yes\">" + QFile::encodeName(rules.filePath(name)) + "</include>\n";
    }
    text += "</fontconfig>\n";
    return conf.write(text) == text.size();
}

QString resolved(const QString& family, int pixelSize)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    return QFontInfo(f).family();
}

} // namespace

TEST(FontMapping, WindowsFamiliesResolveToTheirMetricCompatibleStandIns)
{
    // Before the table is in force the fixture shows the fault: no Comic Neue for Comic Sans MS.
    const QString unmapped = resolved(QStringLiteral("Comic Sans MS"), 23);
    ASSERT_NE(unmapped, QStringLiteral("Comic Neue")) << "fontconfig aliases the family itself here";

    ui::installFontSubstitutes();
    const struct
    {
        const char* asked;
        const char* standIn;
    } cases[] = {
        {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"}, {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},         {"Comic Sans MS", "Comic Neue"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QFontDatabase::hasFamily(QLatin1String(c.standIn))) << c.standIn << " is not installed";
        for (int size : {11, 16})
            EXPECT_EQ(resolved(QLatin1String(c.asked), size), QLatin1String(c.standIn))
                << c.asked << " " << size;
    }
}

TEST(FontMapping, TheShopFontOfTheDefaultLookIsComicNeueOnEveryControl)
{
    ui::installFontSubstitutes();
    // An edition without a font of its own keeps the built-in "Comic Sans MS".
    const Look look = Look::build(Edition{}, UpdateChannel{}, 96, nullptr);
    ASSERT_EQ(look.ShopFont, QStringLiteral("Comic Sans MS"));
    QLabel label(QStringLiteral("Back (F5)"));
    applyLabelLook(label, look);
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("Comic Neue"));
    for (const Style* style : {&look.Header, &look.Odd, &look.Even, &look.Selectie})
        EXPECT_EQ(QFontInfo(Look::fontOf(*style)).family(), QStringLiteral("Comic Neue"));
}

int main(int argc, char** argv)
{
    // Fontconfig reads its rules once, when the application's font database first starts.
    QTemporaryDir dir;
    if (!dir.isValid() || !writeFontconfig(dir.path()))
        return 2;
    qputenv("FONTCONFIG_FILE", QFile::encodeName(dir.filePath("fonts.conf")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
