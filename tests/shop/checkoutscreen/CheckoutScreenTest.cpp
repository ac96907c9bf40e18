// Checkout driven through its controls, against the test server, as the demonstration shopper.

#include "CheckoutScreenFixture.h"
#include "Screenshot.h"
#include "TestDatabase.h"
#include "db/DatasetModel.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shop/TdlgReservation.h"
#include "shop/core/CheckoutTexts.h"
#include "shop/core/ShopContext.h"
#include "sys/Seams.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

using namespace zuk;
using zuk::test::CheckoutScreen;
using zuk::test::DialogResponder;

namespace {

auto& tdb()
{
    return zuk::test::db();
}

// Sends only a key press, synchronously, with no release.
void pressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

QString orderText(qint64 id)
{
    return shop::CheckoutTexts::orderProcessed(id);
}

} // namespace

TEST_F(CheckoutScreen, OrderToAOneTimeAddressFromTheCart)
{
    // Read before opening checkout, so that only the order from this test is counted.
    const int before = orderCount();
    // To a one-time address: empty company, Daan Jansen.
    TfrmCheckOut& s = checkoutOf({{"CHK-A", 3}, {"CHK-B", 2}}, "st-1-4");

    EXPECT_EQ(s.address_type_name->text(), "Trade fair stand");
    EXPECT_EQ(s.company->text(), "");
    EXPECT_EQ(s.lblContact->text(), "Daan  Jansen"); // the empty (not NULL) middle name keeps its blank
    EXPECT_EQ(s.address_1->text(), "Europaplein 24");
    EXPECT_EQ(s.zip->text(), "1078 GZ");
    EXPECT_EQ(s.city->text(), "Amsterdam");
    EXPECT_EQ(s.country->text(), "NLD");
    // 12.5 is 3 × 2.5 for CHK-A plus 2 × 2.5 for CHK-B.
    EXPECT_EQ(s.lblValue->text(),
              QStringLiteral("Total value : ") +
                  zuk::session().formats().locale.toCurrencyString(12.5, QStringLiteral("€"), 2));
    EXPECT_TRUE(s.btnCreateReservation->isVisible());
    EXPECT_FALSE(s.btnShipExtra->isVisible());
    EXPECT_FALSE(s.chkExpress->isVisible());
    EXPECT_EQ(s.CartView->model()->rowCount(), 2);
    // The view's model is taken to be a DatasetModel; columnOf gives a negative value when the
    // column is absent.
    auto* cart = static_cast<db::DatasetModel*>(s.CartView->model());
    const int price = cart->columnOf("line_price");
    ASSERT_GE(price, 0);
    EXPECT_EQ(cart->headerData(price, Qt::Horizontal).toString(), "Line Price");
    // Row 0 is CHK-A: 3 × 2.5 = 7.50.
    EXPECT_EQ(cart->data(cart->index(0, price)).toString(), "€ 7.50");
    // Editors stop at the order columns' widths.
    EXPECT_EQ(s.DeliveryEdit1->maxLength(), 30);
    EXPECT_EQ(s.RefEdit->maxLength(), 250);

    // The surrounding blanks are kept; the stored customerref keeps them too.
    s.RefEdit->setText(" PO-77 ");
    s.customernote->setPlainText("Pallet please");
    s.DeliveryEdit1->setFocus();
    s.DeliveryEdit1->setText("A");
    // Enter moves the focus to the next delivery editor. DeliveryEdit2 is left empty, which
    // produces the empty middle line in "A\r\rC".
    pressEnter(s.DeliveryEdit1);
    EXPECT_TRUE(s.DeliveryEdit2->hasFocus());
    pressEnter(s.DeliveryEdit2);
    EXPECT_TRUE(s.DeliveryEdit3->hasFocus());
    s.DeliveryEdit3->setText("C");
    s.PersonalMSG->setPlainText("Well done");

    // Each expected dialog is answered in the order given; pending() counts those that have not
    // appeared yet.
    DialogResponder answers;
    answers.expect("dlgMessage", mrOk);
    s.btnShip->click();
    ASSERT_EQ(answers.pending(), 0);
    ASSERT_EQ(orderCount(), before + 1);
    const qint64 id = lastOrderId();
    EXPECT_EQ(answers.texts(), QStringList{orderText(id)});

    const auto header =
        tdb().rows("SELECT order_status, customerref, deliveryinstr, customer_note, personalmsg, "
                   "country_id, DATE(shipdate), order_total, user_id FROM jos_vm_orders "
                   "WHERE order_id = ?",
                   {id});
    ASSERT_EQ(header.size(), 1);
    // A shipped order is stored with status "P".
    EXPECT_EQ(header[0][0].toString(), "P");
    EXPECT_EQ(header[0][1].toString(), " PO-77 ");
    EXPECT_EQ(header[0][2].toString(), "A\r\rC");
    EXPECT_EQ(header[0][3].toString(), "Pallet please");
    EXPECT_EQ(header[0][4].toString(), "Well done");
    EXPECT_EQ(header[0][5].toInt(), 1);
    EXPECT_EQ(header[0][6].toDate(), QDate::currentDate());
    EXPECT_DOUBLE_EQ(header[0][7].toDouble(), 12.5);
    EXPECT_EQ(header[0][8].toInt(), ShopperId);
    const auto lines = tdb().rows("SELECT order_item_sku, product_quantity, saldo, order_status FROM "
                                  "jos_vm_order_item WHERE order_id = ? "
                                  "ORDER BY order_item_sku",
                                  {id});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0][0].toString(), "CHK-A");
    EXPECT_EQ(lines[0][1].toInt(), 3);
    // saldo is the stock left after this line: 10 − 3 = 7.
    EXPECT_EQ(lines[0][2].toInt(), 7);
    EXPECT_EQ(lines[1][1].toInt(), 2);
    // CHK-A 10 − 3 = 7 and CHK-B 10 − 2 = 8.
    EXPECT_EQ(stock("CHK-A", 1), 7);
    EXPECT_EQ(stock("CHK-B", 1), 8);
    // With an empty company, the shipping row's company holds the contact's name with a single
    // blank, unlike the label's two.
    EXPECT_EQ(
        tdb()
            .scalar("SELECT company FROM jos_vm_order_user_info WHERE order_id = ? AND address_type = 'ST'",
                    {id})
            .toString(),
        "Daan Jansen");
    // A billing row is written alongside the shipping row.
    EXPECT_EQ(
        tdb()
            .scalar("SELECT COUNT(*) FROM jos_vm_order_user_info WHERE order_id = ? AND address_type = 'BT'",
                    {id})
            .toInt(),
        1);
    EXPECT_EQ(tdb().scalar("SELECT comments FROM jos_vm_order_history WHERE order_id = ?", {id}).toString(),
              "Shopping App");
    // The one-time address row is removed from the address table once the order is placed.
    EXPECT_EQ(
        tdb().scalar("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_info_id = MD5('demo-st-1-4')").toInt(),
        0);
    // The cart is emptied on the server and in the in-memory dataset alike.
    EXPECT_EQ(
        tdb().scalar("SELECT COUNT(*) FROM jos_zuk_shoppingcart WHERE user_id = ?", {ShopperId}).toInt(), 0);
    EXPECT_EQ(MainData->dbShoppingCart.recordCount(), 0);

    // The order road's three tabs close by name; the orders tab between them stays.
    EXPECT_EQ(titlesAfterSettling(), QStringList{"Orders"});
}

