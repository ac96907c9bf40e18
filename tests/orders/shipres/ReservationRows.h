#pragma once

// A reservation as checkout leaves it: header and lines in 'R', its delivery ('ST') and sender ('BT')
// addresses, written straight into the test database.

#include <QList>
#include <QPair>
#include <QString>

namespace zuk::test {

struct ReservationOptions
{
    int userId = 1;
    int region = 1;
    QString status = QStringLiteral("R");
    QString customerRef = QStringLiteral("REF-1");
    QString customerNote = QStringLiteral("Ring twice");
    QString deliveryInstr = QStringLiteral("Dock 4\rFloor 2\r");
    QString senderComment = QStringLiteral("With thanks");
    QString personalMsg{};            // empty: NULL
    QList<QPair<QString, int>> lines; // SKU, quantity
};

// Returns the order id.
int addReservation(const ReservationOptions& options);

} // namespace zuk::test
