// Data-access benchmark against a local server:
//  (a) fetching 100,000 rows x 48 columns of jos_vm_product into a Query and reading every cell through
//      DatasetModel ("open + every cell", the fair line), beside the mariadb command-line client with
//      --batch --quick writing the same rows to /dev/null; without and with protocol compression;
//  (b) inserting 10,000 rows one statement at a time and in one bulk execution.
// Every timed figure is the median of three runs (best-of beside it).
// Connection from ZUK_TEST_DB_HOST / _PORT / _USER / _PASSWORD (as the tests), or
//   bench_db --host H --port P --user U --password W [--rows N]
// The scratch database it creates is dropped at the end. It reports figures and never fails on them.

#include "LoadAverage.h"
#include "SqlFile.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/DatasetModel.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace {

// Number of runs behind every timed figure; with three runs sorted, the median is the element at
// index 1.
constexpr int kRuns = 3;

// Reads one kB field of /proc/self/status by its prefix. For example, key "VmRSS:" on the line
// "VmRSS:   123456 kB" gives 123456: the key is cut off, the rest trimmed and the first
// space-separated word parsed. Returns -1 when the file can't be opened or no line starts with the
// key.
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
    // Writing 5 to clear_refs is the Linux kernel's way to reset VmHWM; if the file can't be
    // opened the reset is skipped, and the peak then includes earlier phases.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Returns the word after a named option, so "--rows 500" gives "500". The fallback is used when
