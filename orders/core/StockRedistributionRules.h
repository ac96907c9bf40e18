#pragma once

// The rules of the stock redistribution window that need no database: who may use it and who may
// change the total, what the "+" and "-" buttons and a typed figure do to a region's new stock and
// difference, and how the totals read.

#include <QString>

namespace zuk::orders {

// One internal region's figures. Every rule below leaves newStock == oldStock + difference and
// newStock >= 0, also for an old stock below zero (orders of roles not bound to stock leave those).
struct StockFigures
{
    qint64 oldStock = 0;
    qint64 newStock = 0;
    qint64 difference = 0;

    bool operator==(const StockFigures&) const = default;
};

// A region as the window opens on it.
StockFigures startFigures(qint64 stock);

enum class StockButton
{
    Plus,
    Minus
};

// The new stock column: a button, or a typed figure (empty counts as 0, below 1 becomes 0).
StockFigures pressNewStock(StockFigures f, StockButton button);
StockFigures typeNewStock(StockFigures f, const QString& text);
// The difference column: a button, or a typed difference (empty counts as 0); a difference that
// would leave less than 1 takes the region's whole stock away.
StockFigures pressDifference(StockFigures f, StockButton button);
StockFigures typeDifference(StockFigures f, const QString& text);

// A total as the labels show it: a whole number right-aligned in five characters.
QString stockTotalText(qint64 total);

// The window is for the roles that edit products ("Change Reservations").
bool mayRedistributeStock(const QString& function);
// "Allow stock change": these roles may change the total stock.
bool mayChangeTotalStock(const QString& function);

// Texts of the window.
inline constexpr const char* TotalChangeRefused = "Amount of total stock can not be changed.";
QString stockChangedElsewhereMessage(const QString& regionName);
QString stockNotChangedMessage();
QString stockOutcomeUnknownMessage();
// A lost connection (while the work ran, or at its COMMIT and it was found not stored): nothing refused.
QString stockConnectionLostMessage();
QString redistributionRefusedMessage();
QString regionRefusedMessage(int countryId);

} // namespace zuk::orders
