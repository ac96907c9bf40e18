/*
 * Inserts a zero price row for every product the priceless query lists, inside one unit of work
 * held under a shared write guard, then checks the result by reading the query again.
 */
#include "shell/PriceRepair.h"

#include "db/Command.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "db/WriteGuard.h"

#include <QSet>

namespace zuk {

int addMissingPrices(db::Connection& connection, db::Query& priceless)
{
    QSet<qint64> given;
    // Closes and reopens the query on each call so that it reflects the database at that moment,
    // and leaves it closed afterwards.
    const auto readPriceless = [&priceless] {
        QSet<qint64> ids;
        priceless.close();
        priceless.open();
        const int id = priceless.fieldIndex(QStringLiteral("product_id"));
        for (int row = 0; row < priceless.recordCount(); ++row)
            ids.insert(priceless.valueAt(row, id).toLongLong());
        priceless.close();
        return ids;
    };
    const db::WorkResult result = db::runUnitOfWork(
        connection,
        [&] {
            // Two repairs at once: the second reads the priceless products after the first one's COMMIT.
            db::takeWriteGuard(connection, QStringLiteral("price_repair"), QStringLiteral("all"));
            // Read only after the guard is held, so the set leaves out products that a repair
            // committing first has already priced; if the work runs again, given is replaced by
            // the new reading.
            given = readPriceless();
            db::Command insert(connection);
            insert.setSQL(QStringLiteral(
                "INSERT INTO jos_vm_product_price (product_id, product_price) VALUES (:product_id, 0)"));
            for (const qint64 product : std::as_const(given))
                insert.execute({{QStringLiteral("product_id"), product}});
            return true;
        },
        // Done when none of the products given a price is without one any more.
        [&] { return !readPriceless().intersects(given); });
    db::requireDone(result, QStringLiteral("The missing prices could not be added; nothing was changed."),
                    QStringLiteral("The connection was lost while the missing prices were being added, and "
                                   "whether they were added could not be checked. Run the repair again: "
                                   "it adds only what is still missing."));
    // The count of products given a row by the last run of the work; 0 when nothing was priceless.
    return int(given.size());
}

} // namespace zuk
