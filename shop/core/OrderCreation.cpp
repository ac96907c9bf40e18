#include "shop/core/OrderCreation.h"

#include "db/ColumnDefault.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/PrepareAhead.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "db/SqlText.h"
#include "db/UnitOfWork.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/StockBookings.h"
#include "shop/core/AddressRules.h"
#include "shop/core/CheckoutTexts.h"
#include "shop/core/CustomerReference.h"

#include <QHash>
#include <QUuid>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

namespace zuk::shop {

namespace {

// A step that cannot go on, in plain words for the user.
class Refusal : public std::runtime_error
{
public:
    explicit Refusal(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// Amounts in ten-thousandths: the order total is a fixed-point sum with four decimals.
qint64 toFixed4(const QString& decimal)
{
    QString text = decimal.trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    fraction = fraction.leftJustified(4, QLatin1Char('0'), true);
    const qint64 value = whole.toLongLong() * 10000 + fraction.toLongLong();
    return negative ? -value : value;
}

QString fromFixed4(qint64 value)
{
    const bool negative = value < 0;
    const qint64 magnitude = negative ? -value : value;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) +
           QLatin1Char('.') + QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0'));
}

QVariantMap currentRow(db::Query& query)
{
    QVariantMap row;
    for (int i = 0; i < query.fieldCount(); ++i)
        row.insert(query.fields().at(i).name.toLower(), query.field(i).value());
    return row;
}

QString textOrEmpty(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The statements of a checkout, each written once: run by the steps and prepared ahead by
// OrderCreation::prepare.

QString cartAndAddressesSQL()
{
    static const QString addressColumns = QStringLiteral(
        "user_info_id, country_id, address_type_name, company, title, last_name, first_name, "
        "middle_name, address_1, address_2, city, zip, country, user_email, extra_field_1, phone_1, fax, "
        "extra_field_5");
    QString noAddress; // the first part names the columns of all three
    for (const QString& column : addressColumns.split(QStringLiteral(", ")))
        noAddress += QStringLiteral(", NULL AS ") + column;
    return QStringLiteral("(SELECT 'C' AS part, sku, description, quantity") + noAddress +
           QStringLiteral(" FROM jos_zuk_shoppingcart WHERE user_id = :user ORDER BY sku FOR UPDATE) "
                          "UNION ALL (SELECT 'D', NULL, NULL, NULL, ") +
           addressColumns +
           QStringLiteral(" FROM jos_vm_user_info WHERE user_info_id = :id) "
                          "UNION ALL (SELECT 'S', NULL, NULL, NULL, ") +
           addressColumns +
           QStringLiteral(" FROM jos_vm_user_info WHERE address_type = 'BT' AND user_id = :user) "
                          "ORDER BY part, sku");
}

// %1: the line-number expression, %2: the SKU condition (see productRows).
const QString kShortStockSQL =
    QStringLiteral("SELECT product_in_stock, %1 AS line_no, product_id FROM jos_vm_product "
                   "FORCE INDEX (product_sku_country) WHERE %2 AND country_id = :region "
                   "AND product_publish = 'Y' AND active = true "
                   "ORDER BY product_sku, product_id FOR UPDATE");
// A booking reaches the row its line locked, and only while it still carries the line's SKU there.
const QString kOnLockedRow = QStringLiteral(" AND product_id = :product_id");
// An external warehouse's rows of the cart's SKUs: its stock is booked whether it is published or not.
const QString kWarehouseRowsSQL =
    QStringLiteral("SELECT %1 AS line_no, product_id FROM jos_vm_product "
                   "FORCE INDEX (product_sku_country) WHERE %2 AND country_id = :region "
                   "ORDER BY product_sku, product_id FOR UPDATE");
const QString kReadBackSQL =
    QStringLiteral("(SELECT 'H' AS part, order_id, order_number, NULL AS line_no, NULL AS product_id, "
                   "NULL AS saldo, NULL AS product_price FROM jos_vm_orders WHERE order_id = :order_id) "
                   "UNION ALL (SELECT 'P', NULL, NULL, %1, p.product_id, "
                   "p.product_in_stock + p.product_in_reservation, "
                   "(SELECT pp.product_price FROM jos_vm_product_price pp WHERE pp.product_id = "
                   "p.product_id ORDER BY pp.product_price_id LIMIT 1) "
                   "FROM jos_vm_product p WHERE %2 AND p.country_id = :region "
                   "AND p.product_publish = 'Y' AND p.active = true) ORDER BY part, product_id");

// The SKUs of a list are filled up to a power of two with the last one again, so that carts of
// similar sizes share the statement the session has prepared.
QStringList paddedSkus(QStringList skus)
{
    for (qsizetype size = 1; !skus.isEmpty(); size *= 2)
        if (size >= skus.size()) {
            while (skus.size() < size)
                skus.append(skus.last());
            break;
        }
    return skus;
}

// A product-row statement for the SKUs of a cart, the SKU itself as the line number.
QString productRowsSQL(const QString& sql, const QString& alias, const db::Condition& in)
{
    const QString column = alias + QStringLiteral("product_sku");
    return sql.arg(column, in.sql);
}

const QString kInsertHeaderSQL = QStringLiteral(
    "INSERT INTO jos_vm_orders (user_id, order_number, country_id, cdate, mdate, customer_note, "
    "order_status, shipdate, order_currency, order_tax, order_tax_details, order_shipping, "
    "order_shipping_tax, coupon_discount, order_discount, user_info_id, ip_address, "
    "deliveryinstr, personalmsg, sendercomment, customerref, emailversturen, vendor_id, "
    "ship_method_id) VALUES (:user_id, :order_number, :country_id, :cdate, :mdate, "
    ":customer_note, :order_status, :shipdate, 'EUR', 0, 'a:0:{}', 0, 0, 0, 0, :user_info_id, "
    "'unknown', :deliveryinstr, :personalmsg, :sendercomment, :customerref, 1, 1, '')");
const QString kInsertLinesSQL =
    QStringLiteral("INSERT INTO jos_vm_order_item (order_id, user_info_id, vendor_id, order_item_sku, "
                   "order_item_name, product_quantity, order_item_currency, order_status, cdate, mdate, "
                   "saldo, product_id, product_item_price, product_final_price) VALUES (:order_id, "
                   ":user_info_id, 1, :sku, :name, :quantity, 'EUR', :status, :cdate, :mdate, :saldo, "
                   ":product_id, :item_price, :final_price)");
const QString kInsertHistorySQL =
    QStringLiteral("INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, "
                   "customer_notified, comments) VALUES (:order_id, :code, :date_added, :notified, "
                   ":comments)");

// The columns of the two order addresses after order_id, user_id and address_type.
const char* const kAddressColumns[] = {
    "address_type_name", "company",       "title",         "last_name",     "first_name",
    "middle_name",       "address_1",     "address_2",     "city",          "zip",
    "country",           "phone_1",       "fax",           "user_email",    "extra_field_1",
    "phone_2",           "extra_field_2", "extra_field_3", "extra_field_4", "extra_field_5"};

QString insertAddressesSQL()
{
    QString names = QStringLiteral("order_id, user_id, address_type");
    QString values = QStringLiteral(":order_id, :user_id, :address_type");
    for (const char* column : kAddressColumns) {
        names += QStringLiteral(", ") + QLatin1String(column);
        values += QStringLiteral(", :") + QLatin1String(column);
    }
    return QStringLiteral("INSERT INTO jos_vm_order_user_info (%1) VALUES (%2)").arg(names, values);
}

const QString kDeleteOneTimeAddressSQL =
    QStringLiteral("DELETE FROM jos_vm_user_info WHERE user_info_id = :id");
const QString kFinishHeaderSQL =
    QStringLiteral("UPDATE jos_vm_orders SET order_total = :total, order_subtotal = :subtotal, "
                   "order_status = :status WHERE order_id = :order_id");
const QString kEmptyCartSQL = QStringLiteral("DELETE FROM jos_zuk_shoppingcart WHERE user_id = :user");

struct CartLine
{
    QString sku;
    QString description;
    int quantity = 0;
};

// One attempt at the whole checkout inside one transaction; the steps in the order they run.
class ShipRun
{
public:
    ShipRun(db::Connection& connection, const ShipRequest& request, const ShipCallbacks& callbacks,
            const QString& orderNumber)
        : m_connection(connection), m_r(request), m_callbacks(callbacks), m_orderNumber(orderNumber),
          m_now(toUnixLocalAsUtc(request.now))
    {
    }

    // Some steps end together with one statement: each is announced only while the session stands.
    void reached(ShipStep step) const
    {
        m_connection.checkSession();
        if (m_callbacks.stepReached)
            m_callbacks.stepReached(step);
    }

    bool referenceTaken() const
    {
        return CustomerReference::needsTest(m_r.customerRef, m_r.referenceShown) &&
               CustomerReference::isTakenGuarded(m_connection, m_r.region, m_r.customerRef);
    }

    // The cart and the two addresses, read in one request: the cart lines with the user's earlier
    // answers applied, locked against the user's other sessions (in SKU order, which is also the
    // order in which every checkout locks the product rows, so that two checkouts cannot deadlock on
    // them); the delivery address and the user's own 'BT' row are read without a lock.
    void readCartAndAddresses(const QHash<QString, int>& answered)
    {
        db::Query read(m_connection);
        read.setSQL(cartAndAddressesSQL());
        read.setParam(QStringLiteral("user"), m_r.userId);
        read.setParam(QStringLiteral("id"), m_r.deliveryAddressId);
        read.open();
        bool delivered = false;
        for (read.first(); !read.eof(); read.next()) {
            const QString part = read.field(QStringLiteral("part")).asString();
            if (part == QLatin1String("D")) {
                m_delivery = currentRow(read);
                delivered = true;
            } else if (part == QLatin1String("S")) {
                if (m_sender.isEmpty())
                    m_sender = currentRow(read);
            } else {
                CartLine line{read.field(QStringLiteral("sku")).asString(),
                              read.field(QStringLiteral("description")).asString(),
                              read.field(QStringLiteral("quantity")).asInt()};
                const auto it = answered.constFind(line.sku);
                if (it != answered.constEnd()) {
                    if (*it < 1)
                        continue;
                    line.quantity = *it;
                }
                m_cart.append(line);
            }
        }
        if (!delivered)
            throw Refusal(QStringLiteral("the delivery address no longer exists. Choose it again."));
    }

    const QList<CartLine>& cart() const { return m_cart; }
    const QVariantMap& delivery() const { return m_delivery; }

    // Locks every line's product row in the region and reads its id and stock with one statement, for
    // every role: nobody else can book, rename or remove them until this transaction ends, and the
    // bookings go to exactly these rows. The SKU index is forced so that the rows are locked in SKU
    // order, as the cart is read, and no row of another SKU is locked by a table scan. An external
    // warehouse's rows of the same SKUs are locked next, the same way.
    void lockProductRows(int addressRegion)
    {
        m_locked.clear();
        m_warehouse.clear();
        if (m_cart.isEmpty())
            return;
        m_locked = productRows(kShortStockSQL);
        if (addressRegion < 0)
            m_warehouse = productRows(kWarehouseRowsSQL, QString(), {{QStringLiteral("region"), -addressRegion}});
    }

    // The lines asking more than their row's stock (a line without a row has none); nothing for a role
    // that is not stock-bound.
    OutOfStockList shortStock() const
    {
        OutOfStockList shorts;
        if (roleIs(m_r.role, Role::ShopperNoStock) || m_cart.isEmpty())
            return shorts;
        for (int i = 0; i < m_cart.size(); ++i) {
            const CartLine& line = m_cart.at(i);
            const auto it = m_locked.constFind(i);
            const int available =
                it == m_locked.constEnd() ? 0 : it->value(QStringLiteral("product_in_stock")).toInt();
            if (line.quantity > available)
                shorts.append({line.sku, line.quantity, available, line.description});
        }
        return shorts;
    }

    // The first line whose product row is not there as the cart names it (renamed, unpublished or
    // removed meanwhile): no booking could reach it.
    std::optional<CartLine> lineWithoutRow() const
    {
        for (int i = 0; i < m_cart.size(); ++i)
            if (!m_locked.contains(i))
                return m_cart.at(i);
        return std::nullopt;
    }

    // All bookings in one request, the checkout's first and then, for an external warehouse's
    // address, the opposite ones: the same relative update with the quantity negated. Each goes to
    // the row locked for its line by its id, and only while that row still carries the line's SKU in
    // the region; returns the first line whose booking changed no row (none when all did).
    std::optional<CartLine> bookStock(int addressRegion) const
    {
        struct Booking
        {
            BoundStatement statement;
            int line;
        };
        QList<Booking> bookings;
        const auto book = [&](int line, int region, qint64 quantity, const QVariantMap& row) {
            const QString& sku = m_cart.at(line).sku;
            BoundStatement s = m_r.reservation ? StockBooking::reservationCheckedOut(sku, region, quantity)
                                               : StockBooking::orderCheckedOut(sku, region, quantity);
            s.sql += kOnLockedRow;
            s.params.append({QStringLiteral("product_id"), row.value(QStringLiteral("product_id")).toLongLong()});
            bookings.append({s, line});
        };
        for (int i = 0; i < m_cart.size(); ++i)
            book(i, m_r.region, m_cart.at(i).quantity, m_locked.value(i));
        // A warehouse that keeps no row of a SKU has no stock of it to receive.
        if (addressRegion < 0)
            for (int i = 0; i < m_cart.size(); ++i)
                if (m_warehouse.contains(i))
                    book(i, -addressRegion, -qint64(m_cart.at(i).quantity), m_warehouse.value(i));
        const QStringList names = db::sql::parameterNames(bookings.first().statement.sql);
        QList<QVariantList> rows;
        for (const Booking& booking : bookings) {
            QVariantList row;
            for (const QString& name : names)
                row.append(booking.statement.param(name));
            rows.append(row);
        }
        db::Command command(m_connection);
        command.setSQL(bookings.first().statement.sql);
        // Each booking can reach one row at most (its id): the total tells whether every one did.
        if (command.executeBulk(rows) == bookings.size())
            return std::nullopt;
        for (const Booking& booking : bookings) {
            db::Query still(m_connection);
            still.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_product WHERE product_id = :product_id "
                                        "AND product_sku = :sku AND country_id = :country_id"));
            for (const QString& name : {QStringLiteral("product_id"), QStringLiteral("sku"),
                                        QStringLiteral("country_id")})
                still.setParam(name, booking.statement.param(name));
            still.open();
            if (still.field(QStringLiteral("n")).asInt64() == 0)
                return m_cart.at(booking.line);
        }
        return m_cart.first(); // not told which: the whole order is refused all the same
    }

