/*
 * Ships a reservation inside one unit of work: it guards an edited reference, locks the header and
 * checks that it is still 'R' and that the user may act on it, locks the delivery address, reads
 * the lines and their product saldos, releases each line's reserved stock, then moves lines and
 * header to pending and writes the edited texts and address. ShipRun holds the connection and
 * order id and runs one statement per step, and ship calls them in that order, reporting a
 * ReservationStep after each. Every stop returns false so the work rolls back. When a COMMIT's
 * outcome is lost, lookUp compares the stored order with the ShippedState this attempt would
 * leave. ship then turns the WorkResult, Stop or Found into an outcome and a user message.
 */
#include "orders/core/ReservationShipping.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "db/SqlText.h"
#include "db/UnitOfWork.h"
#include "orders/core/BookingRow.h"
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

// One order line as read under lock; quantity is read through asInt and widened.
struct Line
{
    qint64 id = 0;
    QString sku;
    qint64 quantity = 0;
};

// Why an attempt wrote nothing; it rolls everything back.
enum class Stop
{
    NotReservation, // the header is gone or no longer 'R'
    NotAllowed,     // the user may not ship it
    ReferenceTaken, // the edited reference is another order's in the region
    ProductGone,    // a line's product row is no longer in the region
    AddressGone     // the delivery address that was edited is no longer there
};

// Status codes are single characters and are compared with order_status as one-character strings.
QString statusText(char16_t status)
{
    return QString(QChar(status));
}

// NULL becomes an empty string, so every comparison in this file treats NULL and "" as the same.
QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The header's texts and the delivery address as a shipping leaves them, to compare with what is
// stored after a lost COMMIT. An empty text and NULL count as the same.
struct ShippedState
{
    QVariantMap header;  // every column of ReservationEdits::headerColumns()
    QVariantMap address; // the edited columns only
};

