/*
 * Checks `formatNumber` against number pictures and `formatValue` against values of several kinds.
 * Each case gives a value, a picture, a locale and the expected text.
 */
#include "db/DisplayFormat.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace db;

TEST(DisplayFormat, NumberPictures)
{
    const QLocale c = QLocale::c();
    const QLocale nl(QLocale::Dutch, QLocale::Netherlands);
    // In a picture, `;` separates the positive, negative and zero sections. With only two
    // sections, zero uses the first (`€ 0.00`). A `,` turns on grouping, `0` forces a digit, `#`
    // drops it, and quoted text is copied as it is.
    struct Case
    {
        double value;
        const char* format;
        const QLocale& locale;
        const char* expected;
    } cases[] = {
        {1234.5, "€ ,0.00;€ -,0.00", c, "€ 1,234.50"},
        {-1234.5, "€ ,0.00;€ -,0.00", c, "€ -1,234.50"},
        {0, "€ ,0.00;€ -,0.00", c, "€ 0.00"},
        {1234567.891, "€ ,0.00;€ -,0.00", nl, "€ 1.234.567,89"},
        {1234.5, " ,0; -,0", c, " 1,235"},
        {-12, " ,0; -,0", c, " -12"},
        {-12, "0.0", c, "-12.0"},
        {3.14159, "0.##", c, "3.14"},
        {3.1, "0.##", c, "3.1"},
        {3, "#.##", c, "3"},
        {0.5, "#.00", c, ".50"},
        {7, "000", c, "007"},
        {5, "0 'pcs'", c, "5 pcs"},
        {0, "0;-0;'none'", c, "none"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(formatNumber(k.value, QString::fromUtf8(k.format), k.locale), QString::fromUtf8(k.expected))
            << k.format << " " << k.value;
}

TEST(DisplayFormat, ValuesByKind)
{
    // A null value gives an empty string whatever the picture, and text that is no number passes
    // unchanged.
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("0.00")), QString());
    EXPECT_EQ(formatValue(QVariant::fromValue<qint64>(1500), QStringLiteral(",0"), QLocale::c()),
              QStringLiteral("1,500"));
    EXPECT_EQ(formatValue(QDate(2024, 3, 9), QStringLiteral("dd-MM-yyyy")), QStringLiteral("09-03-2024"));
    EXPECT_EQ(formatValue(QStringLiteral("text"), QStringLiteral("0.00")), QStringLiteral("text"));
}
