/*
 * Builds the export file name from a local timestamp, seconds included.
 */
#include "orders/core/OrderExportName.h"

namespace zuk::orders {

QString orderExportFileName(const QDateTime& now)
{
    return QStringLiteral("Orderselection ") + now.toString(QStringLiteral("dd-MM-yyyy HHmmss")) +
           QStringLiteral(".xlsx");
}

} // namespace zuk::orders
