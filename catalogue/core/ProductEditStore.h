#pragma once

// What the product editor writes: the descriptive columns of the region rows of a SKU it shows and
// the price of every price row of that SKU. It runs in one transaction: on an error nothing is written and
// the error is thrown.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace db {
class Connection;
}

namespace zuk::catalogue {

// The edited values, converted for their columns: numbers as exact decimal text or NULL.
struct ProductEditValues
{
    QString name;
    QVariant length; // DECIMAL or NULL
    QVariant width;
    QString lwhUom;
    QVariant weight;
    QVariant height;
    qint64 packagingUnit = 1;
    QString weightUom;
    QString unit;
    QString ean;
    QString location;
    QString shortDescription;
    QStringList vrijveld;  // 1..8
    QStringList adminveld; // 1..5
    QString hsCode;
    QVariant minimumStock; // whole number or NULL
    QString price;         // exact decimal text
};

inline constexpr int FreeFieldCount = 8;
inline constexpr int AdminFieldCount = 5;

// The rows an editor opened: the region rows it shows (written with every value) and the product
// rows whose price rows take the price (the SKU's rows in every region, active or not, when it
// opened). Both by product_id, so that a SKU renamed or created meanwhile is not reached by its text;
// the SKU and the shown rows' active state are what Save finds again before it writes.
struct ProductEditRows
{
    QList<qint64> shown;
    QList<qint64> priced;
    QString sku;        // as the rows carried it when the editor opened
    bool active = true; // the shown rows' active
};

// The rows an editor opens on, read when it opens: the SKU of the region row the screen showed
// (productId), which must still carry shownSku (letter case included); that SKU's rows with the
// active value the screen shows, and all its rows. None when the row is gone or carries another SKU.
std::optional<ProductEditRows> productEditRows(db::Connection& connection, qint64 productId,
                                               const QString& shownSku, bool active);

// A value the editor may not write (a price below 0): nothing written; what() names the field.
class ProductValueRefused : public std::runtime_error
{
public:
    explicit ProductValueRefused(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Writes the values into the rows, as one unit of work; mdate stays as it is. First, under the SKU's
// guard, the SKU's rows are read again: when they are not the rows the editor opened (renamed,
// switched, made or removed meanwhile) nothing is written and ProductChangedMeanwhile is thrown.
// Throws ProductEditRefused for a role that may not edit products, ProductValueRefused for a value
// out of range, db::WorkFailed when it was not written or it is not known whether (nothing written).
void saveProductEdit(db::Connection& connection, const QString& actingRole, const ProductEditRows& rows,
                     const ProductEditValues& values);

// A number typed into an editor, for a column with this many digits before and after the point:
// NULL for an empty text, the exact decimal text (a comma read as the point) for one that fits, none
// for a text that is no number or does not fit.
std::optional<QVariant> decimalValue(const QString& text, int integerDigits, int decimals);
// A whole number that fits 32 bits; NULL for an empty text.
std::optional<QVariant> wholeNumberValue(const QString& text);

} // namespace zuk::catalogue
