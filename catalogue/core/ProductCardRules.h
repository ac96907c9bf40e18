#pragma once

// What the product card and the products chooser show, decided from plain values: the card's
// price line and free rows, the chooser's buttons and the number it answers.

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Dataset;
}

namespace zuk::catalogue {

// The product row with its price row, for one product_id (bound as :product_id).
QString productCardSql();

// The card's product_id parameter: the id passed as text, or NULL (no row) for a text that is no
// whole number, so that "12abc" never shows product 12.
QVariant productCardId(const QString& productId);

// "Price per piece : € 1234.50" when option position 5 of the user's flags is '0' and the price is
// neither 0 nor NULL; empty (the line stays hidden) otherwise.
QString productPriceLine(const QString& opties, const QVariant& price);

// A free row that the settings row names: its number (1-based) and its caption.
struct FreeRow
{
    int number = 0;
    QString caption;

    bool operator==(const FreeRow&) const = default;
};

// The fields prefix1..prefixN of the current row whose trimmed value is not empty, with that value
// as caption. A field the row lacks names no row.
QList<FreeRow> freeRows(db::Dataset& settings, const QString& prefix, int count);

// The products chooser as the edition, the role and the settings row set it up.
struct ProductOptionsSetup
{
    int height = 374;
    QString orderDetailCaption = QStringLiteral("Product-Order Detail Report");
    bool requestsShown = false;
    QString requestsCaption = QStringLiteral("New Product (SKU) requests and statuses");
};

inline constexpr int ProductOptionsWidth = 436;
inline constexpr int ProductOptionsHeight = 374;
inline constexpr int ProductOptionsRequestsHeight = 560;

// reservations: the settings row's Reservations value (null when it has no such field);
// pendingRequests: the user's requests in status 'R' or 'H' (asked only for "Shopper Requests").
ProductOptionsSetup productOptionsSetup(const QString& editionKey, const QString& function,
                                        const QVariant& reservations, int pendingRequests);
// Whether the chooser must count the user's pending requests before it opens.
bool productOptionsCountsPending(const QString& editionKey, const QString& function);

// Modal results of the chooser's buttons, and the number each one answers.
namespace ProductOptionsResult {
inline constexpr int Products = 1;
inline constexpr int Ranking = 2;
inline constexpr int StockReport = 3;
inline constexpr int Back = 4;
inline constexpr int OrderDetail = 5;
inline constexpr int Requests = 6;
} // namespace ProductOptionsResult

// 1 products, 2 stock list, 3 ranking, 4 order history, 5 requests (already handled), 0 nothing.
int productOptionsAnswer(int modalResult);

} // namespace zuk::catalogue
