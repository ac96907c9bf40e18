#pragma once

// Turning the user's cart into an order or a reservation: the reference test, the stock check with
// the user's answer to a shortage, the stock bookings, the order header with its lines, history and
// two addresses, the one-time address and the emptied cart - all of it in one transaction, so that
// the server-side processes never see half an order and a failure leaves everything as it was.

#include "shop/core/OutOfStockList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

namespace zuk::shop {

struct ShipRequest
{
    int userId = 0;
    QString role;              // jos_users.Function: "Shopper NoStock" is not held back by stock
    QString userEmail;         // the logged-in user's email, for the sender row
    int region = 0;            // the order's region: the one the shop captured (ShopRegion::id())
    QString deliveryAddressId; // user_info_id of the chosen delivery address
    bool reservation = false;
    QDateTime reservationEnd;   // the reservation dialog's answer; an order ships today
    QDateTime now;              // the app's clock (sys::now())
    bool referenceShown = true; // from CustomerReference::isShown
    QString customerRef;        // as typed
    QString customerNote;
    QString deliveryInstr; // CheckoutTexts::joinDeliveryLines
    QString personalMsg;
    QString senderComment;
};

// The points inside the transaction, in the order they are passed.
enum class ShipStep
{
    ReferenceTested,
    StockChecked,
    StockBooked,
    HeaderInserted,
    HeaderWritten, // read back
    LinesWritten,
    HistoryWritten,
    DeliveryAddressWritten,
    SenderAddressWritten,
    OneTimeAddressHandled,
    TotalWritten, // with the status, in one statement
    StatusSet,
    CartEmptied
};

struct ShipCallbacks
{
    // Asked when stock is short (the screen copies the rows into MainData.OutOfStock with
    // fillOutOfStockTable and shows the dialog); answers StockAnswer values. Runs outside the
    // transaction, so no stock row stays locked while the user thinks. Unset, or any other answer,
    // cancels.
    StockDialog insufficientStock;
    // Called at each step inside the transaction, on the same connection (diagnostics and tests).
    std::function<void(ShipStep)> stepReached;
};

enum class ShipOutcome
{
    Created,           // the order or reservation exists; message names its number
    ReferenceTaken,    // the reference is in use in the region; nothing written
    Cancelled,         // the user cancelled at the stock dialog; nothing written
    NoLinesLeft,       // no line to order: nothing ordered, the cart emptied
    HeaderNotReadBack, // the new header could not be read back: rolled back; end with exit code 5
    Failed             // a database error: rolled back, the cart as it was
};

struct ShipResult
{
    static constexpr int HeaderNotReadBackExitCode = 5;

    ShipOutcome outcome = ShipOutcome::Failed;
    qint64 orderId = 0;
    QString orderNumber;         // 32 hexadecimal digits
    QString stockMessage;        // for an external warehouse's address: shown before message
    QString message;             // what the screen shows; empty after a cancel
    QString errorDetail;         // the database's own words, for the diagnostics
    OutOfStockList lastShortage; // the last list the user answered

    bool created() const { return outcome == ShipOutcome::Created; }
};

class OrderCreation
{
public:
    explicit OrderCreation(db::Connection& connection) : m_connection(connection) {}

    // Throws nothing for database trouble: it comes back as ShipOutcome::Failed.
    ShipResult ship(const ShipRequest& request, const ShipCallbacks& callbacks = {});

    // What the next checkout of this session will run, to prepare when the checkout screen opens.
    struct Preparation
    {
        int cartLines = 0;
        bool stockBound = true;    // the role is held back by stock: the stock check runs
        bool reservations = false; // reservations are on: their bookings too
        bool reference = false;    // the reference field is shown: its lock and test too
    };
    // Prepares those statements on the session, so that even its first order runs each in one
    // request. Throws db::Error; a statement left unprepared is prepared with its first run.
    void prepare(const Preparation& next);
    // The same on the connection's idle time, so that opening the checkout screen waits for none of it.
    void prepareWhenIdle(const Preparation& next);

private:
    static QStringList preparedStatements(const Preparation& next);

    db::Connection& m_connection;
};

} // namespace zuk::shop
