/*
 * Copies one detail row of a SKU into one more region inside a single unit of work. createInRegion
 * checks the editing right, takes the SKU's write guard, confirms the region exists, then reads
 * the source row under a shared lock and checks that it still carries the SKU. It adds fixed
 * starting values to the copied columns and hands them to writeRegionProductRows. The second
 * lambda decides whether the work took effect by looking for the SKU's row in the region.
 */
#include "catalogue/core/RegionProductCreation.h"

#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/RegionProductRows.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"

namespace zuk::catalogue {

namespace {

// The text columns that are copied unchanged: nine named ones, vrijveld1 to vrijveld8, adminveld1
// to adminveld5 and hs_code, 23 in all, in the order the insert lists them.
QStringList copiedTexts()
{
    QStringList texts = {QStringLiteral("product_thumb_image"), QStringLiteral("product_full_image"),
                         QStringLiteral("product_s_desc"),      QStringLiteral("product_desc"),
                         QStringLiteral("product_name"),        QStringLiteral("ean"),
                         QStringLiteral("product_weight_uom"),  QStringLiteral("product_lwh_uom"),
                         QStringLiteral("product_unit")};
    for (int n = 1; n <= 8; ++n)
        texts << QStringLiteral("vrijveld%1").arg(n);
    for (int n = 1; n <= 5; ++n)
        texts << QStringLiteral("adminveld%1").arg(n);
    texts << QStringLiteral("hs_code");
    return texts;
}

// The measure columns, read as CHAR text with NULL turned into 0, so the exact decimal reaches the
// insert without passing through a floating-point value.
const QStringList kNumbers = {QStringLiteral("product_weight"), QStringLiteral("product_length"),
                              QStringLiteral("product_width"), QStringLiteral("product_height"),
                              QStringLiteral("product_packaging")};

struct Source
{
    QString sku; // as stored, letter case included
    // Name and value pairs in insert order: the texts, location, the measures, then minimum_stock.
    ProductColumns columns;
    // The first price row's price as text, or NULL when the product has no price row; insertPrice
    // stores NULL as 0.
    QVariant price;
};

// The detail row's values as the new region row takes them: texts as text (NULL empty), location
// "-" when empty, the measures as the server's exact decimal text, minimum_stock a number or NULL.
std::optional<Source> readSource(db::Connection& connection, int sourceProductId)
{
    QStringList select;
    const QStringList texts = copiedTexts();
    for (const QString& c : texts)
        select << QStringLiteral("COALESCE(%1, '') AS %1").arg(c);
    select << QStringLiteral("IF(COALESCE(location, '') = '', '-', location) AS location");
    for (const QString& c : kNumbers)
        select << QStringLiteral("CAST(COALESCE(%1, 0) AS CHAR) AS %1").arg(c);
    // minimum_stock is selected raw so a NULL stays NULL; product_sku is read for the rename check
    // in createInRegion.
    select << QStringLiteral("minimum_stock") << QStringLiteral("product_sku");
    // The price of its first price row.
    select << QStringLiteral("(SELECT CAST(product_price AS CHAR) FROM jos_vm_product_price pp WHERE "
                             "pp.product_id = p.product_id ORDER BY product_price_id LIMIT 1) AS price");
    db::Query q(connection);
    // The shared lock stops other transactions from changing or removing the source row until this
    // transaction ends, so the SKU compared afterwards still holds when the copy is written.
    q.setSQL(QStringLiteral("SELECT %1 FROM jos_vm_product p WHERE product_id = :id LOCK IN SHARE MODE")
                 .arg(select.join(QStringLiteral(", "))));
    q.setParam(QStringLiteral("id"), sourceProductId);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Source s;
    s.sku = q.value(QStringLiteral("product_sku")).toString();
    // Only minimum_stock keeps its QVariant; every other value goes in as a string, for example
    // product_weight "1.250".
    for (const QString& c : texts + QStringList{QStringLiteral("location")} + kNumbers)
        s.columns.append({c, q.value(c).toString()});
    s.columns.append({QStringLiteral("minimum_stock"), q.value(QStringLiteral("minimum_stock"))});
    s.price = q.value(QStringLiteral("price"));
    return s;
}

} // namespace

RegionProductResult createInRegion(db::Connection& connection, const QString& actingRole, const QString& sku,
                                   int sourceProductId, int region, qint64 now)
{
    RegionProductResult result;
    // The right is checked before any database work, so a refused role opens no transaction and
    // gets NotAllowed.
    if (!productScreenRights(actingRole, QString()).editing) {
        result.outcome = RegionProductResult::Outcome::NotAllowed;
        return result;
    }
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // Each run of the work starts from a fresh result, so no outcome from an earlier run
            // carries over.
            result = RegionProductResult{};
            // With the SKU's guard held, no other writer of this SKU can add a region row during
            // the work. The check lambda relies on this.
            guardSkus(connection, {sku});
            db::Query known(connection);
            known.setSQL(QStringLiteral("SELECT country_id FROM jos_country WHERE country_id = :id"));
            known.setParam(QStringLiteral("id"), region);
            known.open();
            if (known.isEmpty()) {
                result.outcome = RegionProductResult::Outcome::RegionGone;
                // Returning false ends the work as not done. The test after runUnitOfWork then
                // returns the outcome set here without throwing.
                return false;
            }
            const std::optional<Source> source = readSource(connection, sourceProductId);
            if (!source) {
                result.outcome = RegionProductResult::Outcome::SourceGone;
                return false;
            }
            // Renamed meanwhile: the new row would stand under a SKU the product no longer has.
            if (source->sku != sku) {
                result.outcome = RegionProductResult::Outcome::Changed;
                return false;
            }
            RegionProductRows rows;
            rows.sku = sku;
            rows.region = region;
            rows.now = now;
            rows.columns = source->columns;
            // Fixed values for the new row are added after the copied ones: no stock and no
            // reservation, published, not special.
            rows.columns += {{QStringLiteral("product_in_stock"), 0},
                             {QStringLiteral("product_in_reservation"), 0},
                             {QStringLiteral("vendor_id"), 1},
                             {QStringLiteral("product_publish"), QStringLiteral("Y")},
                             {QStringLiteral("product_url"), QLatin1String("")},
                             {QStringLiteral("product_available_date"), 0},
                             {QStringLiteral("product_special"), QStringLiteral("N")},
                             {QStringLiteral("product_discount_id"), 0},
                             {QStringLiteral("ship_code_id"), 0},
                             {QStringLiteral("attribute"), QStringLiteral(" ")}};
            // No afterInsert columns, picture or category name are set, so writeRegionProductRows
            // links the row to the region's first category by list_order.
            rows.price = source->price;
            // No picture row: the SKU's one picture serves every region.
            const RegionProductWritten w = writeRegionProductRows(connection, rows);
            // writeRegionProductRows has committed its own transaction with nothing written.
            // Returning false keeps the unit of work from counting as done.
            if (w.outcome == RegionProductWritten::Outcome::AlreadyThere) {
                result.outcome = RegionProductResult::Outcome::AlreadyThere;
                result.existingActive = w.existingActive;
                return false; // nothing was written
            }
            result.productId = static_cast<int>(w.productId);
            // A categoryId of 0 means the region has no category, so no link row was written.
            result.linked = w.categoryId != 0;
            return true;
        },
        [&] {
            // The region had no row of the SKU before (the guard says so): one there now is this one.
            db::Query made(connection);
            // Takes the newest row of the SKU in the region together with its number of category
            // links. Because of the guard, any row found there was made by this work.
            made.setSQL(QStringLiteral("SELECT p.product_id, (SELECT COUNT(*) FROM "
                                       "jos_vm_product_category_xref x WHERE x.product_id "
                                       "= p.product_id) AS links FROM jos_vm_product p WHERE p.product_sku = "
                                       ":sku AND p.country_id = "
                                       ":region ORDER BY p.product_id DESC LIMIT 1"));
            made.setParam(QStringLiteral("sku"), sku);
            made.setParam(QStringLiteral("region"), region);
            made.open();
            // No row means the work did not take effect.
            if (made.isEmpty())
                return false;
            result.outcome = RegionProductResult::Outcome::Created;
            result.productId = made.value(QStringLiteral("product_id")).toInt();
            result.linked = made.value(QStringLiteral("links")).toInt() > 0;
            return true;
        });
    // Returns without throwing when the work was done, or when it ended not done by its own false
    // return and was neither refused nor lost. In that case result holds the refusal outcome.
    if (work.done() || (!work.refused && !work.lost && work.outcome == db::Outcome::NotDone))
        return result;
    db::requireDone(work,
                    QStringLiteral("The product could not be created in the region; nothing was written."),
                    QStringLiteral("The connection to the database was lost while the product was being "
                                   "created in the region, and it could not be found out whether it was. "
                                   "Look at the product's status before you try again."));
    return result;
}

} // namespace zuk::catalogue
