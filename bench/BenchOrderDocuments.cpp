// Order documents to PDF against a local server:
//  - the order confirmation of an order of 2,000 lines, beside a plain loop painting the same texts
//    onto QPdfWriter;
//  - the delivery note of an order of 1,000 lines with five serial numbers each, its serial numbers
//    read in one statement, beside the per-line form (a serial-number query for every line).
// Prints pages, time, round trips and peak memory. Connection from ZUK_TEST_DB_HOST / _PORT / _USER /
// _PASSWORD (as the tests); its scratch database is dropped at the end. It never fails on a figure.

#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "orders/core/OrderDocuments.h"
#include "report/ReportEngine.h"
#include "report/ReportPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <sys/resource.h>

using namespace zuk;
using zuk::test::dbSettings;
using zuk::test::TestDatabase;

namespace {

// ru_maxrss is the process's peak resident size so far, in kilobytes on Linux; it never falls, so
// each printed figure also covers every earlier run.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// An order of `lines` lines, each SKU with `serials` serial numbers under the order's reference.
qint64 makeOrder(int lines, int serials, const QString& ref)
{
    auto& db = zuk::test::db();
    // The order gets the given reference as customerref, fixed texts for the message fields and a
    // delivery instruction of two lines joined by a carriage return.
    db.exec("INSERT INTO jos_vm_orders (user_id, country_id, order_status, cdate, customerref, personalmsg, "
            "deliveryinstr, sendercomment, customer_note) VALUES (1, 1, 'S', 1765000000, ?, 'With "
            "compliments', CONCAT('Dock 3', CHAR(13), 'Ring the bell'), 'Handle with care', 'Leave at the door')",
            {ref});
    // The new order id, used by the address, the lines and the serial numbers below.
    const qint64 order = db.lastInsertId();
    db.exec("INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, first_name, "
            "last_name, address_1, zip, city, country) VALUES (?, 1, 'ST', 'Acme Retail', 'Ann', 'Smith', "
            "'Dock Road 5', '2311 AA', 'Leiden', 'NLD')",
            {order});
    // Lines are inserted in statements of up to 500 rows: 2,000 lines take four statements, 1,000
    // take two and 20 take one.
    for (int start = 0; start < lines; start += 500) {
        QString sql = "INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, "
                      "product_quantity, product_final_price, order_status) VALUES ";
        QVariantList values;
        for (int i = start; i < std::min(lines, start + 500); ++i) {
            // Every tuple after the first in a batch is preceded by a comma, and its five
            // placeholders are bound from values in the same order.
            sql += (i > start ? ", " : "") + QString("(?, ?, ?, ?, ?, 'S')");
            // The SKU is the reference and the line index padded to five digits, for example
            // CONF-00042; the quantity runs 1 to 7 and the price is 2.5 times the quantity.
            values << order << QString("%1-%2").arg(ref).arg(i, 5, 10, QChar('0'))
                   << QString("Bench product %1").arg(i) << 1 + i % 7 << 2.5 * (1 + i % 7);
        }
        db.exec(sql, values);
    }
    // Joining every line of the order with seq_1_to_N gives each SKU N serial numbers numbered 1
    // to N; line id 37 with number 2 gets SN0000000372, all under the same reference.
    if (serials > 0)
        db.exec("INSERT INTO jos_zuk_serialnumbers (sku, itemnr, serialnr, customerref) SELECT "
                "i.order_item_sku, s.seq, CONCAT('SN', LPAD(i.order_item_id * 10 + s.seq, 10, '0')), ? FROM "
                "jos_vm_order_item i JOIN seq_1_to_" +
                    QString::number(serials) + " s WHERE i.order_id = ?",
                {ref, order});
    return order;
}

// The datasets the orders screen holds when a document button is pressed.
struct Datasets
{
    // All six datasets share the caller's connection, so their statements count in its round
    // trips.
    explicit Datasets(db::Connection& c) : list(c), lines(c), st(c), bt(c), settings(c), regions(c) {}

