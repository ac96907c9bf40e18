/*
 * Implements the product card's quantity arithmetic as pure functions. Each one first turns a
 * packaging unit below 1 into 1, then changes the quantity, then passes it through roundUp, so a
 * result that is not the stock itself is moved up to a multiple of the unit.
 */
#include "shop/core/QuantityRules.h"

#include "shell/Conventions.h"

#include <algorithm>

namespace zuk::shop::quantity {

qint64 packagingUnit(qint64 pu)
{
    return pu < 1 ? 1 : pu;
}

qint64 parse(const QString& text)
{
    bool ok = false;
    const qint64 v = zuk::trimmed(text).toLongLong(&ok);
    return ok ? v : 0;
}

qint64 roundUp(qint64 q, qint64 pu, qint64 av)
{
    pu = packagingUnit(pu);
    // Example with pu 6 and av 10: q 7 becomes 12, q 10 stays because it equals the stock, and q
    // 12 stays as a multiple; a negative q has a remainder of at most 0 and is not rounded.
    if (q != av && q % pu > 0)
        return pu * (q / pu + 1);
    return q;
}

qint64 increase(qint64 q, qint64 pu, qint64 av, bool stockBound)
{
    pu = packagingUnit(pu);
    if (!stockBound)
        return roundUp(q + pu, pu, av);
    if (av - q > 0)
        q = std::min(q + pu, av);
    return roundUp(q, pu, av);
}

qint64 decrease(qint64 q, qint64 pu, qint64 av)
{
    pu = packagingUnit(pu);
    if (q > 0)
        q = std::max<qint64>(q - pu, 0);
    return roundUp(q, pu, av);
}

Typed typed(const QString& text, qint64 pu, qint64 av, bool stockBound)
{
    pu = packagingUnit(pu);
    Typed t;
    t.value = parse(text);
    if (t.value < 0) {
        t.value = 0;
        t.messages << kNotNegative;
    }
    if (t.value > av && stockBound) {
        // A typed value above the stock is reset to one packaging unit, not to the stock, and that
        // unit still goes through the rounding below.
        t.value = pu;
        t.messages << kExceedsStock;
    }
    const qint64 rounded = roundUp(t.value, pu, av);
    if (rounded != t.value) {
        t.value = rounded;
        t.messages << kRoundedToPackaging;
    }
    return t;
}

QString intoCartRefusal(qint64 q, qint64 av, bool stockBound)
{
    if (stockBound && av - q < 0)
        return kRequestExceedsStock;
    return {};
}

} // namespace zuk::shop::quantity
