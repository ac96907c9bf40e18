#include "Builders.h"
#include "CheckoutScreenFixture.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "StandInFrame.h"
#include "shop/TfrmAddresses.h"
#include "shop/core/CheckoutTexts.h"
#include "shop/core/ShopContext.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QLabel>
#include <QTest>

using namespace zuk;
using zuk::test::CheckoutScreen;
using zuk::test::DialogResponder;

namespace {

QString demoAddress(const char* key)
{
    return zuk::test::db().scalar("SELECT MD5(CONCAT('demo-', ?))", {QString::fromLatin1(key)}).toString();
}

// Clicks the row of that address in the address book's grid, as a person does.
void clickAddress(TfrmAddresses& book, const QString& id)
{
    db::Query& list = MainData->dbAddress;
    const int column = list.fieldIndex(QStringLiteral("user_info_id"));
    int row = -1;
    for (int r = 0; r < list.recordCount() && row < 0; ++r)
        if (list.stringAt(r, column) == id)
            row = r;
    ASSERT_GE(row, 0) << id.toStdString();
    const QModelIndex index = book.Grid->model()->index(row, 0);
    book.Grid->scrollTo(index);
    QTest::mouseClick(book.Grid->viewport(), Qt::LeftButton, {}, book.Grid->visualRect(index).center());
    ASSERT_EQ(list.stringAt(list.recNo() - 1, column), id);
}

} // namespace

// Checkout follows a change of scope: the order is for the new region, the address shown is the
// shared list's current row, and an address still of the old region is refused under the transaction.
TEST_F(CheckoutScreen, ScopeChangeIsFollowedAndAnAddressOfTheOldRegionRefused)
{
    fillCart({{"CHK-A", 1}});
    chooseAddress("st-1-1");
    TfrmCheckOut& s = openCheckout();
    // The address book goes back first: nothing lists the new region's addresses.
    ASSERT_TRUE(tabs->ExistTab(QStringLiteral("Addresses")));
    tabs->Fk5Execute();
    ASSERT_TRUE(tabs->ExistTab(QStringLiteral("Overview")));
    const int before = orderCount();
    {
        // The shop, still open for region 1, closes with its word.
        DialogResponder closing;
        closing.expect("dlgMessage", mrOk);
        zuk::session().setScope(2, QStringLiteral("Germany"));
        QTRY_VERIFY_WITH_TIMEOUT(!closing.texts().isEmpty(), 10000);
        EXPECT_EQ(closing.texts(), QStringList{shop::shopClosedByScopeMessage()});
    }
    EXPECT_EQ(s.orderRegion(), 2);
    {
        DialogResponder answers;
        answers.expect("dlgMessage", mrOk);
        s.btnShip->click();
        EXPECT_EQ(answers.texts(),
                  QStringList{shop::CheckoutTexts::noOrderPlaced(
                      "the delivery address belongs to another region than this order. Choose the delivery "
                      "address again in the address book.")});
    }
    EXPECT_EQ(orderCount(), before);
    EXPECT_EQ(stock("CHK-A", 1), 10);

    // The address chosen again in the new region is shown at once.
    chooseAddress("st-2-1");
    EXPECT_EQ(s.company->text(), "Sunrise Outlet");
}

TEST_F(CheckoutScreen, ScopeOfMoreThanOneRegionClosesCheckoutWithAWord)
{
    fillCart({{"CHK-A", 1}});
    chooseAddress("st-1-1");
    openCheckout();
    const int others = tabs->count() - 3;
    DialogResponder answers;
    answers.expect("dlgMessage", mrOk);
    answers.expect("dlgMessage", mrOk);
    answers.expect("dlgMessage", mrOk);
    zuk::session().setScope(0, QStringLiteral("All Regions"));
    QTRY_VERIFY_WITH_TIMEOUT(!tabs->titles().contains(QStringLiteral("Overview")), 10000);
    // The shop and the address book cannot list more than one region either: each tells its own word.
    QStringList words = answers.texts();
    words.sort();
    QStringList expected{shop::shopClosedByScopeMessage(), shop::addressBookClosedByScopeMessage(),
                         shop::checkoutClosedByScopeMessage()};
    expected.sort();
    EXPECT_EQ(words, expected);
    EXPECT_FALSE(tabs->titles().contains(QStringLiteral("Addresses")));
    EXPECT_EQ(tabs->count(), others) << "the other tabs stay";
}