    // The header with its values, in status 'N' while the rest is written; its number is a server
    // UUID without the dashes.
    qint64 insertHeader(const QString& addressId) const
    {
        const QDateTime shipDate =
            m_r.reservation ? m_r.reservationEnd : QDateTime(m_r.now.date(), QTime(0, 0));
        const qint64 orderId = exec(
            kInsertHeaderSQL, {{QStringLiteral("user_id"), m_r.userId},
                               {QStringLiteral("order_number"), m_orderNumber},
                               {QStringLiteral("country_id"), m_r.region},
                               {QStringLiteral("cdate"), m_now},
                               {QStringLiteral("mdate"), m_now},
                               {QStringLiteral("customer_note"), m_r.customerNote},
                               {QStringLiteral("order_status"), QString(QChar(OrderStatus::BeingWritten))},
                               {QStringLiteral("shipdate"), shipDate},
                               {QStringLiteral("user_info_id"), addressId},
                               {QStringLiteral("deliveryinstr"), m_r.deliveryInstr},
                               {QStringLiteral("personalmsg"), m_r.personalMsg},
                               {QStringLiteral("sendercomment"), m_r.senderComment},
                               {QStringLiteral("customerref"),
                                CustomerReference::stored(m_r.customerRef, m_r.referenceShown)}});
        reached(ShipStep::HeaderInserted);
        return orderId;
    }

