/*
 * Checkout is tested end to end here through the CheckoutTest fixture. Each test seeds products,
 * cart rows and addresses, calls ship with a ShipRequest and, where a question must be answered,
 * ShipCallbacks. It then reads the written tables back with raw SQL. The helpers below flatten
 * order header, line and address rows into text, spelling NULL out so it differs from an empty
 * string. Expected amounts are worked out from the seeded stock, reservation and price values, as
 * the inline comments show. Looping tests either call SetUp() at the start of each pass, or reset
 * only the cart, to keep state from leaking between cases.
 */
#include "CheckoutFixture.h"
#include "shell/Conventions.h"
#include "shop/core/CheckoutTexts.h"

#include <QRegularExpression>

using namespace zuk;
using namespace zuk::shop;
using namespace zuk::test;

namespace {

// Returns the order header's 26 checked columns in a fixed order that the tests index by position.
// QList::value(0) gives an empty list when no order row exists.
QVariantList headerOf(qint64 orderId)
{
    return fixture()
        .rows(
            QStringLiteral(
                "SELECT user_id, order_number, country_id, cdate, mdate, customer_note, order_status, "
                "shipdate, order_currency, order_tax, order_tax_details, order_shipping, order_shipping_tax, "
                "coupon_discount, order_discount, user_info_id, ip_address, deliveryinstr, personalmsg, "
                "sendercomment, customerref, emailversturen, vendor_id, ship_method_id, order_total, "
                "order_subtotal FROM jos_vm_orders WHERE order_id = ?"),
            {orderId})
        .value(0);
}

// Every column the checkout writes on a line, as text (NULL as "NULL"), in line order.
QStringList linesOf(qint64 orderId)
{
    // Each line becomes one pipe-joined string, so a whole line compares in a single assertion.
    QStringList out;
    // Sorting by order_item_id keeps lines in the order they were written.
    const auto rows = fixture().rows(
        QStringLiteral(
            "SELECT user_info_id, vendor_id, order_item_sku, order_item_name, product_quantity, "
            "order_item_currency, order_status, cdate, mdate, saldo, product_id, product_item_price, "
            "product_final_price FROM jos_vm_order_item WHERE order_id = ? ORDER BY order_item_id"),
        {orderId});
    for (const auto& row : rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Returns one pipe-joined address row of the given type ("ST" or "BT"), or a "rows: n" text when
// there is not exactly one row. A missing or duplicated row then fails the comparison with a
// readable value.
QString addressRowOf(qint64 orderId, const QString& type)
{
    const auto row = fixture().rows(
        QStringLiteral("SELECT user_id, address_type_name, company, title, last_name, first_name, "
                       "middle_name, address_1, address_2, city, zip, country, user_email, extra_field_1, "
                       "phone_1, fax, phone_2, extra_field_2, extra_field_3, extra_field_4, "
                       "extra_field_5 FROM jos_vm_order_user_info WHERE order_id = ? AND address_type = ?"),
        {orderId, type});
    if (row.size() != 1)
        return QStringLiteral("rows: %1").arg(row.size());
    QStringList cells;
    for (const QVariant& v : row.first())
        cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    return cells.join(QLatin1Char('|'));
}

QString num(qint64 v)
{
    return QString::number(v);
}

} // namespace

TEST_F(CheckoutTest, OrderWritesEveryColumnAndEmptiesTheCart)
{
    // SKU-A starts with 2 already reserved, so the saldo check below shows that reserved stock is
    // counted.
    ProductOptions withReservation;
    withReservation.reservation = 2;
    const int a = addProduct(QStringLiteral("SKU-A"), kRegion, 10, 12.3456, withReservation);
    const int b = addProduct(QStringLiteral("SKU-B"), kRegion, 5, 0.1);
    // The cart price of 99.0 is ignored: the line price comes from the product, as the expected
    // 12.3456 shows.
    addToCart(shopper, QStringLiteral("SKU-A"), 3, 99.0, QStringLiteral("Blue mug"));
    addToCart(shopper, QStringLiteral("SKU-B"), 5, 99.0, QStringLiteral("Red plate"));
    AddressOptions to;
    to.company = QStringLiteral("Receiver BV");
    to.title = QStringLiteral("Mr");
    to.firstName = QStringLiteral("Jan");
    to.middleName = QStringLiteral("van");
    to.lastName = QStringLiteral("Dijk");
    to.phone = QStringLiteral("020-1");
    to.email = QStringLiteral("jan@example.com");
    // A one-time address must be removed once the order is shipped to it.
    to.oneTime = true;
    const QString address = addAddress(shopper, kRegion, QStringLiteral("ST"), to);
    // The fax and first extra field are set directly so the copy of those columns into the order
    // address can be checked.
    fixture().exec(QStringLiteral("UPDATE jos_vm_user_info SET extra_field_1 = 'dock 3', fax = '020-2' "
                                  "WHERE user_info_id = ?"),
                   {address});

    ShipRequest r = request(address);
    // The reference keeps its blanks on the order.
    r.customerRef = QStringLiteral(" PO-77 ");
    const ShipResult result = ship(r);

    ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.message + result.errorDetail);
    const qint64 id = result.orderId;
    EXPECT_EQ(result.message, CheckoutTexts::orderProcessed(id));
    EXPECT_TRUE(result.stockMessage.isEmpty());
    // The order number is expected as 32 lowercase hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(result.orderNumber).hasMatch());

    // cdate, mdate and each line's dates are expected to be this value of the fixed clock.
    const qint64 t = toUnixLocalAsUtc(kNow);
    const QVariantList h = headerOf(id);
    ASSERT_EQ(h.size(), 26);
    // Without a reservation the ship date is today at midnight and the status is "P". The total is
    // 3 × 12.3456 + 5 × 0.1 = 37.0368 + 0.5 = 37.5368, and tax, shipping and discounts are zero.
    const QVariantList expected = {shopper,
                                   result.orderNumber,
                                   kRegion,
                                   t,
                                   t,
                                   QStringLiteral("Pick the blue ones"),
                                   QStringLiteral("P"),
                                   QStringLiteral("2026-03-10 00:00:00"),
                                   QStringLiteral("EUR"),
                                   0,
                                   QStringLiteral("a:0:{}"),
                                   0,
                                   0,
                                   0,
                                   0,
                                   address,
                                   QStringLiteral("unknown"),
                                   QStringLiteral("A\r\rC"),
                                   QStringLiteral("Happy birthday"),
                                   QStringLiteral("With thanks"),
                                   QStringLiteral(" PO-77 "),
                                   1,
                                   1,
                                   QString(),
                                   QStringLiteral("37.5368"),
                                   QStringLiteral("37.5368")};
    for (int i = 0; i < expected.size(); ++i) {
        // Integer expectations are compared as doubles, so a numeric column matches whatever
        // numeric or text type the driver hands back.
        if (expected[i].typeId() == QMetaType::Int || expected[i].typeId() == QMetaType::LongLong)
            EXPECT_EQ(h[i].toDouble(), expected[i].toDouble()) << "header column " << i;
        else
            EXPECT_EQ(h[i].toString(), expected[i].toString()) << "header column " << i;
    }

    // Saldo after this checkout's booking: A (10 - 3) + 2, B 0 + 0.
    EXPECT_EQ(linesOf(id), (QStringList{address + "|1|SKU-A|Blue mug|3|EUR|P|" + num(t) + "|" + num(t) +
                                            "|9|" + num(a) + "|12.3456|37.0368",
                                        address + "|1|SKU-B|Red plate|5|EUR|P|" + num(t) + "|" + num(t) +
                                            "|0|" + num(b) + "|0.1000|0.5000"}));
    // Exactly one history row is written, with the full time of the fixed clock and no customer
    // notification.
    const auto history =
        fixture().rows(QStringLiteral("SELECT order_status_code, date_added, customer_notified, comments "
                                      "FROM jos_vm_order_history WHERE order_id = ?"),
                       {id});
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0][0].toString(), QStringLiteral("P"));
    EXPECT_EQ(history[0][1].toString(), QStringLiteral("2026-03-10 14:30:15"));
    EXPECT_EQ(history[0][2].toInt(), 0);
    EXPECT_EQ(history[0][3].toString(), QStringLiteral("Shopping App"));

    const QString u = num(shopper);
    EXPECT_EQ(
        addressRowOf(id, QStringLiteral("ST")),
        u + "|NULL|Receiver BV|Mr|Dijk|Jan|van|Main Street 1||Amsterdam|1000 AA|NLD|jan@example.com|dock "
            "3|020-1|020-2|NULL|NULL|NULL|NULL|NULL");
    // The sender row is copied from the shopper's own address. Its unset extra fields hold a
    // single blank rather than NULL, unlike the delivery row.
    EXPECT_EQ(addressRowOf(id, QStringLiteral("BT")),
              u + "|-default-|Sender Ltd|Ms|Vries|Sara|de|Sender Lane 2|Unit 4|Haarlem|2000 BB|NLD|"
                  "shopper@example.com| |023-1|023-2| | | | | ");

    // SKU-A falls from 10 to 7 while its 2 reserved stay, and SKU-B's 5 of 5 leaves 0.
    EXPECT_EQ(stock(QStringLiteral("SKU-A"), kRegion), 7);
    EXPECT_EQ(reserved(QStringLiteral("SKU-A"), kRegion), 2);
    EXPECT_EQ(stock(QStringLiteral("SKU-B"), kRegion), 0);
    EXPECT_EQ(count(QStringLiteral("jos_zuk_shoppingcart")), 0);
    // The one-time address is gone, the sender's own stays.
    EXPECT_EQ(
        fixture()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_info_id = ?"), {address})
            .toInt(),
        0);
    EXPECT_EQ(count(QStringLiteral("jos_vm_user_info")), 1);
}

