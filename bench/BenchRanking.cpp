// Product ranking benchmark against a local server: 1,000,000 order lines (four in five shipped) over
// 20,000 SKUs, six regions and a year. The real ranking screen is opened (30 days), its period set to
// a year, its region set to one region, and the list re-sorted; each step beside the same statement
// run by the mariadb command-line client (with its start-up) into /dev/null. Figures: time and round
// trips on the data module's connection. Connection from ZUK_TEST_DB_* (as the tests); the scratch
// database is dropped at the end. It reports figures and never fails on them.
// Arguments: [lines] [skus] (defaults 1000000 and 20000).

#include "Builders.h"
#include "ClientRun.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "orders/TfrmTop10.h"
#include "orders/core/ProductRanking.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace zuk;
using zuk::test::TestDatabase;

namespace {

// Size given to the ranking frame; the tab set gets 10 more in width and 40 more in height.
const QSize kFrame(1270, 700);

struct Figures
{
    double ms = 0;
    quint64 roundTrips = 0;
    int rows = 0;
};

// The counter is reset before and read after the step, so round trips belong to that step alone;
// rows is whatever the step returns.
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

// The client's copy of the ranking statement: the region condition is spliced in and :begin and
// :end are replaced by the period's epoch seconds, since the command-line client is given plain
// text.
QString literalSql(const orders::RankingPeriod& period, const QString& regionCondition)
{
    QString sql = db::sql::spliceCondition(orders::top10Sql(), regionCondition);
    sql.replace(QStringLiteral(":begin"), QString::number(period.begin));
    sql.replace(QStringLiteral(":end"), QString::number(period.end));
    return sql;
}

void buildData(int lines, int skus)
{
    TestDatabase& db = zuk::test::db();
    // Regions get explicit ids 1 to 6, which the orders' 1 + seq % 6 and the client's country_id =
    // 3 rely on.
    for (int r = 1; r <= 6; ++r)
        zuk::test::addRegion(QStringLiteral("Region %1").arg(r), {.id = r});
    zuk::test::addUser(QStringLiteral("bench"), QStringLiteral("bench-pw"), QStringLiteral("QOR Management"), 0);
    // Four lines per order, rounded down: 1,000,000 lines give 250,000 orders, and 1,001 lines
    // give 250 orders and 1,000 lines.
    const int orders = lines / 4;
    // @today is fixed once, so both statements below count from the same day.
    db.exec(QStringLiteral("SET @today = CURDATE()"));
    // @year is the epoch second of the day 365 days back; an order's cdate is @year plus (seq *
    // 31536) DIV orders * 1000 seconds, so with 250,000 orders order 125,000 lands 15,768,000 s in
    // and the last one 31,536,000 s in.
    db.exec(QStringLiteral("SET @year = TIMESTAMPDIFF(SECOND, '1970-01-01', @today - INTERVAL 365 DAY)"));
    // Orders spread evenly over the year, in six regions; four lines each, statuses mostly shipped.
    db.exec(QStringLiteral("INSERT INTO jos_vm_orders (order_id, user_id, order_status, country_id, cdate, mdate) "
                           "SELECT seq, 1, 'S', 1 + seq %% 6, @year + (seq * 31536) DIV %1 * 1000, 0 "
                           "FROM seq_1_to_%1")
                .arg(orders)
                .replace(QLatin1String("%%"), QLatin1String("%")));
    // The SKU of a line follows from its order and its place in it (skewed towards low numbers).
    db.exec(QStringLiteral(
                "INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, product_quantity, "
                "product_item_price, order_status, cdate, mdate) "
                "SELECT order_id, CONCAT('SKU-', LPAD(k, 5, '0')), CONCAT('Product ', k), 1 + (order_id + seq) %% 12, "
                "1 + k %% 50, ELT(1 + (order_id * 7 + seq) %% 10, 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'P', 'X'), "
                "cdate, 0 FROM (SELECT o.order_id, o.cdate, l.seq, "
                "1 + FLOOR(%1 * POW(((o.order_id * 37 + l.seq * 101) %% 1000003) / 1000003, 2)) AS k "
                "FROM jos_vm_orders o JOIN seq_1_to_4 l) x")
                .arg(skus)
                .replace(QLatin1String("%%"), QLatin1String("%")));
    // Refreshes index statistics after the bulk load so the ranking statement is planned on the
    // real table sizes.
    db.exec(QStringLiteral("ANALYZE TABLE jos_vm_order_item, jos_vm_orders"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least 1,000 lines and 10 SKUs; an argument atoi cannot read becomes those minimums.
    const int lines = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    const int skus = argc > 2 ? std::max(10, atoi(argv[2])) : 20000;
    int rc = 0;
    try {
        std::printf("Product ranking (server %s:%u): preparing %d order lines over %d SKUs and a year\n",
                    qPrintable(zuk::test::db().address().host), zuk::test::db().address().port, lines, skus);
        std::fflush(stdout);
        QElapsedTimer prep;
        prep.start();
        buildData(lines, skus);
        // The counts are read back after loading, so the printout shows the lines and shipped
        // lines actually created.
        std::printf("  prepared in %.1f s: %s lines, %s shipped\n", prep.elapsed() / 1000.0,
                    qPrintable(zuk::test::db().scalar("SELECT COUNT(*) FROM jos_vm_order_item").toString()),
                    qPrintable(zuk::test::db()
                                   .scalar("SELECT COUNT(*) FROM jos_vm_order_item WHERE order_status = 'S'")
                                   .toString()));

        sys::Seams::setScreenSize([] { return QSize(1280, 800); });
        ui::setModalResponder([](QDialog& d) {
            std::printf("  unexpected dialog %s answered with Cancel\n", qPrintable(d.objectName()));
            return 0;
        });
        zuk::test::StartupSandbox sandbox;
        TMainData data;
        std::unique_ptr<TMainForm> form;
        {
            // The driver answers the login screen only while TMainForm is constructed and is gone
            // before the measurements.
            zuk::test::LoginScreenDriver driver(
                [](TSplashForm& s) { zuk::test::typeLogin(s, QStringLiteral("bench"), QStringLiteral("bench-pw")); });
            form = std::make_unique<TMainForm>(data, sandbox.options());
        }
        // This early return skips the drop at the end of main, so the scratch database is dropped
        // here.
        if (form->outcome() != TMainForm::Outcome::LoggedIn) {
            std::fprintf(stderr, "bench_ranking: the login did not succeed\n");
            TestDatabase::dropIfCreated();
            return 1;
        }

        constexpr int runs = 3;
        QList<Figures> open, period, region, resort, rawYear;
        QList<double> cliOpen, cliPeriod, cliRegion, cliOpenZ, cliPeriodZ, cliRegionZ;
        // Each run builds a fresh tab set and screen, and runs every client statement once.
        for (int run = 0; run < runs; ++run) {
            WorkTabs tabs;
            tabs.resize(kFrame + QSize(10, 40));
            TfrmTop10* ranking = nullptr;
            // The open step counts building the frame and Initialize, which reads the ranking for
            // the opening period.
            open << measure(data.MyConnection, [&] {
                auto* page = new WorkTabPage(&tabs);
                ranking = new TfrmTop10(page);
                tabs.TabUnique(QStringLiteral("Top10"), QStringLiteral("Top 10 Products"), ranking, page);
                ranking->resize(kFrame);
                ranking->Initialize();
                return ranking->dbTop10.recordCount();
            });
            // The screen's opening instant anchors every period below, so the direct and client
            // statements cover the same range as the screen.
            const QDateTime opened = ranking->Opened;
            // Changing the period box is what re-reads the ranking; the step's rows are read after
            // that.
            period << measure(data.MyConnection, [&] {
                ranking->PeriodEdit->setCurrentIndex(2); // "Last year"
                return ranking->dbTop10.recordCount();
            });
            region << measure(data.MyConnection, [&] {
                // "Region 3" is the region with id 3, the one the client statement filters with
                // country_id = 3.
                ranking->RegionBox->setCurrentIndex(ranking->RegionBox->findText(QStringLiteral("Region 3")));
                return ranking->dbTop10.recordCount();
            });
            // Re-sorting sends no ranking statement; rows come from the view's model rather than
            // from the dataset.
            resort << measure(data.MyConnection, [&] {
                ranking->OrderEdit->setCurrentIndex(2); // "Value sold"
                return ranking->Top10View->model()->rowCount();
            });
            // The year's statement alone through the data-access layer, to tell server and screen apart.
            rawYear << measure(data.MyConnection, [&] {
                db::Query q(data.MyConnection);
                q.setSQL(orders::top10Sql());
                const orders::RankingPeriod p = orders::rankingPeriod(opened, 365);
                q.setParam(QStringLiteral("begin"), QVariant::fromValue<qint64>(p.begin));
                q.setParam(QStringLiteral("end"), QVariant::fromValue<qint64>(p.end));
                q.open();
                return q.recordCount();
            });
            // The literal texts are rebuilt each run from the same anchor: 30 days for all
            // regions, a year for all regions and a year for region 3.
            const QString none = literalSql(orders::rankingPeriod(opened, 30), {});
            const QString year = literalSql(orders::rankingPeriod(opened, 365), {});
            const QString one = literalSql(orders::rankingPeriod(opened, 365), QStringLiteral("country_id = 3"));
            // Each text runs twice in the client; the false runs fill the plain mariadb column and
            // the true runs the --compress column.
            cliOpen << zuk::bench::clientRunMs(none, false);
            cliPeriod << zuk::bench::clientRunMs(year, false);
            cliRegion << zuk::bench::clientRunMs(one, false);
            cliOpenZ << zuk::bench::clientRunMs(none, true);
            cliPeriodZ << zuk::bench::clientRunMs(year, true);
            cliRegionZ << zuk::bench::clientRunMs(one, true);
        }
        // Each figure is the fastest of the runs, not a median; for Figures the whole record of
        // the fastest time is kept, with its round trips and rows.
        const auto best = [](const QList<Figures>& f) {
            return *std::min_element(f.begin(), f.end(), [](const Figures& a, const Figures& b) { return a.ms < b.ms; });
        };
        const auto bestMs = [](const QList<double>& v) { return *std::min_element(v.begin(), v.end()); };
        // Each ratio divides the screen's time by the client's and is 0 when the client time is
        // not positive.
        const auto line = [](const char* what, const Figures& f, double cli, double cliZ) {
            std::printf("  %-34s %9.1f ms %3llu round trips %7d rows | mariadb %9.1f ms, --compress %9.1f ms "
                        "(ratio %.2f / %.2f)\n",
                        what, f.ms, static_cast<unsigned long long>(f.roundTrips), f.rows, cli, cliZ,
                        cli > 0 ? f.ms / cli : 0.0, cliZ > 0 ? f.ms / cliZ : 0.0);
        };
        std::printf("\nBest of %d runs (the client's connection is compressed; the command-line client's time "
                    "includes its start-up):\n",
                    runs);
        line("open (last 30 days, all regions)", best(open), bestMs(cliOpen), bestMs(cliOpenZ));
        line("period: last year", best(period), bestMs(cliPeriod), bestMs(cliPeriodZ));
        line("region: one region", best(region), bestMs(cliRegion), bestMs(cliRegionZ));
        // The year's statement alone is set beside the same client times as the period step.
        line("  the year's statement alone", best(rawYear), bestMs(cliPeriod), bestMs(cliPeriodZ));
        const Figures r = best(resort);
        // Re-sort has no client column, since no ranking statement is sent for it.
        std::printf("  %-34s %9.1f ms %3llu round trips %7d rows (sorted in the client; a round trip here is "
                    "the picture of the newly focused SKU)\n",
                    "re-sort: value sold", r.ms, static_cast<unsigned long long>(r.roundTrips), r.rows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ranking: %s\n", e.what());
        rc = 1;
    }
    // Drops the scratch database after success or an exception.
    TestDatabase::dropIfCreated();
    return rc;
}
