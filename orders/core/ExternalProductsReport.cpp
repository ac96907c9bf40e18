#include "orders/core/ExternalProductsReport.h"

#include "db/Query.h"

#include <QDateTime>
#include <QTimeZone>

namespace zuk::orders {

QString externalAccountsSql()
{
    return QStringLiteral(
        "SELECT CONCAT(email,sftp) from jos_zuk_handledexternal group by concat(email,sftp)");
}

QString sentLinesSql()
{
    // The bounds are computed in the client the way the lines' cdate is written, and the order date
    // is read without the session time zone, so that neither shifts when the server is not on UTC.
    return QStringLiteral(
        "SELECT jos_vm_orders.customerref, "
        "TIMESTAMP'1970-01-01 00:00:00' + INTERVAL jos_vm_orders.cdate SECOND AS order_date, "
        "jos_zuk_handledexternal.product_sku, jos_zuk_handledexternal.external_sku, "
        "jos_vm_order_item.product_quantity, jos_vm_order_item.order_item_name FROM jos_vm_order_item "
        "left join jos_zuk_handledexternal on (jos_vm_order_item.order_item_sku = "
        "jos_zuk_handledexternal.product_sku) "
        "left join jos_vm_orders on (jos_vm_orders.order_id=jos_vm_order_item.order_id)\n"
        "\n"
        "where jos_vm_order_item.order_status = 'E' and jos_vm_order_item.cdate between :begin and :end "
        "and concat(jos_zuk_handledexternal.email,jos_zuk_handledexternal.sftp) = :account");
}

bool sentLinesInputsComplete(const SentLinesInputs& inputs)
{
    if (inputs.account.isNull() || inputs.account.toString().isEmpty())
        return false;
    return inputs.from && inputs.from->isValid() && inputs.until && inputs.until->isValid();
}

void bindSentLines(db::Query& query, const SentLinesInputs& inputs)
{
    // 00:00 of the local day, stored as that wall clock read as UTC (no daylight-saving gap there).
    const auto midnight = [](QDate day) {
        return QDateTime(day, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    };
    query.setParam(QStringLiteral("begin"), midnight(*inputs.from));
    query.setParam(QStringLiteral("end"), midnight(inputs.until->addDays(1)));
    query.setParam(QStringLiteral("account"), inputs.account.toString());
}

} // namespace zuk::orders