    // Reads the new header back, with the lines' product rows as this checkout's bookings left
    // them, in one request. Returns the order number; empty when the header cannot be read back.
    QString readBack(qint64 orderId)
    {
        QString number;
        int headers = 0;
        m_products = productRows(kReadBackSQL, QStringLiteral("p."), {{QStringLiteral("order_id"), orderId}},
                                 [&](db::Query& query) {
                                     ++headers;
                                     number = query.field(QStringLiteral("order_number")).asString();
                                 });
        return headers == 1 ? number : QString();
    }

    // The lines, with the product rows read back; returns the total.
    qint64 writeLines(qint64 orderId, const QString& addressId) const
    {
        const QString status =
            QString(m_r.reservation ? QChar(OrderLineStatus::Reservation) : QChar(OrderLineStatus::Pending));
        qint64 total = 0;
        QList<QVariantList> rows;
        for (int i = 0; i < m_cart.size(); ++i) {
            const CartLine& line = m_cart.at(i);
            // A SKU without a product row in the region is ordered without product, price and saldo.
            QVariant saldo, productId, itemPrice, finalPrice;
            const auto it = m_products.constFind(i);
            if (it != m_products.constEnd()) {
                const qint64 price = toFixed4(it->value(QStringLiteral("product_price")).toString());
                const qint64 amount = price * line.quantity;
                saldo = it->value(QStringLiteral("saldo")).toLongLong();
                productId = it->value(QStringLiteral("product_id")).toLongLong();
                itemPrice = fromFixed4(price);
                finalPrice = fromFixed4(amount);
                total += amount;
            }
            rows.append({orderId, addressId, line.sku, line.description, line.quantity, status, m_now, m_now,
                         saldo, productId, itemPrice, finalPrice});
        }
        db::Command insert(m_connection);
        insert.setSQL(kInsertLinesSQL);
        insert.executeBulk(rows);
        return total;
    }

