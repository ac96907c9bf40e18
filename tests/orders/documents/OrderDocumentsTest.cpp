// The order documents as laid out: the confirmation, the pallet note and the delivery note with
// its serial numbers, read from small fixtures; who may print which.

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "orders/core/OrderDocuments.h"
#include "report/ReportEngine.h"

#include <QBuffer>
#include <algorithm>
#include <QImage>
#include <gtest/gtest.h>

using namespace zuk;
using namespace zuk::orders;
using report::LayoutItem;
using report::LayoutPage;
using report::ReportLayout;

namespace {

// Builds one order-item row of order 42 under the column names the documents read; id becomes
// order_item_id.
QVariantMap line(qint64 id, const QString& sku, const QString& name, int quantity, double price)
{
    return {{"order_item_id", id},   {"order_id", 42},           {"order_item_sku", sku},
            {"order_item_name", name}, {"product_quantity", quantity}, {"product_final_price", price}};
}

// Order 42 with both addresses, three lines and the header texts; deliveryinstr uses bare CRs,
// which the documents turn into line breaks. The default locale is US English.
OrderDocumentData sample(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
{
    OrderDocumentData d;
    d.locale = locale;
    d.order = {{"order_id", 42},
               {"user_id", 7},
               {"orderdate", QDateTime(QDate(2026, 12, 3), QTime(14, 5))},
               {"contact", "Ann M Smith"},
               {"customerref", "PO-42"},
               {"personalmsg", "With compliments"},
               {"deliveryinstr", "Dock 3\rRing the bell\r"},
               {"sendercomment", "Handle with care"},
               {"customer_note", "Leave at the door"},
               {"country_id", 1}};
    // Quantities 2, 5 and 1 sum to the total of 8 checked below; the negative price gives a
    // minus-signed amount.
    d.lines = {line(1, "SKU-A", "Alpha", 2, 1234.5), line(2, "SKU-B", "Beta", 5, 10),
               line(3, "SKU-C", "Gamma", 1, -3)};
    d.orderAddress = {{"company", "Acme Retail"}, {"first_name", "Ann"},      {"middle_name", "M"},
                      {"last_name", "Smith"},     {"address_1", "Dock Road 5"}, {"address_2", "Unit 7"},
                      {"zip", "2311 AA"},         {"city", "Leiden"},         {"country", "NLD"},
                      {"phone_1", "+31 71 555"},  {"user_email", "ann@example.com"}};
    d.fromAddress = {{"company", "Sender Ltd"}, {"contact", "Bob Jones"}, {"address_1", "High Street 1"},
                     {"address_2", ""},         {"zip", "1000"},          {"city", "Brussels"},
                     {"country", "BEL"},        {"phone_1", "+32 2 555"}, {"user_email", "bob@example.com"}};
    d.reportName = "Demo Fulfilment";
    d.reportLines = {"Warehouse Road 1", "1234 AB Demo City", "Phone +31 20 555 0100"};
    d.regionName = "Benelux";
    return d;
}

// A solid 300 by 100 PNG, so a logo that keeps its aspect is three times as wide as it is high.
QByteArray pngLogo()
{
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString textOf(const LayoutPage& page, const QString& name)
{
    const LayoutItem* item = page.first(name);
    return item ? item->text() : QStringLiteral("<none>");
}

// Collects the texts of every item with the name, page by page, in the order each page lists them.
QStringList allTexts(const ReportLayout& layout, const QString& name)
{
    QStringList texts;
    for (const LayoutPage& page : layout.pages)
        for (const LayoutItem* item : page.named(name))
            texts << item->text();
    return texts;
}

int countOf(const ReportLayout& layout, const QString& name)
{
    return static_cast<int>(allTexts(layout, name).size());
}

} // namespace

TEST(OrderConfirmation, TotalFormatsAndTextsUnderTheirHeadings)
{
    // One locale with the date, the prices and the grouped 1500 it should give.
    struct Case
    {
        QLocale locale;
        QString date;
        QStringList prices;
        QString grouped;
    };
    const QList<Case> cases{
        {QLocale(QLocale::English, QLocale::UnitedStates), "03/12/2026", {"€1,234.50", "€10.00", "-€3.00"}, "1,500"},
        {QLocale(QLocale::German, QLocale::Germany), "03.12.2026", {"€1.234,50", "€10,00", "-€3,00"}, "1.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The document is laid out once per locale; SCOPED_TRACE names the locale of any failure.
        const ReportLayout layout = report::layOut(orderConfirmation(sample(c.locale)));
        ASSERT_EQ(layout.pages.size(), 1);
        EXPECT_EQ(layout.orientation, QPageLayout::Portrait);
        const LayoutPage& page = layout.pages[0];
        EXPECT_EQ(textOf(page, "title"), "Order Confirmation");
        EXPECT_EQ(page.first("title")->style.pointSize, 24);
        // The date is day, month, year in both locales; only the separator differs.
        EXPECT_EQ(textOf(page, "orderdate"), c.date);
        // total is the sum of the quantities, 2 + 5 + 1 = 8, not a sum of prices.
        EXPECT_EQ(textOf(page, "total"), "8");
        // Prices carry the euro sign in both locales, with that locale's grouping and decimal
        // marks; -3 prints as -€3.00.
        EXPECT_EQ(allTexts(layout, "product_final_price"), c.prices);
        EXPECT_EQ(allTexts(layout, "product_quantity"), (QStringList{"2", "5", "1"}));
        // quantityText groups thousands by locale: 1500 becomes 1,500 or 1.500.
        EXPECT_EQ(quantityText(1500, c.locale), c.grouped);
        EXPECT_TRUE(page.first("product_final_price")->style.alignment & Qt::AlignRight);
    }

    // The checks from here on use the default US locale.
    const LayoutPage page = report::layOut(orderConfirmation(sample())).pages[0];
    // The addresses: the delivery address with the list's contact, zip and city on one line.
    EXPECT_EQ(textOf(page, "to.company"), "Acme Retail");
    // to.contact is the order's contact field, Ann M Smith, not built from the address's name
    // parts.
    EXPECT_EQ(textOf(page, "to.contact"), "Ann M Smith");
    EXPECT_EQ(textOf(page, "to.zipcity"), "2311 AA Leiden");
    EXPECT_EQ(page.first("to.zipcity")->style.pointSize, 12);
    EXPECT_EQ(page.first("to.country")->style.pointSize, 11);
    EXPECT_EQ(textOf(page, "from.contact"), "Bob Jones");
    EXPECT_EQ(textOf(page, "from.zipcity"), "1000 Brussels");
    EXPECT_EQ(textOf(page, "order_id"), "42");
    EXPECT_EQ(textOf(page, "customerref"), "PO-42");
    // Each text right under its heading; the sender comment at its line breaks.
    const QList<QPair<QString, QString>> texts{{"personalmsg", "With compliments"},
                                               {"deliveryinstr", "Dock 3\nRing the bell\n"},
                                               {"sendercomment", "Handle with care"},
                                               {"customer_note", "Leave at the door"}};
    double previous = 0;
    for (const auto& [field, value] : texts) {
        SCOPED_TRACE(field.toStdString());
        const LayoutItem* heading = page.first("heading." + field);
        const LayoutItem* body = page.first(field);
        ASSERT_NE(heading, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(heading->style.underline);
        EXPECT_EQ(body->text(), value);
        // Each body starts 0.5 below its heading's bottom edge, at the same left edge.
        EXPECT_NEAR(body->rect.top() - heading->rect.bottom(), 0.5, 0.01);
        EXPECT_NEAR(body->rect.left(), heading->rect.left(), 0.01);
        // Each heading lies below the previous body, so the four sections keep the list's order
        // down the page.
        EXPECT_GT(heading->rect.top(), previous);
        previous = body->rect.bottom();
    }
    // Two CRs give three lines: the trailing CR leaves an empty last line.
    EXPECT_EQ(page.first("deliveryinstr")->lines, (QStringList{"Dock 3", "Ring the bell", ""}));
}

TEST(OrderConfirmation, LongOrdersBreakOverPagesAndTheCustomerNoteStaysWhole)
{
    OrderDocumentData data = sample();
    // Thirty one-unit lines replace the sample's three; together with the long note and
    // instructions they must take two pages.
    data.lines.clear();
    for (int i = 1; i <= 30; ++i)
        data.lines << line(i, QString("SKU-%1").arg(i), QString("Item %1").arg(i), 1, 1);
    QString note, instructions;
    for (int i = 1; i <= 12; ++i) {
        // The note breaks at CR LF and the instructions at bare CR, twelve times each.
        note += QString("note line %1\r\n").arg(i);
        instructions += QString("instruction %1\r").arg(i);
    }
    data.order["customer_note"] = note;
    data.order["deliveryinstr"] = instructions;
    const ReportLayout layout = report::layOut(orderConfirmation(data));
    ASSERT_EQ(layout.pages.size(), 2);
    for (const LayoutPage& page : layout.pages) {
        // The header repeats on every page.
        EXPECT_EQ(textOf(page, "title"), "Order Confirmation");
        EXPECT_EQ(textOf(page, "orderdate"), "03/12/2026");
    }
    EXPECT_EQ(countOf(layout, "order_item_sku"), 30);
    // The delivery address prints once, on the first page only.
    EXPECT_EQ(countOf(layout, "to.company"), 1);
    // The note moved whole, with its heading, to the next page.
    EXPECT_TRUE(layout.pages[0].named("customer_note").isEmpty());
    const LayoutItem* moved = layout.pages[1].first("customer_note");
    ASSERT_NE(moved, nullptr);
    // Twelve CR LF pairs count as twelve breaks, not twenty-four: twelve lines plus the empty one
    // after the last break.
    EXPECT_EQ(moved->lines.size(), 13);
    EXPECT_NE(layout.pages[1].first("heading.customer_note"), nullptr);
    // The sender comment grew at its CRs, wherever it was cut.
    QStringList instructionLines;
    for (const LayoutPage& page : layout.pages)
        for (const LayoutItem* item : page.named("deliveryinstr"))
            instructionLines << item->lines;
    // Joined across pages, the cut pieces hold every line once and in order, the same as splitting
    // the whole converted text.
    EXPECT_EQ(instructionLines, report::withLineBreaks(instructions).split('\n'));
}

TEST(PalletNote, OneLandscapePageWithTheAddressIn36Points)
{
    const ReportLayout layout = report::layOut(palletNote(sample()));
    ASSERT_EQ(layout.pages.size(), 1);
    EXPECT_EQ(layout.orientation, QPageLayout::Landscape);
    // 297 is the long side of A4 in millimetres, which is the width in landscape.
    EXPECT_NEAR(layout.paperSize().width(), 297, 0.5);
    const LayoutPage& page = layout.pages[0];
    const QStringList address{"company", "name", "address_1", "address_2", "zipcity", "country", "phone_1"};
    // name joins the first and last names and leaves out the middle name, unlike the
    // confirmation's contact.
    const QStringList expected{"Acme Retail", "Ann Smith", "Dock Road 5", "Unit 7", "2311 AA Leiden", "NLD",
                               "+31 71 555"};
    double y = 0;
    for (int i = 0; i < address.size(); ++i) {
        const LayoutItem* item = page.first(address[i]);
        ASSERT_NE(item, nullptr) << address[i].toStdString();
        EXPECT_EQ(item->text(), expected[i]);
        EXPECT_EQ(item->style.pointSize, 36);
        // Each address item starts lower than the one before, so the items print in the listed
        // order.
        EXPECT_GT(item->rect.top(), y);
        y = item->rect.top();
    }
    EXPECT_EQ(page.first("deliveryinstr")->lines, (QStringList{"Dock 3", "Ring the bell", ""}));
    EXPECT_EQ(textOf(page, "customer_note"), "Leave at the door");
    EXPECT_EQ(page.first("customer_note")->style.pointSize, 12);
    // No item reaches into the 6.35 bottom margin of the 210-high page.
    for (const LayoutItem& item : page.items)
        EXPECT_LE(item.rect.bottom(), 210 - 6.35);
}

// Long address lines take two lines each at 36 points; however many do, every page printed holds
// text: no blank page after the note.
TEST(PalletNote, LongAddressLinesAndNotesPrintNoBlankPage)
{
    const QString longLine = QStringLiteral("Wolfsburger Wohnwagen und Wassersport Vertrieb Niederlassung");
    const QStringList fields{"company", "address_1", "address_2", "city", "country"};
    // Runs from no long field up to all five, replacing the first longOnes fields of the list.
    for (int longOnes = 0; longOnes <= fields.size(); ++longOnes) {
        SCOPED_TRACE(longOnes);
        OrderDocumentData data = sample();
        for (int i = 0; i < longOnes; ++i)
            data.orderAddress[fields[i]] = longLine;
        // Repeated sentences make the instructions and the note long enough to wrap over several
        // lines.
        data.order["deliveryinstr"] = QString(QStringLiteral("Deliver at the rear dock between eight and ten. ")).repeated(5);
        data.order["customer_note"] = QString(QStringLiteral("Call the reception on arrival, please. ")).repeated(6);
        const ReportLayout layout = report::layOut(palletNote(data));
        // Every page that was laid out must hold at least one non-empty text.
        for (int p = 0; p < layout.pages.size(); ++p) {
            const QStringList texts = layout.pages[p].texts();
            EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [](const QString& t) { return !t.isEmpty(); }))
                << "page " << p + 1 << " of " << layout.pages.size();
        }
        // An empty page list would pass the loop above without a single check, so it is tested on
        // its own.
        EXPECT_FALSE(layout.pages.isEmpty());
    }
}

TEST(OrderDocuments, MissingAddressesAndLogosStillPrint)
{
    struct Case
    {
        const char* name;
        std::function<void(OrderDocumentData&)> change;
        bool logo;
    };
    // The damaged case keeps only the first 60 bytes of the PNG, and no Logo item is expected for
    // it.
    const QList<Case> cases{
        {"with a logo", [](OrderDocumentData& d) { d.logo = pngLogo(); }, true},
        {"no delivery address", [](OrderDocumentData& d) { d.orderAddress.clear(); }, false},
        {"no sender address", [](OrderDocumentData& d) { d.fromAddress.clear(); }, false},
        {"empty logo", [](OrderDocumentData& d) { d.logo.clear(); }, false},
        {"damaged logo", [](OrderDocumentData& d) { d.logo = pngLogo().left(60); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderDocumentData data = sample();
        c.change(data);
        // All three documents must still fit one page.
        for (const ReportLayout& layout :
             {report::layOut(orderConfirmation(data)), report::layOut(deliveryNote(data)),
              report::layOut(palletNote(data))}) {
            ASSERT_EQ(layout.pages.size(), 1);
            // A Logo item appears only when the case supplies a good logo and the document is
            // portrait; the landscape pallet note shows none in these cases.
            EXPECT_EQ(layout.pages[0].first("Logo") != nullptr, c.logo && layout.orientation == QPageLayout::Portrait);
        }
        const LayoutPage confirmation = report::layOut(orderConfirmation(data)).pages[0];
        // Address texts are empty exactly when their address map was cleared.
        EXPECT_EQ(textOf(confirmation, "to.company").isEmpty(), data.orderAddress.isEmpty());
        EXPECT_EQ(textOf(confirmation, "to.zipcity").isEmpty(), data.orderAddress.isEmpty());
        EXPECT_EQ(textOf(confirmation, "from.company").isEmpty(), data.fromAddress.isEmpty());
        // The contact stays, since it comes from the order row and not from the delivery address.
        EXPECT_EQ(textOf(confirmation, "to.contact"), "Ann M Smith") << "from the order list";
        EXPECT_EQ(textOf(report::layOut(palletNote(data)).pages[0], "company").isEmpty(),
                  data.orderAddress.isEmpty());
    }
    // The logo keeps its aspect in its frame at the top left.
    OrderDocumentData data = sample();
    data.logo = pngLogo();
    const ReportLayout withLogo = report::layOut(orderConfirmation(data));
    const LayoutItem* logo = withLogo.pages[0].first("Logo");
    ASSERT_NE(logo, nullptr);
    // The 300 by 100 image keeps its 3:1 ratio in its frame.
    EXPECT_NEAR(logo->rect.width() / logo->rect.height(), 3.0, 0.01);
    // Its left edge sits on the 6.35 left margin.
    EXPECT_NEAR(logo->rect.topLeft().x(), 6.35, 0.01);
}

TEST(OrderDocuments, WhoMayPrintWhat)
{
    struct Case
    {
        QString role, status;
        bool confirmation, others;
    };
    // Status R blocks every document for the roles listed here; Viewer may print the delivery and
    // pallet notes but not the confirmation; Limited Shopper and Shopper NoStock may print none;
    // an empty status does not block the administrator.
    const QList<Case> cases{
        {"Shop Administrator", "P", true, true},  {"Shop Administrator", "S", true, true},
        {"Shop Administrator", "R", false, false}, {"Shopper", "C", true, true},
        {"QOR Employee", "X", true, true},         {"Viewer", "S", false, true},
        {"Viewer", "R", false, false},             {"Limited Shopper", "P", false, false},
        {"Shopper NoStock", "S", false, false},    {"Shop Administrator", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.role + " " + c.status).toStdString());
        // The delivery note and the pallet note share one expected value.
        EXPECT_EQ(mayPrint(OrderDocument::Confirmation, c.role, c.status), c.confirmation);
        EXPECT_EQ(mayPrint(OrderDocument::DeliveryNote, c.role, c.status), c.others);
        EXPECT_EQ(mayPrint(OrderDocument::PalletNote, c.role, c.status), c.others);
    }
}

// ---- The delivery note, with serial numbers from the database ----

class DeliveryNoteTest : public ::testing::Test
{
protected:
    // Every test starts from empty tables and its own connection, which readSerialNumbers and
    // linesOf both use.
    void SetUp() override
    {
        test::db().truncateAll();
        connection = std::make_unique<db::Connection>(test::dbSettings());
        connection->open();
    }

    // Adds an order with status S and the given reference, which may be null, and returns its new
    // id.
    qint64 addOrder(const QVariant& ref)
    {
        test::db().exec("INSERT INTO jos_vm_orders (user_id, country_id, order_status, customerref) VALUES "
                        "(7, 1, 'S', ?)",
                        {ref});
        return test::db().lastInsertId();
    }
    // Adds a line at price 1 with the given SKU and quantity and returns its order_item_id, which
    // keys the serials read back.
    qint64 addLine(qint64 order, const QString& sku, int quantity = 1)
    {
        test::db().exec("INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, "
                        "product_quantity, product_final_price, order_status) VALUES (?, ?, ?, ?, 1, 'S')",
                        {order, sku, "Item " + sku, quantity});
        return test::db().lastInsertId();
    }
    void addSerial(const QString& sku, const QString& serial, const QVariant& ref)
    {
        // Serials are tied to lines only through the SKU and the customer reference; itemnr is
        // always 1 here.
        test::db().exec("INSERT INTO jos_zuk_serialnumbers (sku, itemnr, serialnr, customerref) VALUES "
                        "(?, 1, ?, ?)",
                        {sku, serial, ref});
    }
    // The note of the order as the screen would print it.
    ReportLayout note(qint64 order, const QVariant& ref, const QList<QVariantMap>& lines)
    {
        // The sample supplies everything except the order id, the reference, the lines and the
        // serials, which come from the database.
        OrderDocumentData data = sample();
        data.order["order_id"] = order;
        data.order["customerref"] = ref;
        data.lines = lines;
        data.serials = readSerialNumbers(*connection, order, ref);
        return report::layOut(deliveryNote(data));
    }
    // Reads every column of the order's lines by field name, in id order, so the note lists them
    // as they were inserted.
    QList<QVariantMap> linesOf(qint64 order)
    {
        db::Query q(*connection);
        q.setSQL("SELECT * FROM jos_vm_order_item WHERE order_id = :id ORDER BY order_item_id");
        q.setParam("id", order);
        q.open();
        QList<QVariantMap> lines;
        for (int r = 0; r < q.recordCount(); ++r) {
            QVariantMap m;
            for (int c = 0; c < q.fieldCount(); ++c)
                m[q.fields()[c].name] = q.valueAt(r, c);
            lines << m;
        }
        return lines;
    }

    std::unique_ptr<db::Connection> connection;
};

TEST_F(DeliveryNoteTest, SerialsOfTheLinesSkuUnderTheOrdersReference)
{
    // A reference with an apostrophe is run as well, so the reference must reach the query as a
    // value without breaking its text.
    for (const QString& ref : {QString("PO-7"), QString("O'Brien 7")}) {
        SCOPED_TRACE(ref.toStdString());
        // The tables are emptied for each reference, so ids and serials from the first run do not
        // mix in.
        test::db().truncateAll();
        const qint64 order = addOrder(ref);
        const qint64 a = addLine(order, "SKU-A", 2);
        addLine(order, "SKU-B", 4);
        addSerial("SKU-A", "SNA001", ref);
        addSerial("SKU-A", "SNA002", ref);
        // The same SKU under another reference is excluded; SNB001 is excluded the same way, so
        // line B gets no serials.
        addSerial("SKU-A", "SNX999", "OTHER");
        addSerial("SKU-B", "SNB001", "OTHER");
        // Keyed by line A's order_item_id; line B is absent from the hash rather than mapped to an
        // empty list.
        EXPECT_EQ(readSerialNumbers(*connection, order, ref),
                  (QHash<qint64, QStringList>{{a, {"SNA001", "SNA002"}}}));

        const ReportLayout layout = note(order, ref, linesOf(order));
        ASSERT_EQ(layout.pages.size(), 1);
        const LayoutPage& page = layout.pages[0];
        EXPECT_EQ(allTexts(layout, "serialnr"), (QStringList{"SNA001", "SNA002"}));
        // One barcode for each serial of line A.
        EXPECT_EQ(page.named("barcode").size(), 2);
        // Line B prints alone, after A's serial numbers.
        const auto skus = page.named("order_item_sku");
        ASSERT_EQ(skus.size(), 2);
        EXPECT_EQ(skus[1]->text(), "SKU-B");
        // Line B's SKU sits lower than the last barcode of line A.
        EXPECT_GT(skus[1]->rect.top(), page.named("barcode").last()->rect.bottom());
        EXPECT_EQ(allTexts(layout, "product_quantity"), (QStringList{"2", "4"}));
        EXPECT_EQ(textOf(page, "customerref"), ref);
    }
}

TEST_F(DeliveryNoteTest, AnEmptyOrBlankReferenceHasNoSerials)
{
    // Another order with an empty reference owns serials with empty, null and single-blank
    // references, any of which a blank match could return.
    const qint64 other = addOrder("");
    addLine(other, "SKU-A");
    addSerial("SKU-A", "SNEMPTY1", "");
    addSerial("SKU-A", "SNNULL1", QVariant());
    addSerial("SKU-A", "OTHERCUST1", " ");
    // The column compares without trailing blanks: "  " would match every empty reference.
    for (const QVariant& ref : {QVariant(""), QVariant(), QVariant("  "), QVariant("\t ")}) {
        const qint64 order = addOrder(ref);
        addLine(order, "SKU-A");
        // No query runs for a blank reference: the round-trip count does not change.
        const quint64 before = connection->roundTrips();
        EXPECT_TRUE(readSerialNumbers(*connection, order, ref).isEmpty());
        EXPECT_EQ(connection->roundTrips(), before);
        EXPECT_EQ(countOf(note(order, ref, linesOf(order)), "serialnr"), 0);
    }
}

TEST_F(DeliveryNoteTest, OneStatementWhateverTheLinesAndManySerialsBreakOverPages)
{
    // Builds an order with the given number of lines and one serial each, and returns how many
    // round trips reading its serials took.
    const auto tripsFor = [&](int lines) {
        const qint64 order = addOrder(QString("REF-%1").arg(lines));
        for (int i = 0; i < lines; ++i) {
            addLine(order, QString("S%1-%2").arg(lines).arg(i));
            addSerial(QString("S%1-%2").arg(lines).arg(i), QString("SN%1").arg(i), QString("REF-%1").arg(lines));
        }
        // Each on a new session, so that both prepare their statements.
        connection->close();
        connection->open();
        const quint64 before = connection->roundTrips();
        EXPECT_EQ(readSerialNumbers(*connection, order, QString("REF-%1").arg(lines)).size(), lines);
        return connection->roundTrips() - before;
    };
    // The count is the same for 2 and 25 lines: the serials are fetched in one statement, not one
    // per line.
    EXPECT_EQ(tripsFor(2), tripsFor(25));

    const qint64 order = addOrder("MANY");
    addLine(order, "SKU-M", 60);
    for (int i = 1; i <= 60; ++i)
        addSerial("SKU-M", QString("M%1").arg(i, 4, 10, QChar('0')), "MANY");
    const ReportLayout layout = note(order, "MANY", linesOf(order));
    // Sixty serials with barcodes need at least three pages.
    ASSERT_GE(layout.pages.size(), 3);
    EXPECT_EQ(countOf(layout, "serialnr"), 60);
    EXPECT_EQ(countOf(layout, "barcode"), 60);
    EXPECT_EQ(allTexts(layout, "serialnr").first(), "M0001");
    EXPECT_EQ(allTexts(layout, "serialnr").last(), "M0060");
    for (const LayoutPage& page : layout.pages) {
        EXPECT_EQ(textOf(page, "title"), "DELIVERY NOTE");
        EXPECT_EQ(textOf(page, "ReportNaam"), "Demo Fulfilment");
        for (const LayoutItem* bars : page.named("barcode"))
            EXPECT_LE(bars->rect.bottom(), 297 - 6.35 - 4 + 0.01);
    }
    // Only the first page carries the delivery address.
    EXPECT_EQ(countOf(layout, "to.company"), 1);
}

TEST_F(DeliveryNoteTest, BarcodesFitAndALowerCaseSerialPrintsAsTextOnly)
{
    const qint64 order = addOrder("BC");
    addLine(order, "SKU-Z");
    // A 20-character serial of capitals and digits, and one in lower case.
    addSerial("SKU-Z", "ABCDEFGHIJ0123456789", "BC");
    addSerial("SKU-Z", "sn-lower", "BC");
    const LayoutPage page = note(order, "BC", linesOf(order)).pages[0];
    EXPECT_EQ(page.named("serialnr").size(), 2);
    // Only one barcode is drawn: the lower-case serial prints as text alone.
    ASSERT_EQ(page.named("barcode").size(), 1);
    const LayoutItem* bars = page.first("barcode");
    // The full-length barcode is 89.154 wide and 8 high and still ends inside the right margin.
    EXPECT_NEAR(bars->rect.width(), 89.154, 0.001);
    EXPECT_NEAR(bars->rect.height(), 8, 0.001);
    EXPECT_LE(bars->rect.right(), 210 - 6.35);
    // Beside the serial's text, not over it.
    EXPECT_GE(bars->rect.left(), page.named("serialnr")[0]->rect.right());
    EXPECT_EQ(page.named("serialnr")[1]->text(), "sn-lower");
}

TEST_F(DeliveryNoteTest, HeaderAndRegionComeFromTheRowsInForce)
{
    // Two regions and two parameter rows; the order is then moved to country 2.
    test::db().exec("INSERT INTO jos_country (country_id, country_name) VALUES (1, 'Benelux'), (2, 'Germany')");
    test::db().exec("INSERT INTO jos_zuk_parameters (ID, ReportNaam, ReportLine1, ReportLine2, ReportLine3) "
                    "VALUES (1, 'First Co', 'a', 'b', 'c'), (2, 'Second Co', 'Line one', 'Line two', 'Line three')");
    const qint64 order = addOrder("R");
    test::db().exec("UPDATE jos_vm_orders SET country_id = 2 WHERE order_id = ?", {order});
    addLine(order, "SKU-H");
    // These are the queries the screen would hand over; st and bt return no rows, so the document
    // gets no addresses.
    db::Query list(*connection), lines(*connection), st(*connection), bt(*connection), settings(*connection),
        regions(*connection);
    list.setSQL("SELECT * FROM jos_vm_orders");
    lines.setSQL("SELECT * FROM jos_vm_order_item");
    st.setSQL("SELECT * FROM jos_vm_order_user_info WHERE 1 = 0");
    bt.setSQL("SELECT * FROM jos_vm_user_info WHERE 1 = 0");
    settings.setSQL("SELECT * FROM jos_zuk_parameters ORDER BY ID");
    regions.setSQL("SELECT * FROM jos_country WHERE country_id = :id");
    for (db::Query* q : {&list, &lines, &st, &bt, &settings})
        q->open();
    // One next() moves the settings query from the first row to the second, whose header texts
    // must be printed.
    settings.next(); // the second row is in force
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    // Regions are opened first for country 2, the order's country, and then for country 1.
    for (const int scope : {2, 1}) {
        regions.setParam("id", scope);
        // The query is closed and reopened so that the new id parameter takes effect.
        regions.close();
        regions.open();
        // The data is built from the current rows of the queries, not from sample().
        const OrderDocumentData data = collectOrderDocument({list, lines, st, bt, settings, regions, locale});
        const LayoutPage page = report::layOut(deliveryNote(data)).pages[0];
        EXPECT_EQ(textOf(page, "ReportNaam"), "Second Co");
        EXPECT_EQ(textOf(page, "ReportLine1"), "Line one");
        EXPECT_EQ(textOf(page, "ReportLine3"), "Line three");
        // The header's second line prints at 8 points.
        EXPECT_EQ(page.first("ReportLine2")->style.pointSize, 8);
        // The region only when the scope's list holds it.
        EXPECT_EQ(textOf(page, "country_name"), scope == 2 ? "Germany" : "");
        EXPECT_EQ(textOf(page, "to.company"), "");
        // The line list comes from the lines query, which holds only SKU-H.
        EXPECT_EQ(allTexts(report::layOut(deliveryNote(data)), "order_item_sku"), QStringList{"SKU-H"});
    }
}
