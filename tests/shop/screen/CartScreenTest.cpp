// The shop's cart column: moves with their stock dialog, merges, "Next", "Clear Item", saving.

#include "ShopScreenFixture.h"
#include "shell/Session.h"
#include "shell/WorkTabPage.h"
#include "shop/TdlgMoveToQuickList.h"
#include "shop/core/QuickListRules.h"
#include "shop/core/ShoppingCart.h"
#include "shop/core/StockCheck.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace zuk;
using namespace zuk::test;

namespace {

// Test fixture for the cart column: three products in one category, plus a helper that changes the
// region's minimum order while the shop is running.
class ShopCart : public ShopScreenTest
{
protected:
    // The numbers passed here are what the tests rely on: 8 of MANY make a cart line worth 80.0,
    // an amended FOUR line holds 4 worth 10.0, and NEG has stock below zero.
    void addRows() override
    {
        const int category = addCategory(QStringLiteral("All"), region);
        addProduct(QStringLiteral("FOUR"), region, 4, 2.5, {.categoryId = category});
        addProduct(QStringLiteral("MANY"), region, 100, 10.0, {.categoryId = category});
        addProduct(QStringLiteral("NEG"), region, -3, 1.0, {.categoryId = category});
    }
    // Writes the minimum, with a fixed cost of 7.5, to the region's parameter row. It then
    // refreshes and re-locates the dataset before pointing the session at that row, so a running
    // shop reads the new figure without logging in again.
    void setMinimumOrder(double amount)
    {
        tdb().exec("UPDATE jos_zuk_parameters SET minimumorder = ?, minimumorderkost = 7.5 WHERE ID = ?",
                   {amount, region});
        data->dbParameters.refresh();
        data->dbParameters.locate(QStringLiteral("ID"), region);
        zuk::session().setSettingsRow(region); // the row a login in that region takes
    }
};

// Two moves of MANY, 5 and then 3, must end as one line of 8 × 10.0 = 80.0, not two lines. After
// each move the selection drops back to 0, and the total label shows the formatted cart total.
TEST_F(ShopCart, MoveWithEnoughStockMergesTwiceIntoOneLine)
{
    login();
    openShop();
    select("MANY", 5);
    shop->AddToShoppingCart();
    select("MANY", 3);
    shop->AddToShoppingCart();
    EXPECT_EQ(cartLine("MANY"), std::make_pair(qint64(8), 80.0));
    EXPECT_EQ(cartLines(), 1);
    EXPECT_EQ(selected("MANY"), 0);
    EXPECT_EQ(shop->lblSelectedQuantity->text(), "0");
    EXPECT_EQ(shop->lblTotal->text(),
              "Total value : " + shop::formatEuro(80.0, zuk::session().formats().locale));
    EXPECT_EQ(data->dbShoppingCart.recordCount(), 1);
}

// Each case asks for 10 of FOUR (stock 4), 2 of MANY (stock 100) and 5 of NEG (negative stock).
// The answer to the stock dialog decides what reaches the cart.
TEST_F(ShopCart, ShortStockAnswersDeleteChangeAndCancel)
{
    login();
    openShop();
    const struct
    {
        int answer;
        qint64 four; // the cart line of FOUR afterwards, -1: none
        qint64 neg;
        qint64 selectedAfter;
    } cases[] = {
        {mrReturn, -1, -1, 10},
        {mrDeleteShort, -1, -1, 0},
        {mrAmend, 4, -1, 0}, // negative stock moves nothing, never a negative line
    };
    // Every pass starts with an empty cart and fresh selections, so each answer is judged on its
    // own.
    for (const auto& c : cases) {
        tdb().exec("DELETE FROM jos_zuk_shoppingcart");
        store("FOUR", 10);
        store("MANY", 2);
        store("NEG", 5);
        DialogResponder answers;
        answers.expect("dlgInsufficientStock", c.answer);
        shop->AddToShoppingCart();
        EXPECT_EQ(cartLine("FOUR").first, c.four) << c.answer;
        EXPECT_EQ(cartLine("NEG").first, c.neg) << c.answer;
        // MANY has enough stock, so it reaches the cart with every answer except mrReturn, which
        // moves nothing.
        EXPECT_EQ(cartLine("MANY").first, c.answer == mrReturn ? -1 : 2) << c.answer;
        EXPECT_EQ(selected("FOUR"), c.selectedAfter) << c.answer;
        // Only FOUR and NEG are short, so two rows are listed as out of stock whatever the answer.
        EXPECT_EQ(data->OutOfStock.recordCount(), 2);
        // Clears the selection table directly and recalculates, so the next case's store calls
        // start from zero.
        data->MyConnection.execText(QStringLiteral("UPDATE userselection SET quantity = 0"));
        shop->CalculateQuantities(false);
    }
}

// A cart of 8 × 10.0 = 80 lies below a minimum of 100, so "Next" asks. Yes stays in the shop and
// No opens the address screen. At a minimum of exactly 80 nothing is asked.
TEST_F(ShopCart, NextBelowMinimumAsksAndEachAnswer)
{
    login();
    openShop();
    setMinimumOrder(100);
    select("MANY", 8);
    shop->AddToShoppingCart();
    {
        DialogResponder answers;
        answers.expect("dlgYesNo", mrYes); // "Continue Shopping"
        shop->CheckShoppingCart();
        ASSERT_EQ(answers.shown().size(), 1);
        // The expected text is built from the same 100 and 7.5 that setMinimumOrder wrote.
        EXPECT_EQ(answers.texts().first(),
                  shop::minimumOrderQuestion({100, 7.5}, zuk::session().formats().locale));
    }
    EXPECT_TRUE(opened.isEmpty());
    {
        DialogResponder answers;
        answers.expect("dlgYesNo", mrNo); // "Proceed"
        shop->CheckShoppingCart();
    }
    EXPECT_EQ(opened, QStringList({"TfrmAddresses"}));
    // Exactly the minimum: no question.
    setMinimumOrder(80);
    // Brings the shop to the front first, so the check below can see the address tab take over.
    tabs->setCurrentIndex(0);
    ASSERT_EQ(tabs->activeFrame(), shop);
    shop->CheckShoppingCart();
    EXPECT_NE(tabs->activeFrame(), shop); // the open address tab came to the front
}

// A cart line of 10 FOUR is written straight into the table, beyond the stock of 4. The shop is
// then told the data changed, so "Next" meets the shortage.
TEST_F(ShopCart, NextShortStockAndEmptyCart)
{
    login();
    openShop();
    tdb().exec(
        "INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, line_price) "
        "VALUES (?, 'FOUR', 'Four', 10, 2.5, 25)",
        {user});
    shop->CartViewDataControllerDataChanged();
    {
        DialogResponder answers;
        answers.expect("dlgInsufficientStock", mrAmend);
        shop->CheckShoppingCart();
    }
    // Amend cuts the line to the stock: 4 × 2.5 = 10.0.
    EXPECT_EQ(cartLine("FOUR"), std::make_pair(qint64(4), 10.0));
    EXPECT_EQ(opened, QStringList({"TfrmAddresses"}));
    opened.clear();
    // An empty cart opens the address step all the same, without a word here.
    tdb().exec("DELETE FROM jos_zuk_shoppingcart");
    ASSERT_TRUE(tabs->ExistTab(QStringLiteral("ShoppingCart")));
    shop->CheckShoppingCart();
    // The address step is reached without a dialog, even though the cart is empty.
    ASSERT_NE(tabs->activePage(), nullptr);
    EXPECT_EQ(tabs->activePage()->objectName(), "Addresses");
    EXPECT_EQ(shop->lblTotal->text(), "Total Value");
}

// The settings row's pop-up question decides whether opening the shop asks to keep a filled cart.
TEST_F(ShopCart, KeepItemsQuestionAtOpenYesKeepsNoEmptiesTheCart)
{
    // One case per combination of question text, cart contents and answer.
    struct Case
    {
        QString popupvraag;
        bool cartFilled;
        int answer; // 0: no question expected
        qint64 linesAfter;
    };
    // A question with a filled cart asks: Yes keeps both lines, No empties the cart. An empty
    // cart, or no question text, asks nothing.
    const Case cases[] = {
        {QStringLiteral("Which department?"), true, mrYes, 2},
        {QStringLiteral("Which department?"), true, mrNo, 0},
        {QStringLiteral("Which department?"), false, 0, 0},
        {QString(), true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popupvraag.toStdString() + (c.cartFilled ? " filled" : " empty") + " answer " +
                     std::to_string(c.answer));
        // A fresh fixture per case, because the question text must be in place before login and
        // the cart before the shop opens.
        TearDown();
        SetUp();
        tdb().exec("UPDATE jos_zuk_parameters SET popupvraag = ? WHERE ID = ?", {c.popupvraag, region});
        login();
        if (c.cartFilled)
            tdb().exec("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, "
                       "line_price) VALUES (?, 'MANY', 'Many', 3, 10, 30), (?, 'FOUR', 'Four', 1, 2.5, 2.5)",
                       {user, user});
        DialogResponder answers; // fails on any dialog not expected here
        if (c.answer)
            answers.expect("dlgYesNo", c.answer);
        openShop();
        if (c.answer) {
            // Only the keep-items question may appear, and only once.
            EXPECT_EQ(answers.texts(), QStringList({shop::kKeepItemsQuestion}));
        }
        EXPECT_EQ(cartLines(), c.linesAfter);
        EXPECT_EQ(data->dbShoppingCart.recordCount(), c.linesAfter) << "the cart column is read again";
        if (c.answer == mrNo) {
            EXPECT_EQ(shop->lblTotal->text(), shop::kTotalValueEmpty);
        }
    }
}

// Changing the scope to another region closes the shop's tab with one message. The cart line moved
// before the change stays, and no other screen opens.
TEST_F(ShopCart, AChangeOfScopeClosesTheShopWithAWordAndKeepsTheCart)
{
    login();
    openShop();
    select("MANY", 1);
    shop->AddToShoppingCart();
    DialogResponder answers;
    answers.expect("dlgMessage", 1);
    zuk::session().setScope(region + 1);
    // The tab closes after setScope returns, so this polls for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(tabs->count() == 0, 10000);
    shop = nullptr; // gone with its tab
    EXPECT_EQ(answers.texts(), QStringList({shop::shopClosedByScopeMessage()}));
    EXPECT_EQ(cartLines(), 1);
    EXPECT_TRUE(opened.isEmpty());
}

// The fifth option character, index 4, switches the clear-item question off. The run with '0'
// checks that No keeps the line. Both runs check the "-" floor and the final clear.
TEST_F(ShopCart, ClearItemAsksUnlessOptionFiveAndCartButtons)
{
    for (const QString& opties : {QStringLiteral("0100000000"), QStringLiteral("0100100000")}) {
        SCOPED_TRACE(opties.toStdString());
        TearDown();
        SetUp();
        login(QStringLiteral("Shopper"), opties);
        openShop();
        select("MANY", 2);
        shop->AddToShoppingCart();
        // Puts the cart dataset on the only line, since the delete button acts on the current row.
        data->dbShoppingCart.first();
        const bool asks = opties.at(4) == QLatin1Char('0');
        if (asks) {
            DialogResponder answers;
            answers.expect("dlgYesNo", mrNo);
            shop->btnDeleteItemClick();
            EXPECT_EQ(answers.texts(), QStringList({shop::clearItemQuestion("MANY")}));
            EXPECT_EQ(cartLines(), 1);
        }
        // "-" twice: 1 stays 1 with the message.
        shop->CartViewquantityPropertiesButtonClick(-1);
        {
            DialogResponder answers;
            answers.expect("dlgMessage", 1);
            shop->CartViewquantityPropertiesButtonClick(-1);
        }
        // Two presses of "-" on 2 give 1, then a message; the line stays at 1 × 10.0.
        EXPECT_EQ(cartLine("MANY"), std::make_pair(qint64(1), 10.0));
        {
            DialogResponder answers;
            if (asks)
                answers.expect("dlgYesNo", mrYes);
            shop->btnDeleteItemClick();
        }
        EXPECT_EQ(cartLines(), 0);
        EXPECT_EQ(shop->lblTotal->text(), "Total Value");
    }
}

// cxButton4 saves with quantities, cxButton2 saves with zero quantities, cxButton1 moves the lines
// and empties the cart, and cxButton3 backs out. The check box sets whether the list is permanent.
TEST_F(ShopCart, SaveToQuickListWithAndWithoutQuantitiesAndADuplicateName)
{
    login();
    openShop();
    select("MANY", 3);
    select("FOUR", 2);
    shop->AddToShoppingCart();
    // Fills the dialog with a name and a permanence, presses the given button, and returns every
    // text shown.
    auto save = [&](const QString& name, const QString& button, bool permanent = true) {
        DialogResponder answers;
        answers.expect("dlgMoveToQuickList", [&](QDialog& d) {
            auto& dlg = static_cast<TdlgMoveToQuickList&>(d);
            dlg.DescriptionEdit->setText(name);
            dlg.cxCheckBox1->setChecked(permanent);
            return DialogResponder::clickButton(d, button);
        });
        shop->btnMovetoQuicklistClick();
        return answers.texts();
    };
    save("With", "cxButton4");
    save("Without", "cxButton2");
    // Rows of a named list as line, sku and quantity, ordered by line number.
    const auto items = [&](const QString& name) {
        return tdb().rows(
            "SELECT i.line, i.sku, i.quantity FROM jos_zuk_quicklists_items i JOIN jos_zuk_quicklists l "
            "ON l.id = i.id WHERE l.description = ? ORDER BY i.line",
            {name});
    };
    ASSERT_EQ(items("With").size(), 2);
    // Lines are numbered from 1 in cart order.
    EXPECT_EQ(items("With")[0][0].toInt(), 1);
    EXPECT_EQ(items("With")[1][0].toInt(), 2);
    EXPECT_GT(items("With")[0][2].toInt() + items("With")[1][2].toInt(), 0);
    for (const auto& r : items("Without"))
        EXPECT_EQ(r[2].toInt(), 0);
    EXPECT_EQ(cartLines(), 2);

    // A duplicate (blanks around it) is refused and the dialog stays; then Back saves nothing.
    {
        DialogResponder answers;
        answers.expect("dlgMoveToQuickList", [&](QDialog& d) {
            auto& dlg = static_cast<TdlgMoveToQuickList&>(d);
            dlg.DescriptionEdit->setText(" With ");
            DialogResponder::clickButton(d, "cxButton4");
            return DialogResponder::clickButton(d, "cxButton3");
        });
        answers.expect("dlgMessage", 1);
        // The message comes from inside the first dialog's answer: expected in that order.
        shop->btnMovetoQuicklistClick();
    }
    // Only "With" and "Without" exist: the refused duplicate added no third list.
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists").toInt(), 2);
    // Move empties the cart.
    save("Moved", "cxButton1", false);
    EXPECT_EQ(cartLines(), 0);
    EXPECT_EQ(shop->lblTotal->text(), "Total Value");
    // Nothing in the cart: the message.
    DialogResponder answers;
    answers.expect("dlgMessage", 1);
    shop->btnMovetoQuicklistClick();
    EXPECT_EQ(answers.texts(), QStringList({shop::kNothingToSave}));
}

// A non-permanent list ('N') is deleted once its items are moved to the cart. The permanent one
// and its item stay, and the shop leaves quick-list mode.
TEST_F(ShopCart, OneUseQuickListIsConsumedByTheMoveAndOnlyThatOne)
{
    login();
    tdb().exec("INSERT INTO jos_zuk_quicklists (user_id, description, permanent) VALUES (?, 'Once', 'N'), "
               "(?, 'Keep', 'Y')",
               {user, user});
    const int once = tdb().scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'Once'").toInt();
    const int keep = tdb().scalar("SELECT id FROM jos_zuk_quicklists WHERE description = 'Keep'").toInt();
    for (int id : {once, keep})
        tdb().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, description, quantity) VALUES (?, "
                   "1, 'MANY', "
                   "'Many', 2)",
                   {id});
    data->dbQuickLists.refresh();
    openShop();
    EXPECT_EQ(shop->QuickListSelect->count(), 2);
    // Loads "Once" into the selection, giving 2 of MANY to move.
    shop->QuickListSelectPropertiesChange(once);
    shop->AddToShoppingCart();
    EXPECT_EQ(cartLine("MANY").first, 2);
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists WHERE id = ?", {once}).toInt(), 0);
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists_items WHERE id = ?", {keep}).toInt(), 1);
    EXPECT_EQ(shop->QuickListSelect->count(), 1);
    EXPECT_FALSE(shop->selectionMode().quickList());
    EXPECT_EQ(shop->QuickListSelect->currentIndex(), -1);
    // With no list loaded, the cards show all three products again.
    EXPECT_EQ(cardSkus().size(), 3);
}

} // namespace