    void writeHistory(qint64 orderId) const
    {
        const QTime t = m_r.now.time();
        exec(kInsertHistorySQL,
             {{QStringLiteral("order_id"), orderId},
              {QStringLiteral("code"), QString(status())},
              {QStringLiteral("date_added"),
               QDateTime(m_r.now.date(), QTime(t.hour(), t.minute(), t.second()))},
              {QStringLiteral("notified"), CustomerNotified::Checkout},
              {QStringLiteral("comments"), m_r.reservation ? QStringLiteral("Reserved in Shopping App")
                                                           : QStringLiteral("Shopping App")}});
    }

    // The delivery ('ST') and sender ('BT') rows in one request; each row leaves the columns it does
    // not name to their defaults. In the delivery row a private person's name moves into an empty
    // (not NULL) company when it fits the company's width (three names of 32 may not fit into 64);
    // a longer one stays in the name columns, so no part of the name is lost. The sender row comes from the
    // user's own 'BT' row; without one its copied columns stay NULL.
    void writeAddresses(qint64 orderId) const
    {
        QVariantMap st;
        for (const char* column :
             {"company", "title", "last_name", "first_name", "middle_name", "address_1", "address_2", "city",
              "zip", "country", "user_email", "extra_field_1", "phone_1", "fax"})
            st.insert(QLatin1String(column), m_delivery.value(QLatin1String(column)));
        const QVariant company = st.value(QStringLiteral("company"));
        if (!company.isNull() && company.toString().isEmpty()) {
            const QString first = textOrEmpty(st.value(QStringLiteral("first_name")));
            const QString middle = textOrEmpty(st.value(QStringLiteral("middle_name")));
            const QString last = textOrEmpty(st.value(QStringLiteral("last_name")));
            const QString contact =
                trimmed(trimmed(first + QLatin1Char(' ') + middle) + QLatin1Char(' ') + last);
            // A name longer than the company takes stays in its own columns, never cut.
            if (contact.size() <= AddressRules::CompanyWidth) {
                st.insert(QStringLiteral("company"), contact);
                for (const char* name : {"first_name", "middle_name", "last_name"})
                    st.insert(QLatin1String(name), QString());
            }
        }
        QVariantMap bt;
        for (const char* column :
             {"address_type_name", "company", "title", "last_name", "first_name", "middle_name", "address_1",
              "address_2", "city", "zip", "country", "phone_1", "fax"})
            bt.insert(QLatin1String(column), m_sender.value(QLatin1String(column)));
        bt.insert(QStringLiteral("user_email"), m_r.userEmail);
        for (const char* blank :
             {"extra_field_1", "phone_2", "extra_field_2", "extra_field_3", "extra_field_4", "extra_field_5"})
            bt.insert(QLatin1String(blank), QStringLiteral(" "));

        QVariantList stRow{orderId, m_r.userId, QStringLiteral("ST")};
        QVariantList btRow{orderId, m_r.userId, QStringLiteral("BT")};
        for (const char* column : kAddressColumns) {
            const QLatin1String name(column);
            stRow.append(st.contains(name) ? st.value(name) : db::columnDefault());
            btRow.append(bt.value(name));
        }
        db::Command insert(m_connection);
        insert.setSQL(insertAddressesSQL());
        insert.executeBulk({stRow, btRow});
    }

