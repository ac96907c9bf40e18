/*
 * Checks the typed getters of sys::Settings over an INI file: a value of the wrong type, out of
 * range or missing gives the default passed in. Values are written through one Settings object and
 * read back through a second on the same file, where they come back as text parsed from the file.
 */
#include "sys/Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<QSettings> iniAt(const QString& path)
{
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

TEST(SettingsTest, AValueOfTheWrongTypeReadsAsTheDefault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("user.ini");
    {
        sys::Settings s(iniAt(path));
        s.setValue("ColorOdd", 15724527);
        s.setValue("ShopFont", "DejaVu Sans");
        s.setValue("Broken", "not a number");
        s.setValue("Big", "99999999999");
        s.setValue("Flag", true);
        // Before the file is read again the value keeps its type: a number is not a text.
        EXPECT_EQ(s.stringValue("ColorOdd", "dflt"), "dflt");
        EXPECT_EQ(s.intValue("ShopFont", 7), 7);
        EXPECT_TRUE(s.boolValue("Flag", false));
    }

    sys::Settings s(iniAt(path));
    EXPECT_EQ(s.intValue("ColorOdd", 0), 15724527);
    EXPECT_EQ(s.intValue("Broken", 42), 42);
    // 99999999999 exceeds the int maximum 2147483647, so intValue falls back to 42 while
    // int64Value reads it.
    EXPECT_EQ(s.intValue("Big", 42), 42) << "out of range for int";
    EXPECT_EQ(s.int64Value("Big", 42), 99999999999LL);
    EXPECT_EQ(s.intValue("Missing", -1), -1);
    EXPECT_EQ(s.stringValue("ShopFont", "x"), "DejaVu Sans");
    EXPECT_TRUE(s.boolValue("Flag", false));
    EXPECT_FALSE(s.boolValue("ShopFont", false));

    s.remove("ColorOdd");
    EXPECT_FALSE(s.contains("ColorOdd"));
    EXPECT_EQ(s.intValue("ColorOdd", 3), 3);
}

} // namespace
