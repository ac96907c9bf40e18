#pragma once

// The two statements of the order list that the "External Pending" toggle switches between. The
// statement stays in the data module's query after the tab closes, so a new tab reads which one is in
// force from the text itself.

#include <QString>

namespace zuk::orders {

// Every order, newest first (the toggle's "off" text).
QString plainOrderListSql();
// One row per order line waiting to be sent to the external warehouse again (line status 'F').
QString externalPendingOrderListSql();
// The statement lists the orders waiting for the external warehouse: it holds "'F'".
bool isExternalPendingSql(const QString& sql);

} // namespace zuk::orders
