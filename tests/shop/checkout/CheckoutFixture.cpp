/*
 * Builds the same starting data for every checkout test and gives the tests short ways to act on
 * it and read it back. SetUp empties all tables, then adds a shop region and a depot region with
 * external stock, a shopper with a sender address, and a separate connection that the code under
 * test runs on. The helpers fill carts with direct inserts and build a ShipRequest for the shopper
 * at the fixed time kNow. ship runs OrderCreation on that connection, and the read helpers query
 * stock, reservations and row counts through db().
 */
#include "CheckoutFixture.h"

namespace zuk::test {

// One fixed moment for every request, so reservation ends and timestamps come out the same on
// every run.
const QDateTime CheckoutTest::kNow(QDate(2026, 3, 10), QTime(14, 30, 15));

void CheckoutTest::SetUp()
{
    // Every test starts from empty tables, whatever an earlier test left behind.
    db().truncateAll();
    RegionOptions north;
    north.id = kRegion;
    addRegion(QStringLiteral("North"), north);
    RegionOptions depot;
    depot.id = kWarehouse;
    depot.externalStock = true;
    addRegion(QStringLiteral("Depot"), depot);
    UserOptions u;
    u.email = QStringLiteral("shopper@example.com");
    shopper = addUser(QStringLiteral("shopper"), QStringLiteral("pw"), QStringLiteral("Shopper"), kRegion, u);
    AddressOptions own;
    own.company = QStringLiteral("Sender Ltd");
    own.title = QStringLiteral("Ms");
    own.firstName = QStringLiteral("Sara");
    own.middleName = QStringLiteral("de");
    own.lastName = QStringLiteral("Vries");
    own.address1 = QStringLiteral("Sender Lane 2");
    own.address2 = QStringLiteral("Unit 4");
    own.zip = QStringLiteral("2000 BB");
    own.city = QStringLiteral("Haarlem");
    own.phone = QStringLiteral("023-1");
    // The fax is not set through AddressOptions. It is written with a direct UPDATE on the row
    // just created, found by its returned id.
    senderAddress = addAddress(shopper, kRegion, QStringLiteral("BT"), own);
    db().exec(QStringLiteral("UPDATE jos_vm_user_info SET fax = '023-2' WHERE user_info_id = ?"),
              {senderAddress});
    // This connection is separate from db() and is opened only after all the seed data exists. The
    // round-trip tests close, reopen and reset it.
    connection = std::make_unique<db::Connection>(dbSettings());
    connection->open();
}

void CheckoutTest::addToCart(int userId, const QString& sku, int quantity, double itemPrice,
                             const QString& description)
{
    // An empty description becomes "Product " plus the SKU, so SKU-L gives "Product SKU-L".
    // line_price is itemPrice times quantity, so 3 units at 1.0 store 3.0.
    db().exec(
        QStringLiteral("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, "
                       "line_price) VALUES (?, ?, ?, ?, ?, ?)"),
        {userId, sku, description.isEmpty() ? QStringLiteral("Product ") + sku : description, quantity,
         itemPrice, itemPrice * quantity});
}

shop::ShipRequest CheckoutTest::request(const QString& addressId, bool reservation) const
{
    shop::ShipRequest r;
    r.userId = shopper;
    r.role = QStringLiteral("Shopper");
    r.userEmail = QStringLiteral("shopper@example.com");
    r.region = kRegion;
    r.deliveryAddressId = addressId;
    r.reservation = reservation;
    // Only a reservation gets an end, 90 days after kNow. An order leaves reservationEnd at its
    // default.
    if (reservation)
        r.reservationEnd = kNow.addDays(90);
    r.now = kNow;
    r.referenceShown = true;
    r.customerNote = QStringLiteral("Pick the blue ones");
    // Two bare carriage returns between A and C, sent with every checkout that uses this request.
    r.deliveryInstr = QStringLiteral("A\r\rC");
    r.personalMsg = QStringLiteral("Happy birthday");
    r.senderComment = QStringLiteral("With thanks");
    return r;
}

shop::ShipResult CheckoutTest::ship(const shop::ShipRequest& r, const shop::ShipCallbacks& callbacks)
{
    // A new OrderCreation is built for each call. SetUp must have run first so that connection is
    // open.
    return shop::OrderCreation(*connection).ship(r, callbacks);
}

int CheckoutTest::count(const QString& table)
{
    // The table name is joined into the SQL text and is not bound as a parameter.
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

int CheckoutTest::stock(const QString& sku, int region)
{
    // A missing product row reads as 0, because an invalid QVariant converts to 0.
    return db()
        .scalar(QStringLiteral(
                    "SELECT product_in_stock FROM jos_vm_product WHERE product_sku = ? AND country_id = ?"),
                {sku, region})
        .toInt();
}

int CheckoutTest::reserved(const QString& sku, int region)
{
    return db()
        .scalar(
            QStringLiteral(
                "SELECT product_in_reservation FROM jos_vm_product WHERE product_sku = ? AND country_id = ?"),
            {sku, region})
        .toInt();
}

void CheckoutTest::expectNothingWritten(const QList<QPair<QString, int>>& cart)
{
    EXPECT_EQ(count(QStringLiteral("jos_vm_orders")), 0);
    EXPECT_EQ(count(QStringLiteral("jos_vm_order_item")), 0);
    EXPECT_EQ(count(QStringLiteral("jos_vm_order_history")), 0);
    EXPECT_EQ(count(QStringLiteral("jos_vm_order_user_info")), 0);
    // The cart rows are sorted by SKU, so the expected list must be given in SKU order for the
    // comparison to pass.
    const auto rows = db().rows(
        QStringLiteral("SELECT sku, quantity FROM jos_zuk_shoppingcart WHERE user_id = ? ORDER BY sku"),
        {shopper});
    QList<QPair<QString, int>> found;
    for (const auto& row : rows)
        found.append({row.at(0).toString(), row.at(1).toInt()});
    EXPECT_EQ(found, cart);
}

} // namespace zuk::test
