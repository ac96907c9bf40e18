// Order history benchmark against a local server: one SKU with 100,000 order lines (each on an order
// of its own with its delivery address) in three regions, all of them this month, for a user of two
// of the regions. The real screen is opened (its SKU and region lists, then every line of the user's
// regions) and the region box is set to one region; each step beside the same statement run by the
// mariadb command-line client in batch mode to /dev/null. Figures: time, round trips, rows.
// Connection from ZUK_TEST_DB_* (as the tests); the scratch database is dropped at the end. It
// reports figures and never fails on them. Argument: [lines] (default 100000).

#include "Builders.h"
#include "ClientRun.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "orders/TfrmProductOrderDetail.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace zuk;
using zuk::test::TestDatabase;

namespace {

// Fixed instant that run hands to the clock seam, so the screen's opening period of "this month"
// is the same on every run and holds the lines that buildData dates from the start of that month.
const QDateTime Now(QDate(2026, 5, 28), QTime(12, 0));

// The statement as the server runs it, with the values written in: for the command-line client.
QString literalSql(const db::Query& q, const QVariantMap& values)
{
    // toPositional gives the statement with each named parameter turned into '?' and, in p.names,
    // the parameter names in the order of those marks.
    const db::sql::Positional p = db::sql::toPositional(q.effectiveSQL());
    QString out;
    int n = 0;
    for (const QChar c : p.text) {
        // Characters other than '?' are copied as they are, and so is any '?' after the names run
        // out, so a text with more marks than names keeps the rest unfilled.
        if (c != QLatin1Char('?') || n >= p.names.size()) {
            out += c;
            continue;
        }
        const QString name = p.names.at(n++);
        // A value in values wins over the query's own parameter of that name; run passes the
        // region filter's values this way for the opening statement and an empty map after the
        // region change.
        const QVariant v = values.contains(name) ? values.value(name) : q.param(name);
        // Strings are put in single quotes and everything else is written with toString; for
        // example names {"sku", "region"} with sku "BENCH-1" and region 2 give 'BENCH-1' and 2.
        out += v.typeId() == QMetaType::QString ? QLatin1Char('\'') + v.toString() + QLatin1Char('\'') : v.toString();
    }
    return out;
}

// The client reads the wall-clock columns as the program does.
const QString kClientTimeZone = QStringLiteral("SET time_zone = '+00:00'; ");

void buildData(int lines)
{
    TestDatabase& db = TestDatabase::instance();
    // The orders use country ids 1 to 3 and the user's moreCountry lists 1 and 2, which count on
    // these regions being created in this order.
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        zuk::test::addRegion(QString::fromLatin1(name));
    // The one SKU exists in each of the three regions with the same stock and price.
    for (int region = 1; region <= 3; ++region)
        zuk::test::addProduct(QStringLiteral("BENCH-1"), region, 1000, 2.5);
    // The user's moreCountry "1,2" gives access to two of the three regions, so the opening shows
    // about two thirds of the lines.
    zuk::test::addUser(QStringLiteral("bench"), QStringLiteral("bench-pw"), QStringLiteral("Manager"), -1,
                       {.moreCountry = QStringLiteral("1,2")});
    // Epoch second of midnight UTC at the start of the month that Now falls in; every generated
    // timestamp is counted up from it.
    const qint64 start = QDateTime(QDate(2026, 5, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const QString n = QString::number(lines);
    // One order per line: seq 1..lines, region 1 + seq % 3 (seq 1 gives 2, 2 gives 3, 3 gives 1),
    // every tenth order status 'R' and the rest 'S', and cdate 20 seconds apart, so 100,000 orders
    // span 2,000,000 seconds, about 23 days, and stay inside the month.
    db.exec(QStringLiteral("INSERT INTO jos_vm_orders (order_id, user_id, country_id, order_status, cdate, mdate) "
                           "SELECT seq, 1, 1 + seq % 3, IF(seq % 10 = 0, 'R', 'S'), %1 + seq * 20, %1 + seq * 20 "
                           "FROM seq_1_to_%2")
                .arg(start)
                .arg(n));
    // One shipping address ('ST') per order, cycling through 500 companies and 90 cities.
    db.exec(QStringLiteral("INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, city, "
                           "country) SELECT seq, 1, 'ST', CONCAT('Company ', seq % 500), CONCAT('City ', seq % 90), "
                           "'NLD' FROM seq_1_to_%1")
                .arg(n));
    // One line per order, all on 'BENCH-1', with the order's status and times, a quantity of 1 to
    // 12 and a saldo from 4,301 to 5,000.
    db.exec(QStringLiteral("INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, "
                           "product_quantity, order_status, cdate, mdate, saldo) SELECT seq, 'BENCH-1', 'Bench', "
                           "1 + seq % 12, IF(seq % 10 = 0, 'R', 'S'), %1 + seq * 20, %1 + seq * 20, 5000 - seq % 700 "
                           "FROM seq_1_to_%2")
                .arg(start)
                .arg(n));
    // Refreshes the server's index statistics after the bulk inserts so the plans chosen for the
    // measured statements see the real table sizes.
    db.exec(QStringLiteral("ANALYZE TABLE jos_vm_orders, jos_vm_order_item, jos_vm_order_user_info"));
}

struct Step
{
    double ms = 0;
    quint64 roundTrips = 0;
    int rows = 0;
};

// The time is the median of the runs (index 2 of 5), while round trips and rows come from the last
// run; the ratio divides the median by the client's time and shows 0 when that time is not
// positive.
void report(const char* what, const QList<Step>& runs, double cli)
{
    QList<double> ms;
    for (const Step& s : runs)
        ms << s.ms;
    std::sort(ms.begin(), ms.end());
    const double median = ms.at(ms.size() / 2);
    std::printf("  %-26s %9.1f ms  %3llu round trips  %7d rows   mariadb client %8.1f ms   ratio %.2f\n", what,
                median, static_cast<unsigned long long>(runs.last().roundTrips), runs.last().rows, cli,
                cli > 0 ? median / cli : 0.0);
    std::fflush(stdout);
}

int run(int lines)
{
    std::printf("Order history of one SKU with %d order lines\n", lines);
    QElapsedTimer prep;
    prep.start();
    buildData(lines);
    std::printf("  prepared in %.1f s\n", prep.elapsed() / 1000.0);

    // The seams are set before the main form is built, so login and screen see the fixed clock,
    // the screen size and an automatic Cancel for any dialog.
    sys::Seams::setClock([] { return Now; });
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    ui::setModalResponder([](QDialog& d) {
        std::printf("  unexpected dialog %s answered with Cancel\n", qPrintable(d.objectName()));
        return 0;
    });
    const zuk::test::ServerAddress server = TestDatabase::instance().address();
    zuk::test::StartupSandbox sandbox;
    sandbox.writeEditions(server.host, int(server.port), server.password);
    TMainData data;
    std::unique_ptr<TMainForm> form;
    {
        // The driver lives only in this block, answering the login screen while TMainForm is
        // constructed, and is gone before anything is measured.
        zuk::test::LoginScreenDriver driver(
            [](TSplashForm& s) { zuk::test::typeLogin(s, QStringLiteral("bench"), QStringLiteral("bench-pw")); });
        form = std::make_unique<TMainForm>(data, sandbox.options());
    }
    // A failed login returns 1; main still drops the scratch database afterwards.
    if (form->outcome() != TMainForm::Outcome::LoggedIn) {
        std::fprintf(stderr, "bench_orderdetail: the login did not succeed\n");
        return 1;
    }

    constexpr int runs = 5;
    QList<Step> opening, change;
    QString openingSql, changeSql;
    // Each run builds its own tab set and screen; page and screen are parented to tabs and go with
    // it at the end of the iteration, so every run opens the screen from scratch.
    for (int i = 0; i < runs; ++i) {
        WorkTabs tabs;
        auto* page = new WorkTabPage(&tabs);
        auto* screen = new TfrmProductOrderDetail(page);
        tabs.TabUnique(QStringLiteral("ProductOrderDetail"), QStringLiteral("ProductOrderDetail"), screen, page);
        tabs.resize(1280, 800);
        tabs.show();
        // Showing and laying out are flushed before the timer starts, so only Initialize and its
        // painting are counted.
        QApplication::processEvents();

        // The counter restarts at zero for each step, so the count read afterwards is that step's
        // round trips alone.
        data.MyConnection.resetRoundTrips();
        QElapsedTimer t;
        t.start();
        screen->Initialize();
        QApplication::processEvents(); // painted
        opening << Step{t.nsecsElapsed() / 1e6, data.MyConnection.roundTrips(), screen->dbOrderDetail.recordCount()};
        // The opening statement's region values live in RegionFilter rather than in the query's
        // parameters, so they are passed in for the literal text.
        openingSql = literalSql(screen->dbOrderDetail, screen->RegionFilter.values);

        data.MyConnection.resetRoundTrips();
        t.restart();
        // Choosing "Beta" in the box is what re-reads the lines; processEvents below lets that and
        // the repaint finish inside the timed step.
        screen->RegionBox->setCurrentIndex(screen->RegionBox->findText(QStringLiteral("Beta")));
        QApplication::processEvents();
        change << Step{t.nsecsElapsed() / 1e6, data.MyConnection.roundTrips(), screen->dbOrderDetail.recordCount()};
        changeSql = literalSql(screen->dbOrderDetail, {});
        // The SKU box's popup is closed if it is showing, before the tabs of this run are
        // destroyed.
        if (screen->SKUEdit->view()->isVisible())
            screen->SKUEdit->hidePopup();
    }
    // The client runs come after all screen runs, each statement prefixed with kClientTimeZone so
    // it reads the time columns as the program does.
    QList<double> cliOpen, cliChange;
    for (int i = 0; i < runs; ++i) {
        cliOpen << zuk::bench::clientRunMs(kClientTimeZone + openingSql);
        cliChange << zuk::bench::clientRunMs(kClientTimeZone + changeSql);
    }
    std::sort(cliOpen.begin(), cliOpen.end());
    std::sort(cliChange.begin(), cliChange.end());
    std::printf("\n  median of %d runs (the client's time includes starting it and its connection)\n", runs);
    // With five sorted client times, index runs / 2 = 2 is their median, matching the median that
    // report takes of the screen's runs.
    report("opening (this month)", opening, cliOpen.at(runs / 2));
    report("region change to one", change, cliChange.at(runs / 2));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A line count below 100, or an argument atoi cannot read (0), becomes 100.
    const int lines = argc > 1 ? std::max(100, atoi(argv[1])) : 100000;
    int rc = 0;
    try {
        rc = run(lines);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_orderdetail: %s\n", e.what());
        rc = 1;
    }
    // Runs after success, a failed login or an exception, so the scratch database is dropped in
    // each case.
    TestDatabase::dropIfCreated();
    return rc;
}
