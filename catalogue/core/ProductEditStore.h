#pragma once

// What the product editor writes: the descriptive columns of every region row of a SKU and the
// price of every price row of that SKU. It runs in one transaction: on an error nothing is written and the error is
// thrown.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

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

// Writes the values into the product rows with these ids (the SKU's region rows the editor shows)
// and sets the price on every price row of the SKU's product rows, in all regions; mdate of the rows
// written becomes `mdate`.
void saveProductEdit(db::Connection& connection, const QList<qint64>& productIds, const QString& sku,
                     const ProductEditValues& values, qint64 mdate);

// A number typed into an editor, for a column with this many digits before and after the point:
// NULL for an empty text, the exact decimal text (a comma read as the point) for one that fits, none
// for a text that is no number or does not fit.
std::optional<QVariant> decimalValue(const QString& text, int integerDigits, int decimals);
// A whole number that fits 32 bits; NULL for an empty text.
std::optional<QVariant> wholeNumberValue(const QString& text);

} // namespace zuk::catalogue
