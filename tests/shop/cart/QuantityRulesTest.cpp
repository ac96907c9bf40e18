/*
 * Tests the pure quantity rules, the into-cart refusal and the search filter. The rules cover the
 * plus and minus buttons, typed quantities with their messages, and the search filter that
 * selectionFilter builds. Each test walks a table of cases through the functions and compares each
 * result with the expected one, naming the failing case in the message. The filter test checks
 * both the bound values and the SQL text of the returned db::Condition.
 */
#include "shop/core/QuantityRules.h"

#include "shop/core/SelectionStatement.h"

#include <gtest/gtest.h>

using namespace zuk::shop;

namespace {

enum class Op
{
    Increase,
    Decrease
};

// One button press: the three numbers go to quantity::increase or quantity::decrease in the order
// q, pu, av, and stockBound is passed only to increase.
struct ButtonCase
{
    Op op;
    qint64 q, pu, av;
    bool stockBound;
    qint64 expected;
};

} // namespace

TEST(QuantityButtons, WorkedExamplesAndLimits)
{
    // Worked example for the non-stock-bound row (20, pu 6, av 20): one unit past stock gives 26.
    // That is not a multiple of 6, so it goes up to 30. With pu 0 or -2 the unit is 1, so 3
    // becomes 4 or 2.
    const ButtonCase cases[] = {
        // pu 6, av 20
        {Op::Increase, 0, 6, 20, true, 6},
        {Op::Increase, 18, 6, 20, true, 20}, // limited by stock
        {Op::Increase, 20, 6, 20, true, 20}, // at stock it stays
        {Op::Decrease, 20, 6, 20, true, 18}, // 14, rounded up to the next multiple
        {Op::Decrease, 18, 6, 20, true, 12},
        {Op::Decrease, 6, 6, 20, true, 0},
        {Op::Decrease, 0, 6, 20, true, 0},
        // av 4
        {Op::Increase, 0, 6, 4, true, 4},
        {Op::Increase, 4, 6, 4, true, 4},
        {Op::Decrease, 4, 6, 4, true, 0},
        // a packaging unit below 1 counts as 1
        {Op::Increase, 3, 0, 20, true, 4},
        {Op::Increase, 3, -2, 20, true, 4},
        {Op::Decrease, 3, 0, 20, true, 2},
        // not bound by stock: one more packaging unit beyond the stock
        {Op::Increase, 20, 6, 20, false, 26 + 4}, // 26 is no multiple of 6: up to 30
        {Op::Increase, 24, 6, 20, false, 30},
        {Op::Increase, 0, 6, 4, false, 6},
    };
    for (const ButtonCase& c : cases) {
        // quantity::decrease takes no stockBound, so that field has no effect on Decrease rows.
        const qint64 got = c.op == Op::Increase ? quantity::increase(c.q, c.pu, c.av, c.stockBound)
                                                : quantity::decrease(c.q, c.pu, c.av);
        EXPECT_EQ(got, c.expected) << (c.op == Op::Increase ? "increase " : "decrease ") << c.q << " pu "
                                   << c.pu << " av " << c.av << (c.stockBound ? "" : " (no stock)");
    }
}

// Typed text is parsed, rounded and checked. "7" with pu 6 rounds up to 12 with one message. "25"
// above stock 20 yields 6 with the stock message. Empty, blank-padded or unparsable text gives 0
// or the number without any message.
TEST(QuantityTyped, WorkedExamplesWithTheirMessages)
{
    struct Case
    {
        QString text;
        qint64 pu, av;
        bool stockBound;
        qint64 value;
        QStringList messages;
    };
    const Case cases[] = {
        {"7", 6, 20, true, 12, {quantity::kRoundedToPackaging}},
        {"20", 6, 20, true, 20, {}},
        {"25", 6, 20, true, 6, {quantity::kExceedsStock}},
        {"-3", 6, 20, true, 0, {quantity::kNotNegative}},
        {"25", 6, 20, false, 30, {quantity::kRoundedToPackaging}},
        {"", 6, 20, true, 0, {}},
        {" 12 ", 6, 20, true, 12, {}},
        {"abc", 6, 20, true, 0, {}},
        {"5", 0, 20, true, 5, {}}, // packaging unit 0 counts as 1: no division by zero
    };
    for (const Case& c : cases) {
        const quantity::Typed t = quantity::typed(c.text, c.pu, c.av, c.stockBound);
        EXPECT_EQ(t.value, c.value) << c.text.toStdString();
        EXPECT_EQ(t.messages, c.messages) << c.text.toStdString();
    }
}

// A refusal text comes back only when the request is above stock and the product is stock-bound;
// otherwise the text is empty.
TEST(QuantityIntoCart, RefusedAboveStockUnlessNotStockBound)
{
    EXPECT_EQ(quantity::intoCartRefusal(21, 20, true), quantity::kRequestExceedsStock);
    EXPECT_TRUE(quantity::intoCartRefusal(20, 20, true).isEmpty());
    EXPECT_TRUE(quantity::intoCartRefusal(25, 20, false).isEmpty());
}

TEST(SelectionFilter, WordsCategoryAndStock)
{
    // Runs of blanks separate words; leading and trailing blanks produce no empty words.
    EXPECT_EQ(searchWords("  red   big box "), (QStringList{"red", "big", "box"}));
    EXPECT_TRUE(searchWords("   ").isEmpty());

    const db::Condition none = selectionFilter({}, {});
    EXPECT_TRUE(none.sql.isEmpty());

    // Each word becomes its own bound value named word0, word1 and so on. The value is wrapped in
    // % on both sides, with a literal % or _ escaped by a backslash so LIKE matches it as typed.
    const db::Condition c = selectionFilter({" 50%  a_b ", 7, true}, {});
    EXPECT_EQ(c.values.value("word0").toString(), "%50\\%%");
    EXPECT_EQ(c.values.value("word1").toString(), "%a\\_b%");
    EXPECT_EQ(c.values.value("category").toInt(), 7);
    EXPECT_TRUE(c.sql.contains("(product_in_stock > 0)"));
    EXPECT_FALSE(c.sql.contains("50")) << "words are bound, never in the text";

    // The quick-list form has no category link: the category is left out, its own condition kept.
    const db::Condition q = selectionFilter({"", 7, false}, SelectionMode{12});
    EXPECT_FALSE(q.values.contains("category"));
    EXPECT_EQ(q.sql, "Active=1");
}