TEST_F(CheckoutTest, ReservationMovesStockIntoReservationAndKeepsTheSaldo)
{
    // With 10 in stock and 2 reserved, reserving 4 moves them over: stock becomes 6 and reserved
    // 6. The saldo stays 12, the same as 10 + 2 before.
    ProductOptions o;
    o.reservation = 2;
    const int a = addProduct(QStringLiteral("SKU-A"), kRegion, 10, 2.5, o);
    addToCart(shopper, QStringLiteral("SKU-A"), 4);
    const QString address = addAddress(shopper, kRegion, QStringLiteral("ST")); // permanent
    // The sender address is removed, so the order's "BT" row has nothing to copy from.
    fixture().exec(QStringLiteral("DELETE FROM jos_vm_user_info WHERE user_info_id = ?"), {senderAddress});

    ShipRequest r = request(address, true);
    // A reservation ending 30 days from today at midnight is written as the order's ship date.
    r.reservationEnd = QDateTime(kNow.date().addDays(30), QTime(0, 0));
    const ShipResult result = ship(r);

    ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.message + result.errorDetail);
    const qint64 id = result.orderId;
    EXPECT_EQ(result.message, CheckoutTexts::reservationMade(id));
    const QVariantList h = headerOf(id);
    // Column 6 is order_status, 7 is shipdate and 24 is order_total, which is 4 × 2.5.
    EXPECT_EQ(h[6].toString(), QStringLiteral("R"));
    EXPECT_EQ(h[7].toString(), QStringLiteral("2026-04-09 00:00:00"));
    EXPECT_EQ(h[24].toString(), QStringLiteral("10.0000"));
    const qint64 t = toUnixLocalAsUtc(kNow);
    EXPECT_EQ(linesOf(id), QStringList{address + "|1|SKU-A|Product SKU-A|4|EUR|R|" + num(t) + "|" + num(t) +
                                       "|12|" + num(a) + "|2.5000|10.0000"});
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral(
                              "SELECT CONCAT(order_status_code, '/', comments) FROM jos_vm_order_history "
                              "WHERE order_id = ?"),
                          {id})
                  .toString(),
              QStringLiteral("R/Reserved in Shopping App"));
    EXPECT_EQ(stock(QStringLiteral("SKU-A"), kRegion), 6);
    EXPECT_EQ(reserved(QStringLiteral("SKU-A"), kRegion), 6);
    // No sender row of the user's own: the copied columns are NULL, the rest as always.
    EXPECT_EQ(addressRowOf(id, QStringLiteral("BT")),
              num(shopper) + "|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|shopper@example.com| "
                             "|NULL|NULL| | | | | ");
    // A permanent address survives the order.
    EXPECT_EQ(
        fixture()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_info_id = ?"), {address})
            .toInt(),
        1);
    EXPECT_EQ(count(QStringLiteral("jos_zuk_shoppingcart")), 0);
}

