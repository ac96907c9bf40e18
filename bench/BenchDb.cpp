// Data-access benchmark against a local server:
//  (a) fetching 100,000 rows of a 15-column product-like table into a Query and through DatasetModel,
//      beside the mariadb command-line client fetching the same rows in batch mode to /dev/null;
//  (b) inserting 10,000 rows one statement at a time and in one bulk execution.
// Connection from ZUK_TEST_DB_HOST / _PORT / _USER / _PASSWORD (as the tests), or
//   bench_db --host H --port P --user U --password W [--rows N]
// The scratch database it creates is dropped at the end. It reports figures and never fails on them.

#include "db/Command.h"
#include "db/Connection.h"
#include "db/DatasetModel.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace {

qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Sets the peak resident size back to the current one, so that each phase's peak is its own.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

QString arg(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

void line(const char* what, qint64 rows, double ms, const QString& extra = {})
{
    std::printf("  %-44s %9.1f ms %12.0f rows/s  %s\n", what, ms, ms > 0 ? rows * 1000.0 / ms : 0.0,
                qPrintable(extra));
    std::fflush(stdout);
}

double cliFetch(const db::ConnectionSettings& s, const QString& database, const QString& sql, bool compress)
{
    QProcess p;
    QStringList a{QStringLiteral("--no-defaults"),
                  QStringLiteral("--batch"),
                  QStringLiteral("-h"),
                  s.host,
                  QStringLiteral("-P"),
                  QString::number(s.port),
                  QStringLiteral("-u"),
                  s.user,
                  database,
                  QStringLiteral("-e"),
                  sql};
    if (compress)
        a.insert(1, QStringLiteral("--compress"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), s.password); // not on the command line
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QStringLiteral("/dev/null"));
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("mariadb"), a);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::printf("  mariadb client failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    db::ConnectionSettings s;
    s.host = arg(args, QStringLiteral("--host"),
                 qEnvironmentVariable("ZUK_TEST_DB_HOST", QStringLiteral("127.0.0.1")));
    s.port =
        arg(args, QStringLiteral("--port"), qEnvironmentVariable("ZUK_TEST_DB_PORT", QStringLiteral("3306")))
            .toUInt();
    s.user = arg(args, QStringLiteral("--user"), qEnvironmentVariable("ZUK_TEST_DB_USER"));
    s.password = arg(args, QStringLiteral("--password"), qEnvironmentVariable("ZUK_TEST_DB_PASSWORD"));
    const int rows = arg(args, QStringLiteral("--rows"), QStringLiteral("100000")).toInt();
    const QString database = QStringLiteral("zuk_bench_%1").arg(::getpid());

    try {
        db::Connection setup(s);
        setup.execText(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(database));
        setup.execText(QStringLiteral("USE `%1`").arg(database));
        setup.execText(QStringLiteral(
            "CREATE TABLE bench_product (product_id INT AUTO_INCREMENT PRIMARY KEY, product_sku VARCHAR(64) "
            "NOT NULL, "
            "country_id INT NOT NULL, product_name VARCHAR(128), product_s_desc VARCHAR(255), "
            "product_in_stock INT, product_in_reservation INT, product_publish CHAR(1), active TINYINT(1), "
            "product_price DECIMAL(12,4), packaging_unit INT, product_weight DOUBLE, cdate INT, "
            "mdate DATETIME, product_url VARCHAR(255))"));
        setup.execText(
            QStringLiteral(
                "INSERT INTO bench_product (product_sku, country_id, product_name, product_s_desc, "
                "product_in_stock, "
                "product_in_reservation, product_publish, active, product_price, packaging_unit, "
                "product_weight, cdate, "
                "mdate, product_url) "
                "SELECT CONCAT('SKU-', LPAD(seq, 6, '0')), seq %% 7 + 1, CONCAT('Product name number ', "
                "seq), "
                "CONCAT('Short description of product ', seq, ', with some words to make it realistic'), seq "
                "%% 500, "
                "seq %% 13, IF(seq %% 10 = 0, 'N', 'Y'), seq %% 20 <> 0, seq / 7, 1 + seq %% 6, seq / 3.0, "
                "1700000000 + seq, '2024-01-01' + INTERVAL seq MINUTE, IF(seq %% 4 = 0, NULL, "
                "CONCAT('https://example.invalid/p/', seq)) FROM seq_1_to_%1")
                .arg(rows)
                .replace(QLatin1String("%%"), QLatin1String("%")));
        setup.execText(
            QStringLiteral("CREATE TABLE bench_insert (id INT AUTO_INCREMENT PRIMARY KEY, sku VARCHAR(64), "
                           "qty INT, price DOUBLE, note VARCHAR(100))"));

        db::Query rawSize(setup);
        rawSize.setSQL(QStringLiteral(
            "SELECT SUM(LENGTH(product_id) + LENGTH(product_sku) + LENGTH(country_id) + "
            "IFNULL(LENGTH(product_name), 0) + IFNULL(LENGTH(product_s_desc), 0) + "
            "IFNULL(LENGTH(product_in_stock), 0) "
            "+ IFNULL(LENGTH(product_in_reservation), 0) + IFNULL(LENGTH(product_publish), 0) + "
            "IFNULL(LENGTH(active), 0) + IFNULL(LENGTH(product_price), 0) + IFNULL(LENGTH(packaging_unit), "
            "0) + "
            "IFNULL(LENGTH(product_weight), 0) + IFNULL(LENGTH(cdate), 0) + IFNULL(LENGTH(mdate), 0) + "
            "IFNULL(LENGTH(product_url), 0)) AS bytes FROM bench_product"));
        rawSize.open();
        const double rawMb = rawSize.value(QStringLiteral("bytes")).toDouble() / (1024.0 * 1024.0);

        const QString select = QStringLiteral("SELECT * FROM bench_product");
        std::printf("bench_db: %d rows x 15 columns, raw data (as text) %.1f MiB; server %s:%u\n", rows,
                    rawMb, qPrintable(s.host), s.port);

        for (const bool compress : {false, true}) {
            std::printf("\n(a) fetch, protocol compression %s\n",
                        compress ? "on (as the client runs)" : "off");
            db::ConnectionSettings cs = s;
            cs.database = database;
            cs.compress = compress;
            db::Connection conn(cs);
            conn.open();
            double best = 1e18, bestModel = 1e18, bestCli = 1e18;
            qint64 peakKb = 0, growthKb = 0, arenaBytes = 0;
            quint64 trips = 0;
            for (int run = 0; run < 3; ++run) {
                db::Query q(conn);
                q.setSQL(select);
                malloc_trim(0); // hand back what the previous run freed, so that growth is this run's own
                const qint64 before = statusKb("VmRSS:");
                resetPeak();
                conn.resetRoundTrips();
                QElapsedTimer t;
                t.start();
                q.open();
                const double ms = t.nsecsElapsed() / 1e6;
                trips = conn.roundTrips();
                best = std::min(best, ms);
                if (run == 0) {
                    peakKb = statusKb("VmHWM:");
                    growthKb = peakKb - before;
                    arenaBytes = q.bytesAllocated();
                }

                db::DatasetModel model(&q);
                t.restart();
                qint64 chars = 0;
                const int rc = model.rowCount(), cc = model.columnCount();
                for (int r = 0; r < rc; ++r)
                    for (int c = 0; c < cc; ++c)
                        chars += model.data(model.index(r, c)).toString().size();
                bestModel = std::min(bestModel, t.nsecsElapsed() / 1e6);
                if (chars == 0)
                    std::printf("  (no data read)\n");
                bestCli = std::min(bestCli, cliFetch(s, database, select, compress));
            }
            line("Query::open (prepare + fetch all)", rows, best,
                 QStringLiteral("%1 round trips").arg(trips));
            line("DatasetModel::data for every cell", rows, bestModel);
            line("Query::open + every cell through the model", rows, best + bestModel);
            line(compress ? "mariadb --batch --compress > /dev/null" : "mariadb --batch > /dev/null", rows,
                 bestCli, QStringLiteral("(includes its start-up)"));
            std::printf(
                "  memory: peak %.1f MiB (VmHWM), growth while fetching %.1f MiB, rows held %.1f MiB; "
                "raw data %.1f MiB -> growth %.2f x raw\n",
                peakKb / 1024.0, growthKb / 1024.0, arenaBytes / (1024.0 * 1024.0), rawMb,
                rawMb > 0 ? growthKb / 1024.0 / rawMb : 0.0);
        }

        std::printf("\n(b) insert 10,000 rows\n");
        db::ConnectionSettings cs = s;
        cs.database = database;
        db::Connection conn(cs);
        conn.open();
        db::Command cmd(conn);
        cmd.setSQL(QStringLiteral(
            "INSERT INTO bench_insert (sku, qty, price, note) VALUES (:sku, :qty, :price, :note)"));
        QList<QVariantList> data;
        for (int i = 0; i < 10000; ++i)
            data << QVariantList{QStringLiteral("SKU-%1").arg(i), i, i * 0.25,
                                 QStringLiteral("note %1").arg(i)};
        conn.resetRoundTrips();
        QElapsedTimer t;
        t.start();
        for (const QVariantList& row : data) {
            cmd.setParam(QStringLiteral("sku"), row[0]);
            cmd.setParam(QStringLiteral("qty"), row[1]);
            cmd.setParam(QStringLiteral("price"), row[2]);
            cmd.setParam(QStringLiteral("note"), row[3]);
            cmd.execute();
        }
        line("one statement per row (Command::execute)", 10000, t.nsecsElapsed() / 1e6,
             QStringLiteral("%1 round trips").arg(conn.roundTrips()));
        conn.resetRoundTrips();
        t.restart();
        cmd.executeBulk(data);
        line("bulk (Command::executeBulk)", 10000, t.nsecsElapsed() / 1e6,
             QStringLiteral("%1 round trips").arg(conn.roundTrips()));

        setup.execText(QStringLiteral("DROP DATABASE `%1`").arg(database));
    } catch (const std::exception& e) {
        std::printf("bench_db: %s\n", e.what());
        try {
            db::Connection cleanup(s);
            cleanup.execText(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
        } catch (...) {
        }
        return 1;
    }
    return 0;
}
