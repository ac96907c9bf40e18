/*
 * Runs two staff requests that make the server side send an order again. Each action checks the
 * acting user's right first, then hands runAllOrNothing a write step and a check step. The write
 * step locks the order, changes rows and reports an ActionResult; the check step counts whether
 * the intended state is in place. requestXmlResend clears the order's xmlverstuurd flag.
 * resendToExternalWarehouse optionally corrects the delivery address and turns the order's 'E'
 * lines back to 'F'.
 */
#include "orders/core/OrderResend.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "orders/core/LockedOrder.h"
#include "shell/Codes.h"

namespace zuk::orders {

namespace {
// A count over one order's rows.
qint64 scalarInt(db::Connection& connection, const QString& sql, qint64 orderId)
{
    db::Query q(connection);
    q.setSQL(sql);
    q.setParam(QStringLiteral("order_id"), orderId);
    q.open();
    // Reads the first column of the first row, which for a COUNT(*) query is the count.
    return q.field(0).asInt64();
}
} // namespace

QString xmlResendQuestion()
{
    return QStringLiteral("Only to be used by Staff are you very sure ?");
}

ActionResult requestXmlResend(db::Connection& connection, qint64 orderId, const ActingUser& user)
{
    // The right is checked before any transaction starts, so a refused user touches no row.
    if (!mayResendXml(user))
        return ActionResult::refused(notAllowedMessage());
    return runAllOrNothing(
        connection,
        [&]() -> ActionResult {
            // A missing order ends the step with orderMissingMessage before anything is written.
            if (!lockOrder(connection, orderId).exists)
                return ActionResult::changedElsewhere(orderMissingMessage());
            db::Command flag(connection);
            flag.setSQL(
                QStringLiteral("UPDATE jos_vm_orders SET xmlverstuurd = 0 WHERE order_id = :order_id"));
            flag.execute({{QStringLiteral("order_id"), orderId}});
            return ActionResult::success(); // already 0 is as asked: the XML goes out again
        },
        [&] {
            // The check step holds when the flag is 0, whichever write left it so.
            return scalarInt(connection,
                             QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders WHERE order_id = :order_id "
                                            "AND xmlverstuurd = 0"),
                             orderId) > 0;
        });
}

QString noExternalLinesMessage()
{
    return QStringLiteral("Order bevat geen externe items !");
}

bool hasExternalLines(const QStringList& lineStatuses)
{
    // One 'E' among the statuses is enough; an empty list has none.
    return lineStatuses.contains(QString(QChar(OrderLineStatus::ExternalSend)));
}

const QStringList& externalAddressColumns()
{
    static const QStringList columns{QStringLiteral("first_name"), QStringLiteral("middle_name"),
                                     QStringLiteral("last_name"),  QStringLiteral("address_1"),
                                     QStringLiteral("address_2"),  QStringLiteral("city"),
                                     QStringLiteral("zip"),        QStringLiteral("country"),
                                     QStringLiteral("user_email"), QStringLiteral("phone_1")};
    return columns;
}

namespace {

// Whether the address row exists; an update that changes nothing reports no rows either.
bool addressExists(db::Connection& connection, const QVariant& orderInfoId, qint64 orderId)
{
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT order_info_id FROM jos_vm_order_user_info "
                            "WHERE order_info_id = :id AND order_id = :order_id"));
    q.setParam(QStringLiteral("id"), orderInfoId);
    q.setParam(QStringLiteral("order_id"), orderId);
    q.open();
    return !q.isEmpty();
}

void writeAddress(db::Connection& connection, qint64 orderId, const AddressCorrection& address)
{
    QStringList sets;
    QVariantMap values{{QStringLiteral("order_info_id"), address.orderInfoId},
                       {QStringLiteral("order_id"), orderId}};
    // Columns are walked in externalAddressColumns order, so keys of changed outside that list are
    // never written.
    for (const QString& column : externalAddressColumns()) {
        const auto it = address.changed.constFind(column);
        if (it == address.changed.constEnd())
            continue;
        // For example, a change to city adds the quoted city column set to :city, with the new
        // value bound under "city".
        sets << db::quoteIdentifier(column) + QStringLiteral(" = :") + column;
        values.insert(column, *it);
    }
    // When no recognised column changed, no statement runs.
    if (sets.isEmpty())
        return;
    db::Command update(connection);
    update.setSQL(QStringLiteral("UPDATE jos_vm_order_user_info SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE order_info_id = :order_info_id AND order_id = :order_id"));
    update.execute(values);
}

} // namespace

ActionResult resendToExternalWarehouse(db::Connection& connection, qint64 orderId,
                                       const AddressCorrection& address, const ActingUser& user)
{
    if (!mayHandleOrders(user))
        return ActionResult::refused(notAllowedMessage());
    return runAllOrNothing(
        connection,
        [&]() -> ActionResult {
            if (!lockOrder(connection, orderId).exists)
                return ActionResult::changedElsewhere(orderMissingMessage());
            // The address is touched only when something changed. Its row must then still exist
            // for this order, or the step stops as changed elsewhere.
            if (!address.changed.isEmpty()) {
                if (!addressExists(connection, address.orderInfoId, orderId))
                    return ActionResult::changedElsewhere(orderChangedMessage());
                writeAddress(connection, orderId, address);
            }
            db::Command lines(connection);
            lines.setSQL(QStringLiteral("UPDATE jos_vm_order_item SET order_status = 'F' "
                                        "WHERE order_id = :order_id AND order_status = 'E'"));
            // execute's count of updated lines decides the outcome: 0 means no line is 'E' any
            // more. The step then ends, after the address update, inside the same all-or-nothing
            // run.
            if (lines.execute({{QStringLiteral("order_id"), orderId}}) == 0)
                return ActionResult::changedElsewhere(QStringLiteral(
                    "No line of this order is with the external warehouse any more (another user "
                    "or the warehouse changed it in the meantime), so nothing has been changed."));
            return ActionResult::success();
        },
        [&] {
            // The check step holds when no 'E' line remains for the order.
            return scalarInt(connection,
                             QStringLiteral("SELECT COUNT(*) FROM jos_vm_order_item WHERE order_id = "
                                            ":order_id AND order_status = 'E'"),
                             orderId) == 0;
        });
}

} // namespace zuk::orders
