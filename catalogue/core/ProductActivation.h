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
// products inactive, ProductChangedMeanwhile when no row carries the SKU any more (renamed or
// removed meanwhile: nothing written, the list read again), db::WorkFailed when it was not written
// (the list stays on the SKU) or it is not known whether.
QString changeActive(db::Query& list, db::Command& deActivateProduct, const QString& actingRole, bool active);

enum class PublishOutcome
{
    Done,
    Gone,    // the region row no longer exists: nothing written
    Changed, // it carries another SKU, or is published or hidden already: nothing written
};

// Publishes or hides one region row of a SKU (by its product_id), which the screen showed with
// shownSku and in the other state. Throws ProductEditRefused for a role that may not edit products,
// db::WorkFailed when it was not written or it is not known whether.
PublishOutcome setProductPublished(db::Connection& connection, const QString& actingRole, qint64 productId,
                                   const QString& shownSku, bool publish);

} // namespace zuk::catalogue