// An empty company is filled from the contact name only when the joined name fits the 64-character
// company column; the name columns are then emptied. A NULL company is left as it is.
TEST_F(CheckoutTest, AnEmptyCompanyTakesTheContactName)
{
    struct Case
    {
        const char* what;
        QString companySql; // SQL value for the delivery address's company
        QString first, middle, last;
        QString stored; // company|last|first|middle on the order
    };
    // Lengths are chosen around the 64 limit: 32 + 1 + 31 = 64 fits, and 32 + 1 + 32 = 65 does
    // not.
    const QString f32(32, QLatin1Char('f')), m32(32, QLatin1Char('m')), l31(31, QLatin1Char('l'));
    // In "a blank at the cut", 32 + 1 + 30 + 1 + 4 = 68 characters. The first 64 would end on the
    // blank before "last", yet the names still stay whole and the company empty.
    const Case cases[] = {
        {"empty company", "''", "Jan", "van", "Dijk", "Jan van Dijk|||"},
        {"NULL company", "NULL", "Jan", "van", "Dijk", "NULL|Dijk|Jan|van"},
        {"a company", "'Acme'", "Jan", "van", "Dijk", "Acme|Dijk|Jan|van"},
        // The company column holds 64: a joined name that fits moves there; a longer one stays in
        // the name columns whole, the company left empty.
        {"names of 64", "''", f32, "", l31, f32 + ' ' + l31 + "|||"},
        {"names of 65", "''", f32, "", l31 + 'l', "|" + l31 + "l|" + f32 + "|"},
        {"full-width names", "''", f32, m32, QString(32, QLatin1Char('l')),
         "|" + QString(32, QLatin1Char('l')) + "|" + f32 + "|" + m32},
        {"a blank at the cut", "''", f32, QString(30, QLatin1Char('m')), "last",
         "|last|" + f32 + "|" + QString(30, 'm')},
    };
    addProduct(QStringLiteral("SKU-A"), kRegion, 100, 1.0);
    // The product is seeded once with enough stock, and each pass adds a fresh cart line and
    // address. No SetUp() is needed because every pass checks only its own order.
    for (const Case& c : cases) {
        addToCart(shopper, QStringLiteral("SKU-A"), 1);
        AddressOptions to;
        to.firstName = c.first;
        to.middleName = c.middle;
        to.lastName = c.last;
        const QString address = addAddress(shopper, kRegion, QStringLiteral("ST"), to);
        // The company is written as a raw SQL literal so that a real NULL and '' can both be set.
        fixture().exec(QStringLiteral("UPDATE jos_vm_user_info SET company = %1 WHERE user_info_id = ?")
                           .arg(c.companySql),
                       {address});
        const ShipResult result = ship(request(address));
        ASSERT_EQ(result.outcome, ShipOutcome::Created) << c.what << ": " << result.errorDetail.toStdString();
        const auto row = fixture().rows(
            QStringLiteral("SELECT company, last_name, first_name, middle_name FROM "
                           "jos_vm_order_user_info WHERE order_id = ? AND address_type = 'ST'"),
            {result.orderId});
        ASSERT_EQ(row.size(), 1) << c.what;
        QStringList cells;
        for (const QVariant& v : row[0])
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        EXPECT_EQ(cells.join(QLatin1Char('|')), c.stored) << c.what;
    }
}