TEST_F(CheckoutScreen, ReservationWithTheDefaultEndDate)
{
    TfrmCheckOut& s = checkoutOf({{"CHK-A", 4}}, "st-1-1");
    EXPECT_EQ(s.company->text(), "Blue Harbor Retail");
    EXPECT_EQ(s.lblContact->text(), "Anna  de Vries");

    DialogResponder answers;
    // The reservation dialog is confirmed without changing its date, which tests the default end
    // date.
    answers.expect("dlgReservation",
                   [](QDialog& d) { return DialogResponder::clickButton(d, "btnReservation"); });
    answers.expect("dlgMessage", mrOk);
    s.btnCreateReservation->click();
    ASSERT_EQ(answers.pending(), 0);
    const qint64 id = lastOrderId();
    EXPECT_EQ(answers.texts().last(), shop::CheckoutTexts::reservationMade(id));
    const auto header =
        tdb().rows("SELECT order_status, shipdate FROM jos_vm_orders WHERE order_id = ?", {id});
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0][0].toString(), "R");
    // The default end date is 90 days after the pinned day.
    EXPECT_EQ(header[0][1].toDateTime().date(), clock().date().addDays(90));
    EXPECT_EQ(tdb().scalar("SELECT order_status FROM jos_vm_order_item WHERE order_id = ?", {id}).toString(),
              "R");
    EXPECT_EQ(tdb().scalar("SELECT comments FROM jos_vm_order_history WHERE order_id = ?", {id}).toString(),
              "Reserved in Shopping App");
    // 10 − 4 = 6 in stock, and the 4 units move to product_in_reservation.
    EXPECT_EQ(stock("CHK-A", 1), 6);
    EXPECT_EQ(tdb()
                  .scalar("SELECT product_in_reservation FROM jos_vm_product WHERE product_sku = 'CHK-A' "
                          "AND country_id = 1")
                  .toInt(),
              4);
    EXPECT_EQ(titlesAfterSettling(), QStringList{"Orders"});
}

