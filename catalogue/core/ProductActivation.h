#pragma once

// Switching a SKU inactive or active again in every region, from the products list, and publishing
// or hiding it in one region.

#include <QString>

namespace db {
class Command;
class Connection;
class Query;
} // namespace db

namespace zuk::catalogue {

inline constexpr const char* DeactivateCaption = "DeActivate Product";
inline constexpr const char* ActivateCaption = "Activate Product";
inline constexpr const char* SelectOneProductMessage = "Please select at least one product";

// The SKU at the list's current row gets `active` on every region row (command: the update by
// :active and :sku). Deactivating moves the list one row on first (back when that was the last row)
// and returns there after the list is read again; activating returns to the SKU itself. Returns the
// SKU the list was located on. Throws ProductEditRefused for a role without the right to switch
// products inactive, db::WorkFailed when it was not written (the list stays on the SKU) or it is not
// known whether.
QString changeActive(db::Query& list, db::Command& deActivateProduct, const QString& actingRole, bool active);

// Publishes or hides one region row of a SKU (by its product_id). Throws ProductEditRefused for a
// role that may not edit products, db::WorkFailed when it was not written or it is not known
// whether; false when the row is gone.
bool setProductPublished(db::Connection& connection, const QString& actingRole, qint64 productId,
                         bool publish);

} // namespace zuk::catalogue
