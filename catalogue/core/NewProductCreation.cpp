/*
 * Creates a new SKU's product rows in each requested region inside one unit of work that may run
 * more than once. createNewProduct checks the role, the SKU text and its length first. In each
 * attempt it then takes the SKU guard and refuses if any row of the SKU exists. It builds one
 * column list from the newProductColumns defaults, overlaid with duplicateValues when duplicating,
 * and writes every region through writeRegionProductRows. After a lost COMMIT, the confirm step
 * finds the press's rows through rowsOfPress. Outcomes other than Created return without throwing;
 * unknown or failed work throws.
 */
#include "catalogue/core/NewProductCreation.h"

#include "catalogue/core/ProductScreenRights.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/UnitOfWork.h"

namespace zuk::catalogue {

namespace {

// Text columns a duplicate copies; the source's NULL is read as an empty string.
const QStringList kCopiedTexts = {QStringLiteral("product_s_desc"),     QStringLiteral("product_desc"),
                                  QStringLiteral("product_name"),       QStringLiteral("product_unit"),
                                  QStringLiteral("product_weight_uom"), QStringLiteral("product_lwh_uom"),
                                  QStringLiteral("location"),           QStringLiteral("hs_code")};
// Measure columns a duplicate copies; NULL is read as 0 and the value arrives as server text.
const QStringList kCopiedNumbers = {QStringLiteral("product_weight"), QStringLiteral("product_length"),
                                    QStringLiteral("product_width"), QStringLiteral("product_height")};

// Returns 13 names in fixed order: vrijveld1 to vrijveld8, then adminveld1 to adminveld5.
QStringList freeFields()
{
    QStringList fields;
    for (int n = 1; n <= 8; ++n)
        fields << QStringLiteral("vrijveld%1").arg(n);
    for (int n = 1; n <= 5; ++n)
        fields << QStringLiteral("adminveld%1").arg(n);
    return fields;
}

// Overwrites the value of an existing column name, or appends the name when it is absent, so a
// column never appears twice; for example, putting product_name replaces the default empty string.
void put(ProductColumns& columns, const QString& name, const QVariant& value)
{
    for (auto& c : columns)
        if (c.first == name) {
            c.second = value;
            return;
        }
    columns.append({name, value});
}

// Any product row of the SKU, any region, active or not, compared under the column's collation.
bool skuExists(db::Connection& connection, const QString& sku)
{
    db::Query existing(connection);
    existing.setSQL(QStringLiteral("SELECT 1 AS found FROM jos_vm_product WHERE product_sku = :sku LIMIT 1"));
    existing.setParam(QStringLiteral("sku"), sku);
    existing.open();
    return !existing.isEmpty();
}

bool regionExists(db::Connection& connection, int region)
{
    db::Query known(connection);
    known.setSQL(QStringLiteral("SELECT country_id FROM jos_country WHERE country_id = :id"));
    known.setParam(QStringLiteral("id"), region);
    known.open();
    return !known.isEmpty();
}

// The product rows a press wrote, found by its image name (a fresh UUID); none when it did not commit.
QList<qint64> rowsOfPress(db::Connection& connection, const NewProductRequest& request)
{
    // Without a thumb image name the press's rows cannot be told apart from others of the SKU, so
    // nothing is found and the confirm step's count check fails whenever rows were expected.
    QList<qint64> ids;
    if (request.thumbImage.isEmpty())
        return ids;
    db::Query rows(connection);
    // Both the press's image name and the SKU must match; ids come back in ascending product_id.
    rows.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_thumb_image = :thumb "
                               "AND product_sku = :sku ORDER BY product_id"));
    rows.setParam(QStringLiteral("thumb"), request.thumbImage);
    rows.setParam(QStringLiteral("sku"), request.sku);
    rows.open();
    for (rows.first(); !rows.eof(); rows.next())
        ids << rows.value(QStringLiteral("product_id")).toLongLong();
    return ids;
}

} // namespace

// Only the newProduct flag of the screen rights counts, looked up with an empty second argument.
bool mayCreateProducts(const QString& actingRole)
{
    return productScreenRights(actingRole, QString()).newProduct;
}

