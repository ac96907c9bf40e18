#include "shop/core/SelectionStatement.h"

#include "db/Query.h"
#include "shell/Conventions.h"

namespace zuk::shop {

namespace {

QString joinLines(const QStringList& lines)
{
    // The pieces are separate lines: glued together without a separator they would not parse.
    return lines.join(QLatin1Char('\n'));
}

// A quantity counts in the shop of the region that picked it; every other region's shop reads 0.
const QString kQuantityHere =
    QStringLiteral("if(userselection.picked_in = :region, userselection.quantity, 0) as quantity");

QString withQuickListCondition(const QStringList& conditions, const SelectionMode& mode)
{
    QStringList all = conditions;
    if (mode.quickList())
        all.prepend(QString::fromLatin1(kQuickListActiveCondition));
    return all.join(QStringLiteral(" and "));
}

} // namespace

QString firstPriceJoin()
{
    // One card per product whatever its price rows: the first one, the price the cart and the order take.
    return QStringLiteral(
        "left join jos_vm_product_price on (jos_vm_product_price.product_price_id = (select "
        "min(x.product_price_id) from jos_vm_product_price x where x.product_id = jos_vm_product.product_id))");
}

QString normalSelectionSQL()
{
    // A product is listed when it has a category link; testing that with EXISTS instead of joining the
    // links gives one row per product without DISTINCT, so the server reads each product once through
    // its keys instead of sorting every link row to fold the duplicates. The test is a subquery with
    // LIMIT so that the server looks the link up for each product it lists: as a plain EXISTS it reads
    // every link of the catalogue first, for a page of fifty cards.
    return joinLines({
        QStringLiteral(
            "SELECT jos_vm_product.product_id, product_sku, product_name, product_in_stock, "
            "product_in_reservation, %1, picture, product_price, packaging_unit from jos_vm_product").arg(kQuantityHere),
        QStringLiteral("join userselection on(jos_vm_product.product_sku=userselection.sku) "),
        firstPriceJoin(),
        QStringLiteral("left join jos_zuk_pictures on (jos_vm_product.product_sku=jos_zuk_pictures.sku)"),
        QStringLiteral("where product_publish = 'Y' and country_id = :region"),
        QStringLiteral("and (select 1 from jos_vm_product_category_xref "
                       "where jos_vm_product_category_xref.product_id=jos_vm_product.product_id limit 1) "
                       "is not null"),
        QStringLiteral("order by product_sku, jos_vm_product.product_id"),
    });
}

QString quickListSelectionSQL()
{
    // The picture is a left join as in the normal form: with an inner join a product without a picture
    // vanished from its list, while the quantity loaded for it still counted and was lost at the move.
    return joinLines({
        QStringLiteral(
            "SELECT distinct jos_vm_product.product_id, product_sku, product_name, product_in_stock, "
            "product_in_reservation, picture,%1, product_price, packaging_unit "
            "from jos_vm_product").arg(kQuantityHere),
        QStringLiteral("left join jos_zuk_pictures on (jos_vm_product.product_sku=jos_zuk_pictures.sku)"),
        QStringLiteral("join userselection on(jos_vm_product.product_sku=userselection.sku)"),
        QStringLiteral(
            "join jos_zuk_quicklists_items on (jos_vm_product.product_sku=jos_zuk_quicklists_items.sku)"),
        firstPriceJoin(),
        QStringLiteral(
            "where product_publish = 'Y' and country_id = :region and jos_zuk_quicklists_items.id = "
            ":quicklist"),
        QStringLiteral("order by product_sku, jos_vm_product.product_id"),
    });
}

QString listedInSelectionCondition(const SelectionMode& mode)
{
    // The same products as the forms above list, found by the selected row's SKU.
    if (mode.quickList())
        return QStringLiteral(
            "exists (select 1 from jos_vm_product join jos_zuk_quicklists_items on "
            "(jos_vm_product.product_sku=jos_zuk_quicklists_items.sku) where "
            "jos_vm_product.product_sku = userselection.sku and product_publish = 'Y' and country_id = :region "
            "and jos_zuk_quicklists_items.id = :quicklist and jos_vm_product.active = 1) and "
            "userselection.picked_in = :region");
    return QStringLiteral(
        "exists (select 1 from jos_vm_product where jos_vm_product.product_sku = userselection.sku and "
        "product_publish = 'Y' and country_id = :region and (select 1 from jos_vm_product_category_xref "
        "where jos_vm_product_category_xref.product_id=jos_vm_product.product_id limit 1) is not null) and "
        "userselection.picked_in = :region");
}

QVariantMap listedInSelectionValues(int region, const SelectionMode& mode)
{
    QVariantMap values{{QStringLiteral("region"), region}};
    if (mode.quickList())
        values.insert(QStringLiteral("quicklist"), mode.quickListId);
    return values;
}

void readSelectionInPages(db::Query& selection, int pageRows)
{
    selection.setPagedByKey({{QStringLiteral("product_sku"), QStringLiteral("product_sku")},
                             {QStringLiteral("jos_vm_product.product_id"), QStringLiteral("product_id")}},
                            pageRows);
}

void applySelectionForm(db::Query& selection, int region, const SelectionMode& mode)
{
    selection.setFilterSQL(QString());
    selection.setSQL(mode.quickList() ? quickListSelectionSQL() : normalSelectionSQL());
    selection.setParam(QStringLiteral("region"), region);
    if (mode.quickList()) {
        selection.setParam(QStringLiteral("quicklist"), mode.quickListId);
        selection.setFilterSQL(QString::fromLatin1(kQuickListActiveCondition));
    }
}

QStringList searchWords(const QString& searchText)
{
    return zuk::trimmed(searchText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

db::Condition selectionFilter(const SelectionFilterInput& input, const SelectionMode& mode)
{
    db::Condition c;
    QStringList conditions;
    const QStringList words = searchWords(input.searchText);
    for (int i = 0; i < words.size(); ++i) {
        const QString name = QStringLiteral("word") + QString::number(i);
        conditions << QStringLiteral("(product_sku LIKE :%1%2 or product_name LIKE :%1%2)")
                          .arg(name, QString::fromLatin1(db::kLikeEscape));
        c.values.insert(name, QLatin1Char('%') + db::escapeLike(words[i]) + QLatin1Char('%'));
    }
    if (input.categoryId > 0 && !mode.quickList()) {
        conditions << QStringLiteral(
            "exists (select 1 from jos_vm_product_category_xref where "
            "jos_vm_product_category_xref.product_id=jos_vm_product.product_id and "
            "jos_vm_product_category_xref.category_id = :category)");
        c.values.insert(QStringLiteral("category"), input.categoryId);
    }
    if (input.inStockOnly)
        conditions << QStringLiteral("(product_in_stock > 0)");
    c.sql = withQuickListCondition(conditions, mode);
    return c;
}

db::Condition selectedOnlyFilter(const SelectionMode& mode)
{
    return {withQuickListCondition(
                {QStringLiteral("userselection.quantity <> 0 and userselection.picked_in = :region")}, mode),
            {}};
}

} // namespace zuk::shop