TEST_F(CheckoutScreen, ReservationDialogCancelledOrResetToTodayMakesNothing)
{
    TfrmCheckOut& s = checkoutOf({{"CHK-A", 1}}, "st-1-1");
    const int before = orderCount();
    DialogResponder answers;
    // The first click is cancelled in the dialog.
    answers.expect("dlgReservation", [](QDialog& d) { return DialogResponder::clickButton(d, "btnCancel"); });
    answers.expect("dlgReservation", [](QDialog& d) {
        auto& dlg = static_cast<TdlgReservation&>(d);
        // A date three days before the pinned now; the first confirm refuses it and puts the date
        // back to today, and the second confirm accepts today.
        dlg.DatePicker->setDateTime(CheckoutScreen::clock().addDays(-3));
        dlg.btnReservationClick(); // refused, back to today
        dlg.btnReservationClick(); // today confirmed
        return dlg.result();
    });
    // The second click ends in one message. The test checks only that every expected dialog
    // appeared and that nothing was ordered.
    answers.expect("dlgMessage", mrOk);
    s.btnCreateReservation->click();
    s.btnCreateReservation->click();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(orderCount(), before);
    EXPECT_EQ(
        tdb().scalar("SELECT COUNT(*) FROM jos_zuk_shoppingcart WHERE user_id = ?", {ShopperId}).toInt(), 1);
    // All four tabs remain: cart, orders, addresses and checkout.
    EXPECT_EQ(tabs->count(), 4);
}

