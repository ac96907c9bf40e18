// Every kind of checkout at once on the same stock rows, with staff cancelling meanwhile: units are
// conserved on every row, no stock-bound row goes below zero, and nothing is left half-written.

#include "CheckoutFixture.h"
#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "orders/core/OrderCancellation.h"

#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace zuk;
using namespace zuk::shop;
using namespace zuk::test;

namespace {

// The role of one client thread. It decides, round by round, whether the checkout is an order or a
// reservation and which SKUs go into the cart.
enum class Kind
{
    Order,
    Reservation,
    Warehouse, // to the external warehouse's address, orders and reservations in turn
    // Ships with the role "Shopper NoStock" and only ever orders SKU-N.
    NoStock
};

// A tally per thread. Only its own thread writes it, and it is read only after the join.
struct Client
{
    Kind kind = Kind::Order;
    int userId = 0;
    QString address;
    // These count the outcomes Created, NoLinesLeft and any other outcome.
    int created = 0, emptied = 0, failed = 0;
    QString lastError;
};

// Sums the ordered quantity of one SKU over the lines whose order meets the extra condition. where
// is appended raw after AND, so it must be a complete condition on o or i. COALESCE turns "no
// rows" into 0.
int sumOfLines(const QString& sku, const QString& where)
{
    return fixture()
        .scalar(QStringLiteral("SELECT COALESCE(SUM(i.product_quantity), 0) FROM jos_vm_order_item i "
                               "JOIN jos_vm_orders o ON o.order_id = i.order_id WHERE i.order_item_sku = ? AND ") +
                    where,
                {sku})
        .toInt();
}

} // namespace

