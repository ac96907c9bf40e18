// Checkout benchmark against a local server: carts of 1, 5, 20, 100 and 500 lines checked out through a
// relay that counts the round trips on the socket, first with no delay and then with every answer held
// back by --delay-ms (default 20), with the time per order beside the goal of at most 12 round trips:
// each size on a new session without preparing, as the first order of a session whose checkout screen
// prepared the statements on idle time when it opened (the round trips of the opening itself beside
// it), and then again on the same session.
// With no delay the same carts also go through the per-line checkout (one statement per line and
// step) for comparison.
// Connection from ZUK_TEST_DB_HOST / _PORT / _USER / _PASSWORD (as the tests). Its scratch database,
// built from sql/schema.sql and sql/procedures.sql, is dropped at the end. It reports figures and never
// fails on them.

#include "Builders.h"
#include "CountingRelay.h"
#include "PerLineCheckout.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Field.h"
#include "db/PrepareAhead.h"
#include "db/Query.h"
#include "shop/core/OrderCreation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>

using namespace zuk;
using zuk::test::addAddress;
using zuk::test::addProduct;
using zuk::test::addRegion;
using zuk::test::addUser;
using zuk::test::CountingRelay;
using zuk::test::dbSettings;
using zuk::test::RegionOptions;
using zuk::test::TestDatabase;
using zuk::test::UserOptions;

namespace {

constexpr int kRegion = 2;
constexpr int kMaxLines = 500;
constexpr int kGoal = 12;
const int kSizes[] = {1, 5, 20, 100, 500};

QString skuOf(int i)
{
    return QStringLiteral("BENCH-%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The server's own counts for this session: statements received, statements prepared.
qint64 sessionStatus(db::Connection& c, const char* name)
{
    db::Query q(c);
    q.setSQL(QStringLiteral("SELECT VARIABLE_VALUE AS n FROM information_schema.SESSION_STATUS "
                            "WHERE VARIABLE_NAME = :name"));
    q.setParam(QStringLiteral("name"), QString::fromLatin1(name));
    q.open();
    return q.field(QStringLiteral("n")).asInt64();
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
    quint64 socketTrips = 0; // the most of any run, counted by the relay
    quint64 clientTrips = 0; // the most of any run, counted by the connection itself
    qint64 statements = 0;   // of the last run
    qint64 prepares = 0;     // the most of any run
    double ms = 0;           // median
    bool ok = true;
};

using ShipFn = std::function<shop::ShipResult(db::Connection&, const shop::ShipRequest&)>;

Figures measure(db::Connection& c, const CountingRelay& relay, int userId, const shop::ShipRequest& r,
                int lines, int runs, const ShipFn& ship)
{
    Figures f;
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        fillCart(userId, lines);
        const qint64 statementsBefore = sessionStatus(c, "QUESTIONS");
        const qint64 preparesBefore = sessionStatus(c, "COM_STMT_PREPARE");
        c.resetRoundTrips();
        const quint64 socketBefore = relay.roundTrips();
        QElapsedTimer t;
        t.start();
        const shop::ShipResult result = ship(c, r);
        times << t.nsecsElapsed() / 1e6;
        f.socketTrips = std::max(f.socketTrips, relay.roundTrips() - socketBefore);
        f.clientTrips = std::max(f.clientTrips, c.roundTrips());
        f.prepares = std::max(f.prepares, sessionStatus(c, "COM_STMT_PREPARE") - preparesBefore);
        f.statements = sessionStatus(c, "QUESTIONS") - statementsBefore - 3; // less the three status reads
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

void report(const char* what, int lines, const Figures& f, bool withGoal)
{
    std::printf("  %-24s %4d lines  %4llu round trips (socket; client counted %llu, %lld prepares)  "
                "%5lld statements  %9.1f ms/order",
                what, lines, static_cast<unsigned long long>(f.socketTrips),
                static_cast<unsigned long long>(f.clientTrips), static_cast<long long>(f.prepares),
                static_cast<long long>(f.statements), f.ms);
    if (withGoal)
        std::printf("   goal <= %d: %s", kGoal,
                    f.socketTrips <= static_cast<quint64>(kGoal) ? "met" : "NOT met");
    std::printf("%s\n", f.ok ? "" : "  (FAILED)");
    std::fflush(stdout);
}

int delayFromArguments(const QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--delay-ms"));
    if (at >= 0 && at + 1 < args.size())
        return std::max(0, args.at(at + 1).toInt());
    return 20;
}

int runBench(int delayMs)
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

    const test::ServerAddress server = zuk::test::db().address();
    std::printf("Checkout (server %s:%u, database %s), an order to the user's own address; round trips are "
                "the most of any run, times the median\n",
                qPrintable(server.host), server.port, qPrintable(zuk::test::db().name()));
    QList<int> delays{0};
    if (delayMs > 0)
        delays << delayMs;
    for (const int delay : delays) {
        CountingRelay relay(server.host.toUtf8(), server.port, delay);
        db::ConnectionSettings s = dbSettings();
        s.host = QStringLiteral("127.0.0.1");
        s.port = relay.port();
        s.socket.clear();
        db::Connection c(s);
        std::printf(" answers held back by %d ms:\n", delay);
        for (const int lines : kSizes) {
            // A new session prepares each statement once, a round trip of its own under compression,
            // unless the checkout screen prepared them when it opened.
            c.close();
            c.open();
            report("new session, unprepared", lines, measure(c, relay, userId, r, lines, 1, bulk), false);
            c.close();
            c.open();
            shop::OrderCreation::Preparation next;
            next.cartLines = lines;
            // As the checkout tab's opening asks for them; prepared while the person fills in the screen.
            const quint64 before = relay.roundTrips();
            shop::OrderCreation(c).prepareWhenIdle(next);
            const quint64 opening = relay.roundTrips() - before;
            const int asked = db::waitingToPrepare(c);
            QElapsedTimer idle;
            idle.start();
            while (db::waitingToPrepare(c) > 0 && idle.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::printf("  %-24s %4d lines  %4llu round trips on the tab's opening   goal <= 1: %s   (%d "
                        "statements prepared on idle time in %.1f ms, %llu round trips)\n",
                        "checkout tab opened", lines, static_cast<unsigned long long>(opening),
                        opening <= 1 ? "met" : "NOT met", asked, idle.nsecsElapsed() / 1e6,
                        static_cast<unsigned long long>(relay.roundTrips() - before - opening));
            report("first order of a session", lines, measure(c, relay, userId, r, lines, 1, bulk), true);
            report("checkout again", lines, measure(c, relay, userId, r, lines, delay ? 3 : 5, bulk), true);
        }
        if (delay == 0)
            for (const int lines : kSizes)
                report("per-line checkout", lines, measure(c, relay, userId, r, lines, 3, perLine), false);
    }
    // Where the time of a 500-line order goes, step by step, without delay.
    {
        db::Connection c(dbSettings());
        c.open();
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
        std::printf("  500 lines on a new connection, ms at each step:");
        for (const auto& m : marks)
            std::printf(" %d:%.1f", m.first, m.second);
        std::printf(" end:%.1f\n", end);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rc = 0;
    try {
        rc = runBench(delayFromArguments(app.arguments()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_checkout: %s\n", e.what());
        rc = 1;
    }
    TestDatabase::dropIfCreated();
    return rc;
}