    void deleteOneTimeAddress() const
    {
        if (m_delivery.value(QStringLiteral("extra_field_5")).toString() == QLatin1String("Y"))
            exec(kDeleteOneTimeAddressSQL,
                 {{QStringLiteral("id"), m_delivery.value(QStringLiteral("user_info_id"))}});
    }

    // The header's total and its final status, the last header write.
    void finishHeader(qint64 orderId, qint64 total) const
    {
        exec(kFinishHeaderSQL, {{QStringLiteral("total"), fromFixed4(total)},
                                {QStringLiteral("subtotal"), fromFixed4(total)},
                                {QStringLiteral("status"), QString(status())},
                                {QStringLiteral("order_id"), orderId}});
    }

    void emptyCart() const { exec(kEmptyCartSQL, {{QStringLiteral("user"), m_r.userId}}); }

private:
    QChar status() const
    {
        return m_r.reservation ? QChar(OrderStatus::Reservation) : QChar(OrderStatus::Pending);
    }

    qint64 exec(const QString& sql, const QVariantMap& values) const
    {
        db::Command command(m_connection);
        command.setSQL(sql);
        command.execute(values);
        return command.lastInsertId();
    }

    using Values = QList<QPair<QString, QVariant>>;
    using RowFn = std::function<void(db::Query&)>;

    // The first product row (by product_id) of each cart line's SKU in the request's region, by line
    // index, read with one statement. sql has %1 for the line-number expression and %2 for the SKU
    // condition; the line number is the server's own match of product_sku against the cart's SKUs,
    // so it follows the column's collation exactly. A statement with a part column hands the rows of
    // parts other than 'P' to other.
    QHash<int, QVariantMap> productRows(const QString& sql, const QString& alias = {},
                                        const Values& values = {}, const RowFn& other = {}) const
    {
        QHash<int, QVariantMap> rows;
        if (m_cart.isEmpty() && !other)
            return rows;
        // Mostly the product rows spell the SKU as the cart does: then the SKU itself names the line
        // (the cart's key allows no two SKUs the collation takes as equal). Only when a row spells it
        // otherwise does the server match them, a comparison per line and row.
        QHash<QString, int> lineOf;
        for (int i = 0; i < m_cart.size(); ++i)
            lineOf.insert(m_cart.at(i).sku, i);
        const QString column = alias + QStringLiteral("product_sku");
        bool spelledOtherwise = false;
        readProductRows(sql, column, column, values, [&](db::Query& query) {
            if (!isProductRow(query)) {
                if (other)
                    other(query);
                return true;
            }
            const auto it = lineOf.constFind(query.field(QStringLiteral("line_no")).asString());
            if (it == lineOf.constEnd())
                spelledOtherwise = true;
            else
                addFirst(rows, *it, query);
            return true;
        });
        if (!spelledOtherwise)
            return rows;
        rows.clear();
        QString lineNo = QStringLiteral("CASE ") + column;
        for (int i = 0; i < m_cart.size(); ++i)
            lineNo += QStringLiteral(" WHEN :line%1 THEN %1").arg(i);
        lineNo += QStringLiteral(" END");
        readProductRows(sql, column, lineNo, values, [&](db::Query& query) {
            if (isProductRow(query))
                addFirst(rows, query.field(QStringLiteral("line_no")).asInt(), query);
            return true;
        });
        return rows;
    }

    static bool isProductRow(db::Query& query)
    {
        return query.fieldIndex(QStringLiteral("part")) < 0 ||
               query.field(QStringLiteral("part")).asString() == QLatin1String("P");
    }

