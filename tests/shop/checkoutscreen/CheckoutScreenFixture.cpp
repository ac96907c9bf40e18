/*
 * Sets up, once for the whole suite, a demonstration database, the program's seams and a main
 * window logged in as "shopper", all kept in one function-local static Session. Each test's SetUp
 * then resets stock, scope, clock and tabs, so tests do not depend on each other's orders. The
 * helpers fill the cart, make an address current, open checkout, and read order counts and stock
 * straight from the database. SetUpTestSuite must run before any SetUp. TearDownTestSuite releases
 * the objects in the reverse of their creation order.
 */
#include "CheckoutScreenFixture.h"

#include "Builders.h"
#include "SqlFile.h"
#include "StandInFrame.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "sys/Seams.h"

#include <QApplication>
#include <QSize>

namespace zuk::test {

namespace {

// Holds the objects that live for the whole suite, between SetUpTestSuite and TearDownTestSuite.
struct Session
{
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
};

Session& session()
{
    // Built on the first call and shared by both suite functions.
    static Session s;
    return s;
}

} // namespace

QDateTime CheckoutScreen::clock()
{
    // Only the time of day is pinned; the date follows the real day, so date checks compare
    // against clock().date() or the current date.
    return QDateTime(QDate::currentDate(), QTime(10, 30, 0));
}

void CheckoutScreen::SetUpTestSuite()
{
    for (const QString& statement : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
        db().exec(statement);
    // The test's own products, in the shopper's region and at the external warehouse.
    for (const char* sku : {"CHK-A", "CHK-B"}) {
        addProduct(QLatin1String(sku), 1, 10, 2.5);
        addProduct(QLatin1String(sku), 7, 0, 2.5);
    }

    sys::Seams::reset();
    // A request to end the program does nothing here, so the test process keeps running.
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    Session& s = session();
    s.sandbox = std::make_unique<StartupSandbox>();
    s.data = std::make_unique<TMainData>();
    // The driver types the credentials into the splash while the main form below is being
    // constructed, so it must still be alive at that point.
    LoginScreenDriver driver([](TSplashForm& splash) {
        typeLogin(splash, QStringLiteral("shopper"), QStringLiteral("shopper123"));
    });
    s.form = std::make_unique<TMainForm>(*s.data, s.sandbox->options());
    // A failed ASSERT here only returns from SetUpTestSuite, which leaves the rest of the set-up
    // undone.
    ASSERT_EQ(s.form->outcome(), TMainForm::Outcome::LoggedIn);
    ASSERT_EQ(zuk::session().region(), 1);
    // The screens checkout works beside, until a test brings the real one.
    for (const char* beside : {"TfrmShoppingCart", "TfrmOrders", "TfrmAddresses"})
        s.form->PageControl->registerFrame<test::StandInFrame>(QLatin1String(beside));
}

void CheckoutScreen::TearDownTestSuite()
{
    Session& s = session();
    // The form goes first because it was built on the data and the sandbox's options.
    s.form.reset();
    s.data.reset();
    s.sandbox.reset();
    sys::Seams::reset();
}

void CheckoutScreen::SetUp()
{
    // Reinstalled for every test because TearDown clears the clock seam.
    sys::Seams::setClock([] { return clock(); });
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    // Orders and reservations in earlier tests lower this stock, so it is put back to 10 in region
    // 1 and 0 in region 7 with no reservations.
    db().exec("UPDATE jos_vm_product SET product_in_stock = 10, product_in_reservation = 0 "
              "WHERE product_sku LIKE 'CHK-%' AND country_id = 1");
    db().exec("UPDATE jos_vm_product SET product_in_stock = 0, product_in_reservation = 0 "
              "WHERE product_sku LIKE 'CHK-%' AND country_id = 7");
    // Scope tests move the session to other regions; every test starts in region 1 again.
    zuk::session().setScope(1);
    // Closed so each test opens the cart queries itself, with its own parameters, after fillCart.
    MainData->dbCartSelection.close();
    MainData->dbShoppingCart.close();
    tabs = MainForm->PageControl;
    // Registered for each test because a test may register other frames under the names it uses.
    tabs->registerFrame<TfrmCheckOut>(QStringLiteral("TfrmCheckOut"));
    closeAllTabs();
    MainForm->resize(1280, 800);
    MainForm->show();
}

void CheckoutScreen::closeAllTabs()
{
    settle(); // a closing posted by the last checkout runs first
    // Loops until the count reaches zero, so each Fk5Execute call has to close one tab.
    while (tabs->count() > 0)
        tabs->Fk5Execute();
}

void CheckoutScreen::TearDown()
{
    closeAllTabs();
    sys::Seams::setClock({});
}

void CheckoutScreen::fillCart(const QList<QPair<QString, int>>& lines)
{
    // Clears only this shopper's cart lines.
    db().exec("DELETE FROM jos_zuk_shoppingcart WHERE user_id = ?", {ShopperId});
    // Each line is priced at 2.5 per unit: a quantity of 3 stores a line_price of 7.5.
    for (const auto& [sku, quantity] : lines)
        db().exec(
            "INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, line_price) "
            "VALUES (?, ?, ?, ?, 2.5, ?)",
            {ShopperId, sku, QStringLiteral("Product ") + sku, quantity, 2.5 * quantity});
}

void CheckoutScreen::chooseAddress(const QString& demoKey)
{
    // The demonstration ids are MD5 of "demo-" followed by the key, computed by the server so they
    // match the seeded rows.
    const QString id = db().scalar("SELECT MD5(CONCAT('demo-', ?))", {demoKey}).toString();
    // The address's own region is read so that dbAddress lists that region and locate can find the
    // row.
    const int region =
        db().scalar("SELECT country_id FROM jos_vm_user_info WHERE user_info_id = ?", {id}).toInt();
    db::Query& a = MainData->dbAddress;
    // The query is closed before its region parameter changes, then reopened with it.
    a.close();
    a.setParam(QStringLiteral("region"), region);
    a.open();
    ASSERT_TRUE(a.locate(QStringLiteral("user_info_id"), id)) << demoKey.toStdString();
}

TfrmCheckOut& CheckoutScreen::openCheckout()
{
    // The three screens open first, so checkout's tab comes after them, making four tabs in all.
    for (const char* screen : {"TfrmShoppingCart", "TfrmOrders", "TfrmAddresses"})
        tabs->openScreen(QLatin1String(screen));
    auto* frame = dynamic_cast<TfrmCheckOut*>(tabs->openScreen(QStringLiteral("TfrmCheckOut")));
    EXPECT_NE(frame, nullptr);
    // Makes the main window active so that focus checks such as hasFocus work.
    QApplication::setActiveWindow(MainForm);
    return *frame;
}

TfrmCheckOut& CheckoutScreen::checkoutOf(const QList<QPair<QString, int>>& lines, const QString& demoKey)
{
    fillCart(lines);
    chooseAddress(demoKey);
    return openCheckout();
}

QStringList CheckoutScreen::titlesAfterSettling()
{
    settle();
    return tabs->titles();
}

void CheckoutScreen::settle()
{
    // Three passes of the event loop, so work that is posted by other posted work also gets to
    // run.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

int CheckoutScreen::orderCount()
{
    return db().scalar("SELECT COUNT(*) FROM jos_vm_orders").toInt();
}

qint64 CheckoutScreen::lastOrderId()
{
    // Taken to be the order just placed, because it is the highest id in the table.
    return db().scalar("SELECT MAX(order_id) FROM jos_vm_orders").toLongLong();
}

int CheckoutScreen::stock(const QString& sku, int region)
{
    return db()
        .scalar("SELECT product_in_stock FROM jos_vm_product WHERE product_sku = ? AND country_id = ?",
                {sku, region})
        .toInt();
}

} // namespace zuk::test
