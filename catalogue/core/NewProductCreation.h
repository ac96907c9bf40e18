#pragma once

// A new SKU made to exist in the chosen regions from the new-product dialog, as a new product or
// as a duplicate of the products screen's current product: one press, one transaction.

#include "catalogue/core/RegionProductRows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace zuk::catalogue {

inline constexpr const char* SkuTooShortMessage = "minimum length = 3";
inline constexpr const char* SkuExistsMessage = "SKU already exists...";
inline constexpr const char* ChooseRegionMessage = "Please tick at least one region";
inline constexpr const char* CountryNotFoundMessage = "Country could not be found, please contact support.";
inline constexpr const char* PictureNotStoredMessage = "Plaatje niet goed opgeslagen!";
inline constexpr int NewSkuMinLength = 3;
// The narrowest column a SKU is written to (the picture row's sku).
inline constexpr int NewSkuMaxLength = 50;
inline constexpr const char* NewSkuTooLongMessage = "A SKU can have at most 50 characters";

struct NewProductRequest
{
    QString actingRole; // jos_users.Function of the user who presses "Create"
    QString sku;        // trimmed
    QList<int> regions; // country_id of each ticked region, in list order
    bool publish = false;
    // Duplicating: the current product row, whose values every region copies.
    qint64 sourceProductId = 0;
    QString thumbImage; // the press's two image names
    QString fullImage;
    QByteArray picture; // for the SKU's picture row when it has none (empty: a row without picture)
    qint64 now = 0;
};

struct NewProductResult
{
    enum class Outcome
    {
        Created,
        NotAllowed,   // the role may not create products: nothing written
        AlreadyThere, // the SKU has a row in some region, active or not: nothing written
        SourceGone,   // the product to duplicate no longer exists: nothing written
        TooLong,      // the SKU is longer than NewSkuMaxLength: nothing written
        BadSku,       // empty, blank or with control characters (message says which): nothing written
        RegionGone,   // a ticked region does not exist: nothing written
    };
    Outcome outcome = Outcome::Created;
    QList<qint64> productIds; // in region order
    bool madePicture = false;
    QList<int> unlinkedRegions; // regions without a category: their rows have no link
    QString message;            // BadSku: why
};

bool mayCreateProducts(const QString& actingRole);

// The columns of a new product's rows. With a source row: the duplicate's, read once from it.
ProductColumns newProductColumns(const NewProductRequest& request);
// The duplicate's copied columns and price, read from the source row (none when it is gone).
struct SourceValues
{
    ProductColumns columns;
    QVariant price;
};
std::optional<SourceValues> duplicateValues(db::Connection& connection, qint64 sourceProductId);

// The SKU may not exist in any region yet; the test runs under the SKU's guard, inside the press's
// transaction, so two workstations creating one SKU at once make it once.
// beforeRegion(i) runs before the rows of the i-th region are written (for tests). Database errors
// roll the whole press back and propagate; a lost COMMIT that could not be looked up throws
// db::WorkFailed, saying so.
NewProductResult createNewProduct(db::Connection& connection, const NewProductRequest& request,
                                  const std::function<void(int)>& beforeRegion = {});

} // namespace zuk::catalogue