    // Runs sql with lineNo for %1 and the condition on column for %2; row returns false to stop.
    void readProductRows(const QString& sql, const QString& column, const QString& lineNo,
                         const Values& values, const std::function<bool(db::Query&)>& row) const
    {
        QStringList skus;
        for (const CartLine& line : m_cart)
            skus.append(line.sku);
        const db::Condition in = db::inList(column, paddedSkus(skus), QStringLiteral("sku"));
        db::Query query(m_connection);
        query.setSQL(sql.arg(lineNo, in.sql));
        for (auto it = in.values.constBegin(); it != in.values.constEnd(); ++it)
            query.setParam(it.key(), it.value());
        if (lineNo != column)
            for (int i = 0; i < m_cart.size(); ++i)
                query.setParam(QStringLiteral("line%1").arg(i), m_cart.at(i).sku);
        query.setParam(QStringLiteral("region"), m_r.region);
        for (const auto& v : values)
            query.setParam(v.first, v.second);
        query.open();
        for (query.first(); !query.eof(); query.next())
            if (!row(query))
                return;
    }

    // The rows come in product_id order within a SKU: the first one of a line is its product row.
    static void addFirst(QHash<int, QVariantMap>& rows, int line, db::Query& query)
    {
        if (rows.contains(line))
            return;
        QVariantMap row; // as text, the form the per-line reads used
        for (int f = 0; f < query.fieldCount(); ++f)
            row.insert(query.fields().at(f).name.toLower(), query.field(f).asString());
        rows.insert(line, row);
    }

