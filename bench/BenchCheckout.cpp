// Checkout benchmark against a local server: carts of 10, 100 and 500 lines checked out, with the
// round trips, the statements the server counted and the time per order; and the 500-line order again
// through the per-line checkout (one round trip per statement) for comparison.
// Connection from ZUK_TEST_DB_HOST / _PORT / _USER / _PASSWORD (as the tests). Its scratch database,
// built from sql/schema.sql and sql/procedures.sql, is dropped at the end. It reports figures and never
// fails on them.

#include "Builders.h"
#include "PerLineCheckout.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shop/core/OrderCreation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>

using namespace zuk;
using zuk::test::addAddress;
using zuk::test::addProduct;
using zuk::test::addRegion;
using zuk::test::addUser;
using zuk::test::dbSettings;
using zuk::test::RegionOptions;
using zuk::test::TestDatabase;
using zuk::test::UserOptions;

namespace {

constexpr int kRegion = 2;
constexpr int kMaxLines = 500;

QString skuOf(int i)
{
    return QStringLiteral("BENCH-%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The server's own count of statements received on this session.
qint64 questions(db::Connection& c)
{
    db::Query q(c);
    q.setSQL(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
    q.open();
    return q.field(1).asInt64();
}

void fillCart(int userId, int lines)
{
    QString sql = QStringLiteral("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, "
                                 "item_price, line_price) VALUES ");
    QVariantList values;
    for (int i = 0; i < lines; ++i) {
        sql += (i ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?, ?, 1, 2.5, 2.5)");
        values << userId << skuOf(i) << QStringLiteral("Bench product %1").arg(i);
    }
    zuk::test::db().exec(sql, values);
}

struct Figures
{
    quint64 roundTrips = 0;
    qint64 statements = 0;
    double ms = 0;
    bool ok = true;
};

using ShipFn = std::function<shop::ShipResult(db::Connection&, const shop::ShipRequest&)>;

// Median time of several checkouts of the same cart; round trips and statements of the last.
Figures measure(db::Connection& c, int userId, const shop::ShipRequest& r, int lines, int runs,
                const ShipFn& ship)
{
    Figures f;
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        fillCart(userId, lines);
        const qint64 before = questions(c);
        c.resetRoundTrips();
        QElapsedTimer t;
        t.start();
        const shop::ShipResult result = ship(c, r);
        times << t.nsecsElapsed() / 1e6;
        f.roundTrips = c.roundTrips();
        f.statements = questions(c) - before - 1; // less the SHOW STATUS itself
        if (!result.created()) {
            f.ok = false;
            std::printf("  checkout failed: %s %s\n", qPrintable(result.message),
                        qPrintable(result.errorDetail));
            zuk::test::db().exec(QStringLiteral("DELETE FROM jos_zuk_shoppingcart WHERE user_id = ?"),
                                 {userId});
        }
    }
    std::sort(times.begin(), times.end());
    f.ms = times.at(times.size() / 2);
    return f;
}

void report(const char* what, int lines, const Figures& f)
{
    std::printf("  %-30s %4d lines  %6llu round trips  %6lld statements  %9.1f ms/order%s\n", what, lines,
                static_cast<unsigned long long>(f.roundTrips), static_cast<long long>(f.statements), f.ms,
                f.ok ? "" : "  (FAILED)");
    std::fflush(stdout);
}

int runBench()
{
    RegionOptions north;
    north.id = kRegion;
    addRegion(QStringLiteral("North"), north);
    UserOptions u;
    u.email = QStringLiteral("bench@example.com");
    const int userId =
        addUser(QStringLiteral("bench"), QStringLiteral("pw"), QStringLiteral("Shopper"), kRegion, u);
    addAddress(userId, kRegion, QStringLiteral("BT"));
    const QString address = addAddress(userId, kRegion, QStringLiteral("ST"));
    for (int i = 0; i < kMaxLines; ++i)
        addProduct(skuOf(i), kRegion, 1000000, 2.5);

    db::Connection c(dbSettings());
    c.open();
    shop::ShipRequest r;
    r.userId = userId;
    r.role = QStringLiteral("Shopper");
    r.userEmail = u.email;
    r.region = kRegion;
    r.deliveryAddressId = address;
    r.now = QDateTime::currentDateTime();
    r.referenceShown = false;

    const ShipFn bulk = [](db::Connection& conn, const shop::ShipRequest& req) {
        return shop::OrderCreation(conn).ship(req);
    };
    const ShipFn perLine = [](db::Connection& conn, const shop::ShipRequest& req) {
        return shop::perline::ship(conn, req);
    };

    std::printf("Checkout (server %s:%u, database %s)\n", qPrintable(zuk::test::db().address().host),
                zuk::test::db().address().port, qPrintable(zuk::test::db().name()));
    measure(c, userId, r, 10, 1, bulk); // warm-up
    Figures last;
    for (const int lines : {10, 100, 500}) {
        last = measure(c, userId, r, lines, 5, bulk);
        report("bulk statements", lines, last);
    }
    Figures old;
    for (const int lines : {10, 100, 500}) {
        old = measure(c, userId, r, lines, lines == 500 ? 3 : 5, perLine);
        report("one round trip per statement", lines, old);
    }
    // Where the time of a 500-line order goes, step by step.
    {
        fillCart(userId, 500);
        QElapsedTimer t;
        QList<QPair<int, double>> marks;
        shop::ShipCallbacks cb;
        cb.stepReached = [&](shop::ShipStep step) {
            marks.append({static_cast<int>(step), t.nsecsElapsed() / 1e6});
        };
        t.start();
        shop::OrderCreation(c).ship(r, cb);
        const double end = t.nsecsElapsed() / 1e6;
        std::printf("  500 lines in bulk, ms at each step:");
        for (const auto& m : marks)
            std::printf(" %d:%.1f", m.first, m.second);
        std::printf(" end:%.1f\n", end);
    }
    if (last.ms > 0)
        std::printf("  500 lines: %.1fx faster in bulk (%.1f ms against %.1f ms)\n", old.ms / last.ms,
                    last.ms, old.ms);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rc = 0;
    try {
        rc = runBench();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_checkout: %s\n", e.what());
        rc = 1;
    }
    TestDatabase::dropIfCreated();
    return rc;
}
