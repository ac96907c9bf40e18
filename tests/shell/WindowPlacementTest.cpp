/*
 * Tests openingPlace, which picks the window's normal rectangle and maximised flag from a design
 * size, the available screen area and an optional remembered place. It also tests rememberPlace
 * and rememberedPlace, which keep that place under MainWindow keys in each edition's own settings
 * file and return nothing when the stored values are incomplete or not numbers.
 */
#include "shell/WindowPlacement.h"

#include "sys/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

TEST(WindowPlacement, OpensWithinTheAvailableAreaMaximisedWhenTheDesignDoesNotFit)
{
    // Traced from the cases, a design that fits opens at the area's top-left. When either side is
    // too big, as 800 is against heights of 720 or 773, the normal rectangle is the whole area and
    // the window is maximised.
    const QSize design(1240, 800);
    const std::optional<WindowPlace> none;
    const struct
    {
        const char* what;
        QRect available;
        std::optional<WindowPlace> remembered;
        WindowPlace expected;
    } cases[] = {
        {"full HD at 100 %", {0, 0, 1920, 1050}, none, {{0, 0, 1240, 800}, false}},
        {"below a top panel", {0, 32, 1920, 1018}, none, {{0, 32, 1240, 800}, false}},
        {"full HD at 150 %", {0, 0, 1280, 720}, none, {{0, 0, 1280, 720}, true}},
        {"1280 x 800 less a panel", {0, 0, 1280, 773}, none, {{0, 0, 1280, 773}, true}},
        {"kept, and still fits",
         {0, 0, 1920, 1050},
         WindowPlace{{300, 100, 1000, 700}, false},
         {{300, 100, 1000, 700}, false}},
        {"kept where a second screen was: moved back",
         {0, 0, 1920, 1050},
         WindowPlace{{2400, 900, 1000, 700}, false},
         {{920, 350, 1000, 700}, false}},
        {"kept maximised",
         {0, 0, 1920, 1050},
         WindowPlace{{10, 10, 1000, 700}, true},
         {{10, 10, 1000, 700}, true}},
        {"kept on a larger screen than now",
         {0, 0, 1280, 720},
         WindowPlace{{0, 0, 1600, 1000}, false},
         {{0, 0, 1280, 720}, true}},
    };
    for (const auto& c : cases) {
        const WindowPlace p = openingPlace(design, c.available, c.remembered);
        EXPECT_EQ(p.normal, c.expected.normal) << c.what;
        EXPECT_EQ(p.maximised, c.expected.maximised) << c.what;
        // Whatever was kept, the window lies inside the area.
        EXPECT_TRUE(c.available.contains(p.normal)) << c.what;
    }
}

TEST(WindowPlacement, ThePlaceIsKeptPerEditionAndAPartOneIsNone)
{
    QTemporaryDir dir;
    // Each edition gets its own .conf file in the temporary folder, opened in INI format.
    auto store = [&](const char* edition) {
        return sys::Settings(std::make_unique<QSettings>(dir.filePath(QString::fromLatin1(edition) + ".conf"),
                                                         QSettings::IniFormat));
    };
    {
        sys::Settings demo = store("kolvandemo");
        EXPECT_FALSE(rememberedPlace(demo));
        rememberPlace(demo, {{40, 30, 1100, 700}, true});
    }
    sys::Settings demo = store("kolvandemo");
    const auto kept = rememberedPlace(demo);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->normal, QRect(40, 30, 1100, 700));
    EXPECT_TRUE(kept->maximised);
    sys::Settings other = store("varuzeroze");
    EXPECT_FALSE(rememberedPlace(other));

    // A hand-edited file with a size that no window has, or without its width, keeps nothing.
    other.setValue("MainWindow/Left", 0);
    other.setValue("MainWindow/Top", 0);
    other.setValue("MainWindow/Height", 700);
    // Left, Top and Height alone are not a place; the missing Width makes rememberedPlace return
    // nothing.
    EXPECT_FALSE(rememberedPlace(other));
    other.setValue("MainWindow/Width", "wide");
    // A width that is not a number also returns nothing rather than a zero-width window.
    EXPECT_FALSE(rememberedPlace(other));
}