// A cart line of 5 with 3 in stock, and a line with enough: each answer of the stock dialog.
TEST_F(CheckoutScreen, InsufficientStockAnswers)
{
    struct Case
    {
        int answer;
        bool ordered;
        QStringList lines; // sku:quantity on the order
    };
    // mrReturn orders nothing; mrAmend cuts CHK-A to the 3 in stock; mrDeleteShort drops the short
    // line.
    const Case cases[] = {
        {mrReturn, false, {}}, {mrAmend, true, {"CHK-A:3", "CHK-B:2"}}, {mrDeleteShort, true, {"CHK-B:2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Called by hand for each case, so stock, tabs and the cart queries start afresh; SetUp's
        // closeAllTabs closes the previous round's screens.
        SetUp();
        // Placed after SetUp, which would otherwise put the stock back to 10.
        tdb().exec(
            "UPDATE jos_vm_product SET product_in_stock = 3 WHERE product_sku = 'CHK-A' AND country_id = 1");
        TfrmCheckOut& s = checkoutOf({{"CHK-A", 5}, {"CHK-B", 2}}, "st-1-1");
        const int before = orderCount();
        DialogResponder answers;
        // While the dialog is open, only the short line is listed (5 requested, 3 available) and
        // the ship button is disabled.
        answers.expect("dlgInsufficientStock", [&](QDialog&) {
            db::VirtualTable& list = MainData->OutOfStock;
            EXPECT_EQ(list.recordCount(), 1);
            list.first();
            EXPECT_EQ(list.value("SKU").toString(), "CHK-A");
            EXPECT_EQ(list.value("Requested").toInt(), 5);
            EXPECT_EQ(list.value("Available").toInt(), 3);
            EXPECT_FALSE(s.btnShip->isEnabled());
            return c.answer;
        });
        if (c.ordered)
            answers.expect("dlgMessage", mrOk);
        s.btnShip->click();
        EXPECT_EQ(answers.pending(), 0);
        // The ship button is enabled again after the dialog, whatever the answer.
        EXPECT_TRUE(s.btnShip->isEnabled());
        if (!c.ordered) {
            EXPECT_EQ(orderCount(), before);
            EXPECT_EQ(MainData->dbShoppingCart.recordCount(), 2);
            EXPECT_EQ(stock("CHK-A", 1), 3);
            // With nothing ordered, no closing is posted: after settling, all four tabs remain.
            settle();
            EXPECT_EQ(tabs->count(), 4);
            continue;
        }
        QStringList lines;
        for (const auto& row : tdb().rows("SELECT order_item_sku, product_quantity FROM jos_vm_order_item "
                                          "WHERE order_id = ? ORDER BY order_item_sku",
                                          {lastOrderId()}))
            lines << row[0].toString() + ':' + row[1].toString();
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(CheckoutScreen, ReferenceMustBeUniqueInTheRegionAndIsLeftOutWhenHidden)
{
    // An existing order in region 1 already uses the reference DUP-1.
    tdb().exec("INSERT INTO jos_vm_orders (user_id, country_id, customerref, order_status) VALUES (1, 1, "
               "'DUP-1', 'P')");
    fillCart({{"CHK-A", 1}});
    chooseAddress("st-1-1");
    {
        TfrmCheckOut& s = openCheckout();
        ASSERT_TRUE(s.RefEdit->isVisible());
        const int before = orderCount();
        // Blanks around the reference do not stop it from counting as a duplicate.
        s.RefEdit->setText("  DUP-1 ");
        DialogResponder answers;
        answers.expect("dlgMessage", mrOk);
        s.btnShip->click();
        EXPECT_EQ(answers.texts(),
                  QStringList{"Ref / Documentnr is not Unique, leave empty for automatic numbering."});
        EXPECT_EQ(orderCount(), before);
        EXPECT_TRUE(s.btnShip->isEnabled());
        // Both cart lines remain in the dataset, so the shopper can correct the reference and try
        // again.
        EXPECT_EQ(MainData->dbShoppingCart.recordCount(), 1);
    }

    // With ToonCustomerRef 'N' no reference is asked, tested or stored.
    tdb().exec("UPDATE jos_zuk_parameters SET ToonCustomerRef = 'N' WHERE ID = 1");
    MainData->dbParameters.refresh();
    // Checkout is reopened so that it reads the refreshed parameters.
    closeAllTabs();
    TfrmCheckOut& s = openCheckout();
    EXPECT_FALSE(s.RefEdit->isVisible());
    EXPECT_FALSE(s.cxLabel3->isVisible());
    // With the reference hidden, the first editor to get focus is the customer note.
    EXPECT_TRUE(s.customernote->hasFocus());
    // Text in the hidden editor is neither checked for uniqueness nor stored: the saved reference
    // is empty.
    s.RefEdit->setText("DUP-1");
    DialogResponder answers;
    answers.expect("dlgMessage", mrOk);
    s.btnShip->click();
    EXPECT_EQ(answers.texts(), QStringList{orderText(lastOrderId())});
    EXPECT_EQ(
        tdb().scalar("SELECT customerref FROM jos_vm_orders WHERE order_id = ?", {lastOrderId()}).toString(),
        "");
    // The parameters row is kept across tests, so the setting is put back for the tests that
    // follow.
    tdb().exec("UPDATE jos_zuk_parameters SET ToonCustomerRef = 'J' WHERE ID = 1");
    MainData->dbParameters.refresh();
}

TEST_F(CheckoutScreen, ExternalWarehouseStockChangesAtOnce)
{
    // Ships the whole 10 of CHK-A to the ext-7 address.
    TfrmCheckOut& s = checkoutOf({{"CHK-A", 10}}, "ext-7");
    DialogResponder answers;
    answers.expect("dlgMessage", mrOk);
    answers.expect("dlgMessage", mrOk);
    s.btnShip->click();
    ASSERT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.texts(), (QStringList{"The stock for Partner Logistics has been changed immediately.",
                                            orderText(lastOrderId())}));
    // The 10 units leave region 1 (10 → 0) and arrive in region 7 (0 → 10) at the time of
    // shipping.
    EXPECT_EQ(stock("CHK-A", 1), 0);
    EXPECT_EQ(stock("CHK-A", 7), 10);
}

// What the settings row, the role, the option flags and the screen's height show.
TEST_F(CheckoutScreen, ControlsFollowSettingsRoleOptionsAndScreen)
{
    fillCart({{"CHK-A", 1}});
    chooseAddress("st-1-1");
    tdb().exec("UPDATE jos_users SET opties = '0101010000', `Function` = 'Shopper Express' WHERE id = 1");
    tdb().exec("UPDATE jos_zuk_parameters SET Reservations = 'N' WHERE ID = 1");
    // The user row, the session's user and the parameters are all refreshed before checkout opens,
    // so the new screen shows them.
    MainData->qryUsers.refresh();
    zuk::session().setUser(zuk::sessionUserFrom(MainData->qryUsers));
    MainData->dbParameters.refresh();
    // A smaller screen than the 1280 × 800 that SetUp installs.
    sys::Seams::setScreenSize([] { return QSize(1024, 700); });
    TfrmCheckOut& s = openCheckout();
    EXPECT_FALSE(s.lblValue->isVisible());
    // The price column is missing from the cart view rather than just hidden.
    EXPECT_LT(static_cast<db::DatasetModel*>(s.CartView->model())->columnOf("line_price"), 0);
    EXPECT_TRUE(s.chkExpress->isVisible());
    EXPECT_EQ(s.chkExpress->text(), "Express shipment");
    EXPECT_FALSE(s.btnCreateReservation->isVisible());
    EXPECT_TRUE(s.btnShipExtra->isVisible());
    EXPECT_EQ(s.btnShipExtra->text(), "Ship Order");

    // The extra button ships too, and the lines keep their prices.
    DialogResponder answers;
    answers.expect("dlgMessage", mrOk);
    s.btnShipExtra->click();
    EXPECT_EQ(answers.texts(), QStringList{orderText(lastOrderId())});
    // The stored item price is still 2.5 even though prices are not shown.
    EXPECT_DOUBLE_EQ(
        tdb()
            .scalar("SELECT product_final_price FROM jos_vm_order_item WHERE order_id = ?", {lastOrderId()})
            .toDouble(),
        2.5);

    // Puts the user and parameters back for later tests; SetUp restores the screen size itself.
    tdb().exec("UPDATE jos_users SET opties = '0101000000', `Function` = 'Shopper' WHERE id = 1");
    tdb().exec("UPDATE jos_zuk_parameters SET Reservations = 'J' WHERE ID = 1");
    MainData->qryUsers.refresh();
    zuk::session().setUser(zuk::sessionUserFrom(MainData->qryUsers));
    MainData->dbParameters.refresh();
}

// Written only when ZUK_SCREENSHOT_DIR names a folder.
TEST_F(CheckoutScreen, Screenshots)
{
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ZUK_SCREENSHOT_DIR to write the pictures";
    // The demonstration's own cart lines.
    tdb().exec("DELETE FROM jos_zuk_shoppingcart WHERE user_id = 1");
    // Up to seven demonstration products of region 1, each at twice its packaging unit, priced at
    // its listed price.
    tdb().exec(
        "INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, line_price) "
        "SELECT 1, p.product_sku, p.product_name, p.packaging_unit * 2, pp.product_price, "
        "pp.product_price * p.packaging_unit * 2 FROM jos_vm_product p JOIN jos_vm_product_price pp "
        "ON pp.product_id = p.product_id WHERE p.country_id = 1 AND p.product_sku NOT LIKE 'CHK-%' "
        "ORDER BY p.product_sku LIMIT 7");
    chooseAddress("st-1-1");
    for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
        // Set before the tabs are closed and reopened, so each frame is laid out for that screen
        // size.
        sys::Seams::setScreenSize([size] { return size; });
        closeAllTabs();
        // No orders tab here, so the picture shows only the cart, the address book and checkout.
        for (const char* screen : {"TfrmShoppingCart", "TfrmAddresses"})
            tabs->openScreen(QLatin1String(screen));
        auto* s = dynamic_cast<TfrmCheckOut*>(tabs->openScreen(QStringLiteral("TfrmCheckOut")));
        ASSERT_NE(s, nullptr);
        s->RefEdit->setText("PO-2024-118");
        s->customernote->setPlainText("Please deliver before noon; loading dock at the rear.");
        s->DeliveryEdit1->setText("Fragile - keep upright");
        s->DeliveryEdit2->setText("Dock 3");
        s->PersonalMSG->setPlainText("Thank you for your order!");
        // The main window at that size; the picture is its work tabs, below the title line.
        MainForm->resize(size);
        settle();
        EXPECT_TRUE(zuk::test::saveScreenshot(
            *tabs, dir + QStringLiteral("/checkout-%1x%2.png").arg(size.width()).arg(size.height()),
            tabs->size()));
    }
    // The dialog is built on its own, with no parent and the pinned clock, only to be
    // photographed.
    TdlgReservation dialog(nullptr, currentLook(), clock());
    EXPECT_TRUE(
        zuk::test::saveScreenshot(dialog, dir + QStringLiteral("/dialog-reservation.png"), dialog.size()));
}

// Nothing ordered: a failure leaves the cart and the screen usable; a stock answer that leaves no
// line empties the cart without reporting an order.
TEST_F(CheckoutScreen, NoOrderPlacedIsSaidInPlainWords)
{
    fillCart({{"CHK-A", 2}});
    // An address of this shopper in region 1 that is made current and then deleted on the server
    // after checkout has opened.
    tdb().exec("INSERT INTO jos_vm_user_info (user_info_id, user_id, address_type, company, country_id) "
               "VALUES ('chk-gone', 1, 'ST', 'Gone Ltd', 1)");
    chooseAddress("st-1-1");
    ASSERT_TRUE(MainData->dbAddress.locate(QStringLiteral("user_info_id"), QStringLiteral("chk-gone")));
    TfrmCheckOut& s = openCheckout();
    const int before = orderCount();
    tdb().exec("DELETE FROM jos_vm_user_info WHERE user_info_id = 'chk-gone'"); // another client removed it
    {
        DialogResponder answers;
        answers.expect("dlgMessage", mrOk);
        s.btnShip->click();
        // Exactly one message, beginning with the plain "No order was placed: " wording.
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts()[0].startsWith("No order was placed: "))
            << answers.texts()[0].toStdString();
    }
    // After the failure, no order exists, the cart line and stock are untouched, and the tabs all
    // stay.
    EXPECT_EQ(orderCount(), before);
    EXPECT_EQ(MainData->dbShoppingCart.recordCount(), 1);
    EXPECT_EQ(stock("CHK-A", 1), 10);
    EXPECT_TRUE(s.btnShip->isEnabled());
    settle();
    EXPECT_EQ(tabs->count(), 4);

    // No stock at all and "change to the available stock": the line goes, and so does the cart.
    tdb().exec(
        "UPDATE jos_vm_product SET product_in_stock = 0 WHERE product_sku = 'CHK-A' AND country_id = 1");
    // The deleted address can no longer be used, so the demonstration address is made current
    // again.
    ASSERT_TRUE(MainData->dbAddress.locate(QStringLiteral("user_info_id"),
                                           tdb().scalar("SELECT MD5('demo-st-1-1')").toString()));
    DialogResponder answers;
    // Amending to the available stock of 0 leaves no line to order; the cart is emptied and the
    // order's tabs close, leaving Orders.
    answers.expect("dlgInsufficientStock", mrAmend);
    answers.expect("dlgMessage", mrOk);
    s.btnShip->click();
    ASSERT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.texts().last(), shop::CheckoutTexts::noOrderPlaced("no product was left to order."));
    EXPECT_EQ(orderCount(), before);
    EXPECT_EQ(
        tdb().scalar("SELECT COUNT(*) FROM jos_zuk_shoppingcart WHERE user_id = ?", {ShopperId}).toInt(), 0);
    EXPECT_EQ(titlesAfterSettling(), QStringList{"Orders"});
}

