#include "shop/core/OrderCreation.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/StockBookings.h"
#include "shop/core/AddressRules.h"
#include "shop/core/CheckoutTexts.h"
#include "shop/core/CustomerReference.h"

#include <optional>

#include <QHash>
#include <QVariantMap>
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
    ShipRun(db::Connection& connection, const ShipRequest& request, const ShipCallbacks& callbacks)
        : m_connection(connection), m_r(request), m_callbacks(callbacks), m_now(toUnixLocalAsUtc(request.now))
    {
    }

    void reached(ShipStep step) const
    {
        if (m_callbacks.stepReached)
            m_callbacks.stepReached(step);
    }

    bool referenceTaken() const
    {
        return CustomerReference::needsTest(m_r.customerRef, m_r.referenceShown) &&
               CustomerReference::isTaken(m_connection, m_r.region, m_r.customerRef);
    }

    QVariantMap deliveryAddress() const
    {
        db::Query address(m_connection);
        address.setSQL(QStringLiteral("SELECT * FROM jos_vm_user_info WHERE user_info_id = :id"));
        address.setParam(QStringLiteral("id"), m_r.deliveryAddressId);
        address.open();
        if (address.isEmpty())
            throw Refusal(QStringLiteral("the delivery address no longer exists. Choose it again."));
        return currentRow(address);
    }

    // The cart with the user's earlier answers applied, locked against the user's other sessions. In
    // SKU order, which is also the order in which every checkout locks the product rows, so that two
    // checkouts cannot deadlock on them.
    QList<CartLine> cart(const QHash<QString, int>& answered) const
    {
        db::Query lines(m_connection);
        lines.setSQL(QStringLiteral("SELECT sku, description, quantity FROM jos_zuk_shoppingcart "
                                    "WHERE user_id = :user ORDER BY sku FOR UPDATE"));
        lines.setParam(QStringLiteral("user"), m_r.userId);
        lines.open();
        QList<CartLine> cart;
        for (lines.first(); !lines.eof(); lines.next()) {
            CartLine line{lines.field(QStringLiteral("sku")).asString(),
                          lines.field(QStringLiteral("description")).asString(),
                          lines.field(QStringLiteral("quantity")).asInt()};
            const auto it = answered.constFind(line.sku);
            if (it != answered.constEnd()) {
                if (*it < 1)
                    continue;
                line.quantity = *it;
            }
            cart.append(line);
        }
        return cart;
    }

    // Locks every line's stock row with one statement: nobody else can book them until this
    // transaction ends. The SKU index is forced so that the rows are locked in SKU order, as the cart is
    // read, and no row of another SKU is locked by a table scan. The figures are then read with their
    // lines under the lock already held (a locking read, so the newest figures, not the snapshot).
    OutOfStockList shortStock(const QList<CartLine>& cart) const
    {
        OutOfStockList shorts;
        if (roleIs(m_r.role, Role::ShopperNoStock) || cart.isEmpty())
            return shorts;
        QStringList skus;
        for (const CartLine& line : cart)
            skus.append(line.sku);
        const db::Condition in = db::inList(QStringLiteral("product_sku"), skus, QStringLiteral("sku"));
        db::Query lock(m_connection);
        lock.setSQL(QStringLiteral("SELECT product_in_stock FROM jos_vm_product FORCE INDEX "
                                   "(product_sku_country) WHERE ") +
                    in.sql +
                    QStringLiteral(" AND country_id = :region AND product_publish = 'Y' AND active = true "
                                   "ORDER BY product_sku, product_id FOR UPDATE"));
        for (auto it = in.values.constBegin(); it != in.values.constEnd(); ++it)
            lock.setParam(it.key(), it.value());
        lock.setParam(QStringLiteral("region"), m_r.region);
        lock.open();
        const QHash<int, QVariantMap> rows = productRows(
            cart, QStringLiteral("SELECT %1 AS line_no, product_in_stock FROM jos_vm_product "
                                 "FORCE INDEX (product_sku_country) WHERE %2 AND country_id = :region "
                                 "AND product_publish = 'Y' AND active = true "
                                 "ORDER BY product_sku, product_id FOR UPDATE"));
        for (int i = 0; i < cart.size(); ++i) {
            const CartLine& line = cart.at(i);
            const auto it = rows.constFind(i);
            const int available =
                it == rows.constEnd() ? 0 : it->value(QStringLiteral("product_in_stock")).toInt();
            if (line.quantity > available)
                shorts.append({line.sku, line.quantity, available, line.description});
        }
        return shorts;
    }

    // Each booking runs over all lines in one bulk; for an external warehouse's address the opposite
    // bookings follow.
    void bookStock(const QList<CartLine>& cart, int addressRegion) const
    {
        QList<BoundStatement> checkout, opposite;
        for (const CartLine& line : cart) {
            checkout.append(m_r.reservation
                                ? StockBooking::reservationCheckedOut(line.sku, m_r.region, line.quantity)
                                : StockBooking::orderCheckedOut(line.sku, m_r.region, line.quantity));
            if (addressRegion < 0)
                opposite.append(StockBooking::externalWarehouseReceived(line.sku, -addressRegion,
                                                                        line.quantity, m_r.reservation));
        }
        bookAll(checkout);
        bookAll(opposite);
    }

    // The bare header; 0 when it cannot be read back.
    qint64 insertHeader() const
    {
        const qint64 orderId = exec(QStringLiteral("INSERT INTO jos_vm_orders (user_id) VALUES (:user_id)"),
                                    {{QStringLiteral("user_id"), m_r.userId}});
        reached(ShipStep::HeaderInserted);
        db::Query header(m_connection);
        header.setSQL(QStringLiteral("SELECT order_id FROM jos_vm_orders WHERE order_id = :order_id"));
        header.setParam(QStringLiteral("order_id"), orderId);
        header.open();
        return header.recordCount() == 1 ? orderId : 0;
    }

    // The header's values, in status 'N' while the rest is written; returns the order number.
    QString writeHeader(qint64 orderId, const QString& addressId) const
    {
        db::Query uuid(m_connection);
        uuid.setSQL(QStringLiteral("SELECT UUID() AS UUID"));
        uuid.open();
        const QString orderNumber = clientIdFromUuid(uuid.field(QStringLiteral("UUID")).asString());
        const QDateTime shipDate =
            m_r.reservation ? m_r.reservationEnd : QDateTime(m_r.now.date(), QTime(0, 0));
        exec(QStringLiteral(
                 "UPDATE jos_vm_orders SET order_number = :order_number, country_id = :country_id, "
                 "cdate = :cdate, mdate = :mdate, customer_note = :customer_note, "
                 "order_status = :order_status, shipdate = :shipdate, order_currency = 'EUR', "
                 "order_tax = 0, order_tax_details = 'a:0:{}', order_shipping = 0, "
                 "order_shipping_tax = 0, coupon_discount = 0, order_discount = 0, "
                 "user_info_id = :user_info_id, ip_address = 'unknown', deliveryinstr = :deliveryinstr, "
                 "personalmsg = :personalmsg, sendercomment = :sendercomment, customerref = :customerref, "
                 "emailversturen = 1, vendor_id = 1, ship_method_id = '' WHERE order_id = :order_id"),
             {{QStringLiteral("order_number"), orderNumber},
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
              {QStringLiteral("customerref"), CustomerReference::stored(m_r.customerRef, m_r.referenceShown)},
              {QStringLiteral("order_id"), orderId}});
        return orderNumber;
    }

    // The lines, with the product row as this checkout's bookings left it; returns the total.
    qint64 writeLines(qint64 orderId, const QString& addressId, const QList<CartLine>& cart) const
    {
        const QHash<int, QVariantMap> products = productRows(
            cart,
            QStringLiteral(
                "SELECT %1 AS line_no, p.product_id, "
                "p.product_in_stock + p.product_in_reservation AS saldo, "
                "(SELECT pp.product_price FROM jos_vm_product_price pp WHERE pp.product_id = p.product_id "
                "ORDER BY pp.product_price_id LIMIT 1) AS product_price "
                "FROM jos_vm_product p WHERE %2 AND p.country_id = :region "
                "AND p.product_publish = 'Y' AND p.active = true ORDER BY p.product_sku, p.product_id"),
            QStringLiteral("p."));
        const QString status =
            QString(m_r.reservation ? QChar(OrderLineStatus::Reservation) : QChar(OrderLineStatus::Pending));
        qint64 total = 0;
        QList<QVariantList> rows;
        for (int i = 0; i < cart.size(); ++i) {
            const CartLine& line = cart.at(i);
            // A SKU without a product row in the region is ordered without product, price and saldo.
            QVariant saldo, productId, itemPrice, finalPrice;
            const auto it = products.constFind(i);
            if (it != products.constEnd()) {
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
        insert.setSQL(QStringLiteral(
            "INSERT INTO jos_vm_order_item (order_id, user_info_id, vendor_id, order_item_sku, "
            "order_item_name, product_quantity, order_item_currency, order_status, cdate, mdate, "
            "saldo, product_id, product_item_price, product_final_price) VALUES (:order_id, "
            ":user_info_id, 1, :sku, :name, :quantity, 'EUR', :status, :cdate, :mdate, :saldo, "
            ":product_id, :item_price, :final_price)"));
        insert.executeBulk(rows);
        return total;
    }

    void writeTotal(qint64 orderId, qint64 total) const
    {
        exec(QStringLiteral("UPDATE jos_vm_orders SET order_total = :total, order_subtotal = :subtotal "
                            "WHERE order_id = :order_id"),
             {{QStringLiteral("total"), fromFixed4(total)},
              {QStringLiteral("subtotal"), fromFixed4(total)},
              {QStringLiteral("order_id"), orderId}});
    }

    void writeHistory(qint64 orderId) const
    {
        const QTime t = m_r.now.time();
        exec(QStringLiteral("INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, "
                            "customer_notified, comments) VALUES (:order_id, :code, :date_added, :notified, "
                            ":comments)"),
             {{QStringLiteral("order_id"), orderId},
              {QStringLiteral("code"), QString(status())},
              {QStringLiteral("date_added"),
               QDateTime(m_r.now.date(), QTime(t.hour(), t.minute(), t.second()))},
              {QStringLiteral("notified"), CustomerNotified::Checkout},
              {QStringLiteral("comments"), m_r.reservation ? QStringLiteral("Reserved in Shopping App")
                                                           : QStringLiteral("Shopping App")}});
    }

    // A private person's name moves into an empty (not NULL) company, cut to the company's width: it
    // is the addressee line, and three names of 32 do not fit into 64.
    void writeDeliveryAddress(qint64 orderId, const QVariantMap& delivery) const
    {
        QVariantMap st;
        for (const char* column :
             {"company", "title", "last_name", "first_name", "middle_name", "address_1", "address_2", "city",
              "zip", "country", "user_email", "extra_field_1", "phone_1", "fax"})
            st.insert(QLatin1String(column), delivery.value(QLatin1String(column)));
        const QVariant company = st.value(QStringLiteral("company"));
        if (!company.isNull() && company.toString().isEmpty()) {
            const QString first = textOrEmpty(st.value(QStringLiteral("first_name")));
            const QString middle = textOrEmpty(st.value(QStringLiteral("middle_name")));
            const QString last = textOrEmpty(st.value(QStringLiteral("last_name")));
            const QString contact =
                trimmed(trimmed(first + QLatin1Char(' ') + middle) + QLatin1Char(' ') + last);
            st.insert(QStringLiteral("company"),
                      trimmed(AddressRules::capText(contact, AddressRules::CompanyWidth)));
            for (const char* name : {"first_name", "middle_name", "last_name"})
                st.insert(QLatin1String(name), QString());
        }
        st.insert(QStringLiteral("order_id"), orderId);
        st.insert(QStringLiteral("user_id"), m_r.userId);
        exec(
            QStringLiteral("INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, "
                           "title, last_name, first_name, middle_name, address_1, address_2, city, zip, "
                           "country, user_email, extra_field_1, phone_1, fax) VALUES (:order_id, :user_id, "
                           "'ST', :company, :title, :last_name, :first_name, :middle_name, :address_1, "
                           ":address_2, :city, :zip, :country, :user_email, :extra_field_1, :phone_1, :fax)"),
            st);
    }

    // From the user's own 'BT' row; without one its columns stay NULL.
    void writeSenderAddress(qint64 orderId) const
    {
        db::Query sender(m_connection);
        sender.setSQL(
            QStringLiteral("SELECT * FROM jos_vm_user_info WHERE address_type = 'BT' AND user_id = :user"));
        sender.setParam(QStringLiteral("user"), m_r.userId);
        sender.open();
        const QVariantMap own = sender.isEmpty() ? QVariantMap() : currentRow(sender);
        QVariantMap bt;
        for (const char* column :
             {"address_type_name", "company", "title", "last_name", "first_name", "middle_name", "address_1",
              "address_2", "city", "zip", "country", "phone_1", "fax"})
            bt.insert(QLatin1String(column), own.value(QLatin1String(column)));
        bt.insert(QStringLiteral("order_id"), orderId);
        bt.insert(QStringLiteral("user_id"), m_r.userId);
        bt.insert(QStringLiteral("user_email"), m_r.userEmail);
        exec(QStringLiteral(
                 "INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, "
                 "address_type_name, company, title, last_name, first_name, middle_name, address_1, "
                 "address_2, city, zip, country, phone_1, fax, user_email, extra_field_1, phone_2, "
                 "extra_field_2, extra_field_3, extra_field_4, extra_field_5) VALUES (:order_id, "
                 ":user_id, 'BT', :address_type_name, :company, :title, :last_name, :first_name, "
                 ":middle_name, :address_1, :address_2, :city, :zip, :country, :phone_1, :fax, "
                 ":user_email, ' ', ' ', ' ', ' ', ' ', ' ')"),
             bt);
    }

    void deleteOneTimeAddress(const QVariantMap& delivery) const
    {
        if (delivery.value(QStringLiteral("extra_field_5")).toString() == QLatin1String("Y"))
            exec(QStringLiteral("DELETE FROM jos_vm_user_info WHERE user_info_id = :id"),
                 {{QStringLiteral("id"), delivery.value(QStringLiteral("user_info_id"))}});
    }

    void setFinalStatus(qint64 orderId) const
    {
        exec(QStringLiteral("UPDATE jos_vm_orders SET order_status = :status WHERE order_id = :order_id"),
             {{QStringLiteral("status"), QString(status())}, {QStringLiteral("order_id"), orderId}});
    }

    void emptyCart() const
    {
        exec(QStringLiteral("DELETE FROM jos_zuk_shoppingcart WHERE user_id = :user"),
             {{QStringLiteral("user"), m_r.userId}});
    }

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

    // Bookings of one kind (the same statement) over all lines in one request to the server.
    void bookAll(const QList<BoundStatement>& bookings) const
    {
        if (bookings.isEmpty())
            return;
        const QStringList names = db::sql::parameterNames(bookings.first().sql);
        QList<QVariantList> rows;
        for (const BoundStatement& booking : bookings) {
            QVariantList row;
            for (const QString& name : names)
                row.append(booking.param(name));
            rows.append(row);
        }
        db::Command command(m_connection);
        command.setSQL(bookings.first().sql);
        command.executeBulk(rows);
    }

    // The first product row (by product_id) of each cart line's SKU in the request's region, by line
    // index, read with one statement. sql has %1 for the line-number expression and %2 for the SKU
    // condition; the line number is the server's own match of product_sku against the cart's SKUs,
    // so it follows the column's collation exactly.
    QHash<int, QVariantMap> productRows(const QList<CartLine>& cart, const QString& sql,
                                        const QString& alias = {}) const
    {
        QHash<int, QVariantMap> rows;
        if (cart.isEmpty())
            return rows;
        // Mostly the product rows spell the SKU as the cart does: then the SKU itself names the line
        // (the cart's key allows no two SKUs the collation takes as equal). Only when a row spells it
        // otherwise does the server match them, a comparison per line and row.
        QHash<QString, int> lineOf;
        for (int i = 0; i < cart.size(); ++i)
            lineOf.insert(cart.at(i).sku, i);
        const QString column = alias + QStringLiteral("product_sku");
        bool spelledOtherwise = false;
        readProductRows(cart, sql, column, column, [&](db::Query& query) {
            const auto it = lineOf.constFind(query.field(QStringLiteral("line_no")).asString());
            if (it == lineOf.constEnd()) {
                spelledOtherwise = true;
                return false;
            }
            addFirst(rows, *it, query);
            return true;
        });
        if (!spelledOtherwise)
            return rows;
        rows.clear();
        QString lineNo = QStringLiteral("CASE ") + column;
        for (int i = 0; i < cart.size(); ++i)
            lineNo += QStringLiteral(" WHEN :line%1 THEN %1").arg(i);
        lineNo += QStringLiteral(" END");
        readProductRows(cart, sql, column, lineNo, [&](db::Query& query) {
            addFirst(rows, query.field(QStringLiteral("line_no")).asInt(), query);
            return true;
        });
        return rows;
    }

    // Runs sql with lineNo for %1 and the condition on column for %2; row returns false to stop.
    void readProductRows(const QList<CartLine>& cart, const QString& sql, const QString& column,
                         const QString& lineNo, const std::function<bool(db::Query&)>& row) const
    {
        QStringList skus;
        for (const CartLine& line : cart)
            skus.append(line.sku);
        const db::Condition in = db::inList(column, skus, QStringLiteral("sku"));
        db::Query query(m_connection);
        query.setSQL(sql.arg(lineNo, in.sql));
        for (auto it = in.values.constBegin(); it != in.values.constEnd(); ++it)
            query.setParam(it.key(), it.value());
        if (lineNo != column)
            for (int i = 0; i < cart.size(); ++i)
                query.setParam(QStringLiteral("line%1").arg(i), cart.at(i).sku);
        query.setParam(QStringLiteral("region"), m_r.region);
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
    const qint64 m_now; // the time columns' form of the request's clock value
};

struct Round
{
    bool shortage = false;
    OutOfStockList shorts;
    ShipResult result;
};

// committing receives the result just before the COMMIT, for when its reply is lost.
Round runRound(db::Connection& connection, const ShipRequest& r, const ShipCallbacks& callbacks,
               const QHash<QString, int>& answered, ShipResult& committing)
{
    if (r.reservation && !r.reservationEnd.isValid())
        throw Refusal(QStringLiteral("the reservation has no end date."));
    Round round;
    ShipRun run(connection, r, callbacks);
    // Held until after the commit, so that no other client stores the same reference meanwhile.
    std::optional<CustomerReference::Lock> referenceLock;
    if (CustomerReference::needsTest(r.customerRef, r.referenceShown))
        referenceLock.emplace(connection, r.region, r.customerRef);
    db::Transaction transaction(connection);

    if (run.referenceTaken()) {
        round.result.outcome = ShipOutcome::ReferenceTaken;
        round.result.message = CheckoutTexts::referenceNotUnique();
        return round;
    }
    run.reached(ShipStep::ReferenceTested);

    const QVariantMap delivery = run.deliveryAddress();
    const QList<CartLine> cart = run.cart(answered);
    round.shorts = run.shortStock(cart);
    if (!round.shorts.isEmpty()) {
        round.shortage = true;
        return round; // rolled back: the locks go before the user is asked
    }
    run.reached(ShipStep::StockChecked);

    if (cart.isEmpty()) {
        round.result.outcome = ShipOutcome::NoLinesLeft;
        round.result.message = CheckoutTexts::noOrderPlaced(QStringLiteral("no product was left to order."));
    } else {
        const int addressRegion = delivery.value(QStringLiteral("country_id")).toInt();
        const QString addressId = textOrEmpty(delivery.value(QStringLiteral("user_info_id")));
        run.bookStock(cart, addressRegion);
        run.reached(ShipStep::StockBooked);
        const qint64 orderId = run.insertHeader();
        if (orderId == 0) {
            round.result.outcome = ShipOutcome::HeaderNotReadBack;
            round.result.message = CheckoutTexts::noOrderPlaced(
                QStringLiteral("the new order could not be read back. The program will close."));
            return round;
        }
        const QString orderNumber = run.writeHeader(orderId, addressId);
        run.reached(ShipStep::HeaderWritten);
        const qint64 total = run.writeLines(orderId, addressId, cart);
        run.reached(ShipStep::LinesWritten);
        run.writeTotal(orderId, total);
        run.reached(ShipStep::TotalWritten);
        run.writeHistory(orderId);
        run.reached(ShipStep::HistoryWritten);
        run.writeDeliveryAddress(orderId, delivery);
        run.reached(ShipStep::DeliveryAddressWritten);
        run.writeSenderAddress(orderId);
        run.reached(ShipStep::SenderAddressWritten);
        run.deleteOneTimeAddress(delivery);
        run.reached(ShipStep::OneTimeAddressHandled);
        run.setFinalStatus(orderId);
        run.reached(ShipStep::StatusSet);

        round.result.outcome = ShipOutcome::Created;
        round.result.orderId = orderId;
        round.result.orderNumber = orderNumber;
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
    transaction.commit();
    return round;
}

// After a COMMIT whose reply was lost: the order exists exactly when its number can be found.
ShipResult lookUpAfterLostCommit(db::Connection& connection, const ShipResult& committing)
{
    ShipResult result;
    result.outcome = ShipOutcome::Failed;
    if (committing.outcome == ShipOutcome::Created) {
        try {
            db::Query order(connection);
            order.setSQL(QStringLiteral("SELECT order_id FROM jos_vm_orders WHERE order_number = :number"));
            order.setParam(QStringLiteral("number"), committing.orderNumber);
            order.open();
            if (!order.isEmpty() && order.field(QStringLiteral("order_id")).asInt64() == committing.orderId)
                return committing;
            result.message = CheckoutTexts::noOrderPlaced(
                QStringLiteral("the connection to the database was lost while the order was being saved, "
                               "and it was not saved. Your cart is as it was."));
            return result;
        } catch (const db::Error& e) {
            result.errorDetail = e.message();
        }
    }
    result.message = QStringLiteral(
        "The connection to the database was lost while the order was being saved, and it could not be "
        "found out whether it was saved. Look for it in the orders screen before you order again.");
    return result;
}

} // namespace

ShipResult OrderCreation::ship(const ShipRequest& request, const ShipCallbacks& callbacks)
{
    QHash<QString, int> answered; // SKU -> quantity after the user's answers; 0 drops the line
    OutOfStockList lastShortage;
    ShipResult failed;
    failed.outcome = ShipOutcome::Failed;
    ShipResult committing;
    try {
        for (;;) {
            Round round = runRound(m_connection, request, callbacks, answered, committing);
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
    } catch (const CustomerReference::Lock::Busy&) {
        failed.message = CheckoutTexts::noOrderPlaced(
            QStringLiteral("another order with the same reference is being placed at this moment. Please "
                           "try again."));
    } catch (const db::CommitUnknown& e) {
        ShipResult found = lookUpAfterLostCommit(m_connection, committing);
        if (found.errorDetail.isEmpty())
            found.errorDetail = e.message();
        found.lastShortage = lastShortage;
        return found;
    } catch (const db::Error& e) {
        failed.message = CheckoutTexts::noOrderPlaced(
            e.isConnectionLost()
                ? QStringLiteral("the connection to the database was lost. Nothing was written; your cart is "
                                 "as it was.")
                : QStringLiteral("the database refused to store it. Nothing was written; your cart is as it "
                                 "was."));
        failed.errorDetail = e.message();
    } catch (const std::exception& e) {
        failed.message = CheckoutTexts::noOrderPlaced(
            QStringLiteral("it could not be written. Nothing was written; your cart is as it was."));
        failed.errorDetail = QString::fromLocal8Bit(e.what());
    }
    failed.lastShortage = lastShortage;
    return failed;
}

} // namespace zuk::shop
