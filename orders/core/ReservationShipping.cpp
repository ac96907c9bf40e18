#include "orders/core/ReservationShipping.h"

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
#include "shell/OrderReference.h"
#include "shell/StockBookings.h"

#include <QDateTime>
#include <QHash>
#include <optional>
#include <stdexcept>

namespace zuk::orders {

namespace {

struct Line
{
    qint64 id = 0;
    QString sku;
    qint64 quantity = 0;
};

// Thrown when the header is not (or no longer) a reservation; rolls everything back.
struct NotReservation
{
};

// Thrown when the user may not ship the reservation; nothing is written.
struct NotAllowed
{
};

QString statusText(char16_t status)
{
    return QString(QChar(status));
}

class ShipRun
{
public:
    ShipRun(db::Connection& connection, qint64 orderId,
            const std::function<void(ReservationStep)>& stepReached)
        : m_connection(connection), m_orderId(orderId), m_stepReached(stepReached)
    {
    }

    void reached(ReservationStep step) const
    {
        if (m_stepReached)
            m_stepReached(step);
    }

    // Locks the header so that nobody ships or cancels it while this runs; returns its region.
    // The region of the reservation, locked; throws NotAllowed when user may not ship it.
    int lockHeader(const ActingUser& user) const
    {
        db::Query header(m_connection);
        header.setSQL(QStringLiteral("SELECT order_status, country_id, user_id FROM jos_vm_orders "
                                     "WHERE order_id = :order_id FOR UPDATE"));
        header.setParam(QStringLiteral("order_id"), m_orderId);
        header.open();
        if (header.isEmpty() ||
            header.field(QStringLiteral("order_status")).asString() != statusText(OrderStatus::Reservation))
            throw NotReservation{};
        if (!mayActOnReservation(header.field(QStringLiteral("user_id")).asInt(), user))
            throw NotAllowed{};
        return header.field(QStringLiteral("country_id")).asInt();
    }

    QList<Line> lines() const
    {
        db::Query query(m_connection);
        query.setSQL(QStringLiteral("SELECT order_item_id, order_item_sku, product_quantity FROM "
                                    "jos_vm_order_item WHERE order_id = :order_id ORDER BY order_item_id "
                                    "FOR UPDATE"));
        query.setParam(QStringLiteral("order_id"), m_orderId);
        query.open();
        QList<Line> result;
        for (query.first(); !query.eof(); query.next())
            result.append({query.field(QStringLiteral("order_item_id")).asInt(),
                           query.field(QStringLiteral("order_item_sku")).asString(),
                           query.field(QStringLiteral("product_quantity")).asInt()});
        return result;
    }

    // Stock plus reservation of the first published, active product row of each SKU in the region,
    // as they stand before this step books anything; one statement for all lines. A SKU without such
    // a row has no entry.
    QHash<QString, qint64> saldoBefore(const QList<Line>& lines, int region) const
    {
        QHash<QString, qint64> saldo;
        if (lines.isEmpty())
            return saldo;
        QStringList skus;
        for (const Line& line : lines)
            skus.append(line.sku);
        skus.removeDuplicates();
        const db::Condition in = db::inList(QStringLiteral("product_sku"), skus, QStringLiteral("sku"));
        db::Query query(m_connection);
        query.setSQL(QStringLiteral("SELECT product_sku, product_in_stock, product_in_reservation FROM "
                                    "jos_vm_product WHERE ") +
                     in.sql +
                     QStringLiteral(" AND country_id = :region AND product_publish = 'Y' AND active = true "
                                    "ORDER BY product_sku, product_id FOR UPDATE"));
        for (auto it = in.values.constBegin(); it != in.values.constEnd(); ++it)
            query.setParam(it.key(), it.value());
        query.setParam(QStringLiteral("region"), region);
        query.open();
        // The server compares SKUs by the column's collation; the lines are matched the same way.
        QHash<QString, qint64> byFolded;
        for (query.first(); !query.eof(); query.next()) {
            const QString key = query.field(QStringLiteral("product_sku")).asString().toCaseFolded();
            if (!byFolded.contains(key))
                byFolded.insert(key,
                                query.field(QStringLiteral("product_in_stock")).asInt() +
                                    qint64(query.field(QStringLiteral("product_in_reservation")).asInt()));
        }
        for (const Line& line : lines) {
            const auto it = byFolded.constFind(line.sku.toCaseFolded());
            if (it != byFolded.constEnd())
                saldo.insert(line.sku, *it);
        }
        return saldo;
    }

