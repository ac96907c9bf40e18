#include "shop/core/ShoppingCart.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/Codes.h"

namespace zuk::shop {

namespace {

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
    const db::Field f = q.field(QStringLiteral("TOTAAL"));
    if (f.isNull())
        return std::nullopt;
    return f.asDouble();
}

void ShoppingCart::mergeProduct(qint64 productId, qint64 quantity)
{
    if (quantity <= 0)
        return;
    // line_price is written before quantity, so it is right whether the server applies the assignments
    // one after the other or all at once.
    db::Command cmd(m_connection);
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
}

CartQuantityChange ShoppingCart::step(const QString& sku, int delta)
{
    db::Transaction t(m_connection);
    db::Query q(m_connection);
    q.setSQL(QStringLiteral(
        "SELECT quantity FROM jos_zuk_shoppingcart WHERE user_id = :user AND sku = :sku FOR UPDATE"));
    q.setParam(QStringLiteral("user"), m_userId);
    q.setParam(QStringLiteral("sku"), sku);
    q.open();
    if (q.isEmpty())
        return {};
    const qint64 wanted = q.field(QStringLiteral("quantity")).asInt64() + delta;
    CartQuantityChange c = setQuantity(sku, wanted);
    t.commit();
    return c;
}

CartQuantityChange ShoppingCart::setQuantity(const QString& sku, qint64 quantity)
{
    CartQuantityChange c;
    c.quantity = quantity;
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
    c.found = line(sku).has_value();
    if (!c.found)
        c = {};
    return c;
}

bool ShoppingCart::clearItem(const QString& sku, const QString& opties, const AskYesNo& ask)
{
    if (sku.isEmpty())
        return false;
    if (clearItemAsks(opties) && !(ask && ask(clearItemQuestion(sku))))
        return false;
    return removeLine(sku);
}

bool ShoppingCart::removeLine(const QString& sku)
{
    db::Command cmd(m_connection);
    cmd.setSQL(QStringLiteral("DELETE FROM jos_zuk_shoppingcart WHERE user_id = :user AND sku = :sku"));
    return cmd.execute({{QStringLiteral("user"), m_userId}, {QStringLiteral("sku"), sku}}) > 0;
}

bool ShoppingCart::clearCart(const AskYesNo& ask)
{
    if (!(ask && ask(kClearCartQuestion)))
        return false;
    removeAll();
    return true;
}

void ShoppingCart::removeAll()
{
    db::Command cmd(m_connection);
    cmd.setSQL(QStringLiteral("DELETE FROM jos_zuk_shoppingcart where user_id = :user"));
    cmd.execute({{QStringLiteral("user"), m_userId}});
}

bool ShoppingCart::asksToKeepItems(const QString& popupvraag)
{
    return !popupvraag.isEmpty() && !isEmpty();
}

bool clearItemAsks(const QString& opties)
{
    return userOptionAt(opties, UserOption::NoSingleItemWarning) == QLatin1Char('0');
}

QString clearItemQuestion(const QString& sku)
{
    return QStringLiteral("Are you sure you want to delete ") + sku +
           QStringLiteral(" from your Shoppingcart ?");
}

QString formatEuro(double amount, const QLocale& locale)
{
    return locale.toCurrencyString(amount, QStringLiteral("€"), 2);
}

std::optional<QString> totalCaption(const std::optional<double>& total, const QLocale& locale)
{
    if (!total)
        return std::nullopt;
    return QStringLiteral("Total value : ") + formatEuro(*total, locale);
}

} // namespace zuk::shop