    // Opens what the screen already holds; st and bt stay closed here because reading them belongs
    // to the button and is timed in document.
    void open(qint64 order)
    {
        list.setSQL("SELECT jos_vm_orders.order_id, jos_vm_orders.user_id, from_unixtime(cdate-7200) AS "
                    "orderdate, concat(first_name,' ',last_name) AS contact, customerref, personalmsg, "
                    "deliveryinstr, sendercomment, customer_note, country_id FROM jos_vm_orders LEFT JOIN "
                    "jos_vm_order_user_info ON (jos_vm_orders.order_id=jos_vm_order_user_info.order_id AND "
                    "address_type='ST') WHERE jos_vm_orders.order_id = :id");
        list.setParam("id", order);
        lines.setSQL("SELECT * FROM jos_vm_order_item WHERE order_id = :id");
        lines.setParam("id", order);
        settings.setSQL("SELECT * FROM jos_zuk_parameters");
        regions.setSQL("SELECT * FROM jos_country");
        // The four are opened one after another on the same connection.
        for (db::Query* q : {&list, &lines, &settings, &regions})
            q->open();
    }
    // What the button itself reads: the two addresses.
    void readAddresses(qint64 order)
    {
        st.setSQL("SELECT * FROM jos_vm_order_user_info where order_id = :order_id and address_type = 'ST'");
        st.setParam("order_id", order);
        bt.setSQL("SELECT *,concat(first_name,' ',last_name) as contact  from jos_vm_user_info where "
                  "address_type = 'BT' and user_id = :id");
        // User 1 is the user_id every order from makeOrder carries, so the billing address is that
        // user's.
        bt.setParam("id", 1);
        st.open();
        bt.open();
    }
    orders::OrderDocumentData collect()
    {
        // Builds the document data from the six datasets, with an English locale for numbers.
        return orders::collectOrderDocument({list, lines, st, bt, settings, regions, QLocale(QLocale::English)});
    }

