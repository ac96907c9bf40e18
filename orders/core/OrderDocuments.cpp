/*
 * Builds the three printed documents of an order as report definitions, and gathers the data they
 * print. collectOrderDocument copies the screen's datasets into plain maps in an
 * OrderDocumentData, and readSerialNumbers adds each line's serial numbers to it.
 * orderConfirmation, deliveryNote and palletNote turn that data into bands. Most texts are fixed
 * when the definition is built; detail and child elements read their row through BandContext at
 * print time. mayPrint decides which document a role may print for an order status. Positions and
 * sizes are in millimetres inside the page margins.
 */
#include "orders/core/OrderDocuments.h"

#include "db/Dataset.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "orders/core/OrderFocusRule.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"

#include <QImage>
#include <tuple>

namespace zuk::orders {

using report::BandContext;
using report::Element;
using report::TextStyle;

namespace {

TextStyle arial(double points, Qt::Alignment alignment = Qt::AlignLeft)
{
    // Only the point size and alignment are set; every other style member keeps its default.
    TextStyle s;
    s.pointSize = points;
    s.alignment = alignment;
    return s;
}

TextStyle underlined(double points)
{
    TextStyle s = arial(points);
    s.underline = true;
    return s;
}

// Returns an empty map for a closed dataset or a row out of range, so callers then get empty texts
// instead of an error. Keys are field names; if two columns share a name, the later column's value
// wins.
QVariantMap recordAt(const db::Dataset& d, int row)
{
    QVariantMap values;
    if (!d.isOpen() || row < 0 || row >= d.recordCount())
        return values;
    const db::FieldList& fields = d.fields();
    for (int c = 0; c < fields.size(); ++c)
        values.insert(fields[c].name, d.valueAt(row, c));
    return values;
}

QVariantMap currentRecord(const db::Dataset& d)
{
    // A closed dataset, or one without a current row, gives an empty map.
    return d.isOpen() ? recordAt(d, d.currentRow()) : QVariantMap();
}

QString text(const QVariantMap& m, const char* field)
{
    // A missing field gives an empty string.
    return m.value(QString::fromLatin1(field)).toString();
}

// Two fields on one line with one blank between them; none when either is empty.
QString joined(const QVariantMap& m, const char* a, const char* b)
{
    // Example: zip "1234 AB" and city "Town" give "1234 AB Town"; with an empty zip the result is
    // just "Town".
    const QString first = text(m, a), second = text(m, b);
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first + QLatin1Char(' ') + second;
}

Element constant(const QString& name, const QRectF& rect, const QString& value, const TextStyle& style)
{
    // The value is fixed when the definition is built, so it prints the same on every band
    // instance.
    return Element::field(name, rect, [value](const BandContext&) { return value; }, style);
}

Element rowField(const QString& name, const QRectF& rect, const TextStyle& style)
{
    // The element's name is also the column it reads from the current row at print time, so it
    // must match a field of the row.
    return Element::field(name, rect, [name](const BandContext& c) { return c.text(name); }, style);
}

Element logo(const QRectF& rect, const QByteArray& bytes)
{
    // Decoded once; a picture Qt cannot read prints no logo.
    const QImage picture = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    return Element::image(QStringLiteral("Logo"), rect, [picture](const BandContext&) { return picture; });
}

QList<report::ReportRow> lineRows(const OrderDocumentData& data, bool withSerials)
{
    // Each order line becomes one row. With serials, each serial becomes a child row with the
    // single key serialnr, which is the field the delivery note's child band reads. A line without
    // serials has no children.
    QList<report::ReportRow> rows;
    for (const QVariantMap& line : data.lines) {
        report::ReportRow row;
        row.values = line;
        if (withSerials)
            for (const QString& serial :
                 data.serials.value(line.value(QStringLiteral("order_item_id")).toLongLong()))
                row.children << QVariantMap{{QStringLiteral("serialnr"), serial}};
        rows << row;
    }
    return rows;
}

QString documentTitle(const QString& name, const OrderDocumentData& data)
{
    // Example: "Delivery Note " followed by the order_id, or a trailing blank when the order map
    // has none.
    return name + QLatin1Char(' ') + text(data.order, "order_id");
}

} // namespace

bool mayPrint(OrderDocument document, const QString& function, const QString& orderStatus)
{
    // The status is compared as a one-character string. A reservation, or a function that offers
    // no documents, blocks all three documents.
    if (orderStatus == QString(QChar(OrderStatus::Reservation)) || !offersDocuments(function))
        return false;
    // Only the confirmation is withheld from a viewer; the delivery and pallet notes stay allowed.
    return document != OrderDocument::Confirmation || !roleIs(function, Role::Viewer);
}

OrderDocumentData collectOrderDocument(const OrderDocumentSources& s)
{
    OrderDocumentData data;
    data.locale = s.locale;
    // Only the order list's current row is taken.
    data.order = currentRecord(s.order);
    if (s.lines.isOpen())
        for (int r = 0; r < s.lines.recordCount(); ++r)
            data.lines << recordAt(s.lines, r);
    data.orderAddress = currentRecord(s.orderAddress);
    data.fromAddress = currentRecord(s.fromAddress);
    // The settings' current row is the default. A non-zero settingsRow replaces it with the row
    // whose ID matches. If the ID column is absent or no row matches, the current row stays.
    QVariantMap settings = currentRecord(s.settings);
    if (s.settingsRow != 0 && s.settings.isOpen()) {
        const int id = s.settings.fieldIndex(QStringLiteral("ID"));
        for (int r = 0; id >= 0 && r < s.settings.recordCount(); ++r)
            if (s.settings.valueAt(r, id).toInt() == s.settingsRow) {
                settings = recordAt(s.settings, r);
                break;
            }
    }
    // Settings without these columns leave the logo, name or lines empty; reportLines always gets
    // three entries.
    data.logo = settings.value(QStringLiteral("Logo")).toByteArray();
    data.reportName = settings.value(QStringLiteral("ReportNaam")).toString();
    for (const char* line : {"ReportLine1", "ReportLine2", "ReportLine3"})
        data.reportLines << settings.value(QString::fromLatin1(line)).toString();
    // The region as the scope's list holds it, which is not moved for this.
    const QVariant region = data.order.value(QStringLiteral("country_id"));
    // The region's name is found by comparing ids as integers. No match, a NULL region, or a
    // missing column leaves regionName empty.
    const int idColumn = s.regions.fieldIndex(QStringLiteral("country_id"));
    const int nameColumn = s.regions.fieldIndex(QStringLiteral("country_name"));
    if (s.regions.isOpen() && !region.isNull() && idColumn >= 0 && nameColumn >= 0)
        for (int r = 0; r < s.regions.recordCount(); ++r)
            if (s.regions.valueAt(r, idColumn).toLongLong() == region.toLongLong()) {
                data.regionName = s.regions.stringAt(r, nameColumn);
                break;
            }
    return data;
}

QHash<qint64, QStringList> readSerialNumbers(db::Connection& connection, qint64 orderId,
                                             const QVariant& customerref)
{
    QHash<qint64, QStringList> serials;
    // The column compares without trailing blanks: a blank reference would match every other one.
    if (customerref.isNull() || zuk::trimmed(customerref.toString()).isEmpty())
        return serials;
    // One statement fetches every serial of the whole order. It is ordered by line and then by
    // serial id, so each list keeps the serial ids' order.
    db::Query q(connection);
    q.setSQL(QStringLiteral(
        "SELECT i.order_item_id, s.serialnr FROM jos_vm_order_item i JOIN jos_zuk_serialnumbers s ON "
        "s.sku = i.order_item_sku WHERE i.order_id = :order_id AND s.customerref = :customerref "
        "ORDER BY i.order_item_id, s.id"));
    q.setParam(QStringLiteral("order_id"), orderId);
    q.setParam(QStringLiteral("customerref"), customerref.toString());
    q.open();
    // Column 0 is order_item_id and column 1 is serialnr; serials are appended to their line's
    // list in query order.
    for (int r = 0; r < q.recordCount(); ++r)
        serials[q.valueAt(r, 0).toLongLong()] << q.stringAt(r, 1);
    return serials;
}

QString confirmationDate(const QDateTime& date, const QLocale& locale)
{
    // An invalid date prints nothing.
    if (!date.isValid())
        return {};
    QChar separator = QLatin1Char('/');
    // Takes the first punctuation mark of the locale's short date format, skipping the quote that
    // marks literal text. Without one, '/' is used. Day, month and year order stays dd MM yyyy
    // whatever the locale's order is.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (c.isPunct() && c != QLatin1Char('\'')) { // a locale that writes the month as a word has none
            separator = c;
            break;
        }
    // Both %1 markers get the same separator; with '-' the format becomes dd-MM-yyyy.
    return date.toString(QStringLiteral("dd%1MM%1yyyy").arg(separator));
}

