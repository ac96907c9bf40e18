/*
 * Moves products into the user's cart, either the whole selection or one product card, and checks
 * the cart against stock before the "Next" step. Every write goes through runCartWrite as a work
 * lambda plus a stored lambda. The work lambda records the quantity each line should end with,
 * from mergeProduct or setQuantity. After a lost COMMIT the stored lambda checks those quantities
 * with ShoppingCart::holds. Short lines are put to the StockDialog before anything is written, and
 * any answer other than DeleteShort or ChangeToAvailable cancels with nothing written.
 * checkCartForNext then reads the cart total and compares it with the minimum order.
 */
#include "shop/core/StockCheck.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shop/core/CartError.h"
#include "shop/core/QuantityRules.h"
#include "shop/core/SelectionStore.h"
#include "shop/core/ShoppingCart.h"

#include <algorithm>

namespace zuk::shop {

namespace {

// Only the two answers that say what to do with the short lines count. Cancel, or any other value
// the dialog returns, is treated as a cancel.
bool knownAnswer(int answer)
{
    return answer == StockAnswer::DeleteShort || answer == StockAnswer::ChangeToAvailable;
}

} // namespace

SelectionMove moveSelectionToCart(db::Connection& connection, const ShopContext& context,
                                  const SelectionMode& mode, const StockDialog& dialog)
{
    SelectionMove move;
    SelectionStore store(connection);
    // Read once, before the unit of work, so a rerun after a deadlock merges these same quantities
    // again.
    QList<SelectedProduct> selected = store.selected(context.region.id(), mode);
    if (selected.isEmpty())
        return move;

    // Only a stock-bound user can be short; for any other user every selected quantity moves as it
    // is.
    if (context.stockBound()) {
        for (const SelectedProduct& p : selected) {
            if (p.quantity > p.stock)
                move.shortage << OutOfStockRow{p.sku, p.quantity, p.stock, p.name};
        }
    }
    if (!move.shortage.isEmpty()) {
        // Without a dialog there is no one to answer, so the move is cancelled.
        move.answer = dialog ? dialog(move.shortage) : StockAnswer::Cancel;
        if (!knownAnswer(move.answer)) {
            move.outcome = SelectionMove::Outcome::Cancelled;
            return move;
        }
        // For example, 5 asked against a stock of 3 becomes 3 under ChangeToAvailable and 0 under
        // DeleteShort. A stock of -2 gives 0, and that row is then skipped in the merge loop.
        for (SelectedProduct& p : selected) {
            if (p.quantity <= p.stock)
                continue;
            // Never a negative line: a row whose stock is 0 or below moves nothing.
            p.quantity = move.answer == StockAnswer::ChangeToAvailable ? std::max<qint64>(p.stock, 0) : 0;
        }
    }

    QList<QPair<QString, qint64>> expected; // each moved line's quantity once merged
    // The work lambda can run more than once, because a deadlock starts it again.
    runCartWrite(
        connection, kMoveNotDone,
        [&] {
            // These are reset at the start of every run, so a rerun does not list SKUs or expected
            // quantities twice.
            move.movedSkus.clear();
            move.quickListDeleted = false;
            expected.clear();
            ShoppingCart cart(connection, context.userId);
            for (const SelectedProduct& p : selected) {
                if (p.quantity <= 0)
                    continue;
                // mergeProduct returns the line's quantity after the merge, which is what holds()
                // must find if the COMMIT's reply is lost.
                expected.append({p.sku, cart.mergeProduct(p.productId, p.quantity)});
                move.movedSkus << p.sku;
            }
            if (mode.quickList() && !move.movedSkus.isEmpty()) {
                // Only the user's own one-use list, and only once something of it is in the cart.
                const QVariantMap ids{{QStringLiteral("list"), mode.quickListId},
                                      {QStringLiteral("user"), context.userId}};
                // The items go first: their DELETE finds them through a join on the list row, so
                // deleting the list first would leave its items behind.
                db::Command items(connection);
                items.setSQL(QStringLiteral(
                    "DELETE jos_zuk_quicklists_items FROM jos_zuk_quicklists_items JOIN jos_zuk_quicklists "
                    "ON (jos_zuk_quicklists.id = jos_zuk_quicklists_items.id) WHERE jos_zuk_quicklists.id = "
                    ":list "
                    "AND jos_zuk_quicklists.user_id = :user AND jos_zuk_quicklists.permanent = 'N'"));
                items.execute(ids);
                db::Command list(connection);
                list.setSQL(QStringLiteral(
                    "DELETE FROM jos_zuk_quicklists WHERE id = :list AND user_id = :user AND permanent = 'N'"));
                // quickListDeleted is true only when the list row itself was removed, not when the
                // user or permanent test kept it.
                move.quickListDeleted = list.execute(ids) > 0;
            }
            // Every quantity this shop lists goes back to 0; after a quick list the shop lists its
            // normal form again, so those too.
            store.zero(context.region.id(), mode);
            if (mode.quickList())
                store.zero(context.region.id(), {});
            // This always returns true, so the zeroing is written even when every quantity was 0
            // and nothing was merged.
            return true;
        },
        [&] { return ShoppingCart(connection, context.userId).holds(expected); });
    // NothingMoved means the selection held quantities but the dialog's answer left every one at
    // 0.
    move.outcome =
        move.movedSkus.isEmpty() ? SelectionMove::Outcome::NothingMoved : SelectionMove::Outcome::Moved;
    return move;
}

CardMove moveCardToCart(db::Connection& connection, const ShopContext& context, const QString& sku,
                        qint64 quantity)
{
    // A quantity of 0 or less returns an empty CardMove, with moved false and no message, and
    // nothing is written.
    if (quantity <= 0)
        return {};
    // The row is read under lock inside the unit of work, so the stock tested is the stock the line
    // goes in against, and a deadlock runs the whole move again.
    CardMove move;
    qint64 expected = 0;
    runCartWrite(
        connection, kMoveNotDone,
        [&] {
            // Cleared at each run so that a rerun after a deadlock starts from a fresh result.
            move = {};
            db::Query q(connection);
            q.setSQL(QStringLiteral(
                "SELECT product_id, product_in_stock FROM jos_vm_product WHERE product_sku = :sku "
                "AND country_id = :region AND product_publish = 'Y' ORDER BY product_id LIMIT 1 FOR UPDATE"));
            q.setParam(QStringLiteral("sku"), sku);
            q.setParam(QStringLiteral("region"), context.region.id());
            q.open();
            // When no published row exists, available is 0, so a stock-bound user is refused by
            // the quantity rules first.
            const qint64 available = q.isEmpty() ? 0 : q.field(QStringLiteral("product_in_stock")).asInt64();
            // A refusal from the quantity rules comes first; kProductGone is used only when those
            // rules accept and the row is missing.
            move.message = quantity::intoCartRefusal(quantity, available, context.stockBound());
            if (move.message.isEmpty() && q.isEmpty())
                move.message = QString::fromLatin1(kProductGone);
            // Returning false means nothing to write: runCartWrite returns without throwing, and
            // the message goes back to the caller.
            if (!move.message.isEmpty())
                return false;
            const qint64 productId = q.field(QStringLiteral("product_id")).asInt64();
            expected = ShoppingCart(connection, context.userId).mergeProduct(productId, quantity);
            // The card's selected quantity is zeroed in the same unit of work, so the cart line
            // and the zero are stored together or not at all.
            SelectionStore(connection).setQuantity(sku, 0, context.region.id());
            move.moved = true;
            return true;
        },
        [&] { return ShoppingCart(connection, context.userId).holds({{sku, expected}}); });
    return move;
}

MinimumOrder readMinimumOrder(db::Connection& connection, int settingsId)
{
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT minimumorder, minimumorderkost FROM jos_zuk_parameters WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), settingsId);
    q.open();
    // With no settings row both values are 0, so a cart with a positive total is never below the
    // minimum.
    if (q.isEmpty())
        return {};
    return {q.field(QStringLiteral("minimumorder")).asDouble(),
            q.field(QStringLiteral("minimumorderkost")).asDouble()};
}