TEST_F(CheckoutTest, ShortStockAnswers)
{
    struct Case
    {
        const char* what;
        int answer;
        ShipOutcome outcome;
        QStringList ordered; // sku x quantity on the order
        int stockA, stockC;
        QList<QPair<QString, int>> cartAfter;
    };
    // SKU-A wants 5 of 3, SKU-B wants 2 of 0 and SKU-C wants 1 of 10, so exactly two lines are
    // short.
    const QList<QPair<QString, int>> fullCart = {
        {QStringLiteral("SKU-A"), 5}, {QStringLiteral("SKU-B"), 2}, {QStringLiteral("SKU-C"), 1}};
    // Changing to available orders 3 of SKU-A and drops SKU-B, which has none. Deleting the short
    // lines keeps only SKU-C. Cancelling writes nothing and leaves the cart as it was.
    const Case cases[] = {
        {"change to available",
         StockAnswer::ChangeToAvailable,
         ShipOutcome::Created,
         {QStringLiteral("SKU-A x 3"), QStringLiteral("SKU-C x 1")},
         0,
         9,
         {}},
        {"delete the short lines",
         StockAnswer::DeleteShort,
         ShipOutcome::Created,
         {QStringLiteral("SKU-C x 1")},
         3,
         9,
         {}},
        {"cancel", StockAnswer::Cancel, ShipOutcome::Cancelled, {}, 3, 10, fullCart},
    };
    for (const Case& c : cases) {
        // SetUp() is called by hand to clear the previous case's order, stock and cart.
        SetUp();
        addProduct(QStringLiteral("SKU-A"), kRegion, 3, 1.0);
        addProduct(QStringLiteral("SKU-B"), kRegion, 0, 1.0);
        addProduct(QStringLiteral("SKU-C"), kRegion, 10, 1.0);
        for (const auto& line : fullCart)
            addToCart(shopper, line.first, line.second);
        const QString address = addAddress(shopper, kRegion, QStringLiteral("ST"));
        QList<OutOfStockList> asked;
        ShipCallbacks callbacks;
        // The callback records each list it is shown and returns the case's answer; it must be
        // asked exactly once.
        callbacks.insufficientStock = [&](const OutOfStockList& list) {
            asked << list;
            return c.answer;
        };
        const ShipResult result = ship(request(address), callbacks);

        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        ASSERT_EQ(asked.size(), 1) << c.what;
        ASSERT_EQ(asked[0].size(), 2) << c.what;
        EXPECT_EQ(asked[0][0].sku, QStringLiteral("SKU-A"));
        EXPECT_EQ(asked[0][0].requested, 5);
        EXPECT_EQ(asked[0][0].available, 3);
        EXPECT_EQ(asked[0][0].description, QStringLiteral("Product SKU-A"));
        EXPECT_EQ(asked[0][1].sku, QStringLiteral("SKU-B"));
        EXPECT_EQ(asked[0][1].available, 0);
        QStringList ordered;
        for (const auto& row : fixture().rows(QStringLiteral("SELECT order_item_sku, product_quantity FROM "
                                                             "jos_vm_order_item ORDER BY order_item_id")))
            ordered << row[0].toString() + " x " + row[1].toString();
        EXPECT_EQ(ordered, c.ordered) << c.what;
        EXPECT_EQ(stock(QStringLiteral("SKU-A"), kRegion), c.stockA) << c.what;
        EXPECT_EQ(stock(QStringLiteral("SKU-B"), kRegion), 0) << c.what;
        EXPECT_EQ(stock(QStringLiteral("SKU-C"), kRegion), c.stockC) << c.what;
        if (c.outcome == ShipOutcome::Cancelled) {
            expectNothingWritten(c.cartAfter);
            EXPECT_TRUE(result.message.isEmpty());
        } else {
            EXPECT_EQ(count(QStringLiteral("jos_zuk_shoppingcart")), 0) << c.what;
        }
    }
}

