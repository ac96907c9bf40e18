/*
 * Writes and removes a SKU's product rows in one region, and produces automatic SKUs.
 * writeRegionProductRows opens a db::Transaction and locks any existing row of the SKU in the
 * region. If none exists, it inserts the product row, updates it with the afterInsert columns,
 * adds a price row, adds the shared picture row if one is given, and links the product to a
 * category. Every caller-supplied column name passes columnName first. guardSkus takes one write
 * guard per SKU. removeRegionProductRows deletes rows in its own unit of work and removes the
 * picture only when no row of the SKU is left anywhere.
 */
#include "catalogue/core/RegionProductRows.h"

#include "catalogue/core/ProductPicture.h"
#include "db/Command.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "db/Transaction.h"
#include "db/UnitOfWork.h"
#include "db/WriteGuard.h"
#include "shell/Conventions.h"

#include <QRegularExpression>
#include <algorithm>

namespace zuk::catalogue {

namespace {

const QString kSku = QStringLiteral("sku");
const QString kRegion = QStringLiteral("region");

// Column names come from the program; anything else is a fault of the caller, not something to run.
QString columnName(const QString& name)
{
    // A plain identifier: a letter or underscore, then letters, digits or underscores. For example
    // "product_weight" passes, while "a b" or "x;y" throws a usage error.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // These four columns are always set by insertProduct itself. They are refused in any letter
    // case, so "Product_SKU" is refused too, and a caller can never give them a second time.
    static const QStringList writers = {QStringLiteral("product_sku"), QStringLiteral("country_id"),
                                        QStringLiteral("cdate"), QStringLiteral("mdate")};
    if (!plain.match(name).hasMatch() || writers.contains(name, Qt::CaseInsensitive))
        throw db::Error::usage(QStringLiteral("product rows: column '%1' cannot be given").arg(name));
    return db::quoteIdentifier(name);
}

// The SKU's row in the region, if any: whether it is active.
std::optional<bool> regionRowActive(db::Connection& connection, const QString& sku, int region)
{
    db::Query existing(connection);
    // The row lock holds until the transaction ends. Any non-zero active counts as active.
    existing.setSQL(QStringLiteral("SELECT product_id, active FROM jos_vm_product WHERE product_sku = :sku "
                                   "AND country_id = :region FOR UPDATE"));
    existing.setParam(kSku, sku);
    existing.setParam(kRegion, region);
    existing.open();
    if (existing.isEmpty())
        return std::nullopt;
    return existing.value(QStringLiteral("active")).toInt() != 0;
}

// Builds the INSERT with parameters numbered c0, c1, … rather than named after their columns. For
// example [("ean","1"),("location","-")] gives columns "product_sku, country_id, cdate, mdate,
// `ean`, `location`" and values ":sku, :region, :now, :now, :c0, :c1". cdate and mdate both get
// now.
qint64 insertProduct(db::Connection& connection, const RegionProductRows& rows)
{
    QStringList columns = {QStringLiteral("product_sku"), QStringLiteral("country_id"),
                           QStringLiteral("cdate"), QStringLiteral("mdate")};
    QStringList params = {QStringLiteral(":sku"), QStringLiteral(":region"), QStringLiteral(":now"),
                          QStringLiteral(":now")};
    QVariantMap values = {{kSku, rows.sku}, {kRegion, rows.region}, {QStringLiteral("now"), rows.now}};
    for (int i = 0; i < rows.columns.size(); ++i) {
        columns << columnName(rows.columns[i].first);
        const QString param = QStringLiteral("c%1").arg(i);
        params << QLatin1Char(':') + param;
        values.insert(param, rows.columns[i].second);
    }
    db::Command insert(connection);
    insert.setSQL(QStringLiteral("INSERT INTO jos_vm_product (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    insert.execute(values);
    // The auto-increment id of the inserted row, which the price, picture and link writes use.
    return insert.lastInsertId();
}

void completeProduct(db::Connection& connection, qint64 productId, const ProductColumns& after)
{
    // attribute and custom_attribute are set to '' on every call, even when after is empty. The
    // after columns follow, again with numbered parameters.
    QStringList sets = {QStringLiteral("attribute = ''"), QStringLiteral("custom_attribute = ''")};
    QVariantMap values = {{QStringLiteral("id"), productId}};
    for (int i = 0; i < after.size(); ++i) {
        const QString param = QStringLiteral("c%1").arg(i);
        sets << columnName(after[i].first) + QStringLiteral(" = :") + param;
        values.insert(param, after[i].second);
    }
    db::Command update(connection);
    update.setSQL(QStringLiteral("UPDATE jos_vm_product SET %1 WHERE product_id = :id")
                      .arg(sets.join(QStringLiteral(", "))));
    update.execute(values);
}

// A NULL price is stored as 0. The currency is always EUR, and the date and quantity columns are
// 0.
void insertPrice(db::Connection& connection, qint64 productId, const QVariant& price, qint64 now)
{
    db::Command insert(connection);
    insert.setSQL(QStringLiteral(
        "INSERT INTO jos_vm_product_price (product_id, product_price, product_currency, "
        "product_price_vdate, product_price_edate, cdate, mdate, shopper_group_id, price_quantity_start, "
        "price_quantity_end) VALUES (:id, COALESCE(:price, 0), 'EUR', 0, 0, :now, :now, 5, 0, 0)"));
    insert.execute(
        {{QStringLiteral("id"), productId}, {QStringLiteral("price"), price}, {QStringLiteral("now"), now}});
}

// The SKU's length is checked before any write. An existing picture row for the SKU is kept and
// false is returned; true only when a row was inserted. An empty picture is stored as NULL.
bool makePictureRow(db::Connection& connection, const QString& sku, const QByteArray& picture)
{
    if (!pictureSkuFits(sku))
        throw PictureSkuTooLong();
    db::Query existing(connection);
    existing.setSQL(QStringLiteral("SELECT sku FROM jos_zuk_pictures WHERE sku = :sku FOR UPDATE"));
    existing.setParam(kSku, sku);
    existing.open();
    if (!existing.isEmpty())
        return false;
    db::Command insert(connection);
    insert.setSQL(QStringLiteral("INSERT INTO jos_zuk_pictures (sku, picture) VALUES (:sku, :picture)"));
    insert.execute(
        {{kSku, sku}, {QStringLiteral("picture"), picture.isEmpty() ? QVariant() : QVariant(picture)}});
    return true;
}

// The region's category of the name (exactly, letter case included), else its first by list_order.
int chooseCategory(db::Connection& connection, int region, const QString& name, bool* byName)
{
    *byName = false;
    db::Query categories(connection);
    categories.setSQL(QStringLiteral("SELECT category_id, category_name FROM jos_vm_category WHERE "
                                     "country_id = :region ORDER BY list_order, category_id"));
    categories.setParam(kRegion, region);
    categories.open();
    // A region without categories gives 0, and the caller then writes no link.
    if (categories.isEmpty())
        return 0;
    // An empty name skips the search and takes the first category.
    if (!name.isEmpty()) {
        for (categories.first(); !categories.eof(); categories.next())
            if (categories.value(QStringLiteral("category_name")).toString() == name) {
                *byName = true;
                return categories.value(QStringLiteral("category_id")).toInt();
            }
        // After an unmatched scan the dataset stands at eof, so it is rewound. For example, with A
        // at list_order 1 and B at 2, the name "b" matches neither, so A is chosen.
        categories.first();
    }
    return categories.value(QStringLiteral("category_id")).toInt();
}

} // namespace

// ---- automatic SKU numbering ----

QString autoSku(qint64 counter)
{
    // Adds 100000 and keeps the five characters after the first. For example 42 gives "100042",
    // then "00042", then "K00042"; 100042 gives "200042", which also becomes "K00042".
    return QStringLiteral("K") + QString::number(counter + 100000).mid(1, 5);
}

std::optional<FreeSku> findFreeSku(db::Connection& connection, const QVariant& counter)
{
    // A NULL counter starts numbering at 0.
    qint64 n = counter.isNull() ? 0 : counter.toLongLong();
    db::Query taken(connection);
    taken.setSQL(QStringLiteral("SELECT 1 FROM jos_vm_product WHERE product_sku = :sku LIMIT 1"));
    // Tries AutoSkuTries consecutive numbers. The counter returned is the free SKU's own number,
    // not the one after it.
    for (qint64 tries = 0; tries < AutoSkuTries; ++tries, ++n) {
        const QString candidate = autoSku(n);
        taken.setParam(kSku, candidate);
        // Closed before reopening so the query runs again with the new parameter.
        taken.close();
        taken.open();
        if (taken.isEmpty())
            return FreeSku{candidate, n};
    }
    return std::nullopt;
}

// Returns empty, and posts nothing, when the settings dataset is closed or empty or no free SKU
// was found. Otherwise it stores the free SKU's counter in NextSKU and returns that SKU.
QString NextFreeSKU(db::Connection& connection, db::Dataset& settings)
{
    const QString column = QStringLiteral("NextSKU");
    if (!settings.isOpen() || settings.isEmpty())
        return {};
    const std::optional<FreeSku> free = findFreeSku(connection, settings.value(column));
    if (!free)
        return {};
    settings.edit();
    settings.setValue(column, free->counter);
    settings.post();
    return free->sku;
}

// An empty result means the SKU is accepted. Blankness is judged on the trimmed text, but control
// characters below 0x20 and DEL are searched in the untrimmed text, so a trailing tab is refused.
QString skuInputRefusal(const QString& sku)
{
    if (zuk::trimmed(sku).isEmpty())
        return QString::fromUtf8(SkuBlankMessage);
    if (std::any_of(sku.cbegin(), sku.cend(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return QString::fromUtf8(SkuControlMessage);
    return {};
}

// ---- product rows in a region ----

void guardSkus(db::Connection& connection, const QStringList& skus)
{
    // One key per SKU in SkuGuardScope, all taken in a single call.
    QList<db::GuardKey> keys;
    for (const QString& sku : skus)
        keys.append({SkuGuardScope, sku});
    db::takeWriteGuards(connection, keys);
}

RegionProductWritten writeRegionProductRows(db::Connection& connection, const RegionProductRows& rows)
{
    RegionProductWritten written;
    db::Transaction transaction(connection);
    if (const std::optional<bool> active = regionRowActive(connection, rows.sku, rows.region)) {
        written.outcome = RegionProductWritten::Outcome::AlreadyThere;
        written.existingActive = *active;
        transaction.commit(); // nothing written; the caller decides about its own transaction
        return written;
    }
    // The product row comes first because the price, picture and link rows all need its id.
    written.productId = insertProduct(connection, rows);
    completeProduct(connection, written.productId, rows.afterInsert);
    insertPrice(connection, written.productId, rows.price, rows.now);
    if (rows.picture)
        written.madePicture = makePictureRow(connection, rows.sku, *rows.picture);
    // Chosen by categoryName when given and found exactly, else the first by list_order.
    // categoryByName tells which.
    written.categoryId = chooseCategory(connection, rows.region, rows.categoryName, &written.categoryByName);
    if (written.categoryId != 0) {
        db::Command link(connection);
        link.setSQL(QStringLiteral("INSERT INTO jos_vm_product_category_xref (category_id, product_id, "
                                   "product_list) VALUES (:category, :id, 1)"));
        link.execute(
            {{QStringLiteral("category"), written.categoryId}, {QStringLiteral("id"), written.productId}});
    }
    transaction.commit();
    return written;
}

void removeRegionProductRows(db::Connection& connection, const QList<qint64>& productIds,
                             const QString& pictureSku)
{
    // Built once, then used by the three deletes and by the check that follows.
    const db::Condition ids = db::inList(QStringLiteral("product_id"), productIds, QStringLiteral("id"));
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // The guard is taken only when a picture SKU is given. Removing product rows alone
            // takes no guard.
            if (!pictureSku.isEmpty())
                guardSkus(connection, {pictureSku});
            if (!productIds.isEmpty()) {
                db::Command remove(connection);
                // Link and price rows are deleted before the product rows they refer to.
                for (const QString& table :
                     {QStringLiteral("jos_vm_product_category_xref"), QStringLiteral("jos_vm_product_price"),
                      QStringLiteral("jos_vm_product")}) {
                    remove.setSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, ids.sql));
                    remove.execute(ids.values);
                }
            }
            if (!pictureSku.isEmpty()) {
                // The picture serves every region row of the SKU: one made meanwhile elsewhere keeps it.
                db::Query left(connection);
                left.setSQL(QStringLiteral(
                    "SELECT product_id FROM jos_vm_product WHERE product_sku = :sku LIMIT 1 FOR UPDATE"));
                left.setParam(kSku, pictureSku);
                left.open();
                if (left.isEmpty()) {
                    db::Command remove(connection);
                    remove.setSQL(QStringLiteral("DELETE FROM jos_zuk_pictures WHERE sku = :sku"));
                    remove.execute({{kSku, pictureSku}});
                }
            }
            return true;
        },
        [&] {
            // Done when none of the rows is left.
            db::Query left(connection);
            // The check reuses the condition's parameters one by one. The work counts as done when
            // none of the rows remains.
            left.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE ") + ids.sql);
            for (auto it = ids.values.cbegin(); it != ids.values.cend(); ++it)
                left.setParam(it.key(), it.value());
            left.open();
            return left.isEmpty();
        });
    // runUnitOfWork's result goes to requireDone with one message for a removal that did not
    // happen and one for a lost connection whose outcome is not known.
    db::requireDone(work, QStringLiteral("The new product could not be removed."),
                    QStringLiteral("The connection to the database was lost while the new product was being "
                                   "removed, and it could not be found out whether it was."));
}

} // namespace zuk::catalogue