// The whole road: scope 1 with the address book and checkout open and an address of region 1
// chosen; the scope changes to 2; the address book lists region 2, a region 2 address is chosen, and
// the order goes to region 2's stock and that address.
TEST_F(CheckoutScreen, ScopeChangedWithTheAddressBookOpenShipsWhereTheBookShows)
{
    static const bool stocked = [] {
        return zuk::test::addProduct(QStringLiteral("CHK-A"), 2, 10, 2.5) > 0;
    }();
    ASSERT_TRUE(stocked);
    zuk::test::db().exec("UPDATE jos_vm_product SET product_in_stock = 10 WHERE product_sku = 'CHK-A' AND "
                         "country_id = 2");
    tabs->registerFrame<TfrmAddresses>(QStringLiteral("TfrmAddresses"));
    struct StandIn
    {
        WorkTabs* tabs;
        ~StandIn() { tabs->registerFrame<test::StandInFrame>(QStringLiteral("TfrmAddresses")); }
    } restore{tabs};
    fillCart({{"CHK-A", 1}});
    MainData->dbShoppingCart.setParam(QStringLiteral("user"), ShopperId); // as the shop leaves it
    MainData->dbShoppingCart.open();
    auto* book = dynamic_cast<TfrmAddresses*>(tabs->openScreen(QStringLiteral("TfrmAddresses")));
    ASSERT_NE(book, nullptr);
    clickAddress(*book, demoAddress("st-1-1"));
    book->btnCheckOut->click();
    settle();
    auto* checkout = dynamic_cast<TfrmCheckOut*>(tabs->activeFrame());
    ASSERT_NE(checkout, nullptr);
    EXPECT_EQ(checkout->company->text(), "Blue Harbor Retail");

    zuk::session().setScope(2, QStringLiteral("Germany"));
    EXPECT_EQ(checkout->orderRegion(), 2);
    ASSERT_TRUE(tabs->ExistTab(QStringLiteral("Addresses")));
    const QStringList region2 = [] {
        QStringList ids;
        db::Query& list = MainData->dbAddress;
        for (int r = 0; r < list.recordCount(); ++r)
            ids << list.stringAt(r, list.fieldIndex(QStringLiteral("country_id")));
        return ids;
    }();
    EXPECT_FALSE(region2.isEmpty());
    EXPECT_EQ(region2.count(QStringLiteral("2")), region2.size()) << "the book lists region 2 only";
    clickAddress(*book, demoAddress("st-2-1"));
    book->btnCheckOut->click();
    settle();
    ASSERT_EQ(tabs->activeFrame(), checkout);
    EXPECT_EQ(checkout->company->text(), "Sunrise Outlet");

    const int before = orderCount();
    DialogResponder answers;
    answers.expect("dlgMessage", mrOk);
    checkout->btnShip->click();
    ASSERT_EQ(orderCount(), before + 1);
    const qint64 id = lastOrderId();
    EXPECT_EQ(answers.texts(), QStringList{shop::CheckoutTexts::orderProcessed(id)});
    EXPECT_EQ(zuk::test::db().scalar("SELECT country_id FROM jos_vm_orders WHERE order_id = ?", {id}).toInt(),
              2);
    EXPECT_EQ(
        zuk::test::db().scalar("SELECT user_info_id FROM jos_vm_orders WHERE order_id = ?", {id}).toString(),
        demoAddress("st-2-1"));
    EXPECT_EQ(stock("CHK-A", 2), 9);
    EXPECT_EQ(stock("CHK-A", 1), 10);
}