// When deleting the short lines leaves nothing, no order is written and stock is untouched, but
// the cart is still emptied.
TEST_F(CheckoutTest, NoLineLeftWritesNoOrderAndReportsNoSuccess)
{
    addProduct(QStringLiteral("SKU-A"), kRegion, 3, 1.0);
    addProduct(QStringLiteral("SKU-B"), kRegion, 0, 1.0);
    addToCart(shopper, QStringLiteral("SKU-A"), 5);
    addToCart(shopper, QStringLiteral("SKU-B"), 1);
    // A one-time address survives because nothing was shipped to it.
    const QString address = addAddress(shopper, kRegion, QStringLiteral("ST"), {.oneTime = true});
    ShipCallbacks callbacks;
    callbacks.insufficientStock = [](const OutOfStockList&) { return StockAnswer::DeleteShort; };
    const ShipResult result = ship(request(address), callbacks);

    EXPECT_EQ(result.outcome, ShipOutcome::NoLinesLeft);
    EXPECT_FALSE(result.created());
    EXPECT_EQ(result.orderId, 0);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("No order was placed")));
    EXPECT_EQ(count(QStringLiteral("jos_vm_orders")), 0);
    EXPECT_EQ(count(QStringLiteral("jos_zuk_shoppingcart")), 0);
    EXPECT_EQ(stock(QStringLiteral("SKU-A"), kRegion), 3);
    // Nothing was shipped to it, so the one-time address stays.
    EXPECT_EQ(
        fixture()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_info_id = ?"), {address})
            .toInt(),
        1);
}

