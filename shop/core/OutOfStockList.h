#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace db {
class VirtualTable;
}

namespace zuk::shop {

// A product whose requested quantity exceeds the available stock, as the insufficient-stock dialog
// lists it (the in-memory OutOfStock: SKU, Requested, Available, Description).
struct OutOfStockRow
{
    QString sku;
    qint64 requested = 0;
    qint64 available = 0;
    QString description;
};
using OutOfStockList = QList<OutOfStockRow>;

// The insufficient-stock dialog's answers.
namespace StockAnswer {
inline constexpr int DeleteShort = 1;       // "Delete Products with insufficient stock from order"
inline constexpr int Cancel = 2;            // "Cancel, return to selection"
inline constexpr int ChangeToAvailable = 4; // "Change quantities to available stock"
} // namespace StockAnswer

// Shows the list and returns the answer; any other value counts as Cancel.
using StockDialog = std::function<int(const OutOfStockList&)>;

// Copies the rows into the in-memory table the dialog shows (declaring its four fields when it has
// none); the table is opened and emptied first.
void fillOutOfStockTable(db::VirtualTable& table, const OutOfStockList& rows);

} // namespace zuk::shop
