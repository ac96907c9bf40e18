#pragma once

#include <QString>
#include <QStringList>

// The quantity rules of a product card in the shop: the increase and decrease buttons, a typed value,
// rounding to the packaging unit and the stock limit. Pure functions; pu is the product's
// packaging_unit, av its available stock (product_in_stock).
namespace zuk::shop::quantity {

// The system requires a packaging unit of at least 1; a smaller one (0, empty) counts as 1.
qint64 packagingUnit(qint64 pu);

// The editor's text as an integer; text that is no integer gives 0.
qint64 parse(const QString& text);

// A quantity that is neither the available stock nor a multiple of the packaging unit goes up to the
// next multiple.
qint64 roundUp(qint64 q, qint64 pu, qint64 av);

// Button 0: one packaging unit more, limited by the stock; at or above the stock it stays. A user not
// bound by stock always gets one packaging unit more.
qint64 increase(qint64 q, qint64 pu, qint64 av, bool stockBound);
// Button 1: one packaging unit less, not below 0.
qint64 decrease(qint64 q, qint64 pu, qint64 av);

struct Typed
{
    qint64 value = 0;
    QStringList messages; // to show, in order
};
// A typed value (the editor's text) as the editor's validation takes it.
Typed typed(const QString& text, qint64 pu, qint64 av, bool stockBound);

// Button 2 (into the cart) refuses a quantity above the stock: the message, or empty when it may go.
QString intoCartRefusal(qint64 q, qint64 av, bool stockBound);

inline const QString kNotNegative = QStringLiteral("Quantity must be zero or higher.");
inline const QString kExceedsStock = QStringLiteral("Quantity exceeds stock, quantity changed.");
inline const QString kRoundedToPackaging = QStringLiteral("Quantity updated to meet Packaging Unit.");
inline const QString kRequestExceedsStock =
    QStringLiteral("Requested amount exceeds current stock, please change quantity");

} // namespace zuk::shop::quantity
