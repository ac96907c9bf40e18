/*
 * Builds the category dialog's texts and product queries, and writes the category changes: linking
 * products to categories, and renaming, adding and deleting categories. Each write runs through
 * db::runUnitOfWork with a work lambda and a check lambda. The check reads the database to learn
 * whether the change was stored when the connection is lost during the write. db::requireDone then
 * gets two messages, one for a failed write and one for an unknown outcome. Refusals such as a
 * duplicate name are returned to the caller instead of being raised.
 */
#include "catalogue/core/CategoryAdmin.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "db/WriteGuard.h"
#include "shell/Conventions.h"

#include <QSet>

namespace zuk::catalogue {

QString deleteCategoryQuestion(const QString& name)
{
    return QStringLiteral("Are you sure you want to delete category : ") + name + QStringLiteral(" ?");
}

QString categoryRegionEntry(const QString& text, const QStringList& scopeEntries)
{
    // The four summary entries stand for a group rather than one scope. They are replaced by the
    // second scope entry, or by empty when there are fewer than two. For example, "All Regions"
    // with {"All Regions", "North"} gives "North", and any other text comes back unchanged.
    static const QStringList pseudo{QStringLiteral("All Regions"), QStringLiteral("Multiple Regions"),
                                    QStringLiteral("All Customers"), QStringLiteral("Multiple Customers")};
    if (!pseudo.contains(text))
        return text;
    return scopeEntries.size() > 1 ? scopeEntries.at(1) : QString();
}

bool assignmentRefused(const QString& categorieEdit, const QString& scopeText, const QString& editionKey,
                       int scopeEntries)
{
    // The edition key is compared upper-cased. For example, ("N", "North", "qorshop", 3) is not
    // refused, because the key becomes QORSHOP.
    const QString key = editionKey.toUpper();
    return categorieEdit == QLatin1String("N") && scopeText != QLatin1String("All Regions") &&
           key != QLatin1String("QORSHOP") && key != QLatin1String("JYVSHOP") && scopeEntries > 1;
}

QString productStatement(int categoryId)
{
    // A positive id joins the link table to limit the list to one category; otherwise every
    // product of :region is listed. Both lists are ordered by SKU.
    if (categoryId > 0)
        return QStringLiteral(
            "SELECT product_sku, product_name, jos_vm_product.product_id,active from jos_vm_product join "
            "jos_vm_product_category_xref on (jos_vm_product.product_id = "
            "jos_vm_product_category_xref.product_id)  where country_id = :region and category_id = "
            ":category\n"
            "order by product_sku");
    return QStringLiteral(
        "SELECT product_sku, product_name, product_id,active  from jos_vm_product where country_id = :region "
        "order by product_sku");
}

db::Condition productTextFilter(const QString& text)
{
    const QString t = trimmed(text);
    // A blank text gives an empty condition, which means no filter. Otherwise SKU and name are
    // both matched with one parameter, wrapped in % so the text can occur anywhere, with the typed
    // text passed through db::escapeLike.
    if (t.isEmpty())
        return {};
    const QString escape = QString::fromLatin1(db::kLikeEscape);
    return {QStringLiteral("(product_sku LIKE :filtertext") + escape +
                QStringLiteral(" OR product_name LIKE :filtertext") + escape + QLatin1Char(')'),
            {{QStringLiteral("filtertext"), QLatin1Char('%') + db::escapeLike(t) + QLatin1Char('%')}}};
}

QList<int> productCategoryIds(db::Connection& connection, int productId)
{
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT * FROM jos_vm_product_category_xref where product_id = :productid"));
    q.setParam(QStringLiteral("productid"), productId);
    q.open();
    QList<int> ids;
    // Collects category_id from every link row of the product; the list is empty when there are
    // none.
    for (q.first(); !q.eof(); q.next())
        ids << q.field(QStringLiteral("category_id")).asInt();
    return ids;
}

// Replaces all category links of the given products with the given categories. Both lists are
// deduplicated in their first order. An empty product list does nothing, and an empty category
// list only deletes links. For example, products {5, 5, 7} and categories {2, 3} delete the links
// of 5 and 7, then insert (5,2), (5,3), (7,2) and (7,3).
void assignCategories(db::Connection& connection, const QList<int>& productIds, const QList<int>& categoryIds)
{
    QList<qint64> products;
    QSet<int> seen;
    for (int id : productIds)
        if (!seen.contains(id)) {
            seen.insert(id);
            products << id;
        }
    if (products.isEmpty())
        return;
    QList<int> categories;
    for (int id : categoryIds)
        if (!categories.contains(id))
            categories << id;

    const db::Condition which = db::inList(QStringLiteral("product_id"), products, QStringLiteral("p"));
    QSet<QPair<qint64, int>> wanted;
    for (qint64 p : products)
        for (int c : categories)
            wanted.insert({p, c});
    // The delete and the inserts run in one unit, so products are never left with only part of
    // their new links.
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            db::Command remove(connection);
            remove.setSQL(QStringLiteral("delete from jos_vm_product_category_xref where ") + which.sql);
            remove.execute(which.values);
            if (!categories.isEmpty()) {
                QList<QVariantList> rows;
                rows.reserve(products.size() * categories.size());
                for (qint64 p : products)
                    for (int c : categories)
                        rows << QVariantList{p, c};
                db::Command insert(connection);
                insert.setSQL(
                    QStringLiteral("insert into jos_vm_product_category_xref (product_id,category_id) "
                                   "Values (:product, :category)"));
                insert.executeBulk(rows);
            }
            return true;
        },
        [&] {
            // The products' links are exactly the chosen ones when the write is stored.
            db::Query links(connection);
            links.setSQL(QStringLiteral("SELECT product_id, category_id FROM jos_vm_product_category_xref "
                                        "WHERE ") +
                         which.sql);
            // The query takes the condition's values as parameters one by one, where Command takes
            // them in execute.
            for (auto it = which.values.cbegin(); it != which.values.cend(); ++it)
                links.setParam(it.key(), it.value());
            links.open();
            QSet<QPair<qint64, int>> stored;
            for (links.first(); !links.eof(); links.next())
                stored.insert({links.value(QStringLiteral("product_id")).toLongLong(),
                               links.value(QStringLiteral("category_id")).toInt()});
            // Set equality, so one extra or one missing link counts as not stored.
            return stored == wanted;
        });
    db::requireDone(work, QStringLiteral("The categories could not be assigned; nothing was changed."),
                    QStringLiteral("The connection to the database was lost while the categories were being "
                                   "assigned, and it could not be found out whether they were. Look at the "
                                   "products' categories before you assign again."));
}

