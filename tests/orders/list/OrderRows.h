#pragma once

// Orders as checkout leaves them, for the order list's tests: a header, its delivery address ('ST')
// and its lines, written straight into the test database.

#include <QDateTime>
#include <QString>

namespace zuk::test {

struct OrderOptions
{
    int userId = 1;
    int region = 1;
    QString status = QStringLiteral("P");
    QDateTime created = QDateTime(QDate(2026, 12, 1), QTime(12, 0)); // local time
    QString customerRef{};
    QString customerNote{};
    QString deliveryInstr{};
    QString personalMsg{};
    QString senderComment{};
    QString shipdate{}; // "yyyy-MM-dd"; empty: NULL
    double total = 10;
    // The delivery address; withAddress false leaves the order without one.
    bool withAddress = true;
    QString company = QStringLiteral("Company");
    QString firstName = QStringLiteral("Anna");
    QString middleName{};
    QString lastName = QStringLiteral("Smith");
    QString address1 = QStringLiteral("Street 1");
    QString address2{};
    QString zip = QStringLiteral("1000");
    QString city = QStringLiteral("Brussels");
    QString country = QStringLiteral("BEL");
};

// Returns the order id.
int addOrder(const OrderOptions& options = {});
// Returns the line id.
int addOrderLine(int orderId, const QString& sku, int quantity, const QString& status = QStringLiteral("P"));

} // namespace zuk::test