CartCheck checkCartForNext(db::Connection& connection, const ShopContext& context,
                           const MinimumOrder& minimum, const StockDialog& dialog, const QLocale& locale)
{
    CartCheck check;
    // Only short lines are kept, with the stock they were tested against; the write works only on
    // these.
    struct Line
    {
        QString sku;
        qint64 quantity;
        qint64 available;
    };
    QList<Line> lines;
    {
        db::Query q(connection);
        // The subquery takes the lowest product_id among published, active rows of the region.
        // When there is none it yields NULL, which reads as 0. Nothing is locked here.
        q.setSQL(
            QStringLiteral("SELECT c.sku, c.description, c.quantity,\n"
                           "  (SELECT p.product_in_stock FROM jos_vm_product p WHERE p.product_sku = c.sku\n"
                           "     AND p.country_id = :region AND p.product_publish = 'Y' AND p.active = 1\n"
                           "     ORDER BY p.product_id LIMIT 1) AS available\n"
                           "FROM jos_zuk_shoppingcart c WHERE c.user_id = :user ORDER BY c.sku"));
        q.setParam(QStringLiteral("region"), context.region.id());
        q.setParam(QStringLiteral("user"), context.userId);
        q.open();
        if (q.isEmpty())
            return check; // nothing to order, nothing written
        for (q.first(); !q.eof(); q.next()) {
            const Line l{q.field(QStringLiteral("sku")).asString(),
                         q.field(QStringLiteral("quantity")).asInt64(),
                         q.field(QStringLiteral("available")).asInt64()}; // no row reads as 0
            // For example, 5 in the cart with no matching product row (available 0) is short; 3
            // against 3 is not.
            if (context.stockBound() && l.quantity > l.available) {
                lines << l;
                check.shortage << OutOfStockRow{l.sku, l.quantity, l.available,
                                                q.field(QStringLiteral("description")).asString()};
            }
        }
    }
    if (!check.shortage.isEmpty()) {
        // As in the selection move, no dialog counts as a cancel.
        check.answer = dialog ? dialog(check.shortage) : StockAnswer::Cancel;
        if (!knownAnswer(check.answer)) {
            check.outcome = CartCheck::Outcome::Cancelled;
            return check;
        }
        QList<QPair<QString, qint64>> expected; // each line as the answer leaves it (0: deleted)
        runCartWrite(
            connection, kCartChangeNotDone,
            [&] {
                expected.clear();
                ShoppingCart cart(connection, context.userId);
                for (const Line& l : lines) {
                    // Under ChangeToAvailable, an available 3 sets the line to 3, while an
                    // available of 0 or below deletes it, the same as DeleteShort.
                    if (check.answer == StockAnswer::ChangeToAvailable && l.available >= 1) {
                        const CartQuantityChange set = cart.setQuantity(l.sku, l.available);
                        expected.append({l.sku, set.found ? set.quantity : 0}); // gone meanwhile: stays gone
                    } else {
                        cart.removeLine(l.sku);
                        expected.append({l.sku, 0});
                    }
                }
                return true;
            },
            [&] { return ShoppingCart(connection, context.userId).holds(expected); });
    }
    // The total is read after the answers were written, so deleted lines no longer count. An empty
    // cart gives no total.
    check.total = ShoppingCart(connection, context.userId).total();
    if (!check.total) {
        check.outcome = CartCheck::Outcome::EmptyCart;
        return check;
    }
    // For example, a minimum of 50 against a total of 42.50 asks the question, while a total of
    // exactly 50 proceeds.
    if (minimum.amount > *check.total) {
        check.outcome = CartCheck::Outcome::BelowMinimum;
        check.question = minimumOrderQuestion(minimum, locale);
        return check;
    }
    check.outcome = CartCheck::Outcome::Proceed;
    return check;
}

QString minimumOrderQuestion(const MinimumOrder& minimum, const QLocale& locale)
{
    // Both amounts go through formatEuro with the same locale as the rest of the shop.
    return QStringLiteral("Your order is below the minimumorder amount (") +
           formatEuro(minimum.amount, locale) + QStringLiteral("), a subcharge of ") +
           formatEuro(minimum.surcharge, locale) +
           QStringLiteral(" will be added. Do you want to proceed or continue shopping ?");
}

} // namespace zuk::shop