RenameResult renameCategory(db::Connection& connection, int region, const QString& oldName,
                            const QString& newName, bool allRegions)
{
    // The new name is trimmed and compared exactly with the old one. An unchanged name returns
    // Unchanged and an empty one returns Empty, both before any database access.
    RenameResult r;
    r.name = trimmed(newName);
    if (r.name == oldName) {
        r.outcome = RenameResult::Outcome::Unchanged;
        return r;
    }
    if (r.name.isEmpty()) {
        r.outcome = RenameResult::Outcome::Empty;
        return r;
    }
    // Looked up after a lost COMMIT: no category of the old name is left where the rename reaches, and
    // the new one is there (compared exactly, as the names were).
    const auto renamed = [&] {
        db::Query left(connection);
        left.setSQL(
            QStringLiteral("SELECT SUM(BINARY category_name = BINARY :old) AS old_left, "
                           "SUM(BINARY category_name = BINARY :new) AS new_there FROM jos_vm_category "
                           "WHERE (:all = 1 OR country_id = :region)"));
        left.setParam(QStringLiteral("old"), oldName);
        left.setParam(QStringLiteral("new"), r.name);
        left.setParam(QStringLiteral("all"), allRegions ? 1 : 0);
        left.setParam(QStringLiteral("region"), region);
        left.open();
        return left.value(QStringLiteral("old_left")).toInt() == 0 &&
               left.value(QStringLiteral("new_there")).toInt() > 0;
    };
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // Set before the work, so only the uniqueness refusal below changes it.
            r.outcome = RenameResult::Outcome::Renamed;
            db::Command update(connection);
            // An all-regions rename is refused when the new name already exists in any region;
            // that check uses the column's own collation, not BINARY. The update then renames the
            // old name in every region. A single-region rename has no uniqueness check. r.rows
            // holds the number of rows changed.
            if (allRegions) {
                db::Query exists(connection);
                exists.setSQL(QStringLiteral(
                    "SELECT category_id FROM jos_vm_category WHERE category_name = :name LIMIT 1"));
                exists.setParam(QStringLiteral("name"), r.name);
                exists.open();
                if (!exists.isEmpty()) {
                    r.outcome = RenameResult::Outcome::NotUnique;
                    return false;
                }
                update.setSQL(QStringLiteral(
                    "UPDATE jos_vm_category SET category_name = :new WHERE category_name = :old"));
                r.rows = update.execute({{QStringLiteral("new"), r.name}, {QStringLiteral("old"), oldName}});
            } else {
                update.setSQL(QStringLiteral(
                    "UPDATE jos_vm_category SET category_name = :new WHERE country_id = :region "
                    "AND category_name = :old"));
                r.rows = update.execute({{QStringLiteral("new"), r.name},
                                         {QStringLiteral("region"), region},
                                         {QStringLiteral("old"), oldName}});
            }
            return true;
        },
        renamed);
    // Returning before requireDone keeps the work's false result for this refusal from being
    // reported as a failed write.
    if (r.outcome == RenameResult::Outcome::NotUnique)
        return r;
    db::requireDone(work, QStringLiteral("The category could not be renamed; nothing was changed."),
                    QStringLiteral("The connection to the database was lost while the category was being "
                                   "renamed, and it could not be found out whether it was. Look at the "
                                   "category list before you rename it again."));
    return r;
}

