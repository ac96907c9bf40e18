/*
 * Reads and writes one user's rows in jos_zuk_shoppingcart: listing lines, totalling line_price,
 * merging selected products in, changing quantities and removing lines. changeQuantity, removeLine
 * and removeAll run through runCartWrite. It runs the body as a unit of work and turns a failed or
 * uncertain outcome into a CartError. It passes a check of the stored state (holds, line, isEmpty)
 * for deciding whether a change whose COMMIT reply was lost was stored. Quantity changes read the
 * line under lock, derive the new value from it and clamp it to at least 1, keeping line_price
 * equal to quantity times item_price.
 */
#include "shop/core/ShoppingCart.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "shop/core/CartError.h"
#include "shell/Codes.h"

namespace zuk::shop {

namespace {

// Maps the current row of a query over jos_zuk_shoppingcart to a CartLine; the query must be
// positioned on a row.
CartLine lineOf(db::Query& q)
{
    return CartLine{
        q.field(QStringLiteral("sku")).asString(), q.field(QStringLiteral("description")).asString(),
        q.field(QStringLiteral("quantity")).asInt64(), q.field(QStringLiteral("item_price")).asDouble(),
        q.field(QStringLiteral("line_price")).asDouble()};
}

} // namespace

QList<CartLine> ShoppingCart::lines()
{
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("SELECT * FROM jos_zuk_shoppingcart where user_id = :user"));
    q.setParam(QStringLiteral("user"), m_userId);
    q.open();
    QList<CartLine> out;
    for (q.first(); !q.eof(); q.next())
        out << lineOf(q);
    return out;
}

std::optional<CartLine> ShoppingCart::line(const QString& sku)
{
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("SELECT * FROM jos_zuk_shoppingcart where user_id = :user and sku = :sku"));
    q.setParam(QStringLiteral("user"), m_userId);
    q.setParam(QStringLiteral("sku"), sku);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return lineOf(q);
}

// Empty means the SUM of line_price is NULL, which is what a user with no lines gets.
bool ShoppingCart::isEmpty()
{
    return !total().has_value();
}

std::optional<double> ShoppingCart::total()
{
    db::Query q(m_connection);
    q.setSQL(
        QStringLiteral("SELECT SUM(line_price) AS Totaal from jos_zuk_shoppingcart where user_id = :user"));
    q.setParam(QStringLiteral("user"), m_userId);
    q.open();
    // The field is asked for as TOTAAL while the alias is Totaal, so the lookup relies on
    // case-insensitive field names.
    const db::Field f = q.field(QStringLiteral("TOTAAL"));
    if (f.isNull())
        return std::nullopt;
    return f.asDouble();
}

qint64 ShoppingCart::mergeProduct(qint64 productId, qint64 quantity)
{
    // Nothing is read or written for a zero or negative quantity, and 0 is returned.
    if (quantity <= 0)
        return 0;
    db::Query before(m_connection);
    before.setSQL(QStringLiteral(
        "SELECT c.quantity FROM jos_zuk_shoppingcart c JOIN jos_vm_product p ON (p.product_sku = c.sku) "
        "WHERE c.user_id = :user AND p.product_id = :product FOR UPDATE"));
    before.setParam(QStringLiteral("user"), m_userId);
    before.setParam(QStringLiteral("product"), productId);
    before.open();
    // The existing quantity is read under lock, so the sum returned matches what the following
    // insert adds to.
    const qint64 had = before.isEmpty() ? 0 : before.field(QStringLiteral("quantity")).asInt64();
    // line_price is written before quantity, so it is right whether the server applies the assignments
    // one after the other or all at once.
    db::Command cmd(m_connection);
    // A new line takes the product's first price row (0 when none); an existing line keeps its
    // stored item_price and description. For example, with 3 held and 2 added, the line becomes 5
    // at 5 × item_price, and 5 is returned.
    cmd.setSQL(QStringLiteral(
        "INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, line_price)\n"
        "SELECT :user, p.product_sku, p.product_name, :quantity, COALESCE(pr.product_price, 0),\n"
        "       :quantity * COALESCE(pr.product_price, 0)\n"
        "FROM jos_vm_product p\n"
        "LEFT JOIN jos_vm_product_price pr ON (pr.product_price_id = (SELECT MIN(x.product_price_id)\n"
        "       FROM jos_vm_product_price x WHERE x.product_id = p.product_id))\n"
        "WHERE p.product_id = :product\n"
        "ON DUPLICATE KEY UPDATE\n"
        "  line_price = (jos_zuk_shoppingcart.quantity + VALUES(quantity)) * "
        "jos_zuk_shoppingcart.item_price,\n"
        "  quantity = jos_zuk_shoppingcart.quantity + VALUES(quantity)"));
    cmd.execute({{QStringLiteral("user"), m_userId},
                 {QStringLiteral("quantity"), quantity},
                 {QStringLiteral("product"), productId}});
    return had + quantity;
}

