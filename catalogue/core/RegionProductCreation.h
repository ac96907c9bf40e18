#pragma once

// Makes a SKU exist in one more region, copied from one of its rows: the product row (published,
// no stock), its price row with the same price, and a link to the region's first category. All of
// it or nothing, in one transaction.

#include <QString>

namespace db {
class Connection;
}

namespace zuk::catalogue {

struct RegionProductResult
{
    enum class Outcome
    {
        Created,
        AlreadyThere, // the SKU has a row in the region (made meanwhile, or an inactive one): nothing written
        SourceGone,   // the row to copy from no longer exists: nothing written
        NotAllowed,   // the role may not edit products: nothing written
        RegionGone,   // the region does not exist: nothing written
        Changed,      // the row to copy from carries another SKU now (renamed meanwhile): nothing written
    };
    Outcome outcome = Outcome::Created;
    int productId = 0;           // the new product row
    bool linked = false;         // false: the region has no category to link it to
    bool existingActive = false; // AlreadyThere: the row found is an active one
};

// sku: the SKU as the screen shows it; sourceProductId: the SKU's detail row whose values are copied,
// which must still carry that SKU; now: Unix seconds of the local
// clock (the time columns' convention). Database errors roll everything back and propagate.
RegionProductResult createInRegion(db::Connection& connection, const QString& actingRole, const QString& sku,
                                   int sourceProductId, int region, qint64 now);

} // namespace zuk::catalogue