AddResult addCategory(db::Connection& connection, int region, const QString& text, int currentId,
                      int currentParentId, bool asSubcategory)
{
    AddResult r;
    // The name is trimmed first, and an empty one is refused before any database access.
    r.name = trimmed(text);
    if (r.name.isEmpty()) {
        r.message = kCategoryNeedsText;
        return r;
    }
    // The name is the key: the region had no category of exactly this name before the press.
    const auto added = [&] {
        // The newest category with exactly this name in the region is taken as the added one, and
        // its id goes into r.categoryId.
        db::Query q(connection);
        q.setSQL(QStringLiteral("SELECT category_id FROM jos_vm_category WHERE country_id = :region AND "
                                "BINARY category_name = BINARY :name ORDER BY category_id DESC LIMIT 1"));
        q.setParam(QStringLiteral("region"), region);
        q.setParam(QStringLiteral("name"), r.name);
        q.open();
        if (q.isEmpty())
            return false;
        r.categoryId = q.value(QStringLiteral("category_id")).toInt();
        return true;
    };
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // Cleared on entry, so a message is present after the work only when this run refused.
            r.message.clear();
            // Two adders of one name in one region: the second reads the names after the first one's
            // COMMIT (a lock on the rows read alone would not reach another node of a cluster).
            db::takeWriteGuard(connection, QStringLiteral("category"), QStringLiteral("%1/%2").arg(region).arg(r.name));
            db::Query known(connection);
            known.setSQL(QStringLiteral("SELECT country_id FROM jos_country WHERE country_id = :region"));
            known.setParam(QStringLiteral("region"), region);
            known.open();
            if (known.isEmpty()) {
                r.message = kRegionNotFound;
                return false;
            }
            db::Query q(connection);
            // FOR UPDATE locks the region's category rows for the rest of the unit.
            q.setSQL(QStringLiteral(
                "SELECT category_name FROM jos_vm_category WHERE country_id = :region FOR UPDATE"));
            q.setParam(QStringLiteral("region"), region);
            q.open();
            // "Exactly this name": the dialog compares as typed, not by the column's collation.
            for (q.first(); !q.eof(); q.next())
                if (q.field(QStringLiteral("category_name")).asString() == r.name) {
                    r.message = kCategoryExists;
                    return false;
                }
            // The new category goes last. With 5 categories in the region, it gets list_order 6.
            const int count = q.recordCount();
            // Without a current category (an empty region) the new one starts the tree at the top.
            const int parent = currentId == 0 ? 0 : (asSubcategory ? currentId : currentParentId);
            db::Command insert(connection);
            insert.setSQL(QStringLiteral(
                "INSERT INTO jos_vm_category (category_name, list_order, country_id, category_publish, "
                "vendor_id, parent_id) VALUES (:name, :listorder, :region, 'Y', 1, :parent)"));
            insert.execute({{QStringLiteral("name"), r.name},
                            {QStringLiteral("listorder"), count + 1},
                            {QStringLiteral("region"), region},
                            {QStringLiteral("parent"), parent}});
            r.categoryId = static_cast<int>(insert.lastInsertId());
            return true;
        },
        added);
    // A refusal message is returned without requireDone, for the caller to show.
    if (!r.message.isEmpty())
        return r;
    db::requireDone(work, QStringLiteral("The category could not be added; nothing was saved."),
                    QStringLiteral("The connection to the database was lost while the category was being "
                                   "added, and it could not be found out whether it was. Look at the "
                                   "category list before you add it again."));
    return r;
}