// Defaults for a plain new product: some text columns get a single space, others an empty string,
// location gets "-", and publish maps to "Y" or "N".
ProductColumns newProductColumns(const NewProductRequest& r)
{
    const QString blank = QStringLiteral(" ");
    const QString empty = QLatin1String("");
    return {{QStringLiteral("product_in_stock"), 0},
            {QStringLiteral("vendor_id"), 1},
            {QStringLiteral("product_publish"), r.publish ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("product_thumb_image"), r.thumbImage},
            {QStringLiteral("product_full_image"), r.fullImage},
            {QStringLiteral("product_s_desc"), blank},
            {QStringLiteral("product_desc"), blank},
            {QStringLiteral("product_weight"), 0},
            {QStringLiteral("product_length"), 0},
            {QStringLiteral("product_width"), 0},
            {QStringLiteral("product_height"), 0},
            {QStringLiteral("product_url"), empty},
            {QStringLiteral("product_available_date"), 0},
            {QStringLiteral("product_special"), QStringLiteral("N")},
            {QStringLiteral("product_discount_id"), 0},
            {QStringLiteral("ship_code_id"), 0},
            {QStringLiteral("product_name"), empty},
            {QStringLiteral("product_unit"), empty},
            {QStringLiteral("product_weight_uom"), empty},
            {QStringLiteral("product_lwh_uom"), empty},
            {QStringLiteral("product_packaging"), 1},
            {QStringLiteral("ean"), empty},
            {QStringLiteral("location"), QStringLiteral("-")},
            {QStringLiteral("attribute"), blank},
            {QStringLiteral("custom_attribute"), blank}};
}

std::optional<SourceValues> duplicateValues(db::Connection& connection, qint64 sourceProductId)
{
    // Numbers as the server's exact text, never through a binary double.
    QStringList select;
    for (const QString& c : kCopiedTexts)
        select << QStringLiteral("COALESCE(%1, '') AS %1").arg(c);
    for (const QString& c : kCopiedNumbers)
        select << QStringLiteral("CAST(COALESCE(%1, 0) AS CHAR) AS %1").arg(c);
    // These two columns are read as the driver returns them, NULL included.
    select << QStringLiteral("minimum_stock") << QStringLiteral("packaging_unit");
    for (const QString& c : freeFields())
        select << c;
    // The price of the source's first price row by product_price_id, as text; NULL when it has
    // none.
    select << QStringLiteral("(SELECT CAST(product_price AS CHAR) FROM jos_vm_product_price pp WHERE "
                             "pp.product_id = p.product_id ORDER BY product_price_id LIMIT 1) AS price");
    db::Query source(connection);
    source.setSQL(QStringLiteral("SELECT %1 FROM jos_vm_product p WHERE product_id = :id")
                      .arg(select.join(QStringLiteral(", "))));
    source.setParam(QStringLiteral("id"), sourceProductId);
    source.open();
    if (source.isEmpty())
        return std::nullopt;
    SourceValues v;
    // Text and measure columns are stored as strings, so NULL has already become '' or '0'.
    for (const QString& c : kCopiedTexts + kCopiedNumbers)
        v.columns.append({c, source.value(c).toString()});
    v.columns.append({QStringLiteral("minimum_stock"), source.value(QStringLiteral("minimum_stock"))});
    v.columns.append({QStringLiteral("packaging_unit"), source.value(QStringLiteral("packaging_unit"))});
    // Free fields are copied only when they hold a non-empty value; the others stay out of the
    // list entirely, because the defaults do not contain them.
    for (const QString& c : freeFields()) {
        const QVariant value = source.value(c);
        if (!value.isNull() && !value.toString().isEmpty())
            v.columns.append({c, value});
    }
    v.price = source.value(QStringLiteral("price"));
    // A source without a price row gives a price of 0.
    if (v.price.isNull())
        v.price = 0;
    return v;
}