QString priceText(double price, const QLocale& locale)
{
    // The pattern's second section is used for negative prices and puts the minus before the euro
    // sign.
    return db::formatNumber(price, QStringLiteral("€#,0.00;-€#,0.00"), locale);
}

QString quantityText(double quantity, const QLocale& locale)
{
    // Quantities print with group separators and no decimals.
    return db::formatNumber(quantity, QStringLiteral("#,0;-#,0"), locale);
}

// A4 portrait: 197.3 mm between the margins.
report::ReportDefinition orderConfirmation(const OrderDocumentData& data)
{
    report::ReportDefinition d;
    d.fixedForm = true;
    d.title = documentTitle(QStringLiteral("Order Confirmation"), data);
    const QVariantMap& order = data.order;
    const QVariantMap& from = data.fromAddress;
    const QVariantMap& to = data.orderAddress;
    const QLocale locale = data.locale;

    // The page header holds the logo at the left, the centred title and the order date ending at
    // the right margin (137.3 + 60 = 197.3).
    d.pageHeader.height = 30;
    d.pageHeader.elements = {
        logo(QRectF(0, 0, 60, 25), data.logo),
        Element::label(QRectF(50, 2, 97.3, 12), QStringLiteral("Order Confirmation"),
                       arial(24, Qt::AlignHCenter))
            .named(QStringLiteral("title")),
        constant(QStringLiteral("orderdate"), QRectF(137.3, 3, 60, 6),
                 confirmationDate(order.value(QStringLiteral("orderdate")).toDateTime(), locale),
                 arial(11, Qt::AlignRight)),
    };

    // The addresses, once per order.
    report::Band addresses;
    // The boxes take 55 mm of the band's 68; the order id and reference line sits at 60 mm, below
    // them.
    addresses.height = 68;
    addresses.elements = {
        Element::box(QRectF(0, 0, 96, 55)),
        Element::box(QRectF(101.3, 0, 96, 55)),
        Element::label(QRectF(2, 1.5, 90, 6), QStringLiteral("From :"), arial(12)),
        Element::label(QRectF(103.3, 1.5, 90, 6), QStringLiteral("To :"), arial(12)),
    };
    // Eight sender lines, 5 mm apart from 8 mm, end at 48 mm, inside the 55 mm box.
    const QList<QPair<QString, QString>> fromLines{
        {QStringLiteral("from.company"), text(from, "company")},
        {QStringLiteral("from.contact"), text(from, "contact")},
        {QStringLiteral("from.address_1"), text(from, "address_1")},
        {QStringLiteral("from.address_2"), text(from, "address_2")},
        {QStringLiteral("from.zipcity"), joined(from, "zip", "city")},
        {QStringLiteral("from.country"), text(from, "country")},
        {QStringLiteral("from.phone_1"), text(from, "phone_1")},
        {QStringLiteral("from.user_email"), text(from, "user_email")},
    };
    double y = 8;
    for (const auto& [name, value] : fromLines) {
        addresses.elements << constant(name, QRectF(4, y, 90, 5), value, arial(11));
        y += 5;
    }
    // The contact comes from the order row, not from the delivery address.
    const QList<QPair<QString, QString>> toLarge{
        {QStringLiteral("to.company"), text(to, "company")},
        {QStringLiteral("to.contact"), text(order, "contact")},
        {QStringLiteral("to.address_1"), text(to, "address_1")},
        {QStringLiteral("to.address_2"), text(to, "address_2")},
        {QStringLiteral("to.zipcity"), joined(to, "zip", "city")},
    };
    // Five 5.5 mm lines from 8 mm end at 35.5 mm; the three 5 mm lines that follow end at 50.5 mm,
    // still inside the box.
    y = 8;
    for (const auto& [name, value] : toLarge) {
        addresses.elements << constant(name, QRectF(105.3, y, 90, 5.5), value, arial(12));
        y += 5.5;
    }
    for (const auto& [name, value] : QList<QPair<QString, QString>>{
             {QStringLiteral("to.country"), text(to, "country")},
             {QStringLiteral("to.phone_1"), text(to, "phone_1")},
             {QStringLiteral("to.user_email"), text(to, "user_email")}}) {
        addresses.elements << constant(name, QRectF(105.3, y, 90, 5), value, arial(11));
        y += 5;
    }
    addresses.elements << Element::label(QRectF(0, 60, 24, 5), QStringLiteral("Order ID :"), arial(11))
                       << constant(QStringLiteral("order_id"), QRectF(24, 60, 70, 5), text(order, "order_id"),
                                   arial(11))
                       << Element::label(QRectF(101.3, 60, 28, 5), QStringLiteral("Customer Ref"), arial(11))
                       << constant(QStringLiteral("customerref"), QRectF(130, 60, 67.3, 5),
                                   text(order, "customerref"), arial(11));

    // The column headings, again at the top of every page of the order.
    report::Band headings;
    headings.height = 10;
    // The headings print again on each page, so lines continued on a later page keep their column
    // titles.
    headings.repeatOnEachPage = true;
    headings.elements = {
        Element::label(QRectF(0, 1, 95, 6), QStringLiteral("Description"), arial(12)),
        Element::label(QRectF(97, 1, 45, 6), QStringLiteral("SKU"), arial(12)),
        Element::label(QRectF(142, 1, 30, 6), QStringLiteral("Price"), arial(12, Qt::AlignRight)),
        Element::label(QRectF(174, 1, 23.3, 6), QStringLiteral("Qty"), arial(12, Qt::AlignRight)),
        Element::hline(8, 0, 197.3),
    };
    // Both header bands print in this order for each value of groupKey, the order_id of the rows.
    d.groupHeaders = {addresses, headings};
    d.groupKey = [](const QVariantMap& row) { return row.value(QStringLiteral("order_id")); };

    d.detail.height = 5.5;
    d.detail.elements = {
        rowField(QStringLiteral("order_item_name"), QRectF(0, 0.5, 95, 5), arial(11)).growing(),
        rowField(QStringLiteral("order_item_sku"), QRectF(97, 0.5, 45, 5), arial(11)),
        Element::field(QStringLiteral("product_final_price"), QRectF(142, 0.5, 30, 5),
                       [locale](const BandContext& c) {
                           const QVariant v = c.value(QStringLiteral("product_final_price"));
                           // A NULL price prints nothing instead of a zero amount.
                           return v.isNull() ? QString() : priceText(v.toDouble(), locale);
                       },
                       arial(11, Qt::AlignRight)),
        Element::field(QStringLiteral("product_quantity"), QRectF(174, 0.5, 23.3, 5),
                       [locale](const BandContext& c) {
                           const QVariant v = c.value(QStringLiteral("product_quantity"));
                           // Same rule for the quantity: NULL prints empty.
                           return v.isNull() ? QString() : quantityText(v.toDouble(), locale);
                       },
                       arial(11, Qt::AlignRight)),
    };

    // The total and the order's texts; the band may break between its texts, the customer note
    // only whole and with its heading.
    report::Band footer;
    footer.height = 60;
    footer.keepTogether = false;
    footer.elements = {
        Element::hline(1, 0, 197.3),
        Element::label(QRectF(0, 3, 150, 5.5), QStringLiteral("Total number of good to receive"), arial(11)),
        Element::field(QStringLiteral("total"), QRectF(150, 3, 47.3, 5.5),
                       [locale](const BandContext& c) {
                           // The total is summed over the group's product_quantity values at print
                           // time, not taken from the order row.
                           return quantityText(c.sum(QStringLiteral("product_quantity")), locale);
                       },
                       arial(11, Qt::AlignRight)),
    };
    const QList<QPair<QString, QString>> texts{
        {QStringLiteral("Personal Message"), QStringLiteral("personalmsg")},
        {QStringLiteral("Sender Comment"), QStringLiteral("deliveryinstr")},
        {QStringLiteral("Comment"), QStringLiteral("sendercomment")},
        {QStringLiteral("Customer Note"), QStringLiteral("customer_note")},
    };
    // Each text takes 12 mm: its heading at y and its body 5.5 mm below. Four texts from 12 mm end
    // at 58.5 mm, inside the 60 mm band.
    y = 12;
    for (const auto& [heading, field] : texts) {
        footer.elements << Element::label(QRectF(0, y, 100, 5), heading, underlined(11))
                               .named(QStringLiteral("heading.") + field);
        Element body = constant(field, QRectF(0, y + 5.5, 197.3, 5), order.value(field).toString(), arial(11));
        // Only the customer note grows with its text and stays with its heading above; the other
        // bodies keep one fixed line.
        const bool note = field == QLatin1String("customer_note");
        body.growing(note);
        body.keepWithAbove = note;
        footer.elements << body;
        y += 12;
    }
    d.groupFooters = {footer};
    // The confirmation lists lines without serial numbers.
    d.rows = lineRows(data, false);
    return d;
}

