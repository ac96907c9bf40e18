#pragma once

// Which action and document buttons the focused order offers. Decided anew on every change of the
// focused order from its status, the role, the edition and whether the order's region is an external
// warehouse; buttons the rule does not decide keep their state.

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

namespace zuk::orders {

// Visibility of the buttons the rule decides.
struct OrderButtons
{
    bool ship = false;              // btnShip
    bool cancel = false;            // btnCancel
    bool resendExtern = false;      // btnResendExtern
    bool documents = true;          // btnOrderConfirmation, btnDeliveryNote, btnPalletNote
    bool shipReservation = false;   // btnShipReservation
    bool cancelReservation = false; // btnCancelReservation
    bool reservationLabel = false;  // lblReservation

    bool operator==(const OrderButtons&) const = default;
};

// What the rule reads of the focused order and of the session.
struct FocusedOrder
{
    QString status;        // order_status; empty for an empty list
    int externalStock = 0; // CheckExternalStock of the order's country_id (1: external warehouse)
    QString function;      // the user's role
    QString editionKey;
    std::optional<QDate> shipdate; // a reservation's end date
};

// The limited roles never get the documents: they see only their own orders, and the screen takes
// the documents away from them when it opens.
bool offersDocuments(const QString& function);

// The buttons after the focus moved to the order, given their state before.
//  - Staff (no "Shopper" in the role, not "Viewer"): an order that is not pending hides Ship and
//    Cancel. A pending order shows Ship, Cancel and Resend when the edition's key starts with
//    "varuzeroze" and the region is an external warehouse, or for "Shop Administrator"; any other
//    pending order hides Ship and Cancel (so they never stay from the order focused before) and
//    leaves Resend as it was. Resend is never hidden here.
//  - Everyone: a reservation hides the documents and Ship and shows the reservation buttons and label;
//    any other order shows the documents and hides the reservation buttons and label.
OrderButtons focusRule(const FocusedOrder& order, OrderButtons before);

// The reservation label: empty without an end date.
QString reservationValidityText(const std::optional<QDate>& shipdate, const QLocale& locale);

} // namespace zuk::orders