    db::Query list, lines, st, bt, settings, regions;
};

struct Run
{
    int pages = 0;
    double ms = 0;
    quint64 roundTrips = 0;
};

// The Part's form of the serial numbers: a detail of the lines, narrowed to the reference, walked
// line by line (one query per line).
QHash<qint64, QStringList> serialsPerLine(db::Connection& c, db::Query& lines, const QString& ref)
{
    // The serial-number query is a detail of lines joined on sku = order_item_sku and narrowed to
    // the reference by a filter.
    db::Query serials(c);
    serials.setSQL("SELECT * FROM jos_zuk_serialnumbers");
    serials.setMaster(&lines, {{"sku", "order_item_sku"}});
    serials.setFilterSQL("customerref = :ref", {{"ref", ref}});
    serials.open();
    QHash<qint64, QStringList> found;
    // For each line the detail's rows at that moment are appended under the line's order_item_id,
    // so a line collects the serial numbers of its SKU.
    for (lines.first(); !lines.eof(); lines.next())
        for (int r = 0; r < serials.recordCount(); ++r)
            found[lines.value("order_item_id").toLongLong()] << serials.stringAt(r, serials.fieldIndex("serialnr"));
    return found;
}

Run document(db::Connection& c, qint64 order, const QString& file, bool delivery, bool perLine,
             const QString& ref)
{
    // The datasets are opened before the round-trip counter is reset and the timer starts, so the
    // screen's own reads are left out of the figures.
    Datasets sets(c);
    sets.open(order);
    c.resetRoundTrips();
    QElapsedTimer timer;
    timer.start();
    QHash<qint64, QStringList> serials;
    if (delivery) {
        // Only the delivery note reads serial numbers; perLine picks the detail walk, otherwise
        // the one-statement readSerialNumbers.
        serials = perLine ? serialsPerLine(c, sets.lines, ref) : orders::readSerialNumbers(c, order, ref);
        std::printf("    (serial numbers read in %.1f ms)\n", double(timer.nsecsElapsed()) / 1e6);
    }
    // The address reads, collection, layout and PDF export all fall inside the timing, so the time
    // is the whole button press.
    sets.readAddresses(order);
    orders::OrderDocumentData data = sets.collect();
    // The serial numbers are attached after collect and before the layout that prints them.
    data.serials = serials;
    const report::ReportLayout layout =
        report::layOut(delivery ? orders::deliveryNote(data) : orders::orderConfirmation(data));
    report::exportLayoutToPdf(layout, file);
    Run run;
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    // The page count comes from the laid-out pages.
    run.pages = static_cast<int>(layout.pages.size());
    run.roundTrips = c.roundTrips();
    return run;
}

// The same texts painted line by line onto a PDF writer, with a page break where the page is full.
Run plainLoop(db::Connection& c, qint64 order, const QString& file)
{
    // As in document, the datasets are opened before the timer; round trips are never set here, so
    // this run prints 0.
    Datasets sets(c);
    sets.open(order);
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(file);
    // At 1,200 dots per inch a millimetre is 1200 / 25.4, about 47.2 device units, which mm below
    // uses for every position.
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font("Arial");
    font.setPointSizeF(11);
    painter.setFont(font);
    const double mm = 1200 / 25.4;
    // Rows stop 12.7 mm above the bottom of the 297 mm A4 page, at 284.3 mm.
    const double bottom = (297 - 12.7) * mm;
    double y = 0;
    int pages = 1;
    const int name = sets.lines.fieldIndex("order_item_name"), sku = sets.lines.fieldIndex("order_item_sku"),
              qty = sets.lines.fieldIndex("product_quantity"), price = sets.lines.fieldIndex("product_final_price");
    const QLocale locale(QLocale::English);
    for (int r = 0; r < sets.lines.recordCount(); ++r) {
        // A row takes 5.5 mm and a new page starts when the next one would pass bottom: rows start
        // at 0, 5.5, up to 275 mm, 51 per page, so 2,000 lines give 40 pages.
        if (y + 5.5 * mm > bottom) {
            writer.newPage();
            ++pages;
            y = 0;
        }
        // The four columns are name at 0 to 95 mm, SKU at 97 to 142 mm, price right-aligned at 142
        // to 172 mm and quantity right-aligned at 174 to 197 mm, each 5 mm high.
        painter.drawText(QRectF(0, y, 95 * mm, 5 * mm), sets.lines.stringAt(r, name));
        painter.drawText(QRectF(97 * mm, y, 45 * mm, 5 * mm), sets.lines.stringAt(r, sku));
        painter.drawText(QRectF(142 * mm, y, 30 * mm, 5 * mm), Qt::AlignRight,
                         orders::priceText(sets.lines.valueAt(r, price).toDouble(), locale));
        painter.drawText(QRectF(174 * mm, y, 23 * mm, 5 * mm), Qt::AlignRight,
                         orders::quantityText(sets.lines.valueAt(r, qty).toDouble(), locale));
        y += 5.5 * mm;
    }
    // Ending the painter finishes the PDF, so writing it is inside the timing.
    painter.end();
    Run run;
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.pages = pages;
    return run;
}

void print(const char* what, const Run& r)
{
    // Time per page shows 0 for a run without pages; the peak is read when the line is printed.
    std::printf("  %-42s %6d pages %9.1f ms %8.2f ms/page %6llu round trips   peak %ld KiB\n", what, r.pages,
                r.ms, r.pages ? r.ms / r.pages : 0.0, static_cast<unsigned long long>(r.roundTrips), peakKiB());
}

int run()
{
    // A region and a parameters row exist before any document is built, since the settings and
    // regions datasets read these tables.
    TestDatabase::instance().exec("INSERT INTO jos_country (country_id, country_name) VALUES (1, 'Benelux')");
    TestDatabase::instance().exec(
        "INSERT INTO jos_zuk_parameters (ID, ReportNaam, ReportLine1) VALUES (1, 'Bench Co', 'Road 1')");
    db::Connection c(dbSettings());
    c.open();
    // The PDFs go to a temporary directory that is removed when run returns.
    QTemporaryDir dir;

    std::printf("Order confirmation, 2,000 lines\n");
    const qint64 big = makeOrder(2000, 0, "CONF");
    // The plain loop and the renderer work on the same 2,000-line order, so the ratio printed
    // below compares only the two painting paths.
    const Run plain = plainLoop(c, big, dir.filePath("plain.pdf"));
    print("plain loop onto QPdfWriter", plain);
    const Run confirmation = document(c, big, dir.filePath("confirmation.pdf"), false, false, "CONF");
    print("renderer (data, layout, PDF)", confirmation);
    // A 20-line order shows whether the renderer's round trips grow with the number of lines.
    const qint64 small = makeOrder(20, 0, "SMALL");
    print("renderer, 20 lines (round trips alike)",
          document(c, small, dir.filePath("small.pdf"), false, false, "SMALL"));
    // Ratio of renderer time to plain-loop time, 0 when the plain time is not positive.
    std::printf("  renderer / plain loop: %.2fx\n", plain.ms > 0 ? confirmation.ms / plain.ms : 0.0);

    std::printf("Delivery note, 1,000 lines with 5 serial numbers each\n");
    const qint64 note = makeOrder(1000, 5, "NOTE");
    const Run one = document(c, note, dir.filePath("note.pdf"), true, false, "NOTE");
    print("serials in one statement", one);
    // The same 1,000-line order with its 5,000 serial numbers is rendered both ways, so only the
    // way the serial numbers are read differs.
    const Run perLine = document(c, note, dir.filePath("note-per-line.pdf"), true, true, "NOTE");
    print("serials per line (one query a line)", perLine);
    const qint64 smallNote = makeOrder(20, 5, "NOTE20");
    print("serials in one statement, 20 lines", document(c, smallNote, dir.filePath("n20.pdf"), true, false, "NOTE20"));
    // Per-page times are compared only when both runs produced pages.
    if (confirmation.pages && one.pages)
        std::printf("  time per page, delivery note / confirmation: %.2fx\n",
                    (one.ms / one.pages) / (confirmation.ms / confirmation.pages));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    try {
        status = run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_documents: %s\n", e.what());
        status = 1;
    }
    // The scratch database is dropped whether run returned or threw.
    TestDatabase::dropIfCreated();
    return status;
}
