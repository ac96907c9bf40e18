#pragma once

// What an approved product request puts into its product rows: the editor's rows converted to the
// product columns and checked against them before anything is written. The weight becomes a number
// of grams, the price its text with four decimals; a text longer than its product column refuses
// the approval and names the row.

#include "catalogue/core/ProductRequestRows.h"
#include "catalogue/core/RegionProductRows.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace zuk::catalogue {

// The product row's columns in the two groups it is written with (insert, then update of the same
// row); sku, region, the time columns and the emptied attribute columns of the update are the
// writer's. Numbers go as exact decimal text.
struct ApprovedProduct
{
    ProductColumns insert;
    ProductColumns update;
    QString price; // of the price row: the requested price with four decimals
};

struct ApprovedProductCheck
{
    std::optional<ApprovedProduct> product;
    QString refusal; // for the user when there is no product
};

ApprovedProductCheck approvedProduct(const RequestValues& rows);

// Grams as typed: a point or a comma as the decimal separator, blanks around; empty text is 0.
// No value when it is not a number the weight column holds.
std::optional<double> parseWeight(const QString& text);

// The price as the free field holds it: a point and four decimals ("0.8500").
QString priceText(double price);

} // namespace zuk::catalogue
