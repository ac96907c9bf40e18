#pragma once

#include "catalogue/core/ProductRequestRows.h"

#include <QDate>

namespace zuk::catalogue {

// A request as the editor submits it: every mandatory row filled.
inline RequestValues requestValues()
{
    RequestValues v = newRequestValues(42, QDate(2026, 12, 16));
    for (RequestRow row : mandatoryRows())
        v[row] = QStringLiteral("m-") + rowInfo(row).column;
    v[RequestRow::ProductName] = QStringLiteral("Bamboo Pen");
    v[RequestRow::Price] = 0.85;
    v[RequestRow::QuantityOrdered] = QStringLiteral("5000");
    return v;
}

} // namespace zuk::catalogue
