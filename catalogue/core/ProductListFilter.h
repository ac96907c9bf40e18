#pragma once

// The conditions that narrow the products list: the one the screen opens with (the user's options,
// role and regions, the customer chosen in the customer editions), the one each search builds from
// its parts, and the one after a SKU rename. Values that come from the user or the user's record
// are bound; words are escaped so that they match as typed.

#include "db/SqlHelpers.h"
#include "shell/Scope.h"

#include <QString>
#include <QList>
#include <QStringList>

namespace db {
class Connection;
}

namespace zuk::catalogue {

// Captions of the inactive toggle; the screen reads its state from them.
inline constexpr const char* IncludeInactiveCaption = "Include InActive Products";
inline constexpr const char* ExcludeInactiveCaption = "Exclude InActive Products";
// The toggle's caption when the user's options include inactive products from the start.
inline constexpr const char* ExcludeInactiveAtOpening = "Exclude Inactive Products";

// The region column as the list statements name it: qualified, because the list of one category
// joins the category table, which has a country_id of its own.
inline constexpr const char* ListRegionColumn = "jos_vm_product.country_id";

// What the opening condition depends on.
struct ProductListUser
{
    QString function; // role
    QString opties;   // option flags
    ScopeUser scope;  // the user's own regions
};

struct OpeningList
{
    db::Condition condition;
    bool showUnpublished = true; // restricted roles see published products only
    QString toggleCaption;       // the inactive toggle's caption
};

// The list condition when the screen opens. region: the scope in force (MainForm.Region).
OpeningList openingList(const ProductListUser& user, const QString& editionKey, int region);

// The parts a search joins, in this order: region, words, publish, active.
struct SearchParts
{
    QString editionKey;
    int region = 0; // the scope in force, read at each search
    ScopeUser user;
    QString text; // the search box
    bool showUnpublished = true;
    bool activeOnly = true; // the toggle reads "Include InActive Products"
};

db::Condition searchCondition(const SearchParts& parts);

// The search words: the text trimmed and split at blanks, empty words left out.
QStringList searchWords(const QString& text);

// The list condition after a SKU rename: the user's regions unless all regions are in scope, and
// the active part while inactive products are left out.
db::Condition renameListCondition(int region, const ScopeUser& user, bool activeOnly);

// The regions the products screen and its dialogs offer: the user's own (the region filter of the
// user's region fields), by name, read from the database each time. A list of the catalogue's own,
// so that no other screen's narrowing of the shared region list changes it.
struct UserRegion
{
    int id = 0;
    QString name;
    int nummer = 0; // country_nummer
};
QList<UserRegion> userRegions(db::Connection& connection, const ScopeUser& user);
QList<ScopeRegion> userScopeRegions(db::Connection& connection, const ScopeUser& user);

} // namespace zuk::catalogue