// Shipping to the negated warehouse id as the country books the goods into that warehouse at once.
// Plain: region 20 → 10 and warehouse 1 → 11. Reserved: region stock 10 and reserved 10, warehouse
// stock 11 and reserved -10.
TEST_F(CheckoutTest, ExternalWarehouseGetsTheOppositeBooking)
{
    struct Case
    {
        bool reservation;
        int stock2, reserved2, stock7, reserved7;
    };
    const Case cases[] = {{false, 10, 0, 11, 0}, {true, 10, 10, 11, -10}};
    for (const Case& c : cases) {
        SetUp();
        addProduct(QStringLiteral("SKU-X"), kRegion, 20, 4.0);
        addProduct(QStringLiteral("SKU-X"), kWarehouse, 1, 4.0);
        addToCart(shopper, QStringLiteral("SKU-X"), 10);
        AddressOptions depot;
        depot.company = QStringLiteral("Warehouse Seven");
        const QString address = addAddress(shopper, -kWarehouse, QStringLiteral("ST"), depot);
        const ShipResult result = ship(request(address, c.reservation));

        ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.message + result.errorDetail);
        EXPECT_EQ(result.stockMessage,
                  QStringLiteral("The stock for Warehouse Seven has been changed immediately."));
        EXPECT_EQ(stock(QStringLiteral("SKU-X"), kRegion), c.stock2);
        EXPECT_EQ(reserved(QStringLiteral("SKU-X"), kRegion), c.reserved2);
        EXPECT_EQ(stock(QStringLiteral("SKU-X"), kWarehouse), c.stock7);
        EXPECT_EQ(reserved(QStringLiteral("SKU-X"), kWarehouse), c.reserved7);
        // The order belongs to the shop's region; its saldo is the shop region's row.
        EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT country_id FROM jos_vm_orders")).toInt(), kRegion);
        // The line's saldo is the region row's stock plus reserved after booking: 10 plain, or 20
        // with a reservation.
        EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT saldo FROM jos_vm_order_item")).toInt(),
                  c.stock2 + c.reserved2);
    }
}

// With the "NoStock" role the stock question is never asked, and stock may go below zero: 2 − 5 =
// −3.
TEST_F(CheckoutTest, NoStockRoleIsNotHeldBackByStock)
{
    const int a = addProduct(QStringLiteral("SKU-A"), kRegion, 2, 3.0);
    addToCart(shopper, QStringLiteral("SKU-A"), 5);
    addToCart(shopper, QStringLiteral("SKU-GONE"), 1); // no product row in the region
    const QString address = addAddress(shopper, kRegion, QStringLiteral("ST"));
    ShipRequest r = request(address);
    r.role = QStringLiteral("Shopper NoStock");
    ShipCallbacks callbacks;
    int asked = 0;
    callbacks.insufficientStock = [&](const OutOfStockList&) {
        ++asked;
        return StockAnswer::Cancel;
    };
    // A line whose product has no row in the region would take its goods from no row: refused, with
    // the product named, and nothing written.
    const ShipResult refused = ship(r, callbacks);
    // A cart line with no product row in the region fails the whole checkout and names the SKU,
    // leaving cart and stock as they were.
    EXPECT_EQ(refused.outcome, ShipOutcome::Failed);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("SKU-GONE"))) << qPrintable(refused.message);
    expectNothingWritten({{QStringLiteral("SKU-A"), 5}, {QStringLiteral("SKU-GONE"), 1}});
    EXPECT_EQ(stock(QStringLiteral("SKU-A"), kRegion), 2);

    // With the unknown line removed, the same request succeeds.
    fixture().exec(QStringLiteral("DELETE FROM jos_zuk_shoppingcart WHERE sku = 'SKU-GONE'"));
    const ShipResult result = ship(r, callbacks);
    ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.message + result.errorDetail);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(stock(QStringLiteral("SKU-A"), kRegion), -3);
    const qint64 t = toUnixLocalAsUtc(kNow);
    EXPECT_EQ(linesOf(result.orderId), (QStringList{address + "|1|SKU-A|Product SKU-A|5|EUR|P|" + num(t) +
                                                        "|" + num(t) + "|-3|" + num(a) + "|3.0000|15.0000"}));
    EXPECT_EQ(headerOf(result.orderId)[24].toString(), QStringLiteral("15.0000"));
}