// the option is missing or is the last word.
QString arg(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// Run times in milliseconds: the middle one and the fastest.
struct Timing
{
    double median = 0;
    double best = 0;
};

// Sorts its own copy and needs at least one value. The median is the element at size/2 and the
// best is the smallest; for example, 40, 31 and 35 ms give median 35 and best 31.
Timing timing(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

// The rate comes from the median, so 100,000 rows in 2,000 ms prints 50,000 rows/s; a zero median
// prints 0 instead of dividing. Output is flushed at once so each figure appears while later
// phases still run.
void line(const char* what, qint64 rows, const Timing& t, const QString& extra = {})
{
    std::printf("  %-46s %9.1f ms (best %9.1f) %10.0f rows/s  %s\n", what, t.median, t.best,
                t.median > 0 ? rows * 1000.0 / t.median : 0.0, qPrintable(extra));
    std::fflush(stdout);
}

// Times the mariadb client from start to exit, including its own start-up and connection, with
// output sent to /dev/null. Returns milliseconds, or -1 after printing its error output when it
// exits non-zero or is still running after 600,000 ms.
double cliFetch(const db::ConnectionSettings& s, const QString& database, const QString& sql, bool compress)
{
    QProcess p;
    QStringList a{QStringLiteral("--no-defaults"), QStringLiteral("--batch"), QStringLiteral("--quick"),
                  QStringLiteral("-h"),           s.host,                    QStringLiteral("-P"),
                  QString::number(s.port),        QStringLiteral("-u"),      s.user,
                  database,                       QStringLiteral("-e"),      sql};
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

// The table as the schema declares it, so that the figures follow its real column types.
QString productTable()
{
    const QString schema = zuk::test::readSqlFile(QStringLiteral("schema.sql"));
    // Picks the jos_vm_product statement from the split script by a pattern that allows any
    // whitespace. If none is found it throws, and main's catch then drops the scratch database and
    // returns 1.
    for (const QString& statement : zuk::test::splitSqlScript(schema))
        if (statement.contains(QRegularExpression(QStringLiteral("CREATE TABLE\\s+jos_vm_product\\s*\\("))))
            return statement;
    throw std::runtime_error("schema.sql has no jos_vm_product");
}

// Rows shaped like a real catalogue: texts of typical length, a few NULLs, descriptions in TEXT.
QString fillProducts(int rows)
{
    // One INSERT ... SELECT over MariaDB's seq_1_to_N sequence table builds every row on the
    // server in a single statement, each column derived from seq. For example, seq 30 gives
    // SKU-000030, country 30 MOD 7 + 1 = 3, and a NULL minimum_stock since 30 MOD 3 = 0.
    return QStringLiteral(
               "INSERT INTO jos_vm_product (product_sku, country_id, product_name, product_s_desc, "
               "product_desc, product_in_stock, product_in_reservation, product_publish, active, "
               "packaging_unit, minimum_stock, location, ean, hs_code, vrijveld1, vrijveld2, vrijveld3, "
               "vrijveld4, vrijveld5, vrijveld6, vrijveld7, vrijveld8, adminveld1, adminveld2, adminveld3, "
               "adminveld4, adminveld5, cdate, mdate, vendor_id, product_thumb_image, product_full_image, "
               "product_weight, product_weight_uom, product_length, product_width, product_height, "
               "product_lwh_uom, product_url, product_available_date, product_special, "
               "product_discount_id, ship_code_id, attribute, custom_attribute, product_unit, "
               "product_packaging) "
               "SELECT CONCAT('SKU-', LPAD(seq, 6, '0')), seq MOD 7 + 1, CONCAT('Product name number ', seq), "
               "CONCAT('Short description of product ', seq, ', with some words to make it realistic'), "
               "CONCAT('A longer description of product ', seq, ' that runs over a few lines of text, as the "
               "product pages show it.'), seq MOD 500, seq MOD 13, IF(seq MOD 10 = 0, 'N', 'Y'), "
               "seq MOD 20 <> 0, 1 + seq MOD 6, IF(seq MOD 3 = 0, NULL, seq MOD 50), "
               "CONCAT('R', seq MOD 40, '-', seq MOD 9), LPAD(seq * 7919, 13, '8'), '8471.30', "
               "CONCAT('colour ', seq MOD 12), IF(seq MOD 2 = 0, NULL, 'size M'), 'free text three', NULL, "
               "'five', NULL, 'seven', NULL, 'admin one', NULL, 'admin three', NULL, NULL, "
               "1700000000 + seq, 1710000000 + seq, 1, CONCAT('thumb_', seq, '.jpg'), "
               "CONCAT('full_', seq, '.jpg'), seq / 1000, 'kg', 10.5, 20.25, 3.125, 'cm', "
               "IF(seq MOD 4 = 0, NULL, CONCAT('https://example.invalid/p/', seq)), 0, 'N', 0, 0, "
               "'Colour;Size', NULL, 'piece', 1 FROM seq_1_to_%1")
        .arg(rows);
}

} // namespace

// Each setting comes from its option, else its environment variable, else a default for host, port
// and rows. The database name carries the process id, so concurrent runs on one server use
// separate databases.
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
        // USE points this session at the new database, so the unqualified CREATE TABLE and INSERT
        // statements that follow land in it.
        setup.execText(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(database));
        setup.execText(QStringLiteral("USE `%1`").arg(database));
        setup.execText(productTable());
        setup.execText(fillProducts(rows));
        setup.execText(QStringLiteral("CREATE TABLE bench_insert (id INT AUTO_INCREMENT PRIMARY KEY, "
                                      "sku VARCHAR(64), qty INT, price DOUBLE, note VARCHAR(100))"));

        // A single row is enough to learn the column names, from which the raw-size sum is built.
        const QString select = QStringLiteral("SELECT * FROM jos_vm_product");
        db::Query columnsOf(setup);
        columnsOf.setSQL(select + QStringLiteral(" LIMIT 1"));
        columnsOf.open();
        const int columns = columnsOf.fieldCount();
        QStringList lengths;
        for (const db::FieldInfo& f : columnsOf.fields())
            lengths << QStringLiteral("IFNULL(LENGTH(`%1`), 0)").arg(f.name);
        db::Query rawSize(setup);
        rawSize.setSQL(QStringLiteral("SELECT SUM(%1) AS bytes FROM jos_vm_product")
                           .arg(lengths.join(QLatin1String(" + "))));
        rawSize.open();
        // The raw size is the byte length of every cell added up, in MiB, and is the base of the
        // memory ratio printed for each compression setting.
        const double rawMb = rawSize.value(QStringLiteral("bytes")).toDouble() / (1024.0 * 1024.0);
        std::printf("bench_db: %d rows x %d columns of jos_vm_product, raw data (as text) %.1f MiB; "
                    "server %s:%u; median of %d runs; load average %s\n",
                    rows, columns, rawMb, qPrintable(s.host), s.port, kRuns,
                    qPrintable(zuk::bench::loadAverage()));
        // The client's start-up cost alone, measured with a trivial query, shows how much of its
        // fetch figure is not fetching.
        std::vector<double> startup;
        for (int run = 0; run < kRuns; ++run)
            startup.push_back(cliFetch(s, database, QStringLiteral("SELECT 1"), false));
        std::printf("  (the client's own start-up and connection, SELECT 1: %.1f ms, inside its figures)\n",
                    timing(startup).median);

        // Each compression setting gets its own connection, so the same rows are fetched with and
        // without protocol compression.
        for (const bool compress : {false, true}) {
            std::printf("\n(a) fetch, protocol compression %s\n",
                        compress ? "on (as the program runs)" : "off");
            db::ConnectionSettings cs = s;
            cs.database = database;
            cs.compress = compress;
            db::Connection conn(cs);
            conn.open();
            std::vector<double> open, cells, cli;
            qint64 peakKb = 0, growthKb = 0, arenaBytes = 0;
            quint64 trips = 0;
            for (int run = 0; run < kRuns; ++run) {
                qint64 chars = 0;
                {
                    db::Query q(conn);
                    q.setSQL(select);
                    malloc_trim(0); // hand back what the previous run freed, so that growth is this run's own
                    // Resident size is read and the peak reset just before open, so VmHWM
                    // afterwards minus this value is the fetch's own growth.
                    const qint64 before = statusKb("VmRSS:");
                    resetPeak();
                    conn.resetRoundTrips();
                    QElapsedTimer t;
                    t.start();
                    q.open();
                    open.push_back(t.nsecsElapsed() / 1e6);
                    trips = conn.roundTrips();
                    // Memory figures are taken from the first run only; later runs add timings
                    // alone, and trips keeps the last run's count.
                    if (run == 0) {
                        peakKb = statusKb("VmHWM:");
                        growthKb = peakKb - before;
                        arenaBytes = q.bytesAllocated();
                    }
                    // Every cell is read through the model and converted to a string. The
                    // characters are totalled so the check below can report a run that read no
                    // data.
                    db::DatasetModel model(&q);
                    t.restart();
                    const int rc = model.rowCount(), cc = model.columnCount();
                    for (int r = 0; r < rc; ++r)
                        for (int c = 0; c < cc; ++c)
                            chars += model.data(model.index(r, c)).toString().size();
                    cells.push_back(t.nsecsElapsed() / 1e6);
                }
                if (chars == 0)
                    std::printf("  (no data read)\n");
                cli.push_back(cliFetch(s, database, select, compress));
            }
            // The fair line adds each run's open and cell times before taking the median. For
            // example, 800+400, 900+300 and 850+500 ms give 1200, 1200 and 1350, so the median is
            // 1200.
            std::vector<double> both;
            for (int run = 0; run < kRuns; ++run)
                both.push_back(open[run] + cells[run]);
            const Timing fair = timing(both), client = timing(cli);
            line("Query::open (prepare + fetch all)", rows, timing(open),
                 QStringLiteral("%1 round trips").arg(trips));
            line("DatasetModel::data for every cell", rows, timing(cells));
            line("open + every cell (the fair line)", rows, fair);
            line(compress ? "mariadb --batch --quick --compress > /dev/null" : "mariadb --batch --quick > /dev/null",
                 rows, client, QStringLiteral("reference"));
            // The ratio is the fair median over the client median, so 1,500 ms against 1,200 ms
            // gives 1.25 and NOT met; a zero client median gives 0.
            const double ratio = client.median > 0 ? fair.median / client.median : 0.0;
            std::printf("  => open + every cell = %.2f x the client (median); goal <= 1.0 x: %s\n", ratio,
                        ratio <= 1.0 ? "met" : "NOT met");
            // Growth over raw data, for example 180 MiB grown for 150 MiB raw gives 1.20, within
            // the 1.5 goal; with no raw data the goal is reported NOT met.
            std::printf(
                "  memory: peak %.1f MiB (VmHWM), growth while fetching %.1f MiB, rows held %.1f MiB; "
                "raw data %.1f MiB -> growth %.2f x raw; goal <= 1.5 x: %s\n",
                peakKb / 1024.0, growthKb / 1024.0, arenaBytes / (1024.0 * 1024.0), rawMb,
                rawMb > 0 ? growthKb / 1024.0 / rawMb : 0.0,
                rawMb > 0 && growthKb / 1024.0 / rawMb <= 1.5 ? "met" : "NOT met");
        }

        std::printf("\n(b) insert 10,000 rows\n");
        db::ConnectionSettings cs = s;
        cs.database = database;
        db::Connection conn(cs);
        conn.open();
        db::Command cmd(conn);
        cmd.setSQL(QStringLiteral(
            "INSERT INTO bench_insert (sku, qty, price, note) VALUES (:sku, :qty, :price, :note)"));
        // The same 10,000 rows feed both insert methods, each in the order sku, qty, price, note
        // that the loop reads by index.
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
        const double single = t.nsecsElapsed() / 1e6;
        // A single timed pass, so median and best are the same value.
        line("one statement per row (Command::execute)", 10000, {single, single},
             QStringLiteral("%1 round trips").arg(conn.roundTrips()));
        conn.resetRoundTrips();
        t.restart();
        // Inserts the same rows a second time; bench_insert has only an auto-increment key, so the
        // duplicates are accepted with new ids.
        cmd.executeBulk(data);
        const double bulk = t.nsecsElapsed() / 1e6;
        line("bulk (Command::executeBulk)", 10000, {bulk, bulk},
             QStringLiteral("%1 round trips").arg(conn.roundTrips()));

        // Dropping the scratch database ends a successful run; the catch does the same with IF
        // EXISTS, since the failure may have come before it was created.
        setup.execText(QStringLiteral("DROP DATABASE `%1`").arg(database));
    } catch (const std::exception& e) {
        std::printf("bench_db: %s\n", e.what());
        // A fresh connection is used for the cleanup, and its own errors are swallowed so the run
        // still returns 1.
        try {
            db::Connection cleanup(s);
            cleanup.execText(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
        } catch (...) {
        }
        return 1;
    }
    return 0;
}
