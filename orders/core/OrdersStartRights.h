#pragma once

// What the orders screen shows and allows when it opens, from the role, the user type, the edition's
// title and the settings row in force.

#include <QString>
#include <optional>

namespace zuk::orders {

struct OrdersStartInput
{
    QString function;                    // the role (jos_users.Function)
    QString usertype;                    // jos_users.usertype; rights read the role, not this
    QString programTitle;                // the edition's window title (MainForm.lblProgram)
    QString toonCustomerRef;             // settings row: show the reference column on 'J'
    std::optional<QString> reservations; // settings row's Reservations; none when the column is missing
};

struct OrdersStartRights
{
    bool refColumn = false;       // "Ref"
    bool orderTypeColumn = false; // "Titel"
    bool priceColumns = true;     // the lines' "Unitprice" and "Total price"
    bool onHold = false;          // btnOnHold
    bool externalPending = false; // btnExternalPending
    bool documents = true;        // the three document buttons
    bool excelEnabled = true;     // btnExcel
    bool orderConfirmationEnabled = true;
    bool xml = false;          // btnXML
    bool reservations = false; // btnReservations

    bool operator==(const OrdersStartRights&) const = default;
};

OrdersStartRights ordersStartRights(const OrdersStartInput& input);

} // namespace zuk::orders
