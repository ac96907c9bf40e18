/*
 * Reads the rows a product editor opens on and writes its edits back in one unit of work, guarded
 * against the SKU's rows changing in between. productEditRows records by product_id which region
 * rows are shown and which are priced. saveProductEdit rereads the SKU's rows under a lock and
 * writes only if both id sets are unchanged. Its second callback counts rows whose stored values
 * still differ, to tell whether the write is in place. decimalValue and wholeNumberValue turn
 * typed text into the exact values the editor passes in.
 */
#include "catalogue/core/ProductEditStore.h"

#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/RegionProductRows.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "db/UnitOfWork.h"
#include "shell/Conventions.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace zuk::catalogue {

namespace {

// The product_ids of one SKU: all of them, and the subset whose active flag equals the state asked
// for, both in product_id order.
struct SkuRows
{
    QList<qint64> all;
    QList<qint64> inState; // those with the active value asked for
};

// The SKU's rows in every region, compared as stored (letter case included); locked when asked.
SkuRows skuRows(db::Connection& connection, const QString& sku, bool active, bool lock)
{
    db::Query rows(connection);
    // The BINARY comparison makes the match exact, so a SKU that differs only in letter case is
    // not counted; FOR UPDATE keeps the rows locked until the transaction ends.
    rows.setSQL(QStringLiteral("SELECT product_id, active FROM jos_vm_product WHERE product_sku = :sku AND "
                               "BINARY product_sku = BINARY :sku ORDER BY product_id") +
                (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    rows.setParam(QStringLiteral("sku"), sku);
    rows.open();
    SkuRows found;
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint64 id = rows.value(QStringLiteral("product_id")).toLongLong();
        found.all << id;
        // Any nonzero active value counts as active.
        if ((rows.value(QStringLiteral("active")).toInt() != 0) == active)
            found.inState << id;
    }
    return found;
}

// Sorts copies, so the callers' lists keep their order; duplicates count, so {1, 1} differs from
// {1}.
bool sameIds(QList<qint64> a, QList<qint64> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

std::optional<ProductEditRows> productEditRows(db::Connection& connection, qint64 productId,
                                               const QString& shownSku, bool active)
{
    db::Query row(connection);
    row.setSQL(QStringLiteral("SELECT product_sku FROM jos_vm_product WHERE product_id = :id"));
    row.setParam(QStringLiteral("id"), productId);
    row.open();
    // A missing row, or a SKU that differs in any way including letter case, gives no rows to
    // edit.
    if (row.isEmpty() || row.value(QStringLiteral("product_sku")).toString() != shownSku)
        return std::nullopt;
    // Read without a lock: these sets are a snapshot that saveProductEdit compares against later.
    const SkuRows found = skuRows(connection, shownSku, active, false);
    ProductEditRows rows;
    rows.sku = shownSku;
    rows.active = active;
    // shown takes only the rows in the screen's active state, while priced takes every row of the
    // SKU, so an inactive region's price follows the edit as well.
    rows.shown = found.inState;
    rows.priced = found.all;
    return rows;
}

void saveProductEdit(db::Connection& connection, const QString& actingRole, const ProductEditRows& editRows,
                     const ProductEditValues& v)
{
    // Rights are checked before anything is built, so a refused role touches nothing.
    requireProductEditing(actingRole);
    // The check is on the text, so "-0" is refused too.
    if (trimmed(v.price).startsWith(QLatin1Char('-')))
        throw ProductValueRefused(QStringLiteral("The price may not be below 0; nothing was saved."));
    // One statement for all region rows the editor shows.
    const db::Condition rows =
        db::inList(QStringLiteral("product_id"), editRows.shown, QStringLiteral("row"));
    // The SET list shares its named parameters with the values map built below; the loops add
    // vrijveld1..vrijveld8 and adminveld1..adminveld5.
    QString set = QStringLiteral(
        "UPDATE jos_vm_product SET product_name = :product_name, product_length = :product_length, "
        "product_width = :product_width, product_lwh_uom = :product_lwh_uom, product_weight = "
        ":product_weight, "
        "product_height = :product_height, packaging_unit = :packaging_unit, "
        "product_weight_uom = :product_weight_uom, product_unit = :product_unit, ean = :ean, "
        "location = :location, product_s_desc = :product_s_desc, ");
    for (int n = 1; n <= FreeFieldCount; ++n)
        set += QStringLiteral("vrijveld%1 = :vrijveld%1, ").arg(n);
    for (int n = 1; n <= AdminFieldCount; ++n)
        set += QStringLiteral("adminveld%1 = :adminveld%1, ").arg(n);
    set += QStringLiteral("hs_code = :hs_code, minimum_stock = :minimum_stock WHERE ") + rows.sql;

    // Null-safe equality of every written column (<=> treats two NULLs as equal), used after the
    // write to tell whether the rows already hold these values.
    QString same = QStringLiteral(
        "product_name <=> :product_name AND product_length <=> :product_length AND product_width <=> "
        ":product_width AND product_lwh_uom <=> :product_lwh_uom AND product_weight <=> :product_weight AND "
        "product_height <=> :product_height AND packaging_unit <=> :packaging_unit AND product_weight_uom "
        "<=> :product_weight_uom AND product_unit <=> :product_unit AND ean <=> :ean AND location <=> "
        ":location AND product_s_desc <=> :product_s_desc AND ");
    for (int n = 1; n <= FreeFieldCount; ++n)
        same += QStringLiteral("vrijveld%1 <=> :vrijveld%1 AND ").arg(n);
    for (int n = 1; n <= AdminFieldCount; ++n)
        same += QStringLiteral("adminveld%1 <=> :adminveld%1 AND ").arg(n);
    same += QStringLiteral("hs_code <=> :hs_code AND minimum_stock <=> :minimum_stock");

    // Starts from the id list's bound values, so one map binds both the WHERE list and the column
    // values.
    QVariantMap values = rows.values;
    values.insert(QStringLiteral("product_name"), v.name);
    values.insert(QStringLiteral("product_length"), v.length);
    values.insert(QStringLiteral("product_width"), v.width);
    values.insert(QStringLiteral("product_lwh_uom"), v.lwhUom);
    values.insert(QStringLiteral("product_weight"), v.weight);
    values.insert(QStringLiteral("product_height"), v.height);
    values.insert(QStringLiteral("packaging_unit"), v.packagingUnit);
    values.insert(QStringLiteral("product_weight_uom"), v.weightUom);
    values.insert(QStringLiteral("product_unit"), v.unit);
    values.insert(QStringLiteral("ean"), v.ean);
    values.insert(QStringLiteral("location"), v.location);
    values.insert(QStringLiteral("product_s_desc"), v.shortDescription);
    for (int n = 1; n <= FreeFieldCount; ++n)
        values.insert(QStringLiteral("vrijveld%1").arg(n), v.vrijveld.value(n - 1));
    for (int n = 1; n <= AdminFieldCount; ++n)
        values.insert(QStringLiteral("adminveld%1").arg(n), v.adminveld.value(n - 1));
    values.insert(QStringLiteral("hs_code"), v.hsCode);
    values.insert(QStringLiteral("minimum_stock"), v.minimumStock);

    // The price of the SKU in every region, active or not, as the editor found it.
    const db::Condition priced =
        db::inList(QStringLiteral("product_id"), editRows.priced, QStringLiteral("priced"));
    QVariantMap priceValues = priced.values;
    priceValues.insert(QStringLiteral("product_price"), v.price);

    // Set by the work callback when the reread rows differ, so that after the unit of work a
    // decline can be told apart from a failed write.
    bool changed = false;
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            changed = false;
            // An empty SKU skips the guard and the comparison, and the shown and priced ids are
            // written directly.
            if (!editRows.sku.isEmpty()) {
                // The rows as the editor opened them, or nothing.
                guardSkus(connection, {editRows.sku});
                // Both the full set and the active-state subset must match the editor's: a
                // renamed, added, removed or switched row makes the work return without writing.
                const SkuRows now = skuRows(connection, editRows.sku, editRows.active, true);
                if (!sameIds(now.all, editRows.priced) || !sameIds(now.inState, editRows.shown)) {
                    changed = true;
                    return false;
                }
            }
            // Both updates run in the same unit of work: the product columns on the shown rows,
            // then the price on every priced row.
            db::Command product(connection);
            product.setSQL(set);
            product.execute(values);
            db::Command price(connection);
            price.setSQL(
                QStringLiteral("UPDATE jos_vm_product_price SET product_price = :product_price WHERE ") +
                priced.sql);
            price.execute(priceValues);
            return true;
        },
        [&] {
            // Saving again writes the same values: the rows holding them is the key.
            const auto differing = [&](const QString& sql, const QVariantMap& params) {
                // Binds every entry of the map by name and returns the COUNT(*) result.
                db::Query q(connection);
                q.setSQL(sql);
                for (auto it = params.cbegin(); it != params.cend(); ++it)
                    q.setParam(it.key(), it.value());
                q.open();
                return q.value(QStringLiteral("n")).toInt();
            };
            // Zero differing rows in both tables means the rows already hold exactly these values;
            // if one shown row's name still differs, the first count is 1 and the check fails.
            return differing(QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_product WHERE ") + rows.sql +
                                 QStringLiteral(" AND NOT (") + same + QLatin1Char(')'),
                             values) == 0 &&
                   differing(QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_product_price WHERE ") +
                                 priced.sql + QStringLiteral(" AND NOT (product_price <=> :product_price)"),
                             priceValues) == 0;
        });
    // Only a decline because the rows changed becomes ProductChangedMeanwhile; a refused or lost
    // run goes on to requireDone with its own messages.
    if (changed && work.outcome == db::Outcome::NotDone && !work.refused && !work.lost)
        throw ProductChangedMeanwhile();
    db::requireDone(
        work, QStringLiteral("The product could not be saved; nothing was saved."),
        QStringLiteral("The connection to the database was lost while the product was being saved, "
                       "and it could not be found out whether it was. Open the product again and "
                       "look at it before you save again."));
}

std::optional<QVariant> decimalValue(const QString& text, int integerDigits, int decimals)
{
    // Blank text gives an invalid QVariant (NULL); std::nullopt means no number or a number too
    // long.
    QString t = zuk::trimmed(text);
    if (t.isEmpty())
        return QVariant();
    // A comma is read as the decimal point, so "12,50" is handled like "12.50".
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // An optional sign, optional digits, then an optional point with optional digits; a second
    // point or an inner blank fails the match.
    static const QRegularExpression number(QStringLiteral("^([-+]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt; // "-", "."
    // Leading zeros do not count toward integerDigits, and trailing fraction zeros do not count
    // toward decimals: with (5, 2), "007,500" gives whole "7" and fraction "5", so "7.5".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.size() > integerDigits || fraction.size() > decimals)
        return std::nullopt;
    // ".5" gets the whole part "0" and gives "0.5".
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // A minus on a zero value is dropped, so "-0,00" gives "0"; a plus sign is never kept.
    const bool negative =
        m.captured(1) == QLatin1String("-") && (whole != QLatin1String("0") || !fraction.isEmpty());
    return QVariant((negative ? QStringLiteral("-") : QString()) + whole +
                    (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction));
}

std::optional<QVariant> wholeNumberValue(const QString& text)
{
    const QString t = zuk::trimmed(text);
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    // toLongLong refuses decimals and other text; the range check then limits the value to qint32,
    // so "3000000000" parses but is refused.
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return QVariant(n);
}

} // namespace zuk::catalogue