// The order's 'ST' address row into address (locked for the rest of the transaction when lock).
void readDeliveryAddress(db::Query& address, qint64 orderId, bool lock)
{
    // FOR UPDATE is added only when lock is set; lookUp reads without it after the transaction has
    // ended.
    address.setSQL(QStringLiteral("SELECT * FROM jos_vm_order_user_info WHERE order_id = :order_id AND "
                                  "address_type = 'ST'") +
                   (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    address.setParam(QStringLiteral("order_id"), orderId);
    address.open();
}

// Each method runs its statements inside the caller's transaction. m_stepReached is kept as a
// reference, so the callback passed in must outlive the run.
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

    struct Header
    {
        bool reservation = false;
        int userId = 0;
        int region = 0;
        QVariantMap texts;
    };

    // Locks the header so that nobody ships or cancels it while this runs.
    Header lockHeader() const
    {
        // With no header row, reservation stays false and ship stops with NotReservation.
        db::Query header(m_connection);
        header.setSQL(QStringLiteral("SELECT order_status, country_id, user_id, ") +
                      ReservationEdits::headerColumns().join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM jos_vm_orders WHERE order_id = :order_id FOR UPDATE"));
        header.setParam(QStringLiteral("order_id"), m_orderId);
        header.open();
        Header h;
        if (header.isEmpty())
            return h;
        h.reservation =
            header.field(QStringLiteral("order_status")).asString() == statusText(OrderStatus::Reservation);
        h.userId = header.field(QStringLiteral("user_id")).asInt();
        h.region = header.field(QStringLiteral("country_id")).asInt();
        // Every header column is kept, NULL as empty, as the base that the edits overlay in
        // expected.header.
        for (const QString& column : ReservationEdits::headerColumns())
            h.texts.insert(column, textOf(header.value(column)));
        return h;
    }

    // The delivery address's edited columns as they stand, locked; empty when there is no such row.
    std::optional<QVariantMap> lockAddress(const QVariantMap& edited) const
    {
        db::Query address(m_connection);
        readDeliveryAddress(address, m_orderId, true);
        // Only the presence of the row matters to ship; the values returned are the edited keys'
        // current texts.
        if (address.isEmpty())
            return std::nullopt;
        QVariantMap stored;
        for (auto it = edited.constBegin(); it != edited.constEnd(); ++it)
            stored.insert(it.key(), textOf(address.value(it.key())));
        return stored;
    }

    QList<Line> lines() const
    {
        db::Query query(m_connection);
        // Locks every line of the order in id order, so no other client can change them before
        // they are written.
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
        // No lines means no product query and an empty map.
        if (lines.isEmpty())
            return saldo;
        QStringList skus;
        for (const Line& line : lines)
            skus.append(line.sku);
        // Each SKU is bound once; inList builds the IN list from "sku"-prefixed parameters.
        skus.removeDuplicates();
        const db::Condition in = db::inList(QStringLiteral("product_sku"), skus, QStringLiteral("sku"));
        db::Query query(m_connection);
        // The ORDER BY makes the first row of each SKU the one with the lowest product_id, and FOR
        // UPDATE locks the product rows before releaseStock books on them.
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
            // Only the first row per folded SKU is kept, so two rows whose SKUs differ only in
            // case give one figure: that of the row first in the ORDER BY.
            if (!byFolded.contains(key))
                byFolded.insert(key,
                                query.field(QStringLiteral("product_in_stock")).asInt() +
                                    qint64(query.field(QStringLiteral("product_in_reservation")).asInt()));
        }
        // Maps back to each line's own spelling of the SKU, because writeLines looks figures up by
        // line.sku.
        for (const Line& line : lines) {
            const auto it = byFolded.constFind(line.sku.toCaseFolded());
            if (it != byFolded.constEnd())
                saldo.insert(line.sku, *it);
        }
        return saldo;
    }

    // Each line's release must reach its product row; the SKU of the first that reaches none (its row
    // was renamed or removed meanwhile), empty when all did.
    QString releaseStock(const QList<Line>& lines, int region) const
    {
        db::Command command(m_connection);
        for (const Line& line : lines) {
            if (line.quantity == 0)
                continue; // nothing to release, and an update that changes nothing counts no row
            // bookOnItsRow returns the rows it touched; none means no product row matched. The
            // releases already booked are undone when the work rolls back.
            if (bookOnItsRow(command, StockBooking::reservationShipped(line.sku, region, line.quantity)) < 1)
                return line.sku;
        }
        return {};
    }

    // Whether every line was written.
    bool writeLines(const QList<Line>& lines, const QHash<QString, qint64>& saldo) const
    {
        // No lines: nothing to update, and no bulk statement runs.
        if (lines.isEmpty())
            return true;
        QList<QVariantList> rows;
        for (const Line& line : lines) {
            const auto it = saldo.constFind(line.sku);
            // Without a product row there is no figure to write: the saldo stays unknown.
            const QVariant value = it == saldo.constEnd() ? QVariant() : QVariant(*it);
            // Each row supplies status, saldo and id; a null saldo is written as NULL.
            rows.append({statusText(OrderLineStatus::Pending), value, line.id});
        }
        db::Command command(m_connection);
        // The guard on order_status means a line that is already pending updates no row, so the
        // count falls short and ship stops with NotReservation.
        command.setSQL(QStringLiteral("UPDATE jos_vm_order_item SET order_status = :status, saldo = :saldo "
                                      "WHERE order_item_id = :id AND order_status <> :status"));
        // Each line leaves 'R' here, so each counts once.
        return command.executeBulk(rows) == lines.size();
    }

    // Guarded by the status once more, so that a header that is no longer a reservation is never
    // overwritten, whatever happened before. Whether it was written.
    bool writeHeader(const QDate& today, const QVariantMap& texts) const
    {
        // shipdate is midnight of today.
        QString set = QStringLiteral("order_status = :status, shipdate = :shipdate, emailversturen = 1");
        QVariantMap values{{QStringLiteral("status"), statusText(OrderStatus::Pending)},
                           {QStringLiteral("shipdate"), QDateTime(today, QTime(0, 0))},
                           {QStringLiteral("order_id"), m_orderId},
                           {QStringLiteral("reservation"), statusText(OrderStatus::Reservation)}};
        // Only edited columns are added, and their names come from the fixed list, not from the
        // keys of texts.
        for (const QString& column : ReservationEdits::headerColumns()) {
            if (!texts.contains(column))
                continue;
            set += QStringLiteral(", %1 = :%1").arg(column);
            values.insert(column, texts.value(column));
        }
        db::Command command(m_connection);
        command.setSQL(QStringLiteral("UPDATE jos_vm_orders SET ") + set +
                       QStringLiteral(" WHERE order_id = :order_id AND order_status = :reservation"));
        // One row updated means the header was still 'R'.
        return command.execute(values) == 1;
    }

    void writeAddress(const QVariantMap& address) const
    {
        QStringList set;
        QVariantMap values{{QStringLiteral("order_id"), m_orderId}};
        // As in writeHeader, names come from the fixed list; with no edited address columns no
        // statement runs.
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
        // The row count is not checked; lockAddress has already found this row under lock.
        command.execute(values);
    }

private:
    db::Connection& m_connection;
    const qint64 m_orderId;
    const std::function<void(ReservationStep)>& m_stepReached;
};

// Throws std::invalid_argument for any key outside the fixed list. ship calls it before its try
// block, so the exception reaches ship's caller.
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

// Returns 0 when the order does not exist.
int regionOf(db::Connection& connection, qint64 orderId)
{
    db::Query header(connection);
    header.setSQL(QStringLiteral("SELECT country_id FROM jos_vm_orders WHERE order_id = :order_id"));
    header.setParam(QStringLiteral("order_id"), orderId);
    header.open();
    return header.isEmpty() ? 0 : header.field(QStringLiteral("country_id")).asInt();
}

// What a lookup after a lost COMMIT found.
enum class Found
{
    Missing,         // the order is gone
    StillReserved,   // this shipping was not stored, nor anyone else's
    ShippedByThis,   // pending with exactly the texts this shipping wrote
    ShippedByOther,  // pending, but with texts this shipping did not write: another client's
    ChangedByOther   // cancelled or moved on by another client
};

// The order as it stands, compared with what this shipping leaves: a pending order carrying its own
// texts is this shipping's; any other is another client's.
Found lookUp(db::Connection& connection, qint64 orderId, const ShippedState& expected)
{
    db::Query header(connection);
    header.setSQL(QStringLiteral("SELECT order_status, ") +
                  ReservationEdits::headerColumns().join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM jos_vm_orders WHERE order_id = :order_id"));
    header.setParam(QStringLiteral("order_id"), orderId);
    header.open();
    if (header.isEmpty())
        return Found::Missing;
    const QString status = header.field(QStringLiteral("order_status")).asString();
    // Still 'R': neither this shipping nor anyone else's was stored.
    if (status == statusText(OrderStatus::Reservation))
        return Found::StillReserved;
    if (status != statusText(OrderStatus::Pending))
        return Found::ChangedByOther;
    // expected.header holds the stored texts overlaid with this shipping's edits, so any
    // difference means another client wrote them.
    for (auto it = expected.header.constBegin(); it != expected.header.constEnd(); ++it)
        if (textOf(header.value(it.key())) != textOf(it.value()))
            return Found::ShippedByOther;
    // The address is compared only when this shipping edited it.
    if (!expected.address.isEmpty()) {
        db::Query address(connection);
        readDeliveryAddress(address, orderId, false);
        if (address.isEmpty())
            return Found::ShippedByOther;
        for (auto it = expected.address.constBegin(); it != expected.address.constEnd(); ++it)
            if (textOf(address.value(it.key())) != textOf(it.value()))
                return Found::ShippedByOther;
    }
    return Found::ShippedByThis;
}

QString noLongerReservationMessage(qint64 orderId)
{
    return orderText(orderId) +
           QStringLiteral(" is no longer a reservation: another user has shipped or cancelled it "
                          "in the meantime. Nothing was changed.");
}

} // namespace

// These lists are both the keys an edit may use and the column names put into the SQL.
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
    // The id is padded to six characters but never cut: 4213 gives "Order   4213 has been
    // processed to be shipped."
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
    const QString notShipped = QStringLiteral(" could not be shipped: ");
    const QString stillReserved = QStringLiteral(" Nothing was changed; it is still a reservation.");
    try {
        ShipRun run(m_connection, orderId, stepReached);
        // An edited reference must stay unique in the region: its guard goes first in the transaction.
        // The region is read before the transaction, whose snapshot must start after the guard.
        const QString reference = edits.header.value(QStringLiteral("customerref")).toString();
        // A reference that is blank after trimming is not guarded, and no region is read.
        const bool testReference = !zuk::trimmed(reference).isEmpty();
        const int referenceRegion = testReference ? regionOf(m_connection, orderId) : 0;

        std::optional<Stop> stop;
        QString goneSku;
        int linesShipped = 0;
        ShippedState expected; // what the last attempt would leave, known before its COMMIT
        Found found = Found::StillReserved;
        const db::WorkResult work = db::runUnitOfWork(
            m_connection,
            [&] {
                // Reset at each run of the body, so a stop from an earlier attempt does not carry
                // over.
                stop.reset();
                if (testReference &&
                    OrderReference::isTakenGuarded(m_connection, referenceRegion, reference, orderId)) {
                    stop = Stop::ReferenceTaken;
                    return false;
                }
                const ShipRun::Header header = run.lockHeader();
                if (!header.reservation) {
                    stop = Stop::NotReservation;
                    return false;
                }
                if (!mayActOnReservation(header.userId, user)) {
                    stop = Stop::NotAllowed;
                    return false;
                }
                // Built before anything is written, so lookUp has it if the COMMIT's outcome is
                // lost.
                expected.header = header.texts;
                for (auto it = edits.header.constBegin(); it != edits.header.constEnd(); ++it)
                    expected.header.insert(it.key(), it.value());
                expected.address = edits.address;
                // An address edit on an order whose 'ST' row is gone stops the shipping instead of
                // silently writing nothing.
                if (!edits.address.isEmpty() && !run.lockAddress(edits.address)) {
                    stop = Stop::AddressGone;
                    return false;
                }
                run.reached(ReservationStep::HeaderLocked);
                const QList<Line> lines = run.lines();
                // Read before releaseStock, so each line's saldo is the figure before this
                // shipping's booking.
                const QHash<QString, qint64> saldo = run.saldoBefore(lines, header.region);
                run.reached(ReservationStep::ProductsRead);
                goneSku = run.releaseStock(lines, header.region);
                if (!goneSku.isEmpty()) {
                    stop = Stop::ProductGone;
                    return false;
                }
                run.reached(ReservationStep::StockReleased);
                if (!run.writeLines(lines, saldo)) {
                    stop = Stop::NotReservation;
                    return false;
                }
                run.reached(ReservationStep::LinesWritten);
                if (!run.writeHeader(today, edits.header)) {
                    stop = Stop::NotReservation;
                    return false;
                }
                run.reached(ReservationStep::HeaderWritten);
                run.writeAddress(edits.address);
                run.reached(ReservationStep::AddressWritten);
                linesShipped = int(lines.size());
                return true;
            },
            [&] {
                // Runs after a lost COMMIT; the work counts as done only when the stored order
                // carries exactly this shipping's texts.
                found = lookUp(m_connection, orderId, expected);
                return found == Found::ShippedByThis;
            });

        if (work.done()) {
            result.outcome = ReservationShipOutcome::Shipped;
            result.linesShipped = linesShipped;
            result.message = processedMessage(orderId);
            return result;
        }
        result.errorDetail = work.detail;
        result.outcome = ReservationShipOutcome::Failed;
        // Unknown: neither the commit nor the lookup could settle it, so the user is pointed to
        // the orders screen.
        if (work.outcome == db::Outcome::Unknown) {
            result.message = orderText(orderId) +
                             QStringLiteral(": the connection to the database was lost while it was being "
                                            "shipped, and it could not be found out whether it was. Look at "
                                            "its status in the orders screen.");
            return result;
        }
        // StillReserved stays Failed; any other finding reports the order as no longer a
        // reservation.
        if (work.lookedUp) {
            switch (found) {
            case Found::StillReserved:
                result.message = orderText(orderId) + notShipped +
                                 QStringLiteral("the connection to the database was lost.") + stillReserved;
                break;
            case Found::ShippedByOther:
                result.outcome = ReservationShipOutcome::NoLongerReservation;
                result.message = orderText(orderId) +
                                 QStringLiteral(" was shipped by another user in the meantime, while the "
                                                "connection to the database was lost; the changes made "
                                                "here were not stored.");
                break;
            case Found::Missing:
            case Found::ChangedByOther:
            case Found::ShippedByThis:
                result.outcome = ReservationShipOutcome::NoLongerReservation;
                result.message = noLongerReservationMessage(orderId);
                break;
            }
            return result;
        }
        // A stop set by the last attempt explains the rollback.
        if (stop) {
            switch (*stop) {
            case Stop::NotReservation:
                result.outcome = ReservationShipOutcome::NoLongerReservation;
                result.message = noLongerReservationMessage(orderId);
                break;
            case Stop::NotAllowed:
                result.message =
                    QStringLiteral("Only the owner of this reservation or a manager can ship this order.");
                break;
            case Stop::ReferenceTaken:
                result.message =
                    QStringLiteral("Ref / Documentnr is not Unique, leave empty for automatic numbering.");
                break;
            case Stop::ProductGone:
                result.message = orderText(orderId) + notShipped + QStringLiteral("the product ") + goneSku +
                                 QStringLiteral(" is no longer in the order's region; another user has "
                                                "renamed or removed it in the meantime.") +
                                 stillReserved;
                break;
            case Stop::AddressGone:
                result.message = orderText(orderId) + notShipped +
                                 QStringLiteral("its delivery address has been removed in the meantime.") +
                                 stillReserved;
                break;
            }
            return result;
        }
        // With neither a stop nor a lookup, the message depends on a lost connection, a retryable
        // server error, or any other refusal.
        if (work.lost)
            result.message =
                orderText(orderId) + notShipped + QStringLiteral("the connection to the database was lost.") +
                stillReserved;
        else if (db::isRetryable(db::Error(work.serverError, QString(), work.detail)))
            result.message = orderText(orderId) + notShipped +
                             QStringLiteral("other users were changing the same stock at this moment.") +
                             stillReserved + QStringLiteral(" Please try again.");
        else
            result.message =
                orderText(orderId) + notShipped + QStringLiteral("the database refused to store it.") +
                stillReserved;
    } catch (const db::Error& e) {
        // Reading the order's region, before anything is written.
        result.outcome = ReservationShipOutcome::Failed;
        // The message depends only on whether the connection was lost.
        result.message = orderText(orderId) + notShipped +
                         (e.isConnectionLost() ? QStringLiteral("the connection to the database was lost.")
                                               : QStringLiteral("the database refused to store it.")) +
                         stillReserved;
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
    // Always yields exactly three lines: missing ones are padded with empty strings, and
    // everything from the third on is joined with spaces, so "a\rb\rc\rd" becomes ["a", "b", "c
    // d"] and "" becomes three empty lines.
    QStringList lines = stored.split(QChar(13));
    while (lines.size() < 3)
        lines.append(QString());
    if (lines.size() > 3)
        lines = QStringList{lines.at(0), lines.at(1), lines.mid(2).join(QLatin1Char(' '))};
    return lines;
}

QString joinDeliveryInstruction(const QStringList& lines)
{
    // Undoes splitDeliveryInstruction only when the stored text had at most three parts.
    return lines.join(QChar(13));
}

} // namespace zuk::orders