NewProductResult createNewProduct(db::Connection& connection, const NewProductRequest& request,
                                  const std::function<void(int)>& beforeRegion)
{
    NewProductResult result;
    // The checks run in this order, so a 60-character SKU with a control character is reported as
    // BadSku, not TooLong.
    if (!mayCreateProducts(request.actingRole)) {
        result.outcome = NewProductResult::Outcome::NotAllowed;
        return result;
    }
    if (const QString refusal = skuInputRefusal(request.sku); !refusal.isEmpty()) {
        result.outcome = NewProductResult::Outcome::BadSku;
        result.message = refusal;
        return result;
    }
    if (request.sku.size() > NewSkuMaxLength) {
        result.outcome = NewProductResult::Outcome::TooLong;
        return result;
    }
    // One unit of work: a deadlock or a conflict on a cluster runs it again whole, and a lost answer
    // to COMMIT is looked up by the press's image names, which are its own.
    bool written = false;
    // The first lambda is the attempt and the second the confirmation used after a lost COMMIT;
    // both write into result and written.
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // Resets state because the attempt can run again: ids collected by an earlier,
            // rolled-back attempt would otherwise be reported twice.
            result = NewProductResult{};
            written = false;
            // The SKU's rows may not exist anywhere: tested and written under the SKU's guard.
            guardSkus(connection, {request.sku});
            if (skuExists(connection, request.sku)) {
                result.outcome = NewProductResult::Outcome::AlreadyThere;
                return false;
            }
            ProductColumns columns = newProductColumns(request);
            // Default price as text, matching the text form of a copied price.
            QVariant price = QStringLiteral("0");
            if (request.sourceProductId != 0) {
                // Read once: every region copies the row as it stood when "Create" was pressed.
                const std::optional<SourceValues> source =
                    duplicateValues(connection, request.sourceProductId);
                if (!source) {
                    result.outcome = NewProductResult::Outcome::SourceGone;
                    return false;
                }
                // Copied values replace the defaults of the same name; free fields are appended.
                for (const auto& [name, value] : source->columns)
                    put(columns, name, value);
                price = source->price;
            }
            for (int i = 0; i < request.regions.size(); ++i) {
                // A test hook, called with the region's index before that region is checked or
                // written.
                if (beforeRegion)
                    beforeRegion(i);
                if (!regionExists(connection, request.regions[i])) {
                    // Clears the ids of regions already handled so a refusal reports none.
                    result = NewProductResult{};
                    result.outcome = NewProductResult::Outcome::RegionGone;
                    return false;
                }
                RegionProductRows rows;
                rows.sku = request.sku;
                rows.region = request.regions[i];
                rows.now = request.now;
                rows.columns = columns;
                rows.price = price;
                rows.picture = request.picture;
                const RegionProductWritten w = writeRegionProductRows(connection, rows);
                // The region writer can still find the SKU present, which is reported the same way
                // as the earlier check.
                if (w.outcome == RegionProductWritten::Outcome::AlreadyThere) {
                    result = NewProductResult{};
                    result.outcome = NewProductResult::Outcome::AlreadyThere;
                    return false;
                }
                result.productIds << w.productId;
                // True when any region created the SKU's picture row.
                result.madePicture = result.madePicture || w.madePicture;
                // A category id of 0 means that region's rows got no category link.
                if (w.categoryId == 0)
                    result.unlinkedRegions << request.regions[i];
            }
            // Set only after every region was written, so a failure midway leaves it false.
            written = true;
            return true;
        },
        [&] {
            // Confirms only when the rows found number the same as the regions written; for
            // example, 3 regions and 3 found rows replace the ids with those found.
            const QList<qint64> made = rowsOfPress(connection, request);
            if (made.size() != result.productIds.size())
                return false;
            result.productIds = made;
            return true;
        });
    // Returns on success, or when an attempt stopped itself with a refusal outcome; an attempt cut
    // off before completion keeps Created and written false, so it falls through to the throws.
    if (work.done() || (!written && result.outcome != NewProductResult::Outcome::Created))
        return result;
    // An unknown outcome means the COMMIT's fate could not be settled, so the message tells the
    // person to search for the SKU.
    if (work.outcome == db::Outcome::Unknown)
        throw db::WorkFailed(work,
                             QStringLiteral("The connection to the database was lost while the product was "
                                            "being created, and it could not be found out whether it was. "
                                            "Search for the SKU before you create it again."));
    // Cut, refused, or a lost COMMIT that could not be looked up: the caller tells the person.
    throw db::Error(work.serverError, QString(), work.detail);
}

} // namespace zuk::catalogue