TEST_F(CheckoutTest, MixedRolesAtOnceConserveEveryUnit)
{
    // Each client runs 20 rounds. The shared SKUs start at 60 units on the shop row and 5 on the
    // depot row, and SKU-N starts at 10.
    constexpr int kRounds = 20;
    constexpr int kStock = 60, kDepotStock = 5, kNoStockStart = 10;
    const QStringList shared = {QStringLiteral("SKU-P"), QStringLiteral("SKU-Q")};
    const QString free = QStringLiteral("SKU-N"); // the NoStock role may take it below zero
    // Each shared SKU gets a row in both regions. SKU-N gets a row only in the shop region.
    for (const QString& sku : shared) {
        addProduct(sku, kRegion, kStock, 1.0);
        addProduct(sku, kWarehouse, kDepotStock, 1.0);
    }
    addProduct(free, kRegion, kNoStockStart, 1.0);

    // Six clients: two order, two reserve, one ships to the depot, one has the NoStock role.
    // warehouseUser keeps only the last Warehouse client, so there is exactly one.
    const Kind kinds[] = {Kind::Order, Kind::Order, Kind::Reservation, Kind::Reservation, Kind::Warehouse,
                          Kind::NoStock};
    std::vector<Client> clients;
    int warehouseUser = 0;
    for (const Kind kind : kinds) {
        Client c;
        c.kind = kind;
        const int n = static_cast<int>(clients.size());
        // Logins are made unique from the index, mixed0 to mixed5. Only the NoStock client gets
        // the "Shopper NoStock" function.
        c.userId = addUser(QStringLiteral("mixed%1").arg(n), QStringLiteral("pw"),
                           kind == Kind::NoStock ? QStringLiteral("Shopper NoStock") : QStringLiteral("Shopper"),
                           kRegion);
        AddressOptions depot;
        depot.company = QStringLiteral("Depot");
        // The Warehouse client's address is added under the negated warehouse id, -7. Every other
        // address goes under the shop region.
        c.address = kind == Kind::Warehouse ? addAddress(c.userId, -kWarehouse, QStringLiteral("ST"), depot)
                                            : addAddress(c.userId, kRegion, QStringLiteral("ST"));
        if (kind == Kind::Warehouse)
            warehouseUser = c.userId;
        clients.push_back(c);
    }

    // running stops the staff and watcher threads once all clients have joined. The counters are
    // atomic because these threads update them while the main thread reads them later.
    std::atomic<bool> running{true};
    std::atomic<int> cancelled{0}, belowZero{0}, cancelRefused{0};
    // Built with an empty address. Each client thread puts in its own user and address.
    const ShipRequest base = request(QString());

    // Staff cancel what the shoppers make (the depot's bookings are not undone by a cancel, so its
    // orders stay).
    std::thread staff([&] {
        // Each background thread opens its own connection, so its reads and cancels run in a
        // session of their own.
        db::Connection c(dbSettings());
        c.open();
        const orders::ActingUser admin{1, QStringLiteral("Ada Admin"), QStringLiteral("Shop Administrator")};
        while (running) {
            db::Query pick(c);
            // Picks one random order or reservation with status P or R that does not belong to the
            // depot user. warehouseUser is set before this thread starts.
            pick.setSQL(QStringLiteral("SELECT order_id, order_status FROM jos_vm_orders WHERE user_id <> :depot "
                                       "AND order_status IN ('P', 'R') ORDER BY RAND() LIMIT 1"));
            pick.setParam(QStringLiteral("depot"), warehouseUser);
            pick.open();
            if (pick.recordCount() == 1) {
                const qint64 id = pick.field(QStringLiteral("order_id")).asInt64();
                const bool reservation = pick.field(QStringLiteral("order_status")).asString() == QLatin1String("R");
                // Status R goes through cancelReservation and status P through cancelOrder.
                const orders::ActionResult r = reservation ? orders::cancelReservation(c, id, admin, kNow)
                                                           : orders::cancelOrder(c, id, admin, kNow);
                // ChangedElsewhere means another session changed the order first, and that is
                // allowed. Any other refusal counts against the test.
                if (r.done())
                    ++cancelled;
                else if (r.outcome != orders::ActionOutcome::ChangedElsewhere)
                    ++cancelRefused;
            }
            // A short pause lets the cancels interleave with the checkouts instead of hammering
            // the table.
            QThread::msleep(5);
        }
    });
    // Watches the stock-bound rows as other sessions see them.
    std::thread watcher([&] {
        db::Connection c(dbSettings());
        c.open();
        while (running) {
            db::Query q(c);
            // Only the shop-region rows of the shared SKUs are watched. SKU-N is left out because
            // the NoStock role may take it below zero.
            q.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_product WHERE product_sku IN ('SKU-P', "
                                    "'SKU-Q') AND country_id = :region AND product_in_stock < 0"));
            q.setParam(QStringLiteral("region"), kRegion);
            q.open();
            // Adds up every sighting of a negative row, so even a brief dip that another session
            // can see fails the test.
            belowZero += q.field(QStringLiteral("n")).asInt();
            QThread::msleep(2);
        }
    });

    std::vector<std::thread> threads;
    for (Client& client : clients) {
        // The client is captured by reference and base by copy. Each thread writes only its own
        // Client.
        threads.emplace_back([&client, &shared, &free, base] {
            db::Connection c(dbSettings());
            c.open();
            // Seeding from the user id gives each client its own quantities, and the same ones on
            // every run.
            QRandomGenerator random(static_cast<quint32>(client.userId) * 7919u);
            ShipRequest r = base;
            r.userId = client.userId;
            r.deliveryAddressId = client.address;
            if (client.kind == Kind::NoStock)
                r.role = QStringLiteral("Shopper NoStock");
            ShipCallbacks callbacks;
            // Every shortfall is answered by taking what is available, so a short cart shrinks or
            // empties instead of failing.
            callbacks.insufficientStock = [](const OutOfStockList&) { return StockAnswer::ChangeToAvailable; };
            for (int n = 0; n < kRounds; ++n) {
                // The Warehouse client orders in even rounds and reserves in odd rounds. Each
                // reservation ends 30 days after kNow.
                r.reservation = client.kind == Kind::Reservation || (client.kind == Kind::Warehouse && n % 2);
                r.reservationEnd = r.reservation ? kNow.addDays(30) : QDateTime();
                // A NoStock cart holds only SKU-N. An Order client adds SKU-N in odd rounds.
                // Reservation and Warehouse clients never touch it.
                QStringList skus = client.kind == Kind::NoStock ? QStringList() : shared;
                if (client.kind == Kind::NoStock || (client.kind == Kind::Order && n % 2))
                    skus.append(free);
                db::Command put(c);
                put.setSQL(QStringLiteral("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, "
                                          "item_price, line_price) VALUES (:user, :sku, 'x', :quantity, 1, :price)"));
                for (const QString& sku : skus) {
                    // Draws 1 to 4 units per line. price is bound to the quantity because the item
                    // price is 1.
                    const int quantity = random.bounded(1, 5);
                    put.execute({{QStringLiteral("user"), client.userId},
                                 {QStringLiteral("sku"), sku},
                                 {QStringLiteral("quantity"), quantity},
                                 {QStringLiteral("price"), quantity}});
                }
                const ShipResult result = OrderCreation(c).ship(r, callbacks);
                if (result.outcome == ShipOutcome::Created)
                    ++client.created;
                else if (result.outcome == ShipOutcome::NoLinesLeft)
                    ++client.emptied;
                else {
                    ++client.failed;
                    client.lastError = result.message + QLatin1Char(' ') + result.errorDetail;
                    // After an unexpected outcome the cart is cleared, so the next round checks
                    // out only its own lines.
                    put.setSQL(QStringLiteral("DELETE FROM jos_zuk_shoppingcart WHERE user_id = :user"));
                    put.execute({{QStringLiteral("user"), client.userId}});
                }
            }
        });
    }
    // The clients join first. Only then do the staff and watcher stop, so they run alongside every
    // checkout.
    for (auto& t : threads)
        t.join();
    running = false;
    staff.join();
    watcher.join();

    int created = 0, emptied = 0;
    for (const Client& client : clients) {
        EXPECT_EQ(client.failed, 0) << qPrintable(client.lastError);
        created += client.created;
        emptied += client.emptied;
    }
    EXPECT_GT(created, 0);
    // The watcher never saw a negative shared row in the shop region.
    EXPECT_EQ(belowZero.load(), 0);
    EXPECT_EQ(cancelRefused.load(), 0);
    std::printf("[ figures  ] %d clients x %d checkouts: %d created, %d emptied for lack of stock, %d cancelled "
                "by staff meanwhile\n",
                static_cast<int>(clients.size()), kRounds, created, emptied, cancelled.load());

    // The depot user's id is put into the SQL conditions as text.
    const QString depot = QString::number(warehouseUser);
    for (const QString& sku : shared) {
        // The shop's row: what is on the shelf, in reservation and in live orders adds up to the start.
        EXPECT_EQ(stock(sku, kRegion) + reserved(sku, kRegion) + sumOfLines(sku, "o.order_status = 'P'"), kStock)
            << qPrintable(sku);
        // The shop row's reservation count must equal the lines of reservations still open with
        // status R.
        EXPECT_EQ(reserved(sku, kRegion), sumOfLines(sku, "o.order_status = 'R'")) << qPrintable(sku);
        // The shop row's shelf stock of a shared SKU must not be below zero.
        EXPECT_GE(stock(sku, kRegion), 0) << qPrintable(sku);
        // The depot's row received every unit sent to it, a reservation's out of its reservation.
        EXPECT_EQ(stock(sku, kWarehouse), kDepotStock + sumOfLines(sku, "o.user_id = " + depot)) << qPrintable(sku);
        // The depot row's reservation column goes negative by exactly the quantity reserved to the
        // depot. Example: 3 units reserved to it leave -3.
        EXPECT_EQ(reserved(sku, kWarehouse), -sumOfLines(sku, "o.user_id = " + depot + " AND o.order_status = 'R'"))
            << qPrintable(sku);
    }
    // SKU-N has no reservations, so shelf stock plus the lines of P orders must give back the 10
    // it started with. Units of orders whose status is no longer P must be back on the shelf.
    EXPECT_EQ(stock(free, kRegion) + sumOfLines(free, "o.order_status = 'P'"), kNoStockStart);
    // A stock-bound order on the row the NoStock role drives below zero booked only what was there:
    // the saldo its line records (stock after its booking) is never negative.
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_order_item i JOIN jos_vm_orders o ON "
                                         "o.order_id = i.order_id JOIN jos_users u ON u.id = o.user_id WHERE "
                                         "i.order_item_sku = ? AND u.Function = 'Shopper' AND i.saldo < 0"),
                          {free})
                  .toInt(),
              0);
    // Only the statuses P, R and X may remain at the end.
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders WHERE order_status NOT IN ('P', 'R', 'X')"))
                  .toInt(),
              0);
    // No order header may exist without at least one line.
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders o WHERE NOT EXISTS "
                                         "(SELECT 1 FROM jos_vm_order_item i WHERE i.order_id = o.order_id)"))
                  .toInt(),
              0);
    // Every ship that ran, whether it created an order or found no lines left, must have left its
    // cart empty. The failure branch clears its cart as well.
    EXPECT_EQ(count(QStringLiteral("jos_zuk_shoppingcart")), 0);
}