    void releaseStock(const QList<Line>& lines, int region) const
    {
        if (lines.isEmpty())
            return;
        QList<BoundStatement> bookings;
        for (const Line& line : lines)
            bookings.append(StockBooking::reservationShipped(line.sku, region, line.quantity));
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

    void writeLines(const QList<Line>& lines, const QHash<QString, qint64>& saldo) const
    {
        if (lines.isEmpty())
            return;
        QList<QVariantList> rows;
        for (const Line& line : lines) {
            const auto it = saldo.constFind(line.sku);
            // Without a product row there is no figure to write: the saldo stays unknown.
            const QVariant value = it == saldo.constEnd() ? QVariant() : QVariant(*it);
            rows.append({statusText(OrderLineStatus::Pending), value, line.id});
        }
        db::Command command(m_connection);
        command.setSQL(QStringLiteral("UPDATE jos_vm_order_item SET order_status = :status, saldo = :saldo "
                                      "WHERE order_item_id = :id"));
        command.executeBulk(rows);
    }

    // Guarded by the status once more, so that a header that is no longer a reservation is never
    // overwritten, whatever happened before.
    void writeHeader(const QDate& today, const QVariantMap& texts) const
    {
        QString set = QStringLiteral("order_status = :status, shipdate = :shipdate, emailversturen = 1");
        QVariantMap values{{QStringLiteral("status"), statusText(OrderStatus::Pending)},
                           {QStringLiteral("shipdate"), QDateTime(today, QTime(0, 0))},
                           {QStringLiteral("order_id"), m_orderId},
                           {QStringLiteral("reservation"), statusText(OrderStatus::Reservation)}};
        for (const QString& column : ReservationEdits::headerColumns()) {
            if (!texts.contains(column))
                continue;
            set += QStringLiteral(", %1 = :%1").arg(column);
            values.insert(column, texts.value(column));
        }
        db::Command command(m_connection);
        command.setSQL(QStringLiteral("UPDATE jos_vm_orders SET ") + set +
                       QStringLiteral(" WHERE order_id = :order_id AND order_status = :reservation"));
        if (command.execute(values) != 1)
            throw NotReservation{};
    }

    void writeAddress(const QVariantMap& address) const
    {
        QStringList set;
        QVariantMap values{{QStringLiteral("order_id"), m_orderId}};
        for (const QString& column : ReservationEdits::addressColumns()) {
            if (!address.contains(column))
                continue;
            set.append(QStringLiteral("%1 = :%1").arg(column));
            values.insert(column, address.value(column));
        }
        if (set.isEmpty())
            return;
        db::Command command(m_connection);
        command.setSQL(QStringLiteral("UPDATE jos_vm_order_user_info SET ") + set.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE order_id = :order_id AND address_type = 'ST'"));
        command.execute(values);
    }

private:
    db::Connection& m_connection;
    const qint64 m_orderId;
    const std::function<void(ReservationStep)>& m_stepReached;
};

void checkKeys(const QVariantMap& edits, const QStringList& allowed)
{
    for (auto it = edits.constBegin(); it != edits.constEnd(); ++it)
        if (!allowed.contains(it.key()))
            throw std::invalid_argument("not an editable column: " + it.key().toStdString());
}

QString orderText(qint64 orderId)
{
    return QStringLiteral("Order ") + QString::number(orderId);
}

// Thrown when the edited reference is already another order's in the region; rolls back.
struct ReferenceTaken
{
};

int regionOf(db::Connection& connection, qint64 orderId)
{
    db::Query header(connection);
    header.setSQL(QStringLiteral("SELECT country_id FROM jos_vm_orders WHERE order_id = :order_id"));
    header.setParam(QStringLiteral("order_id"), orderId);
    header.open();
    if (header.isEmpty())
        throw NotReservation{};
    return header.field(QStringLiteral("country_id")).asInt();
}

// After a COMMIT whose reply was lost: shipped exactly when the header is no longer a reservation.
std::optional<bool> shippedAfterLostCommit(db::Connection& connection, qint64 orderId)
{
    try {
        db::Query header(connection);
        header.setSQL(QStringLiteral("SELECT order_status FROM jos_vm_orders WHERE order_id = :order_id"));
        header.setParam(QStringLiteral("order_id"), orderId);
        header.open();
        if (header.isEmpty())
            return std::nullopt;
        return header.field(QStringLiteral("order_status")).asString() == statusText(OrderStatus::Pending);
    } catch (const db::Error&) {
        return std::nullopt;
    }
}

} // namespace

const QStringList& ReservationEdits::headerColumns()
{
    static const QStringList columns = {QStringLiteral("customerref"), QStringLiteral("customer_note"),
                                        QStringLiteral("deliveryinstr"), QStringLiteral("sendercomment"),
                                        QStringLiteral("personalmsg")};
    return columns;
}

const QStringList& ReservationEdits::addressColumns()
{
    static const QStringList columns = {
        QStringLiteral("company"),   QStringLiteral("first_name"), QStringLiteral("middle_name"),
        QStringLiteral("last_name"), QStringLiteral("address_1"),  QStringLiteral("address_2"),
        QStringLiteral("zip"),       QStringLiteral("city"),       QStringLiteral("country")};
    return columns;
}

QString ReservationShipping::processedMessage(qint64 orderId)
{
    return QStringLiteral("Order ") + QString::number(orderId).rightJustified(6, QLatin1Char(' ')) +
           QStringLiteral(" has been processed to be shipped.");
}

ReservationShipResult ReservationShipping::ship(qint64 orderId, const ReservationEdits& edits,
                                                const ActingUser& user, const QDate& today,
                                                const std::function<void(ReservationStep)>& stepReached)
{
    checkKeys(edits.header, ReservationEdits::headerColumns());
    checkKeys(edits.address, ReservationEdits::addressColumns());
    ReservationShipResult result;
    try {
        ShipRun run(m_connection, orderId, stepReached);
        // An edited reference must stay unique in the region: its guard goes first in the transaction.
        // The region is read before the transaction, whose snapshot must start after the guard.
        const QString reference = edits.header.value(QStringLiteral("customerref")).toString();
        const bool testReference = !zuk::trimmed(reference).isEmpty();
        const int referenceRegion = testReference ? regionOf(m_connection, orderId) : 0;
        db::Transaction transaction(m_connection);
        if (testReference && OrderReference::isTakenGuarded(m_connection, referenceRegion, reference, orderId))
            throw ReferenceTaken{};
        const int region = run.lockHeader(user);
        run.reached(ReservationStep::HeaderLocked);
        const QList<Line> lines = run.lines();
        const QHash<QString, qint64> saldo = run.saldoBefore(lines, region);
        run.reached(ReservationStep::ProductsRead);
        run.releaseStock(lines, region);
        run.reached(ReservationStep::StockReleased);
        run.writeLines(lines, saldo);
        run.reached(ReservationStep::LinesWritten);
        run.writeHeader(today, edits.header);
        run.reached(ReservationStep::HeaderWritten);
        run.writeAddress(edits.address);
        run.reached(ReservationStep::AddressWritten);
        transaction.commit();
        result.outcome = ReservationShipOutcome::Shipped;
        result.linesShipped = int(lines.size());
        result.message = processedMessage(orderId);
    } catch (const NotReservation&) {
        result.outcome = ReservationShipOutcome::NoLongerReservation;
        result.message =
            orderText(orderId) +
            QStringLiteral(" is no longer a reservation: another user has shipped or cancelled it "
                           "in the meantime. Nothing was changed.");
    } catch (const NotAllowed&) {
        result.outcome = ReservationShipOutcome::Failed;
        result.message = QStringLiteral("Only the owner of this reservation or a manager can ship this order.");
    } catch (const ReferenceTaken&) {
        result.outcome = ReservationShipOutcome::Failed;
        result.message = QStringLiteral("Ref / Documentnr is not Unique, leave empty for automatic numbering.");
    } catch (const db::CommitUnknown& e) {
        result.errorDetail = e.message();
        const std::optional<bool> shipped = shippedAfterLostCommit(m_connection, orderId);
        if (shipped && *shipped) {
            result.outcome = ReservationShipOutcome::Shipped;
            result.message = processedMessage(orderId);
        } else if (shipped) {
            result.outcome = ReservationShipOutcome::Failed;
            result.message = orderText(orderId) +
                             QStringLiteral(" could not be shipped: the connection to the database was lost. "
                                            "Nothing was changed; it is still a reservation.");
        } else {
            result.outcome = ReservationShipOutcome::Failed;
            result.message = orderText(orderId) +
                             QStringLiteral(": the connection to the database was lost while it was being "
                                            "shipped, and it could not be found out whether it was. Look at "
                                            "its status in the orders screen.");
        }
    } catch (const db::Error& e) {
        result.outcome = ReservationShipOutcome::Failed;
        result.message =
            orderText(orderId) +
            (e.isConnectionLost()
                 ? QStringLiteral(
                       " could not be shipped: the connection to the database was lost. Nothing was "
                       "changed; it is still a reservation.")
                 : QStringLiteral(" could not be shipped: the database refused to store it. Nothing was "
                                  "changed; it is still a reservation."));
        result.errorDetail = e.message();
    } catch (const std::exception& e) {
        result.outcome = ReservationShipOutcome::Failed;
        result.message =
            orderText(orderId) + QStringLiteral(" could not be shipped. Nothing was changed; it is "
                                                "still a reservation.");
        result.errorDetail = QString::fromLocal8Bit(e.what());
    }
    return result;
}

QStringList splitDeliveryInstruction(const QString& stored)
{
    QStringList lines = stored.split(QChar(13));
    while (lines.size() < 3)
        lines.append(QString());
    if (lines.size() > 3)
        lines = QStringList{lines.at(0), lines.at(1), lines.mid(2).join(QLatin1Char(' '))};
    return lines;
}

QString joinDeliveryInstruction(const QStringList& lines)
{
    return lines.join(QChar(13));
}

} // namespace zuk::orders
