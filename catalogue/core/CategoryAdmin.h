#pragma once

// Maintaining a region's category tree and the links of its products to categories: which region
// the categories screen edits, who may assign, the product filters, assignment, rename, add and
// delete. No widgets; every value reaches SQL as a bound parameter and every multi-row write runs
// in one transaction.

#include "db/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace zuk::catalogue {

// Messages of the categories screen and its dialogs.
inline const QString kRegionNotFound =
    QStringLiteral("Selected Region/Customer not found, please contact support");
inline const QString kAssignNeedsAllRegions =
    QStringLiteral("Sorry, assigning categories without selecting All Regions not allowed.");
inline const QString kAssignNeedsCategory =
    QStringLiteral("At least select one product to asign to a category....");
inline const QString kEditNeedsCategory = QStringLiteral("Please select a Category to edit first.");
inline const QString kEditOneCategory = QStringLiteral(
    "Only one Category can be edited at a time. Click a sub-category again to select it by itself.");
inline const QString kCategoryNeedsText = QStringLiteral("A category must have some text....");
inline const QString kCategoryExists = QStringLiteral("That category already exists");
inline const QString kDeleteNeedsReplacement =
    QStringLiteral("Please select a new category for the products with the deleted category");
inline const QString kDeleteSameReplacement =
    QStringLiteral("Delete and replace with the same category is not possible...");
inline const QString kDeleteSubcategoriesFirst = QStringLiteral("Please delete all sub-categories first.");
QString deleteCategoryQuestion(const QString& name);

// jos_vm_category.category_name holds this many characters.
inline constexpr int kCategoryNameMaxLength = 128;

// The scope entry the screen edits: a pseudo entry ("All Regions", "Multiple Regions",
// "All Customers", "Multiple Customers") stands for the first single entry, the second of the list.
// Empty when there is none.
QString categoryRegionEntry(const QString& text, const QStringList& scopeEntries);

// Assigning is refused when the settings row's CategorieEdit is 'N', the main window's scope is not
// "All Regions", the edition is not a customer edition and the user has more than one scope entry.
bool assignmentRefused(const QString& categorieEdit, const QString& scopeText, const QString& editionKey,
                       int scopeEntries);

// The region's products, all of them or those linked to one category (categoryId > 0); parameter
// region.
QString productStatement(int categoryId);
// Binds the category of productStatement (no effect without one).
inline const QString kProductCategoryParam = QStringLiteral("category");
// The text filter: SKU or name contains the trimmed text as typed; empty text narrows by nothing.
db::Condition productTextFilter(const QString& text);

// The categories each product is linked to now (product_id -> category ids).
QList<int> productCategoryIds(db::Connection& connection, int productId);

// Replaces the links of every product by the categories: one delete of the products' links and one
// bulk insert of the new ones, in one transaction. No products: nothing is written.
void assignCategories(db::Connection& connection, const QList<int>& productIds,
                      const QList<int>& categoryIds);

// Rename.
struct RenameResult
{
    enum class Outcome
    {
        Unchanged, // the same name as before: nothing written
        Empty,     // the trimmed name is empty
        NotUnique, // all regions: some region already has a category of that name
        Renamed,
    };
    Outcome outcome = Outcome::Unchanged;
    QString name; // the new name, trimmed
    qint64 rows = 0;
};
// With allRegions every category of every region named oldName gets the new name, unless any
// category already has it; otherwise only this region's categories of that name, unchecked. Names
// are compared by the column's collation on the server, the old and new name here exactly.
RenameResult renameCategory(db::Connection& connection, int region, const QString& oldName,
                            const QString& newName, bool allRegions);

// Add: the current category (id 0 when the region has none yet) decides the parent: the new one
// becomes its child with asSubcategory, else its sibling. list_order = the region's count + 1.
struct AddResult
{
    QString message; // empty when added
    QString name;    // trimmed
    int categoryId = 0;
};
AddResult addCategory(db::Connection& connection, int region, const QString& text, int currentId,
                      int currentParentId, bool asSubcategory);

// Delete: why the current category may not be deleted with that replacement (empty: it may, after
// the question). replacementId 0 means none chosen.
QString deleteRefusal(db::Connection& connection, int categoryId, const QString& categoryName,
                      int replacementId, const QString& replacementName);
// Moves the category's product links to the replacement (a product already linked to the
// replacement keeps one link) and deletes the category, in one transaction.
void deleteCategory(db::Connection& connection, int categoryId, int replacementId);

} // namespace zuk::catalogue
