// Start-up benchmark against a local server: the demonstration data with a generated catalogue of
// 2,000, 20,000 and 100,000 products (300 categories, 20,000 orders; bench/large-data.sql). For each
// size the demonstration's shopper starts the program and logs in, three times:
//   start-up   - the real start-up, from the connection to the main window: time, statements sent
//                (the connection's statement observer) and round trips;
//   selection  - its per-connection selection table alone, beside the statements as first written
//                (fill with the stock and GROUP BY, zero every quantity, then read every row and the
//                total into the client).
// Connection from ZUK_TEST_DB_* (as the tests); the scratch database is dropped at the end. It
// reports figures and never fails on them. Argument: [products,...] (default 2000,20000,100000).

#include "LargeData.h"
#include "LoadAverage.h"
#include "StartupSupport.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>

using namespace zuk;

namespace {

struct Figures
{
    double ms = 0;
    int statements = 0;
    quint64 roundTrips = 0;
};

Figures median(QList<Figures> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.ms < b.ms; });
    return runs.at(runs.size() / 2);
}

void report(const char* what, const Figures& f)
{
    std::printf("  %-34s %9.1f ms  %4d statements  %4llu round trips\n", what, f.ms, f.statements,
                static_cast<unsigned long long>(f.roundTrips));
    std::fflush(stdout);
}

Figures startUp()
{
    zuk::test::StartupSandbox sandbox;
    TMainData data;
    Figures f;
    data.MyConnection.setStatementObserver([&](const QString&) { ++f.statements; });
    zuk::test::LoginScreenDriver driver([](TSplashForm& s) {
        zuk::test::typeLogin(s, QStringLiteral("shopper"), QStringLiteral("shopper123"));
    });
    QElapsedTimer t;
    t.start();
    TMainForm form(data, sandbox.options());
    f.ms = t.nsecsElapsed() / 1e6;
    f.roundTrips = data.MyConnection.roundTrips();
    if (form.outcome() != TMainForm::Outcome::LoggedIn)
        std::printf("  the login did not succeed\n");
    return f;
}

// The selection table on a connection of its own, made by the given statements.
Figures selectionTable(const std::function<void(db::Connection&)>& make)
{
    db::Connection c(zuk::test::dbSettings());
    c.open();
    Figures f;
    c.setStatementObserver([&](const QString&) { ++f.statements; });
    c.resetRoundTrips();
    QElapsedTimer t;
    t.start();
    c.execText(QStringLiteral("CREATE TEMPORARY TABLE userselection ( sku VARCHAR(64) NOT NULL PRIMARY KEY, "
                              "quantity bigint NOT NULL )"));
    make(c);
    f.ms = t.nsecsElapsed() / 1e6;
    f.roundTrips = c.roundTrips();
    return f;
}

void asFirstWritten(db::Connection& c)
{
    c.execText(QStringLiteral("INSERT INTO userselection SELECT distinct product_sku as sku, product_in_stock as "
                              "quantity FROM jos_vm_product WHERE product_publish='Y' and active = true GROUP BY "
                              "product_sku"));
    c.execText(QStringLiteral("UPDATE userselection SET Quantity = 0"));
    db::Query all(c);
    all.setSQL(QStringLiteral("SELECT * FROM userselection"));
    all.open();
    db::Query total(c);
    total.setSQL(QStringLiteral("SELECT SUM(Quantity) as Total from userselection"));
    total.open();
}

void asNow(db::Connection& c)
{
    const TMainData data; // only for its statement
    c.execText(data.MYSQLFillSelection.sql());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<int> sizes = bench::productCounts(argc > 1 ? argv[1] : nullptr, {2000, 20000, 100000});
    int rc = 0;
    try {
        sys::Seams::setScreenSize([] { return QSize(1280, 800); });
        sys::Seams::setEndProgram([](int) {});
        ui::setModalResponder([](QDialog& d) {
            std::printf("  unexpected dialog %s answered with Cancel\n", qPrintable(d.objectName()));
            return 0;
        });
        std::printf("Start-up (server %s:%u), the demonstration's shopper; median of three\n",
                    qPrintable(zuk::test::db().address().host), zuk::test::db().address().port);
        for (const int products : sizes) {
            const double seconds = bench::loadLargeData({products, 300, 20000});
            std::printf("\n%d generated products, 300 categories, 20,000 orders (loaded in %.1f s)\n", products,
                        seconds);
            QList<Figures> runs, now, before;
            for (int i = 0; i < 3; ++i) {
                runs << startUp();
                now << selectionTable(asNow);
                before << selectionTable(asFirstWritten);
            }
            const Figures login = median(runs);
            report("start-up, connection to main window", login);
            if (products >= 100000)
                std::printf(
                    "  goal at 100,000 products <= 150 ms on the local server: %s (load average %s)\n",
                    login.ms <= 150 ? "met" : "NOT met", qPrintable(bench::loadAverage()));
            report("selection table", median(now));
            report("selection table as first written", median(before));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_login: %s\n", e.what());
        rc = 1;
    }
    zuk::test::TestDatabase::dropIfCreated();
    return rc;
}
