#pragma once

#include <QDateTime>
#include <QString>

namespace zuk::orders {

// "Orderselection " + the local date and time as dd-mm-yyyy hhmmss + ".xlsx".
QString orderExportFileName(const QDateTime& now);

} // namespace zuk::orders
