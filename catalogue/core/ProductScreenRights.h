#pragma once

// What a role may do on the products screen. Only the roles named in the rules count, so that a
// user without a role, or with one the program does not know, gets the viewer's narrow rights.

#include <QString>
#include <stdexcept>

namespace zuk::catalogue {

struct ProductScreenRights
{
    bool publishedOnly = true;   // the list shows published products of the user's regions only
    bool inactiveToggle = false; // "Include InActive Products" and "Deactivate Product"
    bool editing = false;        // "Edit", "Change Reservations", the InActive column, status clicks
    bool boutique = false;       // "Transfer to Boutique" (one edition only)
    bool renameSku = false;      // "Rename SKU"
    bool newProduct = false;     // "New Product"
    bool hidesPrice = false;     // no price row and no available-stock column

    bool operator==(const ProductScreenRights&) const = default;
};

ProductScreenRights productScreenRights(const QString& function, const QString& editionKey);

// Staff: the list is not limited to published products.
bool seesUnpublishedProducts(const QString& function);

// What a core write of the products screen throws, before it writes, for a role without the right.
class ProductEditRefused : public std::runtime_error
{
public:
    ProductEditRefused() : std::runtime_error("Your role may not change products.") {}
};
// What a core write of the catalogue throws, before it writes, when the rows it acts on are not what
// the screen showed any more (renamed, switched, published or hidden, removed by another user).
inline constexpr const char* ChangedMeanwhileMessage =
    "This product was changed by another user in the meantime; nothing has been changed.";
class ProductChangedMeanwhile : public std::runtime_error
{
public:
    ProductChangedMeanwhile() : std::runtime_error(ChangedMeanwhileMessage) {}
};

// Throws ProductEditRefused unless the role may edit products (the editor, the picture, publishing).
void requireProductEditing(const QString& actingRole);

} // namespace zuk::catalogue
