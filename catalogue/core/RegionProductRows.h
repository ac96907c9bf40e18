#pragma once

// The rows that make a SKU exist in a region, written by everything that creates products (the
// new-product dialog, a create in one more region, the approval of a product request), and the
// automatic SKU numbering.
//
// A SKU exists in a region when it has, in this order: its product row (jos_vm_product), the price
// row of that product row, the SKU's one picture row (shared by all regions; made only when the SKU
// has none) and a link to a category of the region. The callers decide the values; the writer
// decides the order, the keys and the guard against a second product row of a SKU in a region.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace zuk::catalogue {

// ---- a SKU as typed ----

inline constexpr const char* SkuBlankMessage = "SKU needs to contain at least something";
inline constexpr const char* SkuControlMessage =
    "A SKU may not contain control characters (such as tabs or line breaks).";
// Why a SKU may not be written as it stands (empty when it may): empty or blank, or with control
// characters. Every writer of a new SKU checks it itself, whatever its screen checked.
QString skuInputRefusal(const QString& sku);

// ---- automatic SKU numbering ----

// "K" and characters 2 to 6 of the decimal text of counter + 100000 (42 gives K00042, 100123 gives
// K00123, 900000 to 900009 all give K00000).
QString autoSku(qint64 counter);

// How many numbers the numbering tries before it gives up.
inline constexpr qint64 AutoSkuTries = 100000;
inline constexpr const char* NoFreeSkuMessage = "No free SKU number could be found; please contact support.";

struct FreeSku
{
    QString sku;
    qint64 counter = 0; // the number that gave it
};

// Steps on from the counter (NULL starts at 0) while any product row, any region, active or not,
// has the candidate. None after AutoSkuTries numbers.
std::optional<FreeSku> findFreeSku(db::Connection& connection, const QVariant& counter);

// The numbering on the current row of the settings dataset (MainData.dbParameters): the free SKU
// from its NextSKU, whose number (not the one after it) is written into NextSKU at once, that column
// alone. An empty text when no number is free (nothing written; show NoFreeSkuMessage).
QString NextFreeSKU(db::Connection& connection, db::Dataset& settings);

// ---- product rows in a region ----

// Told when a region has no category (%1: the region's name).
inline constexpr const char* NoCategoryMessage =
    "%1 has no category: the product was created there without one. Add it to a category on the "
    "categories screen.";

// Columns of the product row and their values, bound as given (an exact decimal as text, never a
// binary double; NULL as a null QVariant). Column names are the program's own, never user input.
// product_sku, country_id, cdate and mdate are the writer's and must not be among them.
using ProductColumns = QList<QPair<QString, QVariant>>;

struct RegionProductRows
{
    QString sku;
    int region = 0; // country_id
    qint64 now = 0; // cdate and mdate of the rows: Unix seconds of the local clock read as UTC

    // Inserted with these; then attribute and custom_attribute are set to empty text on that row,
    // together with the columns of afterInsert.
    ProductColumns columns;
    ProductColumns afterInsert;

    // product_price of the price row: exact decimal text (or a whole number); NULL writes 0.
    QVariant price;

    // The SKU's picture row, made with this picture when the SKU has none yet (empty data: a row
    // without picture). None: no picture row is made.
    std::optional<QByteArray> picture;

    // The category linked (product_list 1): the region's category of exactly this name, else (or
    // when empty) the region's first category by list_order.
    QString categoryName;
};

struct RegionProductWritten
{
    enum class Outcome
    {
        Created,
        AlreadyThere, // the SKU has a product row in the region (active or not): nothing written
    };
    Outcome outcome = Outcome::Created;
    qint64 productId = 0;
    int categoryId = 0;          // 0: the region has no category; the rows stand without a link
    bool categoryByName = false; // the category of the name asked for was found
    bool madePicture = false;    // this call made the SKU's picture row
    bool existingActive = false; // AlreadyThere: the row found is an active one
};

// The guard of every write that creates or renames a SKU (new product, approval, create in one more
// region, rename with its old and its new SKU, the side tables): a row per SKU, letter case ignored,
// written as the first statement of the caller's transaction. Two such writes of one SKU follow one
// another, on one server and on every node of a cluster; the second one reads what the first wrote.
inline const QString SkuGuardScope = QStringLiteral("sku");
void guardSkus(db::Connection& connection, const QStringList& skus);

// Writes one region's rows. It joins the caller's transaction (db::Transaction) when there is one,
// so that a press over several regions is undone whole; otherwise it is one transaction of its
// own. The caller has taken the SKU's guard (guardSkus) first; the rows of the SKU in the region are
// then read again, with a lock, inside the transaction. Database errors propagate (and roll
// back); the caller checks the acting user's right before it calls.
RegionProductWritten writeRegionProductRows(db::Connection& connection, const RegionProductRows& rows);

// Undoes what writeRegionProductRows wrote (a new product closed without saving): the product rows
// with these ids, their price rows and category links, and the SKU's picture row when pictureSku is
// not empty and no product row of that SKU is left (a region row made meanwhile keeps it). Rows of
// the SKU not among the ids stay. One unit of work; db::WorkFailed when it was
// not done or it is not known whether.
void removeRegionProductRows(db::Connection& connection, const QList<qint64>& productIds,
                             const QString& pictureSku);

} // namespace zuk::catalogue