bool ShoppingCart::holds(const QList<QPair<QString, qint64>>& quantities)
{
    for (const auto& [sku, quantity] : quantities) {
        const std::optional<CartLine> l = line(sku);
        // A SKU with no line counts as quantity 0, so asking for 0 is true when the line is
        // absent.
        if ((l ? l->quantity : 0) != quantity)
            return false;
    }
    return true;
}

void runCartWrite(db::Connection& connection, const QString& notDone, const std::function<bool()>& work,
                  const std::function<bool()>& stored)
{
    const db::WorkResult result = db::runUnitOfWork(connection, work, stored);
    // The work, stored check and outcome come from db::runUnitOfWork; the checks below are ordered
    // so an unknown outcome wins over a lost connection, which wins over a server error.
    if (result.done() || (result.outcome == db::Outcome::NotDone && result.serverError == 0 && !result.lost &&
                          !result.lookedUp))
        return; // done, or the work itself found nothing to write
    if (result.outcome == db::Outcome::Unknown)
        throw CartError(outcomeUnknownMessage(), result.detail);
    if (result.lost)
        throw CartError(notDone + QStringLiteral(" The connection to the database was lost."), result.detail);
    if (result.serverError == 1264) // ER_WARN_DATA_OUT_OF_RANGE: the line value beyond its column
        throw CartError(kQuantityTooLargeWords, result.detail);
    // Any other failure shows notDone followed by the server's plain words, with the full detail
    // kept for diagnostics.
    throw CartError(notDone + QLatin1Char(' ') + result.plain, result.detail);
}

namespace {

// The line's quantity, read under lock; none when the user has no line of the SKU.
std::optional<qint64> lockedQuantity(db::Connection& connection, int userId, const QString& sku)
{
    // FOR UPDATE holds the row until the unit of work ends, so the new quantity is derived from a
    // value no one else can change meanwhile.
    db::Query q(connection);
    q.setSQL(QStringLiteral(
        "SELECT quantity FROM jos_zuk_shoppingcart WHERE user_id = :user AND sku = :sku FOR UPDATE"));
    q.setParam(QStringLiteral("user"), userId);
    q.setParam(QStringLiteral("sku"), sku);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(QStringLiteral("quantity")).asInt64();
}

} // namespace

CartQuantityChange ShoppingCart::step(const QString& sku, int delta)
{
    // For example, delta -1 on a quantity of 1 asks for 0, which writeQuantity raises to 1 with
    // kQuantityAtLeastOne.
    return changeQuantity(sku, [delta](qint64 had) { return had + delta; });
}

CartQuantityChange ShoppingCart::setQuantity(const QString& sku, qint64 quantity)
{
    return changeQuantity(sku, [quantity](qint64) { return quantity; });
}

CartQuantityChange ShoppingCart::changeQuantity(const QString& sku, const std::function<qint64(qint64)>& wanted)
{
    CartQuantityChange c;
    runCartWrite(
        m_connection, kCartChangeNotDone,
        [&] {
            // Reset on each run of the body, so c reflects only the run that counts; with no line,
            // found stays false and nothing is written.
            c = {};
            // Never false: inside a caller's transaction that would roll the caller's work back too.
            if (const std::optional<qint64> had = lockedQuantity(m_connection, m_userId, sku))
                c = writeQuantity(sku, wanted(*had));
            return true;
        },
        [&] { return holds({{sku, c.quantity}}); });
    return c;
}

