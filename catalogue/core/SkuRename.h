#pragma once

// Renaming a SKU: its product rows (in one region, or in all of the user's regions), its picture row
// and the order lines that carry it, in one transaction. The new SKU is refused when it is empty,
// unchanged or already there in the regions the rename touches; that test runs inside the same
// transaction under the guard of both SKUs, which every write that creates or renames a SKU takes,
// so a SKU made or renamed meanwhile on another workstation is seen.
//
// A rename for one region renames only the order lines of orders in that region, so that the other
// regions' lines keep naming a product row of theirs (a reservation books on the row of its SKU and
// its order's region). The picture is shared by all regions: it moves to the new SKU when no row of
// the old SKU is left anywhere, and is copied while other regions still carry the old SKU. When the
// new SKU has another picture of its own, both pictures stay as they are and the rename goes on.

#include "shell/Scope.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace zuk::catalogue {

// jos_zuk_pictures.sku, the narrowest column a SKU is written to.
inline constexpr int kSkuRenameMaxLength = 50;

// The messages of the rename.
inline constexpr const char* SkuEmptyMessage = "SKU needs to contain at least something";
inline constexpr const char* SkuSameMessage = "SKU is the same as before, consider it done...... ;)";
inline constexpr const char* SkuNoRegionMessage = "Please choose a Region/Customer first";
inline constexpr const char* SkuExistsSomewhereMessage = "That SKU already exists for some Regions";
inline constexpr const char* SkuExistsInRegionMessage = "That SKU already exists for that Region/Customer";
inline constexpr const char* SkuTooLongMessage = "A SKU can have at most 50 characters";
inline constexpr const char* SkuNotInRegionMessage =
    "The current SKU does not exist for that Region/Customer, nothing has been renamed";
inline constexpr const char* SkuNotInUserRegionsMessage =
    "The current SKU does not exist for your Regions/Customers, nothing has been renamed";
inline constexpr const char* SkuRenameNotAllowedMessage =
    "Only a Shop Administrator or QOR Management may rename a SKU";
inline constexpr const char* SkuRegionNotAllowedMessage = "You may not rename a SKU for that Region/Customer";
inline constexpr const char* PictureKeptMessage =
    "Plaatje niet vervangen er bestond al een plaatje voor die SKU";

// Who renames: the role (jos_users.Function) and the user's own regions.
struct SkuRenameUser
{
    QString function;
    ScopeUser scope;
};

struct SkuRenameRequest
{
    QString oldSku;
    QString newSku; // as typed; trimmed here
    bool allRegions = true;
    int region = 0; // the chosen region or customer; 0 when none is chosen
    // The region row the dialog read the current SKU from; when given, it must still carry oldSku.
    qint64 shownProductId = 0;
};

// The points inside the transaction, in the order they are passed.
enum class SkuRenameStep
{
    Checked, // the new SKU is free and the old one has rows to rename
    ProductsRenamed,
    PictureDone,
    OrderLinesRenamed
};

struct SkuRenameResult
{
    enum class Outcome
    {
        Renamed,
        Refused, // nothing written; the dialog stays open
        Failed   // a database error: rolled back, nothing renamed
    };
    enum class Refusal
    {
        None,
        NotAllowed,
        Empty,
        TooLong,
        ControlCharacters,
        Unchanged,
        NoRegion,
        RegionNotAllowed,
        ExistsSomewhere,
        ExistsInRegion,
        NotInRegion,
        NotInUserRegions,
        Changed // the row shown carries another SKU now, or is gone
    };
    Outcome outcome = Outcome::Failed;
    Refusal refusal = Refusal::None;
    QString newSku;           // trimmed, also when refused
    QString message;          // what to show when refused or failed
    bool pictureKept = false; // the new SKU had a picture of its own: both pictures stay as they were
    qint64 productRows = 0;
    qint64 orderLines = 0;
    QString errorDetail; // the database's own words, for the diagnostics

    bool renamed() const { return outcome == Outcome::Renamed; }
};

// Throws nothing for database trouble: it comes back as Outcome::Failed. stepReached runs at each
// step inside the transaction (diagnostics and tests).
SkuRenameResult renameSku(db::Connection& connection, const SkuRenameUser& user,
                          const SkuRenameRequest& request,
                          const std::function<void(SkuRenameStep)>& stepReached = {});

} // namespace zuk::catalogue
