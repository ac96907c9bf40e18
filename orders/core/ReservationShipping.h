#pragma once

// Turning a reservation into a pending order: the reserved stock is released, the lines and the
// header become 'P', the header is dated today with the e-mail flag raised, and the texts (and
// delivery address) edited on the screen are stored with it - in one transaction, guarded by the
// reservation status, so that a reservation another client shipped or cancelled meanwhile stays
// as that client left it.

#include "orders/core/OrderRights.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace db {
class Connection;
}

namespace zuk::orders {

// What the user changed on the screen; only these columns are written. Keys are column names.
struct ReservationEdits
{
    // Header columns: customerref, customer_note, deliveryinstr, sendercomment, personalmsg.
    QVariantMap header;
    // Columns of the order's 'ST' address: company, first_name, middle_name, last_name, address_1,
    // address_2, zip, city, country.
    QVariantMap address;

    static const QStringList& headerColumns();
    static const QStringList& addressColumns();
};

// The points inside the transaction, in the order they are passed.
enum class ReservationStep
{
    HeaderLocked,
    ProductsRead,
    StockReleased,
    LinesWritten,
    HeaderWritten,
    AddressWritten
};

enum class ReservationShipOutcome
{
    Shipped,             // header and lines are 'P', the reserved stock released
    NoLongerReservation, // another client changed the status first: nothing written
    Failed               // a database error: rolled back, still a reservation
};

struct ReservationShipResult
{
    ReservationShipOutcome outcome = ReservationShipOutcome::Failed;
    int linesShipped = 0;
    QString message;     // what the screen shows
    QString errorDetail; // the database's own words, for the diagnostics

    bool shipped() const { return outcome == ReservationShipOutcome::Shipped; }
};

class ReservationShipping
{
public:
    explicit ReservationShipping(db::Connection& connection) : m_connection(connection) {}

    // Throws nothing for database trouble: it comes back as ReservationShipOutcome::Failed.
    // stepReached runs at each step inside the transaction (diagnostics and tests).
    // Refused for a user who may not act on the reservation.
    ReservationShipResult ship(qint64 orderId, const ReservationEdits& edits, const ActingUser& user,
                               const QDate& today, const std::function<void(ReservationStep)>& stepReached = {});

    // "Order " + the id right-aligned in six characters + " has been processed to be shipped."
    static QString processedMessage(qint64 orderId);

private:
    db::Connection& m_connection;
};

// The stored delivery instruction (lines joined by a carriage return) as the three edits show it;
// lines past the third are kept, joined with blanks, in the third.
QStringList splitDeliveryInstruction(const QString& stored);
// The three edits as stored: joined by carriage returns.
QString joinDeliveryInstruction(const QStringList& lines);

} // namespace zuk::orders
