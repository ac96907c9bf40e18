/*
 * Builds the shop's card selection exactly as the cart-cards screen sets it up, with the pictures
 * stripped, without ever running it. It then hands that query's statements to the connection's
 * idle-time preparation, together with the picture, cart, selected-total, category and
 * product-count statements.
 */
#include "shop/ShopPreparation.h"

#include "db/PrepareAhead.h"
#include "db/Query.h"
#include "shell/MainData.h"
#include "shop/TfrmShoppingCartCards.h"
#include "shop/core/CategoryCounts.h"
#include "shop/core/SelectionStatement.h"
#include "shop/core/SelectionStore.h"

namespace zuk {

void prepareShopWhenIdle()
{
    // Without the main data module there is no connection to prepare on, so nothing happens.
    if (!MainData)
        return;
    TMainData& data = *MainData;
    // The cards as the screen reads them: set up as its opening sets up the selection, never run.
    db::Query selection(data.MyConnection);
    const shop::SelectionMode mode;
    shop::applySelectionForm(selection, 0, mode);
    // The filter is read before the SQL is replaced and set again afterwards, so the prepared
    // statement carries the screen's filter.
    const QString filter = selection.filterSQL();
    selection.setSQL(selectionWithoutPictures(selection.sql()));
    selection.setFilterSQL(filter);
    shop::readSelectionInPages(selection);

    QStringList statements = selection.statementsToPrepare();
    statements << cardPictureStatements() << data.dbShoppingCart.statementsToPrepare()
               << shop::SelectionStore::totalSQL(mode) << data.dbCategories.statementsToPrepare()
               << shop::productCountsSQL(false) << shop::productCountsSQL(true);
    db::prepareWhenIdle(data.MyConnection, statements);
}

} // namespace zuk
