#pragma once

#include <QList>
#include <QPair>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace zuk::shop {

// A line of jos_zuk_shoppingcart: one per user and SKU, line_price = quantity x item_price.
struct CartLine
{
    QString sku;
    QString description;
    qint64 quantity = 0;
    double itemPrice = 0;
    double linePrice = 0;
};

// The result of changing a cart line's quantity.
struct CartQuantityChange
{
    bool found = false;  // the user has a line with this SKU
    qint64 quantity = 0; // as saved
    QString message;     // to show, or empty
};

using AskYesNo = std::function<bool(const QString& question)>;

// One user's shopping cart. Every change is one unit of work: a deadlock runs it again, and after a lost
// reply to its COMMIT a lookup of what only this change left (the quantity it set, the line gone) tells
// whether it is stored. A change not done, or whose outcome is not known, throws CartError with the
// words for the person; inside a caller's transaction it joins that one.
class ShoppingCart
{
public:
    ShoppingCart(db::Connection& connection, int userId) : m_connection(connection), m_userId(userId) {}

    int userId() const { return m_userId; }

    QList<CartLine> lines();
    std::optional<CartLine> line(const QString& sku);
    bool isEmpty();
    // The sum of the line values (qryCartValue); none for an empty cart.
    std::optional<double> total();

    // Adds q (> 0) of a product row to the user's line of its SKU: a new line takes the row's name and
    // price, an existing one keeps its price and gets the quantity added on the server, so two clients
    // adding at once both count. Runs inside the caller's transaction; returns the line's quantity
    // after the merge (read under lock before it), what a lookup after a lost COMMIT expects.
    qint64 mergeProduct(qint64 productId, qint64 quantity);
    // Whether each SKU's line holds the quantity given (0: there is no line).
    bool holds(const QList<QPair<QString, qint64>>& quantities);

    // The "+" and "-" buttons: one piece more or less; below 1 stays 1 with a message.
    CartQuantityChange step(const QString& sku, int delta);
    // A typed quantity: below 1 becomes 1 with a message; not rounded, not tested against stock.
    CartQuantityChange setQuantity(const QString& sku, qint64 quantity);

    // "Clear Item": asks first unless option 5 says not to; true when the line was deleted.
    bool clearItem(const QString& sku, const QString& opties, const AskYesNo& ask);
    bool removeLine(const QString& sku); // runs inside the caller's transaction when there is one
    // "Clear Cart": asks, then deletes every line of the user; true when it did.
    bool clearCart(const AskYesNo& ask);
    // Every line of the user, without a question (the keep-items question answered No).
    void removeAll();
    // When the shop opens: with a pop-up question in the settings row and lines in the cart, the user
    // is asked kKeepItemsQuestion first.
    bool asksToKeepItems(const QString& popupvraag);

private:
    // The line's quantity read under lock and replaced by wanted(it), in one unit of work.
    CartQuantityChange changeQuantity(const QString& sku, const std::function<qint64(qint64)>& wanted);
    CartQuantityChange writeQuantity(const QString& sku, qint64 quantity);

    db::Connection& m_connection;
    int m_userId;
};

// Runs work (false: nothing to write, and only for a write that is never part of a caller's
// transaction: there it would roll the caller's work back too) as one unit of work; stored answers after a lost COMMIT
// whether it is in the database. Returns when it was done or had nothing to write; otherwise throws
// CartError: notDone followed by why, or that the outcome is not known.
void runCartWrite(db::Connection& connection, const QString& notDone, const std::function<bool()>& work,
                  const std::function<bool()>& stored);
inline const QString kCartChangeNotDone = QStringLiteral("The shopping cart was not changed.");
inline const QString kQuantityTooLargeWords = QStringLiteral("Quantity is too large.");

// "Clear Item" asks unless option 5 ("Do not warn on deleting single items") is set.
bool clearItemAsks(const QString& opties);
QString clearItemQuestion(const QString& sku);
inline const QString kClearCartQuestion =
    QStringLiteral("Are you sure you want to empty your shopping cart ?");
inline const QString kQuantityAtLeastOne =
    QStringLiteral("Quantity must be one or higher, otherwise delete the item.");
inline const QString kKeepItemsQuestion =
    QStringLiteral("Do you want to keep the items in your shopping cart ?");
inline const QString kNothingToSave = QStringLiteral("There is nothing in the cart to move to a quicklist.");
inline const QString kCartEmptyText = QStringLiteral("<Your shopping cart is empty>");

// An amount in euros as the shop shows it: 2 decimals, the locale's separators, the sign "€".
QString formatEuro(double amount, const QLocale& locale = QLocale());
// The total label: "Total value : " and the amount; none for an empty cart (the label stays as it
// was, and "Clear Cart" sets kTotalValueEmpty).
std::optional<QString> totalCaption(const std::optional<double>& total, const QLocale& locale = QLocale());
inline const QString kTotalValueEmpty = QStringLiteral("Total Value");

} // namespace zuk::shop
