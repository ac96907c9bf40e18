#pragma once

// The printed documents of an order: the order confirmation, the delivery note with the serial
// numbers of its lines as Code 39 barcodes, and the pallet note. Each is a report definition
// filled from what the orders screen holds of the order; who may print which is decided here too.

#include "report/ReportDefinition.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace zuk::orders {

enum class OrderDocument
{
    Confirmation, // "Print Order-confirmation"
    DeliveryNote, // "Print Delivery Note"
    PalletNote,   // "Print Pallet Note"
};

// Whatever the buttons show: nothing prints for a reservation or for the roles that see only their
// own orders, and the confirmation not for a viewer.
bool mayPrint(OrderDocument document, const QString& function, const QString& orderStatus);

// What the documents print of one order.
struct OrderDocumentData
{
    QVariantMap order;              // the focused row of the order list
    QList<QVariantMap> lines;       // its lines
    QVariantMap orderAddress;       // the delivery address ('ST'); empty without one
    QVariantMap fromAddress;        // the sender address ('BT') of the order's user; empty without one
    QByteArray logo;                // Logo of the settings row in force, in any format Qt reads
    QString reportName;             // ReportNaam
    QStringList reportLines;        // ReportLine1 to ReportLine3
    QString regionName;             // the order region's country_name in the scope's list; empty outside it
    QHash<qint64, QStringList> serials; // per order_item_id: the line's serial numbers
    QLocale locale;
};

// Where the data comes from: the order list at the focused order, its lines, the two addresses,
// the settings rows at the one in force and the scope's regions.
struct OrderDocumentSources
{
    const db::Dataset& order;
    const db::Dataset& lines;
    const db::Dataset& orderAddress;
    const db::Dataset& fromAddress;
    const db::Dataset& settings;
    const db::Dataset& regions;
    QLocale locale;
    int settingsRow = 0; // ID of the settings row in force (the session's); 0: settings' current row
};

OrderDocumentData collectOrderDocument(const OrderDocumentSources& sources);

// The serial numbers of the order's lines: of the line's SKU and under the order's reference, in one
// statement for the whole order, per order_item_id. A NULL reference, an empty one or one of blanks
// only has none (it would match every other order without one).
QHash<qint64, QStringList> readSerialNumbers(db::Connection& connection, qint64 orderId,
                                             const QVariant& customerref);

report::ReportDefinition orderConfirmation(const OrderDocumentData& data);
report::ReportDefinition deliveryNote(const OrderDocumentData& data);
report::ReportDefinition palletNote(const OrderDocumentData& data);

// "dd/mm/yyyy" with the locale's date separator.
QString confirmationDate(const QDateTime& date, const QLocale& locale);
QString priceText(double price, const QLocale& locale);       // "€#,0.00;-€#,0.00"
QString quantityText(double quantity, const QLocale& locale); // "#,0;-#,0"

} // namespace zuk::orders
