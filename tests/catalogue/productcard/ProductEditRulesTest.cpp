// The product editor's conversions: typed numbers for their columns, and a loaded picture as it is
// stored.

#include "catalogue/core/ProductEditStore.h"
#include "catalogue/core/ProductPicture.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace zuk::catalogue;

// decimalValue gives nullopt when the text is refused, a null QVariant when it is blank, and
// otherwise the number as text: a comma becomes the point, and leading zeros, trailing zeros and
// the minus of zero are dropped, so "012.5000" gives "12.5" and ".5" gives "0.5". Past six whole
// digits or four decimals, a lone sign or point, an exponent or a letter, it refuses.
TEST(ProductEditRules, TypedDecimalsConvertForTheirColumnOrAreRefused)
{
    const struct
    {
        const char* typed;
        int whole, fraction;
        std::optional<QVariant> expected;
    } cases[] = {
        {"", 6, 4, QVariant()}, // empty: NULL
        {"  ", 6, 4, QVariant()},
        {"12", 6, 4, QVariant("12")},
        {"12,5", 6, 4, QVariant("12.5")}, // a comma is the point
        {"012.5000", 6, 4, QVariant("12.5")},
        {"-0.25", 6, 4, QVariant("-0.25")},
        {"-0", 6, 4, QVariant("0")},
        {".5", 6, 4, QVariant("0.5")},
        {"999999.9999", 6, 4, QVariant("999999.9999")},
        {"1000000", 6, 4, std::nullopt}, // does not fit
        {"1.23456", 6, 4, std::nullopt},
        {"-", 6, 4, std::nullopt},
        {".", 6, 4, std::nullopt},
        {"1e3", 6, 4, std::nullopt},
        {"12a", 6, 4, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimalValue(QString::fromLatin1(c.typed), c.whole, c.fraction), c.expected) << c.typed;

    // Whole numbers are trimmed and must fit in 32-bit signed: -2147483648 fits, 2147483648 does
    // not, and a fraction is refused.
    EXPECT_EQ(wholeNumberValue(""), QVariant());
    EXPECT_EQ(wholeNumberValue(" 42 "), QVariant(qint64(42)));
    EXPECT_EQ(wholeNumberValue("-2147483648"), QVariant(qint64(-2147483648LL)));
    EXPECT_EQ(wholeNumberValue("2147483648"), std::nullopt); // past the column
    EXPECT_EQ(wholeNumberValue("4.5"), std::nullopt);
}

// The width is source width times 300 over source height, cut, not rounded, and never under 1:
// 100x50 gives 600, and 1x2000 gives 0.15, raised to 1.
TEST(ProductEditRules, PicturesAreStoredThreeHundredHighAsJpeg)
{
    const struct
    {
        QSize source, stored;
    } cases[] = {
        {{1000, 600}, {500, 300}}, {{1000, 700}, {428, 300}}, // 428.57 cut, not rounded
        {{300, 300}, {300, 300}},  {{100, 50}, {600, 300}},
        {{1, 2000}, {1, 300}}, // never narrower than a pixel
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storedPictureSize(c.source), c.stored) << c.source.width() << "x" << c.source.height();
        // A one-colour indexed image checks that storedPicture converts whatever the source
        // format.
        QImage source(c.source, QImage::Format_Indexed8); // not 32 bits per pixel
        source.setColorCount(1);
        source.setColor(0, qRgb(20, 120, 200));
        source.fill(0);
        const QByteArray stored = storedPicture(source);
        ASSERT_TRUE(stored.startsWith("\xff\xd8")) << "JPEG data";
        const QImage back = QImage::fromData(stored, "JPEG");
        EXPECT_EQ(back.size(), c.stored);
        const QColor middle = back.pixelColor(back.width() / 2, back.height() / 2);
        // JPEG is lossy, so the blue is compared with a margin of 12.
        EXPECT_NEAR(middle.blue(), 200, 12);
    }
    // A null image gives empty data, not a JPEG.
    EXPECT_TRUE(storedPicture(QImage()).isEmpty());
}