    db::Connection& m_connection;
    const ShipRequest& m_r;
    const ShipCallbacks& m_callbacks;
    const QString m_orderNumber; // made before the transaction: what a lookup after a lost COMMIT finds
    const qint64 m_now; // the time columns' form of the request's clock value
    QList<CartLine> m_cart;
    QVariantMap m_delivery;
    QVariantMap m_sender; // the user's own 'BT' row, empty without one
    QHash<int, QVariantMap> m_products;
    QHash<int, QVariantMap> m_locked;    // each line's product row in the region, locked
    QHash<int, QVariantMap> m_warehouse; // each line's row in an external warehouse's region, locked
};

struct Round
{
    bool shortage = false;
    OutOfStockList shorts;
    ShipResult result;
};

QString lineName(const CartLine& line)
{
    return line.description.isEmpty() || line.description == line.sku
               ? line.sku
               : line.sku + QStringLiteral(" (") + line.description + QLatin1Char(')');
}

QString cartAsItWas()
{
    return QStringLiteral(" Nothing was written; your cart is as it was.");
}

// One round of the checkout: the whole of it in one transaction, or nothing. committing receives the
// result just before the COMMIT, for the lookup when its reply is lost.
void shipInTransaction(db::Connection& connection, const ShipRequest& r, const ShipCallbacks& callbacks,
                       const QHash<QString, int>& answered, const QString& orderNumber, Round& round,
                       ShipResult& committing)
{
    ShipRun run(connection, r, callbacks, orderNumber);
    if (run.referenceTaken()) {
        round.result.outcome = ShipOutcome::ReferenceTaken;
        round.result.message = CheckoutTexts::referenceNotUnique();
        return;
    }
    run.reached(ShipStep::ReferenceTested);

    run.readCartAndAddresses(answered);
    const QList<CartLine>& cart = run.cart();
    const QVariantMap& delivery = run.delivery();
    // Read under the transaction: an address of another region never receives this region's goods
    // (an external warehouse's address, 0 - N, takes them on purpose).
    const int addressRegion = delivery.value(QStringLiteral("country_id")).toInt();
    if (addressRegion != r.region && addressRegion >= 0)
        throw Refusal(QStringLiteral("the delivery address belongs to another region than this order. Choose "
                                     "the delivery address again in the address book."));
    run.lockProductRows(addressRegion);
    round.shorts = run.shortStock();
    if (!round.shorts.isEmpty()) {
        round.shortage = true;
        return; // rolled back: the locks go before the user is asked
    }
    run.reached(ShipStep::StockChecked);
    // A stock-bound user was asked about a line without a row (it has no stock); anyone else's order
    // would take the goods from no row.
    if (const std::optional<CartLine> gone = run.lineWithoutRow()) {
        round.result.message = CheckoutTexts::noOrderPlaced(
            QStringLiteral("the product ") + lineName(*gone) +
            QStringLiteral(" is no longer offered in this region as your cart names it: another user changed "
                           "or removed it meanwhile.") +
            cartAsItWas());
        return;
    }
    if (cart.isEmpty()) {
        round.result.outcome = ShipOutcome::NoLinesLeft;
        round.result.message = CheckoutTexts::noOrderPlaced(QStringLiteral("no product was left to order."));
    } else {
        const QString addressId = textOrEmpty(delivery.value(QStringLiteral("user_info_id")));
        if (const std::optional<CartLine> missed = run.bookStock(addressRegion)) {
            round.result.message = CheckoutTexts::noOrderPlaced(
                QStringLiteral("the stock of ") + lineName(*missed) +
                QStringLiteral(" could not be booked: another user changed the product meanwhile.") +
                cartAsItWas());
            return;
        }
        run.reached(ShipStep::StockBooked);
        const qint64 orderId = run.insertHeader(addressId);
        const QString readNumber = run.readBack(orderId);
        if (readNumber.isEmpty()) {
            round.result.outcome = ShipOutcome::HeaderNotReadBack;
            round.result.message = CheckoutTexts::noOrderPlaced(
                QStringLiteral("the new order could not be read back. The program will close."));
            return;
        }
        run.reached(ShipStep::HeaderWritten);
        const qint64 total = run.writeLines(orderId, addressId);
        run.reached(ShipStep::LinesWritten);
        run.writeHistory(orderId);
        run.reached(ShipStep::HistoryWritten);
        run.writeAddresses(orderId);
        run.reached(ShipStep::DeliveryAddressWritten);
        run.reached(ShipStep::SenderAddressWritten);
        run.deleteOneTimeAddress();
        run.reached(ShipStep::OneTimeAddressHandled);
        run.finishHeader(orderId, total);
        run.reached(ShipStep::TotalWritten);
        run.reached(ShipStep::StatusSet);

        round.result.outcome = ShipOutcome::Created;
        round.result.orderId = orderId;
        round.result.orderNumber = readNumber;
        round.result.message =
            r.reservation ? CheckoutTexts::reservationMade(orderId) : CheckoutTexts::orderProcessed(orderId);
        if (addressRegion < 0)
            round.result.stockMessage = CheckoutTexts::stockChangedImmediately(
                textOrEmpty(delivery.value(QStringLiteral("company"))));
    }

    // The cart is emptied with the order, also when no line was left to order.
    run.emptyCart();
    run.reached(ShipStep::CartEmptied);
    committing = round.result;
}

// After a COMMIT whose reply was lost, on a new session: the order is there exactly when its number,
// made before the transaction, is found; a round that only emptied the cart is done when the cart is
// empty.
bool wasCommitted(db::Connection& connection, const ShipRequest& r, const ShipResult& committing)
{
    if (committing.outcome == ShipOutcome::Created) {
        db::Query order(connection);
        order.setSQL(QStringLiteral("SELECT order_id FROM jos_vm_orders WHERE order_number = :number"));
        order.setParam(QStringLiteral("number"), committing.orderNumber);
        order.open();
        return !order.isEmpty() && order.field(QStringLiteral("order_id")).asInt64() == committing.orderId;
    }
    db::Query cart(connection);
    cart.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_zuk_shoppingcart WHERE user_id = :user"));
    cart.setParam(QStringLiteral("user"), r.userId);
    cart.open();
    return cart.field(QStringLiteral("n")).asInt64() == 0;
}

constexpr int kDeadlock = 1213;        // ER_LOCK_DEADLOCK, still there after the unit of work's retries
constexpr int kLockWaitTimeout = 1205; // ER_LOCK_WAIT_TIMEOUT, likewise

// What the person is told when the unit of work was not done, or its outcome is not known.
ShipResult notDone(const db::WorkResult& work, const ShipResult& committing)
{
    ShipResult result;
    result.outcome = ShipOutcome::Failed;
    result.errorDetail = work.detail;
    const bool emptyingOnly = committing.outcome == ShipOutcome::NoLinesLeft;
    if (work.outcome == db::Outcome::Unknown) {
        result.message =
            emptyingOnly
                ? CheckoutTexts::noOrderPlaced(
                      QStringLiteral("no product was left to order, so there is no order to look for. The "
                                     "connection to the database was lost while your cart was being emptied, "
                                     "and it could not be found out whether it was emptied."))
                : QStringLiteral("The connection to the database was lost while the order was being saved, "
                                 "and it could not be found out whether it was saved. Look for it in the "
                                 "orders screen before you order again.");
    } else if (work.lookedUp) {
        result.message =
            emptyingOnly
                ? CheckoutTexts::noOrderPlaced(
                      QStringLiteral("no product was left to order. The connection to the database was lost "
                                     "before your cart was emptied; your cart is as it was."))
                : CheckoutTexts::noOrderPlaced(
                      QStringLiteral("the connection to the database was lost while the order was being "
                                     "saved, and it was not saved. Your cart is as it was."));
    } else if (work.lost) {
        result.message = CheckoutTexts::noOrderPlaced(
            QStringLiteral("the connection to the database was lost.") + cartAsItWas());
    } else if (work.serverError == kDeadlock || work.serverError == kLockWaitTimeout) {
        result.message = CheckoutTexts::noOrderPlaced(
            QStringLiteral("other users were ordering the same products at this moment.") + cartAsItWas() +
            QStringLiteral(" Please try again."));
    } else {
        result.message =
            CheckoutTexts::noOrderPlaced(QStringLiteral("the database refused to store it.") + cartAsItWas());
    }
    return result;
}

Round runRound(db::Connection& connection, const ShipRequest& r, const ShipCallbacks& callbacks,
               const QHash<QString, int>& answered, const QString& orderNumber)
{
    if (r.reservation && !r.reservationEnd.isValid())
        throw Refusal(QStringLiteral("the reservation has no end date."));
    if (r.region <= 0)
        throw Refusal(QStringLiteral("no single region is chosen."));
    Round round;
    ShipResult committing;
    // A deadlock or a lock wait runs the whole round again before anyone hears of it.
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            round = Round{};
            committing = ShipResult{};
            shipInTransaction(connection, r, callbacks, answered, orderNumber, round, committing);
            return committing.outcome == ShipOutcome::Created || committing.outcome == ShipOutcome::NoLinesLeft;
        },
        [&] { return wasCommitted(connection, r, committing); });
    if (work.done()) {
        if (work.lookedUp)
            round.result = committing;
        return round;
    }
    if (work.serverError == 0 && !work.lost && !work.lookedUp)
        return round; // the round itself said no: its own result (or a shortage to ask about)
    Round failed;
    failed.result = notDone(work, committing);
    return failed;
}