// The three memos stop typing at their column's width and refuse a paste that would not fit whole,
// with a message naming the memo; what fits is stored as typed.
TEST_F(CheckoutScreen, MemosRefuseATextLongerThanTheirColumnNeverCutIt)
{
    TfrmCheckOut& s = checkoutOf({{"CHK-A", 1}}, "st-1-1");
    const int before = orderCount();
    struct Case
    {
        QPlainTextEdit* memo;
        const char* caption;
        const char* column;
    };
    const QList<Case> cases = {
        {s.customernote, "Comment to Warehouse QOR", "customer_note"},
        {s.SenderComment, "Comment from sender to end customer", "sendercomment"},
        {s.PersonalMSG, "Content Compliments card", "personalmsg"},
    };
    // Each memo starts from 200 characters, 50 below the limit of 250.
    const QString start = QString(200, QLatin1Char('a'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        c.memo->setFocus();
        c.memo->setPlainText(start);
        c.memo->moveCursor(QTextCursor::End);
        // 51 more would make 251: refused whole, the memo as it was.
        QGuiApplication::clipboard()->setText(QString(51, QLatin1Char('b')));
        DialogResponder refused;
        // The refusal appears as a QMessageBox, not as the program's own message dialog.
        refused.expect(QStringLiteral("QMessageBox"), QMessageBox::Ok);
        QTest::keyClick(c.memo, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(refused.pending(), 0);
        EXPECT_EQ(c.memo->toPlainText(), start);
        const QString message = refused.texts().join(QLatin1Char(' '));
        EXPECT_TRUE(message.contains(QLatin1String(c.caption))) << message.toStdString();
        // The message gives the length the paste would have made (251) and the limit (250).
        EXPECT_TRUE(message.contains(QStringLiteral("251 characters"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("at most 250"))) << message.toStdString();
        // 49 fit; typing then stops at the width, a line break included.
        QGuiApplication::clipboard()->setText(QString(49, QLatin1Char('c')));
        // Shift+Insert pastes as well: 200 + 49 = 249. "d" makes 250, and the "e" and the line
        // break after it are both refused.
        QTest::keyClick(c.memo, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClicks(c.memo, QStringLiteral("de"));
        QTest::keyClick(c.memo, Qt::Key_Return);
        EXPECT_EQ(c.memo->toPlainText(), start + QString(49, QLatin1Char('c')) + QLatin1Char('d'));
        // A selection replaced by a paste of the same length fits.
        c.memo->selectAll();
        QGuiApplication::clipboard()->setText(QString(250, QLatin1Char('e')));
        QTest::keyClick(c.memo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.memo->toPlainText(), QString(250, QLatin1Char('e')));
    }

    DialogResponder answers;
    answers.expect("dlgMessage", mrOk);
    s.btnShip->click();
    ASSERT_EQ(answers.pending(), 0);
    ASSERT_EQ(orderCount(), before + 1);
    const qint64 id = lastOrderId();
    // Each memo's column stores the 250 characters as they were typed, with nothing cut.
    for (const Case& c : cases)
        EXPECT_EQ(tdb()
                      .scalar(QStringLiteral("SELECT %1 FROM jos_vm_orders WHERE order_id = ?")
                                  .arg(QLatin1String(c.column)),
                              {id})
                      .toString(),
                  QString(250, QLatin1Char('e')))
            << c.column;
}