// Returns why a category cannot be deleted, or an empty string when it can. Missing replacement is
// checked first, then a replacement with the same id or name, then existing subcategories.
QString deleteRefusal(db::Connection& connection, int categoryId, const QString& categoryName,
                      int replacementId, const QString& replacementName)
{
    if (replacementId == 0)
        return kDeleteNeedsReplacement;
    if (replacementId == categoryId || replacementName == categoryName)
        return kDeleteSameReplacement;
    db::Query children(connection);
    children.setSQL(QStringLiteral("select category_id from jos_vm_category where parent_id = :id"));
    children.setParam(QStringLiteral("id"), categoryId);
    children.open();
    if (!children.isEmpty())
        return kDeleteSubcategoriesFirst;
    return {};
}

// Moves the category's product links to the replacement, then deletes the category row, all in one
// unit. For example, deleting 4 in favour of 7: product 9 linked to both loses (9,4), while
// product 10 linked only to 4 gets (10,7).
void deleteCategory(db::Connection& connection, int categoryId, int replacementId)
{
    const QVariantMap ids{{QStringLiteral("old"), categoryId}, {QStringLiteral("new"), replacementId}};
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // A product linked to both would otherwise end up with the replacement twice.
            db::Command cmd(connection);
            cmd.setSQL(QStringLiteral(
                "DELETE x FROM jos_vm_product_category_xref x JOIN jos_vm_product_category_xref y ON "
                "(y.product_id = x.product_id AND y.category_id = :new) WHERE x.category_id = :old"));
            cmd.execute(ids);
            cmd.setSQL(QStringLiteral(
                "UPDATE jos_vm_product_category_xref SET category_id = :new WHERE category_id = :old"));
            cmd.execute(ids);
            cmd.setSQL(QStringLiteral("DELETE FROM jos_vm_category WHERE category_id = :old"));
            cmd.execute({{QStringLiteral("old"), categoryId}});
            return true;
        },
        [&] {
            // The delete counts as stored when the category row is gone.
            db::Query left(connection);
            left.setSQL(QStringLiteral("SELECT category_id FROM jos_vm_category WHERE category_id = :old"));
            left.setParam(QStringLiteral("old"), categoryId);
            left.open();
            return left.isEmpty();
        });
    db::requireDone(work, QStringLiteral("The category could not be deleted; nothing was changed."),
                    QStringLiteral("The connection to the database was lost while the category was being "
                                   "deleted, and it could not be found out whether it was. Look at the "
                                   "category list before you delete it again."));
}

} // namespace zuk::catalogue