CartQuantityChange ShoppingCart::writeQuantity(const QString& sku, qint64 quantity)
{
    CartQuantityChange c;
    c.found = true;
    c.quantity = quantity;
    // Quantities below 1 are written as 1 and reported through message; line_price is recomputed
    // from the stored item_price.
    if (quantity < 1) {
        c.quantity = 1;
        c.message = kQuantityAtLeastOne;
    }
    db::Command cmd(m_connection);
    cmd.setSQL(QStringLiteral("UPDATE jos_zuk_shoppingcart SET quantity = :quantity, "
                              "line_price = :quantity * item_price WHERE user_id = :user AND sku = :sku"));
    cmd.execute({{QStringLiteral("quantity"), c.quantity},
                 {QStringLiteral("user"), m_userId},
                 {QStringLiteral("sku"), sku}});
    return c;
}

bool ShoppingCart::clearItem(const QString& sku, const QString& opties, const AskYesNo& ask)
{
    if (sku.isEmpty())
        return false;
    // Asks only when the option calls for it; a missing ask callback counts as "no", so nothing is
    // removed.
    if (clearItemAsks(opties) && !(ask && ask(clearItemQuestion(sku))))
        return false;
    return removeLine(sku);
}

bool ShoppingCart::removeLine(const QString& sku)
{
    bool removed = false;
    runCartWrite(
        m_connection, kCartChangeNotDone,
        [&] {
            db::Command cmd(m_connection);
            cmd.setSQL(QStringLiteral("DELETE FROM jos_zuk_shoppingcart WHERE user_id = :user AND sku = :sku"));
            // removed is true only when the DELETE reports affected rows, so a SKU the user has no
            // line of gives false.
            removed = cmd.execute({{QStringLiteral("user"), m_userId}, {QStringLiteral("sku"), sku}}) > 0;
            return true;
        },
        [&] { return !line(sku).has_value(); });
    return removed;
}

bool ShoppingCart::clearCart(const AskYesNo& ask)
{
    // Without an ask callback, or on "no", the cart is left as it is.
    if (!(ask && ask(kClearCartQuestion)))
        return false;
    removeAll();
    return true;
}

void ShoppingCart::removeAll()
{
    runCartWrite(
        m_connection, kCartChangeNotDone,
        [&] {
            db::Command cmd(m_connection);
            cmd.setSQL(QStringLiteral("DELETE FROM jos_zuk_shoppingcart where user_id = :user"));
            cmd.execute({{QStringLiteral("user"), m_userId}});
            return true;
        },
        [&] { return isEmpty(); });
}

bool ShoppingCart::asksToKeepItems(const QString& popupvraag)
{
    // True only when there is a question to ask and the cart has lines.
    return !popupvraag.isEmpty() && !isEmpty();
}

bool clearItemAsks(const QString& opties)
{
    // Asks when the NoSingleItemWarning character userOptionAt returns is '0'; any other character
    // skips the question.
    return userOptionAt(opties, UserOption::NoSingleItemWarning) == QLatin1Char('0');
}

QString clearItemQuestion(const QString& sku)
{
    return QStringLiteral("Are you sure you want to delete ") + sku +
           QStringLiteral(" from your Shoppingcart ?");
}

QString formatEuro(double amount, const QLocale& locale)
{
    // Uses the locale's grouping, decimal mark and symbol position, always with two decimals and
    // the euro sign.
    return locale.toCurrencyString(amount, QStringLiteral("€"), 2);
}

std::optional<QString> totalCaption(const std::optional<double>& total, const QLocale& locale)
{
    // An empty cart has no total, so no caption is produced.
    if (!total)
        return std::nullopt;
    return QStringLiteral("Total value : ") + formatEuro(*total, locale);
}

} // namespace zuk::shop
