#include "catalogue/core/RegionProductCreation.h"

#include "db/Command.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace zuk::catalogue {

namespace {

// Copied from the source row: texts as text (NULL becomes empty), location "-" when empty, the
// measures as fixed-point values (NULL becomes 0); minimum_stock is a number and stays NULL.
const char* const kCopyProduct =
    "INSERT INTO jos_vm_product (product_sku, product_thumb_image, product_full_image, product_s_desc, "
    "product_desc, product_name, ean, product_weight_uom, product_lwh_uom, product_unit, vrijveld1, "
    "vrijveld2, "
    "vrijveld3, vrijveld4, vrijveld5, vrijveld6, vrijveld7, vrijveld8, adminveld1, adminveld2, adminveld3, "
    "adminveld4, adminveld5, minimum_stock, hs_code, location, product_weight, product_length, "
    "product_width, "
    "product_height, product_packaging, country_id, cdate, mdate, product_in_stock, product_in_reservation, "
    "vendor_id, product_publish, product_url, product_available_date, product_special, product_discount_id, "
    "ship_code_id, attribute) "
    "SELECT product_sku, COALESCE(product_thumb_image, ''), COALESCE(product_full_image, ''), "
    "COALESCE(product_s_desc, ''), COALESCE(product_desc, ''), COALESCE(product_name, ''), COALESCE(ean, "
    "''), "
    "COALESCE(product_weight_uom, ''), COALESCE(product_lwh_uom, ''), COALESCE(product_unit, ''), "
    "COALESCE(vrijveld1, ''), COALESCE(vrijveld2, ''), COALESCE(vrijveld3, ''), COALESCE(vrijveld4, ''), "
    "COALESCE(vrijveld5, ''), COALESCE(vrijveld6, ''), COALESCE(vrijveld7, ''), COALESCE(vrijveld8, ''), "
    "COALESCE(adminveld1, ''), COALESCE(adminveld2, ''), COALESCE(adminveld3, ''), COALESCE(adminveld4, ''), "
    "COALESCE(adminveld5, ''), minimum_stock, COALESCE(hs_code, ''), "
    "IF(COALESCE(location, '') = '', '-', location), COALESCE(product_weight, 0), COALESCE(product_length, "
    "0), "
    "COALESCE(product_width, 0), COALESCE(product_height, 0), COALESCE(product_packaging, 0), "
    ":region, :now, :now, 0, 0, 1, 'Y', '', 0, 'N', 0, 0, ' ' "
    "FROM jos_vm_product WHERE product_id = :source";

const char* const kCopyPrice =
    "INSERT INTO jos_vm_product_price (product_id, product_price, product_currency, product_price_vdate, "
    "product_price_edate, cdate, mdate, shopper_group_id, price_quantity_start, price_quantity_end) "
    "VALUES (:id, COALESCE((SELECT product_price FROM jos_vm_product_price WHERE product_id = :source "
    "ORDER BY product_price_id LIMIT 1), 0), 'EUR', 0, 0, :now, :now, 5, 0, 0)";

} // namespace

RegionProductResult createInRegion(db::Connection& connection, const QString& sku, int sourceProductId,
                                   int region, qint64 now)
{
    RegionProductResult result;
    db::Transaction transaction(connection);

    // One row per SKU and region, active or not; the lock keeps a second workstation from adding the
    // same row until this one is done.
    db::Query existing(connection);
    existing.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_sku = :sku AND "
                                   "country_id = :region FOR UPDATE"));
    existing.setParam(QStringLiteral("sku"), sku);
    existing.setParam(QStringLiteral("region"), region);
    existing.open();
    if (!existing.isEmpty()) {
        result.outcome = RegionProductResult::Outcome::AlreadyThere;
        return result;
    }

    db::Command cmd(connection);
    cmd.setSQL(QString::fromLatin1(kCopyProduct));
    const qint64 copied = cmd.execute({{QStringLiteral("region"), region},
                                       {QStringLiteral("now"), now},
                                       {QStringLiteral("source"), sourceProductId}});
    if (copied != 1) {
        result.outcome = RegionProductResult::Outcome::SourceGone;
        return result;
    }
    result.productId = static_cast<int>(cmd.lastInsertId());

    cmd.setSQL(QStringLiteral(
        "UPDATE jos_vm_product SET custom_attribute = '', attribute = '' WHERE product_id = :id"));
    cmd.execute({{QStringLiteral("id"), result.productId}});

    cmd.setSQL(QString::fromLatin1(kCopyPrice));
    cmd.execute({{QStringLiteral("id"), result.productId},
                 {QStringLiteral("source"), sourceProductId},
                 {QStringLiteral("now"), now}});

    db::Query first(connection);
    first.setSQL(QStringLiteral("SELECT category_id FROM jos_vm_category WHERE country_id = :region "
                                "ORDER BY list_order, category_id LIMIT 1"));
    first.setParam(QStringLiteral("region"), region);
    first.open();
    if (!first.isEmpty()) {
        cmd.setSQL(
            QStringLiteral("INSERT INTO jos_vm_product_category_xref (category_id, product_id, product_list) "
                           "VALUES (:category, :id, 1)"));
        cmd.execute({{QStringLiteral("category"), first.value(QStringLiteral("category_id"))},
                     {QStringLiteral("id"), result.productId}});
        result.linked = true;
    }
    transaction.commit();
    return result;
}

} // namespace zuk::catalogue
