#pragma once

// Order lines of one SKU as checkout leaves them (header, delivery address, line) and inbound stock
// changes, written straight into the test database.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zuk::test {

struct HistoryLine
{
    QString sku;
    int region = 1;
    int userId = 1;
    QString status = QStringLiteral("S");
    QDateTime created = QDateTime(QDate(2026, 5, 15), QTime(12, 0)); // local time
    int quantity = 1;
    QVariant saldo = 100; // null: no balance recorded
    QString company = QStringLiteral("Company");
    QString city = QStringLiteral("Brussels");
    QString country = QStringLiteral("BEL");
};

// Returns the order id.
int addHistoryLine(const HistoryLine& line);

// An inbound change of a product row; stockdate in local time.
void addInbound(int productId, int oldStock, int newStock, const QDateTime& stockdate);

} // namespace zuk::test