report::ReportDefinition deliveryNote(const OrderDocumentData& data)
{
    report::ReportDefinition d;
    d.fixedForm = true;
    d.title = documentTitle(QStringLiteral("Delivery Note"), data);
    const QVariantMap& order = data.order;
    const QVariantMap& to = data.orderAddress;
    const QLocale locale = data.locale;

    // The logo takes the left 55 mm; the title, the two rules and the report texts start at 60 mm.
    d.pageHeader.height = 36;
    d.pageHeader.elements = {
        logo(QRectF(0, 0, 55, 30), data.logo),
        Element::hline(1, 60, 197.3, 0.5),
        Element::label(QRectF(62, 2.5, 135.3, 11), QStringLiteral("DELIVERY NOTE"), arial(24))
            .named(QStringLiteral("title")),
        Element::hline(14, 60, 197.3, 0.5),
        constant(QStringLiteral("ReportNaam"), QRectF(62, 16, 135.3, 5), data.reportName, arial(11)),
    };
    double y = 21.5;
    // Each report line takes 3.5 mm from 21.5 mm; three lines end at 32 mm, within the 36 mm
    // header.
    for (int i = 0; i < data.reportLines.size(); ++i) {
        d.pageHeader.elements << constant(QStringLiteral("ReportLine%1").arg(i + 1), QRectF(62, y, 135.3, 3.5),
                                          data.reportLines[i], arial(8));
        y += 3.5;
    }

    // The delivery address and the order's particulars, once.
    report::Band box;
    box.height = 48;
    box.elements = {
        Element::box(QRectF(0, 0, 197.3, 43)),
        Element::label(QRectF(2, 2, 22, 5), QStringLiteral("Shipping"), arial(11)),
        Element::label(QRectF(2, 7, 22, 5), QStringLiteral("Address"), arial(11)),
    };
    // Left column at 26 mm: five 5.5 mm lines and two 5 mm lines from 2 mm end at 39.5 mm, inside
    // the 43 mm box.
    y = 2;
    for (const auto& [name, value] : QList<QPair<QString, QString>>{
             {QStringLiteral("to.company"), text(to, "company")},
             {QStringLiteral("to.contact"), text(order, "contact")},
             {QStringLiteral("to.address_1"), text(to, "address_1")},
             {QStringLiteral("to.address_2"), text(to, "address_2")},
             {QStringLiteral("to.zipcity"), joined(to, "zip", "city")}}) {
        box.elements << constant(name, QRectF(26, y, 90, 5.5), value, arial(12));
        y += 5.5;
    }
    for (const auto& [name, value] : QList<QPair<QString, QString>>{
             {QStringLiteral("to.country"), text(to, "country")},
             {QStringLiteral("to.phone_1"), text(to, "phone_1")}}) {
        box.elements << constant(name, QRectF(26, y, 90, 5), value, arial(11));
        y += 5;
    }
    const QDateTime orderDate = order.value(QStringLiteral("orderdate")).toDateTime();
    // The particulars start again at the top, in a right column from 120 mm, with rows 6 mm apart.
    y = 2;
    for (const auto& [label, name, value] : QList<std::tuple<QString, QString, QString>>{
             {QStringLiteral("Order ID :"), QStringLiteral("order_id"), text(order, "order_id")},
             {QStringLiteral("Order date"), QStringLiteral("orderdate"),
              orderDate.isValid() ? locale.toString(orderDate, QLocale::ShortFormat) : QString()},
             {QStringLiteral("Subgroup"), QStringLiteral("country_name"), data.regionName},
             {QStringLiteral("Ref"), QStringLiteral("customerref"), text(order, "customerref")}}) {
        box.elements << Element::label(QRectF(120, y, 27, 5), label, arial(11))
                     << constant(name, QRectF(148, y, 48, 5), value, arial(11));
        y += 6;
    }

    report::Band headings;
    headings.height = 10;
    headings.repeatOnEachPage = true;
    headings.elements = {
        Element::label(QRectF(0, 1, 45, 6), QStringLiteral("SKU"), arial(12)),
        Element::label(QRectF(47, 1, 110, 6), QStringLiteral("Description"), arial(12)),
        Element::label(QRectF(157, 1, 40.3, 6), QStringLiteral("Quantity"), arial(12, Qt::AlignRight)),
        Element::hline(8, 0, 197.3),
    };
    d.groupHeaders = {box, headings};

    d.detail.height = 6.5;
    d.detail.keepWithNext = true; // not parted from its first serial number
    d.detail.elements = {
        rowField(QStringLiteral("order_item_sku"), QRectF(0, 0.5, 45, 5), arial(11)),
        rowField(QStringLiteral("order_item_name"), QRectF(47, 0.5, 110, 5), arial(11)).growing(),
        Element::field(QStringLiteral("product_quantity"), QRectF(157, 0.5, 40.3, 5),
                       [locale](const BandContext& c) {
                           const QVariant v = c.value(QStringLiteral("product_quantity"));
                           return v.isNull() ? QString() : quantityText(v.toDouble(), locale);
                       },
                       arial(11, Qt::AlignRight)),
    };
    // The child band prints once per serial number that lineRows attached to the line.
    d.child.height = 10;
    d.child.elements = {
        Element::label(QRectF(8, 1.5, 28, 6), QStringLiteral("serialnumber :"), arial(12)),
        // Wide enough for the column's 20 characters at this size; the barcode of 20 ends at 190 mm.
        rowField(QStringLiteral("serialnr"), QRectF(37, 1.5, 62, 6), arial(12)),
        Element::barcode(QStringLiteral("barcode"), QRectF(101, 1, 55, 8),
                         [](const BandContext& c) { return report::code39(c.text(QStringLiteral("serialnr"))); }),
    };

    d.pageFooter.height = 4;
    d.pageFooter.elements = {Element::hline(2, 0, 197.3)};
    // Only the delivery note's rows carry serial numbers.
    d.rows = lineRows(data, true);
    return d;
}

