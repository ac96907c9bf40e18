#pragma once

#include "db/Field.h"
#include "db/Query.h"
#include "shop/core/SelectionStatement.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zuk::test {

// One field of every row the selection lists for the form and filter: read whole (pageRows 0) or in
// pages of pageRows as the cards' view asks for them, page by page to the end.
inline QStringList selectionListing(db::Connection& connection, int region, const shop::SelectionMode& mode,
                                    const shop::SelectionFilterInput& filter, int pageRows,
                                    const QString& field)
{
    db::Query q(connection);
    shop::applySelectionForm(q, region, mode);
    if (pageRows > 0)
        shop::readSelectionInPages(q, pageRows);
    const db::Condition c = shop::selectionFilter(filter, mode);
    q.setFilterSQL(c.sql, c.values);
    q.open();
    if (pageRows > 0) {
        EXPECT_LE(q.recordCount(), pageRows) << "open reads one page";
    }
    while (q.canFetchMore())
        q.fetchMore();
    QStringList values;
    const int f = q.fieldIndex(field);
    for (int r = 0; r < q.recordCount(); ++r)
        values << q.stringAt(r, f);
    return values;
}

} // namespace zuk::test
