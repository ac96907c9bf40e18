#pragma once

#include "db/SqlHelpers.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Query;
}

namespace zuk::shop {

// Which statement the selection dataset (dbCartSelection) runs.
struct SelectionMode
{
    int quickListId = 0; // 0: the normal form; otherwise the quick list loaded into the selection

    bool quickList() const { return quickListId != 0; }
};

// The price join of both forms: a product's first price row only.
QString firstPriceJoin();
// The normal form: every published product row of :region that has a userselection row and a category
// link, by SKU.
QString normalSelectionSQL();
// The form while a quick list is loaded: the products of list :quicklist in :region.
QString quickListSelectionSQL();
// The quick-list form's own condition, kept in every filter while a list is loaded.
inline constexpr const char* kQuickListActiveCondition = "Active=1";

// Both forms list by SKU and product id, the key the shop reads its cards by: a page of rows at a
// time as the person scrolls, each page after the last card held.
inline constexpr int kSelectionPageRows = 50;
void readSelectionInPages(db::Query& selection, int pageRows = kSelectionPageRows);

// True for a userselection row whose SKU the form lists in :region (and for a quick list, in list
// :quicklist): the rows the shop counts and clears. It starts from the selected rows, which are few,
// instead of from the region's products.
QString listedInSelectionCondition(const SelectionMode& mode);
QVariantMap listedInSelectionValues(int region, const SelectionMode& mode);

// Puts the form's statement and parameters into the dataset (which closes it) and clears its filter.
void applySelectionForm(db::Query& selection, int region, const SelectionMode& mode);

// Search words: the trimmed text cut at blanks, empty pieces skipped.
QStringList searchWords(const QString& searchText);

struct SelectionFilterInput
{
    QString searchText;
    int categoryId = 0;       // the focused tree node's Category_ID; 0 or less adds nothing
    bool inStockOnly = false; // the stock switch reads "Show items without stock"
};

// The filter step's condition: each word in SKU or name (bound, matched literally), the category,
// the stock view. The quick-list form has no category link, so the category is left out there.
db::Condition selectionFilter(const SelectionFilterInput& input, const SelectionMode& mode);
// The condition a move into the cart runs the selection with: only the selected products.
db::Condition selectedOnlyFilter(const SelectionMode& mode);

} // namespace zuk::shop