// One reference "PO-1" is seeded in the shop region and "ELSEWHERE" in region 3. Typed values are
// compared trimmed and case-sensitively against the same region only, but stored untrimmed.
TEST_F(CheckoutTest, ReferenceIsUniquePerRegionTrimmedAndCaseSensitive)
{
    fixture().exec(
        QStringLiteral("INSERT INTO jos_vm_orders (user_id, country_id, customerref, order_status) "
                       "VALUES (?, ?, 'PO-1', 'P'), (?, 3, 'ELSEWHERE', 'P')"),
        {shopper, kRegion, shopper});
    addProduct(QStringLiteral("SKU-A"), kRegion, 100, 1.0);
    struct Case
    {
        QString typed;
        bool shown;
        bool taken;
        QString stored;
    };
    const Case cases[] = {
        {QStringLiteral("PO-1"), true, true, {}},
        {QStringLiteral("  PO-1 "), true, true, {}},
        {QStringLiteral("po-1"), true, false, QStringLiteral("po-1")},
        {QStringLiteral(" PO-2 "), true, false, QStringLiteral(" PO-2 ")},
        {QStringLiteral("ELSEWHERE"), true, false, QStringLiteral("ELSEWHERE")},
        {QStringLiteral("PO-1"), false, false, QString()}, // hidden: not asked, not tested, stored empty
        // Blanks alone are no reference: stored empty, so that it matches no other order's serials.
        {QStringLiteral("   "), true, false, QString()},
    };
    for (const Case& c : cases) {
        // Only the cart is reset between cases, so orders created by earlier cases stay; none of
        // them carries a seeded reference, since those cases store different or empty values.
        fixture().exec(QStringLiteral("DELETE FROM jos_zuk_shoppingcart"));
        addToCart(shopper, QStringLiteral("SKU-A"), 1);
        const QString address = addAddress(shopper, kRegion, QStringLiteral("ST"));
        ShipRequest r = request(address);
        r.customerRef = c.typed;
        r.referenceShown = c.shown;
        const int ordersBefore = count(QStringLiteral("jos_vm_orders"));
        const ShipResult result = ship(r);
        if (c.taken) {
            EXPECT_EQ(result.outcome, ShipOutcome::ReferenceTaken) << qPrintable(c.typed);
            EXPECT_EQ(result.message,
                      QStringLiteral("Ref / Documentnr is not Unique, leave empty for automatic numbering."));
            // A taken reference writes no order and keeps the cart line for another try.
            EXPECT_EQ(count(QStringLiteral("jos_vm_orders")), ordersBefore);
            EXPECT_EQ(count(QStringLiteral("jos_zuk_shoppingcart")), 1);
        } else {
            ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(c.typed);
            EXPECT_EQ(fixture()
                          .scalar(QStringLiteral("SELECT customerref FROM jos_vm_orders WHERE order_id = ?"),
                                  {result.orderId})
                          .toString(),
                      c.stored);
        }
    }
}

// After the user answers, stock is checked again and the question is asked once more with the new
// amounts. Here 3 available drops to 1, so one item is ordered and stock ends at 0.
TEST_F(CheckoutTest, StockTakenWhileTheUserAnswersIsCheckedAgain)
{
    addProduct(QStringLiteral("SKU-A"), kRegion, 3, 1.0);
    addToCart(shopper, QStringLiteral("SKU-A"), 5);
    const QString address = addAddress(shopper, kRegion, QStringLiteral("ST"));
    QList<qint64> offered;
    ShipCallbacks callbacks;
    callbacks.insufficientStock = [&](const OutOfStockList& list) {
        offered << list.value(0).available;
        // Another client books two of the three while the dialog is open.
        if (offered.size() == 1)
            fixture().exec(
                QStringLiteral("UPDATE jos_vm_product SET product_in_stock = product_in_stock - 2"));
        return StockAnswer::ChangeToAvailable;
    };
    const ShipResult result = ship(request(address), callbacks);

    ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.errorDetail);
    EXPECT_EQ(offered, (QList<qint64>{3, 1}));
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT product_quantity FROM jos_vm_order_item")).toInt(), 1);
    EXPECT_EQ(stock(QStringLiteral("SKU-A"), kRegion), 0);
}
