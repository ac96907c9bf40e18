// What an approved request puts into its product rows: the weight and the price converted, the
// texts held to their product columns, and the refusals that name the row.

#include "catalogue/core/RequestApprovalValues.h"

#include <gtest/gtest.h>

using namespace zuk::catalogue;

namespace {

// Returns the value paired with the first column named name, searching in order; an absent column
// gives an invalid QVariant, which the tests read through isValid() to prove that a column is not
// written at all.
QVariant columnOf(const ProductColumns& columns, const QString& name)
{
    for (const auto& [column, value] : columns)
        if (column == name)
            return value;
    return QVariant();
}

// Builds a request in which every row holds "x", so that no mandatory check refuses it, then gives
// weight and price values that convert; each test changes only the row it is about.
RequestValues filledRows()
{
    RequestValues rows;
    for (const RequestRowInfo& info : requestRows())
        rows.insert(info.row, QStringLiteral("x"));
    rows[RequestRow::Weight] = QStringLiteral("250");
    // The price is held as a number, not as text; priceText turns 0.85 into "0.8500", the value
    // the update list carries.
    rows[RequestRow::Price] = 0.85;
    return rows;
}

TEST(RequestApprovalValues, WeightIsConvertedOrRefused)
{
    struct Case
    {
        const char* typed;
        std::optional<double> grams;
    };
    // Comma and point both serve as the decimal separator and surrounding blanks are dropped; an
    // empty or blank weight is 0 rather than a refusal, while a unit, a second separator,
    // grouping, a minus sign and 1000000 are refused, and 999999.9999 still passes.
    const Case cases[] = {
        {"250", 250.0},
        {"0,25", 0.25},
        {"0.25", 0.25},
        {"  12,5 \t", 12.5},
        {"", 0.0},
        {"   ", 0.0},
        {"250 g", std::nullopt},
        {"1.5.2", std::nullopt},
        {"1,000.5", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"1000000", std::nullopt},
        {"999999.9999", 999999.9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<double> got = parseWeight(QString::fromLatin1(c.typed));
        // ASSERT ends this case before *c.grams is read when only one side has a value.
        ASSERT_EQ(got.has_value(), c.grams.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.grams);
        }
    }
}

TEST(RequestApprovalValues, PriceIsTextWithAPointAndFourDecimals)
{
    EXPECT_EQ(priceText(0.85), "0.8500");
    EXPECT_EQ(priceText(0), "0.0000");
    // Rounded, not cut: the fifth decimal 8 in 1234.56789 lifts the fourth decimal from 8 to 9.
    EXPECT_EQ(priceText(1234.56789), "1234.5679");
}

TEST(RequestApprovalValues, RefusalsNameTheRow)
{
    RequestValues rows = filledRows();
    rows[RequestRow::Weight] = QStringLiteral("250 g");
    ApprovedProductCheck c = approvedProduct(rows);
    EXPECT_FALSE(c.product);
    EXPECT_TRUE(c.refusal.contains("\"Weight (in grams)*\"")) << c.refusal.toStdString();

    rows = filledRows();
    // 256 characters are more than the supplier column takes, so the refusal must name that row by
    // its caption.
    rows[RequestRow::Supplier] = QString(256, QChar(u's'));
    c = approvedProduct(rows);
    EXPECT_FALSE(c.product);
    EXPECT_TRUE(c.refusal.contains("\"Supplier & Contact details*\"")) << c.refusal.toStdString();

    // 64 characters fit the product name, also when they are not ASCII; 65 do not.
    rows = filledRows();
    // 64 copies of é are 128 bytes in UTF-8 yet still pass, so the name limit counts characters.
    rows[RequestRow::ProductName] = QString(64, QChar(u'é'));
    EXPECT_TRUE(approvedProduct(rows).product);
    rows[RequestRow::ProductName] = QString(65, QChar(u'a'));
    EXPECT_TRUE(approvedProduct(rows).refusal.contains("\"Product Name*\""));

    // The specifications go into a TEXT column, counted in bytes.
    rows = filledRows();
    // 32768 two-byte characters make 65536 bytes in UTF-8, one more than a TEXT column holds.
    rows[RequestRow::Specifications] = QString(32768, QChar(u'é'));
    EXPECT_TRUE(approvedProduct(rows).refusal.contains("Specifications/Content/Details"));
}

TEST(RequestApprovalValues, ColumnsOfBothGroups)
{
    RequestValues rows = filledRows();
    // The blanks and the comma are handled as parseWeight handles them, and the weight is then
    // written with four decimals, as "0.2500".
    rows[RequestRow::Weight] = QStringLiteral(" 0,25 ");
    rows[RequestRow::CardBoxSize] = QStringLiteral("40x30x20");
    rows[RequestRow::PalletWeight] = QStringLiteral("300");
    rows[RequestRow::PalletSize] = QStringLiteral("120x80");
    const ApprovedProductCheck c = approvedProduct(rows);
    ASSERT_TRUE(c.product) << c.refusal.toStdString();
    EXPECT_EQ(columnOf(c.product->insert, "product_weight").toString(), "0.2500");
    EXPECT_EQ(columnOf(c.product->insert, "product_publish").toString(), "Y");
    EXPECT_EQ(columnOf(c.product->insert, "product_lwh_uom").toString(), "0");
    EXPECT_EQ(columnOf(c.product->insert, "attribute").toString(), " ");
    EXPECT_FALSE(columnOf(c.product->update, "attribute").isValid()); // the writer empties it
    EXPECT_EQ(columnOf(c.product->update, "vrijveld1").toString(), "0.8500");
    EXPECT_EQ(columnOf(c.product->update, "vrijveld5").toString(), "40x30x20");
    EXPECT_EQ(columnOf(c.product->update, "vrijveld7").toString(), "300");
    EXPECT_EQ(columnOf(c.product->update, "vrijveld8").toString(), "120x80");
    // A column the approval does not fill is left out of the insert list rather than given an
    // empty value.
    EXPECT_FALSE(columnOf(c.product->insert, "product_thumb_image").isValid());
    EXPECT_EQ(c.product->price, "0.8500");
}

} // namespace
