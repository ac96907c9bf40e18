/*
 * Turns a product request's rows into the column values of a new product row. It refuses the
 * approval at the first value a product column cannot hold. approvedProduct parses the weight,
 * checks the price and adds fixed starting values for the insert. It then copies the text rows of
 * kCopied in table order, testing each against its column with fits. A refusal returns without a
 * product, so the caller never gets a partly built one.
 */
#include "catalogue/core/RequestApprovalValues.h"

#include "shell/Conventions.h"

#include <QRegularExpression>
#include <cmath>

namespace zuk::catalogue {

namespace {

// The limit is tested after rounding: 999999.99999 rounds to 1000000 and is refused.
constexpr double WeightLimit = 1000000.0; // DECIMAL(10,4) holds less
// The byte limit of a TEXT column, compared with the UTF-8 length.
constexpr qsizetype TextColumnBytes = 65535;

struct Copied
{
    RequestRow row;
    const char* column;
    int width; // characters; 0: a TEXT column, limited in bytes
    // True puts the column into the update that follows the insert, instead of into the insert
    // itself.
    bool update;
};

// The rows copied as text, in the order the Part writes them.
const Copied kCopied[] = {
    {RequestRow::Specifications, "product_s_desc", 0, false},
    {RequestRow::ProductName, "product_name", 64, false},
    {RequestRow::HSCode, "hs_code", 64, false},
    {RequestRow::CardBoxQuantity, "vrijveld3", 255, true},
    {RequestRow::CardboxWeight, "vrijveld4", 255, true},
    {RequestRow::CardBoxSize, "vrijveld5", 255, true},
    {RequestRow::PalletQuantity, "vrijveld6", 255, true},
    {RequestRow::PalletWeight, "vrijveld7", 255, true},
    {RequestRow::PalletSize, "vrijveld8", 255, true},
    {RequestRow::Supplier, "adminveld1", 255, true},
    {RequestRow::MinimumQuantity, "adminveld2", 255, true},
    {RequestRow::Origin, "adminveld3", 255, true},
    {RequestRow::ProductionTime, "adminveld4", 255, true},
    {RequestRow::DeliveryTime, "adminveld5", 255, true},
};

bool fits(const QString& text, int width)
{
    if (width == 0)
        return text.toUtf8().size() <= TextColumnBytes;
    // Characters are counted as code points, so a character outside the basic plane counts once
    // although a QString stores it in two units.
    return text.toUcs4().size() <= width;
}

QString caption(RequestRow row)
{
    return rowInfo(row).caption;
}

} // namespace

std::optional<double> parseWeight(const QString& text)
{
    const QString t = trimmed(text);
    if (t.isEmpty())
        return 0.0;
    // Digits with an optional separator and decimals, or a separator followed by digits: 250,
    // 0,25, 12. and ,5 pass; -1, 1e3 and 1 000 do not.
    static const QRegularExpression number(QStringLiteral("^(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    QString dotted = t;
    dotted.replace(QChar(u','), QChar(u'.'));
    bool ok = false;
    const double value = dotted.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Rounded to four decimals: 0.123456 becomes 0.1235.
    const double rounded = std::round(value * 10000.0) / 10000.0;
    if (rounded >= WeightLimit)
        return std::nullopt;
    return rounded;
}

QString priceText(double price)
{
    return QString::number(price, 'f', 4);
}

ApprovedProductCheck approvedProduct(const RequestValues& rows)
{
    ApprovedProductCheck out;
    const std::optional<double> weight = parseWeight(rowText(rows, RequestRow::Weight));
    if (!weight) {
        out.refusal = QStringLiteral("The row \"%1\" does not hold a number of grams (such as 250 or 0,25). "
                                     "Please correct it and approve again.")
                          .arg(caption(RequestRow::Weight));
        return out;
    }
    // The weight is checked first, so when both rows are wrong only the weight row is named.
    bool priceOk = false;
    const double price = rows.value(RequestRow::Price).toDouble(&priceOk);
    if (!priceOk || !std::isfinite(price) || price < 0) {
        out.refusal = QStringLiteral("The row \"%1\" does not hold a price of 0 or more. Please correct it "
                                     "and approve again.")
                          .arg(caption(RequestRow::Price));
        return out;
    }
    ApprovedProduct p;
    p.price = priceText(price);
    const auto add = [&p](bool update, const char* column, const QVariant& value) {
        (update ? p.update : p.insert).append({QString::fromLatin1(column), value});
    };
    add(false, "product_in_stock", 0);
    add(false, "vendor_id", 1);
    add(false, "product_publish", QStringLiteral("Y")); // published, whoever approves
    add(false, "product_desc", QStringLiteral(" "));
    // Weight as exact text with four decimals: 250 gives 250.0000.
    add(false, "product_weight", QString::number(*weight, 'f', 4));
    add(false, "product_url", QString());
    add(false, "product_available_date", 0);
    add(false, "product_special", QStringLiteral("N"));
    add(false, "product_discount_id", 0);
    add(false, "ship_code_id", 0);
    add(false, "attribute", QStringLiteral(" ")); // emptied again by the update
    add(false, "custom_attribute", QStringLiteral(" "));
    add(false, "product_unit", QString());
    add(false, "ean", QString());
    add(false, "product_weight_uom", QString());
    add(false, "product_packaging", 1);
    add(false, "product_lwh_uom", QStringLiteral("0"));
    add(false, "location", QStringLiteral("-"));
    // The free field vrijveld1 gets the same four-decimal price text as the price row.
    add(true, "vrijveld1", p.price);
    add(true, "vrijveld2", QStringLiteral("PIECE"));
    for (const Copied& c : kCopied) {
        const QString text = rowText(rows, c.row);
        // Stops at the first row that does not fit; the columns gathered so far are dropped with
        // p.
        if (!fits(text, c.width)) {
            out.refusal = c.width > 0
                              ? QStringLiteral("The row \"%1\" holds more than the %2 characters a product "
                                               "takes. Please shorten it and approve again.")
                                    .arg(caption(c.row))
                                    .arg(c.width)
                              : QStringLiteral("The row \"%1\" holds more text than a product takes. "
                                               "Please shorten it and approve again.")
                                    .arg(caption(c.row));
            return out;
        }
        add(c.update, c.column, text);
    }
    out.product = p;
    return out;
}

} // namespace zuk::catalogue
