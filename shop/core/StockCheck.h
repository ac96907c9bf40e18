#pragma once

#include "shop/core/OutOfStockList.h"
#include "shop/core/SelectionStatement.h"
#include "shop/core/ShopContext.h"

#include <QLocale>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace zuk::shop {

// ---- Moving the selection into the cart (AddToShoppingCart) ----

struct SelectionMove
{
    enum class Outcome
    {
        Moved,           // at least one product went into the cart
        NothingMoved,    // the dialog's answer left nothing to move; the selection is zeroed
        Cancelled,       // "Cancel, return to selection": nothing written, quantities kept
        NothingSelected, // no selected quantity in the region: nothing written
    };
    Outcome outcome = Outcome::NothingSelected;
    OutOfStockList shortage; // what the dialog was shown (empty when it was not shown)
    int answer = 0;          // the dialog's answer, 0 when it was not shown
    QStringList movedSkus;   // in the order they were merged
    bool quickListDeleted = false;

    // After a move (also one that moved nothing) the shop leaves quick-list mode and resets its
    // search, tree and filter; after Cancelled and NothingSelected it only resets search and filter.
    bool selectionReset() const { return outcome == Outcome::Moved || outcome == Outcome::NothingMoved; }
};

// Moves every selected quantity of the selection in its current form into the cart. Products asking
// more than product_in_stock of their row in the shop's region go to the dialog (not for a user who
// is not stock-bound); answer 4 moves the available stock (nothing when it is 0 or less), answer 1
// drops them. All writes - the merges, the one-use quick list deleted by its id and the user's id
// once something from it went into the cart, the selection zeroed - run in one transaction.
SelectionMove moveSelectionToCart(db::Connection& connection, const ShopContext& context,
                                  const SelectionMode& mode, const StockDialog& dialog);

// The card's cart button: q of one SKU into the cart, then its selected quantity to 0. Refused with
// a message (nothing written) when q exceeds the region row's current stock for a stock-bound user,
// or when the product's row of the region has gone meanwhile.
inline constexpr const char* kProductGone = "This product is no longer offered in this region.";
struct CardMove
{
    bool moved = false;
    QString message;
};
CardMove moveCardToCart(db::Connection& connection, const ShopContext& context, const QString& sku,
                        qint64 quantity);

// ---- "Next": the cart's stock check and the minimum order ----

// From the settings row in force.
struct MinimumOrder
{
    double amount = 0;    // minimumorder
    double surcharge = 0; // minimumorderkost: only announced, never charged
};
// The settings row with this ID (jos_zuk_parameters.ID); zeros when there is none.
MinimumOrder readMinimumOrder(db::Connection& connection, int settingsId);

struct CartCheck
{
    enum class Outcome
    {
        Proceed,      // open the address step
        BelowMinimum, // ask minimumOrderQuestion: "Proceed" opens the address step
        Cancelled,    // the stock dialog was cancelled: stay in the shop
        EmptyCart,    // nothing to order (also after the answers emptied it): the address step all the same
    };
    Outcome outcome = Outcome::EmptyCart;
    OutOfStockList shortage;
    int answer = 0;
    std::optional<double> total; // after the answers
    QString question;            // for BelowMinimum
};

// Tests each cart line against product_in_stock of the published, active row of its SKU in the
// shop's region (0 when there is none); not for a user who is not stock-bound. Answer 4 sets a line to
// the available stock and deletes it when that is below 1; answer 1 deletes the short lines; both in
// one transaction. An empty cart writes nothing.
CartCheck checkCartForNext(db::Connection& connection, const ShopContext& context,
                           const MinimumOrder& minimum, const StockDialog& dialog,
                           const QLocale& locale = QLocale());

QString minimumOrderQuestion(const MinimumOrder& minimum, const QLocale& locale = QLocale());
inline const QString kContinueShopping = QStringLiteral("Continue Shopping"); // the Yes place, focused
inline const QString kProceed = QStringLiteral("Proceed");                    // the No place
// What the user is told when a move into the cart was not done (CartError), before why.
inline const QString kMoveNotDone = QStringLiteral("Nothing was put into the shopping cart.");

} // namespace zuk::shop