// A4 landscape: 284.3 mm between the margins.
report::ReportDefinition palletNote(const OrderDocumentData& data)
{
    report::ReportDefinition d;
    d.fixedForm = true;
    d.title = documentTitle(QStringLiteral("Pallet Note"), data);
    d.orientation = QPageLayout::Landscape;
    const QVariantMap& to = data.orderAddress;
    const QVariantMap& order = data.order;
    d.pageHeader.height = 10;

    // One detail band of 136 mm holds the whole note. The seven address lines take 15 mm each at
    // 36 points, and each may grow.
    d.detail.height = 136;
    double y = 0;
    for (const auto& [name, value] : QList<QPair<QString, QString>>{
             {QStringLiteral("company"), text(to, "company")},
             {QStringLiteral("name"), joined(to, "first_name", "last_name")},
             {QStringLiteral("address_1"), text(to, "address_1")},
             {QStringLiteral("address_2"), text(to, "address_2")},
             {QStringLiteral("zipcity"), joined(to, "zip", "city")},
             {QStringLiteral("country"), text(to, "country")},
             {QStringLiteral("phone_1"), text(to, "phone_1")}}) {
        d.detail.elements << constant(name, QRectF(0, y, 284.3, 15), value, arial(36)).growing();
        y += 15;
    }
    // A 5 mm gap separates the address from the two note lines; the notes are 8 mm apart.
    y += 5;
    d.detail.elements << Element::label(QRectF(0, y, 40, 5.5), QStringLiteral("Delivery note :"), arial(12))
                      << constant(QStringLiteral("deliveryinstr"), QRectF(42, y, 242.3, 5.5),
                                  text(order, "deliveryinstr"), arial(12))
                             .growing();
    y += 8;
    d.detail.elements << Element::label(QRectF(0, y, 40, 5.5), QStringLiteral("Customer note :"), arial(12))
                      << constant(QStringLiteral("customer_note"), QRectF(42, y, 242.3, 5.5),
                                  text(order, "customer_note"), arial(12))
                             .growing();
    // The band may break across pages when the growing texts make it too tall for one.
    d.detail.keepTogether = false;
    // A single row built from the order map, with no children, so the order's lines are not
    // printed.
    d.rows = {report::ReportRow{order, {}}};
    return d;
}

} // namespace zuk::orders
