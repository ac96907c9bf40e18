// Orders screen benchmark against a local server: the demonstration data with the generated catalogue
// (bench/large-data.sql: 100,000 products, 300 categories, 20,000 orders). The demonstration's
// administrator (all regions) opens the orders screen through the main window, three times, beside the
// screen's list statement (qryOrders) opened alone on the same connection. Figures: time until the
// screen is painted, round trips and rows. Connection from ZUK_TEST_DB_* (as the tests); the scratch
// database is dropped at the end. It reports figures and never fails on them. Argument: [products]
// (default 100000).

#include "LargeData.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "orders/TfrmOrders.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>

using namespace zuk;

namespace {

struct Figures
{
    double ms = 0;
    quint64 roundTrips = 0;
    int rows = 0;
};

Figures measure(db::Connection& c, const std::function<int()>& step)
{
    Figures f;
    c.resetRoundTrips();
    QElapsedTimer t;
    t.start();
    f.rows = step();
    f.ms = t.nsecsElapsed() / 1e6;
    f.roundTrips = c.roundTrips();
    return f;
}

Figures median(QList<Figures> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.ms < b.ms; });
    return runs.at(runs.size() / 2);
}

void report(const char* what, const Figures& f)
{
    std::printf("  %-30s %9.1f ms  %4llu round trips  %6d rows\n", what, f.ms,
                static_cast<unsigned long long>(f.roundTrips), f.rows);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = bench::productCounts(argc > 1 ? argv[1] : nullptr, {100000}).first();
    int rc = 0;
    try {
        sys::Seams::setScreenSize([] { return QSize(1280, 800); });
        sys::Seams::setEndProgram([](int) {});
        ui::setModalResponder([](QDialog& d) {
            std::printf("  unexpected dialog %s answered with Cancel\n", qPrintable(d.objectName()));
            return 0;
        });
        const double seconds = bench::loadLargeData({products, 300, 20000});
        std::printf("Orders screen (server %s:%u), the demonstration's administrator; %d generated products, "
                    "20,000 generated orders (loaded in %.1f s); median of three\n",
                    qPrintable(zuk::test::db().address().host), zuk::test::db().address().port, products,
                    seconds);
        zuk::test::StartupSandbox sandbox;
        TMainData data;
        zuk::test::LoginScreenDriver driver(
            [](TSplashForm& s) { zuk::test::typeLogin(s, QStringLiteral("admin"), QStringLiteral("admin123")); });
        TMainForm form(data, sandbox.options());
        if (form.outcome() != TMainForm::Outcome::LoggedIn)
            throw std::runtime_error("the login did not succeed");
        form.PageControl->registerFrame<TfrmOrders>(QStringLiteral("TfrmOrders"));
        form.resize(1280, 800);
        form.show();
        QList<Figures> screen, alone;
        for (int i = 0; i < 3; ++i) {
            screen << measure(data.MyConnection, [&] {
                if (!form.PageControl->openScreen(QStringLiteral("TfrmOrders")))
                    return -1;
                (void)form.grab();
                return data.qryOrders.recordCount();
            });
            form.PageControl->Fk5Execute();
            QCoreApplication::processEvents();
            alone << measure(data.MyConnection, [&] {
                db::Query q(data.MyConnection);
                q.setSQL(data.qryOrders.sql());
                q.open();
                return q.recordCount();
            });
        }
        report("orders screen: open", median(screen));
        report("its list statement alone", median(alone));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_orders: %s\n", e.what());
        rc = 1;
    }
    zuk::test::TestDatabase::dropIfCreated();
    return rc;
}
