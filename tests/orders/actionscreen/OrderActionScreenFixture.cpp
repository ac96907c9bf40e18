/*
 * Drives the orders screen through a real start-up. SetUp fixes the program's seams (a program end
 * that does nothing, a set screen size and clock) and empties the database before adding one
 * region, a second shopper and a product whose stock of 10 the cancel tests count up from.
 * loginAndOpen must come next: it adds the staff user, builds the main form through the login
 * screen and opens the orders screen as a tab. addOrder writes an order as checkout leaves it,
 * focus makes the screen show it, and the readers compare the database with what the screen holds.
 * TearDown drops the objects in the reverse order of their creation and resets the seams.
 */
#include "OrderActionScreenFixture.h"

#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"

#include <QCoreApplication>
#include <QSize>

namespace zuk::test {

void OrderActionScreen::SetUp()
{
    sys::Seams::reset();
    // A request to end the program is swallowed, so the test process keeps running.
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    // A fixed clock, so any time the screen writes or compares is the same on every run.
    sys::Seams::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0)); });
    db().truncateAll();
    region = addRegion(QStringLiteral("Benelux"));
    otherUser = addUser(QStringLiteral("other"), QStringLiteral("pw"), QStringLiteral("Shopper"), region);
    product = addProduct(QStringLiteral("SKU-1"), region, 10, 1.0);
}

void OrderActionScreen::TearDown()
{
    // screen only points into the form's tabs, so it is cleared before the form goes; the form
    // then goes before the data and the sandbox it was built from.
    screen = nullptr;
    form.reset();
    data.reset();
    sandbox.reset();
    sys::Seams::reset();
}

void OrderActionScreen::loginAndOpen(const QString& role)
{
    UserOptions o;
    o.name = QStringLiteral("Sam Staff");
    userId = addUser(QStringLiteral("staff"), QStringLiteral("secret123"), role, region, o);
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    // The driver answers the splash form with the staff login. It must exist before TMainForm is
    // built, because the outcome is already LoggedIn right after construction.
    LoginScreenDriver driver(
        [](TSplashForm& s) { typeLogin(s, QStringLiteral("staff"), QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    // The session is scoped to the region every order here is written for.
    zuk::session().setScope(region);
    form->PageControl->registerFrame<TfrmOrders>(QStringLiteral("TfrmOrders"));
    screen = dynamic_cast<TfrmOrders*>(form->PageControl->openScreen(QStringLiteral("TfrmOrders")));
    // A failed ASSERT in this helper returns only from the helper; a test that carries on then
    // finds screen null.
    ASSERT_NE(screen, nullptr);
}

qint64 OrderActionScreen::addOrder(const QString& status, const QList<ScreenLine>& lines, int owner,
                                   bool emailPending)
{
    // owner 0 means the logged-in staff user.
    const int user = owner ? owner : userId;
    db().exec("INSERT INTO jos_vm_orders (user_id, order_status, country_id, emailversturen, xmlverstuurd, "
              "customerref, shipdate) VALUES (?, ?, ?, ?, 1, 'REF-7', '2026-12-30 00:00:00')",
              {user, status, region, emailPending ? 1 : 0});
    const qint64 id = db().lastInsertId();
    for (const ScreenLine& line : lines)
        db().exec("INSERT INTO jos_vm_order_item (order_id, product_id, order_item_sku, order_item_name, "
                  "product_quantity, order_status) VALUES (?, ?, 'SKU-1', 'Item', ?, ?)",
                  {id, line.productId ? line.productId : product, line.quantity,
                   line.status.isEmpty() ? status : line.status});
    // Every order gets one history row, as checkout leaves it.
    db().exec("INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, customer_notified, "
              "comments) VALUES (?, 'P', '2026-12-01 09:00:00', 0, 'Shopping App')",
              {id});
    // The shipping address the resend dialog edits; its zip is the postal code the track-and-trace
    // links use.
    db().exec("INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, first_name, "
              "last_name, address_1, city, zip, country) VALUES (?, ?, 'ST', 'Acme', 'Ann', 'Smith', "
              "'Old Street 1', 'Leiden', '2311 AA', 'NLD')",
              {id, user});
    return id;
}

void OrderActionScreen::focus(qint64 orderId)
{
    // The list is re-read first so that an order added after the screen opened can be located.
    MainData->qryOrders.refresh();
    ASSERT_TRUE(MainData->qryOrders.locate(QStringLiteral("order_id"), orderId));
    // Pending events run before the focus handler is called directly, which is the state a click
    // in the grid leaves.
    QCoreApplication::processEvents();
    screen->OrderviewFocusedRecordChanged();
}

QString OrderActionScreen::status(qint64 orderId)
{
    return db().scalar("SELECT order_status FROM jos_vm_orders WHERE order_id = ?", {orderId}).toString();
}

QStringList OrderActionScreen::lineStatuses(qint64 orderId)
{
    QStringList s;
    for (const QVariantList& row :
         db().rows("SELECT order_status FROM jos_vm_order_item WHERE order_id = ? ORDER BY order_item_id",
                   {orderId}))
        s << row.value(0).toString();
    return s;
}

int OrderActionScreen::stock(int productId)
{
    return db()
        .scalar("SELECT product_in_stock FROM jos_vm_product WHERE product_id = ?", {productId})
        .toInt();
}

QString OrderActionScreen::listedStatus()
{
    // Reads the screen's dataset in memory rather than the database, so it shows whether the
    // screen updated its own row.
    return MainData->qryOrders.value(QStringLiteral("order_status")).toString();
}

} // namespace zuk::test