// The order's number, made before its transaction so that a lookup after a lost COMMIT finds only
// this order: a random UUID without its dashes (32 hexadecimal digits), made here so that it costs no
// request.
QString newOrderNumber()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

void OrderCreation::prepare(const Preparation& next)
{
    db::prepareAhead(m_connection, preparedStatements(next));
}

void OrderCreation::prepareWhenIdle(const Preparation& next)
{
    db::prepareWhenIdle(m_connection, preparedStatements(next));
}

QStringList OrderCreation::preparedStatements(const Preparation& next)
{
    QStringList statements;
    if (next.reference)
        statements << OrderReference::statements();
    statements << cartAndAddressesSQL();
    QStringList skus;
    for (int i = 0; i < next.cartLines; ++i)
        skus << QString::number(i);
    const db::Condition in =
        db::inList(QStringLiteral("product_sku"), paddedSkus(skus), QStringLiteral("sku"));
    const db::Condition inP =
        db::inList(QStringLiteral("p.product_sku"), paddedSkus(skus), QStringLiteral("sku"));
    if (next.cartLines > 0)
        statements << productRowsSQL(kShortStockSQL, QString(), in);
    statements << StockBooking::orderCheckedOut(QString(), 0, 0).sql + kOnLockedRow;
    if (next.reservations)
        statements << StockBooking::reservationCheckedOut(QString(), 0, 0).sql + kOnLockedRow;
    statements << kInsertHeaderSQL;
    if (next.cartLines > 0)
        statements << productRowsSQL(kReadBackSQL, QStringLiteral("p."), inP);
    statements << kInsertLinesSQL << kInsertHistorySQL << insertAddressesSQL() << kFinishHeaderSQL
               << kEmptyCartSQL;
    return statements;
}

ShipResult OrderCreation::ship(const ShipRequest& request, const ShipCallbacks& callbacks)
{
    QHash<QString, int> answered; // SKU -> quantity after the user's answers; 0 drops the line
    OutOfStockList lastShortage;
    ShipResult failed;
    failed.outcome = ShipOutcome::Failed;
    try {
        const QString orderNumber = newOrderNumber();
        for (;;) {
            Round round = runRound(m_connection, request, callbacks, answered, orderNumber);
            if (!round.shortage) {
                round.result.lastShortage = lastShortage;
                return round.result;
            }
            lastShortage = round.shorts;
            const int answer =
                callbacks.insufficientStock ? callbacks.insufficientStock(round.shorts) : StockAnswer::Cancel;
            if (answer != StockAnswer::DeleteShort && answer != StockAnswer::ChangeToAvailable) {
                ShipResult cancelled;
                cancelled.outcome = ShipOutcome::Cancelled;
                cancelled.lastShortage = lastShortage;
                return cancelled;
            }
            // Stock may have moved meanwhile: the next round checks again under lock and asks again
            // when it is still short.
            for (const OutOfStockRow& line : round.shorts)
                answered.insert(line.sku, answer == StockAnswer::ChangeToAvailable && line.available >= 1
                                              ? static_cast<int>(line.available)
                                              : 0);
        }
    } catch (const Refusal& e) {
        failed.message = CheckoutTexts::noOrderPlaced(e.reason());
    } catch (const db::Error& e) {
        // Outside the unit of work: the order number could not be had.
        failed.message = CheckoutTexts::noOrderPlaced(
            e.isConnectionLost() ? QStringLiteral("the connection to the database was lost.") + cartAsItWas()
                                 : QStringLiteral("the database refused to store it.") + cartAsItWas());
        failed.errorDetail = e.message();
    } catch (const std::exception& e) {
        failed.message = CheckoutTexts::noOrderPlaced(QStringLiteral("it could not be written.") + cartAsItWas());
        failed.errorDetail = QString::fromLocal8Bit(e.what());
    }
    failed.lastShortage = lastShortage;
    return failed;
}

} // namespace zuk::shop
